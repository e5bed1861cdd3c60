#pragma once
// Workbooks for the tests, made by the office itself: a test describes the
// sheets, cells and named text boxes, and the office saves them as .xls.
// Also reads saved files back, independently of the automation layer.
#include <string>
#include <variant>
#include <vector>

namespace kvtest {

struct CellSpec {
    std::wstring address;
    std::variant<std::wstring, double> value;
};

struct TextBoxSpec {
    std::wstring name;
    std::wstring text;
};

struct SheetSpec {
    std::wstring name;
    std::vector<CellSpec> cells;
    std::vector<TextBoxSpec> textBoxes;
};

// Writes an Excel 97-2003 workbook with the sheets in the order given.
void MakeWorkbook(const std::string& path, const std::vector<SheetSpec>& sheets);

struct WorkbookContents {
    std::vector<std::wstring> sheetNames;
    // The text of a cell as the office shows it, "" when empty.
    std::wstring Cell(const std::wstring& sheet, const std::wstring& address) const;
    std::wstring TextBox(const std::wstring& sheet, const std::wstring& name) const;
    bool CellIsText(const std::wstring& sheet, const std::wstring& address) const;

    struct Entry {
        std::wstring sheet, key, text;
        bool isText = false;
    };
    std::vector<Entry> cells, boxes;
};

// Opens a saved workbook and reads the cells asked for and every named text box.
WorkbookContents ReadWorkbook(const std::string& path,
                              const std::vector<std::pair<std::wstring, std::wstring>>& cells);

} // namespace kvtest
