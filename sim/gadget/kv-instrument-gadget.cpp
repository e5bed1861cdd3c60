// kv-instrument-gadget: the simulated instrument as a real USB device. It
// makes a USB gadget through configfs with one FunctionFS function (one
// vendor-specific interface with a bulk IN and a bulk OUT endpoint), binds
// it to the machine's first USB device controller and answers the host's
// command packets from a scenario file, exactly as kv-instrument-sim does
// on its socket.
//
//   kv-instrument-gadget --scenario FILE [--device NAME] [--serial TEXT]
//                        [--gadget NAME] [--ffs DIR] [--ready-file PATH]
//
// --device      the product string (default: the scenario's device name)
// --serial      the serial-number string (default "KV-SIM-0001")
// --gadget      the gadget's folder under /sys/kernel/config/usb_gadget and
//               the FunctionFS instance name (default "kv")
// --ffs         where FunctionFS is mounted (default /dev/ffs-<gadget>)
// --ready-file  receives the process id once the host has configured the
//               device, written whole by rename
//
// Needs root, configfs, the kernel's libcomposite and usb_f_fs, and a
// device controller (dummy_hcd gives one whose host side is on the same
// machine). SIGTERM or SIGINT end it: the kernel then takes the device off
// the bus, as if it were unplugged. A scenario's "hang-up" does the same on
// purpose. Starting it again with the same names plugs a fresh instrument
// in; the folders and the mount are reused.
//
// The host speaks first and waits for each reply. A command that arrives
// while an earlier reply is still waiting to be read means the host gave
// that reply up (it timed out, or a new host opened the device): the rest
// of it is dropped, so a new load never reads an old answer. A new
// configuration by the host (the device plugged in again) and a new load
// meet the instrument in its fresh state, like a new connection to the
// socket.
#include <fcntl.h>
#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <endian.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sim/CInstrument.h"
#include "sim/ReadyFile.h"
#include "sim/Scenario.h"

namespace {

constexpr const char* CONFIGFS = "/sys/kernel/config/usb_gadget/";
constexpr char INTERFACE_NAME[] = "KV instrument";

struct InterfaceDescriptors {
    usb_interface_descriptor interface;
    usb_endpoint_descriptor_no_audio in;
    usb_endpoint_descriptor_no_audio out;
} __attribute__((packed));

// Full-speed and high-speed descriptors in FunctionFS's second format. The
// endpoint files ep1 (IN) and ep2 (OUT) follow the endpoints' order here.
struct Descriptors {
    usb_functionfs_descs_head_v2 header;
    __le32 fsCount;
    __le32 hsCount;
    InterfaceDescriptors fs;
    InterfaceDescriptors hs;
} __attribute__((packed));

struct Strings {
    usb_functionfs_strings_head header;
    struct {
        __le16 code;
        char text[sizeof INTERFACE_NAME];
    } __attribute__((packed)) english;
} __attribute__((packed));

InterfaceDescriptors MakeInterface(int packetSize)
{
    InterfaceDescriptors d{};
    d.interface.bLength = sizeof d.interface;
    d.interface.bDescriptorType = USB_DT_INTERFACE;
    d.interface.bNumEndpoints = 2;
    d.interface.bInterfaceClass = USB_CLASS_VENDOR_SPEC;
    d.interface.iInterface = 1;
    d.in.bLength = sizeof d.in;
    d.in.bDescriptorType = USB_DT_ENDPOINT;
    d.in.bEndpointAddress = 1 | USB_DIR_IN;
    d.in.bmAttributes = USB_ENDPOINT_XFER_BULK;
    d.in.wMaxPacketSize = htole16(packetSize);
    d.out = d.in;
    d.out.bEndpointAddress = 2 | USB_DIR_OUT;
    return d;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    close(fd);
    return true;
}

bool MakeFolder(const std::string& path, std::string& error)
{
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
}

bool IsMountPoint(const std::string& folder)
{
    std::ifstream mounts("/proc/mounts");
    std::string source, target, rest;
    while (mounts >> source >> target && std::getline(mounts, rest))
        if (target == folder)
            return true;
    return false;
}

// The first device controller of the machine, e.g. "dummy_udc.0".
std::string FirstController()
{
    std::error_code error;
    std::string first;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/udc", error)) {
        const std::string name = entry.path().filename();
        if (first.empty() || name < first)
            first = name;
    }
    return first;
}

// The command text of a packet: after 0x00, the length, "FR", CR LF.
std::string_view CommandText(const std::vector<std::uint8_t>& packet)
{
    if (packet.size() < 7)
        return {};
    return {reinterpret_cast<const char*>(packet.data()) + 6, packet.size() - 7};
}

struct Options {
    std::string scenarioFile, device, serial = "KV-SIM-0001", gadget = "kv", ffs, readyFile;
};

// A command packet as the host sent it, numbered in arrival order and
// tagged with the configuration it arrived in.
struct Packet {
    std::vector<std::uint8_t> bytes;
    std::uint64_t number = 0;
    unsigned configuration = 0;
};

class CGadget {
public:
    CGadget(Options options, sim::Scenario scenario) : options_(std::move(options)), scenario_(std::move(scenario)) {}

    // Makes the gadget, writes the descriptors and binds the controller.
    bool Start(std::string& error)
    {
        const std::string root = CONFIGFS + options_.gadget;
        const std::string function = "ffs." + options_.gadget;
        if (!MakeFolder(root, error) || !WriteText(root + "/idVendor", "0x1d6b", error)
            || !WriteText(root + "/idProduct", "0x0104", error) || !WriteText(root + "/bcdUSB", "0x0200", error)
            || !MakeFolder(root + "/strings/0x409", error)
            || !WriteText(root + "/strings/0x409/manufacturer", "KV", error)
            || !WriteText(root + "/strings/0x409/product", options_.device, error)
            || !WriteText(root + "/strings/0x409/serialnumber", options_.serial, error)
            || !MakeFolder(root + "/configs/c.1", error) || !WriteText(root + "/configs/c.1/MaxPower", "100", error)
            || !MakeFolder(root + "/configs/c.1/strings/0x409", error)
            || !WriteText(root + "/configs/c.1/strings/0x409/configuration", "instrument", error)
            || !MakeFolder(root + "/functions/" + function, error))
            return false;
        if (symlink((root + "/functions/" + function).c_str(), (root + "/configs/c.1/" + function).c_str()) != 0
            && errno != EEXIST) {
            error = "cannot link the function into the configuration: " + std::string(std::strerror(errno));
            return false;
        }
        if (!MakeFolder(options_.ffs, error))
            return false;
        if (!IsMountPoint(options_.ffs)
            && mount(options_.gadget.c_str(), options_.ffs.c_str(), "functionfs", 0, nullptr) != 0) {
            error = "cannot mount FunctionFS at " + options_.ffs + ": " + std::strerror(errno);
            return false;
        }

        ep0_ = open((options_.ffs + "/ep0").c_str(), O_RDWR | O_CLOEXEC);
        if (ep0_ < 0) {
            error = "cannot open " + options_.ffs + "/ep0: " + std::strerror(errno);
            return false;
        }
        Descriptors descriptors{};
        descriptors.header.magic = htole32(FUNCTIONFS_DESCRIPTORS_MAGIC_V2);
        descriptors.header.length = htole32(sizeof descriptors);
        descriptors.header.flags = htole32(FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC);
        descriptors.fsCount = htole32(3);
        descriptors.hsCount = htole32(3);
        descriptors.fs = MakeInterface(64);
        descriptors.hs = MakeInterface(512);
        Strings strings{};
        strings.header.magic = htole32(FUNCTIONFS_STRINGS_MAGIC);
        strings.header.length = htole32(sizeof strings);
        strings.header.str_count = htole32(1);
        strings.header.lang_count = htole32(1);
        strings.english.code = htole16(0x0409);
        std::memcpy(strings.english.text, INTERFACE_NAME, sizeof INTERFACE_NAME);
        if (write(ep0_, &descriptors, sizeof descriptors) != static_cast<ssize_t>(sizeof descriptors)
            || write(ep0_, &strings, sizeof strings) != static_cast<ssize_t>(sizeof strings)) {
            error = "FunctionFS refused the descriptors: " + std::string(std::strerror(errno));
            return false;
        }
        in_ = open((options_.ffs + "/ep1").c_str(), O_RDWR | O_CLOEXEC);
        out_ = open((options_.ffs + "/ep2").c_str(), O_RDWR | O_CLOEXEC);
        if (in_ < 0 || out_ < 0) {
            error = "cannot open the endpoint files in " + options_.ffs + ": " + std::strerror(errno);
            return false;
        }

        udcFile_ = root + "/UDC";
        const std::string controller = FirstController();
        if (controller.empty()) {
            error = "the machine has no USB device controller (load dummy_hcd)";
            return false;
        }
        return WriteText(udcFile_, controller, error);
    }

    // Answers until the process ends. Never returns.
    [[noreturn]] void Serve()
    {
        writer_ = pthread_self();
        std::thread(&CGadget::ControlLoop, this).detach();
        std::thread(&CGadget::ReadLoop, this).detach();
        std::optional<sim::CInstrument> instrument;
        unsigned instrumentConfiguration = 0;
        for (;;) {
            Packet packet;
            {
                std::unique_lock lock(mutex_);
                arrived_.wait(lock, [this] { return !packets_.empty(); });
                packet = std::move(packets_.front());
                packets_.pop_front();
            }
            // The host's open and close never reach the device, so a load
            // (its first command, the conditions) meets the instrument in
            // its fresh state, and a picture transfer (its info command)
            // starts at its beginning, as each connection to the socket does.
            const std::string_view text = CommandText(packet.bytes);
            if (!instrument || packet.configuration != instrumentConfiguration || text.starts_with("00")) {
                instrument.emplace(scenario_);
                instrumentConfiguration = packet.configuration;
            } else if (text.starts_with("0501")) {
                instrument->state.erase("picture");
            }
            sim::Action action = instrument->Handle(packet.bytes.data(), packet.bytes.size());
            if (action.kind == sim::Action::HANG_UP) {
                // The instrument leaves the bus: unbinding the controller
                // ends the host's pending transfers at once.
                std::string ignored;
                WriteText(udcFile_, "\n", ignored);
                std::fprintf(stderr, "kv-instrument-gadget: hung up as the scenario says\n");
                _exit(0);
            }
            if (action.kind == sim::Action::REPLY)
                Send(action.bytes, packet.number);
        }
    }

private:
    // Writes a reply to the IN endpoint; gives it up when the host sends
    // a newer command meanwhile.
    void Send(const std::vector<std::uint8_t>& bytes, std::uint64_t number)
    {
        {
            std::lock_guard lock(mutex_);
            replyTo_ = number;
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR && !Superseded())
                continue;
            break;  // given up by the host, or the device left the bus
        }
        std::lock_guard lock(mutex_);
        replyTo_ = 0;
    }

    bool Superseded()
    {
        std::lock_guard lock(mutex_);
        return lastNumber_ > replyTo_;
    }

    // The OUT endpoint: packets in arrival order.
    void ReadLoop()
    {
        sim::CPacketSplitter splitter;
        unsigned splitterConfiguration = configuration_;
        std::vector<std::uint8_t> buffer(16384);
        std::vector<std::uint8_t> bytes;
        for (;;) {
            const ssize_t n = read(out_, buffer.data(), buffer.size());
            if (n < 0) {
                // The device left the bus or is not configured yet; a
                // blocked read waits for the next configuration.
                if (errno != EINTR)
                    usleep(10000);
                continue;
            }
            if (configuration_ != splitterConfiguration) {
                splitter = sim::CPacketSplitter();
                splitterConfiguration = configuration_;
            }
            splitter.Feed(buffer.data(), static_cast<std::size_t>(n));
            std::unique_lock lock(mutex_);
            while (splitter.Next(bytes)) {
                packets_.push_back({bytes, ++lastNumber_, splitterConfiguration});
                arrived_.notify_one();
            }
            // A reply to an older command still waiting is given up: wake
            // the writer until it has let go of it.
            while (replyTo_ != 0 && replyTo_ < lastNumber_) {
                pthread_kill(writer_, SIGUSR1);
                lock.unlock();
                usleep(2000);
                lock.lock();
            }
        }
    }

    // ep0: the kernel's events. Each ENABLE is a new configuration by the
    // host; requests addressed to the function are refused with a stall.
    void ControlLoop()
    {
        bool ready = false;
        usb_functionfs_event events[8];
        for (;;) {
            const ssize_t n = read(ep0_, events, sizeof events);
            if (n < 0) {
                if (errno != EINTR)
                    usleep(10000);
                continue;
            }
            for (std::size_t i = 0; i < static_cast<std::size_t>(n) / sizeof events[0]; ++i) {
                switch (events[i].type) {
                case FUNCTIONFS_ENABLE:
                    ++configuration_;
                    if (!ready && !options_.readyFile.empty() && !sim::WriteReadyFile(options_.readyFile))
                        std::fprintf(stderr, "kv-instrument-gadget: cannot write %s\n", options_.readyFile.c_str());
                    ready = true;
                    break;
                case FUNCTIONFS_SETUP: {
                    // Answering in the wrong direction stalls the request.
                    [[maybe_unused]] const ssize_t r = (events[i].u.setup.bRequestType & USB_DIR_IN)
                                                           ? read(ep0_, nullptr, 0)
                                                           : write(ep0_, nullptr, 0);
                    break;
                }
                default:
                    break;
                }
            }
        }
    }

    Options options_;
    sim::Scenario scenario_;
    std::string udcFile_;
    int ep0_ = -1, in_ = -1, out_ = -1;
    pthread_t writer_{};
    std::atomic<unsigned> configuration_{0};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Packet> packets_;
    std::uint64_t lastNumber_ = 0;  // the newest packet's number
    std::uint64_t replyTo_ = 0;     // the packet whose reply is being written, 0 for none
};

void Interrupt(int) {}

int Usage()
{
    std::fputs("usage: kv-instrument-gadget --scenario FILE [--device NAME] [--serial TEXT] [--gadget NAME]\n"
               "                            [--ffs DIR] [--ready-file PATH]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        if (option == "--scenario")
            options.scenarioFile = value;
        else if (option == "--device")
            options.device = value;
        else if (option == "--serial")
            options.serial = value;
        else if (option == "--gadget")
            options.gadget = value;
        else if (option == "--ffs")
            options.ffs = value;
        else if (option == "--ready-file")
            options.readyFile = value;
        else
            return Usage();
    }
    if (options.scenarioFile.empty() || options.gadget.empty() || options.gadget.find('/') != std::string::npos)
        return Usage();

    sim::ScenarioError scenarioError;
    auto scenario = sim::LoadScenario(options.scenarioFile, scenarioError);
    if (!scenario) {
        std::fprintf(stderr, "kv-instrument-gadget: %s\n", scenarioError.Describe(options.scenarioFile).c_str());
        return 1;
    }
    if (options.device.empty())
        options.device = scenario->device;
    if (options.ffs.empty())
        options.ffs = "/dev/ffs-" + options.gadget;

    // SIGUSR1 interrupts a write the host has given up; no SA_RESTART.
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);

    CGadget gadget(options, *scenario);
    std::string error;
    if (!gadget.Start(error)) {
        std::fprintf(stderr, "kv-instrument-gadget: %s\n", error.c_str());
        return 1;
    }
    std::printf("serving \"%s\" on USB\n", options.device.c_str());
    std::fflush(stdout);
    gadget.Serve();
}
