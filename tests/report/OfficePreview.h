#pragma once
// What the desktop tests ask the office about its windows.
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>

#include "platform/office/OfficeConnection.h"

namespace kvtest {

// True while some frame of the office shows a print preview (its controller
// is no sheet view).
inline bool PreviewShown()
{
    using namespace ::com::sun::star;
    auto connection = office::COfficeHost::Instance().Acquire();
    uno::Reference<container::XIndexAccess> frames(connection->Desktop()->getFrames(), uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
        uno::Reference<frame::XFrame> frame(frames->getByIndex(i), uno::UNO_QUERY);
        if (frame.is() && frame->getController().is()
            && !uno::Reference<sheet::XSpreadsheetView>(frame->getController(), uno::UNO_QUERY).is())
            return true;
    }
    return false;
}

} // namespace kvtest
