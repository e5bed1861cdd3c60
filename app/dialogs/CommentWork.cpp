/*
 * Copies the comment texts, focus and size between the record, the settings and the dialog's
 * working copy. It also clamps stored counts into shown lines, boxes and a font height.
 */
#include "app/dialogs/CommentWork.h"

#include <algorithm>

CommentWork CommentWork::From(const MeasurementRecord& record, const Settings& settings)
{
    CommentWork work;
    work.texts = record.texts;
    work.focus = settings.Focus();
    work.width = settings.CommentWidth();
    work.height = settings.CommentHeight();
    return work;
}

void CommentWork::GiveBack(MeasurementRecord& record, Settings& settings) const
{
    record.texts = texts;
    settings.Focus() = focus;
    settings.CommentWidth() = width;
    settings.CommentHeight() = height;
}

int CommentLinesShown(std::int32_t lineCount)
{
    return std::clamp<std::int32_t>(lineCount, 0, COMMENT_LINE_LIMIT);
}

bool CommentBoxShown(int box, int linesShown)
{
    if (box < 0 || box >= COMMENT_BOX_COUNT)
        return false;
    // Boxes 0–7 and 8–15 share positions: box 1 gives -1 and is always shown; with 3 lines, box 4
    // gives 2 (shown) and box 13 gives 3 (hidden).
    const int line = box % 8 - 2;  // -2, -1: work name and operator
    return line < linesShown;
}

int FocusBoxFor(std::int32_t focus, int linesShown)
{
    return CommentBoxShown(focus, linesShown) ? focus : 0;
}

int CommentFontHeight(int captionFontHeight, std::int32_t fontScale)
{
    // Integer tenths: caption 12 with scale 15 gives 18, scale 0 counts as 10 and gives 12, scale
    // 99 counts as 50 and gives 60.
    return captionFontHeight * std::clamp<std::int32_t>(fontScale, 10, 50) / 10;
}
