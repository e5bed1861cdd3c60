// The workbooks and the workbook of the office server: opening, sheets,
// saving.
#include "platform/office/OfficeMembers.h"

#include <atomic>
#include <filesystem>

#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"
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

// Stands for one loaded document of the session. Sheets returns a worksheet, SaveAs writes the
// document as an .xls file, and Close closes it and removes it from the session's document list.
class CWorkbook final : public COfficeObject {
public:
    CWorkbook(std::shared_ptr<COfficeSession> s, Reference<lang::XComponent> document)
        : COfficeObject(std::move(s)), document_(std::move(document)) {}

protected:
    // These ids start at 1 and are the ones that the MEMBERS table hands out and Call switches on.
    enum : DISPID { SHEETS = 1, SAVEAS, CLOSE };
    std::span<const Member> Members() const override
    {
        static constexpr Member MEMBERS[] = {{L"Sheets", SHEETS, false}, {L"SaveAs", SAVEAS, true}, {L"Close", CLOSE, true}};
        return MEMBERS;
    }
    HRESULT Call(DISPID id, bool put, const std::vector<VARIANT>& args, const VARIANT&, VARIANT* result) override
    {
        // None of the members can be assigned, so any put is refused.
        if (put)
            return DISP_E_MEMBERNOTFOUND;
        switch (id) {
        case SHEETS:
            return Sheet(args, result);
        case SAVEAS:
            return SaveAs(args, result);
        case CLOSE: {
            // The read cache keys its sheets by this document's raw pointer (see Sheet), so it is
            // told to forget before the document is closed.
            CacheOf(*session_).Forget();
            try {
                Reference<util::XCloseable>(document_, UNO_QUERY_THROW)->close(true);
            } catch (const lang::DisposedException&) {
                // The operator closed its window already: closed is closed.
                if (session_->connection->ProbeLost())
                    throw;
            }
            // The session's document list is shared with Workbooks.Open, so it is changed under
            // the session mutex. std::erase removes every reference equal to this document, and
            // does nothing if the document is not in the list.
            std::lock_guard lock(session_->mutex);
            std::erase(session_->documents, document_);
            return S_OK;
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Takes one argument, either a 1-based sheet number given as VT_I4 or VT_R8, or anything else
    // read as a sheet name. Sheets looked up by name are kept in the session's read cache under
    // the key (document, name).
    HRESULT Sheet(const std::vector<VARIANT>& args, VARIANT* result)
    {
        if (!NeedsArgs(args, 1))
            return DISP_E_BADPARAMCOUNT;
        // The sheets container is fetched on the first call and reused by later calls on this
        // workbook.
        if (!sheets_.is())
            sheets_ = Reference<sheet::XSpreadsheetDocument>(document_, UNO_QUERY_THROW)->getSheets();
        const Reference<sheet::XSpreadsheets>& sheets = sheets_;
        Reference<sheet::XSpreadsheet> sheet;
        OUString name;  // stays empty for a sheet asked for by number
        if (args[0].vt == VT_I4 || args[0].vt == VT_R8) {
            Reference<container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
            // A double is truncated toward zero, so 2.9 selects sheet 2. Number 1 maps to index 0,
            // and 0 or a number above the count is refused before getByIndex is called.
            const auto index = static_cast<sal_Int32>(args[0].vt == VT_I4 ? args[0].lVal : args[0].dblVal);
            if (index < 1 || index > byIndex->getCount())
                return DISP_E_EXCEPTION;
            byIndex->getByIndex(index - 1) >>= sheet;
        } else {
            name = ToOUString(VariantText(args[0]));
            CReadCache& cache = CacheOf(*session_);
            std::lock_guard lock(cache.mutex);
            Reference<sheet::XSpreadsheet>& known = cache.sheetsByName[{document_.get(), name}];
            if (!known.is()) {
                try {
                    sheets->getByName(name) >>= known;
                } catch (const container::NoSuchElementException&) {
                    cache.sheetsByName.erase({document_.get(), name});
                    return DISP_E_EXCEPTION;
                }
            }
            // The reference is copied while the cache mutex is still held, since the map entry may
            // change after the lock is released.
            sheet = known;
        }
        if (!sheet.is())
            return DISP_E_EXCEPTION;
        *result = Object(MakeWorksheet(session_, document_, sheet, name));
        return S_OK;
    }

    // The first argument is the target file name. A relative name is resolved against the current
    // working directory. The document is stored with the "MS Excel 97" filter into the
    // connection's temporary folder and then moved onto the target.
    HRESULT SaveAs(const std::vector<VARIANT>& args, VARIANT* result)
    {
        if (!NeedsArgs(args, 1))
            return DISP_E_BADPARAMCOUNT;
        const std::wstring name = VariantText(args[0]);
        if (name.empty())
            return DISP_E_EXCEPTION;
        const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(platform::ToUtf8(name)));
        std::error_code ec;
        // If the existence check fails, exists returns false and sets ec, and the save goes ahead
        // without asking. With displayAlerts off, an existing file is replaced without a question.
        if (session_->displayAlerts && std::filesystem::exists(path, ec) && !AskOverwrite(path))
            return XL_E_RUNTIME;  // the operator kept the existing file
        // The office writes its working files and lock beside what it
        // saves: it saves into its private temporary folder, and the
        // finished file is moved into place. A kill meanwhile leaves nothing
        // in the user's folder; the next start clears the temporary folder.
        static std::atomic<unsigned> serial{0};
        // The serial is a static atomic, so concurrent saves in one process get distinct names
        // such as save-1.xls and save-2.xls. Overwrite is set because a file with that name may be
        // left over from an earlier run.
        const std::filesystem::path saved = std::filesystem::path(session_->connection->TempFolder())
                                            / ("save-" + std::to_string(++serial) + ".xls");
        Reference<frame::XStorable> storable(document_, UNO_QUERY_THROW);
        storable->storeAsURL(FileUrl(saved), Properties({Property("FilterName", Any(OUString("MS Excel 97"))),
                                                     Property("Overwrite", Any(true))}));
        // MoveFileWhole leaves the target as it was when it fails. The temporary copy is then
        // removed here, and any error from the removal is ignored.
        if (!platform::MoveFileWhole(saved.string(), path.string())) {
            std::filesystem::remove(saved, ec);
            return DISP_E_EXCEPTION;
        }
        *result = VARIANT::Bool(true);
        return S_OK;
    }

    // The office's own question box, over the workbook's window.
    bool AskOverwrite(const std::filesystem::path& path)
    {
        // Returns true only when the operator answers yes. With no frame or no display the answer
        // is false, and SaveAs then reports XL_E_RUNTIME.
        Reference<frame::XFrame> frame = FrameOf(document_);
        if (!frame.is() || !session_->connection->HasDisplay())
            return false;  // nobody can be asked: keep the file
        Reference<awt::XWindowPeer> parent(frame->getContainerWindow(), UNO_QUERY_THROW);
        Reference<awt::XMessageBoxFactory> factory(awt::Toolkit::create(session_->connection->Context()),
                                                   UNO_QUERY_THROW);
        const OUString text = "A file named \"" + OUString::fromUtf8(path.filename().string().c_str()) +
                              "\" already exists in this location. Do you want to replace it?";
        Reference<awt::XMessageBox> box = factory->createMessageBox(
            parent, awt::MessageBoxType_QUERYBOX, awt::MessageBoxButtons::BUTTONS_YES_NO, "Confirm Save As", text);
        // This object is held for exactly as long as execute() blocks on the box.
        COfficeConnection::COperatorWait operatorAnswers(*session_->connection);
        // Any answer other than yes, closing the box included, keeps the existing file.
        return box->execute() == awt::MessageBoxResults::YES;
    }

    Reference<lang::XComponent> document_;
    // This reference stays empty until the first Sheet call fills it.
    Reference<sheet::XSpreadsheets> sheets_;  // looked up once
};

// True for a file in the folder of the running program.
bool IsProgramFolderFile(const std::filesystem::path& path)
{
    // weakly_canonical resolves symbolic links and "..", so a path that only looks different still
    // matches the program folder. Any error makes the function answer false, which means the file
    // opens with macros off.
    std::error_code ec;
    // The program folder ends with '/': its parent path is the folder itself.
    const auto folder =
        std::filesystem::weakly_canonical(std::filesystem::path(platform::ToUtf8(platform::ProgramFolder())).parent_path(), ec);
    if (ec)
        return false;
    const auto file = std::filesystem::weakly_canonical(path, ec);
    // Only files directly in the folder count; a file in a subfolder of the program folder does
    // not.
    return !ec && file.parent_path() == folder;
}

// Has a single member, Open. It loads a spreadsheet file into a new frame, records the document in
// the session, and returns a Workbook object for it.
class CWorkbooks final : public COfficeObject {
public:
    using COfficeObject::COfficeObject;

protected:
    enum : DISPID { OPEN = 1 };
    std::span<const Member> Members() const override
    {
        static constexpr Member MEMBERS[] = {{L"Open", OPEN, true}};
        return MEMBERS;
    }
    // The DISPID is not checked because Open is the only member.
    HRESULT Call(DISPID, bool put, const std::vector<VARIANT>& args, const VARIANT&, VARIANT* result) override
    {
        if (put)
            return DISP_E_MEMBERNOTFOUND;
        if (!NeedsArgs(args, 1))
            return DISP_E_BADPARAMCOUNT;
        const std::filesystem::path path =
            std::filesystem::absolute(std::filesystem::path(platform::ToUtf8(VariantText(args[0]))));
        std::error_code ec;
        // A missing path, a folder, or a failed check all end here, since is_regular_file returns
        // false when it sets ec.
        if (!std::filesystem::is_regular_file(path, ec))
            return DISP_E_EXCEPTION;
        // Only the workbooks installed beside the program run their macros
        // (the picture templates place the graph with one); any other file
        // opens with macros off.
        const sal_Int16 macros = IsProgramFolderFile(path) ? 4 /* ALWAYS_EXECUTE_NO_WARN */ : 0 /* NEVER_EXECUTE */;
        // The cache is cleared before a new document is loaded.
        CacheOf(*session_).Forget();
        Reference<frame::XComponentLoader> loader(session_->connection->Desktop(), UNO_QUERY_THROW);
        // "_blank" loads the document into a new frame. The window is hidden unless the session is
        // visible.
        Reference<lang::XComponent> document = loader->loadComponentFromURL(
            FileUrl(path), "_blank", 0,
            Properties({Property("Hidden", Any(!session_->visible)),
                        Property("MacroExecutionMode", Any(macros)),
                        Property("UpdateDocMode", Any(sal_Int16(0)))}));
        // A load that the office refused quietly comes back empty.
        if (!document.is())
            return DISP_E_EXCEPTION;
        // A document that loads but is not a spreadsheet is closed again, so it does not stay open
        // and untracked.
        if (!Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY).is()) {
            Reference<util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
            return DISP_E_EXCEPTION;
        }
        {
            std::lock_guard lock(session_->mutex);
            // The document is recorded so that Workbook.Close can remove it from the list later.
            session_->documents.push_back(document);
        }
        *result = Object(MakeWorkbook(session_, document));
        return S_OK;
    }
};

} // namespace

DispatchPtr MakeWorkbook(std::shared_ptr<COfficeSession> session, Reference<lang::XComponent> document)
{
    return std::make_shared<CWorkbook>(std::move(session), std::move(document));
}

DispatchPtr MakeWorkbooks(std::shared_ptr<COfficeSession> session)
{
    return std::make_shared<CWorkbooks>(std::move(session));
}

} // namespace office
