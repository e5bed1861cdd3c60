// What the office server has read of the open documents' sheets.
#include "platform/office/OfficeMembers.h"

#include <cwctype>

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

// Creates the cache on the first call, under the session mutex. Every later call returns the same
// object, which the session keeps alive through its shared_ptr. Callers use the returned reference
// after the session mutex is released, so the cache's own mutex guards its contents.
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
    // Letters count as a base-26 number with no zero: A is 1, Z is 26, AA is 27. For example, "B7"
    // gives column 2 and row 7, which the function returns zero-based as (1, 6).
    std::size_t i = 0;
    sal_Int32 column = 0;
    while (i < address.size() && ((address[i] >= L'A' && address[i] <= L'Z') || (address[i] >= L'a' && address[i] <= L'z'))) {
        // towupper lets lower-case letters count as their capitals, so "b7" means the same as
        // "B7".
        column = column * 26 + (std::towupper(address[i]) - L'A' + 1);
        // A fourth letter is refused, and so is any column above 1024. "AMJ" works out to 1*676 +
        // 13*26 + 10 = 1024 and passes, while "AMK" gives 1025 and fails.
        if (++i > 3 || column > 1024)
            return std::nullopt;
    }
    // The address needs at least one letter followed by at least one digit, so "7" and "B" are
    // both refused.
    if (i == 0 || i == address.size())
        return std::nullopt;
    sal_Int32 row = 0;
    for (; i < address.size(); ++i) {
        if (address[i] < L'0' || address[i] > L'9')
            return std::nullopt;
        row = row * 10 + (address[i] - L'0');
        // Leading zeros are accepted ("B07" is row 7). A row above 1048576, or row 0 as in "B0",
        // is refused.
        if (row > 1048576)
            return std::nullopt;
    }
    if (row < 1)
        return std::nullopt;
    return std::make_pair(column - 1, row - 1);
}

} // namespace office
