// The libusb backend: the first USB device whose product or serial-number
// string equals the device name, talked to through the first bulk OUT and
// bulk IN endpoints of its first interface.
#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/usb/Usb.h"
#include "platform/usb/UsbBackend.h"

namespace platform::usb {
namespace {

int MapLibusbError(int error)
{
    switch (error) {
    case LIBUSB_SUCCESS:
        return USB_OK;
    case LIBUSB_ERROR_TIMEOUT:
        return USB_ERR_TIMEOUT;
    case LIBUSB_ERROR_NOT_FOUND:
        return USB_ERR_NOT_FOUND;
    case LIBUSB_ERROR_ACCESS:
        return USB_ERR_ACCESS;
    case LIBUSB_ERROR_BUSY:
        return USB_ERR_BUSY;
    case LIBUSB_ERROR_INVALID_PARAM:
        return USB_ERR_INVALID_ARG;
    case LIBUSB_ERROR_NO_DEVICE:
        return USB_ERR_DEVICE_LOST;
    case LIBUSB_ERROR_IO:
        return USB_ERR_IO;
    case LIBUSB_ERROR_NO_MEM:
        return USB_ERR_NO_MEMORY;
    case LIBUSB_ERROR_OVERFLOW:
        return USB_ERR_OVERFLOW;
    case LIBUSB_ERROR_PIPE:
        return USB_ERR_PIPE;
    default:
        return USB_ERR_OTHER;
    }
}

// libusb waits forever for a time-out of 0; a passed deadline must not.
unsigned TransferTimeout(const CDeadline& deadline)
{
    const int left = deadline.RemainingMs();
    return left < 0 ? 0u : static_cast<unsigned>(std::max(left, 1));
}

class CDeviceBackend final : public CBackend {
public:
    CDeviceBackend(libusb_context* context, libusb_device_handle* handle, int interfaceNumber,
                   unsigned char endpointOut, unsigned char endpointIn, int packetSize)
        : context_(context), handle_(handle), interface_(interfaceNumber), out_(endpointOut),
          in_(endpointIn), packetSize_(std::max(packetSize, 64))
    {
    }
    ~CDeviceBackend() override
    {
        libusb_release_interface(handle_, interface_);
        libusb_close(handle_);
        libusb_exit(context_);
    }

    int Read(unsigned char* buffer, int length, int* count, int timeoutMs) override
    {
        const CDeadline deadline(timeoutMs);
        *count = 0;
        for (;;) {
            // Bytes left over from an earlier transfer come first.
            const int take = std::min<int>(length - *count, static_cast<int>(pending_.size()));
            std::copy_n(pending_.begin(), take, buffer + *count);
            pending_.erase(pending_.begin(), pending_.begin() + take);
            *count += take;
            if (*count == length)
                return USB_OK;
            if (deadline.RemainingMs() == 0)
                return USB_ERR_TIMEOUT;
            // Ask for whole packets, so a device that sends more than this
            // reply in one packet does not overflow the transfer; the rest
            // waits in pending_ for the next read.
            const int want = ((length - *count + packetSize_ - 1) / packetSize_) * packetSize_;
            std::vector<unsigned char> chunk(static_cast<std::size_t>(want));
            int got = 0;
            const int r = libusb_bulk_transfer(handle_, in_, chunk.data(), want, &got, TransferTimeout(deadline));
            pending_.insert(pending_.end(), chunk.begin(), chunk.begin() + std::max(got, 0));
            if (r != LIBUSB_SUCCESS && r != LIBUSB_ERROR_TIMEOUT)
                return TransferFailure(r);
        }
    }

    int Write(const unsigned char* buffer, int length, int* count, int timeoutMs) override
    {
        const CDeadline deadline(timeoutMs);
        *count = 0;
        while (*count < length) {
            if (deadline.RemainingMs() == 0)
                return USB_ERR_TIMEOUT;
            int sent = 0;
            const int r = libusb_bulk_transfer(handle_, out_, const_cast<unsigned char*>(buffer + *count),
                                               length - *count, &sent, TransferTimeout(deadline));
            *count += std::max(sent, 0);
            if (r != LIBUSB_SUCCESS && r != LIBUSB_ERROR_TIMEOUT)
                return TransferFailure(r);
        }
        return USB_OK;
    }

    const char* Kind() const override { return "usb"; }

private:
    // A device pulled off the bus during a transfer ends it with
    // LIBUSB_ERROR_NO_DEVICE or, as often, LIBUSB_ERROR_IO (the host
    // controller cancels it before the hub reports the port change). An
    // I/O error from a device that no longer answers a standard request is
    // therefore the device gone, which makes the link close it.
    int TransferFailure(int error)
    {
        if (error != LIBUSB_ERROR_IO)
            return MapLibusbError(error);
        unsigned char status[2];
        const int r = libusb_control_transfer(
            handle_, static_cast<std::uint8_t>(LIBUSB_ENDPOINT_IN),  // a standard request to the device
            LIBUSB_REQUEST_GET_STATUS, 0, 0, status, sizeof status, 500);
        return r >= 0 ? USB_ERR_IO : USB_ERR_DEVICE_LOST;
    }

    libusb_context* context_;
    libusb_device_handle* handle_;
    int interface_;
    unsigned char out_;
    unsigned char in_;
    int packetSize_;
    std::vector<unsigned char> pending_;
};

// The kernel publishes every device's strings in sysfs, readable by anyone,
// so a device can be recognised before this user may open it. Empty when
// the device has no folder there (no sysfs, or a root hub).
std::string SysfsFolder(libusb_device* device)
{
    std::uint8_t ports[8];
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    if (depth <= 0)
        return {};
    std::string path = "/sys/bus/usb/devices/" + std::to_string(libusb_get_bus_number(device)) + "-";
    for (int i = 0; i < depth; ++i)
        path += (i ? "." : "") + std::to_string(ports[i]);
    std::error_code error;
    return std::filesystem::is_directory(path, error) ? path : std::string();
}

std::string SysfsString(const std::string& folder, const char* attribute)
{
    std::ifstream file(folder + "/" + attribute);
    std::string text;
    std::getline(file, text);
    return text;
}

std::string DescriptorString(libusb_device_handle* handle, std::uint8_t index)
{
    unsigned char text[256] = {};
    if (index == 0 || libusb_get_string_descriptor_ascii(handle, index, text, sizeof text) < 0)
        return {};
    return reinterpret_cast<const char*>(text);
}

// The device with the name, opened; a result when it cannot be.
int FindAndOpen(libusb_context* context, const std::string& name, libusb_device*& found,
                libusb_device_handle*& handle)
{
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context, &list);
    if (n < 0)
        return MapLibusbError(static_cast<int>(n));
    int result = USB_ERR_NOT_FOUND;
    for (ssize_t i = 0; i < n && result == USB_ERR_NOT_FOUND; ++i) {
        libusb_device* device = list[i];
        libusb_device_descriptor descriptor{};
        std::uint8_t ports[8];
        if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS
            || libusb_get_port_numbers(device, ports, sizeof ports) == 0)
            continue;  // root hubs are no instruments
        if (const std::string folder = SysfsFolder(device); !folder.empty()) {
            if (SysfsString(folder, "product") == name || SysfsString(folder, "serial") == name) {
                result = MapLibusbError(libusb_open(device, &handle));
                if (result == USB_ERR_DEVICE_LOST)
                    result = USB_ERR_NOT_FOUND;  // unplugged while we looked
                if (result == USB_OK)
                    found = libusb_ref_device(device);
            }
            continue;
        }
        // Without sysfs the strings can only be read from an open device;
        // devices this user may not open are passed over.
        libusb_device_handle* probe = nullptr;
        if (libusb_open(device, &probe) != LIBUSB_SUCCESS)
            continue;
        if (DescriptorString(probe, descriptor.iProduct) == name
            || DescriptorString(probe, descriptor.iSerialNumber) == name) {
            handle = probe;
            found = libusb_ref_device(device);
            result = USB_OK;
        } else {
            libusb_close(probe);
        }
    }
    libusb_free_device_list(list, 1);
    return result;
}

} // namespace

int OpenDeviceBackend(const std::string& name, std::unique_ptr<CBackend>& backend)
{
    libusb_context* context = nullptr;
    if (libusb_init(&context) != LIBUSB_SUCCESS)
        return USB_ERR_INIT;
    libusb_device* device = nullptr;
    libusb_device_handle* handle = nullptr;
    int result = FindAndOpen(context, name, device, handle);

    // The first bulk OUT and the first bulk IN endpoint of the first interface.
    int interfaceNumber = 0;
    unsigned char out = 0, in = 0;
    int packetSize = 64;
    if (result == USB_OK) {
        libusb_config_descriptor* config = nullptr;
        result = MapLibusbError(libusb_get_active_config_descriptor(device, &config));
        if (result == USB_OK) {
            if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
                const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
                interfaceNumber = alt.bInterfaceNumber;
                for (int e = 0; e < alt.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                    if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                        continue;
                    if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                        if (!in) {
                            in = ep.bEndpointAddress;
                            packetSize = ep.wMaxPacketSize;
                        }
                    } else if (!out) {
                        out = ep.bEndpointAddress;
                    }
                }
            }
            libusb_free_config_descriptor(config);
            if (!in || !out)
                result = USB_ERR_NO_ENDPOINT;
        }
    }
    if (result == USB_OK) {
        // A kernel driver bound to the interface is set aside while we hold it.
        libusb_set_auto_detach_kernel_driver(handle, 1);
        result = MapLibusbError(libusb_claim_interface(handle, interfaceNumber));
    }
    if (device)
        libusb_unref_device(device);
    if (result != USB_OK) {
        if (handle)
            libusb_close(handle);
        libusb_exit(context);
        return result;
    }
    backend = std::make_unique<CDeviceBackend>(context, handle, interfaceNumber, out, in, packetSize);
    return USB_OK;
}

} // namespace platform::usb
