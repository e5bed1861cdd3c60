// The transport library against a scripted peer on a real Unix socket, and
// the libusb backend's "not found" path on this machine's bus.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/usb/Usb.h"
#include "tests/sim/SimProcess.h"

using namespace platform::usb;

namespace {

constexpr const char* NAME = "UF006HBV";

// A peer listening at the instrument socket path; it accepts one host and
// runs its script on the connection, then closes it.
class CPeer {
public:
    explicit CPeer(std::function<void(int fd)> script)
    {
        const std::string path = SocketPath(NAME);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        chmod(std::filesystem::path(path).parent_path().c_str(), 0700);
        listenFd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        unlink(path.c_str());
        EXPECT_EQ(bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listenFd_, 1), 0);
        thread_ = std::thread([this, script] {
            const int fd = accept(listenFd_, nullptr, nullptr);
            if (fd < 0)
                return;
            connectionFd_ = fd;
            script(fd);
            connectionFd_ = -1;
            close(fd);
        });
    }
    ~CPeer()
    {
        // A script still waiting for the host ends here, however the test went.
        shutdown(listenFd_, SHUT_RDWR);
        if (const int fd = connectionFd_; fd >= 0)
            shutdown(fd, SHUT_RDWR);
        thread_.join();
        close(listenFd_);
    }

private:
    int listenFd_ = -1;
    std::atomic<int> connectionFd_{-1};
    std::thread thread_;
};

// A byte string from a literal that may hold NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

void SendText(int fd, const std::string& text) { ASSERT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size())); }

std::string ReceiveExactly(int fd, std::size_t n)
{
    std::string text(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = recv(fd, text.data() + got, n - got, 0);
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    text.resize(got);
    return text;
}

class UsbLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtime_ = kvtest::UsePrivateRuntimeDir();
        ASSERT_FALSE(runtime_.empty());
        ASSERT_EQ(USBSetTimeout(2000, 2000), USB_OK);
    }
    void TearDown() override
    {
        USBClose();
        std::filesystem::remove_all(runtime_);
    }
    std::string runtime_;
};

TEST_F(UsbLibrary, SocketPathFollowsTheRuntimeFolderAndRefusesPathNames)
{
    EXPECT_EQ(SocketPath(NAME), runtime_ + "/kv-instrument/UF006HBV");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SocketPath(NAME), "/tmp/kv-instrument-" + std::to_string(getuid()) + "/UF006HBV");
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    for (const char* bad : {"", ".", "..", "../x", "a/b"})
        EXPECT_EQ(SocketPath(bad), "") << bad;
}

TEST_F(UsbLibrary, InvalidArgumentsAndCallsWithoutADevice)
{
    unsigned char buffer[4];
    int count = -1;
    EXPECT_EQ(USBOpen(nullptr), USB_ERR_INVALID_ARG);
    EXPECT_EQ(USBOpen("../etc"), USB_ERR_INVALID_ARG);
    EXPECT_EQ(USBOpen(std::string(200, 'x').c_str()), USB_ERR_INVALID_ARG);
    EXPECT_EQ(USBSetTimeout(-1, 10), USB_ERR_INVALID_ARG);
    EXPECT_EQ(USBRead(buffer, 4, &count), USB_ERR_NOT_OPEN);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(USBWrite(buffer, 4, &count), USB_ERR_NOT_OPEN);
    EXPECT_EQ(USBRead(nullptr, 4, &count), USB_ERR_INVALID_ARG);
    EXPECT_EQ(USBClose(), USB_OK);  // closing twice is harmless
}

TEST_F(UsbLibrary, EveryResultHasItsOwnText)
{
    std::set<std::string> texts;
    for (int r = 1; r <= 15; ++r) {
        const std::string text = ResultText(r);
        EXPECT_FALSE(text.empty()) << r;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 15u);
    EXPECT_NE(std::string(ResultText(USB_ERR_ACCESS)).find(UDEV_RULE_NAME), std::string::npos);
}

TEST_F(UsbLibrary, NoSocketAndNoDeviceIsNotFound)
{
    // Nothing serves the name and no USB device carries it: the libusb
    // backend looks on this machine's bus and finds nothing.
    EXPECT_EQ(USBOpen("KV-NO-SUCH-INSTRUMENT"), USB_ERR_NOT_FOUND);
    unsigned char buffer[2];
    int count = 0;
    EXPECT_EQ(USBRead(buffer, 2, &count), USB_ERR_NOT_OPEN);
}

TEST_F(UsbLibrary, StaleOrUntrustedSocketIsPassedOver)
{
    {
        CPeer peer([](int) {});
        // Another user could have planted it in a folder anyone may write to.
        chmod(std::filesystem::path(SocketPath(NAME)).parent_path().c_str(), 0777);
        EXPECT_EQ(USBOpen(NAME), USB_ERR_NOT_FOUND);
        chmod(std::filesystem::path(SocketPath(NAME)).parent_path().c_str(), 0700);
        ASSERT_EQ(USBOpen(NAME), USB_OK);  // lets the peer's thread end
        USBClose();
    }
    // The peer is gone, its socket file stays: nobody answers there.
    ASSERT_TRUE(std::filesystem::exists(SocketPath(NAME)));
    EXPECT_EQ(USBOpen(NAME), USB_ERR_NOT_FOUND);
}

TEST_F(UsbLibrary, ReadDeliversExactlyTheRequestedLengthFromPieces)
{
    CPeer peer([](int fd) {
        const std::string packet = ReceiveExactly(fd, 9);
        // The reply arrives in three pieces, followed by the next reply's
        // first bytes, which the first read must not take.
        SendText(fd, Bytes("\x00\x12" "FR\r\n"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SendText(fd, "00b f ia");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SendText(fd, " aa;NEXT");
        ReceiveExactly(fd, 1);  // wait for the host to close
    });
    ASSERT_EQ(USBOpen(NAME), USB_OK);
    const unsigned char packet[] = {0x00, 0x09, 'F', 'R', 0x0D, 0x0A, '0', '0', ';'};
    int count = 0;
    ASSERT_EQ(USBWrite(packet, 9, &count), USB_OK);
    EXPECT_EQ(count, 9);
    unsigned char reply[32] = {};
    ASSERT_EQ(USBRead(reply, 18, &count), USB_OK);
    EXPECT_EQ(count, 18);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 18), Bytes("\x00\x12" "FR\r\n00b f ia aa;"));
    ASSERT_EQ(USBRead(reply, 4, &count), USB_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 4), "NEXT");
    USBClose();
}

TEST_F(UsbLibrary, ShortReplyFailsAtTheReadTimeOut)
{
    CPeer peer([](int fd) {
        SendText(fd, Bytes("\x00\x12" "FR"));
        ReceiveExactly(fd, 1);
    });
    ASSERT_EQ(USBOpen(NAME), USB_OK);
    ASSERT_EQ(USBSetTimeout(100, 100), USB_OK);
    unsigned char reply[18];
    int count = -1;
    EXPECT_EQ(USBRead(reply, 18, &count), USB_ERR_TIMEOUT);
    EXPECT_EQ(count, 4);
    USBClose();
}

TEST_F(UsbLibrary, TricklingReplyStillFailsAtTheReadTimeOut)
{
    // A byte every 20 ms would take 2 s for the whole reply; the time-out
    // counts for the read as a whole, not for each byte.
    CPeer peer([](int fd) {
        for (int i = 0; i < 100; ++i) {
            if (send(fd, "x", 1, MSG_NOSIGNAL) != 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    ASSERT_EQ(USBOpen(NAME), USB_OK);
    ASSERT_EQ(USBSetTimeout(100, 100), USB_OK);
    unsigned char reply[100];
    int count = 0;
    EXPECT_EQ(USBRead(reply, 100, &count), USB_ERR_TIMEOUT);
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 100);
    USBClose();
}

TEST_F(UsbLibrary, PeerHangUpIsDeviceLost)
{
    CPeer peer([](int fd) { SendText(fd, Bytes("\x00\x12" "F")); });
    ASSERT_EQ(USBOpen(NAME), USB_OK);
    unsigned char reply[18];
    int count = 0;
    EXPECT_EQ(USBRead(reply, 18, &count), USB_ERR_DEVICE_LOST);
    EXPECT_EQ(count, 3);
    const unsigned char packet[] = {0x00, 0x09, 'F', 'R', 0x0D, 0x0A, '0', '0', ';'};
    EXPECT_EQ(USBWrite(packet, 9, &count), USB_ERR_DEVICE_LOST);
    USBClose();
}

TEST_F(UsbLibrary, WriteIsBoundedByTheWriteTimeOut)
{
    // The peer reads nothing, so the socket's buffers fill up.
    std::promise<void> done;
    std::shared_future<void> hostDone = done.get_future().share();
    CPeer peer([hostDone](int) { hostDone.wait(); });
    ASSERT_EQ(USBOpen(NAME), USB_OK);
    ASSERT_EQ(USBSetTimeout(100, 100), USB_OK);
    std::vector<unsigned char> big(8u << 20, 0x55);
    int count = 0;
    EXPECT_EQ(USBWrite(big.data(), static_cast<int>(big.size()), &count), USB_ERR_TIMEOUT);
    EXPECT_LT(count, static_cast<int>(big.size()));
    USBClose();
    done.set_value();
}

} // namespace
