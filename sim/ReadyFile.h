#pragma once
// The ready file of the simulator programs: their process id, written
// under another name first and renamed, so a script or test waiting for it
// never reads half a line.
#include <string>

namespace sim {

bool WriteReadyFile(const std::string& path);

} // namespace sim
