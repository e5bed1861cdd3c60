#include "platform/office/OfficeObjects.h"

#include "platform/system/Folders.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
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

using namespace css;
using namespace platform;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

beans::PropertyValue Property(const char* name, Any value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = std::move(value);
    return p;
}

Sequence<beans::PropertyValue> Properties(std::initializer_list<beans::PropertyValue> list)
{
    return Sequence<beans::PropertyValue>(list.begin(), static_cast<sal_Int32>(list.size()));
}

VARIANT Object(DispatchPtr object) { return VARIANT::Dispatch(std::move(object)); }

Reference<frame::XFrame> FrameOf(const Reference<uno::XInterface>& document)
{
    Reference<frame::XModel> model(document, UNO_QUERY_THROW);
    Reference<frame::XController> controller = model->getCurrentController();
    if (!controller.is())
        return {};
    return controller->getFrame();
}

void ShowFrame(const Reference<frame::XFrame>& frame, bool visible)
{
    if (!frame.is())
        return;
    Reference<awt::XWindow> window = frame->getContainerWindow();
    if (!window.is())
        return;
    window->setVisible(visible);
    if (visible) {
        Reference<awt::XTopWindow> top(window, UNO_QUERY);
        if (top.is())
            top->toFront();
    }
}

bool NeedsArgs(const std::vector<VARIANT>& args, std::size_t count) { return args.size() >= count; }

// The shapes of a sheet. The supplier interface is marked deprecated for
// documents with several pages, but it is how a sheet gives its one page.
Reference<container::XIndexAccess> ShapesOf(const Reference<sheet::XSpreadsheet>& sheet)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return Reference<container::XIndexAccess>(
        Reference<drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(), UNO_QUERY_THROW);
#pragma GCC diagnostic pop
}

} // namespace

// ------------------------------------------------------------------ read cache

struct CReadCache {
    struct Sheet {
        bool valuesLoaded = false;
        sal_Int32 startColumn = 0, startRow = 0;
        Sequence<Sequence<Any>> data;          // the used area's values
        Sequence<Sequence<OUString>> formulas; // and what was typed into it
        bool shapesLoaded = false;
        std::vector<std::pair<OUString, Reference<drawing::XShape>>> shapes;
    };
    using Key = std::pair<const void*, OUString>;  // document, sheet name

    std::mutex mutex;
    std::map<Key, Sheet> sheets;
    std::map<Key, Reference<sheet::XSpreadsheet>> sheetsByName;

    void Forget()
    {
        std::lock_guard lock(mutex);
        sheets.clear();
        sheetsByName.clear();
    }
};

namespace {

CReadCache& CacheOf(COfficeSession& session)
{
    std::lock_guard lock(session.mutex);
    if (!session.readCache)
        session.readCache = std::make_shared<CReadCache>();
    return *session.readCache;
}

// A single cell's address as "B7" (letters, then digits), within the
// columns and rows every sheet has; nothing else is taken apart here.
std::optional<std::pair<sal_Int32, sal_Int32>> SimpleCellAddress(const std::wstring& address)
{
    std::size_t i = 0;
    sal_Int32 column = 0;
    while (i < address.size() && ((address[i] >= L'A' && address[i] <= L'Z') || (address[i] >= L'a' && address[i] <= L'z'))) {
        column = column * 26 + (std::towupper(address[i]) - L'A' + 1);
        if (++i > 3 || column > 1024)
            return std::nullopt;
    }
    if (i == 0 || i == address.size())
        return std::nullopt;
    sal_Int32 row = 0;
    for (; i < address.size(); ++i) {
        if (address[i] < L'0' || address[i] > L'9')
            return std::nullopt;
        row = row * 10 + (address[i] - L'0');
        if (row > 1048576)
            return std::nullopt;
    }
    if (row < 1)
        return std::nullopt;
    return std::make_pair(column - 1, row - 1);
}

} // namespace

// ------------------------------------------------------------------ session

void COfficeSession::CloseDocuments()
{
    std::vector<Reference<lang::XComponent>> open;
    {
        std::lock_guard lock(mutex);
        open.swap(documents);
        if (readCache)
            readCache->Forget();
    }
    for (auto& document : open) {
        try {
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
    for (const auto& m : Members()) {
        if (m.id == id)
            member = &m;
    }
    if (member == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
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
        if (put) {
            if (named != 1 || params->rgdispidNamedArgs == nullptr ||
                params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTFOUND;
            value = params->rgvarg[0];
        } else if (named != 0) {
            return DISP_E_PARAMNOTFOUND;
        }
        for (unsigned i = params->cArgs; i > named; --i)
            args.push_back(params->rgvarg[i - 1]);
    } else if (put) {
        return DISP_E_PARAMNOTFOUND;
    }

    VARIANT answer;
    HRESULT hr;
    std::string message;
    try {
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
    if (hr == DISP_E_EXCEPTION && excepInfo != nullptr) {
        excepInfo->scode = hr;
        excepInfo->source = L"office";
        excepInfo->description = FromUtf8Text(message);
    }
    if (SUCCEEDED(hr) && result != nullptr)
        *result = std::move(answer);
    return hr;
}

// ------------------------------------------------------------------ objects

namespace {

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
    HRESULT Call(DISPID, bool put, const std::vector<VARIANT>&, const VARIANT& value, VARIANT* result) override
    {
        Reference<text::XText> text(shape_, UNO_QUERY);
        if (!text.is())
            return DISP_E_EXCEPTION;
        if (put)
            text->setString(ToOUString(VariantText(value)));
        else
            *result = VARIANT::Bstr(FromOUString(text->getString()));
        return S_OK;
    }

private:
    Reference<drawing::XShape> shape_;
};

class CRange final : public COfficeObject {
public:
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
    HRESULT Call(DISPID id, bool put, const std::vector<VARIANT>&, const VARIANT& value, VARIANT* result) override
    {
        switch (id) {
        case SELECT: {
            Reference<frame::XModel> model(document_, UNO_QUERY_THROW);
            Reference<sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
            if (!view.is())
                return DISP_E_EXCEPTION;
            view->setActiveSheet(sheet_);
            Reference<view::XSelectionSupplier>(view, UNO_QUERY_THROW)->select(Any(Range()));
            *result = VARIANT::Bool(true);
            return S_OK;
        }
        case VALUE:
            if (put)
                return PutValue(value);
            *result = ReadValue();
            return S_OK;
        case ROWS:
            if (put)
                return DISP_E_MEMBERNOTFOUND;
            *result = Object(std::make_shared<CRange>(session_, document_, sheet_, range_, true));
            return S_OK;
        case COUNT: {
            if (put)
                return DISP_E_MEMBERNOTFOUND;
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
            if (cell->getError() != 0) {
                VARIANT error;
                error.vt = VT_ERROR;
                error.lVal = cell->getError();
                return error;
            }
            sal_Int32 type = 0;
            Reference<beans::XPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValue("FormulaResultType2") >>= type;
            if (type == sheet::FormulaResult::VALUE)
                return VARIANT::R8(cell->getValue());
            return VARIANT::Bstr(FromOUString(Reference<text::XText>(cell, UNO_QUERY_THROW)->getString()));
        }
        }
    }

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
        if (sheetName_.isEmpty())
            return std::nullopt;
        CReadCache& cache = CacheOf(*session_);
        std::lock_guard lock(cache.mutex);
        CReadCache::Sheet& sheet = cache.sheets[{document_.get(), sheetName_}];
        if (!sheet.valuesLoaded) {
            Reference<sheet::XSheetCellCursor> cursor = sheet_->createCursor();
            Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
            used->gotoStartOfUsedArea(false);
            used->gotoEndOfUsedArea(true);
            const auto a = Reference<sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
            sheet.startColumn = a.StartColumn;
            sheet.startRow = a.StartRow;
            sheet.data = Reference<sheet::XCellRangeData>(cursor, UNO_QUERY_THROW)->getDataArray();
            sheet.formulas = Reference<sheet::XCellRangeFormula>(cursor, UNO_QUERY_THROW)->getFormulaArray();
            sheet.valuesLoaded = true;
            // Reading computes the formulas, and a formula may run a macro
            // that changes the sheet's drawing: names are looked up afresh.
            for (auto& [key, other] : cache.sheets)
                if (key.first == document_.get())
                    other.shapesLoaded = false;
        }
        const sal_Int32 r = row_ - sheet.startRow, c = column_ - sheet.startColumn;
        if (r < 0 || c < 0 || r >= sheet.data.getLength() || c >= sheet.data[r].getLength())
            return VARIANT{};  // outside the used area: empty
        const Any& value = sheet.data[r][c];
        double number;
        OUString text;
        if (value >>= number)
            return VARIANT::R8(number);
        if ((value >>= text) && !text.isEmpty())
            return VARIANT::Bstr(FromOUString(text));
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
        if (std::optional<VARIANT> cached = CachedValue())
            return *cached;
        Reference<sheet::XCellRangeData> data(Range(), UNO_QUERY);
        if (data.is()) {
            const Sequence<Sequence<Any>> rows = data->getDataArray();
            if (rows.getLength() > 0 && rows[0].getLength() > 0) {
                const Any& first = rows[0][0];
                double number;
                OUString text;
                if (first >>= number)
                    return VARIANT::R8(number);
                if ((first >>= text) && !text.isEmpty())
                    return VARIANT::Bstr(FromOUString(text));
            }
        }
        return CellValue(range_->getCellByPosition(0, 0));
    }

    HRESULT PutValue(const VARIANT& value)
    {
        // A write may change any formula of the document.
        CacheOf(*session_).Forget();
        Range();
        // A single cell is its own range: write it without looking further.
        if (value.vt == VT_BSTR) {
            Reference<text::XText> text(range_, UNO_QUERY);
            if (text.is()) {
                text->setString(ToOUString(value.bstrVal));
                return S_OK;
            }
        }
        const auto a = Reference<sheet::XCellRangeAddressable>(range_, UNO_QUERY_THROW)->getRangeAddress();
        for (sal_Int32 row = 0; row <= a.EndRow - a.StartRow; ++row) {
            for (sal_Int32 column = 0; column <= a.EndColumn - a.StartColumn; ++column) {
                Reference<table::XCell> cell = range_->getCellByPosition(column, row);
                switch (value.vt) {
                case VT_EMPTY:
                    cell->setFormula(OUString());
                    break;
                case VT_I2:
                case VT_I4:
                    cell->setValue(value.lVal);
                    break;
                case VT_R8:
                case VT_DATE:
                    cell->setValue(value.dblVal);
                    break;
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

    Reference<uno::XInterface> document_;
    Reference<sheet::XSpreadsheet> sheet_;
    Reference<table::XCellRange> range_;
    bool rowsView_;
    OUString sheetName_;  // empty: not a cell of a named sheet, no cache
    OUString address_;
    sal_Int32 column_ = 0;
    sal_Int32 row_ = 0;
};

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
        if (put)
            return DISP_E_MEMBERNOTFOUND;
        switch (id) {
        case SELECT: {
            Reference<sheet::XSpreadsheetView> view(Model()->getCurrentController(), UNO_QUERY);
            if (!view.is())
                return DISP_E_EXCEPTION;
            view->setActiveSheet(sheet_);
            *result = VARIANT::Bool(true);
            return S_OK;
        }
        case RANGE: {
            if (!NeedsArgs(args, 1))
                return DISP_E_BADPARAMCOUNT;
            const std::wstring address = VariantText(args[0]);
            if (const auto cell = SimpleCellAddress(address); cell && !name_.isEmpty()) {
                *result = Object(std::make_shared<CRange>(session_, document_, sheet_, name_, ToOUString(address),
                                                          cell->first, cell->second));
                return S_OK;
            }
            Reference<table::XCellRange> range = sheet_->getCellRangeByName(ToOUString(address));
            if (!range.is())
                return DISP_E_EXCEPTION;
            *result = Object(std::make_shared<CRange>(session_, document_, sheet_, range, false));
            return S_OK;
        }
        case DRAWINGOBJECTS:
            return DrawingObject(args, result);
        case DELETE: {
            Reference<container::XIndexAccess> sheets(Sheets(), UNO_QUERY_THROW);
            if (sheets->getCount() <= 1)
                return XL_E_RUNTIME;  // a workbook keeps at least one sheet
            CacheOf(*session_).Forget();
            Sheets()->removeByName(Reference<container::XNamed>(sheet_, UNO_QUERY_THROW)->getName());
            *result = VARIANT::Bool(true);
            return S_OK;
        }
        case PRINTPREVIEW:
            return Preview();
        case PRINTOUT:
            return PrintOut();
        case USEDRANGE: {
            Reference<sheet::XSheetCellCursor> cursor = sheet_->createCursor();
            Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
            used->gotoStartOfUsedArea(false);
            used->gotoEndOfUsedArea(true);
            *result = Object(std::make_shared<CRange>(session_, document_, sheet_,
                                                      Reference<table::XCellRange>(cursor, UNO_QUERY_THROW), false));
            return S_OK;
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    Reference<frame::XModel> Model() const { return Reference<frame::XModel>(document_, UNO_QUERY_THROW); }
    Reference<sheet::XSpreadsheets> Sheets() const
    {
        return Reference<sheet::XSpreadsheetDocument>(document_, UNO_QUERY_THROW)->getSheets();
    }

    HRESULT DrawingObject(const std::vector<VARIANT>& args, VARIANT* result)
    {
        if (!NeedsArgs(args, 1))
            return DISP_E_BADPARAMCOUNT;
        if (args[0].vt == VT_I4 || args[0].vt == VT_R8) {
            Reference<container::XIndexAccess> shapes = ShapesOf(sheet_);
            const auto index = static_cast<sal_Int32>(args[0].vt == VT_I4 ? args[0].lVal : args[0].dblVal);
            if (index < 1 || index > shapes->getCount())
                return DISP_E_EXCEPTION;
            Reference<drawing::XShape> shape(shapes->getByIndex(index - 1), UNO_QUERY_THROW);
            *result = Object(std::make_shared<CDrawingObject>(session_, shape));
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
            if (!sheet.shapesLoaded) {
                sheet.shapes.clear();
                Reference<container::XIndexAccess> shapes = ShapesOf(sheet_);
                const sal_Int32 count = shapes->getCount();
                for (sal_Int32 i = 0; i < count; ++i) {
                    Reference<container::XNamed> named(shapes->getByIndex(i), UNO_QUERY);
                    if (named.is())
                        sheet.shapes.emplace_back(named->getName(), Reference<drawing::XShape>(named, UNO_QUERY));
                }
                sheet.shapesLoaded = true;
            }
            for (const auto& [shapeName, shape] : sheet.shapes) {
                if (shape.is() && shapeName.equalsIgnoreAsciiCase(name)) {
                    found = shape;
                    break;
                }
            }
        } else {
            Reference<container::XIndexAccess> shapes = ShapesOf(sheet_);
            const sal_Int32 count = shapes->getCount();
            for (sal_Int32 i = 0; i < count && !found.is(); ++i) {
                Reference<container::XNamed> named(shapes->getByIndex(i), UNO_QUERY);
                if (named.is() && named->getName().equalsIgnoreAsciiCase(name))
                    found.set(named, UNO_QUERY);
            }
        }
        if (!found.is())
            return DISP_E_EXCEPTION;
        *result = Object(std::make_shared<CDrawingObject>(session_, found));
        return S_OK;
    }

    HRESULT PrintOut()
    {
        // Only this sheet: hide the others while printing, then put
        // everything back as it was, the modified flag included.
        Reference<container::XIndexAccess> sheets(Sheets(), UNO_QUERY_THROW);
        std::vector<std::pair<Reference<beans::XPropertySet>, bool>> visibility;
        Reference<beans::XPropertySet> self(sheet_, UNO_QUERY_THROW);
        Reference<util::XModifiable> modifiable(document_, UNO_QUERY_THROW);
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
            self->setPropertyValue("IsVisible", Any(true));
            for (auto& [props, visible] : visibility) {
                if (props != self)
                    props->setPropertyValue("IsVisible", Any(false));
            }
            Reference<view::XPrintable> printable(document_, UNO_QUERY_THROW);
            printable->print(Properties({Property("Wait", Any(true))}));
        } catch (...) {
            try {
                restore();
            } catch (const uno::Exception&) {
                // The first failure is the one to report.
            }
            throw;
        }
        restore();
        return S_OK;
    }

    HRESULT Preview()
    {
        // Without a display nobody could see, let alone close, the preview.
        Reference<frame::XFrame> frame = FrameOf(document_);
        if (!frame.is() || !session_->connection->HasDisplay())
            return DISP_E_EXCEPTION;
        Reference<sheet::XSpreadsheetView> view(frame->getController(), UNO_QUERY);
        if (view.is())
            view->setActiveSheet(sheet_);
        ShowFrame(frame, true);
        Reference<frame::XDispatchHelper> helper = frame::DispatchHelper::create(session_->connection->Context());
        helper->executeDispatch(Reference<frame::XDispatchProvider>(frame, UNO_QUERY_THROW), ".uno:PrintPreview",
                                OUString(), 0, {});
        // The preview replaces the sheet view of the frame until the operator
        // closes it. Watch for the sheet view to come back, the frame to go,
        // or the office to be lost; the operator takes as long as needed.
        using namespace std::chrono;
        const auto startLimit = steady_clock::now() + seconds(30);
        bool seen = false;
        for (;;) {
            if (session_->connection->IsLost())
                return RPC_E_DISCONNECTED;
            bool inPreview;
            try {
                Reference<frame::XController> controller = frame->getController();
                if (!controller.is())
                    break;  // the frame has been emptied: the window was closed
                inPreview = !Reference<sheet::XSpreadsheetView>(controller, UNO_QUERY).is();
            } catch (const lang::DisposedException&) {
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
            ShowFrame(frame, session_->visible);
        } catch (const lang::DisposedException&) {
            // The window went with the preview.
        }
        return S_OK;
    }

    Reference<uno::XInterface> document_;
    Reference<sheet::XSpreadsheet> sheet_;
    OUString name_;  // empty when the sheet was asked for by number
};

class CWorkbook final : public COfficeObject {
public:
    CWorkbook(std::shared_ptr<COfficeSession> s, Reference<lang::XComponent> document)
        : COfficeObject(std::move(s)), document_(std::move(document)) {}

protected:
    enum : DISPID { SHEETS = 1, SAVEAS, CLOSE };
    std::span<const Member> Members() const override
    {
        static constexpr Member MEMBERS[] = {{L"Sheets", SHEETS, false}, {L"SaveAs", SAVEAS, true}, {L"Close", CLOSE, true}};
        return MEMBERS;
    }
    HRESULT Call(DISPID id, bool put, const std::vector<VARIANT>& args, const VARIANT&, VARIANT* result) override
    {
        if (put)
            return DISP_E_MEMBERNOTFOUND;
        switch (id) {
        case SHEETS:
            return Sheet(args, result);
        case SAVEAS:
            return SaveAs(args, result);
        case CLOSE: {
            CacheOf(*session_).Forget();
            try {
                Reference<util::XCloseable>(document_, UNO_QUERY_THROW)->close(true);
            } catch (const lang::DisposedException&) {
                // The operator closed its window already: closed is closed.
                if (session_->connection->ProbeLost())
                    throw;
            }
            std::lock_guard lock(session_->mutex);
            std::erase(session_->documents, document_);
            return S_OK;
        }
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    HRESULT Sheet(const std::vector<VARIANT>& args, VARIANT* result)
    {
        if (!NeedsArgs(args, 1))
            return DISP_E_BADPARAMCOUNT;
        if (!sheets_.is())
            sheets_ = Reference<sheet::XSpreadsheetDocument>(document_, UNO_QUERY_THROW)->getSheets();
        const Reference<sheet::XSpreadsheets>& sheets = sheets_;
        Reference<sheet::XSpreadsheet> sheet;
        OUString name;  // stays empty for a sheet asked for by number
        if (args[0].vt == VT_I4 || args[0].vt == VT_R8) {
            Reference<container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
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
            sheet = known;
        }
        if (!sheet.is())
            return DISP_E_EXCEPTION;
        *result = Object(std::make_shared<CWorksheet>(session_, document_, sheet, name));
        return S_OK;
    }

    HRESULT SaveAs(const std::vector<VARIANT>& args, VARIANT* result)
    {
        if (!NeedsArgs(args, 1))
            return DISP_E_BADPARAMCOUNT;
        const std::wstring name = VariantText(args[0]);
        if (name.empty())
            return DISP_E_EXCEPTION;
        const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(ToUtf8Text(name)));
        std::error_code ec;
        if (session_->displayAlerts && std::filesystem::exists(path, ec) && !AskOverwrite(path))
            return XL_E_RUNTIME;  // the operator kept the existing file
        Reference<frame::XStorable> storable(document_, UNO_QUERY_THROW);
        storable->storeAsURL(FileUrl(path), Properties({Property("FilterName", Any(OUString("MS Excel 97"))),
                                                    Property("Overwrite", Any(true))}));
        *result = VARIANT::Bool(true);
        return S_OK;
    }

    // The office's own question box, over the workbook's window.
    bool AskOverwrite(const std::filesystem::path& path)
    {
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
        return box->execute() == awt::MessageBoxResults::YES;
    }

    Reference<lang::XComponent> document_;
    Reference<sheet::XSpreadsheets> sheets_;  // looked up once
};

// True for a file in the folder of the running program.
bool IsProgramFolderFile(const std::filesystem::path& path)
{
    std::error_code ec;
    // The program folder ends with '/': its parent path is the folder itself.
    const auto folder =
        std::filesystem::weakly_canonical(std::filesystem::path(ToUtf8Text(platform::ProgramFolder())).parent_path(), ec);
    if (ec)
        return false;
    const auto file = std::filesystem::weakly_canonical(path, ec);
    return !ec && file.parent_path() == folder;
}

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
    HRESULT Call(DISPID, bool put, const std::vector<VARIANT>& args, const VARIANT&, VARIANT* result) override
    {
        if (put)
            return DISP_E_MEMBERNOTFOUND;
        if (!NeedsArgs(args, 1))
            return DISP_E_BADPARAMCOUNT;
        const std::filesystem::path path =
            std::filesystem::absolute(std::filesystem::path(ToUtf8Text(VariantText(args[0]))));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return DISP_E_EXCEPTION;
        // Only the workbooks installed beside the program run their macros
        // (the picture templates place the graph with one); any other file
        // opens with macros off.
        const sal_Int16 macros = IsProgramFolderFile(path) ? 4 /* ALWAYS_EXECUTE_NO_WARN */ : 0 /* NEVER_EXECUTE */;
        CacheOf(*session_).Forget();
        Reference<frame::XComponentLoader> loader(session_->connection->Desktop(), UNO_QUERY_THROW);
        Reference<lang::XComponent> document = loader->loadComponentFromURL(
            FileUrl(path), "_blank", 0,
            Properties({Property("Hidden", Any(!session_->visible)),
                        Property("MacroExecutionMode", Any(macros)),
                        Property("UpdateDocMode", Any(sal_Int16(0)))}));
        // A load that the office refused quietly comes back empty.
        if (!document.is())
            return DISP_E_EXCEPTION;
        if (!Reference<sheet::XSpreadsheetDocument>(document, UNO_QUERY).is()) {
            Reference<util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
            return DISP_E_EXCEPTION;
        }
        {
            std::lock_guard lock(session_->mutex);
            session_->documents.push_back(document);
        }
        *result = Object(std::make_shared<CWorkbook>(session_, document));
        return S_OK;
    }
};

class CApplication final : public COfficeObject {
public:
    using COfficeObject::COfficeObject;
    ~CApplication() override
    {
        // Dropped without Quit: leave the warm office as clean as Quit would.
        if (!session_->quit && !session_->connection->IsLost())
            session_->CloseDocuments();
    }

protected:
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
            if (put)
                return DISP_E_MEMBERNOTFOUND;
            *result = Object(std::make_shared<CWorkbooks>(session_));
            return S_OK;
        case VISIBLE:
            if (!put) {
                *result = VARIANT::Bool(session_->visible);
                return S_OK;
            }
            return SetVisible(VariantFlag(value));
        case DISPLAYALERTS:
            if (put)
                session_->displayAlerts = VariantFlag(value);
            else
                *result = VARIANT::Bool(session_->displayAlerts);
            return S_OK;
        case GETSAVEASFILENAME:
            return AskFileName(args, result);
        case QUIT:
            session_->CloseDocuments();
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
            std::lock_guard lock(session_->mutex);
            documents = session_->documents;
        }
        for (auto& document : documents) {
            try {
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
        if (!args.empty() && args[0].vt == VT_BSTR && !args[0].bstrVal.empty()) {
            const std::filesystem::path proposed(ToUtf8Text(args[0].bstrVal));
            std::error_code ec;
            if (proposed.has_parent_path() && std::filesystem::is_directory(proposed.parent_path(), ec))
                picker->setDisplayDirectory(FileUrl(std::filesystem::absolute(proposed.parent_path())));
            picker->setDefaultName(OUString::fromUtf8(proposed.filename().string().c_str()));
        }
        if (picker->execute() != ExecutableDialogResults::OK) {
            *result = VARIANT::Bool(false);  // cancelled: no name
            return S_OK;
        }
        const Sequence<OUString> files = picker->getSelectedFiles();
        OUString path;
        if (files.getLength() == 0 || osl::FileBase::getSystemPathFromFileURL(files[0], path) != osl::FileBase::E_None) {
            *result = VARIANT::Bool(false);
            return S_OK;
        }
        *result = VARIANT::Bstr(FromOUString(path));
        return S_OK;
    }
};

} // namespace

HRESULT CreateApplication(DispatchPtr* object)
{
    std::string error;
    auto connection = COfficeHost::Instance().Acquire(&error);
    if (!connection) {
        std::fprintf(stderr, "office: %s\n", error.c_str());
        return CO_E_SERVER_EXEC_FAILURE;
    }
    auto session = std::make_shared<COfficeSession>();
    session->connection = std::move(connection);
    *object = std::make_shared<CApplication>(session);
    return S_OK;
}

} // namespace office
