#pragma once
// What the comment dialog edits, apart from its widgets: the working copies
// taken from the record and the settings when it opens and given back only
// when it closes with OK, and the rules that turn a stored comment line
// count or focus index into boxes. Qt-free.
#include <array>
#include <cstdint>
#include <string>

#include "common/ControlIds.h"
#include "common/MeasurementRecord.h"
#include "settings/Settings.h"

constexpr int COMMENT_BOX_COUNT = 16;   // edit box i is IDC_COMMENT_FIRST_BOX + i
constexpr int COMMENT_LINE_LIMIT = 6;   // comment lines the dialog has
// Language text of the dialog's caption.
constexpr int COMMENT_CAPTION_TEXT = 4;

struct CommentWork {
    std::array<std::wstring, COMMENT_BOX_COUNT> texts{};
    std::int32_t width = 0;   // outer size in pixels ("DLG_C_WIDTH", "DLG_C_HEIGHT")
    std::int32_t height = 0;
    std::int32_t focus = 0;   // box left last ("FOCUS")

    static CommentWork From(const MeasurementRecord& record, const Settings& settings);
    void GiveBack(MeasurementRecord& record, Settings& settings) const;
};

constexpr int CommentBoxId(int box) { return IDC_COMMENT_FIRST_BOX + box; }

// Comment lines shown for the settings' count: a count below 0 shows none,
// one above 6 shows all six.
int CommentLinesShown(std::int32_t lineCount);
// Whether box 0 to 15 is shown with that many comment lines: the work-name
// and operator boxes always, comment line i's title and content when i is
// below the count.
bool CommentBoxShown(int box, int linesShown);
// The box that takes the focus when the dialog opens: the stored index when
// it names a shown box, else box 0 (the work-name title, the first box in
// the tab order and the box of a first start).
int FocusBoxFor(std::int32_t focus, int linesShown);
// The starting font height of the layout pass: the caption font height
// times the comment font scale in tenths. A scale outside 10 to 50 (the
// output workbook was not read) counts as the nearest of the two, so the
// texts never start at height 0.
int CommentFontHeight(int captionFontHeight, std::int32_t fontScale);
