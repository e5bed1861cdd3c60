/*
 * Loads one workbook through the shared office host, hidden, passes its sheets to an optional
 * callback, may store a copy through the Excel 97 filter, then closes it; a failed start or load
 * exits, while a missing UNO interface throws.
 */
#pragma once
// The office alone, as the benchmarks' baseline: load a file as the
// program's office server does, optionally work on it or store it as an
// Excel 97 workbook, close it. A failure ends the benchmark.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "platform/office/OfficeConnection.h"
#include "platform/office/OfficeText.h"

namespace kvbench {

using DocumentWork = std::function<void(const ::com::sun::star::uno::Reference<::com::sun::star::sheet::XSpreadsheets>&)>;

// Prints the step's name to stderr and exits with status 1, so no caller continues past a false
// check.
inline void RequireOffice(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark: %s failed\n", what);
        std::exit(1);
    }
}

inline void LoadStoreClose(const std::filesystem::path& path, sal_Int16 macroMode, const std::filesystem::path& storeAs,
                           const DocumentWork& work = {})
{
    using namespace ::com::sun::star;
    using uno::Reference;
    using uno::UNO_QUERY_THROW;
    auto connection = office::COfficeHost::Instance().Acquire();
    RequireOffice(connection != nullptr, "starting the office");
    Reference<frame::XComponentLoader> loader(connection->Desktop(), UNO_QUERY_THROW);
    // UpdateDocMode 0 leaves links in the file unrefreshed; macroMode is passed through unchanged
    // as the MacroExecutionMode value.
    uno::Sequence<beans::PropertyValue> load(3);
    load.getArray()[0].Name = "Hidden";
    load.getArray()[0].Value <<= true;
    load.getArray()[1].Name = "MacroExecutionMode";
    load.getArray()[1].Value <<= macroMode;
    load.getArray()[2].Name = "UpdateDocMode";
    load.getArray()[2].Value <<= sal_Int16(0);
    Reference<lang::XComponent> doc = loader->loadComponentFromURL(office::FileUrl(path), "_blank", 0, load);
    RequireOffice(doc.is(), "loading a workbook");
    // An empty callback is skipped; the cast throws if the loaded component is not a spreadsheet
    // document.
    if (work)
        work(Reference<sheet::XSpreadsheetDocument>(doc, UNO_QUERY_THROW)->getSheets());
    // An empty storeAs means load and close only.
    if (!storeAs.empty()) {
        uno::Sequence<beans::PropertyValue> store(2);
        store.getArray()[0].Name = "FilterName";
        store.getArray()[0].Value <<= rtl::OUString("MS Excel 97");
        store.getArray()[1].Name = "Overwrite";
        store.getArray()[1].Value <<= true;
        // storeToURL writes a copy and leaves the document bound to its source file; Overwrite
        // replaces an earlier output.
        Reference<frame::XStorable>(doc, UNO_QUERY_THROW)->storeToURL(office::FileUrl(storeAs), store);
    }
    // close(true) hands ownership to any listener that vetoes the close.
    Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
}

} // namespace kvbench
