/*
 * Fixtures for the report tests. They move the user's folders under a private temporary root, copy
 * the shipped workbooks into the program folder, and load output settings and language texts
 * through CCom. They also build a sample measurement and a graph bitmap, and read a saved report
 * back through the office. ReadTemplateCellMap learns from the template's Set sheet which cell
 * holds each slot. ReadSavedReport reads those cells and the pictures of the Round sheet, and
 * CompareReport turns every mismatch into one line of text.
 */
#include "tests/report/ccom/ReportFixtures.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "pictures/BitmapFile.h"
#include "platform/office/OfficeConnection.h"
#include "platform/office/OfficeText.h"
#include "platform/system/Folders.h"
#include "platform/ui/MessageBox.h"
#include "results/CDoc.h"
#include "sim/ProfilePicture.h"
#include "platform/system/Utf8.h"

namespace kvtest {

using namespace ::com::sun::star;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// Empty until UsePrivateUserFolders makes the root; it serves as that function's once-only guard
// and tells RemoveUserRoot what to delete.
fs::path g_userRoot;

// Runs at exit through atexit; the error_code overload keeps a failed removal from throwing there.
void RemoveUserRoot()
{
    if (!g_userRoot.empty()) {
        std::error_code ec;
        fs::remove_all(g_userRoot, ec);
    }
}

} // namespace

void UsePrivateUserFolders()
{
    // Later calls return here, so there is one root and one atexit registration per process.
    if (!g_userRoot.empty())
        return;
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char path[] = "/tmp/kv-ccom-XXXXXX";
    if (!mkdtemp(path))
        throw std::runtime_error("cannot make a private folder");
    g_userRoot = path;
    for (const char* name : {"home", "config", "data", "runtime"})
        fs::create_directories(g_userRoot / name);
    // The replace option leaves exactly owner_all, whatever mode create_directories gave the
    // folder.
    fs::permissions(g_userRoot / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("HOME", (g_userRoot / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_userRoot / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_userRoot / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (g_userRoot / "runtime").c_str(), 1);
    std::atexit(RemoveUserRoot);
}

fs::path ProgramFolder() { return fs::path(platform::ProgramFolder()); }

fs::path ShippedWorkbook(const std::wstring& name) { return fs::path(KV_PROGRAM_DIR) / name; }

// The copy goes from KV_PROGRAM_DIR to the folder the program uses at run time and overwrites any
// earlier copy, so each call restores the shipped file.
void InstallShippedWorkbook(const std::wstring& name)
{
    fs::copy_file(ShippedWorkbook(name), ProgramFolder() / name, fs::copy_options::overwrite_existing);
}

void InstallShippedWorkbooks()
{
    for (const wchar_t* name : {L"Output.xls", L"Language.xls", L"Tornaview_1_1.xls", L"Tornaview_1_2.xls",
                                L"Tornaview_2_1.xls", L"Tornaview_2_2.xls"})
        InstallShippedWorkbook(name);
}

// Two passes, each with a fresh CCom pointing at the caller's settings and texts: the first loads
// output settings, the second the language texts, and any nonzero result returns false at once.
bool LoadShippedSetup(int language, Settings& settings, LanguageTexts& texts)
{
    settings.Language() = language;
    for (int job = 0; job < 2; ++job) {
        CCom com;
        com.languageTexts = &texts;
        com.settings = &settings;
        com.languageIndex = language;
        if ((job == 0 ? com.LoadOutputSettings(settings) : com.LoadLanguageTexts(texts)) != 0)
            return false;
    }
    return true;
}

// Only lines starting with a digit count as rows; blank lines, headings and anything else are
// skipped, and a missing file gives no rows. For example, "3\tA\tB" becomes {L"3", L"A", L"B"}.
std::vector<std::vector<std::wstring>> ReadWorkbookSource(const char* name)
{
    std::ifstream in(fs::path(KV_SOURCE_DIR) / "resources" / "workbooks" / name);
    std::vector<std::vector<std::wstring>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] < '0' || line[0] > '9')
            continue;
        std::vector<std::wstring> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(platform::FromUtf8(field));
        rows.push_back(fields);
    }
    return rows;
}

// The rows are read once, on the first call. Column 0 holds the text's number counted from 1, so n
// is matched as n + 1, and column 1 + language holds that language's text: language 0 and n 2 take
// field 1 of row "3".
std::wstring SourceLanguageText(int language, int n)
{
    static const auto rows = ReadWorkbookSource("language.tsv");
    for (const auto& row : rows) {
        if (row.size() > std::size_t(1 + language) && row[0] == std::to_wstring(n + 1))
            return CDoc::TrimSpaces(row[std::size_t(1 + language)]);
    }
    return L"<no such text>";
}

fs::path GraphFilePath()
{
    return fs::path(platform::ShellFolderPath(platform::CSIDL_LOCAL_APPDATA)) / "KV-150Comm" / "1.bmp";
}

// A nonzero result from the bitmap writer is turned into an exception, so callers never go on with
// a missing graph file.
void WriteGraphFile(int width, int height)
{
    const sim::ProfilePicture picture = sim::RenderProfilePicture(width, height);
    fs::create_directories(GraphFilePath().parent_path());
    if (WritePaletteBitmapFile(GraphFilePath().string(), picture.palette.data(), picture.pixels.data(),
                               picture.pixels.size(), picture.width, picture.height)
        != 0)
        throw std::runtime_error("cannot write the graph file");
}

// ResetForLoad runs first, and the fields below then overwrite what it set; texts fills all
// sixteen entries by index.
MeasurementRecord SampleMeasurement(const SlotTable& slots, std::int32_t hasPicture)
{
    MeasurementRecord r;
    r.ResetForLoad(slots);
    const wchar_t* const texts[16] = {L"Work",        L"Operator",    L"Line A",     L"Line B",
                                      L"Line C",      L"Line D",      L"Line E",     L"Line F",
                                      L"SHAFT-4711",  L"K. Tanaka",   L"comment A",  L"comment B",
                                      L"comment C",   L"comment D",   L"comment E",  L"comment F"};
    for (int i = 0; i < 16; ++i)
        r.texts[static_cast<std::size_t>(i)] = texts[i];
    r.stamps = {L"2026/12/12 10:31", L"S-0815"};
    // Condition value, data number, item value, the eight result slots.
    r.values = {L"0.50", L"1234", L"1.55", L"2.10", L"0.84", L"3.33", L"0.12", L"45.0", L"7", L"0.91", L"1.02"};
    r.codes = {2, 3, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    r.hasPicture = hasPicture;
    return r;
}

namespace {

beans::PropertyValue Property(const char* name, uno::Any value)
{
    beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = std::move(value);
    return p;
}

// A document loaded hidden, closed when this goes away.
struct CLoaded {
    explicit CLoaded(const fs::path& path)
    {
        auto connection = office::COfficeHost::Instance().Acquire();
        // Both failures throw, so a constructed object always holds a loaded document.
        if (!connection)
            throw std::runtime_error("no office");
        Reference<frame::XComponentLoader> loader(connection->Desktop(), UNO_QUERY_THROW);
        uno::Sequence<beans::PropertyValue> args(1);
        args.getArray()[0] = Property("Hidden", uno::Any(true));
        document = loader->loadComponentFromURL(office::FileUrl(fs::absolute(path)), "_blank", 0, args);
        if (!document.is())
            throw std::runtime_error("the office could not load " + path.string());
    }
    ~CLoaded()
    {
        try {
            Reference<util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
        } catch (const uno::Exception&) {
        }
    }
    Reference<lang::XComponent> document;
};

// Gives an empty list when the sheet does not exist; only graphic object shapes are listed, and a
// shape without a graphic keeps the default pixel size of GraphicInfo.
std::vector<GraphicInfo> ReadGraphics(const fs::path& path, const std::wstring& sheetName)
{
    CLoaded doc(path);
    std::vector<GraphicInfo> out;
    Reference<sheet::XSpreadsheets> sheets =
        Reference<sheet::XSpreadsheetDocument>(doc.document, UNO_QUERY_THROW)->getSheets();
    if (!sheets->hasByName(office::ToOUString(sheetName)))
        return out;
    Reference<sheet::XSpreadsheet> sheet(sheets->getByName(office::ToOUString(sheetName)), UNO_QUERY_THROW);
    // A sheet's shapes come only through this supplier, which the SDK marks
    // deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Reference<container::XIndexAccess> shapes(
        Reference<drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(), UNO_QUERY_THROW);
#pragma GCC diagnostic pop
    for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
        Reference<lang::XServiceInfo> info(shapes->getByIndex(i), UNO_QUERY);
        if (!info.is() || !info->supportsService("com.sun.star.drawing.GraphicObjectShape"))
            continue;
        GraphicInfo g;
        g.name = office::FromOUString(Reference<container::XNamed>(info, UNO_QUERY_THROW)->getName());
        Reference<graphic::XGraphic> graphic;
        Reference<beans::XPropertySet>(info, UNO_QUERY_THROW)->getPropertyValue("Graphic") >>= graphic;
        if (graphic.is()) {
            awt::Size size;
            Reference<beans::XPropertySet>(graphic, UNO_QUERY_THROW)->getPropertyValue("SizePixel") >>= size;
            g.pixelWidth = size.Width;
            g.pixelHeight = size.Height;
        }
        out.push_back(g);
    }
    return out;
}

// The whole text must be a number: "12" gives 12, while "12a" gives 0 because only two characters
// were used. Empty or non-numeric text makes stoi throw, which also gives 0; callers treat 0 as no
// key, since slots count from 1.
int KeyOf(const std::wstring& text)
{
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        return used == text.size() ? n : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Slots with no cell address or no expected text are skipped; each mismatch adds one line naming
// the group, the slot index from 0 and the cell address.
template <std::size_t N>
void Describe(std::string& out, const char* group, const std::array<std::wstring, N>& expected,
              const std::array<std::wstring, N>& map, const SavedReport& report)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (map[i].empty() || expected[i].empty())
            continue;
        const std::wstring shown = report.contents.Cell(L"Round", map[i]);
        if (shown != expected[i])
            out += std::string(group) + " slot " + std::to_string(i) + " at " + platform::ToUtf8(map[i]) + ": \"" +
                   platform::ToUtf8(shown) + "\" instead of \"" + platform::ToUtf8(expected[i]) + "\"\n";
    }
}

} // namespace

CellMap ReadTemplateCellMap(const fs::path& templatePath)
{
    constexpr int ROWS = 40;
    std::vector<std::pair<std::wstring, std::wstring>> cells;
    for (int row = 1; row <= ROWS; ++row) {
        for (const wchar_t* column : {L"B", L"D", L"E", L"G", L"I"})
            cells.push_back({L"Set", column + std::to_wstring(row)});
    }
    const WorkbookContents set = ReadWorkbook(templatePath.string(), cells);
    CellMap map;
    for (int row = 1; row <= ROWS; ++row) {
        const std::wstring r = std::to_wstring(row);
        if (const int key = KeyOf(set.Cell(L"Set", L"B" + r)); key >= 1 && key <= REPORT_TITLE_SLOTS) {
            map.title[static_cast<std::size_t>(key - 1)] = set.Cell(L"Set", L"D" + r);
            map.comment[static_cast<std::size_t>(key - 1)] = set.Cell(L"Set", L"E" + r);
        }
        if (const int key = KeyOf(set.Cell(L"Set", L"G" + r)); key >= 1 && key <= REPORT_OTHER_SLOTS)
            map.other[static_cast<std::size_t>(key - 1)] = set.Cell(L"Set", L"I" + r);
    }
    return map;
}

// Only addresses that are not empty are read, all from the Round sheet, and the pictures of the
// same sheet come with them.
SavedReport ReadSavedReport(const fs::path& path, const CellMap& map)
{
    std::vector<std::pair<std::wstring, std::wstring>> cells;
    for (const auto* group : {&map.title, &map.comment}) {
        for (const auto& address : *group) {
            if (!address.empty())
                cells.push_back({L"Round", address});
        }
    }
    for (const auto& address : map.other) {
        if (!address.empty())
            cells.push_back({L"Round", address});
    }
    SavedReport report;
    report.contents = ReadWorkbook(path.string(), cells);
    report.graphics = ReadGraphics(path, L"Round");
    return report;
}

// An empty result means that every cell and text box matched.
std::string CompareReport(const SavedReport& report, const CellMap& map, const ReportTexts& texts)
{
    std::string out;
    Describe(out, "title", texts.title, map.title, report);
    Describe(out, "comment", texts.comment, map.comment, report);
    Describe(out, "other", texts.other, map.other, report);
    // Text boxes: prefix and slot number + 1.
    const struct {
        const wchar_t* prefix;
        const std::wstring* texts;
        int count;
    } groups[] = {{L"TEXT_BOX_1_", texts.title.data(), REPORT_TITLE_SLOTS},
                  {L"TEXT_BOX_2_", texts.comment.data(), REPORT_COMMENT_SLOTS},
                  {L"OTHER_BOX_", texts.other.data(), REPORT_OTHER_SLOTS}};
    for (const auto& box : report.contents.boxes) {
        for (const auto& g : groups) {
            if (box.sheet != L"Round" || !box.key.starts_with(g.prefix))
                continue;
            const int n = KeyOf(box.key.substr(std::wcslen(g.prefix)));
            if (n < 1 || n > g.count)
                continue;
            if (box.text != g.texts[n - 1])
                out += "text box " + platform::ToUtf8(box.key) + ": \"" + platform::ToUtf8(box.text) +
                       "\" instead of \"" + platform::ToUtf8(g.texts[n - 1]) + "\"\n";
        }
    }
    return out;
}

// Reads the whole file unchanged in binary mode; a file that cannot be opened gives an empty
// string.
std::string ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}


} // namespace kvtest
