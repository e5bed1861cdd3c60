#pragma once
// What the comment dialog, the language dialog and the About box share:
// initialisation when first shown, the close button 300 with the Quit
// faces, the background, Enter for OK, the caption font check and keeping
// the window's top-left corner on the screen.
#include <span>

#include "app/buttons/CButtonEx.h"
#include "pictures/CControl.h"
#include "platform/ui/QtDialog.h"
#include "common/LanguageTexts.h"

class CSmallDialog : public platform::QtDialog {
    Q_OBJECT
public:
    // What each kind of dialog remembers from one opening to the next.
    struct SharedState {
        int captionHeight = 0;   // the caption font height seen last
        platform::Rect rect{};   // the window rectangle applied last
    };

    // Runs the layout pass when the system caption font height changed
    // since it was seen last, or when forced.
    void FontCheck(bool force);
    // Keeps the window's top-left corner on the screen; 1 when its size
    // differs from the one seen last or it was moved onto the screen.
    int KeepOnScreen(bool force);
    virtual void LayoutPass() = 0;
    // Every 500 ms: the caption font check, then keeping the window on the
    // screen; a change there runs the layout pass.
    void OnTimer(int id) override;

    // Set before the dialog is shown; empty texts while it is null.
    const LanguageTexts* m_texts = nullptr;

protected:
    CSmallDialog(QWidget* parent, SharedState& shared);

    // Runs once, when the dialog is first shown.
    virtual void OnInitDialog() = 0;
    // Attaches the close button 300 (it closes with OK) and paints the
    // background, opaque behind the listed static controls.
    void SetUpFrame(std::span<const int> opaqueStatics);
    // The timer of the 500 ms checks.
    static constexpr int TIMER_CHECKS = 1;
    // Starts the 500 ms checks of OnTimer.
    void StartChecks();
    // Caption, font height and face of the close button in the language.
    void FitCloseButton(const std::wstring& caption, int languageIndex);
    // The language texts, empty ones while none are given.
    const LanguageTexts& Texts() const;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    CButtonEx* m_close = nullptr;  // control 300, owned by the dialog
    CControl m_layout;
    platform::Font m_font;
    platform::COLORREF m_background = 0xF0F0F0;
    SharedState& m_shared;

private:
    bool m_initialised = false;
};

// Layout tables give rectangles as x, y, width and height in pixels.
constexpr platform::Rect PixelRect(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
// A control and where a layout pass starts it.
struct LayoutRow {
    int id;
    platform::Rect rect;
};
