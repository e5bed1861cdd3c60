#pragma once
// CComS: the only place that talks to the spreadsheet application.
//
// It drives "Excel.Application" by late binding: every member is looked up by
// name (GetIDsOfNames) and called by identifier (Invoke), one operation per
// call chain the report side needs. Every operation returns an int32 status:
// 0 for success, an AutomationError code (1 to 5) or a negative HRESULT.
// Failures are shown once in an "EXCEL Err." box owned by `ownerWindow`,
// unless `quiet` is non-zero.
//
// Typical use by a report builder, all on one job thread:
//   CComS excel;                        // initialises automation on this thread
//   excel.languageTexts = ...; excel.settings = ...;
//   excel.ownerWindow = ...; excel.languageIndex = ...;
//   if (excel.CreateApplication() == 0 && excel.OpenWorkbook(path) == 0) {
//       excel.SetCellValue(L"Round", L"B3", text); ...
//       excel.SetDisplayAlerts(0); excel.CloseWorkbook(); excel.QuitApplication();
//   }
//   // the destructor closes and quits whatever is still open, silently
//
// After a lost connection (status 1) both references are dropped and every
// later call returns 1 without a message.
#include <cstdint>
#include <string>

#include "platform/automation/Dispatch.h"
#include "platform/ui/Window.h"
#include "common/LanguageTexts.h"
#include "settings/Settings.h"

// Status codes of the wrapper (0 is success).
enum AutomationError : std::int32_t {
    AUTOMATION_DISCONNECTED = 1,  // the connection to the application is lost
    AUTOMATION_NOT_REGISTERED = 2,  // no class behind "Excel.Application"
    AUTOMATION_INVOKE_FAILED = 3,  // Invoke failed otherwise
    AUTOMATION_UNKNOWN_NAME = 4,  // GetIDsOfNames failed otherwise
    AUTOMATION_CREATE_FAILED = 5,  // CoCreateInstance failed
};

class CComS {
public:
    CComS();
    ~CComS();
    CComS(const CComS&) = delete;
    CComS& operator=(const CComS&) = delete;

    // Set by the owner before CreateApplication.
    const LanguageTexts* languageTexts = nullptr;  // error texts 99 to 102
    const Settings* settings = nullptr;            // Language.ini text for code 2
    platform::HWND ownerWindow = nullptr;          // owner of the error box
    std::int32_t quiet = 0;                        // non-zero: show no error box
    std::int32_t languageIndex = 0;                // 0 to 15

    std::int32_t CreateApplication();
    std::int32_t OpenWorkbook(const std::wstring& path);
    std::int32_t SetVisible(std::int32_t flag);
    std::int32_t SetDisplayAlerts(std::int32_t flag);
    std::int32_t SelectSheet(const std::wstring& sheet);
    std::int32_t SelectRange(const std::wstring& sheet, const std::wstring& address);
    // Text when the cell holds text (else empty), number when it holds a
    // number (else 0); both written only on success.
    std::int32_t GetCellValue(const std::wstring& sheet, const std::wstring& address, std::wstring* text,
                              double* number);
    std::int32_t SetCellValue(const std::wstring& sheet, const std::wstring& address, const std::wstring& value);
    std::int32_t SetDrawingText(const std::wstring& sheet, const std::wstring& object, const std::wstring& text);
    std::int32_t DeleteSheet(const std::wstring& sheet);
    // Returns when the operator has closed the preview.
    std::int32_t PreviewSheet(const std::wstring& sheet);
    std::int32_t PrintSheet(const std::wstring& sheet);
    // in: the proposed name; out: the chosen name, empty when cancelled.
    std::int32_t AskSaveAsName(std::wstring* name);
    // resultType: the variant type of the application's answer (0 for none).
    std::int32_t SaveWorkbookAs(const std::wstring& fileName, std::int32_t* resultType);
    std::int32_t GetUsedRowCount(const std::wstring& sheet, std::int32_t* count);
    // Both release and clear their reference even when the call failed.
    std::int32_t CloseWorkbook();
    std::int32_t QuitApplication();

    // Every call goes through here. kind: DISPATCH_METHOD, _PROPERTYGET or
    // _PROPERTYPUT; args in natural order (at most one is ever passed).
    std::int32_t InvokeMember(platform::WORD kind, platform::VARIANT* result, platform::IDispatch* target,
                              const wchar_t* name, unsigned argCount, const platform::VARIANT* args);
    // Shows the failure (unless quiet); code 1 also drops both references.
    std::int32_t ReportFailure(std::int32_t code, platform::HRESULT hr);

    bool HasApplication() const { return application != nullptr; }
    bool HasWorkbook() const { return workbook != nullptr; }

private:
    // GET "Sheets"(name) on the workbook.
    std::int32_t GetSheet(const std::wstring& sheet, platform::DispatchPtr* out);
    // Sheet, then GET member(arg?) on it (a method called as a property get).
    std::int32_t CallOnSheet(const std::wstring& sheet, const wchar_t* member, const platform::VARIANT* arg);
    // Sheet, then GET "Range"(address) on it.
    std::int32_t GetRange(const std::wstring& sheet, const std::wstring& address, platform::DispatchPtr* out);
    // GET member(arg?) on target, result object into out.
    std::int32_t GetObject(platform::IDispatch* target, const wchar_t* name, const platform::VARIANT* arg,
                           platform::DispatchPtr* out);

    platform::DispatchPtr application;
    platform::DispatchPtr workbook;
};
