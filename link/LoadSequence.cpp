/*
 * Runs one instrument load through a CMachine: it points the link at the caller's status, record
 * and window, opens, reads the measurement, optionally transfers the picture and closes. The
 * picture path must run info, allocation, wait, transfer in that order, because the buffer is
 * sized from the info reply and filled by the transfer.
 */
#include "link/LoadSequence.h"

#include "common/PictureBuffer.h"

namespace {
std::int32_t ReadFigure(CMachine& machine, MeasurementRecord& record, const LoadOptions& options)
{
    if (std::int32_t s = machine.ReadPictureInfo(); s != 0)
        return s;
    if (std::int32_t s = AllocateZeroed(options.window, record.pixels, PictureBufferSize(record));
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
    // Frees the pixel buffer on failure so no partial picture stays in the record.
    if (result != 0) {
        record.pixels.clear();
        record.pixels.shrink_to_fit();
    }
    return result;
}
