/*
 * Writes this process's id and a newline to PATH.tmp, then renames that file onto PATH, returning
 * false if writing or renaming fails.
 */
#include "sim/ReadyFile.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace sim {

bool WriteReadyFile(const std::string& path)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << getpid() << "\n";
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace sim
