// The link over a real USB device (the test machine's gadget, see
// tests/usb-vm): a whole ReadMeasurement (eight parameters selected) and the
// 640 x 480 run-length picture, against raw libusb bulk round trips of the
// same packets and reply sizes to the same device in the same run. Prints
// the medians and their ratios (goal: at most 1.10 for both).
//
//   bench_usb_load [rounds] [loads-per-round]
//
// The two are measured in alternating rounds; the device is opened before
// and closed after each round, outside the timing.
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "link/CMachine.h"
#include "common/PictureBuffer.h"
#include "platform/usb/Usb.h"

namespace {

using kvbench::Clock;
using kvbench::Median;

// Passes every call on and records each packet and the reply length read
// after it.
class CRecordingTransport final : public platform::usb::ITransport {
public:
    // One write as the link sent it and the total reply length asked for after it, so CRawDevice
    // can replay the same traffic.
    struct Exchange {
        std::vector<std::uint8_t> packet;
        int replyLength = 0;
    };
    std::vector<Exchange> exchanges;
    // Cleared by main after the first link round; from then on calls pass straight through with no
    // copying.
    bool recording = true;

    int Open(const char* n) override { return inner_.Open(n); }
    int Close() override { return inner_.Close(); }
    int SetTimeout(int r, int w) override { return inner_.SetTimeout(r, w); }
    int Write(const unsigned char* b, int l, int* c) override
    {
        // The packet is copied, so the record does not depend on the caller's buffer.
        if (recording)
            exchanges.push_back({std::vector<std::uint8_t>(b, b + l), 0});
        return inner_.Write(b, l, c);
    }
    int Read(unsigned char* b, int l, int* c) override
    {
        // Adds the requested length l, not the count *c actually received, to the last written
        // packet; a read with no write before it is not recorded.
        if (recording && !exchanges.empty())
            exchanges.back().replyLength += l;
        return inner_.Read(b, l, c);
    }

private:
    // Every call is forwarded to the library's transport, so the link runs against the real
    // device.
    platform::usb::ITransport& inner_ = platform::usb::LibraryTransport();
};

// The same device through libusb alone: found by its product string, its
// first interface claimed, plain bulk transfers.
class CRawDevice {
public:
    // Returns true only when a device whose product string equals INSTRUMENT_DEVICE_NAME was
    // opened, both an IN and an OUT endpoint were found on its interface 0, and that interface was
    // claimed.
    bool Open()
    {
        if (libusb_init(&context_) != 0)
            return false;
        libusb_device** list = nullptr;
        const ssize_t n = libusb_get_device_list(context_, &list);
        // The loop stops at the first match, since handle_ is set only then.
        for (ssize_t i = 0; i < n && !handle_; ++i) {
            libusb_device_descriptor d{};
            libusb_device_handle* h = nullptr;
            // Devices without a product string, or that cannot be opened (for example for lack of
            // permission), are skipped.
            if (libusb_get_device_descriptor(list[i], &d) != 0 || d.iProduct == 0 || libusb_open(list[i], &h) != 0)
                continue;
            unsigned char product[64] = {};
            libusb_get_string_descriptor_ascii(h, d.iProduct, product, sizeof product);
            if (std::strcmp(reinterpret_cast<char*>(product), INSTRUMENT_DEVICE_NAME) != 0) {
                libusb_close(h);
                continue;
            }
            handle_ = h;
            libusb_config_descriptor* config = nullptr;
            if (libusb_get_active_config_descriptor(list[i], &config) == 0) {
                // Only the first alternate setting of interface 0 is searched; with several
                // endpoints of one direction, the last one wins.
                const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
                for (int e = 0; e < alt.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                    if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) {
                        in_ = ep.bEndpointAddress;
                        // This packet size rounds every reply request in RoundTrip.
                        packetSize_ = ep.wMaxPacketSize;
                    } else {
                        out_ = ep.bEndpointAddress;
                    }
                }
                libusb_free_config_descriptor(config);
            }
        }
        // Passing 1 unreferences the listed devices; the opened handle keeps its own reference.
        libusb_free_device_list(list, 1);
        return handle_ && in_ && out_ && libusb_claim_interface(handle_, 0) == 0;
    }
    // Both pointers are reset, so a second Close does nothing.
    void Close()
    {
        if (handle_) {
            libusb_release_interface(handle_, 0);
            libusb_close(handle_);
        }
        if (context_)
            libusb_exit(context_);
        handle_ = nullptr;
        context_ = nullptr;
    }
    // 0, or the libusb error of the transfer that failed.
    int RoundTrip(const CRecordingTransport::Exchange& e)
    {
        int done = 0;
        // The packet goes out in one bulk transfer with a 2000 ms timeout; the const_cast only
        // meets libusb's non-const buffer parameter, which an OUT transfer does not write.
        if (const int r = libusb_bulk_transfer(handle_, out_, const_cast<unsigned char*>(e.packet.data()),
                                               static_cast<int>(e.packet.size()), &done, 2000))
            return r;
        unsigned char reply[4096];
        // Reads until replyLength bytes have arrived, discarding the content; done from each
        // transfer advances got.
        for (int got = 0; got < e.replyLength; got += done) {
            // Each request is the remainder rounded up to whole packets: replyLength 100 with
            // 64-byte packets asks for (100 + 63) / 64 * 64 = 128 bytes, and a device that then
            // sends 100 ends the loop in one read.
            const int want = (e.replyLength - got + packetSize_ - 1) / packetSize_ * packetSize_;
            if (const int r = libusb_bulk_transfer(handle_, in_, reply, want, &done, 2000))
                return r;
        }
        return 0;
    }

private:
    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
    unsigned char in_ = 0, out_ = 0;
    // 64 until Open reads the IN endpoint's wMaxPacketSize.
    int packetSize_ = 64;
};

// The demo slot table's selection: eight evaluated parameters.
SlotTable EightParameters()
{
    // Value-initialised, so every entry but the first eight of row 0 is zero; p = 1 to 8 lands in
    // columns 0 to 7.
    SlotTable slots{};
    for (int p = 1; p <= 8; ++p)
        slots[0][static_cast<std::size_t>(p - 1)] = p;
    return slots;
}

// Elapsed time since start in seconds, as a double.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Ends the benchmark with status 1 and the reason on stderr.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_usb_load: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for non-numeric text, which max raises to 1; the defaults are 7 rounds of 20
    // loads.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int loads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

    CRecordingTransport transport;
    // The machine talks only through the recording transport; status and record are the objects it
    // fills, and they live as long as main.
    CMachine machine(transport);
    LinkStatus status;
    MeasurementRecord record;
    machine.linkStatus = &status;
    machine.record = &record;
    const SlotTable slots = EightParameters();

    // One round of the link: loads, then one picture; the exchanges of the
    // first round are recorded for the raw side.
    std::vector<CRecordingTransport::Exchange> loadExchanges, pictureExchanges;
    auto linkRound = [&](double& loadSeconds, double& pictureSeconds) {
        if (machine.Open() != 0)
            Fail("the link cannot open the instrument");
        auto start = Clock::now();
        for (int i = 0; i < loads; ++i) {
            // Each load starts from the same eight-parameter selection and a cleared status, so
            // all loads do equal work.
            record.ResetForLoad(slots);
            status = {};
            if (machine.ReadMeasurement() != 0)
                Fail("ReadMeasurement failed");
            // Copies what was recorded up to the end of the first load of the recording round; the
            // raw side replays that list once per load.
            if (i == 0 && transport.recording)
                loadExchanges = transport.exchanges;
        }
        // Mean time per load, in seconds.
        loadSeconds = Seconds(start) / loads;
        // Cleared here so the picture's exchanges are recorded apart from the loads.
        transport.exchanges.clear();
        start = Clock::now();
        std::int32_t total = 0;
        std::int32_t s = machine.ReadPictureInfo();
        // Sized from the record after ReadPictureInfo, before the picture is read into it.
        record.pixels.assign(static_cast<std::size_t>(PictureBufferSize(record)), 0);
        // Each step runs only if the one before returned 0; the time is taken before the status is
        // checked.
        if (s == 0)
            s = machine.WaitPictureReady(total);
        if (s == 0)
            s = machine.ReadPicture(total);
        pictureSeconds = Seconds(start);
        if (s != 0)
            Fail("the picture transfer failed");
        if (transport.recording)
            pictureExchanges = transport.exchanges;
        // Recording stops after the first round, so later rounds neither copy packets nor grow
        // exchanges.
        transport.recording = false;
        machine.Close();
    };
    // Replays the recorded traffic with the same number of loads; opening and closing the device
    // stay outside both timings.
    auto rawRound = [&](double& loadSeconds, double& pictureSeconds) {
        CRawDevice raw;
        if (!raw.Open())
            Fail("libusb cannot open the instrument");
        auto start = Clock::now();
        for (int i = 0; i < loads; ++i)
            for (const auto& e : loadExchanges)
                if (const int r = raw.RoundTrip(e))
                    Fail((std::string("a raw round trip failed: ") + libusb_error_name(r)).c_str());
        loadSeconds = Seconds(start) / loads;
        start = Clock::now();
        for (const auto& e : pictureExchanges)
            if (const int r = raw.RoundTrip(e))
                Fail((std::string("a raw picture round trip failed: ") + libusb_error_name(r)).c_str());
        pictureSeconds = Seconds(start);
        raw.Close();
    };

    double a = 0, b = 0;
    // This first pair of rounds only warms up and fills the exchange lists; their times are
    // overwritten, not kept.
    linkRound(a, b);  // warms up and records
    rawRound(a, b);
    std::vector<double> linkLoad, rawLoad, linkPicture, rawPicture;
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 2; ++side) {
            // Even rounds run the link first, odd rounds the raw side first: r = 0 gives link then
            // raw, r = 1 gives raw then link.
            if ((side == 0) == (r % 2 == 0)) {
                linkRound(a, b);
                linkLoad.push_back(a);
                linkPicture.push_back(b);
            } else {
                rawRound(a, b);
                rawLoad.push_back(a);
                rawPicture.push_back(b);
            }
        }
    }
    // Medians in seconds times 1e3 give milliseconds; each ratio divides the link's time by the
    // raw side's.
    const double ll = Median(linkLoad) * 1e3, rl = Median(rawLoad) * 1e3;
    const double lp = Median(linkPicture) * 1e3, rp = Median(rawPicture) * 1e3;
    std::printf("round trips: %zu per load, %zu per picture; medians of %d rounds\n", loadExchanges.size(),
                pictureExchanges.size(), rounds);
    std::printf("ReadMeasurement over USB  %.2f ms   raw libusb %.2f ms   ratio %.3f (goal <= 1.10: %s)\n", ll, rl,
                ll / rl, ll / rl <= 1.10 ? "met" : "NOT met");
    std::printf("640x480 picture over USB  %.1f ms   raw libusb %.1f ms   ratio %.3f (goal <= 1.10: %s)\n", lp, rp,
                lp / rp, lp / rp <= 1.10 ? "met" : "NOT met");
    return 0;
}
