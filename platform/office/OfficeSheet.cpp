// The worksheet of the office server: ranges, drawing objects, printing
// and the preview.
#include "platform/office/OfficeMembers.h"

#include <chrono>
#include <thread>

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

// The first shape of that name, in any ASCII case.
Reference<drawing::XShape> ShapeNamed(const std::vector<NamedShape>& shapes, const OUString& name)
{
    // Entries with no shape are skipped. When names repeat, the first one in draw-page order wins,
    // and no match gives an empty reference.
    for (const auto& [shapeName, shape] : shapes)
        if (shape.is() && shapeName.equalsIgnoreAsciiCase(name))
            return shape;
    return {};
}

// Wraps one sheet of a document. Cell ranges and shapes are handed out as new objects, and a sheet
// known by name shares the session's read cache with its cells.
class CWorksheet final : public COfficeObject {
public:
    CWorksheet(std::shared_ptr<COfficeSession> s, Reference<uno::XInterface> document,
               Reference<sheet::XSpreadsheet> sheet, OUString name)
        : COfficeObject(std::move(s)), document_(std::move(document)), sheet_(std::move(sheet)), name_(std::move(name)) {}

protected:
    enum : DISPID { SELECT = 1, RANGE, DRAWINGOBJECTS, DELETE, PRINTPREVIEW, PRINTOUT, USEDRANGE };
    std::span<const Member> Members() const override
    {
        static constexpr Member MEMBERS[] = {
            {L"Select", SELECT, true},         {L"Range", RANGE, false},
            {L"DrawingObjects", DRAWINGOBJECTS, true}, {L"Delete", DELETE, true},
            {L"PrintPreview", PRINTPREVIEW, true},     {L"PrintOut", PRINTOUT, true},
            {L"UsedRange", USEDRANGE, false}};
        return MEMBERS;
    }
    HRESULT Call(DISPID id, bool put, const std::vector<VARIANT>& args, const VARIANT&, VARIANT* result) override
    {
        // All members are read-only, so any put is rejected before the switch.
        if (put)
            return DISP_E_MEMBERNOTFOUND;
        switch (id) {
        case SELECT: {
            Reference<sheet::XSpreadsheetView> view(Model()->getCurrentController(), UNO_QUERY);
            if (!view.is())
                return DISP_E_EXCEPTION;
            // Needs a spreadsheet view as the current controller; otherwise Select gives
            // DISP_E_EXCEPTION.
            view->setActiveSheet(sheet_);
            *result = VARIANT::Bool(true);
            return S_OK;
        }
        case RANGE: {
            if (!NeedsArgs(args, 1))
                return DISP_E_BADPARAMCOUNT;
            const std::wstring address = VariantText(args[0]);
            // Only a single-cell address on a sheet known by name takes the cached path, because
            // the cache is keyed by sheet name. Anything else, such as "A1:C3", is resolved now as
            // a plain range.
            if (const auto cell = SimpleCellAddress(address); cell && !name_.isEmpty()) {
                *result = Object(MakeCell(session_, document_, sheet_, name_, ToOUString(address), cell->first, cell->second));
                return S_OK;
            }
            Reference<table::XCellRange> range = sheet_->getCellRangeByName(ToOUString(address));
            // An address that gives no range fails with DISP_E_EXCEPTION.
            if (!range.is())
                return DISP_E_EXCEPTION;
            *result = Object(MakeRange(session_, document_, sheet_, range, false));
            return S_OK;
        }
        case DRAWINGOBJECTS:
            return DrawingObject(args, result);
        case DELETE: {
            Reference<container::XIndexAccess> sheets(Sheets(), UNO_QUERY_THROW);
            // The count is checked first, so the workbook's last sheet is never removed.
            if (sheets->getCount() <= 1)
                return XL_E_RUNTIME;  // a workbook keeps at least one sheet
            // The cache is dropped before removal, because its entries are keyed by sheet name and
            // a later sheet could reuse the name.
            CacheOf(*session_).Forget();
            // The sheet is removed by its current name, read from the office, not by name_, which
            // may be empty or differ in case.
            Sheets()->removeByName(Reference<container::XNamed>(sheet_, UNO_QUERY_THROW)->getName());
            *result = VARIANT::Bool(true);
            return S_OK;
        }
        case PRINTPREVIEW:
            return Preview();
        case PRINTOUT:
            return PrintOut();
        case USEDRANGE: {
            // The cursor, stretched over the used area, is itself a cell range. It is wrapped as a
            // plain range with no sheet name, so it bypasses the cache.
            Reference<sheet::XSheetCellCursor> cursor = sheet_->createCursor();
            Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
            used->gotoStartOfUsedArea(false);
            used->gotoEndOfUsedArea(true);
            *result = Object(MakeRange(session_, document_, sheet_,
                                                      Reference<table::XCellRange>(cursor, UNO_QUERY_THROW), false));
            return S_OK;
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Throws if the document is not a model.
    Reference<frame::XModel> Model() const { return Reference<frame::XModel>(document_, UNO_QUERY_THROW); }
    Reference<sheet::XSpreadsheets> Sheets() const
    {
        return Reference<sheet::XSpreadsheetDocument>(document_, UNO_QUERY_THROW)->getSheets();
    }

    // A numeric argument picks a shape by its 1-based position; any other value is taken as a
    // name.
    HRESULT DrawingObject(const std::vector<VARIANT>& args, VARIANT* result)
    {
        if (!NeedsArgs(args, 1))
            return DISP_E_BADPARAMCOUNT;
        if (args[0].vt == VT_I4 || args[0].vt == VT_R8) {
            Reference<container::XIndexAccess> shapes = ShapesOf(sheet_);
            // A real index is truncated, so 2.7 picks the second shape, at getByIndex(1). Zero,
            // negatives and anything past the count give DISP_E_EXCEPTION.
            const auto index = static_cast<sal_Int32>(args[0].vt == VT_I4 ? args[0].lVal : args[0].dblVal);
            if (index < 1 || index > shapes->getCount())
                return DISP_E_EXCEPTION;
            Reference<drawing::XShape> shape(shapes->getByIndex(index - 1), UNO_QUERY_THROW);
            *result = Object(MakeDrawingObject(session_, shape));
            return S_OK;
        }
        const OUString name = ToOUString(VariantText(args[0]));
        Reference<drawing::XShape> found;
        if (!name_.isEmpty()) {
            // The names of the sheet's shapes are read once: a report asks
            // for some fifty boxes, most of which a template may not have.
            CReadCache& cache = CacheOf(*session_);
            std::lock_guard lock(cache.mutex);
            CReadCache::Sheet& sheet = cache.sheets[{document_.get(), name_}];
            // CachedValue clears shapesLoaded for every sheet of the document when it loads
            // values, so the names are read again after formulas have been computed.
            if (!sheet.shapesLoaded) {
                sheet.shapes = NamedShapesOf(sheet_);
                sheet.shapesLoaded = true;
            }
            found = ShapeNamed(sheet.shapes, name);
        } else {
            // A sheet known only by number has no cache key, so its shape names are read afresh on
            // every call.
            found = ShapeNamed(NamedShapesOf(sheet_), name);
        }
        if (!found.is())
            return DISP_E_EXCEPTION;
        *result = Object(MakeDrawingObject(session_, found));
        return S_OK;
    }

    HRESULT PrintOut()
    {
        // Only this sheet: hide the others while printing, then put
        // everything back as it was, the modified flag included.
        Reference<container::XIndexAccess> sheets(Sheets(), UNO_QUERY_THROW);
        // Holds each sheet's visibility as it was before printing, in sheet order, to be written
        // back by restore.
        std::vector<std::pair<Reference<beans::XPropertySet>, bool>> visibility;
        Reference<beans::XPropertySet> self(sheet_, UNO_QUERY_THROW);
        Reference<util::XModifiable> modifiable(document_, UNO_QUERY_THROW);
        // The flag is read before any visibility change, because hiding sheets marks the document
        // as modified.
        const bool wasModified = modifiable->isModified();
        for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
            Reference<beans::XPropertySet> props(sheets->getByIndex(i), UNO_QUERY_THROW);
            bool visible = true;
            props->getPropertyValue("IsVisible") >>= visible;
            visibility.emplace_back(props, visible);
        }
        auto restore = [&] {
            for (auto& [props, visible] : visibility)
                props->setPropertyValue("IsVisible", Any(visible));
            modifiable->setModified(wasModified);
        };
        try {
            // This sheet is made visible before the others are hidden, so at no point are all
            // sheets hidden.
            self->setPropertyValue("IsVisible", Any(true));
            for (auto& [props, visible] : visibility) {
                if (props != self)
                    props->setPropertyValue("IsVisible", Any(false));
            }
            Reference<view::XPrintable> printable(document_, UNO_QUERY_THROW);
            // With Wait set, print returns only after the job is done, so the sheets are not shown
            // again while printing is still under way.
            printable->print(Properties({Property("Wait", Any(true))}));
        } catch (...) {
            try {
                restore();
            } catch (const uno::Exception&) {
                // The first failure is the one to report.
            }
            // The print failure is rethrown after restoring; a failure during the restore itself
            // is swallowed.
            throw;
        }
        restore();
        return S_OK;
    }

    HRESULT Preview()
    {
        // Without a display nobody could see, let alone close, the preview.
        Reference<frame::XFrame> frame = FrameOf(document_);
        // A document with no frame fails the same way as a session with no display:
        // DISP_E_EXCEPTION, and nothing is dispatched.
        if (!frame.is() || !session_->connection->HasDisplay())
            return DISP_E_EXCEPTION;
        Reference<sheet::XSpreadsheetView> view(frame->getController(), UNO_QUERY);
        if (view.is())
            view->setActiveSheet(sheet_);
        // The frame is shown even for a hidden session. The session's own visibility is put back
        // once the preview has closed.
        ShowFrame(frame, true);
        Reference<frame::XDispatchHelper> helper = frame::DispatchHelper::create(session_->connection->Context());
        helper->executeDispatch(Reference<frame::XDispatchProvider>(frame, UNO_QUERY_THROW), ".uno:PrintPreview",
                                OUString(), 0, {});
        // The preview replaces the sheet view of the frame until the operator
        // closes it. Watch for the sheet view to come back, the frame to go,
        // or the office to be lost; the operator takes as long as needed.
        using namespace std::chrono;
        // Held for the whole wait and released on every return.
        COfficeConnection::COperatorWait operatorCloses(*session_->connection);
        // The 30 seconds limit only how long the preview may take to appear. Once it has been
        // seen, the wait has no limit.
        const auto startLimit = steady_clock::now() + seconds(30);
        bool seen = false;
        // Polls every 100 ms. For example, a controller that is no spreadsheet view sets seen; the
        // spreadsheet view returning afterwards ends the loop.
        for (;;) {
            if (session_->connection->IsLost())
                return RPC_E_DISCONNECTED;
            bool inPreview;
            try {
                Reference<frame::XController> controller = frame->getController();
                // A null controller also ends the wait, and the frame's visibility is then
                // restored below.
                if (!controller.is())
                    break;  // the frame has been emptied: the window was closed
                inPreview = !Reference<sheet::XSpreadsheetView>(controller, UNO_QUERY).is();
            } catch (const lang::DisposedException&) {
                // A disposed frame means either the connection is gone, reported as
                // RPC_E_DISCONNECTED, or the window closed, which returns S_OK without restoring
                // visibility.
                if (session_->connection->ProbeLost())
                    return RPC_E_DISCONNECTED;
                return S_OK;  // the operator closed the window with the preview
            }
            if (inPreview)
                seen = true;
            else if (seen)
                break;
            else if (steady_clock::now() > startLimit)
                return DISP_E_EXCEPTION;  // the office never showed the preview
            std::this_thread::sleep_for(milliseconds(100));
        }
        try {
            // Puts the frame back to the session's visibility. If the frame was disposed in the
            // meantime, that is ignored.
            ShowFrame(frame, session_->visible);
        } catch (const lang::DisposedException&) {
            // The window went with the preview.
        }
        return S_OK;
    }

    Reference<uno::XInterface> document_;
    Reference<sheet::XSpreadsheet> sheet_;
    // Also serves as the cache key, so an empty name turns off both the cell cache and the
    // shape-name cache.
    OUString name_;  // empty when the sheet was asked for by number
};

} // namespace

DispatchPtr MakeWorksheet(std::shared_ptr<COfficeSession> session, Reference<uno::XInterface> document,
                          Reference<sheet::XSpreadsheet> sheet, OUString name)
{
    return std::make_shared<CWorksheet>(std::move(session), std::move(document), std::move(sheet), std::move(name));
}

} // namespace office
