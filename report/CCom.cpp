#include "report/CCom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "common/CodeTables.h"
#include "platform/ui/JobNotify.h"
#include "platform/ui/MessageBox.h"
#include "results/CDoc.h"
#include "results/CLocale.h"

namespace {

constexpr const wchar_t* SHEET_SET = L"Set";
constexpr const wchar_t* SHEET_ROUND = L"Round";
constexpr const wchar_t* SHEET_BOX = L"Box";
constexpr const wchar_t* FIRST_EXPORT_NAME = L"Tornaview.xls";
constexpr const wchar_t* EXPORT_CAPTION = L"KV-30/150 USB Comm.";
constexpr int EXPORT_QUESTION_TEXT = 83;

// Language text of each parameter's heading; -1 for none.
constexpr std::array<int, PARAMETER_COUNT> PARAMETER_HEADINGS = {
    71, -1, -1, -1, -1, 72, -1, -1, -1, -1, 73, -1, -1, 74, -1,
    -1, 75, 76, 76, 76, 76, 77, 78, 79, 80, 81, 82, 82, 82, 82};

std::mutex g_exportNameMutex;
std::wstring g_lastExportName;

std::wstring UnitText(const LanguageTexts& texts, std::int32_t unit)
{
    return (unit >= 0 && unit < codes::UNIT_COUNT) ? texts[codes::UNIT_TEXT_FIRST + unit] : std::wstring{};
}

} // namespace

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
const CCom::Group* Groups();
} // namespace

std::wstring CCom::LastExportName()
{
    std::lock_guard lock(g_exportNameMutex);
    return g_lastExportName;
}

void CCom::ResetLastExportName()
{
    std::lock_guard lock(g_exportNameMutex);
    g_lastExportName.clear();
}

std::int32_t CCom::RoundKey(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    if (rounded <= -2147483648.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
}

std::wstring CCom::ColumnName(wchar_t base, int offset)
{
    const int position = (base - L'A') + offset;
    if (position < 0 || position > 25)
        return L"A";
    return std::wstring(1, static_cast<wchar_t>(L'A' + position));
}

std::wstring CCom::TemplateName(std::int32_t hasPicture, std::int32_t paperSize)
{
    static const wchar_t* const NAMES[4] = {L"Tornaview_1_1.xls", L"Tornaview_1_2.xls", L"Tornaview_2_1.xls",
                                            L"Tornaview_2_2.xls"};
    const int index = 2 * (hasPicture != 0 ? 1 : 0) + (paperSize != 0 ? 1 : 0);
    return NAMES[index];
}

ReportTexts CCom::FillTexts(const MeasurementRecord& r, const LanguageTexts& L, std::int32_t lineLimit,
                            const std::wstring& separator)
{
    using namespace codes;
    ReportTexts t;
    // Titles and comments: date, work name, operator, comment lines.
    t.title[0] = L[13];
    t.comment[0] = CDoc::DateTimeText(r.stamps[0]);
    t.title[1] = r.texts[0];
    t.comment[1] = r.texts[8];
    t.title[2] = r.texts[1];
    t.comment[2] = r.texts[9];
    for (int i = 0; i < 6; ++i) {
        if (i < lineLimit) {
            t.title[static_cast<std::size_t>(3 + i)] = r.texts[static_cast<std::size_t>(2 + i)];
            t.comment[static_cast<std::size_t>(3 + i)] = r.texts[static_cast<std::size_t>(10 + i)];
        }
    }
    // Conditions.
    t.title[9] = L[37];
    t.comment[9] = std::wstring(TableText(FILTER_TEXTS, r.codes[CODE_FILTER]));
    t.title[10] = L[38];
    t.comment[10] = CDoc::BandText(r, L);
    t.title[11] = L[39];
    t.comment[11] = std::wstring(TableText(MAGNIFICATION_TEXTS, r.codes[CODE_MAGNIFICATION]));
    t.title[12] = L[40];
    t.comment[12] = std::wstring(TableText(REFERENCE_CIRCLE_TEXTS, r.codes[CODE_REFERENCE_CIRCLE]));
    t.title[13] = L[41];
    t.comment[13] = CDoc::ConditionValueText(r, L, separator);
    t.title[14] = L[42];
    t.comment[14] = std::wstring(TableText(ON_OFF_TEXTS, r.codes[CODE_ON_OFF]));
    t.title[15] = L[43];
    t.comment[15] = r.values[1];
    // The measurement item and its main value.
    const std::int32_t item = r.codes[CODE_ITEM];
    t.title[16] = (item >= 0 && item < ITEM_COUNT) ? L[ITEM_TEXT_FIRST + item] : std::wstring{};
    t.comment[16] = CDoc::ItemValueText(r, L, separator);
    t.title[17] = L[62];
    t.comment[17] = CDoc::ValueStateText(r, L);
    // The parameters in their result slots; a later parameter wins a slot.
    const auto& row = r.slotTable[static_cast<std::size_t>(r.ResultSet())];
    for (int j = 0; j < PARAMETER_COUNT; ++j) {
        const std::int32_t v = row[static_cast<std::size_t>(j)];
        if (v < 1 || v > RESULT_SLOT_COUNT)
            continue;
        const int heading = PARAMETER_HEADINGS[static_cast<std::size_t>(j)];
        t.title[static_cast<std::size_t>(17 + v)] =
            (heading >= 0 ? L[heading] : std::wstring{}) + L" " + std::wstring(PARAMETER_NAMES[static_cast<std::size_t>(j)]);
        t.comment[static_cast<std::size_t>(17 + v)] =
            CDoc::FormatDecimal(r.values[static_cast<std::size_t>(2 + v)], separator) + L" "
            + UnitText(L, r.codes[static_cast<std::size_t>(8 + v)]);
    }
    t.other = {L[63], L[12], L[11], L[4]};
    return t;
}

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

void CCom::BindWrapper()
{
    excel.ownerWindow = ownerWindow;
    excel.languageIndex = languageIndex;
    excel.languageTexts = languageTexts;
    excel.settings = settings;
}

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

std::int32_t CCom::ReadNumber(const std::wstring& sheet, const std::wstring& cell, std::int32_t& value)
{
    std::wstring text;
    double number = 0;
    if (std::int32_t s = excel.GetCellValue(sheet, cell, &text, &number); s != 0)
        return s;
    value = RoundKey(number);
    return 0;
}

std::int32_t CCom::ReadCellMap(const Group& group, std::wstring* addresses)
{
    Progress();
    if (std::int32_t s = excel.SelectSheet(SHEET_SET); s != 0)
        return s;
    Progress();
    std::int32_t rows = 0;
    if (std::int32_t s = excel.GetUsedRowCount(SHEET_SET, &rows); s != 0)
        return s;
    for (std::int32_t row = 1; row <= rows; ++row) {
        Progress();
        const std::wstring number = std::to_wstring(row);
        std::int32_t key = 0;
        if (std::int32_t s = ReadNumber(SHEET_SET, std::wstring(1, group.keyColumn) + number, key); s != 0)
            return s;
        if (key < 1 || key > group.count)
            continue;
        std::wstring text;
        double ignored = 0;
        if (std::int32_t s = excel.GetCellValue(SHEET_SET, std::wstring(1, group.addressColumn) + number, &text, &ignored);
            s != 0)
            return s;
        addresses[key - 1] = CDoc::TrimSpaces(text);
    }
    return 0;
}

std::int32_t CCom::WriteCells(const std::wstring* addresses, const std::wstring* texts, int count)
{
    for (int i = 0; i < count; ++i) {
        if (addresses[i].empty() || texts[i].empty())
            continue;
        Progress();
        if (std::int32_t s = excel.SetCellValue(SHEET_ROUND, addresses[i], texts[i]); s != 0)
            return s;
    }
    return 0;
}

std::int32_t CCom::WriteTextBoxes(const wchar_t* prefix, const std::wstring* texts, int count)
{
    Progress();
    if (std::int32_t s = excel.SelectSheet(SHEET_ROUND); s != 0)
        return s;
    // A template may lack any of the boxes: such failures are never shown.
    excel.quiet = 1;
    for (int i = 0; i < count; ++i) {
        Progress();
        excel.SetDrawingText(SHEET_ROUND, prefix + std::to_wstring(i + 1), texts[i]);
    }
    excel.quiet = 0;
    return 0;
}

std::int32_t CCom::RemoveWorkSheets()
{
    Progress();
    if (std::int32_t s = excel.SetDisplayAlerts(0); s != 0)
        return s;
    Progress();
    if (std::int32_t s = excel.DeleteSheet(SHEET_SET); s != 0)
        return s;
    Progress();
    if (std::int32_t s = excel.DeleteSheet(SHEET_BOX); s != 0)
        return s;
    Progress();
    return excel.SetDisplayAlerts(1);
}

std::int32_t CCom::SelectHome()
{
    Progress();
    return excel.SelectRange(SHEET_ROUND, L"A1");
}

std::int32_t CCom::BuildReport()
{
    // The texts come first; nothing of this touches the application.
    const ReportTexts texts = FillTexts(*record, *languageTexts, settings->commentLineCount,
                                        CLocale::DecimalSeparator());
    const std::wstring name = TemplateName(record->hasPicture, settings->PaperSize());
    BindWrapper();
    if (std::int32_t s = StartApplication(); s != 0)
        return s;
    if (std::int32_t s = OpenProgramWorkbook(name); s != 0)
        return s;
    if (std::int32_t s = BlankCell(SHEET_SET, L"M2"); s != 0)
        return s;

    const std::wstring* groupTexts[3] = {texts.title.data(), texts.comment.data(), texts.other.data()};
    for (int g = 0; g < 3; ++g) {
        const Group& group = Groups()[g];
        std::array<std::wstring, REPORT_TITLE_SLOTS> addresses{};
        if (std::int32_t s = ReadCellMap(group, addresses.data()); s != 0)
            return s;
        if (std::int32_t s = WriteCells(addresses.data(), groupTexts[g], group.count); s != 0)
            return s;
        if (std::int32_t s = WriteTextBoxes(group.boxPrefix, groupTexts[g], group.count); s != 0)
            return s;
        if (std::int32_t s = BlankCell(SHEET_BOX, group.resultBox); s != 0)
            return s;
    }
    if (std::int32_t s = RemoveWorkSheets(); s != 0)
        return s;
    return SelectHome();
}

std::int32_t CCom::FinishWorkbook()
{
    Progress();
    if (std::int32_t s = excel.SetDisplayAlerts(0); s != 0)
        return s;
    Progress();
    if (std::int32_t s = excel.CloseWorkbook(); s != 0)
        return s;
    Progress();
    return excel.QuitApplication();
}

std::int32_t CCom::LoadOutputSettings(Settings& target)
{
    BindWrapper();
    if (std::int32_t s = StartApplication(); s != 0)
        return s;
    if (std::int32_t s = OpenProgramWorkbook(L"Output.xls"); s != 0)
        return s;

    // The slot table: the first row whose key in B is 1 or more starts a
    // block of 30 parameter rows by 21 result-set columns (E to Y).
    Progress();
    if (std::int32_t s = excel.SelectSheet(L"Other"); s != 0)
        return s;
    Progress();
    std::int32_t rows = 0;
    if (std::int32_t s = excel.GetUsedRowCount(L"Other", &rows); s != 0)
        return s;
    for (std::int32_t i = 1; i <= rows; ++i) {
        std::int32_t key = 0;
        if (std::int32_t s = ReadNumber(L"Other", L"B" + std::to_wstring(i), key); s != 0)
            return s;
        if (key < 1)
            continue;
        for (int j = 0; j < PARAMETER_COUNT; ++j) {
            for (int k = 0; k < RESULT_SET_COUNT; ++k) {
                Progress();
                std::int32_t slot = 0;
                if (std::int32_t s = ReadNumber(L"Other", ColumnName(L'E', k) + std::to_wstring(i + j), slot); s != 0)
                    return s;
                target.defaultSlots[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = slot;
            }
        }
        break;
    }

    // The comment line count (key 1) and the comment font scale (key 2).
    Progress();
    if (std::int32_t s = excel.SelectSheet(SHEET_SET); s != 0)
        return s;
    Progress();
    if (std::int32_t s = excel.GetUsedRowCount(SHEET_SET, &rows); s != 0)
        return s;
    for (std::int32_t row = 1; row <= rows; ++row) {
        Progress();
        std::int32_t key = 0;
        if (std::int32_t s = ReadNumber(SHEET_SET, L"B" + std::to_wstring(row), key); s != 0)
            return s;
        if (key != 1 && key != 2)
            continue;
        std::int32_t value = 0;
        if (std::int32_t s = ReadNumber(SHEET_SET, L"D" + std::to_wstring(row), value); s != 0)
            return s;
        (key == 1 ? target.commentLineCount : target.commentFontScale) = value;
    }

    if (std::int32_t s = FinishWorkbook(); s != 0)
        return s;
    target.commentLineCount = std::clamp(target.commentLineCount, 0, 6);
    target.commentFontScale = std::clamp(target.commentFontScale, 10, 50);
    return 0;
}

std::int32_t CCom::LoadLanguageTexts(LanguageTexts& table)
{
    BindWrapper();
    if (std::int32_t s = StartApplication(); s != 0)
        return s;
    if (std::int32_t s = OpenProgramWorkbook(L"Language.xls"); s != 0)
        return s;
    Progress();
    if (std::int32_t s = excel.SelectSheet(L"Language"); s != 0)
        return s;
    Progress();
    std::int32_t rows = 0;
    if (std::int32_t s = excel.GetUsedRowCount(L"Language", &rows); s != 0)
        return s;
    const std::wstring column = ColumnName(L'B', std::clamp(languageIndex, 0, LANGUAGE_COUNT - 1));
    for (std::int32_t row = 1; row <= rows; ++row) {
        Progress();
        std::int32_t key = 0;
        if (std::int32_t s = ReadNumber(L"Language", L"A" + std::to_wstring(row), key); s != 0)
            return s;
        if (key < 1 || key > LANGUAGE_TEXT_COUNT)
            continue;
        std::wstring text;
        double ignored = 0;
        if (std::int32_t s = excel.GetCellValue(L"Language", column + std::to_wstring(row), &text, &ignored); s != 0)
            return s;
        table.Set(key - 1, CDoc::TrimSpaces(text));
    }
    return FinishWorkbook();
}

std::int32_t CCom::PrintRound()
{
    Progress();
    return excel.PrintSheet(SHEET_ROUND);
}

std::int32_t CCom::ShowPreview()
{
    Progress();
    if (std::int32_t s = excel.SetVisible(1); s != 0)
        return s;
    NotifyWindow(1);
    Progress();
    // The operator works with the preview meanwhile; a failure has been
    // shown already.
    excel.PreviewSheet(SHEET_ROUND);
    NotifyWindow(0);
    Progress();
    return excel.SetVisible(0);
}

std::int32_t CCom::AskAndSave()
{
    {
        std::lock_guard lock(g_exportNameMutex);
        if (g_lastExportName.empty())
            g_lastExportName = FIRST_EXPORT_NAME;
    }
    Progress();
    if (std::int32_t s = excel.SetVisible(1); s != 0)
        return s;
    NotifyWindow(1);

    // Failures from here to the restore have been shown (or were quiet)
    // and are not passed on.
    [&] {
        Progress();
        const int answer = platform::MessageBox(ownerWindow, (*languageTexts)[EXPORT_QUESTION_TEXT], EXPORT_CAPTION,
                                                platform::MB_YESNO | platform::MB_TOPMOST);
        Progress();
        excel.quiet = (answer == platform::IDNO) ? 1 : 0;
        const std::int32_t selected = excel.SelectSheet(SHEET_ROUND);
        excel.quiet = 0;
        if (selected != 0 || answer != platform::IDYES)
            return;
        Progress();
        if (excel.SetVisible(1) != 0)
            return;
        Progress();
        std::wstring name = LastExportName();
        if (excel.AskSaveAsName(&name) != 0 || name.empty())
            return;
        Progress();
        name = CDoc::ReplaceExtension(name, L".xls");
        Progress();
        std::int32_t resultType = 0;
        if (excel.SaveWorkbookAs(name, &resultType) == 0 && resultType != 0) {
            std::lock_guard lock(g_exportNameMutex);
            g_lastExportName = name;
        }
    }();

    NotifyWindow(0);
    Progress();
    return excel.SetVisible(0);
}

std::int32_t CCom::PrintWorkbook()
{
    if (std::int32_t s = BuildReport(); s != 0)
        return s;
    if (std::int32_t s = PrintRound(); s != 0)
        return s;
    return FinishWorkbook();
}

std::int32_t CCom::PreviewWorkbook()
{
    if (std::int32_t s = BuildReport(); s != 0)
        return s;
    if (std::int32_t s = ShowPreview(); s != 0)
        return s;
    return FinishWorkbook();
}

std::int32_t CCom::ExportWorkbook()
{
    if (std::int32_t s = BuildReport(); s != 0)
        return s;
    if (std::int32_t s = AskAndSave(); s != 0)
        return s;
    return FinishWorkbook();
}

std::int32_t CCom::SaveReportAs(const std::wstring& path)
{
    if (std::int32_t s = BuildReport(); s != 0)
        return s;
    // Nobody is asked here, not even whether an existing file may go: the
    // caller named it.
    Progress();
    if (std::int32_t s = excel.SetDisplayAlerts(0); s != 0)
        return s;
    Progress();
    std::int32_t resultType = 0;
    if (std::int32_t s = excel.SaveWorkbookAs(CDoc::ReplaceExtension(path, L".xls"), &resultType); s != 0)
        return s;
    // The application's generic error counts as success but saved nothing.
    if (resultType == 0) {
        excel.ReportFailure(AUTOMATION_INVOKE_FAILED, static_cast<platform::HRESULT>(0x800A03EC));
        return AUTOMATION_INVOKE_FAILED;
    }
    return FinishWorkbook();
}

std::int32_t RunReport(CCom& com, ReportKind kind, const std::function<std::int32_t()>& saveGraphFile)
{
    if (saveGraphFile)
        if (std::int32_t s = saveGraphFile(); s != 0)
            return s;
    switch (kind) {
    case ReportKind::PRINT:
        return com.PrintWorkbook();
    case ReportKind::PREVIEW:
        return com.PreviewWorkbook();
    case ReportKind::EXPORT:
        return com.ExportWorkbook();
    }
    return 1;
}
