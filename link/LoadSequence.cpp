#include "link/LoadSequence.h"

#include <new>

#include "platform/ui/MessageBox.h"

std::int32_t AllocatePictureBuffer(platform::HWND window, std::vector<std::uint8_t>& buffer, std::size_t size)
{
    try {
        buffer.assign(size, 0);
        return 0;
    } catch (const std::bad_alloc&) {
        buffer.clear();
        buffer.shrink_to_fit();
        platform::MessageBox(window, L"Memory reservation goes wrong.", L"Sys. Err.",
                             platform::MB_OK | platform::MB_ICONERROR);
        return 1;
    }
}

namespace {
std::int32_t ReadFigure(CMachine& machine, MeasurementRecord& record, const LoadOptions& options)
{
    if (std::int32_t s = machine.ReadPictureInfo(); s != 0)
        return s;
    if (std::int32_t s = AllocatePictureBuffer(options.window, record.pixels,
                                               PictureBytes(record.pictureWidth, record.pictureHeight));
        s != 0)
        return s;
    std::int32_t total = 0;
    if (std::int32_t s = machine.WaitPictureReady(total); s != 0)
        return s;
    if (options.onPictureSteps)
        options.onPictureSteps(PictureSteps(total));
    return machine.ReadPicture(total);
}
} // namespace

std::int32_t RunLoad(CMachine& machine, LinkStatus& status, MeasurementRecord& record,
                     const LoadOptions& options)
{
    status = LinkStatus{};
    machine.linkStatus = &status;
    machine.record = &record;
    machine.window = options.window;

    std::int32_t result = machine.Open();
    if (result != 0)
        return result;
    result = machine.ReadMeasurement();
    if (result == 0 && options.figure)
        result = ReadFigure(machine, record, options);
    // The device is closed whatever happened; its result is not the load's.
    machine.Close();
    if (result != 0) {
        record.pixels.clear();
        record.pixels.shrink_to_fit();
    }
    return result;
}
