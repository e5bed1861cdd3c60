#pragma once
// The sheets of the program's workbooks that the report builder names; for
// the report's own files only.

namespace report_sheets {
inline constexpr const wchar_t* SET = L"Set";      // the template's cell map, and Output.xls's settings
inline constexpr const wchar_t* ROUND = L"Round";  // the report itself
inline constexpr const wchar_t* BOX = L"Box";      // the template's text-box results
inline constexpr const wchar_t* OTHER = L"Other";  // Output.xls's slot table
inline constexpr const wchar_t* LANGUAGE = L"Language";
} // namespace report_sheets
