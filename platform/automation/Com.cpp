#include "platform/automation/Com.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {
struct ClassEntry {
    std::wstring progId;
    CLSID clsid;
    ClassFactory factory;
};

std::mutex g_classMutex;
std::vector<ClassEntry>& Classes()
{
    static std::vector<ClassEntry> classes;
    return classes;
}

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
    return i == a.size();
}
} // namespace

ClassFactory RegisterClass(const std::wstring& progId, const CLSID& clsid, ClassFactory factory)
{
    std::lock_guard lock(g_classMutex);
    for (auto& e : Classes()) {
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
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_initCount > 0)
        --t_initCount;
}

HRESULT CLSIDFromProgID(const wchar_t* progId, CLSID* clsid)
{
    if (progId == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    std::lock_guard lock(g_classMutex);
    for (const auto& e : Classes()) {
        if (SameProgId(e.progId, progId)) {
            *clsid = e.clsid;
            return S_OK;
        }
    }
    return CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(const CLSID& clsid, void* outer, std::uint32_t, REFIID iid, DispatchPtr* object)
{
    if (object == nullptr)
        return E_POINTER;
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
            if (e.clsid == clsid && e.factory) {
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
