#include "platform/usb/Usb.h"

// Placeholder backend until the transport is built.
extern "C" {
int USBOpen(const char*) { return platform::usb::USB_ERR_NOT_FOUND; }
int USBClose(void) { return 0; }
int USBRead(unsigned char*, int, int*) { return platform::usb::USB_ERR_NOT_OPEN; }
int USBWrite(const unsigned char*, int, int*) { return platform::usb::USB_ERR_NOT_OPEN; }
int USBSetTimeout(int, int) { return platform::usb::USB_ERR_NOT_OPEN; }
}

namespace platform::usb {
const char* ResultText(int) { return ""; }
void SetTrace(bool) {}
namespace {
class CLibraryTransport final : public ITransport {
public:
    int Open(const char* n) override { return USBOpen(n); }
    int Close() override { return USBClose(); }
    int Read(unsigned char* b, int l, int* c) override { return USBRead(b, l, c); }
    int Write(const unsigned char* b, int l, int* c) override { return USBWrite(b, l, c); }
    int SetTimeout(int r, int w) override { return USBSetTimeout(r, w); }
};
} // namespace
ITransport& LibraryTransport() { static CLibraryTransport t; return t; }
}
