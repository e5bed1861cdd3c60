/*
 * Routes every MessageBox through the presenter held in an atomic pointer, so it can be installed
 * and read from any thread. Without a presenter, the box is logged as an error and answered with
 * DefaultAnswer.
 */
#include "platform/ui/MessageBox.h"

#include <atomic>

#include "platform/system/Log.h"
#include "platform/system/Utf8.h"

namespace platform {

namespace {
std::atomic<IMessagePresenter*> g_presenter{nullptr};

int DefaultAnswer(unsigned type)
{
    // Icon and other flag bits are masked off; MB_OK and MB_OKCANCEL both answer IDOK.
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}
} // namespace

IMessagePresenter* SetMessagePresenter(IMessagePresenter* presenter)
{
    return g_presenter.exchange(presenter);
}

int MessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type)
{
    if (IMessagePresenter* p = g_presenter.load())
        return p->Show(owner, text, caption, type);
    Log(LOG_ERROR, ToUtf8(caption) + ": ", ToUtf8(text));
    return DefaultAnswer(type);
}

} // namespace platform
