// The office server behind "Excel.Application", through its dispatch
// interface: names, invoke kinds, values, the warm office between sessions,
// and no office left behind when the program ends however it ends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>

#include "platform/automation/Com.h"
#include "platform/office/OfficeConnection.h"
#include "tests/platform/office/OfficeFixtures.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Minimal late-bound calls, as a client would make them.
struct CCall {
    static HRESULT Invoke(const DispatchPtr& target, const wchar_t* name, WORD kind, std::vector<VARIANT> args,
                          VARIANT* result)
    {
        DISPID id;
        const wchar_t* names[] = {name};
        HRESULT hr = target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr))
            return hr;
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params;
        params.rgvarg = reversed.data();
        params.cArgs = static_cast<unsigned>(reversed.size());
        if (kind == DISPATCH_PROPERTYPUT) {
            params.rgdispidNamedArgs = &put;
            params.cNamedArgs = 1;
        }
        return target->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &params, result, nullptr, nullptr);
    }
    static DispatchPtr Get(const DispatchPtr& target, const wchar_t* name, std::vector<VARIANT> args = {})
    {
        VARIANT result;
        EXPECT_EQ(Invoke(target, name, DISPATCH_PROPERTYGET, std::move(args), &result), S_OK) << "GET " << name;
        return result.pdispVal;
    }
    static VARIANT Value(const DispatchPtr& target, const wchar_t* name)
    {
        VARIANT result;
        EXPECT_EQ(Invoke(target, name, DISPATCH_PROPERTYGET, {}, &result), S_OK) << "GET " << name;
        return result;
    }
    static HRESULT Put(const DispatchPtr& target, const wchar_t* name, VARIANT value)
    {
        return Invoke(target, name, DISPATCH_PROPERTYPUT, {std::move(value)}, nullptr);
    }
};

DispatchPtr CreateApplication()
{
    CLSID clsid;
    DispatchPtr application;
    EXPECT_EQ(CLSIDFromProgID(L"Excel.Application", &clsid), S_OK);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &application), S_OK);
    return application;
}

bool OfficeHasDocuments()
{
    auto connection = office::COfficeHost::Instance().Acquire();
    return connection->Desktop()->getComponents()->createEnumeration()->hasMoreElements();
}

class COfficeServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unsetenv("DISPLAY");
        folder = fs::path(KV_BINARY_DIR) / "test-work" / ("office-server-" + std::to_string(getpid()));
        fs::create_directories(folder);
        kvtest::MakeWorkbook((folder / "book.xls").string(), {{L"Data", {{L"A1", 5.0}, {L"A3", L"x"}}, {}}});
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }

    static DispatchPtr Open(const DispatchPtr& application)
    {
        return CCall::Get(CCall::Get(application, L"Workbooks"), L"Open", {VARIANT::Bstr((folder / "book.xls").wstring())});
    }
    static inline fs::path folder;
};

TEST_F(COfficeServer, NamesKindsAndValues)
{
    DispatchPtr application = CreateApplication();
    ASSERT_TRUE(application);
    DISPID id;
    const wchar_t* unknown[] = {L"Calculate"};
    EXPECT_EQ(application->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
    const wchar_t* anyCase[] = {L"wORKBOOKS"};
    EXPECT_EQ(application->GetIDsOfNames(IID_NULL, anyCase, 1, LOCALE_USER_DEFAULT, &id), S_OK);

    DispatchPtr sheet = CCall::Get(Open(application), L"Sheets", {VARIANT::Bstr(L"Data")});
    ASSERT_TRUE(sheet);
    // A method answers a method call and a property get alike.
    VARIANT ignored;
    EXPECT_EQ(CCall::Invoke(sheet, L"Select", DISPATCH_METHOD, {}, &ignored), S_OK);
    EXPECT_EQ(CCall::Invoke(sheet, L"Select", DISPATCH_PROPERTYGET, {}, &ignored), S_OK);
    // A property put carries its value as the named argument DISPID_PROPERTYPUT.
    DispatchPtr cell = CCall::Get(sheet, L"Range", {VARIANT::Bstr(L"B2")});
    DISPID valueId;
    const wchar_t* value[] = {L"Value"};
    ASSERT_EQ(cell->GetIDsOfNames(IID_NULL, value, 1, LOCALE_USER_DEFAULT, &valueId), S_OK);
    VARIANT v = VARIANT::Bstr(L"v");
    DISPPARAMS unnamed{&v, nullptr, 1, 0};
    EXPECT_EQ(cell->Invoke(valueId, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);

    struct Case { VARIANT written; VARTYPE readType; std::wstring text; double number; };
    const Case cases[] = {
        {VARIANT::Bstr(L"00123"), VT_BSTR, L"00123", 0},  // text stays text
        {VARIANT::Bstr(L"=1+1"), VT_BSTR, L"=1+1", 0},    // never a formula
        {VARIANT::R8(2.5), VT_R8, L"", 2.5},
        {VARIANT::I4(7), VT_R8, L"", 7},
        {VARIANT{}, VT_EMPTY, L"", 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(CCall::Put(cell, L"Value", c.written), S_OK);
        const VARIANT read = CCall::Value(cell, L"Value");
        EXPECT_EQ(read.vt, c.readType) << static_cast<int>(c.written.vt);
        EXPECT_EQ(read.bstrVal, c.text);
        EXPECT_EQ(read.dblVal, c.number);
    }
    // Rows of the used range: A1:A3, B2 being empty again.
    EXPECT_EQ(CCall::Value(CCall::Get(CCall::Get(sheet, L"UsedRange"), L"Rows"), L"Count").lVal, 3);
    EXPECT_EQ(CCall::Value(CCall::Get(sheet, L"Range", {VARIANT::Bstr(L"A1:C2")}), L"Count").lVal, 6);
    EXPECT_EQ(CCall::Invoke(application, L"Quit", DISPATCH_METHOD, {}, nullptr), S_OK);
    // After Quit the application is gone for this client.
    EXPECT_EQ(CCall::Invoke(application, L"Visible", DISPATCH_PROPERTYGET, {}, &ignored), RPC_E_DISCONNECTED);
}

TEST_F(COfficeServer, ASecondApplicationGetsTheWarmOfficeInACleanState)
{
    DispatchPtr first = CreateApplication();
    const pid_t office = office::COfficeHost::Instance().CurrentPid();
    ASSERT_TRUE(Open(first));
    // Nothing is written beside an open workbook: no lock file.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "book.xls");
    ASSERT_EQ(CCall::Put(first, L"Visible", VARIANT::I4(1)), S_OK);
    ASSERT_EQ(CCall::Put(first, L"DisplayAlerts", VARIANT::I4(0)), S_OK);
    EXPECT_TRUE(OfficeHasDocuments());
    ASSERT_EQ(CCall::Invoke(first, L"Quit", DISPATCH_METHOD, {}, nullptr), S_OK);
    first.reset();

    DispatchPtr second = CreateApplication();
    EXPECT_EQ(office::COfficeHost::Instance().CurrentPid(), office);
    EXPECT_FALSE(OfficeHasDocuments());
    EXPECT_EQ(CCall::Value(second, L"Visible").boolVal, VARIANT_FALSE);
    EXPECT_EQ(CCall::Value(second, L"DisplayAlerts").boolVal, VARIANT_TRUE);

    // Dropped without Quit: its workbooks are closed all the same.
    ASSERT_TRUE(Open(second));
    second.reset();
    EXPECT_FALSE(OfficeHasDocuments());
}

// The office's log may name the user's files: only the user reads it, in a
// folder only the user enters.
TEST_F(COfficeServer, TheLogAndProfilesAreTheUsersAlone)
{
    DispatchPtr application = CreateApplication();
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cacheHome, nullptr) << "set for this test";
    const fs::path cache = fs::path(cacheHome) / "kv150comm";
    EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);
    int logs = 0;
    for (const auto& entry : fs::directory_iterator(cache)) {
        if (entry.path().extension() != ".log")
            continue;
        ++logs;
        EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << entry.path();
    }
    EXPECT_GT(logs, 0);
}

// Runs the child program, returns the office it started; `kill9` ends the
// child with SIGKILL, otherwise it exits by itself.
pid_t RunChild(bool kill9, const std::string& cacheHome)
{
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const std::string program = std::string(KV_BINARY_DIR) + "/tests/office_child";
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
        execl(program.c_str(), program.c_str(), kill9 ? "wait" : "exit", nullptr);
        _exit(127);
    }
    close(out[1]);
    char buffer[32] = {};
    std::size_t used = 0;
    ssize_t n;
    while (used < sizeof buffer - 1 && (n = read(out[0], buffer + used, sizeof buffer - 1 - used)) > 0) {
        used += static_cast<std::size_t>(n);
        if (std::memchr(buffer, '\n', used))
            break;
    }
    close(out[0]);
    if (kill9)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<pid_t>(std::atoi(buffer));
}

// A process that is gone or only waits to be reaped by someone else.
bool Gone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

TEST(COfficeOrphans, NoOfficeOutlivesTheProgram)
{
    // The first child starts on a profile folder that does not exist yet: the
    // office's first start on a fresh profile ends by itself and must be
    // started again.
    const fs::path fresh = fs::path(KV_BINARY_DIR) / "test-work" / ("fresh-cache-" + std::to_string(getpid()));
    fs::remove_all(fresh);
    for (bool kill9 : {false, true}) {
        const pid_t office = RunChild(kill9, fresh.string());
        ASSERT_GT(office, 0) << (kill9 ? "killed" : "exited");
        // The office goes in its own time; a bound only keeps a failure from hanging.
        for (int i = 0; i < 600 && !Gone(office); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(Gone(office)) << (kill9 ? "killed" : "exited") << " program left office " << office;
    }
    fs::remove_all(fresh);
}

} // namespace
