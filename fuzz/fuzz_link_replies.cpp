// Feeds arbitrary reply bytes to the link: the input is cut into replies,
// each answering the next packet the link writes, through a whole load with
// the picture. Nothing the instrument sends may read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "link/CMachine.h"
#include "link/LoadSequence.h"

namespace {

class CFuzzPeer final : public platform::usb::ITransport {
public:
    CFuzzPeer(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int Open(const char*) override { return 0; }
    int Close() override { return 0; }
    int SetTimeout(int, int) override { return 0; }
    int Write(const unsigned char*, int l, int* c) override
    {
        *c = l;
        return ++writes_ > 20000 ? platform::usb::USB_ERR_DEVICE_LOST : 0;
    }
    int Read(unsigned char* b, int l, int* c) override
    {
        // Each reply takes the next l bytes of the input; a short tail ends
        // the session like a silent instrument.
        if (size_ - pos_ < static_cast<std::size_t>(l))
            return platform::usb::USB_ERR_TIMEOUT;
        std::memcpy(b, data_ + pos_, static_cast<std::size_t>(l));
        pos_ += static_cast<std::size_t>(l);
        *c = l;
        return 0;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    int writes_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    CFuzzPeer peer(data + 1, size - 1);
    CMachine machine(peer);
    machine.readyTimeoutMs = 50;
    machine.readyPollPauseMs = 0;  // no time to lose between polls here
    machine.emptyChunkLimit = 20;
    MeasurementRecord record;
    SlotTable slots{};
    // The first byte picks which parameters are asked for.
    for (int k = 0; k < RESULT_SET_COUNT; ++k)
        for (int p = 0; p < PARAMETER_COUNT; ++p)
            slots[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)] = ((p + data[0]) % 4 == 0) ? (p % 10) : 0;
    record.ResetForLoad(slots);
    LinkStatus status;
    LoadOptions options;
    options.figure = true;
    RunLoad(machine, status, record, options);
    return 0;
}
