/*
 * Builds and reads spreadsheet files through a running office reached over UNO. Load takes a
 * connection from the shared office host and opens a hidden document, and CClosing holds it so it
 * is closed when the fixture function leaves, also on an exception. MakeWorkbook fills a new calc
 * document with sheets, cells and text shapes and stores it with the MS Excel 97 filter.
 * ReadWorkbook opens a saved file and copies the sheet names, the cells asked for and every named
 * text shape into WorkbookContents, whose lookups search those copies one by one.
 */
#include "tests/platform/office/OfficeFixtures.h"

#include <filesystem>
#include <stdexcept>

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "platform/office/OfficeConnection.h"
#include "platform/office/OfficeText.h"

namespace kvtest {

using namespace ::com::sun::star;
using namespace office;
using uno::Any;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// Builds one named argument in the form the UNO load and store calls take.
beans::PropertyValue Property(const char* name, Any value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = std::move(value);
    return p;
}

// Throws with the host's error text when no connection can be had, and throws again when the
// loader returns no document; "_blank" opens it in a new frame and Hidden keeps it off screen.
Reference<lang::XComponent> Load(const std::string& url)
{
    std::string error;
    auto connection = COfficeHost::Instance().Acquire(&error);
    if (!connection)
        throw std::runtime_error("office: " + error);
    Reference<frame::XComponentLoader> loader(connection->Desktop(), UNO_QUERY_THROW);
    uno::Sequence<beans::PropertyValue> args(1);
    args.getArray()[0] = Property("Hidden", Any(true));
    auto document = loader->loadComponentFromURL(OUString::fromUtf8(url.c_str()), "_blank", 0, args);
    if (!document.is())
        throw std::runtime_error("office could not load " + url);
    return document;
}

// Any UNO exception from close is swallowed so the destructor never throws, including while
// another exception is already unwinding.
struct CClosing {
    Reference<lang::XComponent> document;
    ~CClosing()
    {
        try {
            Reference<util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception&) {
        }
    }
};

} // namespace

void MakeWorkbook(const std::string& path, const std::vector<SheetSpec>& sheets)
{
    CClosing doc{Load("private:factory/scalc")};
    Reference<sheet::XSpreadsheets> all = Reference<sheet::XSpreadsheetDocument>(doc.document, UNO_QUERY_THROW)->getSheets();
    Reference<container::XIndexAccess> byIndex(all, UNO_QUERY_THROW);
    // The new calc document comes with a default sheet; its name is kept so that sheet can be
    // removed once the requested ones sit at indexes 0 to n-1, leaving just the given sheets in
    // the given order. When sheets is empty the default sheet stays.
    const OUString first = Reference<container::XNamed>(byIndex->getByIndex(0), UNO_QUERY_THROW)->getName();
    for (std::size_t i = 0; i < sheets.size(); ++i)
        all->insertNewByName(ToOUString(sheets[i].name), static_cast<sal_Int16>(i));
    if (!sheets.empty())
        all->removeByName(first);
    Reference<lang::XMultiServiceFactory> factory(doc.document, UNO_QUERY_THROW);
    for (const auto& sheetSpec : sheets) {
        Reference<sheet::XSpreadsheet> sheet(all->getByName(ToOUString(sheetSpec.name)), UNO_QUERY_THROW);
        for (const auto& c : sheetSpec.cells) {
            // An address may name a range; getCellByPosition(0, 0) takes its top-left cell, so
            // "B2:C3" writes B2.
            Reference<table::XCell> cell =
                sheet->getCellRangeByName(ToOUString(c.address))->getCellByPosition(0, 0);
            // A wstring goes in through XText as a string, so L"00123" stays text; a double goes
            // through setValue as a number.
            if (const auto* text = std::get_if<std::wstring>(&c.value))
                Reference<text::XText>(cell, UNO_QUERY_THROW)->setString(ToOUString(*text));
            else
                cell->setValue(std::get<double>(c.value));
        }
        Reference<drawing::XShapes> page(
            Reference<drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(), UNO_QUERY_THROW);
        int n = 0;
        for (const auto& b : sheetSpec.textBoxes) {
            Reference<drawing::XShape> shape(factory->createInstance("com.sun.star.drawing.TextShape"),
                                             UNO_QUERY_THROW);
            // Boxes stack down the page: box n (from 0) sits at y = 4000 + 1500·n, e.g. the third
            // at 7000, and each is 1200 high, so neighbours leave a gap of 300.
            shape->setPosition(awt::Point(1000, 4000 + 1500 * n++));
            shape->setSize(awt::Size(6000, 1200));
            page->add(shape);
            Reference<container::XNamed>(shape, UNO_QUERY_THROW)->setName(ToOUString(b.name));
            Reference<text::XText>(shape, UNO_QUERY_THROW)->setString(ToOUString(b.text));
        }
    }
    uno::Sequence<beans::PropertyValue> args(2);
    args.getArray()[0] = Property("FilterName", Any(OUString("MS Excel 97")));
    args.getArray()[1] = Property("Overwrite", Any(true));
    // Writes a copy as Excel 97 and replaces any existing file; the path is made absolute before
    // it becomes a file URL.
    Reference<frame::XStorable>(doc.document, UNO_QUERY_THROW)
        ->storeToURL(FileUrl(std::filesystem::absolute(path)), args);
}

WorkbookContents ReadWorkbook(const std::string& path,
                              const std::vector<std::pair<std::wstring, std::wstring>>& cells)
{
    CClosing doc{Load(FileUrl(std::filesystem::absolute(path)).toUtf8().getStr())};
    WorkbookContents out;
    Reference<sheet::XSpreadsheets> all = Reference<sheet::XSpreadsheetDocument>(doc.document, UNO_QUERY_THROW)->getSheets();
    for (const auto& name : all->getElementNames())
        out.sheetNames.push_back(FromOUString(name));
    // Each requested cell records its shown string and whether its content is TEXT, so a stored
    // 5.0 reads as "5" with isText false; a sheet name that does not exist makes getByName throw.
    for (const auto& [sheetName, address] : cells) {
        Reference<sheet::XSpreadsheet> sheet(all->getByName(ToOUString(sheetName)), UNO_QUERY_THROW);
        Reference<table::XCell> cell = sheet->getCellRangeByName(ToOUString(address))->getCellByPosition(0, 0);
        out.cells.push_back({sheetName, address, FromOUString(Reference<text::XText>(cell, UNO_QUERY_THROW)->getString()),
                             cell->getType() == table::CellContentType_TEXT});
    }
    // Every shape on every sheet's draw page is looked at, and only those that have both a name
    // and text are kept as boxes.
    for (const auto& name : out.sheetNames) {
        Reference<sheet::XSpreadsheet> sheet(all->getByName(ToOUString(name)), UNO_QUERY_THROW);
        Reference<container::XIndexAccess> shapes(
            Reference<drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(), UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
            Reference<container::XNamed> named(shapes->getByIndex(i), UNO_QUERY);
            Reference<text::XText> text(named, UNO_QUERY);
            if (named.is() && text.is())
                out.boxes.push_back({name, FromOUString(named->getName()), FromOUString(text->getString()), true});
        }
    }
    return out;
}

// "<not read>" marks an address that was not in ReadWorkbook's list, distinct from "" for a cell
// that was read and is empty.
std::wstring WorkbookContents::Cell(const std::wstring& sheet, const std::wstring& address) const
{
    for (const auto& e : cells) {
        if (e.sheet == sheet && e.key == address)
            return e.text;
    }
    return L"<not read>";
}

// False both for a cell that was read and holds no text and for one that was never asked for.
bool WorkbookContents::CellIsText(const std::wstring& sheet, const std::wstring& address) const
{
    for (const auto& e : cells) {
        if (e.sheet == sheet && e.key == address)
            return e.isText;
    }
    return false;
}

// With two boxes of one name on a sheet, the first one read is returned.
std::wstring WorkbookContents::TextBox(const std::wstring& sheet, const std::wstring& name) const
{
    for (const auto& e : boxes) {
        if (e.sheet == sheet && e.key == name)
            return e.text;
    }
    return L"<no such box>";
}

} // namespace kvtest
