#pragma once
// The language dialog: sixteen option buttons, one per language, stacked
// in language-index order and captioned in their own languages, and the
// close button. The option clicked last is the chosen index; the caller
// uses it only when the dialog ends with OK.
#include "app/dialogs/CSmallDialog.h"
#include "settings/Settings.h"

class CLangage : public CSmallDialog {
    Q_OBJECT
public:
    explicit CLangage(QWidget* parent = nullptr);

    // The language command of the main window, up to its job: opens the
    // dialog over parent with the settings' language. Returns the chosen
    // index when the dialog ends with OK and the index differs from the
    // current one, else -1 (no job to start).
    static int Choose(QWidget* parent, const LanguageTexts& texts, const Settings& settings);

    // Set before the dialog is shown; m_language is also the answer.
    const Settings* m_settings = nullptr;
    int m_language = 0;

    void LayoutPass() override;

protected:
    void OnInitDialog() override;
};
