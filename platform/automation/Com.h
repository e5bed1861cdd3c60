#pragma once
// The class registry and the per-thread initialisation of the automation
// layer. Servers are in-process objects registered under a ProgID; the
// office server registers "Excel.Application" when its library is linked.
#include <functional>
#include <string>
#include "platform/automation/Dispatch.h"

namespace platform {

constexpr std::uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr std::uint32_t CLSCTX_LOCAL_SERVER = 0x4;

// Creates one new server object; returns S_OK and the object, or a failure.
using ClassFactory = std::function<HRESULT(DispatchPtr* object)>;

// Registers (or replaces) the class behind a ProgID. Returns the factory that
// was registered before under that ProgID, empty if none.
ClassFactory RegisterClass(const std::wstring& progId, const CLSID& clsid, ClassFactory factory);
// Removes a ProgID from the table (a later CLSIDFromProgID fails).
void RevokeClass(const std::wstring& progId);

// Counted per thread: each successful call must be paired with CoUninitialize.
// Returns S_OK for the first call on a thread and S_FALSE for further ones.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// CO_E_CLASSSTRING when the ProgID is unknown.
HRESULT CLSIDFromProgID(const wchar_t* progId, CLSID* clsid);
// CO_E_NOTINITIALIZED without CoInitialize on this thread, REGDB_E_CLASSNOTREG
// for an unknown class, CLASS_E_NOAGGREGATION with an outer object,
// E_NOINTERFACE for an interface other than IDispatch, or the factory's result.
HRESULT CoCreateInstance(const CLSID& clsid, void* outer, std::uint32_t context, REFIID iid,
                         DispatchPtr* object);

} // namespace platform
