#pragma once
// Late-bound automation: an object answers member names with dispatch
// identifiers and is then invoked by identifier, kind and arguments.
// References are shared pointers (`DispatchPtr`); releasing one is dropping it.
#include <cstdint>
#include "platform/automation/Hresult.h"
#include "platform/automation/Variant.h"

namespace platform {

struct GUID {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};
    friend bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;

constexpr IID IID_NULL{};
constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

using DISPID = std::int32_t;
using LCID = std::uint32_t;
using WORD = std::uint16_t;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Invoke kinds; a kind may combine method and property get.
constexpr WORD DISPATCH_METHOD = 1;
constexpr WORD DISPATCH_PROPERTYGET = 2;
constexpr WORD DISPATCH_PROPERTYPUT = 4;

// Arguments travel in reverse order in rgvarg, as late binding passes them;
// the named ones (only DISPID_PROPERTYPUT here) come first.
struct DISPPARAMS {
    VARIANT* rgvarg = nullptr;
    DISPID* rgdispidNamedArgs = nullptr;
    unsigned cArgs = 0;
    unsigned cNamedArgs = 0;
};

struct EXCEPINFO {
    HRESULT scode = 0;
    std::wstring source;
    std::wstring description;
};

class IDispatch {
public:
    virtual ~IDispatch() = default;
    virtual HRESULT GetIDsOfNames(REFIID riid, const wchar_t* const* names, unsigned count, LCID lcid,
                                  DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* excepInfo, unsigned* argErr) = 0;
};

} // namespace platform
