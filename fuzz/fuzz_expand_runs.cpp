// Arbitrary run-length streams expanded into buffers of every size: the
// expansion must stay inside its buffer and refuse a lone trailing 0xFF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "link/CMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t capacity = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % 4096;
    std::vector<std::uint8_t> out(capacity);
    std::size_t written = 0;
    const bool ok = CMachine::ExpandRuns(data + 2, size - 2, out.data(), out.size(), &written);
    if (written > capacity)
        std::abort();
    if (ok && size > 2 && data[size - 1] == 0xFF) {
        // A stream may end in 0xFF only as a count byte.
        std::size_t i = 2;
        bool lone = false;
        while (i < size) {
            if (data[i] == 0xFF) {
                if (i + 1 >= size) {
                    lone = true;
                    break;
                }
                i += 2;
            } else {
                ++i;
            }
        }
        if (lone)
            std::abort();
    }
    return 0;
}
