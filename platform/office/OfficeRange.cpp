// The drawing object and the range of the office server.
#include "platform/office/OfficeMembers.h"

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

// Wraps one drawing shape and exposes a single member, "Text", which reads or replaces the shape's
// whole text as one string.
class CDrawingObject final : public COfficeObject {
public:
    CDrawingObject(std::shared_ptr<COfficeSession> s, Reference<drawing::XShape> shape)
        : COfficeObject(std::move(s)), shape_(std::move(shape)) {}

protected:
    enum : DISPID { TEXT = 1 };
    std::span<const Member> Members() const override
    {
        static constexpr Member MEMBERS[] = {{L"Text", TEXT, false}};
        return MEMBERS;
    }
    // The dispatch id is not checked, because Text is the only member. The arguments are ignored;
    // only the put flag chooses between reading and writing.
    HRESULT Call(DISPID, bool put, const std::vector<VARIANT>&, const VARIANT& value, VARIANT* result) override
    {
        // A shape without a text interface fails both reads and writes with DISP_E_EXCEPTION
        // rather than giving an empty string.
        Reference<text::XText> text(shape_, UNO_QUERY);
        if (!text.is())
            return DISP_E_EXCEPTION;
        // A write converts any VARIANT to text through VariantText, so a number is stored in the
        // shape as its text.
        if (put)
            text->setString(ToOUString(VariantText(value)));
        else
            *result = VARIANT::Bstr(FromOUString(text->getString()));
        return S_OK;
    }

private:
    Reference<drawing::XShape> shape_;
};

// Stands for either a range the office has already resolved, or one cell of a named sheet that is
// resolved only when needed. rowsView_ changes only what Count returns.
class CRange final : public COfficeObject {
public:
    // Built from a range that is already resolved. sheetName_ stays empty, so reads never go
    // through the read cache.
    CRange(std::shared_ptr<COfficeSession> s, Reference<uno::XInterface> document,
           Reference<sheet::XSpreadsheet> sheet, Reference<table::XCellRange> range, bool rowsView)
        : COfficeObject(std::move(s)), document_(std::move(document)), sheet_(std::move(sheet)),
          range_(std::move(range)), rowsView_(rowsView) {}

    // One cell of a sheet known by name: its value may come from the read
    // cache, and the office's range is made only when something needs it.
    CRange(std::shared_ptr<COfficeSession> s, Reference<uno::XInterface> document,
           Reference<sheet::XSpreadsheet> sheet, OUString sheetName, OUString address, sal_Int32 column, sal_Int32 row)
        : COfficeObject(std::move(s)), document_(std::move(document)), sheet_(std::move(sheet)), rowsView_(false),
          sheetName_(std::move(sheetName)), address_(std::move(address)), column_(column), row_(row) {}

protected:
    enum : DISPID { SELECT = 1, VALUE, ROWS, COUNT };
    std::span<const Member> Members() const override
    {
        static constexpr Member MEMBERS[] = {
            {L"Select", SELECT, true}, {L"Value", VALUE, false}, {L"Rows", ROWS, false}, {L"Count", COUNT, false}};
        return MEMBERS;
    }
    // Value and Select act on the range's first cell or on the whole range. Rows and Count are
    // read-only and reject a put with DISP_E_MEMBERNOTFOUND.
    HRESULT Call(DISPID id, bool put, const std::vector<VARIANT>&, const VARIANT& value, VARIANT* result) override
    {
        switch (id) {
        case SELECT: {
            // The document must be a model, or this throws. A controller that is not a spreadsheet
            // view (for example, none at all) gives DISP_E_EXCEPTION.
            Reference<frame::XModel> model(document_, UNO_QUERY_THROW);
            Reference<sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
            if (!view.is())
                return DISP_E_EXCEPTION;
            // The sheet is made active before selecting, so the selection lands on this range's
            // sheet rather than on whichever sheet was showing.
            view->setActiveSheet(sheet_);
            // Range() is used rather than range_ so that a lazily named cell is resolved before it
            // is selected.
            Reference<view::XSelectionSupplier>(view, UNO_QUERY_THROW)->select(Any(Range()));
            *result = VARIANT::Bool(true);
            return S_OK;
        }
        case VALUE:
            if (put)
                return PutValue(value);
            *result = ReadValue();
            return S_OK;
        // Rows returns a new object over the same range_ with rowsView set, so the two objects
        // differ only in what Count returns.
        case ROWS:
            if (put)
                return DISP_E_MEMBERNOTFOUND;
            *result = Object(MakeRange(session_, document_, sheet_, range_, true));
            return S_OK;
        case COUNT: {
            if (put)
                return DISP_E_MEMBERNOTFOUND;
            // Count reads the address of range_ directly. For a range from A1 to C4 there are 4
            // rows and 3 columns, so Count is 12, or 4 in the rows view.
            const auto a = Reference<sheet::XCellRangeAddressable>(range_, UNO_QUERY_THROW)->getRangeAddress();
            const std::int32_t rows = a.EndRow - a.StartRow + 1;
            const std::int32_t columns = a.EndColumn - a.StartColumn + 1;
            *result = VARIANT::I4(rowsView_ ? rows : rows * columns);
            return S_OK;
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    // Reads one cell through the office when the data array could not decide. An empty cell gives
    // VT_EMPTY, a constant gives a number or text, and a formula gives its error or its result.
    static VARIANT CellValue(const Reference<table::XCell>& cell)
    {
        switch (cell->getType()) {
        case table::CellContentType_EMPTY:
            return {};
        case table::CellContentType_VALUE:
            return VARIANT::R8(cell->getValue());
        case table::CellContentType_TEXT:
            return VARIANT::Bstr(FromOUString(Reference<text::XText>(cell, UNO_QUERY_THROW)->getString()));
        default: {  // a formula: its result
            // A formula that failed gives VT_ERROR, with the office's own error code in lVal.
            if (cell->getError() != 0) {
                VARIANT error;
                error.vt = VT_ERROR;
                error.lVal = cell->getError();
                return error;
            }
            // If the property cannot be read, type stays 0 and the result is read as text, which
            // may be empty.
            sal_Int32 type = 0;
            Reference<beans::XPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValue("FormulaResultType2") >>= type;
            if (type == sheet::FormulaResult::VALUE)
                return VARIANT::R8(cell->getValue());
            return VARIANT::Bstr(FromOUString(Reference<text::XText>(cell, UNO_QUERY_THROW)->getString()));
        }
        }
    }

    // Resolves address_ on the first call and keeps the result in range_. An address the sheet
    // does not know throws instead of giving an empty range.
    Reference<table::XCellRange> Range()
    {
        if (!range_.is()) {
            range_ = sheet_->getCellRangeByName(address_);
            if (!range_.is())
                throw uno::RuntimeException("no such cell: " + address_);
        }
        return range_;
    }

    // The value of one cell of a named sheet from the read cache: the
    // sheet's used area is read once (values and typed contents), until
    // the next write.
    std::optional<VARIANT> CachedValue()
    {
        // Without a sheet name there is no cache key. nullopt sends ReadValue straight to the
        // office.
        if (sheetName_.isEmpty())
            return std::nullopt;
        CReadCache& cache = CacheOf(*session_);
        // The lock is held while the used area is read from the office, so only one caller loads a
        // sheet. Later callers wait and then find valuesLoaded set.
        std::lock_guard lock(cache.mutex);
        // The key is the document object plus the sheet name, so every cell of the same sheet
        // shares one entry. operator[] creates an empty entry on first use.
        CReadCache::Sheet& sheet = cache.sheets[{document_.get(), sheetName_}];
        if (!sheet.valuesLoaded) {
            Reference<sheet::XSheetCellCursor> cursor = sheet_->createCursor();
            Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
            // Collapsing to the start and then extending to the end leaves the cursor covering
            // exactly the used area, which is then read in two bulk calls.
            used->gotoStartOfUsedArea(false);
            used->gotoEndOfUsedArea(true);
            const auto a = Reference<sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
            // The used area's origin is kept so that absolute cell positions can be turned into
            // indexes into the arrays.
            sheet.startColumn = a.StartColumn;
            sheet.startRow = a.StartRow;
            sheet.data = Reference<sheet::XCellRangeData>(cursor, UNO_QUERY_THROW)->getDataArray();
            // The formula array is used here only to tell a truly empty cell from a cell whose
            // data entry is an empty text.
            sheet.formulas = Reference<sheet::XCellRangeFormula>(cursor, UNO_QUERY_THROW)->getFormulaArray();
            sheet.valuesLoaded = true;
            // Reading computes the formulas, and a formula may run a macro
            // that changes the sheet's drawing: names are looked up afresh.
            for (auto& [key, other] : cache.sheets)
                if (key.first == document_.get())
                    other.shapesLoaded = false;
        }
        // For a used area starting at column 1 and row 2, the cell at column 3 and row 4 gives r =
        // 2 and c = 2.
        const sal_Int32 r = row_ - sheet.startRow, c = column_ - sheet.startColumn;
        if (r < 0 || c < 0 || r >= sheet.data.getLength() || c >= sheet.data[r].getLength())
            return VARIANT{};  // outside the used area: empty
        // A number, or a text that is not empty, is final. An empty text may be an empty cell or a
        // formula with an empty result.
        if (std::optional<VARIANT> value = NumberOrText(sheet.data[r][c]))
            return value;
        const bool typed = r < sheet.formulas.getLength() && c < sheet.formulas[r].getLength()
                           && !sheet.formulas[r][c].isEmpty();
        if (!typed)
            return VARIANT{};  // an empty cell
        return std::nullopt;   // a formula with an empty or failed result: ask the cell
    }

    // The value of the range's first cell. One call for the common case: the
    // range's data array holds a number or a text; only an empty text needs
    // a second look (an empty cell, or a formula).
    VARIANT ReadValue()
    {
        // The cache answers first. Otherwise one data-array call covers most cells, and only the
        // undecided case asks the cell itself.
        if (std::optional<VARIANT> cached = CachedValue())
            return *cached;
        // If the range has no data-array interface, the bulk read is skipped and the cell is asked
        // directly.
        Reference<sheet::XCellRangeData> data(Range(), UNO_QUERY);
        if (data.is()) {
            const Sequence<Sequence<Any>> rows = data->getDataArray();
            // Only the range's first cell, at [0][0], is read, whatever the size of the range.
            if (rows.getLength() > 0 && rows[0].getLength() > 0)
                if (std::optional<VARIANT> value = NumberOrText(rows[0][0]))
                    return *value;
        }
        // range_ has been set by the Range() call above.
        return CellValue(range_->getCellByPosition(0, 0));
    }

    HRESULT PutValue(const VARIANT& value)
    {
        // A write may change any formula of the document.
        CacheOf(*session_).Forget();
        // Resolves a lazily named cell; an unknown address throws here before anything is written.
        Range();
        // A single cell is its own range: write it without looking further.
        if (value.vt == VT_BSTR) {
            Reference<text::XText> text(range_, UNO_QUERY);
            if (text.is()) {
                text->setString(ToOUString(value.bstrVal));
                return S_OK;
            }
        }
        // Every cell of the range receives the same value. Positions are relative to the range,
        // from 0 to the end minus the start.
        const auto a = Reference<sheet::XCellRangeAddressable>(range_, UNO_QUERY_THROW)->getRangeAddress();
        for (sal_Int32 row = 0; row <= a.EndRow - a.StartRow; ++row) {
            for (sal_Int32 column = 0; column <= a.EndColumn - a.StartColumn; ++column) {
                Reference<table::XCell> cell = range_->getCellByPosition(column, row);
                switch (value.vt) {
                // An empty value clears the cell by setting an empty formula.
                case VT_EMPTY:
                    cell->setFormula(OUString());
                    break;
                case VT_I2:
                case VT_I4:
                    cell->setValue(value.lVal);
                    break;
                case VT_R8:
                // A date is stored as its serial number, so the cell gets a plain number with no
                // date format.
                case VT_DATE:
                    cell->setValue(value.dblVal);
                    break;
                // A boolean becomes 1 or 0, since a cell holds no boolean type.
                case VT_BOOL:
                    cell->setValue(value.boolVal != 0 ? 1.0 : 0.0);
                    break;
                default:
                    // Text is stored as text, never read as a number or a
                    // formula: "00123" stays "00123".
                    Reference<text::XText>(cell, UNO_QUERY_THROW)->setString(ToOUString(VariantText(value)));
                }
            }
        }
        return S_OK;
    }

    // Used both to reach the model and view, and, by its pointer, as half of the cache key.
    Reference<uno::XInterface> document_;
    Reference<sheet::XSpreadsheet> sheet_;
    // Stays empty for a lazily named cell until Range() resolves address_.
    Reference<table::XCellRange> range_;
    // When set, Count counts rows only, not cells.
    bool rowsView_;
    OUString sheetName_;  // empty: not a cell of a named sheet, no cache
    // Read only while range_ is still empty.
    OUString address_;
    // column_ and row_ are compared with the used area's zero-based start, so they must be
    // zero-based sheet positions for the cache to find the right cell.
    sal_Int32 column_ = 0;
    sal_Int32 row_ = 0;
};

} // namespace

DispatchPtr MakeDrawingObject(std::shared_ptr<COfficeSession> session, Reference<drawing::XShape> shape)
{
    return std::make_shared<CDrawingObject>(std::move(session), std::move(shape));
}

// Gives a range with no sheet name, so its reads never use the cache.
DispatchPtr MakeRange(std::shared_ptr<COfficeSession> session, Reference<uno::XInterface> document,
                      Reference<sheet::XSpreadsheet> sheet, Reference<table::XCellRange> range, bool rowsView)
{
    return std::make_shared<CRange>(std::move(session), std::move(document), std::move(sheet), std::move(range),
                                    rowsView);
}

// Gives a single cell that is resolved lazily and read through the named sheet's cache.
DispatchPtr MakeCell(std::shared_ptr<COfficeSession> session, Reference<uno::XInterface> document,
                     Reference<sheet::XSpreadsheet> sheet, OUString sheetName, OUString address, sal_Int32 column,
                     sal_Int32 row)
{
    return std::make_shared<CRange>(std::move(session), std::move(document), std::move(sheet), std::move(sheetName),
                                    std::move(address), column, row);
}

} // namespace office
