#pragma once
// The comment dialog: a work name, an operator name and up to six comment
// lines, each a title (left column) and a content (right column) in
// single-line edit boxes. It works on copies of the record's texts and of
// the settings' focus index and size, and gives them back only on OK. Its
// font and height follow its contents and the system caption font; its
// width is the operator's, at least 300 dialog units.
#include "app/dialogs/CSmallDialog.h"
#include "app/dialogs/CommentWork.h"

class CComment : public CSmallDialog {
    Q_OBJECT
public:
    explicit CComment(QWidget* parent = nullptr);

    // The comment command of the main window: opens the dialog over parent
    // with the record's texts and the settings' focus index and size, and
    // gives them back when it closes with OK. Returns the dialog's result.
    static int Edit(QWidget* parent, const LanguageTexts& texts, Settings& settings, MeasurementRecord& record);

    // Set before the dialog is shown.
    Settings* m_settings = nullptr;
    CommentWork m_work;

    void LayoutPass() override;
    // The size rules; 1 when the window changed.
    int ApplySizeRules(bool force);
    // Every 500 ms: the caption font check, then the size rules; a change
    // there takes the new size into the working copy and lays out again.
    void OnTimer(int id) override;

public slots:
    // OK also takes the box being edited: the Enter key closes the dialog
    // without the box losing the focus first.
    void accept() override;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void VerticalLayout(int lineHeight, int lines);
    void HorizontalLayout();
    // Box i's text into working text i; the focus index becomes i.
    void TakeBox(int box);
    void TakeFocusedBox();
    void SetAccessibleNames();
};
