#pragma once
// The simulated operator of the desktop tests: finds a visible window of the
// office by its title (a regular expression, as xdotool takes it) and
// answers it with keys or typed text, under the test's own DISPLAY.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Shell.h"

namespace kvtest {

struct COperator {
    static std::string Run(const std::string& command) { return Shell(command); }
    static std::vector<std::string> VisibleWindows(const std::string& title)
    {
        std::istringstream ids(Run("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null"));
        std::vector<std::string> found;
        for (std::string id; ids >> id;)
            found.push_back(id);
        return found;
    }
    // Waits up to a minute for the window; its id, or empty.
    static std::string WaitForWindow(const std::string& title)
    {
        for (int i = 0; i < 600; ++i) {
            const auto found = VisibleWindows(title);
            if (!found.empty())
                return found.front();
            usleep(100 * 1000);
        }
        return {};
    }
    static bool IsVisible(const std::string& window, const std::string& title)
    {
        const auto found = VisibleWindows(title);
        return std::find(found.begin(), found.end(), window) != found.end();
    }
    // The keys go only to the window itself: when it has gone (or is
    // going) by the time they would be sent, nothing is sent, so a late
    // answer never lands in the spreadsheet's own window (alt+y there
    // opens a menu that holds the office).
    static void Keys(const std::string& window, const std::string& keys)
    {
        Run("xdotool windowfocus --sync " + window + " 2>/dev/null && [ \"$(xdotool getwindowfocus 2>/dev/null)\" = "
            + window + " ] && xdotool key --delay 50 " + keys);
    }
    static void Type(const std::string& window, const std::string& text)
    {
        Run("xdotool windowfocus --sync " + window + " 2>/dev/null && xdotool type --delay 20 '" + text + "'");
    }
    // Sends the keys, and again while the window stays (a key sent while
    // the window was still taking the focus can go astray), for up to
    // twenty seconds or until movedOn says the dialogue has gone further.
    // Only for windows that the answer closes.
    // Clicks the window's "Yes": the office's question boxes centre their
    // two buttons, Yes about 37 pixels left of the middle, 17 above the
    // bottom edge. A click reaches the button wherever the focus is.
    static void ClickYes(const std::string& window)
    {
        Run("eval $(xdotool getwindowgeometry --shell " + window
            + " 2>/dev/null) && [ -n \"$WIDTH\" ] && xdotool mousemove --sync $((X + WIDTH / 2 - 37)) "
              "$((Y + HEIGHT - 17)) click 1");
    }
    template <typename MovedOn>
    static void Answer(const std::string& window, const std::string& title, const std::string& keys, MovedOn movedOn)
    {
        Keys(window, keys);
        for (int tries = 0; tries < 10; ++tries) {
            for (int poll = 0; poll < 20; ++poll) {
                usleep(100 * 1000);
                if (!IsVisible(window, title) || movedOn())
                    return;
            }
            std::fprintf(stderr, "operator: \"%s\" still there, %s again\n", title.c_str(), keys.c_str());
            // A box that does not take its Yes mnemonic takes a click.
            if (keys == "alt+y" && tries % 2 == 0)
                ClickYes(window);
            else
                Keys(window, keys);
        }
    }
    static void Answer(const std::string& window, const std::string& title, const std::string& keys)
    {
        Answer(window, title, keys, [] { return false; });
    }
};

} // namespace kvtest
