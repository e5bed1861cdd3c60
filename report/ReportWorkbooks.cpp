// Reading the output settings and the language texts from the program's
// workbooks.
#include "report/CCom.h"

#include <algorithm>

#include "report/ReportSheets.h"
#include "results/CDoc.h"
#include "results/CLocale.h"

namespace {

// The office opens anything, garbage as a text import whose one sheet
// takes the file's name: a workbook beside the program that gives not a
// single key is damaged, and reading it is a failure, not an empty success.
std::int32_t NoValidKey(CCom& com)
{
    if (std::int32_t s = com.FinishWorkbook(); s != 0)
        return s;
    com.excel.ReportFailure(AUTOMATION_INVOKE_FAILED, platform::DISP_E_EXCEPTION);
    return platform::DISP_E_EXCEPTION;
}

} // namespace

std::int32_t CCom::LoadOutputSettings(Settings& target)
{
    if (std::int32_t s = OpenProgramWorkbook(L"Output.xls"); s != 0)
        return s;

    int keys = 0;
    // The slot table: the first row whose key in B is 1 or more starts a
    // block of 30 parameter rows by 21 result-set columns (E to Y).
    std::int32_t s = ScanKeyedRows(report_sheets::OTHER, L'B', false, [&](std::int32_t row, std::int32_t key, bool& done) {
        if (key < 1)
            return std::int32_t{0};
        ++keys;
        done = true;
        for (int j = 0; j < PARAMETER_COUNT; ++j) {
            for (int k = 0; k < RESULT_SET_COUNT; ++k) {
                Progress();
                std::int32_t slot = 0;
                if (std::int32_t r = ReadNumber(report_sheets::OTHER, ColumnName(L'E', k) + std::to_wstring(row + j), slot);
                    r != 0)
                    return r;
                target.defaultSlots[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = slot;
            }
        }
        return std::int32_t{0};
    });
    if (s != 0)
        return s;

    // The comment line count (key 1) and the comment font scale (key 2).
    s = ScanKeyedRows(report_sheets::SET, L'B', true, [&](std::int32_t row, std::int32_t key, bool&) {
        if (key != 1 && key != 2)
            return std::int32_t{0};
        ++keys;
        std::int32_t value = 0;
        if (std::int32_t r = ReadNumber(report_sheets::SET, L"D" + std::to_wstring(row), value); r != 0)
            return r;
        (key == 1 ? target.commentLineCount : target.commentFontScale) = value;
        return std::int32_t{0};
    });
    if (s != 0)
        return s;

    if (keys == 0)
        return NoValidKey(*this);
    if (s = FinishWorkbook(); s != 0)
        return s;
    target.commentLineCount = std::clamp(target.commentLineCount, 0, 6);
    target.commentFontScale = std::clamp(target.commentFontScale, 10, 50);
    return 0;
}

std::int32_t CCom::LoadLanguageTexts(LanguageTexts& table)
{
    if (std::int32_t s = OpenProgramWorkbook(L"Language.xls"); s != 0)
        return s;
    const std::wstring column = ColumnName(L'B', std::clamp(languageIndex, 0, LANGUAGE_COUNT - 1));
    int keys = 0;
    const std::int32_t s = ScanKeyedRows(report_sheets::LANGUAGE, L'A', true, [&](std::int32_t row, std::int32_t key, bool&) {
        if (key < 1 || key > LANGUAGE_TEXT_COUNT)
            return std::int32_t{0};
        std::wstring text;
        double ignored = 0;
        if (std::int32_t r = excel.GetCellValue(report_sheets::LANGUAGE, column + std::to_wstring(row), &text, &ignored);
            r != 0)
            return r;
        table.Set(key - 1, CDoc::TrimSpaces(text));
        ++keys;
        return std::int32_t{0};
    });
    if (s != 0)
        return s;
    if (keys == 0)
        return NoValidKey(*this);
    return FinishWorkbook();
}
