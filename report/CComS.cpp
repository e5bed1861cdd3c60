/*
 * Implements the late-bound automation wrapper: each operation resolves a member by name and calls
 * it through InvokeMember, which maps dispatch failures to AutomationError codes or a negative
 * HRESULT and passes them to ReportFailure. The lookups chain: GetSheet fetches a named sheet from
 * the held workbook, GetRange and CallOnSheet build on GetSheet, and GetObject turns a property
 * get into a DispatchPtr. The application and workbook references are the only state the
 * operations share, so CreateApplication must come before OpenWorkbook, and OpenWorkbook before
 * any sheet call. After a disconnect both references are null, and InvokeMember then returns 1
 * with no message.
 */
#include "report/CComS.h"

#include <cstdio>
#include <iterator>

#include "platform/automation/Com.h"
#include "platform/ui/MessageBox.h"

using namespace platform;

namespace {
// CreateApplication resolves this ProgID to a class id; a failure there becomes code 2.
const wchar_t* const PROG_ID = L"Excel.Application";
const wchar_t* const ERROR_CAPTION = L"EXCEL Err.";
// Language texts shown for codes 1, 3, 4 and 5 (code 2 uses Language.ini).
constexpr int TEXT_DISCONNECTED = 99;
constexpr int TEXT_INVOKE_FAILED = 100;
constexpr int TEXT_UNKNOWN_NAME = 101;
constexpr int TEXT_CREATE_FAILED = 102;

// The same texts in English, for when no language text is there to show.
struct EnglishText {
    // The language-text number (99 to 102) that EnglishFailureText matches.
    int number;
    const wchar_t* text;
};
constexpr EnglishText ENGLISH_FAILURE_TEXTS[] = {
#include "EnglishFailureTexts.inc"
};
static_assert(std::size(ENGLISH_FAILURE_TEXTS) == 4, "the failure texts 99 to 102 of the language workbook");

// Linear search of the four entries; an unmatched number gives an empty string, so the box then
// shows only the bracketed HRESULT.
std::wstring EnglishFailureText(int number)
{
    for (const EnglishText& e : ENGLISH_FAILURE_TEXTS)
        if (e.number == number)
            return e.text;
    return {};
}
} // namespace

CComS::CComS()
{
    // Counted per thread; the result needs no check (a second wrapper on the
    // same thread just adds to the count).
    CoInitialize(nullptr);
}

// Setting quiet first keeps teardown failures out of message boxes. Each reference is tested again
// before each step because a disconnect during SetDisplayAlerts makes ReportFailure clear both,
// and the later steps must then be skipped. CoUninitialize balances the constructor's CoInitialize
// on this thread.
CComS::~CComS()
{
    // Nothing of the teardown is shown.
    quiet = 1;
    if (application)
        SetDisplayAlerts(0);
    if (workbook)
        CloseWorkbook();
    if (application)
        QuitApplication();
    CoUninitialize();
}

// Returns code unchanged, so a caller can write "return ReportFailure(...)". Code 2 takes its text
// from the settings by languageIndex, bounded by LANGUAGE_COUNT; the other codes take a
// language-workbook text. Codes 1, 3 and 4 map to 99, 100 and 101, and code 5 or any other code
// maps to 102. For example, code 4 shows text 101.
std::int32_t CComS::ReportFailure(std::int32_t code, HRESULT hr)
{
    if (quiet == 0) {
        std::wstring text;
        const int textNumber = code == AUTOMATION_DISCONNECTED   ? TEXT_DISCONNECTED
                               : code == AUTOMATION_INVOKE_FAILED ? TEXT_INVOKE_FAILED
                               : code == AUTOMATION_UNKNOWN_NAME  ? TEXT_UNKNOWN_NAME
                                                                  : TEXT_CREATE_FAILED;
        if (code == AUTOMATION_NOT_REGISTERED) {
            if (settings != nullptr && languageIndex >= 0 && languageIndex < platform::LANGUAGE_COUNT)
                text = settings->languageTexts[static_cast<std::size_t>(languageIndex)];
        } else if (languageTexts != nullptr) {
            text = (*languageTexts)[textNumber];
        }
        // Before the language texts are read a bare number would say
        // nothing: the English text then.
        if (text.empty())
            text = EnglishFailureText(textNumber);
        // Sixteen characters hold any signed 32-bit decimal; a failing HRESULT prints as a
        // negative number, for example " [-2147352570] ".
        wchar_t number[16];
        std::swprintf(number, 16, L"%d", hr);
        MessageBox(ownerWindow, L" [" + std::wstring(number) + L"] " + text, ERROR_CAPTION, MB_OK);
    }
    // This runs even when quiet, so later calls stop at the null-target check and do not touch a
    // dead server.
    if (code == AUTOMATION_DISCONNECTED) {
        // The server is gone: nothing of it can be closed any more.
        workbook.reset();
        application.reset();
    }
    return code;
}

std::int32_t CComS::InvokeMember(WORD kind, VARIANT* result, IDispatch* target, const wchar_t* name,
                                 unsigned argCount, const VARIANT* args)
{
    // Covers a reference that was never created and one dropped after a disconnect: status 1 is
    // returned with no box.
    if (target == nullptr)
        return AUTOMATION_DISCONNECTED;

    DISPID id = DISPID_UNKNOWN;
    const wchar_t* names[] = {name};
    // The name lookup uses the user default locale, while Invoke below uses the system default.
    HRESULT hr = target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    // A lost server during the lookup counts as a disconnect, not as an unknown name.
    if (hr == RPC_E_DISCONNECTED)
        return ReportFailure(AUTOMATION_DISCONNECTED, RPC_E_DISCONNECTED);
    if (FAILED(hr))
        return ReportFailure(AUTOMATION_UNKNOWN_NAME, hr);

    // The dispatch interface wants the arguments last-first; with at most
    // one argument the order is the same either way.
    std::vector<VARIANT> argArray;
    argArray.reserve(argCount);
    // Reverse copy, for example args {a, b} become {b, a}. The VARIANTs are copied shallowly and
    // not cleared here.
    for (unsigned i = argCount; i > 0; --i)
        argArray.push_back(args[i - 1]);

    DISPID namedPut = DISPID_PROPERTYPUT;
    DISPPARAMS params;
    params.rgvarg = argArray.empty() ? nullptr : argArray.data();
    params.cArgs = argCount;
    // A property put must pass its value as the single named argument DISPID_PROPERTYPUT.
    if (kind & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &namedPut;
        params.cNamedArgs = 1;
    }

    hr = target->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &params, result, nullptr, nullptr);
    if (hr == XL_E_RUNTIME)
        return 0;  // the application's generic run-time error: not a failure here
    // Unlike the lookup path, this path shows code 1 and drops the references but returns the raw
    // HRESULT, so callers see a negative status.
    if (hr == RPC_E_DISCONNECTED) {
        ReportFailure(AUTOMATION_DISCONNECTED, RPC_E_DISCONNECTED);
        return hr;
    }
    // The box reports code 3, but the caller gets the HRESULT itself.
    if (FAILED(hr)) {
        ReportFailure(AUTOMATION_INVOKE_FAILED, hr);
        return hr;
    }
    return 0;
}

// A result that is not an object sets out to null with status 0; the next call on that null target
// then returns 1 silently.
std::int32_t CComS::GetObject(IDispatch* target, const wchar_t* name, const VARIANT* arg, DispatchPtr* out)
{
    VARIANT result;
    const std::int32_t status = InvokeMember(DISPATCH_PROPERTYGET, &result, target, name, arg ? 1 : 0, arg);
    if (status == 0)
        *out = result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
    return status;
}

std::int32_t CComS::GetSheet(const std::wstring& sheet, DispatchPtr* out)
{
    const VARIANT name = VARIANT::Bstr(sheet);
    return GetObject(workbook.get(), L"Sheets", &name, out);
}

std::int32_t CComS::CallOnSheet(const std::wstring& sheet, const wchar_t* member, const VARIANT* arg)
{
    DispatchPtr sheetObject;
    if (std::int32_t status = GetSheet(sheet, &sheetObject); status != 0)
        return status;
    VARIANT result;
    return InvokeMember(DISPATCH_PROPERTYGET, &result, sheetObject.get(), member, arg ? 1 : 0, arg);
}

// The application runs as an out-of-process server. application is assigned only after creation
// has succeeded.
std::int32_t CComS::CreateApplication()
{
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(PROG_ID, &clsid);
    if (FAILED(hr))
        return ReportFailure(AUTOMATION_NOT_REGISTERED, hr);
    DispatchPtr created;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created);
    if (FAILED(hr))
        return ReportFailure(AUTOMATION_CREATE_FAILED, hr);
    application = std::move(created);
    return 0;
}

// The Workbooks collection comes first, then its Open. workbook changes only when Open succeeded,
// so a failed open leaves any earlier workbook in place.
std::int32_t CComS::OpenWorkbook(const std::wstring& path)
{
    DispatchPtr workbooks;
    std::int32_t status = GetObject(application.get(), L"Workbooks", nullptr, &workbooks);
    if (status != 0)
        return status;
    const VARIANT arg = VARIANT::Bstr(path);
    DispatchPtr opened;
    status = GetObject(workbooks.get(), L"Open", &arg, &opened);
    if (status == 0)
        workbook = std::move(opened);
    return status;
}

std::int32_t CComS::SetVisible(std::int32_t flag)
{
    // The flag is sent as a 32-bit integer variant, the same as for DisplayAlerts.
    const VARIANT value = VARIANT::I4(flag);
    return InvokeMember(DISPATCH_PROPERTYPUT, nullptr, application.get(), L"Visible", 1, &value);
}

std::int32_t CComS::SetDisplayAlerts(std::int32_t flag)
{
    const VARIANT value = VARIANT::I4(flag);
    return InvokeMember(DISPATCH_PROPERTYPUT, nullptr, application.get(), L"DisplayAlerts", 1, &value);
}

std::int32_t CComS::SelectSheet(const std::wstring& sheet)
{
    return CallOnSheet(sheet, L"Select", nullptr);
}

std::int32_t CComS::GetRange(const std::wstring& sheet, const std::wstring& address, DispatchPtr* out)
{
    DispatchPtr sheetObject;
    if (std::int32_t status = GetSheet(sheet, &sheetObject); status != 0)
        return status;
    const VARIANT arg = VARIANT::Bstr(address);
    return GetObject(sheetObject.get(), L"Range", &arg, out);
}

std::int32_t CComS::SelectRange(const std::wstring& sheet, const std::wstring& address)
{
    DispatchPtr range;
    std::int32_t status = GetRange(sheet, address, &range);
    if (status != 0)
        return status;
    // Select is a method but is called as a property get, like the other sheet actions in
    // CallOnSheet.
    VARIANT result;
    return InvokeMember(DISPATCH_PROPERTYGET, &result, range.get(), L"Select", 0, nullptr);
}

std::int32_t CComS::GetCellValue(const std::wstring& sheet, const std::wstring& address, std::wstring* text,
                                 double* number)
{
    DispatchPtr range;
    std::int32_t status = GetRange(sheet, address, &range);
    if (status != 0)
        return status;
    VARIANT value;
    status = InvokeMember(DISPATCH_PROPERTYGET, &value, range.get(), L"Value", 0, nullptr);
    if (status != 0)
        return status;
    std::wstring textValue;
    double numberValue = 0.0;
    // A date arrives as its serial number in dblVal. Booleans, errors and empty cells leave text
    // empty and the number 0.
    switch (value.vt) {
    case VT_BSTR:
        textValue = value.bstrVal;
        break;
    case VT_R8:
    case VT_DATE:
        numberValue = value.dblVal;
        break;
    case VT_I2:
    case VT_I4:
        numberValue = value.lVal;
        break;
    default:
        break;  // empty, boolean, error: neither text nor number
    }
    if (text != nullptr)
        *text = std::move(textValue);
    if (number != nullptr)
        *number = numberValue;
    return 0;
}

std::int32_t CComS::SetCellValue(const std::wstring& sheet, const std::wstring& address, const std::wstring& value)
{
    DispatchPtr range;
    std::int32_t status = GetRange(sheet, address, &range);
    if (status != 0)
        return status;
    const VARIANT text = VARIANT::Bstr(value);
    return InvokeMember(DISPATCH_PROPERTYPUT, nullptr, range.get(), L"Value", 1, &text);
}

std::int32_t CComS::SetDrawingText(const std::wstring& sheet, const std::wstring& object, const std::wstring& text)
{
    DispatchPtr sheetObject, drawing;
    std::int32_t status = GetSheet(sheet, &sheetObject);
    if (status != 0)
        return status;
    const VARIANT arg = VARIANT::Bstr(object);
    status = GetObject(sheetObject.get(), L"DrawingObjects", &arg, &drawing);
    if (status != 0)
        return status;
    const VARIANT value = VARIANT::Bstr(text);
    return InvokeMember(DISPATCH_PROPERTYPUT, nullptr, drawing.get(), L"Text", 1, &value);
}

std::int32_t CComS::DeleteSheet(const std::wstring& sheet)
{
    return CallOnSheet(sheet, L"Delete", nullptr);
}

std::int32_t CComS::PreviewSheet(const std::wstring& sheet)
{
    // The single argument is EnableChanges, set to 0.
    const VARIANT enableChanges = VARIANT::I4(0);
    return CallOnSheet(sheet, L"PrintPreview", &enableChanges);
}

std::int32_t CComS::PrintSheet(const std::wstring& sheet)
{
    return CallOnSheet(sheet, L"PrintOut", nullptr);
}

std::int32_t CComS::AskSaveAsName(std::wstring* name)
{
    const VARIANT proposed = VARIANT::Bstr(*name);
    VARIANT result;
    const std::int32_t status =
        InvokeMember(DISPATCH_PROPERTYGET, &result, application.get(), L"GetSaveAsFilename", 1, &proposed);
    // A cancelled dialog answers with a non-string, so name becomes empty, which is the caller's
    // signal to stop.
    if (status == 0)
        *name = result.vt == VT_BSTR ? result.bstrVal : std::wstring();
    return status;
}

std::int32_t CComS::SaveWorkbookAs(const std::wstring& fileName, std::int32_t* resultType)
{
    const VARIANT arg = VARIANT::Bstr(fileName);
    VARIANT result;
    // resultType carries the answer's variant type. The export code treats 0 as nothing saved,
    // which happens when InvokeMember accepted the application's generic run-time error as
    // success.
    const std::int32_t status = InvokeMember(DISPATCH_PROPERTYGET, &result, workbook.get(), L"SaveAs", 1, &arg);
    if (resultType != nullptr)
        *resultType = result.vt;
    return status;
}

std::int32_t CComS::GetUsedRowCount(const std::wstring& sheet, std::int32_t* count)
{
    DispatchPtr sheetObject, used, rows;
    std::int32_t status = GetSheet(sheet, &sheetObject);
    if (status != 0)
        return status;
    status = GetObject(sheetObject.get(), L"UsedRange", nullptr, &used);
    if (status != 0)
        return status;
    status = GetObject(used.get(), L"Rows", nullptr, &rows);
    if (status != 0)
        return status;
    VARIANT result;
    status = InvokeMember(DISPATCH_PROPERTYGET, &result, rows.get(), L"Count", 0, nullptr);
    if (status == 0 && count != nullptr)
        *count = result.vt == VT_R8 ? static_cast<std::int32_t>(result.dblVal) : result.lVal;
    return status;
}

std::int32_t CComS::CloseWorkbook()
{
    // Close and Quit are invoked as methods, unlike the property-get calls above. The reference is
    // released whatever the status.
    const std::int32_t status = InvokeMember(DISPATCH_METHOD, nullptr, workbook.get(), L"Close", 0, nullptr);
    workbook.reset();
    return status;
}

std::int32_t CComS::QuitApplication()
{
    const std::int32_t status = InvokeMember(DISPATCH_METHOD, nullptr, application.get(), L"Quit", 0, nullptr);
    application.reset();
    return status;
}
