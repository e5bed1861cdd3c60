// The office server as a module the programs load at run time: it exports
// the entry through which "Excel.Application" is registered when the office
// is installed. Only this module (and the tests that drive the office
// directly) link the UNO libraries.
#include "platform/automation/ServerModule.h"
#include "platform/office/OfficeConnection.h"
#include "platform/office/OfficeObjects.h"

namespace {
const platform::ServerModuleEntry ENTRY{office::CLSID_APPLICATION, &office::CreateApplication, &office::OfficeInstalled};
} // namespace

extern "C" __attribute__((visibility("default"))) const platform::ServerModuleEntry* KvServerModule()
{
    return &ENTRY;
}
