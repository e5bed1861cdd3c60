// Small helpers shared by the office server's objects.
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

// The name goes through createFromAscii, so it must be plain ASCII.
beans::PropertyValue Property(const char* name, Any value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = std::move(value);
    return p;
}

// Copies the listed values into a UNO sequence; the length is cast to sal_Int32.
Sequence<beans::PropertyValue> Properties(std::initializer_list<beans::PropertyValue> list)
{
    return Sequence<beans::PropertyValue>(list.begin(), static_cast<sal_Int32>(list.size()));
}

VARIANT Object(DispatchPtr object) { return VARIANT::Dispatch(std::move(object)); }

// Throws if the document is not a model. A model with no current controller gives an empty frame,
// which callers must check.
Reference<frame::XFrame> FrameOf(const Reference<uno::XInterface>& document)
{
    Reference<frame::XModel> model(document, UNO_QUERY_THROW);
    Reference<frame::XController> controller = model->getCurrentController();
    if (!controller.is())
        return {};
    return controller->getFrame();
}

// Does nothing when there is no frame or container window. A window is raised to the front only
// when it is being shown.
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

// Checks only the minimum count; extra arguments are allowed and ignored by callers.
bool NeedsArgs(const std::vector<VARIANT>& args, std::size_t count) { return args.size() >= count; }

// The shapes of a sheet. The supplier interface is marked deprecated for
// documents with several pages, but it is how a sheet gives its one page.
Reference<container::XIndexAccess> ShapesOf(const Reference<sheet::XSpreadsheet>& sheet)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Throws if the sheet has no draw page supplier, or if the page cannot be indexed.
    return Reference<container::XIndexAccess>(
        Reference<drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(), UNO_QUERY_THROW);
#pragma GCC diagnostic pop
}

// Lists the shapes in draw-page order. A shape without a name interface is left out, and one with
// a name but no shape interface gets an empty reference, which ShapeNamed skips.
std::vector<NamedShape> NamedShapesOf(const Reference<sheet::XSpreadsheet>& sheet)
{
    std::vector<NamedShape> named;
    Reference<container::XIndexAccess> shapes = ShapesOf(sheet);
    const sal_Int32 count = shapes->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        Reference<container::XNamed> shape(shapes->getByIndex(i), UNO_QUERY);
        if (shape.is())
            named.emplace_back(shape->getName(), Reference<drawing::XShape>(shape, UNO_QUERY));
    }
    return named;
}

// A number is tried first, then a text that is not empty. An empty text, a void value or any other
// type gives nullopt, and the caller then decides what the value is.
std::optional<VARIANT> NumberOrText(const Any& value)
{
    double number;
    OUString text;
    if (value >>= number)
        return VARIANT::R8(number);
    if ((value >>= text) && !text.isEmpty())
        return VARIANT::Bstr(FromOUString(text));
    return std::nullopt;
}

} // namespace office
