// Starts the office through the automation layer, prints the office's process
// id and then ends as told: "exit" returns from main, "wait" waits to be
// killed. The orphan test watches the office after this program has gone.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/automation/Com.h"
#include "platform/office/OfficeConnection.h"

int main(int argc, char** argv)
{
    using namespace platform;
    CoInitialize(nullptr);
    CLSID clsid;
    DispatchPtr application;
    if (CLSIDFromProgID(L"Excel.Application", &clsid) != S_OK ||
        CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &application) != S_OK)
        return 2;
    std::printf("%d\n", static_cast<int>(office::COfficeHost::Instance().CurrentPid()));
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "wait") == 0) {
        for (;;)
            pause();
    }
    return 0;
}
