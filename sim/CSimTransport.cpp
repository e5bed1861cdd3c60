/*
 * Gives the transport interface an in-process instrument. Open checks the device name against the
 * scenario and starts a fresh instrument; Write feeds bytes through a packet splitter into the
 * instrument and queues its replies; Read hands out queued bytes without waiting. The commands
 * list and the open and close counters record what the host did.
 */
#include "sim/CSimTransport.h"

#include <algorithm>
#include <cstring>

namespace sim {

using namespace platform::usb;

int CSimTransport::Open(const char* deviceName)
{
    // Counted even when the open fails; open_ is cleared first, so a failed open leaves the
    // transport closed.
    ++openCalls;
    open_ = false;
    if (!deviceName || scenario_.device != deviceName)
        return USB_ERR_NOT_FOUND;
    // Every open meets an instrument in its fresh state.
    instrument_ = CInstrument(scenario_);
    // Partial packets, unread replies and a previous hang-up are dropped with the old instrument.
    splitter_ = {};
    pending_.clear();
    lost_ = false;
    open_ = true;
    return USB_OK;
}

int CSimTransport::Close()
{
    ++closeCalls;
    open_ = false;
    return USB_OK;
}

int CSimTransport::SetTimeout(int readTimeoutMs, int writeTimeoutMs)
{
    // The time-outs are only checked: Read never waits, so their values change nothing.
    return (readTimeoutMs < 0 || writeTimeoutMs < 0) ? USB_ERR_INVALID_ARG : USB_OK;
}

int CSimTransport::Write(const unsigned char* buffer, int length, int* count)
{
    if (count)
        *count = 0;
    if (!buffer || length < 0)
        return USB_ERR_INVALID_ARG;
    if (!open_)
        return USB_ERR_NOT_OPEN;
    if (lost_)
        return USB_ERR_DEVICE_LOST;
    // All bytes are accepted at once; an incomplete packet waits in the splitter for the next
    // Write.
    if (count)
        *count = length;
    splitter_.Feed(buffer, static_cast<std::size_t>(length));
    std::vector<std::uint8_t> packet;
    while (splitter_.Next(packet)) {
        if (packet.size() >= 7)
            commands.emplace_back(reinterpret_cast<const char*>(packet.data() + 6), packet.size() - 7);
        Action action = instrument_.Handle(packet.data(), packet.size());
        if (action.kind == Action::REPLY)
            pending_.insert(pending_.end(), action.bytes.begin(), action.bytes.end());
        else if (action.kind == Action::HANG_UP)
            lost_ = true;
    }
    return USB_OK;
}

int CSimTransport::Read(unsigned char* buffer, int length, int* count)
{
    if (count)
        *count = 0;
    if (!buffer || length < 0)
        return USB_ERR_INVALID_ARG;
    if (!open_)
        return USB_ERR_NOT_OPEN;
    // What arrived is delivered; too little means the time-out passed.
    const int n = std::min<int>(length, static_cast<int>(pending_.size()));
    if (n > 0)  // nothing pending has no data pointer
        std::memcpy(buffer, pending_.data(), static_cast<std::size_t>(n));
    pending_.erase(pending_.begin(), pending_.begin() + n);
    if (count)
        *count = n;
    if (n == length)
        return USB_OK;
    // After a hang-up the replies already queued are still delivered; only a short read reports
    // the device lost.
    return lost_ ? USB_ERR_DEVICE_LOST : USB_ERR_TIMEOUT;
}

} // namespace sim
