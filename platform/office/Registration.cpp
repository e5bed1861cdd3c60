// Puts the office server into the class table under "Excel.Application"
// when the program starts: for the tests and benchmarks that link the office
// server itself instead of loading its module.
#include "platform/automation/Com.h"
#include "platform/office/OfficeObjects.h"

namespace {

const bool g_registered = [] {
    platform::RegisterClass(L"Excel.Application", office::CLSID_APPLICATION, &office::CreateApplication);
    return true;
}();

} // namespace
