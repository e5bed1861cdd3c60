// The application object of the office server, behind "Excel.Application".
#include "platform/office/OfficeMembers.h"

#include <filesystem>

#include "platform/system/Log.h"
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

namespace {

// The object shares its session with every workbooks object it hands out. Call dispatches by the
// member ids that Members lists.
class CApplication final : public COfficeObject {
public:
    using COfficeObject::COfficeObject;
    ~CApplication() override
    {
        // Dropped without Quit: leave the warm office as clean as Quit would.
        if (!session_->quit && !session_->connection->IsLost()) {
            // The watch kills an office that does not answer within the call limit, so a hung
            // office cannot block this destructor indefinitely.
            COfficeConnection::CCallWatch watch(*session_->connection);
            session_->CloseDocuments();
        }
    }

protected:
    // Consecutive ids from 1: WORKBOOKS is 1 and QUIT is 5; they must match the MEMBERS table
    // below.
    enum : DISPID { WORKBOOKS = 1, VISIBLE, DISPLAYALERTS, GETSAVEASFILENAME, QUIT };
    std::span<const Member> Members() const override
    {
        static constexpr Member MEMBERS[] = {{L"Workbooks", WORKBOOKS, false},
                                             {L"Visible", VISIBLE, false},
                                             {L"DisplayAlerts", DISPLAYALERTS, false},
                                             {L"GetSaveAsFilename", GETSAVEASFILENAME, true},
                                             {L"Quit", QUIT, true}};
        return MEMBERS;
    }
    HRESULT Call(DISPID id, bool put, const std::vector<VARIANT>& args, const VARIANT& value, VARIANT* result) override
    {
        switch (id) {
        case WORKBOOKS:
            // Workbooks is read-only: a put is refused as an unknown member.
            if (put)
                return DISP_E_MEMBERNOTFOUND;
            *result = Object(MakeWorkbooks(session_));
            return S_OK;
        case VISIBLE:
            if (!put) {
                *result = VARIANT::Bool(session_->visible);
                return S_OK;
            }
            return SetVisible(VariantFlag(value));
        case DISPLAYALERTS:
            // Only the session's flag changes here; nothing in this class reads it.
            if (put)
                session_->displayAlerts = VariantFlag(value);
            else
                *result = VARIANT::Bool(session_->displayAlerts);
            return S_OK;
        case GETSAVEASFILENAME:
            return AskFileName(args, result);
        case QUIT:
            session_->CloseDocuments();
            // Set after closing, so the destructor does not close the documents a second time.
            session_->quit = true;
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    HRESULT SetVisible(bool visible)
    {
        session_->visible = visible;
        std::vector<Reference<lang::XComponent>> documents;
        {
            // The list is copied under the session mutex and then shown unlocked, so the remote
            // calls below do not hold that mutex.
            std::lock_guard lock(session_->mutex);
            documents = session_->documents;
        }
        for (auto& document : documents) {
            try {
                // A disposed frame is skipped only while the office still answers. When ProbeLost
                // finds the connection gone, the exception is rethrown.
                ShowFrame(FrameOf(document), visible);
            } catch (const lang::DisposedException&) {
                // A workbook whose window the operator closed has nothing to show.
                if (session_->connection->ProbeLost())
                    throw;
            }
        }
        return S_OK;
    }

    HRESULT AskFileName(const std::vector<VARIANT>& args, VARIANT* result)
    {
        using namespace ui::dialogs;
        Reference<XFilePicker3> picker =
            FilePicker::createWithMode(session_->connection->Context(), TemplateDescription::FILESAVE_SIMPLE);
        // The first argument, when it is non-empty text, proposes the name. "/home/u/r.xlsx" opens
        // in /home/u, when that folder exists, with r.xlsx as the default name. "r.xlsx" has no
        // parent, so only the name is set.
        if (!args.empty() && args[0].vt == VT_BSTR && !args[0].bstrVal.empty()) {
            const std::filesystem::path proposed(platform::ToUtf8(args[0].bstrVal));
            std::error_code ec;
            if (proposed.has_parent_path() && std::filesystem::is_directory(proposed.parent_path(), ec))
                picker->setDisplayDirectory(FileUrl(std::filesystem::absolute(proposed.parent_path())));
            picker->setDefaultName(OUString::fromUtf8(proposed.filename().string().c_str()));
        }
        sal_Int16 answer;
        {
            // While the dialog waits for the operator, the call watch does not count time. When it
            // ends, every open call is timed afresh.
            COfficeConnection::COperatorWait operatorAnswers(*session_->connection);
            answer = picker->execute();
        }
        if (answer != ExecutableDialogResults::OK) {
            *result = VARIANT::Bool(false);  // cancelled: no name
            return S_OK;
        }
        const Sequence<OUString> files = picker->getSelectedFiles();
        OUString path;
        // An empty selection, or a URL that is not a local file, gives False, the same as a
        // cancel.
        if (files.getLength() == 0 || osl::FileBase::getSystemPathFromFileURL(files[0], path) != osl::FileBase::E_None) {
            *result = VARIANT::Bool(false);
            return S_OK;
        }
        *result = VARIANT::Bstr(FromOUString(path));
        return S_OK;
    }
};

} // namespace

// Gets the host's shared connection, which starts an office when there is none or the current one
// is lost. A start failure is logged and reported as CO_E_SERVER_EXEC_FAILURE, which
// CoCreateInstance passes on.
HRESULT CreateApplication(DispatchPtr* object)
{
    std::string error;
    auto connection = COfficeHost::Instance().Acquire(&error);
    if (!connection) {
        platform::Log(platform::LOG_ERROR, platform::LOG_OFFICE, error);
        return CO_E_SERVER_EXEC_FAILURE;
    }
    // Each application object gets its own session, with its own documents and flags, over the
    // shared connection.
    auto session = std::make_shared<COfficeSession>();
    session->connection = std::move(connection);
    *object = std::make_shared<CApplication>(session);
    return S_OK;
}

} // namespace office
