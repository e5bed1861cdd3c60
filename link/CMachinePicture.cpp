#include "link/CMachine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/system/Clock.h"
#include "common/PictureBuffer.h"
#include "platform/ui/JobNotify.h"

namespace {
constexpr int PROGRESS_INTERVAL_MS = 500;
constexpr int MAX_PACKET = 16;
constexpr int MAX_REPLY = PIXEL_CHUNK + REPLY_FR052_EXTRA;
} // namespace

std::int32_t PictureSteps(std::int32_t total)
{
    return 2 * (std::max(total, 0) / 5000 + 1);
}

std::int32_t CMachine::ProtocolFailure()
{
    // The instrument broke the picture protocol (sizes, counts, stream
    // form): reported like a reply that did not echo its command.
    linkStatus->code = 1;
    return 1;
}

void CMachine::DecodeFR0501(const std::uint8_t* reply, std::size_t length, MeasurementRecord& rec)
{
    // Bytes past the reply's length read as blanks.
    std::uint8_t r[REPLY_FR0501];
    std::memset(r, ' ', sizeof r);
    if (length > 0)
        std::memcpy(r, reply, std::min(length, sizeof r));
    rec.pictureMode = FieldNumber(r + 9, 1);
    rec.pictureWidth = FieldNumber(r + 10, 4);
    rec.pictureHeight = FieldNumber(r + 14, 4);
}

std::int32_t CMachine::ReadPictureInfo()
{
    linkStatus->step = STEP_FR0501;
    std::uint8_t packet[MAX_PACKET];
    std::uint8_t reply[MAX_REPLY] = {};
    BuildPacket("0501", packet, sizeof packet);
    if (std::int32_t s = Exchange(packet, reply, REPLY_FR0501, ECHO_LONG); s != 0)
        return s;
    DecodeFR0501(reply, REPLY_FR0501, *record);
    // A size no buffer can be made for ends the load before anything is
    // allocated.
    if (PictureBufferSize(*record) == 0)
        return ProtocolFailure();
    return LINK_OK;
}

std::int32_t CMachine::WaitPictureReady(std::int32_t& total)
{
    linkStatus->step = STEP_FR051;
    std::uint8_t packet[MAX_PACKET];
    BuildPacket("051", packet, sizeof packet);
    const std::uint32_t started = platform::TickCount();
    for (;;) {
        std::uint8_t reply[MAX_REPLY] = {};
        if (std::int32_t s = Exchange(packet, reply, REPLY_FR051, ECHO_LONG); s != 0)
            return s;
        if (LetterIndex(char(reply[9]), "ab", 2) == 0) {
            total = FieldNumber(reply + 13, 10);
            break;
        }
        // Not ready yet: ask again after a short pause (rendering the
        // picture takes the instrument far longer), but not for ever.
        if (platform::TickCount() - started >= static_cast<std::uint32_t>(readyTimeoutMs))
            return ProtocolFailure();
        std::this_thread::sleep_for(std::chrono::milliseconds(readyPollPauseMs));
    }
    // Only modes 0 and 1 transfer anything after this: there the total
    // counts the palette and the pixel data, and it must hold the palette
    // and fit the buffer (a compressed stream is at most twice the pixels
    // it stands for). Any other mode sends no data, whatever its total.
    if (record->pictureMode != 0 && record->pictureMode != 1)
        return LINK_OK;
    const auto buffer = static_cast<std::size_t>(PictureBufferSize(*record));
    const std::size_t limit = record->pictureMode == 1 ? 2 * buffer + 2 : buffer;
    if (total < PICTURE_HEADER_BYTES
        || static_cast<std::size_t>(total - PICTURE_HEADER_BYTES) > limit)
        return ProtocolFailure();
    return LINK_OK;
}

std::int32_t CMachine::ReadChunk(std::uint8_t* destination, int capacity, int requested, int& delivered)
{
    linkStatus->step = STEP_FR052;
    const char command[] = {'0', '5', '2', ' ', ' ', char('0' + requested / 10), char('0' + requested % 10)};
    std::uint8_t packet[MAX_PACKET];
    std::uint8_t reply[MAX_REPLY] = {};
    BuildPacket(std::string_view(command, sizeof command), packet, sizeof packet);
    if (std::int32_t s = Exchange(packet, reply, requested + REPLY_FR052_EXTRA, ECHO_LONG); s != 0)
        return s;
    const std::int32_t k = FieldNumber(reply + 9, 4);
    // More than was asked for, or more than the destination holds, is a
    // broken reply, never a reason to write past a buffer.
    if (k < 0 || k > requested || k > capacity)
        return ProtocolFailure();
    // An empty chunk may come for a destination that has no room at all.
    if (k > 0)
        std::memcpy(destination, reply + 13, static_cast<std::size_t>(k));
    delivered = k;
    return LINK_OK;
}

std::int32_t CMachine::ReadPictureHeader()
{
    int position = 0;
    int empty = 0;
    while (position < PALETTE_BYTES) {
        int k = 0;
        if (std::int32_t s = ReadChunk(record->palette.data() + position, PALETTE_BYTES - position, PALETTE_CHUNK, k); s != 0)
            return s;
        if (k == 0 && ++empty > emptyChunkLimit)
            return ProtocolFailure();
        if (k > 0)
            empty = 0;
        position += k;
    }
    return LINK_OK;
}

void CMachine::NotifyProgress(std::uint32_t& noted)
{
    const std::uint32_t now = platform::TickCount();
    if (now - noted > static_cast<std::uint32_t>(PROGRESS_INTERVAL_MS)) {
        if (window)
            window->SendMessage(WM_JOBNOTIFY, JOBNOTIFY_STEP, 0);
        noted = now;
    }
}

std::int32_t CMachine::ReadPictureBlock(std::uint8_t* destination, std::size_t capacity, std::int32_t n)
{
    std::uint32_t noted = platform::TickCount();
    std::size_t position = 0;
    int empty = 0;
    // At least one chunk is read, even for n = 0.
    do {
        NotifyProgress(noted);
        int k = 0;
        const int room = static_cast<int>(std::min<std::size_t>(capacity - position, PIXEL_CHUNK));
        if (std::int32_t s = ReadChunk(destination + position, room, PIXEL_CHUNK, k); s != 0)
            return s;
        if (k == 0 && ++empty > emptyChunkLimit)
            return ProtocolFailure();
        if (k > 0)
            empty = 0;
        position += static_cast<std::size_t>(k);
    } while (position < static_cast<std::size_t>(std::max(n, 0)));
    return LINK_OK;
}

std::int32_t CMachine::ReadPictureCompressed(std::int32_t n)
{
    // An empty stream needs no buffer; its one chunk must then be empty too.
    std::vector<std::uint8_t> buffer;
    if (n > 0)
        if (std::int32_t s = AllocateZeroed(window, buffer, n); s != 0)
            return s;
    if (std::int32_t s = ReadPictureBlock(buffer.data(), buffer.size(), n); s != 0)
        return s;
    if (!ExpandRuns(buffer.data(), buffer.size(), record->pixels.data(), record->pixels.size()))
        return ProtocolFailure();
    return LINK_OK;
}

bool CMachine::ExpandRuns(const std::uint8_t* source, std::size_t n, std::uint8_t* destination,
                          std::size_t capacity, std::size_t* written)
{
    std::size_t out = 0;
    std::size_t i = 0;
    bool ok = true;
    while (i < n) {
        const std::uint8_t b = source[i++];
        if (b != 0xFF) {
            if (out >= capacity) {
                ok = false;
                break;
            }
            destination[out++] = b;
            continue;
        }
        if (i >= n) {  // a lone 0xFF without its count
            ok = false;
            break;
        }
        const std::size_t count = source[i++];
        if (count > capacity - out) {
            ok = false;
            break;
        }
        if (count > 0)  // a run of none may end a stream for no buffer at all
            std::memset(destination + out, 0xFF, count);
        out += count;
    }
    if (written)
        *written = out;
    return ok;
}

std::int32_t CMachine::ReadPicture(std::int32_t total)
{
    const std::int32_t n = total - PICTURE_HEADER_BYTES;
    switch (record->pictureMode) {
    case 0:
        if (std::int32_t s = ReadPictureHeader(); s != 0)
            return s;
        if (static_cast<std::size_t>(std::max(n, 0)) > record->pixels.size())
            return ProtocolFailure();
        return ReadPictureBlock(record->pixels.data(), record->pixels.size(), n);
    case 1:
        if (std::int32_t s = ReadPictureHeader(); s != 0)
            return s;
        return ReadPictureCompressed(n);
    default:
        // No pixel data in this mode: palette and pixels stay zero.
        return LINK_OK;
    }
}
