#pragma once
// The simulated instrument behind the transport interface, in-process: a
// write hands the packet to the instrument, a read takes its reply. A read
// that finds too few bytes fails at once as a time-out, as the library does
// when the time-out passes; after a hang-up every call reports the device
// lost until the next open.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/usb/Usb.h"
#include "sim/CInstrument.h"
#include "sim/Scenario.h"

namespace sim {

class CSimTransport final : public platform::usb::ITransport {
public:
    explicit CSimTransport(Scenario scenario) : scenario_(std::move(scenario)), instrument_(scenario_) {}

    int Open(const char* deviceName) override;
    int Close() override;
    int Read(unsigned char* buffer, int length, int* count) override;
    int Write(const unsigned char* buffer, int length, int* count) override;
    int SetTimeout(int readTimeoutMs, int writeTimeoutMs) override;
    const char* Kind() const override { return "sim"; }

    // Every command text the instrument received, in order ("00", "04a0").
    std::vector<std::string> commands;
    int openCalls = 0;
    int closeCalls = 0;

    CInstrument& Instrument() { return instrument_; }

private:
    Scenario scenario_;
    CInstrument instrument_;
    CPacketSplitter splitter_;
    std::vector<std::uint8_t> pending_;
    bool open_ = false;
    bool lost_ = false;
};

} // namespace sim
