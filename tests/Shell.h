#pragma once
// Runs a shell command for a test and returns what it printed.
#include <cstdio>
#include <string>

namespace kvtest {

inline std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

} // namespace kvtest
