#pragma once
#include "platform/ui/Window.h"

// The one message a background job uses to report to the main dialog.
constexpr unsigned WM_JOBNOTIFY = platform::WM_USER + 1;  // 0x0401
constexpr unsigned JOBNOTIFY_WINDOW = 0;                  // hide or restore the window
constexpr unsigned JOBNOTIFY_STEP = 1;                    // advance the progress bar
constexpr unsigned JOBNOTIFY_DONE = 2;                    // the job has ended
