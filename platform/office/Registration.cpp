// Puts the office server into the class table under "Excel.Application"
// when the program starts.
#include "platform/automation/Com.h"
#include "platform/office/OfficeObjects.h"

namespace {

// Our own class identifier for the spreadsheet application server.
constexpr platform::CLSID CLSID_OFFICE_APPLICATION{
    0x6b7c5e1a, 0x2f3d, 0x4c8e, {0x9a, 0x41, 0x5d, 0x0e, 0x73, 0x22, 0xb1, 0x50}};

const bool g_registered = [] {
    platform::RegisterClass(L"Excel.Application", CLSID_OFFICE_APPLICATION, &office::CreateApplication);
    return true;
}();

} // namespace
