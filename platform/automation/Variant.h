#pragma once
// The automation variant: a type tag with the value of that type. Only the
// types the report side and the office server exchange are carried. Unlike
// the platform's C structure, the text and the object are owned members, so
// copying or destroying a variant needs no VariantClear.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class IDispatch;
using DispatchPtr = std::shared_ptr<IDispatch>;

using VARTYPE = std::uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_DATE = 7;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;

using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    std::int32_t lVal = 0;        // VT_I4, VT_I2, VT_ERROR (scode)
    double dblVal = 0.0;          // VT_R8, VT_DATE
    VARIANT_BOOL boolVal = 0;     // VT_BOOL
    std::wstring bstrVal;         // VT_BSTR
    DispatchPtr pdispVal;         // VT_DISPATCH

    static VARIANT I4(std::int32_t v) { VARIANT r; r.vt = VT_I4; r.lVal = v; return r; }
    static VARIANT R8(double v) { VARIANT r; r.vt = VT_R8; r.dblVal = v; return r; }
    static VARIANT Bool(bool v) { VARIANT r; r.vt = VT_BOOL; r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; return r; }
    static VARIANT Bstr(std::wstring v) { VARIANT r; r.vt = VT_BSTR; r.bstrVal = std::move(v); return r; }
    static VARIANT Dispatch(DispatchPtr v) { VARIANT r; r.vt = VT_DISPATCH; r.pdispVal = std::move(v); return r; }
};

// Resets to VT_EMPTY, dropping any text or object.
inline void VariantInit(VARIANT* v) { *v = VARIANT{}; }
inline void VariantClear(VARIANT* v) { *v = VARIANT{}; }

} // namespace platform
