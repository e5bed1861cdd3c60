/*
 * Sizes a record's picture buffer and makes it zero-filled, telling the user of a failure instead
 * of throwing.
 */
#include "common/PictureBuffer.h"

#include <new>
#include <stdexcept>

#include "platform/ui/MessageBox.h"

std::int64_t PictureBufferSize(const MeasurementRecord& record)
{
    const std::int64_t width = record.pictureWidth;
    const std::int64_t height = record.pictureHeight;
    if (width < 1 || height < 1 || width > PICTURE_SIDE_LIMIT || height > PICTURE_SIDE_LIMIT)
        return 0;
    // Two 4-bit pixels per byte, odd widths rounded up: width 5 and height 3 give (4 / 2 + 1) * 3
    // = 9 bytes.
    return ((width - 1) / 2 + 1) * height;
}

std::int32_t AllocateZeroed(platform::HWND owner, std::vector<std::uint8_t>& buffer, std::int64_t size)
{
    if (size >= 1 && size <= ALLOCATION_LIMIT) {
        try {
            buffer.assign(static_cast<std::size_t>(size), 0);
            return 0;
        } catch (const std::bad_alloc&) {
            // Reported below like a size that was refused.
        } catch (const std::length_error&) {
        }
    }
    // A failed call leaves no old contents behind.
    buffer.clear();
    buffer.shrink_to_fit();
    platform::MessageBox(owner, L"Memory reservation goes wrong.", L"Sys. Err.",
                         platform::MB_OK | platform::MB_ICONERROR);
    return 1;
}
