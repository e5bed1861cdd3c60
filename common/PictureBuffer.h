#pragma once
// The picture's pixel buffer: how large it is for a record's picture size,
// and making it.
#include <cstdint>
#include <vector>

#include "common/MeasurementRecord.h"
#include "platform/ui/Window.h"

// Largest picture width and height that a buffer is made for.
constexpr std::int32_t PICTURE_SIDE_LIMIT = 8192;
// Largest buffer AllocateZeroed hands out (far above any picture).
constexpr std::int64_t ALLOCATION_LIMIT = std::int64_t{256} << 20;

// Bytes of the picture's pixel buffer: rows of width / 2 rounded up,
// height rows. 0 when the width or height is below 1 or above
// PICTURE_SIDE_LIMIT.
std::int64_t PictureBufferSize(const MeasurementRecord& record);

// Makes buffer size zero-filled bytes and returns 0. A size below 1 or
// above ALLOCATION_LIMIT, or a failed allocation, leaves the buffer empty,
// shows "Memory reservation goes wrong." (caption "Sys. Err.") owned by
// owner and returns 1.
std::int32_t AllocateZeroed(platform::HWND owner, std::vector<std::uint8_t>& buffer, std::int64_t size);
