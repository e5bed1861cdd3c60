/*
 * Fills a report template in a spreadsheet application through the excel wrapper, sending the
 * owner window a step message along the way. BuildReport computes all texts first and opens the
 * template. For each of the three text groups it reads a cell map from the Set sheet, writes the
 * texts into the mapped cells and numbered text boxes of the Round sheet, and blanks that group's
 * Box cell; then it deletes the Set and Box sheets and selects A1. The first nonzero wrapper
 * status ends the build, and FinishWorkbook closes the workbook and quits the application
 * afterwards.
 */
#include "report/CCom.h"

#include <array>
#include <functional>

#include "platform/ui/JobNotify.h"
#include "report/ReportSheets.h"
#include "results/CDoc.h"
#include "results/CLocale.h"

// One group of report texts: how many slots, where the "Set" sheet keeps
// its cell map, what its text boxes are called and which "Box" cell is
// blanked after it.
struct CCom::Group {
    int count;
    wchar_t keyColumn;
    wchar_t addressColumn;
    const wchar_t* boxPrefix;
    const wchar_t* resultBox;
};

namespace {
const CCom::Group* Groups()
{
    static const CCom::Group groups[3] = {
        {REPORT_TITLE_SLOTS, L'B', L'D', L"TEXT_BOX_1_", L"D2"},
        {REPORT_COMMENT_SLOTS, L'B', L'E', L"TEXT_BOX_2_", L"E2"},
        {REPORT_OTHER_SLOTS, L'G', L'I', L"OTHER_BOX_", L"I2"},
    };
    return groups;
}
} // namespace

// OpenProgramWorkbook runs this first, so later changes to these members reach the wrapper only at
// the next open.
void CCom::BindWrapper()
{
    excel.ownerWindow = ownerWindow;
    excel.languageIndex = languageIndex;
    excel.languageTexts = languageTexts;
    excel.settings = settings;
}

// Without an owner window no step is reported.
void CCom::Progress()
{
    if (ownerWindow)
        ownerWindow->SendMessage(WM_JOBNOTIFY, JOBNOTIFY_STEP, 0);
}

void CCom::NotifyWindow(std::intptr_t hide)
{
    if (ownerWindow)
        ownerWindow->SendMessage(WM_JOBNOTIFY, JOBNOTIFY_WINDOW, hide);
}

std::int32_t CCom::StartApplication()
{
    Progress();
    return excel.CreateApplication();
}

std::int32_t CCom::OpenProgramWorkbook(const std::wstring& name)
{
    BindWrapper();
    if (std::int32_t s = StartApplication(); s != 0)
        return s;
    Progress();
    return excel.OpenWorkbook(CDoc::ProgramFolderPath(name));
}

std::int32_t CCom::BlankCell(const std::wstring& sheet, const std::wstring& cell)
{
    Progress();
    if (std::int32_t s = excel.SelectSheet(sheet); s != 0)
        return s;
    Progress();
    return excel.SetCellValue(sheet, cell, L" ");
}

// The cell's text is dropped; only its number, passed through RoundKey, comes back, and on failure
// value keeps what it held.
std::int32_t CCom::ReadNumber(const std::wstring& sheet, const std::wstring& cell, std::int32_t& value)
{
    std::wstring text;
    double number = 0;
    if (std::int32_t s = excel.GetCellValue(sheet, cell, &text, &number); s != 0)
        return s;
    value = RoundKey(number);
    return 0;
}

// Rows run from 1 to the used row count, each keyed by its cell in keyColumn; the handler may set
// its flag to stop after the current row, and the first nonzero status from reading or from the
// handler ends the scan.
std::int32_t CCom::ScanKeyedRows(const std::wstring& sheet, wchar_t keyColumn, bool progressEachRow,
                                 const RowHandler& onRow)
{
    Progress();
    if (std::int32_t s = excel.SelectSheet(sheet); s != 0)
        return s;
    Progress();
    std::int32_t rows = 0;
    if (std::int32_t s = excel.GetUsedRowCount(sheet, &rows); s != 0)
        return s;
    bool done = false;
    for (std::int32_t row = 1; row <= rows && !done; ++row) {
        if (progressEachRow)
            Progress();
        std::int32_t key = 0;
        if (std::int32_t s = ReadNumber(sheet, std::wstring(1, keyColumn) + std::to_wstring(row), key); s != 0)
            return s;
        if (std::int32_t s = onRow(row, key, done); s != 0)
            return s;
    }
    return 0;
}

std::int32_t CCom::ReadCellMap(const Group& group, std::wstring* addresses)
{
    return ScanKeyedRows(report_sheets::SET, group.keyColumn, true, [&](std::int32_t row, std::int32_t key, bool&) {
        // Only rows keyed 1 to count are map entries; a later row with the same key overwrites an
        // earlier one. For the first group, key 3 in row 7 stores the trimmed text of D7 in
        // addresses[2].
        if (key < 1 || key > group.count)
            return std::int32_t{0};
        std::wstring text;
        double ignored = 0;
        const std::wstring cell = std::wstring(1, group.addressColumn) + std::to_wstring(row);
        if (std::int32_t s = excel.GetCellValue(report_sheets::SET, cell, &text, &ignored); s != 0)
            return s;
        addresses[key - 1] = CDoc::TrimSpaces(text);
        return std::int32_t{0};
    });
}

std::int32_t CCom::WriteCells(const std::wstring* addresses, const std::wstring* texts, int count)
{
    for (int i = 0; i < count; ++i) {
        if (addresses[i].empty() || texts[i].empty())
            continue;
        Progress();
        if (std::int32_t s = excel.SetCellValue(report_sheets::ROUND, addresses[i], texts[i]); s != 0)
            return s;
    }
    return 0;
}

std::int32_t CCom::WriteTextBoxes(const wchar_t* prefix, const std::wstring* texts, int count)
{
    Progress();
    if (std::int32_t s = excel.SelectSheet(report_sheets::ROUND); s != 0)
        return s;
    // A template may lack any of the boxes: such failures are never shown.
    excel.quiet = 1;
    for (int i = 0; i < count; ++i) {
        Progress();
        // Boxes are named prefix plus slot number from 1, e.g. TEXT_BOX_1_3 for the third title
        // slot; results are ignored, so only a failed sheet selection makes this fail.
        excel.SetDrawingText(report_sheets::ROUND, prefix + std::to_wstring(i + 1), texts[i]);
    }
    excel.quiet = 0;
    return 0;
}

std::int32_t CCom::RemoveWorkSheets()
{
    Progress();
    // Alerts are off only around the two deletions and are turned back on last.
    if (std::int32_t s = excel.SetDisplayAlerts(0); s != 0)
        return s;
    Progress();
    if (std::int32_t s = excel.DeleteSheet(report_sheets::SET); s != 0)
        return s;
    Progress();
    if (std::int32_t s = excel.DeleteSheet(report_sheets::BOX); s != 0)
        return s;
    Progress();
    return excel.SetDisplayAlerts(1);
}

std::int32_t CCom::SelectHome()
{
    Progress();
    return excel.SelectRange(report_sheets::ROUND, L"A1");
}

std::int32_t CCom::BuildReport()
{
    // The texts come first; nothing of this touches the application.
    const ReportTexts texts = FillTexts(*record, *languageTexts, settings->commentLineCount,
                                        CLocale::DecimalSeparator());
    // The template depends on whether the record has a picture and on the paper size.
    const std::wstring name = TemplateName(record->hasPicture, settings->PaperSize());
    if (std::int32_t s = OpenProgramWorkbook(name); s != 0)
        return s;
    if (std::int32_t s = BlankCell(report_sheets::SET, L"M2"); s != 0)
        return s;

    // Indexed in step with Groups(): title, comment, other.
    const std::wstring* groupTexts[3] = {texts.title.data(), texts.comment.data(), texts.other.data()};
    for (int g = 0; g < 3; ++g) {
        const Group& group = Groups()[g];
        // Starts empty, so slots the Set sheet does not map stay empty and WriteCells skips them.
        std::array<std::wstring, REPORT_TITLE_SLOTS> addresses{};
        if (std::int32_t s = ReadCellMap(group, addresses.data()); s != 0)
            return s;
        if (std::int32_t s = WriteCells(addresses.data(), groupTexts[g], group.count); s != 0)
            return s;
        if (std::int32_t s = WriteTextBoxes(group.boxPrefix, groupTexts[g], group.count); s != 0)
            return s;
        if (std::int32_t s = BlankCell(report_sheets::BOX, group.resultBox); s != 0)
            return s;
    }
    // The Set and Box sheets go only after all three groups have read from or written to them.
    if (std::int32_t s = RemoveWorkSheets(); s != 0)
        return s;
    return SelectHome();
}

std::int32_t CCom::FinishWorkbook()
{
    Progress();
    // Alerts are not turned back on, as the application quits next.
    if (std::int32_t s = excel.SetDisplayAlerts(0); s != 0)
        return s;
    Progress();
    if (std::int32_t s = excel.CloseWorkbook(); s != 0)
        return s;
    Progress();
    return excel.QuitApplication();
}

