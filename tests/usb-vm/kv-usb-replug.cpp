// Inside the test machine: one process loads from the instrument, asks for
// it to be unplugged and plugged in again (it comes back at a new address)
// and loads again. Both loads must succeed, as they do when an operator
// replugs the instrument while the program keeps running.
//
//   kv-usb-replug WANTED-FILE DONE-FILE
//
// Creates WANTED-FILE after the first load and waits (at most 60 s) for
// DONE-FILE before the second. Prints both statuses; exit status 0 only
// when both loads succeeded.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "link/LoadSequence.h"

namespace {

std::int32_t Load()
{
    CMachine machine(platform::usb::LibraryTransport());
    LinkStatus status;
    MeasurementRecord record;
    record.ResetForLoad({});
    LoadOptions options;
    options.figure = true;
    return RunLoad(machine, status, record, options);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: kv-usb-replug WANTED-FILE DONE-FILE\n", stderr);
        return 2;
    }
    const std::int32_t first = Load();
    std::ofstream(argv[1]) << "replug\n";
    for (int i = 0; i < 600 && access(argv[2], F_OK) != 0; ++i)
        usleep(100000);
    const std::int32_t second = Load();
    std::printf("load before the replug: status %d; after: status %d\n", first, second);
    return first == 0 && second == 0 ? 0 : 1;
}
