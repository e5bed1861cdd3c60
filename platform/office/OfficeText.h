#pragma once
// Conversions between the automation side (wide texts, variants, paths) and
// the UNO side (UTF-16 OUString, file URLs).
#include <filesystem>
#include <string>

#include <rtl/ustrbuf.hxx>
#include <rtl/ustring.hxx>

#include "platform/automation/Variant.h"

namespace office {

using rtl::OString;
using rtl::OUString;
using rtl::OUStringBuffer;

OUString ToOUString(const std::wstring& text);
std::wstring FromOUString(const OUString& text);

// The text of a variant as the application would read it: a text as is,
// numbers in their shortest decimal form, anything else empty.
std::wstring VariantText(const platform::VARIANT& value);
// A flag: any non-zero number or true.
bool VariantFlag(const platform::VARIANT& value);

bool EqualsIgnoringAsciiCase(const wchar_t* a, const wchar_t* b);

// The file URL of an absolute path.
OUString FileUrl(const std::filesystem::path& path);

} // namespace office
