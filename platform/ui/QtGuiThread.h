#pragma once
// Widgets are touched only on the GUI thread. A job thread reaches them
// through CallOnGuiThread, which waits until the GUI thread has run the
// call (the GUI thread keeps processing events meanwhile), as a window
// message sent from another thread does.
#include <functional>

namespace platform {

bool IsGuiThread();
// Runs call on the GUI thread and returns after it has run. On the GUI
// thread itself, or without an application object, it runs at once.
void CallOnGuiThread(const std::function<void()>& call);

} // namespace platform
