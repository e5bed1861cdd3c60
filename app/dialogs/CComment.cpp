#include "app/dialogs/CComment.h"

#include <QEvent>

#include <algorithm>
#include <array>

#include "pictures/ControlMath.h"
#include "pictures/WindowFonts.h"

namespace {

using platform::Rect;

constexpr int MINIMUM_SIZE_INDEX = 1;  // CControl::MinimumSize: the comment dialog
constexpr int LANGUAGE_TEXT_CLOSE = 7;
// Names for screen readers: the work-name, operator and comment lines.
constexpr int LANGUAGE_TEXT_WORK = 14;
constexpr int LANGUAGE_TEXT_OPERATOR = 15;

constexpr std::array<int, COMMENT_BOX_COUNT> BOXES = {1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511,
                                                      1512, 1513, 1514, 1515, 1516, 1517, 1518, 1519};

// Every layout pass starts from these rectangles.
constexpr std::array<int, 8> ROW_TOPS = {10, 40, 75, 100, 125, 150, 175, 200};
constexpr std::array<LayoutRow, 19> RESET = [] {
    std::array<LayoutRow, 19> rows{};
    for (int i = 0; i < 8; ++i) {
        rows[i] = {BOXES[i], PixelRect(7, ROW_TOPS[i], 105, 12)};
        rows[8 + i] = {BOXES[8 + i], PixelRect(117, ROW_TOPS[i], 170, 12)};
    }
    rows[16] = {IDC_DIALOG_CLOSE, PixelRect(239, 71, 100, 60)};
    rows[17] = {IDC_COMMENT_HEAD_GROUP, PixelRect(4, 0, 290, 65)};
    rows[18] = {IDC_COMMENT_LINES_GROUP, PixelRect(4, 60, 290, 65)};
    return rows;
}();
// The margin: the top of box 1504 after the reset.
constexpr int MARGIN = 10;
// The group boxes keep this distance to both sides of the client area.
constexpr int GROUP_INSET = 4;

CSmallDialog::SharedState g_shared;

} // namespace

CComment::CComment(QWidget* parent) : CSmallDialog(parent, g_shared)
{
    // The template: 301 × 111 dialog units, a sizing border.
    setWindowTitle(QStringLiteral("COMMENT"));
    const Rect client = platform::MapDialogRect({0, 0, 301, 111});
    resize(client.Width(), client.Height());
    for (const LayoutRow& row : RESET) {
        if (row.id == IDC_DIALOG_CLOSE)
            AddControl(platform::ControlKind::PushButton, row.id, QStringLiteral("Quit"), platform::ToQRect(row.rect));
        else if (row.id == IDC_COMMENT_HEAD_GROUP || row.id == IDC_COMMENT_LINES_GROUP)
            AddControl(platform::ControlKind::GroupBox, row.id, QString(), platform::ToQRect(row.rect));
        else
            AddControl(platform::ControlKind::Edit, row.id, QString(), platform::ToQRect(row.rect));
    }
    platform::ShowControl(this, IDC_COMMENT_LINES_GROUP, false);
    for (int id : BOXES)
        Control(id)->installEventFilter(this);
    // Tab order: the titles, then the contents, then the close button.
    for (std::size_t i = 1; i < BOXES.size(); ++i)
        QWidget::setTabOrder(Control(BOXES[i - 1]), Control(BOXES[i]));
}

int CComment::Edit(QWidget* parent, const LanguageTexts& texts, Settings& settings, MeasurementRecord& record)
{
    CComment dialog(parent);
    dialog.m_texts = &texts;
    dialog.m_settings = &settings;
    dialog.m_work = CommentWork::From(record, settings);
    const int result = dialog.exec();
    if (result == QDialog::Accepted)
        dialog.m_work.GiveBack(record, settings);
    return result;
}

void CComment::OnInitDialog()
{
    static Settings noSettings;
    if (!m_settings)
        m_settings = &noSettings;

    // The edit boxes keep the platform's own colours: they ask as edits.
    SetUpFrame(BOXES);

    // Restore the size: top-left kept, the working width and height. A
    // width stored on a wider screen is cut to this one's: the font would
    // otherwise shrink to nothing trying to fit a width it does not set.
    Rect rect = platform::WindowRect(this);
    rect.right = rect.left + std::min(m_work.width, m_layout.ScreenSize().width);
    rect.bottom = rect.top + m_work.height;
    platform::MoveWindow(this, rect);
    ApplySizeRules(true);

    LayoutPass();
    ApplySizeRules(true);
    FontCheck(true);
    StartChecks();

    const int box = FocusBoxFor(m_work.focus, CommentLinesShown(m_settings->commentLineCount));
    Control(BOXES[box])->setFocus(Qt::OtherFocusReason);
}

void CComment::LayoutPass()
{
    const int lines = CommentLinesShown(m_settings->commentLineCount);
    const int language = m_settings->Language();

    // Font fitting: from the caption font height times the comment font
    // scale, one pixel lower while the dialog is larger than the screen.
    int height = CommentFontHeight(CaptionFontHeight(), m_settings->commentFontScale);
    do {
        ApplyFont(this, BOXES[0], m_font, language, height);
        const int lineHeight = m_layout.LineHeight(m_font);
        for (const LayoutRow& row : RESET)
            platform::MoveControl(this, row.id, row.rect);
        VerticalLayout(lineHeight, lines);
        HorizontalLayout();
    } while (m_layout.ShrinkStep(height));
    // The controls take the font that fits once; nothing in the loop
    // measures them, only the font.
    m_layout.SetFonts(m_font, BOXES);

    // Texts. What is being typed in the focused box is taken first, so a
    // pass while the operator types (the window was resized, the caption
    // font changed) never puts the old text back; only texts that differ
    // are set, so the caret stays where it is.
    TakeFocusedBox();
    std::vector<ControlText> changed;
    for (int i = 0; i < COMMENT_BOX_COUNT; ++i)
        if (platform::ControlText(this, BOXES[i]) != m_work.texts[i])
            changed.push_back({BOXES[i], m_work.texts[i]});
    m_layout.SetTexts(changed);
    for (int i = 0; i < COMMENT_BOX_COUNT; ++i)
        platform::ShowControl(this, BOXES[i], CommentBoxShown(i, lines));

    FitCloseButton(Texts()[LANGUAGE_TEXT_CLOSE], language);
    // Until the language texts are read the template caption stays.
    if (!Texts()[COMMENT_CAPTION_TEXT].empty())
        setWindowTitle(QString::fromStdWString(Texts()[COMMENT_CAPTION_TEXT]));
    SetAccessibleNames();

    platform::Redraw(this, 0);
}

void CComment::VerticalLayout(int lineHeight, int lines)
{
    const int head[] = {IDC_COMMENT_WORK_TITLE, IDC_COMMENT_OPERATOR_TITLE};
    const int headContent[] = {IDC_COMMENT_WORK_NAME, IDC_COMMENT_OPERATOR};
    const int firsts[] = {IDC_COMMENT_WORK_TITLE, IDC_COMMENT_WORK_NAME};

    // Work name and operator, M below the top of their frame, which ends M
    // below them.
    m_layout.SpanFrom(IDC_COMMENT_HEAD_GROUP, IDC_COMMENT_WORK_TITLE, MARGIN, 0);
    m_layout.SpanFrom(IDC_COMMENT_HEAD_GROUP, IDC_COMMENT_WORK_NAME, MARGIN, 0);
    m_layout.SetHeights(firsts, lineHeight, controlmath::NO_LIMIT);
    m_layout.StackBelow(head, lineHeight);
    m_layout.StackBelow(headContent, lineHeight);
    m_layout.ExtendTo(IDC_COMMENT_OPERATOR_TITLE, IDC_COMMENT_HEAD_GROUP, MARGIN);

    // The comment lines in their own frame below, when there are any.
    int lastGroup = IDC_COMMENT_HEAD_GROUP;
    if (lines > 0) {
        const int titles[] = {1506, 1507, 1508, 1509, 1510, 1511};
        const int contents[] = {1514, 1515, 1516, 1517, 1518, 1519};
        const int lineFirsts[] = {IDC_COMMENT_LINE_TITLE, IDC_COMMENT_LINE_CONTENT};
        m_layout.SpanFrom(IDC_COMMENT_HEAD_GROUP, IDC_COMMENT_LINES_GROUP, MARGIN, 1);
        m_layout.SpanFrom(IDC_COMMENT_LINES_GROUP, IDC_COMMENT_LINE_TITLE, MARGIN, 0);
        m_layout.SpanFrom(IDC_COMMENT_LINES_GROUP, IDC_COMMENT_LINE_CONTENT, MARGIN, 0);
        m_layout.SetHeights(lineFirsts, lineHeight, controlmath::NO_LIMIT);
        m_layout.StackBelow(titles, lineHeight);
        m_layout.StackBelow(contents, lineHeight);
        m_layout.ExtendTo(IDC_COMMENT_LINE_CONTENT + lines - 1, IDC_COMMENT_LINES_GROUP, MARGIN);
        platform::ShowControl(this, IDC_COMMENT_LINES_GROUP, true);
        lastGroup = IDC_COMMENT_LINES_GROUP;
    } else {
        platform::ShowControl(this, IDC_COMMENT_LINES_GROUP, false);
    }

    // The close button M below the last frame; the dialog ends M below it.
    m_layout.PlaceBelowOrRight(lastGroup, IDC_DIALOG_CLOSE, MARGIN, 0);
    m_layout.FitOwnerTo(IDC_DIALOG_CLOSE, IDC_COMMENT_WORK_TITLE, 1);
}

void CComment::HorizontalLayout()
{
    const int width = platform::ClientRect(this).Width();
    for (int id : {IDC_COMMENT_HEAD_GROUP, IDC_COMMENT_LINES_GROUP}) {
        Rect group = platform::ControlRect(this, id);
        group.right = width - GROUP_INSET;
        platform::MoveControl(this, id, group);
    }
    // The button keeps its size, right-aligned with the frames.
    Rect button = platform::ControlRect(this, IDC_DIALOG_CLOSE);
    const int buttonWidth = button.Width();
    button.right = width - GROUP_INSET;
    button.left = button.right - buttonWidth;
    platform::MoveControl(this, IDC_DIALOG_CLOSE, button);
    // Two columns of equal width, split in the middle.
    const int left = RESET[0].rect.left;
    const int columnWidth = width / 2 - left;
    for (int i = 0; i < 8; ++i) {
        Rect title = platform::ControlRect(this, BOXES[i]);
        title.left = left;
        title.right = width / 2;
        platform::MoveControl(this, BOXES[i], title);
        Rect content = platform::ControlRect(this, BOXES[8 + i]);
        content.left = width / 2;
        content.right = width / 2 + columnWidth;
        platform::MoveControl(this, BOXES[8 + i], content);
    }
}

int CComment::ApplySizeRules(bool force)
{
    Rect rect = platform::WindowRect(this);
    bool changed = false;
    // Never narrower than the minimum.
    const platform::Size minimum = m_layout.MinimumSize(MINIMUM_SIZE_INDEX);
    if (rect.Width() < minimum.width) {
        rect.right = rect.left + minimum.width;
        changed = true;
    }
    // The top-left corner within the screen.
    if (m_layout.ClampToScreen(rect.left, rect.top))
        changed = true;
    if (rect.Width() < minimum.width)
        return 0;
    if (rect.Width() != m_shared.rect.Width() || rect.Height() != m_shared.rect.Height())
        changed = true;
    // The height follows the contents: the button's bottom plus the margin.
    const Rect button = platform::ClientToScreen(this, platform::ControlRect(this, IDC_DIALOG_CLOSE));
    rect.bottom = button.bottom + MARGIN;
    if (changed || force)
        platform::MoveWindow(this, rect);
    m_shared.rect = rect;
    return changed ? 1 : 0;
}

void CComment::OnTimer(int id)
{
    if (id != TIMER_CHECKS)
        return;
    FontCheck(false);
    if (ApplySizeRules(false)) {
        HorizontalLayout();
        const Rect rect = platform::WindowRect(this);
        m_work.width = rect.Width();
        m_work.height = rect.Height();
        LayoutPass();
    }
}

void CComment::TakeBox(int box)
{
    m_work.texts[box] = platform::ControlText(this, BOXES[box]);
    m_work.focus = box;
}

void CComment::TakeFocusedBox()
{
    for (int i = 0; i < COMMENT_BOX_COUNT; ++i)
        if (Control(BOXES[i]) && Control(BOXES[i])->hasFocus())
            TakeBox(i);
}

bool CComment::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < COMMENT_BOX_COUNT; ++i)
            if (watched == Control(BOXES[i]))
                TakeBox(i);
    }
    return platform::QtDialog::eventFilter(watched, event);
}

void CComment::accept()
{
    TakeFocusedBox();
    platform::QtDialog::accept();
}

void CComment::SetAccessibleNames()
{
    const LanguageTexts& texts = Texts();
    auto lineName = [&texts](int box) {
        const int line = box % 8;
        if (line == 0)
            return texts[LANGUAGE_TEXT_WORK];
        if (line == 1)
            return texts[LANGUAGE_TEXT_OPERATOR];
        return texts[COMMENT_CAPTION_TEXT] + L" " + std::to_wstring(line - 1);
    };
    for (int i = 0; i < COMMENT_BOX_COUNT; ++i) {
        // A content box is named by the title the operator gave its line.
        std::wstring name = lineName(i);
        if (i >= 8 && !m_work.texts[i - 8].empty())
            name = m_work.texts[i - 8];
        Control(BOXES[i])->setAccessibleName(QString::fromStdWString(name));
    }
    Control(IDC_COMMENT_HEAD_GROUP)
        ->setAccessibleName(QString::fromStdWString(texts[LANGUAGE_TEXT_WORK] + L", " + texts[LANGUAGE_TEXT_OPERATOR]));
    Control(IDC_COMMENT_LINES_GROUP)->setAccessibleName(QString::fromStdWString(texts[COMMENT_CAPTION_TEXT]));
}
