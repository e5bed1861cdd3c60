/*
 * Serves every automation object of the session through one base: GetIDsOfNames maps a member name
 * to its dispatch identifier through the object's Members table, and Invoke checks the call's
 * flags, unpacks its arguments, runs the object's own Call under a call watch and turns UNO and
 * standard exceptions into automation results. CloseDocuments closes what the session opened and
 * drops the read cache, and both entry points refuse to work once the session has quit or the
 * office is lost.
 */
#include "platform/office/OfficeObjects.h"

#include "platform/office/OfficeMembers.h"
#include "platform/system/Utf8.h"

#include <com/sun/star/awt/MessageBoxButtons.hpp>
#include <com/sun/star/awt/MessageBoxResults.hpp>
#include <com/sun/star/awt/MessageBoxType.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XMessageBoxFactory.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/ui/dialogs/ExecutableDialogResults.hpp>
#include <com/sun/star/ui/dialogs/FilePicker.hpp>
#include <com/sun/star/ui/dialogs/TemplateDescription.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <osl/file.hxx>

#include "platform/office/OfficeText.h"

namespace office {

// ------------------------------------------------------------------ session

void COfficeSession::CloseDocuments()
{
    // The list is taken out under the lock and the documents are closed after it is released, so
    // calls into the office never run while the session mutex is held; the emptied list also keeps
    // a second call from closing anything again.
    std::vector<Reference<lang::XComponent>> open;
    {
        std::lock_guard lock(mutex);
        open.swap(documents);
        if (readCache)
            readCache->Forget();
    }
    for (auto& document : open) {
        try {
            // A document without XCloseable is disposed instead of closed.
            Reference<util::XCloseable> closeable(document, UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
            else
                document->dispose();
        } catch (const uno::Exception&) {
            // Already closed by the operator, or the office is gone: either
            // way the document no longer needs closing.
        }
    }
}

// ------------------------------------------------------------- base object

bool COfficeObject::Lost() const
{
    // A quit session counts as lost without asking the connection.
    return session_->quit || session_->connection->IsLost();
}

HRESULT COfficeObject::GetIDsOfNames(REFIID, const wchar_t* const* names, unsigned count, LCID, DISPID* ids)
{
    if (names == nullptr || ids == nullptr || count == 0)
        return E_INVALIDARG;
    if (Lost())
        return RPC_E_DISCONNECTED;
    HRESULT hr = S_OK;
    for (unsigned i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        // Only the first name, the member itself, is looked up; every further name would name an
        // argument, so it gets DISPID_UNKNOWN and the whole call returns DISP_E_UNKNOWNNAME, while
        // ids[0] is still filled when the member exists.
        if (i > 0) {
            hr = DISP_E_UNKNOWNNAME;  // no member takes named arguments
            continue;
        }
        bool found = false;
        for (const auto& m : Members()) {
            if (EqualsIgnoringAsciiCase(m.name, names[i])) {
                ids[i] = m.id;
                found = true;
                break;
            }
        }
        if (!found)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT COfficeObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excepInfo, unsigned*)
{
    if (Lost())
        return RPC_E_DISCONNECTED;
    const Member* member = nullptr;
    // The scan does not stop at a match, so with repeated identifiers the last entry of the table
    // wins.
    for (const auto& m : Members()) {
        if (m.id == id)
            member = &m;
    }
    if (member == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    // A method takes METHOD or GET but never PUT; a property takes GET or PUT. For example, flags
    // of METHOD alone on a property give DISP_E_MEMBERNOTFOUND.
    if (member->method ? (put || (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0)
                       : (flags & (DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT)) == 0)
        return DISP_E_MEMBERNOTFOUND;

    // Unpack: positional arguments come last-first after the named ones.
    std::vector<VARIANT> args;
    VARIANT value;
    if (params != nullptr) {
        if (params->cNamedArgs > params->cArgs || (params->cArgs > 0 && params->rgvarg == nullptr))
            return E_INVALIDARG;
        const unsigned named = params->cNamedArgs;
        // A put needs exactly one named argument, DISPID_PROPERTYPUT, which sits at rgvarg[0] as
        // the value; any other named argument is refused.
        if (put) {
            if (named != 1 || params->rgdispidNamedArgs == nullptr ||
                params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTFOUND;
            value = params->rgvarg[0];
        } else if (named != 0) {
            return DISP_E_PARAMNOTFOUND;
        }
        // rgvarg holds the positional arguments last-first after the named ones. With cArgs 3 and
        // one named argument, rgvarg[2] then rgvarg[1] are pushed, so args[0] is the first
        // positional argument.
        for (unsigned i = params->cArgs; i > named; --i)
            args.push_back(params->rgvarg[i - 1]);
    } else if (put) {
        return DISP_E_PARAMNOTFOUND;
    }

    VARIANT answer;
    HRESULT hr;
    std::string message;
    try {
        // An office that stops answering ends the call (and the office)
        // after the call limit rather than never.
        COfficeConnection::CCallWatch watch(*session_->connection);
        // The watch ends when the try block is left, whether Call returns or throws, so a failed
        // call is no longer timed.
        hr = Call(id, put, args, value, &answer);
    } catch (const uno::Exception& e) {
        // A dead bridge shows itself as a runtime error of the call that met
        // it; anything else is the office refusing the call.
        hr = session_->connection->ProbeLost() ? RPC_E_DISCONNECTED : DISP_E_EXCEPTION;
        message = e.Message.toUtf8().getStr();
    } catch (const std::exception& e) {
        hr = DISP_E_EXCEPTION;  // a path that cannot be made absolute, and the like
        message = e.what();
    }
    // Exception details are filled in only for DISP_E_EXCEPTION, not for a lost office.
    if (hr == DISP_E_EXCEPTION && excepInfo != nullptr) {
        excepInfo->scode = hr;
        excepInfo->source = L"office";
        excepInfo->description = platform::FromUtf8(message);
    }
    // The caller's result is written only on success, so a failed call leaves it untouched.
    if (SUCCEEDED(hr) && result != nullptr)
        *result = std::move(answer);
    return hr;
}

} // namespace office
