#pragma once
// One load from the instrument, in the job's order: open, read the
// measurement, optionally the picture, close. Used by the load job of the
// main window and by the service tool, so both talk to the instrument the
// same way.
#include <cstdint>
#include <functional>
#include <vector>

#include "link/CMachine.h"

struct LoadOptions {
    bool figure = false;                 // also transfer the picture
    platform::HWND window = nullptr;     // progress target and message-box owner
    // Told the number of progress steps of the picture transfer once the
    // instrument has said how many bytes it will send.
    std::function<void(std::int32_t steps)> onPictureSteps;
};

// Runs the sequence on a record already reset for the load. Returns the
// first non-zero status (0 = success); the device is closed in every case
// after a successful open. On failure the record's pixel buffer is released.
std::int32_t RunLoad(CMachine& machine, LinkStatus& status, MeasurementRecord& record,
                     const LoadOptions& options);
