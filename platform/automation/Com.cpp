/*
 * Keeps a process-wide table that maps each ProgID to a CLSID and a factory, guarded by one mutex,
 * and counts CoInitialize calls per thread. CLSIDFromProgID looks the ProgID up in the table. On a
 * miss it loads that ProgID's server module once per process, which registers the class through
 * RegisterClass, and then looks again. CoCreateInstance needs CoInitialize on the calling thread.
 * It finds the factory by CLSID under the lock, copies it and calls the copy unlocked.
 */
#include "platform/automation/Com.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "platform/automation/ServerModule.h"
#include "platform/system/Folders.h"
#include "platform/system/Log.h"
#include "platform/system/Utf8.h"

namespace platform {

namespace {
struct ClassEntry {
    std::wstring progId;
    CLSID clsid;
    ClassFactory factory;
};

std::mutex g_classMutex;
// A function-local static, built on first use, so a RegisterClass made during another file's
// static initialisation still finds a constructed table.
std::vector<ClassEntry>& Classes()
{
    static std::vector<ClassEntry> classes;
    return classes;
}

// Starts at zero on every thread, so CoCreateInstance fails with CO_E_NOTINITIALIZED on a thread
// that never called CoInitialize.
thread_local int t_initCount = 0;

bool SameProgId(const std::wstring& a, const wchar_t* b)
{
    // ProgIDs compare without regard to ASCII case, as in the registry.
    std::size_t i = 0;
    for (; b[i] != 0; ++i) {
        if (i >= a.size())
            return false;
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y)
            return false;
    }
    // Both strings must end together. "excel.application" matches "Excel.Application". "Excel.App"
    // fails here because characters of a remain, and a longer b fails in the loop once i reaches
    // a.size().
    return i == a.size();
}
// Loads the module of a ProgID's server, once per process, and registers
// its class when the module loads and its server can run here. A module
// that cannot load (its libraries are missing) leaves the ProgID unknown.
void LoadServerModule(const wchar_t* progId)
{
    constexpr std::size_t count = std::size(SERVER_MODULES);
    // One flag per SERVER_MODULES entry, and the lambda returns normally on every failure path, so
    // a module that failed to load or register is never tried again in this process.
    static std::once_flag loaded[count];
    for (std::size_t i = 0; i < count; ++i) {
        const ServerModuleFile& file = SERVER_MODULES[i];
        if (!SameProgId(file.progId, progId))
            continue;
        std::call_once(loaded[i], [&file] {
            const std::string path = ToUtf8(ProgramFolder()) + file.fileName;
            // Kept loaded for the rest of the process: its objects and the
            // process it starts outlive any one caller.
            void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module == nullptr) {
                const char* why = ::dlerror();
                // dlerror may return null, so the path stands in as the message.
                Log(LOG_WARNING, LOG_AUTOMATION, why ? why : path + ": cannot be loaded");
                return;
            }
            auto entry = reinterpret_cast<ServerModuleFunction>(::dlsym(module, SERVER_MODULE_SYMBOL));
            const ServerModuleEntry* server = entry ? entry() : nullptr;
            // All three entry members must be set; a module missing create or available registers
            // nothing.
            if (server == nullptr || server->create == nullptr || server->available == nullptr) {
                Log(LOG_WARNING, LOG_AUTOMATION, path + ": not a server module");
                return;
            }
            if (!server->available()) {
                Log(LOG_WARNING, LOG_AUTOMATION, path + ": what its server drives is not installed");
                return;
            }
            // Runs without g_classMutex held: FindClass released it before CLSIDFromProgID called
            // here, and RegisterClass takes it itself.
            RegisterClass(file.progId, server->clsid, server->create);
        });
    }
}

bool FindClass(const wchar_t* progId, CLSID* clsid)
{
    std::lock_guard lock(g_classMutex);
    for (const auto& e : Classes()) {
        if (SameProgId(e.progId, progId)) {
            *clsid = e.clsid;
            return true;
        }
    }
    return false;
}

} // namespace

ClassFactory RegisterClass(const std::wstring& progId, const CLSID& clsid, ClassFactory factory)
{
    std::lock_guard lock(g_classMutex);
    for (auto& e : Classes()) {
        // Matching a ProgID that is already present replaces the CLSID and factory in place, so
        // the table never holds two entries for one ProgID.
        if (SameProgId(e.progId, progId.c_str())) {
            ClassFactory previous = std::move(e.factory);
            e.clsid = clsid;
            e.factory = std::move(factory);
            return previous;
        }
    }
    Classes().push_back({progId, clsid, std::move(factory)});
    return {};
}

void RevokeClass(const std::wstring& progId)
{
    std::lock_guard lock(g_classMutex);
    auto& classes = Classes();
    std::erase_if(classes, [&](const ClassEntry& e) { return SameProgId(e.progId, progId.c_str()); });
}

HRESULT CoInitialize(void*)
{
    // The first call on a thread gives S_OK and sets the count to 1; a second gives S_FALSE with
    // the count at 2.
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // Extra calls cannot drive the count below zero.
    if (t_initCount > 0)
        --t_initCount;
}

HRESULT CLSIDFromProgID(const wchar_t* progId, CLSID* clsid)
{
    if (progId == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    if (FindClass(progId, clsid))
        return S_OK;
    LoadServerModule(progId);
    return FindClass(progId, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(const CLSID& clsid, void* outer, std::uint32_t, REFIID iid, DispatchPtr* object)
{
    if (object == nullptr)
        return E_POINTER;
    // Cleared before any check, so the caller sees an empty pointer on every failure.
    object->reset();
    if (t_initCount == 0)
        return CO_E_NOTINITIALIZED;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    if (!(iid == IID_IDispatch))
        return E_NOINTERFACE;
    ClassFactory factory;
    {
        std::lock_guard lock(g_classMutex);
        for (const auto& e : Classes()) {
            // Entries registered with an empty factory are skipped, and the first CLSID match with
            // a factory wins.
            if (e.clsid == clsid && e.factory) {
                // A copy, so a RegisterClass or RevokeClass on another thread during the unlocked
                // call below cannot destroy the factory while it runs.
                factory = e.factory;
                break;
            }
        }
    }
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    // The factory may take long (a cold office start): it runs unlocked.
    HRESULT hr = factory(object);
    if (FAILED(hr))
        object->reset();
    else if (!*object)
        hr = E_FAIL;
    return hr;
}

} // namespace platform
