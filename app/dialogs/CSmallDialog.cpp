/*
 * Base of the small dialogs, built around a SharedState that each dialog kind keeps across
 * openings. On first show it runs the subclass's OnInitDialog once. SetUpFrame creates the close
 * button, which accepts the dialog, and paints the background. From then on, the 500 ms timer
 * compares the caption font height and the window size with SharedState and reruns the subclass's
 * LayoutPass only when one of them changed.
 */
#include "app/dialogs/CSmallDialog.h"

#include <QKeyEvent>

#include "app/buttons/ButtonFaces.h"
#include "common/ControlIds.h"
#include "pictures/WindowFonts.h"
#include "results/CDoc.h"

namespace {
constexpr int CHECK_PERIOD_MS = 500;
} // namespace

CSmallDialog::CSmallDialog(QWidget* parent, SharedState& shared)
    : platform::QtDialog(parent), m_layout(this), m_shared(shared)
{
}

const LanguageTexts& CSmallDialog::Texts() const
{
    // A function-local static lets Texts() return a reference even while m_texts is null.
    static const LanguageTexts none;
    return m_texts ? *m_texts : none;
}

void CSmallDialog::showEvent(QShowEvent* event)
{
    platform::QtDialog::showEvent(event);
    // The flag makes a dialog that is hidden and shown again skip initialisation the second time.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CSmallDialog::SetUpFrame(std::span<const int> opaqueStatics)
{
    // Visual style 0, the only one on this platform.
    m_close = new CButtonEx(this);
    m_layout.AttachButton(*m_close, QuitButtonFaces(0), IDC_DIALOG_CLOSE);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::accept);

    m_background = 0xF0F0F0;
    platform::SetDialogBackground(this, m_background);
    for (int id : opaqueStatics)
        m_layout.PaintStaticOpaque(id, platform::ColourKindOf(this, id), opaqueStatics, m_background);
}

void CSmallDialog::FitCloseButton(const std::wstring& caption, int languageIndex)
{
    m_close->SetCaption(caption);
    m_close->SetFontHeight(CaptionFontHeight());
    platform::IBitmapButton* buttons[] = {m_close};
    m_layout.SetButtonFaces(buttons, languageIndex);
    m_close->setAccessibleName(QString::fromStdWString(caption));
}

void CSmallDialog::FontCheck(bool force)
{
    const int height = CaptionFontHeight();
    if (force || height != m_shared.captionHeight)
        LayoutPass();
    // The height is stored after any layout pass, so the next check compares against what that
    // pass used.
    m_shared.captionHeight = height;
}

int CSmallDialog::KeepOnScreen(bool force)
{
    platform::Rect rect = platform::WindowRect(this);
    const bool lowered = m_layout.ClampToScreen(rect.left, rect.top) != 0;
    // Only the size counts, not the position: a window dragged elsewhere at the same size reports
    // 0 unless ClampToScreen moved it.
    const bool resized = rect.Width() != m_shared.rect.Width() || rect.Height() != m_shared.rect.Height();
    if (resized || lowered || force)
        platform::MoveWindow(this, rect);
    m_shared.rect = rect;
    return (resized || lowered) ? 1 : 0;
}

void CSmallDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter stands for the hidden default button OK; Escape and the close
    // box cancel, as for any dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter accepts even from inside an edit box; subclasses that must keep the box's text
        // override accept.
        accept();
        return;
    }
    platform::QtDialog::keyPressEvent(event);
}

void CSmallDialog::StartChecks()
{
    StartTimer(TIMER_CHECKS, CHECK_PERIOD_MS);
}

void CSmallDialog::OnTimer(int id)
{
    // Other timer ids are ignored here.
    if (id != TIMER_CHECKS)
        return;
    FontCheck(false);
    // The font check runs first, so a size change caused by a font layout triggers a second layout
    // pass on this tick.
    if (KeepOnScreen(false))
        LayoutPass();
}
