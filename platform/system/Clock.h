#pragma once
#include <cstdint>

namespace platform {
// Milliseconds of a monotonic clock; only differences are meaningful.
std::uint32_t TickCount();
} // namespace platform
