#pragma once
// The demo measurement shipped for the simulator: its scenario text and the
// slot table that goes with it.
#include <fstream>
#include <iterator>
#include <string>

#include "common/MeasurementRecord.h"

namespace kvtest {

inline std::string DemoFile(const char* name)
{
    return std::string(KV_SOURCE_DIR) + "/resources/sim/" + name;
}

inline std::string DemoScenario()
{
    std::ifstream file(DemoFile("demo.scenario"));
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// 21 lines of 30 integers.
inline SlotTable DemoSlots()
{
    SlotTable slots{};
    std::ifstream file(DemoFile("demo.slots"));
    for (auto& row : slots)
        for (auto& cell : row)
            file >> cell;
    return slots;
}

} // namespace kvtest
