#pragma once
// The automation objects of the office server: Application, Workbooks,
// Workbook, Worksheet, Range and drawing object. Each answers exactly the
// member names the report side uses, each with its own dispatch identifier;
// methods also answer a property get. Every call maps its outcome:
//   unknown member name              -> DISP_E_UNKNOWNNAME
//   missing file, sheet, cell, object -> DISP_E_EXCEPTION
//   office lost                       -> RPC_E_DISCONNECTED, now and for
//                                        every later call of the session
#include <memory>
#include <span>
#include <vector>

#include "platform/automation/Dispatch.h"
#include "platform/office/OfficeConnection.h"

#include <com/sun/star/lang/XComponent.hpp>

namespace office {

struct CReadCache;

// What one Application object shares with the objects it hands out.
struct COfficeSession {
    std::shared_ptr<COfficeConnection> connection;
    bool visible = false;
    bool displayAlerts = true;
    bool quit = false;
    std::mutex mutex;
    std::vector<css::uno::Reference<css::lang::XComponent>> documents;  // opened here, not yet closed
    // What has been read of the open documents' sheets (cell values, shape
    // names), so a report's many single-cell reads cost one office call per
    // sheet. Any write, deletion, open or close forgets it.
    std::shared_ptr<CReadCache> readCache;

    // Closes every document this session opened, unsaved.
    void CloseDocuments();
};

// Base of every object: the name table, argument unpacking and the mapping
// of UNO exceptions to automation results.
class COfficeObject : public platform::IDispatch {
public:
    struct Member {
        const wchar_t* name;
        platform::DISPID id;
        bool method;  // a method answers METHOD and GET; a property GET and PUT
    };

    explicit COfficeObject(std::shared_ptr<COfficeSession> session) : session_(std::move(session)) {}

    platform::HRESULT GetIDsOfNames(platform::REFIID riid, const wchar_t* const* names, unsigned count,
                                    platform::LCID lcid, platform::DISPID* ids) override;
    platform::HRESULT Invoke(platform::DISPID member, platform::REFIID riid, platform::LCID lcid,
                             platform::WORD flags, platform::DISPPARAMS* params, platform::VARIANT* result,
                             platform::EXCEPINFO* excepInfo, unsigned* argErr) override;

protected:
    virtual std::span<const Member> Members() const = 0;
    // args: positional arguments, first one first; value: the value of a put.
    virtual platform::HRESULT Call(platform::DISPID id, bool put, const std::vector<platform::VARIANT>& args,
                                   const platform::VARIANT& value, platform::VARIANT* result) = 0;
    bool Lost() const;

    std::shared_ptr<COfficeSession> session_;
};

// Our own class identifier for the spreadsheet application server.
inline constexpr platform::CLSID CLSID_APPLICATION{
    0x6b7c5e1a, 0x2f3d, 0x4c8e, {0x9a, 0x41, 0x5d, 0x0e, 0x73, 0x22, 0xb1, 0x50}};

// The object behind "Excel.Application": a new session on the warm office.
platform::HRESULT CreateApplication(platform::DispatchPtr* object);

} // namespace office
