// kv-instrument-sim: serves a simulated instrument on the socket where the
// transport library looks for one, answering from a scenario file.
//
//   kv-instrument-sim --scenario FILE [--device NAME] [--socket PATH]
//                     [--ready-file PATH]
//
// Once it listens it writes its process id to the ready file (if given) and
// a line "listening on PATH" to standard output. SIGTERM or SIGINT stop it;
// it then removes the socket and the ready file and exits with 0.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/usb/Usb.h"
#include "sim/CSimServer.h"
#include "sim/ReadyFile.h"
#include "sim/Scenario.h"

namespace {

sim::CSimServer* g_server = nullptr;

void OnSignal(int)
{
    if (g_server)
        g_server->Stop();
}

int Usage()
{
    std::fputs("usage: kv-instrument-sim --scenario FILE [--device NAME] [--socket PATH] [--ready-file PATH]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string scenarioFile, device, socketPath, readyFile;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        if (option == "--scenario")
            scenarioFile = value;
        else if (option == "--device")
            device = value;
        else if (option == "--socket")
            socketPath = value;
        else if (option == "--ready-file")
            readyFile = value;
        else
            return Usage();
    }
    if (scenarioFile.empty())
        return Usage();

    sim::ScenarioError error;
    auto scenario = sim::LoadScenario(scenarioFile, error);
    if (!scenario) {
        std::fprintf(stderr, "kv-instrument-sim: %s\n", error.Describe(scenarioFile).c_str());
        return 1;
    }
    if (!device.empty())
        scenario->device = device;
    if (socketPath.empty())
        socketPath = platform::usb::SocketPath(scenario->device);
    if (socketPath.empty()) {
        std::fprintf(stderr, "kv-instrument-sim: \"%s\" cannot name a socket\n", scenario->device.c_str());
        return 1;
    }

    sim::CSimServer server(*scenario, socketPath);
    std::string message;
    if (!server.Listen(message)) {
        std::fprintf(stderr, "kv-instrument-sim: %s\n", message.c_str());
        return 1;
    }
    g_server = &server;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    if (!readyFile.empty() && !sim::WriteReadyFile(readyFile)) {
        std::fprintf(stderr, "kv-instrument-sim: cannot write %s\n", readyFile.c_str());
        return 1;
    }
    std::printf("listening on %s\n", socketPath.c_str());
    std::fflush(stdout);

    const bool served = server.Serve(message);
    g_server = nullptr;
    if (!readyFile.empty())
        unlink(readyFile.c_str());
    if (!served) {
        std::fprintf(stderr, "kv-instrument-sim: %s\n", message.c_str());
        return 1;
    }
    return 0;
}
