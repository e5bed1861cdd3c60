#pragma once
// A server that lives in a module of its own, beside the program, so that
// the program runs (and loads no library of the server's) on a machine that
// lacks what the server needs. The module exports one function under
// SERVER_MODULE_SYMBOL; CLSIDFromProgID loads the module the first time its
// ProgID is asked for and registers the class only when the module loads
// and its server says it can run here.
#include "platform/automation/Com.h"

namespace platform {

struct ServerModuleEntry {
    CLSID clsid;
    HRESULT (*create)(DispatchPtr* object);
    // True when what the server drives is installed and can be started.
    bool (*available)();
};

using ServerModuleFunction = const ServerModuleEntry* (*)();
inline constexpr const char SERVER_MODULE_SYMBOL[] = "KvServerModule";

// The modules the class table knows, by ProgID, as file names in the
// program's folder.
struct ServerModuleFile {
    const wchar_t* progId;
    const char* fileName;
};
inline constexpr ServerModuleFile SERVER_MODULES[] = {
    {L"Excel.Application", "kv-office.so"},
};

} // namespace platform
