#pragma once
// What the service fixtures (see README.md here) leave for a test: the X
// display and the CUPS socket. Call UseTestServices() before anything starts
// the office, so that the office inherits DISPLAY and CUPS_SERVER.
#include <cstdlib>
#include <fstream>
#include <string>

namespace kvtest {

inline std::string ServicesDir() { return std::string(KV_BINARY_DIR) + "/test-services"; }

inline std::string ReadServiceValue(const std::string& file)
{
    std::ifstream in(ServicesDir() + "/" + file);
    std::string value;
    std::getline(in, value);
    return value;
}

// The display of the kv_xvfb fixture (":N"), empty when it is not running.
inline std::string TestDisplay() { return ReadServiceValue("xvfb/display"); }
// The socket of the kv_cups fixture, empty when it is not running.
inline std::string TestCupsServer() { return ReadServiceValue("cups/socket"); }
// Folder where the kv_cups fixture's PDF queue puts printed files.
inline std::string TestPdfFolder() { return ServicesDir() + "/cups/pdf"; }

// Sets DISPLAY and CUPS_SERVER from the fixtures that run; returns false
// when a wanted one is missing.
inline bool UseTestServices(bool display, bool cups)
{
    bool ok = true;
    if (display) {
        const std::string d = TestDisplay();
        ok = ok && !d.empty();
        if (!d.empty())
            setenv("DISPLAY", d.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    if (cups) {
        const std::string s = TestCupsServer();
        ok = ok && !s.empty();
        if (!s.empty())
            setenv("CUPS_SERVER", s.c_str(), 1);
    }
    return ok;
}

} // namespace kvtest
