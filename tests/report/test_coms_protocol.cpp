// CComS's side of the automation protocol, against a fake dispatch object
// registered as "Excel.Application": which members it calls with which kind
// and arguments, how it maps the results, what it shows, and its clean-up.
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "platform/automation/Com.h"
#include "report/CComS.h"
#include "tests/support/RecordingPresenter.h"
#include "platform/system/Utf8.h"

namespace {

using namespace platform;
using kvtest::CMessageRecorder;

// One recorded call, e.g. "app.Workbooks GET()" or "range.Value PUT(=s:x)".
struct FakeLog {
    // Calls are kept in order across the application object and every child it hands out.
    std::vector<std::string> calls;
    // These hold the locale of each name lookup and of each invoke, for the locale checks.
    std::vector<LCID> idsLocales, invokeLocales;
    // The flag starts true and is ANDed into by every Invoke, so one badly formed call keeps it
    // false for the rest of the test.
    bool namedArgsOk = true;
};

// Strings, 4-byte integers and empty values are shown by content; any other type only by its
// number, e.g. "vt11".
std::string Describe(const VARIANT& v)
{
    switch (v.vt) {
    case VT_BSTR: return "s:" + ToUtf8(v.bstrVal);
    case VT_I4: return "i:" + std::to_string(v.lVal);
    case VT_EMPTY: return "empty";
    default: return "vt" + std::to_string(v.vt);
    }
}

// Every member exists unless scripted otherwise; a GET answers a new child
// object named after the member, so any chain can run.
class CFake : public IDispatch, public std::enable_shared_from_this<CFake> {
public:
    // The script for one member name: ids is returned by the name lookup, invoke by the call
    // itself. When hasResult is set, result replaces the child object.
    struct Script {
        HRESULT ids = S_OK;
        HRESULT invoke = S_OK;
        bool hasResult = false;
        VARIANT result;
    };
    // The log and the scripts are shared by the object and all its children, so a script for
    // "Value" applies wherever in a chain that member is reached.
    CFake(std::string name, std::shared_ptr<FakeLog> log, std::shared_ptr<std::map<std::string, Script>> scripts)
        : name_(std::move(name)), log_(std::move(log)), scripts_(std::move(scripts)) {}

    HRESULT GetIDsOfNames(REFIID riid, const wchar_t* const* names, unsigned count, LCID lcid, DISPID* ids) override
    {
        log_->idsLocales.push_back(lcid);
        // CComS must look up one name at a time and pass IID_NULL.
        EXPECT_EQ(count, 1u);
        EXPECT_TRUE(riid == IID_NULL);
        const std::string member = ToUtf8(names[0]);
        // A scripted lookup failure is logged and returned before any id is handed out, so no
        // Invoke can follow it.
        if (auto it = scripts_->find(member); it != scripts_->end() && it->second.ids != S_OK) {
            log_->calls.push_back(name_ + "." + member + " ids-failed");
            return it->second.ids;
        }
        // Ids are 1-based positions in members_, so looking up the same name twice gives two ids.
        members_.push_back(member);
        ids[0] = static_cast<DISPID>(members_.size());
        return S_OK;
    }

    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO*, unsigned*) override
    {
        log_->invokeLocales.push_back(lcid);
        // An id this object never handed out makes at() throw.
        const std::string member = members_.at(static_cast<std::size_t>(id - 1));
        std::string kind = flags == DISPATCH_METHOD ? "METHOD" : flags == DISPATCH_PROPERTYGET ? "GET"
                         : flags == DISPATCH_PROPERTYPUT ? "PUT" : "kind" + std::to_string(flags);
        std::string args;
        // COM passes arguments last first in rgvarg, so reading from the end lists them in call
        // order.
        for (unsigned i = 0; i < params->cArgs; ++i)
            args += (i ? "," : "") + Describe(params->rgvarg[params->cArgs - 1 - i]);
        const bool put = flags == DISPATCH_PROPERTYPUT;
        // A PUT must carry exactly one named argument, DISPID_PROPERTYPUT, and every other kind
        // none.
        const bool namedOk = put ? (params->cNamedArgs == 1 && params->rgdispidNamedArgs != nullptr &&
                                    params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT)
                                 : (params->cNamedArgs == 0);
        log_->namedArgsOk = log_->namedArgsOk && namedOk;
        // An entry reads like "sheets.Range GET(s:A1)" or "range.Value PUT(=s:x)".
        log_->calls.push_back(name_ + "." + member + " " + kind + "(" + (put ? "=" : "") + args + ")");
        Script script;
        if (auto it = scripts_->find(member); it != scripts_->end())
            script = it->second;
        // The result is written only when the caller passes one. A scripted result wins. Otherwise
        // a non-PUT gets a child named after the lower-cased member, so "UsedRange" yields
        // "usedrange".
        if (result != nullptr) {
            if (script.hasResult)
                *result = script.result;
            else if (!put)
                *result = VARIANT::Dispatch(std::make_shared<CFake>(Lower(member), log_, scripts_));
        }
        // The scripted code is returned even after a result has been written, so a failure can
        // come with a value.
        return script.invoke;
    }

private:
    static std::string Lower(std::string s)
    {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    std::string name_;
    std::shared_ptr<FakeLog> log_;
    std::shared_ptr<std::map<std::string, Script>> scripts_;
    std::vector<std::string> members_;
};

// The class id only has to match between registering the fake in SetUp and restoring the earlier
// factory in TearDown.
const CLSID FAKE_CLSID{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

class CComSProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The earlier factory is kept for TearDown. Creation fails with createResult when a test
        // sets a failing code.
        previous = RegisterClass(L"Excel.Application", FAKE_CLSID, [this](DispatchPtr* out) {
            if (FAILED(createResult))
                return createResult;
            *out = std::make_shared<CFake>("app", log, scripts);
            return S_OK;
        });
        for (int n = 99; n <= 102; ++n)
            texts.Set(n, L"text " + std::to_wstring(n));
        // Language index 3, set in Make, selects this text for the box of a failed creation.
        settings.languageTexts[3] = L"no spreadsheet application";
        // The window handle is never used as a window; it is only compared with the owner of each
        // box.
        window = reinterpret_cast<HWND>(0x1234);
    }
    void TearDown() override
    {
        RegisterClass(L"Excel.Application", FAKE_CLSID, previous);
    }

    // When open is true, the application and workbook are created and the log is cleared. Cases
    // then see only their own calls, and the workbook object shows up as "open", the child of
    // "workbooks.Open".
    std::unique_ptr<CComS> Make(bool open = true)
    {
        auto excel = std::make_unique<CComS>();
        excel->languageTexts = &texts;
        excel->settings = &settings;
        excel->ownerWindow = window;
        excel->languageIndex = 3;
        if (open) {
            EXPECT_EQ(excel->CreateApplication(), 0);
            EXPECT_EQ(excel->OpenWorkbook(L"/t/a.xls"), 0);
            log->calls.clear();
        }
        return excel;
    }
    void Script(const std::string& member, CFake::Script s) { (*scripts)[member] = std::move(s); }
    static CFake::Script Invoke(HRESULT hr) { CFake::Script s; s.invoke = hr; return s; }
    static CFake::Script Result(VARIANT v) { CFake::Script s; s.hasResult = true; s.result = std::move(v); return s; }

    ClassFactory previous;
    HRESULT createResult = S_OK;
    std::shared_ptr<FakeLog> log = std::make_shared<FakeLog>();
    std::shared_ptr<std::map<std::string, CFake::Script>> scripts = std::make_shared<std::map<std::string, CFake::Script>>();
    LanguageTexts texts;
    Settings settings;
    HWND window;
    CMessageRecorder boxes;
};

TEST_F(CComSProtocol, EveryOperationCallsItsChainWithKindsAndArguments)
{
    struct Case {
        const char* operation;
        std::function<std::int32_t(CComS&)> call;
        std::vector<std::string> calls;
    };
    std::wstring name = L"Tornaview.xls";
    std::wstring text;
    double number;
    std::int32_t count, type;
    const Case cases[] = {
        {"SetVisible", [](CComS& e) { return e.SetVisible(1); }, {"app.Visible PUT(=i:1)"}},
        {"SetDisplayAlerts", [](CComS& e) { return e.SetDisplayAlerts(0); }, {"app.DisplayAlerts PUT(=i:0)"}},
        {"SelectSheet", [](CComS& e) { return e.SelectSheet(L"Round"); },
         {"open.Sheets GET(s:Round)", "sheets.Select GET()"}},
        {"SelectRange", [](CComS& e) { return e.SelectRange(L"Round", L"A1"); },
         {"open.Sheets GET(s:Round)", "sheets.Range GET(s:A1)", "range.Select GET()"}},
        {"GetCellValue", [&](CComS& e) { return e.GetCellValue(L"Set", L"B1", &text, &number); },
         {"open.Sheets GET(s:Set)", "sheets.Range GET(s:B1)", "range.Value GET()"}},
        {"SetCellValue", [](CComS& e) { return e.SetCellValue(L"Round", L"C3", L"00123"); },
         {"open.Sheets GET(s:Round)", "sheets.Range GET(s:C3)", "range.Value PUT(=s:00123)"}},
        {"SetDrawingText", [](CComS& e) { return e.SetDrawingText(L"Round", L"TEXT_BOX_1_1", L"t"); },
         {"open.Sheets GET(s:Round)", "sheets.DrawingObjects GET(s:TEXT_BOX_1_1)", "drawingobjects.Text PUT(=s:t)"}},
        {"DeleteSheet", [](CComS& e) { return e.DeleteSheet(L"Set"); },
         {"open.Sheets GET(s:Set)", "sheets.Delete GET()"}},
        {"PreviewSheet", [](CComS& e) { return e.PreviewSheet(L"Round"); },
         {"open.Sheets GET(s:Round)", "sheets.PrintPreview GET(i:0)"}},
        {"PrintSheet", [](CComS& e) { return e.PrintSheet(L"Round"); },
         {"open.Sheets GET(s:Round)", "sheets.PrintOut GET()"}},
        {"AskSaveAsName", [&](CComS& e) { return e.AskSaveAsName(&name); },
         {"app.GetSaveAsFilename GET(s:Tornaview.xls)"}},
        {"SaveWorkbookAs", [&](CComS& e) { return e.SaveWorkbookAs(L"/t/b.xls", &type); },
         {"open.SaveAs GET(s:/t/b.xls)"}},
        {"GetUsedRowCount", [&](CComS& e) { return e.GetUsedRowCount(L"Set", &count); },
         {"open.Sheets GET(s:Set)", "sheets.UsedRange GET()", "usedrange.Rows GET()", "rows.Count GET()"}},
        {"CloseWorkbook", [](CComS& e) { return e.CloseWorkbook(); }, {"open.Close METHOD()"}},
        {"QuitApplication", [](CComS& e) { return e.QuitApplication(); }, {"app.Quit METHOD()"}},
    };
    for (const auto& c : cases) {
        // Every case gets a fresh wrapper and fresh references.
        auto excel = Make();
        EXPECT_EQ(c.call(*excel), 0) << c.operation;
        EXPECT_EQ(log->calls, c.calls) << c.operation;
        excel->quiet = 1;  // the destructor's own calls are another test
    }
    EXPECT_TRUE(log->namedArgsOk) << "a PUT passes exactly DISPID_PROPERTYPUT as named argument, others none";
    // Names are looked up with the user default locale, and every invoke uses the system default
    // locale.
    for (LCID l : log->idsLocales) EXPECT_EQ(l, LOCALE_USER_DEFAULT);
    for (LCID l : log->invokeLocales) EXPECT_EQ(l, LOCALE_SYSTEM_DEFAULT);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CComSProtocol, CreateAndOpenCallTheApplication)
{
    auto excel = Make(false);
    EXPECT_EQ(excel->CreateApplication(), 0);
    EXPECT_EQ(excel->OpenWorkbook(L"/t/a.xls"), 0);
    // Opening goes through the application's Workbooks collection, and the object returned by Open
    // becomes the workbook.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"app.Workbooks GET()", "workbooks.Open GET(s:/t/a.xls)"}));
    EXPECT_TRUE(excel->HasWorkbook());
}

TEST_F(CComSProtocol, ResultsMapToStatusesAndMessages)
{
    struct Case {
        const char* what;
        CFake::Script script;
        std::int32_t status;
        std::wstring shown;  // empty: no box
        bool keepsReferences;
    };
    CFake::Script unknownName;
    unknownName.ids = DISP_E_UNKNOWNNAME;
    CFake::Script idsLost;
    idsLost.ids = RPC_E_DISCONNECTED;
    // XL_E_RUNTIME maps to 0 with no box. Invoke failures are returned as they are, with text 100.
    // A lost connection drops both references and shows text 99. A failed name lookup gives 4 with
    // text 101, or 1 when the connection is lost.
    const Case cases[] = {
        {"success", Invoke(S_OK), 0, L"", true},
        {"application's run-time error", Invoke(XL_E_RUNTIME), 0, L"", true},
        {"invoke failed", Invoke(DISP_E_EXCEPTION), -2147352567, L" [-2147352567] text 100", true},
        {"invoke other", Invoke(E_FAIL), E_FAIL, L" [-2147467259] text 100", true},
        {"invoke lost", Invoke(RPC_E_DISCONNECTED), -2147417848, L" [-2147417848] text 99", false},
        {"unknown name", unknownName, 4, L" [-2147352570] text 101", true},
        {"names lost", idsLost, 1, L" [-2147417848] text 99", false},
    };
    for (const auto& c : cases) {
        // Scripts and boxes are cleared so that no case inherits the previous one's failure.
        scripts->clear();
        boxes.boxes.clear();
        auto excel = Make();
        Script("PrintOut", c.script);
        EXPECT_EQ(excel->PrintSheet(L"Round"), c.status) << c.what;
        if (c.shown.empty()) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.what;
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes.boxes[0].text, c.shown) << c.what;
            EXPECT_EQ(boxes.boxes[0].caption, L"EXCEL Err.");
            // Every box is a plain OK box owned by the window given to the wrapper.
            EXPECT_EQ(boxes.boxes[0].type, MB_OK);
            EXPECT_EQ(boxes.boxes[0].owner, window);
        }
        EXPECT_EQ(excel->HasApplication(), c.keepsReferences) << c.what;
        EXPECT_EQ(excel->HasWorkbook(), c.keepsReferences) << c.what;
        excel->quiet = 1;
    }
}

TEST_F(CComSProtocol, AfterALostConnectionEveryCallIsAQuietOne)
{
    auto excel = Make();
    // The first write meets the lost connection, returns its code and shows the only box of this
    // test.
    Script("Value", Invoke(RPC_E_DISCONNECTED));
    EXPECT_EQ(excel->SetCellValue(L"Round", L"B2", L"x"), RPC_E_DISCONNECTED);
    // The log is cleared here, so the checks below prove the later calls reach the fake not at
    // all.
    log->calls.clear();
    EXPECT_EQ(excel->SetCellValue(L"Round", L"B2", L"x"), 1);
    EXPECT_EQ(excel->SetVisible(0), 1);
    EXPECT_EQ(excel->CloseWorkbook(), 1);
    EXPECT_EQ(excel->QuitApplication(), 1);
    excel.reset();  // nothing left to close
    EXPECT_TRUE(log->calls.empty());
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(CComSProtocol, QuietFailuresReturnTheirCodeAndStillDropOnALostConnection)
{
    auto excel = Make();
    // In quiet mode a failure returns its code without a box, and the references survive a plain
    // failure.
    excel->quiet = 1;
    Script("DrawingObjects", Invoke(DISP_E_EXCEPTION));
    EXPECT_EQ(excel->SetDrawingText(L"Round", L"TEXT_BOX_2_9", L"x"), DISP_E_EXCEPTION);
    EXPECT_TRUE(excel->HasApplication());
    Script("Select", Invoke(RPC_E_DISCONNECTED));
    // A lost connection still drops the application even when quiet.
    EXPECT_EQ(excel->SelectSheet(L"Round"), RPC_E_DISCONNECTED);
    EXPECT_FALSE(excel->HasApplication());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CComSProtocol, CreateFailuresShowTheirTexts)
{
    {
        // Without a registered class, creation returns 2 and shows the language text chosen by
        // languageIndex.
        RevokeClass(L"Excel.Application");
        auto excel = Make(false);
        EXPECT_EQ(excel->CreateApplication(), 2);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, L" [-2147221005] no spreadsheet application");
    }
    // SetUp runs again to register the fake again after the revoke.
    SetUp();
    boxes.boxes.clear();
    // A factory that fails this way gives status 5 with text 102, and no application is kept.
    createResult = CO_E_SERVER_EXEC_FAILURE;
    auto excel = Make(false);
    EXPECT_EQ(excel->CreateApplication(), 5);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L" [-2146959355] text 102");
    EXPECT_FALSE(excel->HasApplication());
}

TEST_F(CComSProtocol, WithoutAnApplicationEveryOperationReturnsOneSilently)
{
    // A wrapper with no application and no texts returns 1 from every operation, makes no call,
    // shows no box and leaves the name untouched.
    CComS excel;
    std::wstring name = L"n";
    std::int32_t count = 0;
    EXPECT_EQ(excel.OpenWorkbook(L"/t/a.xls"), 1);
    EXPECT_EQ(excel.SetVisible(1), 1);
    EXPECT_EQ(excel.SelectSheet(L"Round"), 1);
    EXPECT_EQ(excel.AskSaveAsName(&name), 1);
    EXPECT_EQ(excel.GetUsedRowCount(L"Set", &count), 1);
    EXPECT_EQ(excel.CloseWorkbook(), 1);
    EXPECT_EQ(excel.QuitApplication(), 1);
    EXPECT_EQ(name, L"n");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(CComSProtocol, ResultsAreReadAsTheOperationsSay)
{
    auto excel = Make();
    std::wstring text = L"old";
    double number = -1;
    // A number read gives an empty text and the number; a text read gives the text and 0.
    Script("Value", Result(VARIANT::R8(12.0)));
    EXPECT_EQ(excel->GetCellValue(L"Set", L"B1", &text, &number), 0);
    EXPECT_EQ(text, L"");
    EXPECT_EQ(number, 12.0);
    Script("Value", Result(VARIANT::Bstr(L"abc")));
    EXPECT_EQ(excel->GetCellValue(L"Set", L"D1", &text, &number), 0);
    EXPECT_EQ(text, L"abc");
    EXPECT_EQ(number, 0.0);
    // A failed read leaves both outs alone.
    Script("Value", Invoke(DISP_E_EXCEPTION));
    excel->quiet = 1;
    EXPECT_EQ(excel->GetCellValue(L"Set", L"D1", &text, &number), DISP_E_EXCEPTION);
    EXPECT_EQ(text, L"abc");

    // Cancelled file prompt: not text, so no name; a chosen one is taken.
    std::wstring name = L"Tornaview.xls";
    // A false answer means the prompt was cancelled, and the name becomes empty.
    Script("GetSaveAsFilename", Result(VARIANT::Bool(false)));
    EXPECT_EQ(excel->AskSaveAsName(&name), 0);
    EXPECT_EQ(name, L"");
    name = L"Tornaview.xls";
    Script("GetSaveAsFilename", Result(VARIANT::Bstr(L"/home/u/r.xlsx")));
    EXPECT_EQ(excel->AskSaveAsName(&name), 0);
    EXPECT_EQ(name, L"/home/u/r.xlsx");

    // SaveAs: the result's type tells whether the save went through.
    std::int32_t type = -1;
    // The run-time error maps to status 0, and type reports the variant type of the result:
    // VT_EMPTY for a refused save, VT_BOOL for one that went through.
    CFake::Script refused = Invoke(XL_E_RUNTIME);
    refused.hasResult = true;  // leaves the result empty
    Script("SaveAs", refused);
    EXPECT_EQ(excel->SaveWorkbookAs(L"/t/b.xls", &type), 0);
    EXPECT_EQ(type, VT_EMPTY);
    Script("SaveAs", Result(VARIANT::Bool(true)));
    EXPECT_EQ(excel->SaveWorkbookAs(L"/t/b.xls", &type), 0);
    EXPECT_EQ(type, VT_BOOL);

    std::int32_t count = 0;
    // The count is read from the end of the UsedRange, Rows, Count chain.
    Script("Count", Result(VARIANT::I4(31)));
    EXPECT_EQ(excel->GetUsedRowCount(L"Set", &count), 0);
    EXPECT_EQ(count, 31);
}

TEST_F(CComSProtocol, CloseAndQuitClearTheirReferenceEvenWhenTheCallFails)
{
    auto excel = Make();
    // Both calls fail, yet each drops its reference and shows its own box, two in all.
    Script("Close", Invoke(DISP_E_EXCEPTION));
    Script("Quit", Invoke(E_FAIL));
    EXPECT_EQ(excel->CloseWorkbook(), DISP_E_EXCEPTION);
    EXPECT_FALSE(excel->HasWorkbook());
    EXPECT_EQ(excel->QuitApplication(), E_FAIL);
    EXPECT_FALSE(excel->HasApplication());
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(CComSProtocol, TheDestructorClosesAndQuitsSilently)
{
    auto excel = Make();
    // The destructor turns alerts off, closes and quits, and the failing Close neither stops the
    // Quit nor shows a box.
    Script("Close", Invoke(DISP_E_EXCEPTION));
    excel.reset();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"app.DisplayAlerts PUT(=i:0)", "open.Close METHOD()",
                                                    "app.Quit METHOD()"}));
    EXPECT_TRUE(boxes.boxes.empty());

    // After a failed open only the application is left to quit.
    log->calls.clear();
    auto second = Make(false);
    EXPECT_EQ(second->CreateApplication(), 0);
    Script("Open", Invoke(DISP_E_EXCEPTION));
    second->quiet = 1;
    // The quiet failed open leaves no workbook, so the destructor skips Close.
    second->OpenWorkbook(L"/t/missing.xls");
    log->calls.clear();
    second.reset();
    EXPECT_EQ(log->calls, (std::vector<std::string>{"app.DisplayAlerts PUT(=i:0)", "app.Quit METHOD()"}));
}

} // namespace
