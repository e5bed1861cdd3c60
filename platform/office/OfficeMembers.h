#pragma once
// What the office server's objects share among their files: small UNO
// helpers, the read cache, and the makers of the objects they hand out.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include "platform/office/OfficeObjects.h"

namespace office {

// The names every object file of the server uses.
using namespace css;
using namespace platform;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

css::beans::PropertyValue Property(const char* name, css::uno::Any value);
css::uno::Sequence<css::beans::PropertyValue> Properties(std::initializer_list<css::beans::PropertyValue> list);
platform::VARIANT Object(platform::DispatchPtr object);
// The frame a document shows in, if any.
css::uno::Reference<css::frame::XFrame> FrameOf(const css::uno::Reference<css::uno::XInterface>& document);
// Shows (and brings to the front) or hides a frame's window.
void ShowFrame(const css::uno::Reference<css::frame::XFrame>& frame, bool visible);
bool NeedsArgs(const std::vector<platform::VARIANT>& args, std::size_t count);
// The shapes of a sheet, and those of them that have a name.
css::uno::Reference<css::container::XIndexAccess> ShapesOf(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
using NamedShape = std::pair<rtl::OUString, css::uno::Reference<css::drawing::XShape>>;
std::vector<NamedShape> NamedShapesOf(const css::uno::Reference<css::sheet::XSpreadsheet>& sheet);
// A cell value as the application gives it when it is a number or a
// non-empty text; nothing for anything else (empty, or a formula's empty
// or failed result), which needs a closer look at the cell.
std::optional<platform::VARIANT> NumberOrText(const css::uno::Any& value);

// ------------------------------------------------------------------ read cache

struct CReadCache {
    struct Sheet {
        bool valuesLoaded = false;
        sal_Int32 startColumn = 0, startRow = 0;
        css::uno::Sequence<css::uno::Sequence<css::uno::Any>> data;          // the used area's values
        css::uno::Sequence<css::uno::Sequence<rtl::OUString>> formulas; // and what was typed into it
        bool shapesLoaded = false;
        std::vector<NamedShape> shapes;
    };
    using Key = std::pair<const void*, rtl::OUString>;  // document, sheet name

    std::mutex mutex;
    std::map<Key, Sheet> sheets;
    std::map<Key, css::uno::Reference<css::sheet::XSpreadsheet>> sheetsByName;

    void Forget()
    {
        std::lock_guard lock(mutex);
        sheets.clear();
        sheetsByName.clear();
    }
};

// The session's read cache, made on first use.
CReadCache& CacheOf(COfficeSession& session);
// A single cell's address as "B7" (letters, then digits), within the
// columns and rows every sheet has, as zero-based column and row; nothing
// else is taken apart here.
std::optional<std::pair<sal_Int32, sal_Int32>> SimpleCellAddress(const std::wstring& address);

// ------------------------------------------------------------------ makers

platform::DispatchPtr MakeDrawingObject(std::shared_ptr<COfficeSession> session,
                                        css::uno::Reference<css::drawing::XShape> shape);
platform::DispatchPtr MakeRange(std::shared_ptr<COfficeSession> session,
                                css::uno::Reference<css::uno::XInterface> document,
                                css::uno::Reference<css::sheet::XSpreadsheet> sheet,
                                css::uno::Reference<css::table::XCellRange> range, bool rowsView);
// One cell of a sheet known by name: read through the read cache.
platform::DispatchPtr MakeCell(std::shared_ptr<COfficeSession> session,
                               css::uno::Reference<css::uno::XInterface> document,
                               css::uno::Reference<css::sheet::XSpreadsheet> sheet, rtl::OUString sheetName,
                               rtl::OUString address, sal_Int32 column, sal_Int32 row);
platform::DispatchPtr MakeWorksheet(std::shared_ptr<COfficeSession> session,
                                    css::uno::Reference<css::uno::XInterface> document,
                                    css::uno::Reference<css::sheet::XSpreadsheet> sheet, rtl::OUString name);
platform::DispatchPtr MakeWorkbook(std::shared_ptr<COfficeSession> session,
                                   css::uno::Reference<css::lang::XComponent> document);
platform::DispatchPtr MakeWorkbooks(std::shared_ptr<COfficeSession> session);

} // namespace office
