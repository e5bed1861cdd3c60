/*
 * Converts text between wide strings and UNO strings, reads automation variants as text or as a
 * flag, compares wide texts without regard to ASCII case, and turns file system paths into office
 * file URLs. The functions share no state, so they can be called in any order from any thread.
 */
#include "platform/office/OfficeText.h"

#include <cstdio>

#include <osl/file.hxx>

#include "platform/system/Utf8.h"

namespace office {

OUString ToOUString(const std::wstring& text)
{
    OUStringBuffer out(static_cast<sal_Int32>(text.size()));
    for (wchar_t wc : text) {
        // Each wchar_t is taken as one code point. Any value above U+10FFFF or inside the
        // surrogate range D800 to DFFF becomes U+FFFD, so appendUtf32 only ever gets a valid
        // scalar value.
        auto c = static_cast<sal_uInt32>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        out.appendUtf32(c);
    }
    return out.makeStringAndClear();
}

std::wstring FromOUString(const OUString& text)
{
    std::wstring out;
    // The UTF-16 length is an upper bound: a surrogate pair yields a single wchar_t, because
    // iterateCodePoints advances i by one or two units.
    out.reserve(static_cast<std::size_t>(text.getLength()));
    for (sal_Int32 i = 0; i < text.getLength();)
        out += static_cast<wchar_t>(text.iterateCodePoints(&i));
    return out;
}

std::wstring VariantText(const platform::VARIANT& value)
{
    using namespace platform;
    switch (value.vt) {
    case VT_BSTR:
        return value.bstrVal;
    case VT_I2:
    case VT_I4:
        return std::to_wstring(value.lVal);
    case VT_R8: {
        char buffer[32];
        // %.15g gives at most 15 significant digits and drops trailing zeros: 2.5 gives "2.5", 3.0
        // gives "3", and 1e20 gives "1e+20".
        std::snprintf(buffer, sizeof buffer, "%.15g", value.dblVal);
        return platform::FromUtf8(buffer);
    }
    case VT_BOOL:
        return value.boolVal != 0 ? L"TRUE" : L"FALSE";
    default:
        return {};
    }
}

bool VariantFlag(const platform::VARIANT& value)
{
    using namespace platform;
    switch (value.vt) {
    case VT_I2:
    case VT_I4:
        return value.lVal != 0;
    case VT_R8:
        return value.dblVal != 0.0;
    case VT_BOOL:
        return value.boolVal != 0;
    default:
        return false;
    }
}

bool EqualsIgnoringAsciiCase(const wchar_t* a, const wchar_t* b)
{
    auto lower = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (lower(*a) != lower(*b))
            return false;
    }
    // The loop stops as soon as either text ends, so the texts match only when both end together:
    // "Sheet1" and "SHEET1" match, but "Sheet" and "Sheet1" do not.
    return *a == *b;
}

OUString FileUrl(const std::filesystem::path& path)
{
    OUString url;
    // The path's narrow bytes are read as UTF-8 before osl turns them into a file URL.
    osl::FileBase::getFileURLFromSystemPath(OUString::fromUtf8(path.string().c_str()), url);
    return url;
}

} // namespace office
