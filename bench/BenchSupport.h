#pragma once
// What the benchmarks share: the clock, milliseconds between two moments,
// the median of a series, a check that ends the run when something it
// measures failed, and a message-box presenter that ends the run at any box
// (a benchmark expects none: a box means the work it times went wrong).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/Utf8.h"
#include "platform/ui/MessageBox.h"

namespace kvbench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s: %s failed\n", program_invocation_short_name, what);
        std::exit(1);
    }
}

class CFailOnMessage : public platform::IMessagePresenter {
public:
    int Show(platform::HWND, const std::wstring& text, const std::wstring&, unsigned) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", platform::ToUtf8(text).c_str());
        std::exit(1);
    }
};

} // namespace kvbench
