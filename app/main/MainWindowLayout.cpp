// The main window's layout pass, its size rules, restoring and tracking
// its size, and the accessible names its texts give the controls. Every
// control is measured and moved through the window's CControl; the
// arithmetic is MainLayout's.
#include <QStyle>

#include <algorithm>
#include <array>
#include <vector>

#include "app/buttons/CButtonEx.h"
#include "app/main/DOD150A_RODIDiz.h"
#include "app/main/MainControls.h"
#include "app/main/MainFrameBox.h"
#include "pictures/ControlMath.h"
#include "pictures/WindowFonts.h"

namespace {

// Controls whose text uses the fitted font.
constexpr int FONT_CONTROLS[] = {IDC_CAPTION_LOAD,     IDC_CAPTION_AUTO_PRINT, IDC_CAPTION_PAPER,
                                 IDC_CAPTION_LEFT,     IDC_CAPTION_MIDDLE,     IDC_NOTICE,
                                 IDC_REVISION,         IDC_PANEL_CONDITIONS,   IDC_PANEL_ITEM,
                                 IDC_PANEL_VALUE_STATE, IDC_PANEL_RESULTS,     IDC_AUTO_PRINT_ON,
                                 IDC_AUTO_PRINT_OFF,   IDC_PAPER_0,            IDC_PAPER_1,
                                 IDC_FIGURE};
// Controls one text row high.
constexpr int ROW_CONTROLS[] = {IDC_CAPTION_LEFT,  IDC_CAPTION_MIDDLE, IDC_CAPTION_LOAD, IDC_CAPTION_AUTO_PRINT,
                                IDC_CAPTION_PAPER, IDC_NOTICE,         IDC_REVISION,     IDC_AUTO_PRINT_ON,
                                IDC_AUTO_PRINT_OFF, IDC_PAPER_0,       IDC_PAPER_1};
// The middle panels, stacked one text row each from the item down.
constexpr int MIDDLE_PANELS[] = {IDC_PANEL_ITEM, IDC_PANEL_VALUE_STATE, IDC_PANEL_RESULTS};
// (caption, frame) pairs with the language text of each caption.
constexpr struct {
    int caption, frame, text;
} FRAME_CAPTIONS[] = {{IDC_CAPTION_LOAD, IDC_FRAME_LOAD, 8},
                      {IDC_CAPTION_AUTO_PRINT, IDC_FRAME_AUTO_PRINT, 9},
                      {IDC_CAPTION_PAPER, IDC_FRAME_PAPER, 10},
                      {IDC_CAPTION_LEFT, IDC_FRAME_LEFT, 11},
                      {IDC_CAPTION_MIDDLE, IDC_FRAME_MIDDLE, 12}};
// Option and check captions with their language texts.
constexpr struct {
    int id, text;
} OPTION_CAPTIONS[] = {{IDC_AUTO_PRINT_ON, 16}, {IDC_AUTO_PRINT_OFF, 17}, {IDC_PAPER_0, 18},
                       {IDC_PAPER_1, 19},       {IDC_FIGURE, 20}};

// The accessible names of the controls without a language text.
constexpr struct {
    int id;
    const char* name;
} FIXED_NAMES[] = {{IDC_PANEL_CONDITIONS, "Measuring conditions"},
                   {IDC_PANEL_ITEM, "Measurement item and result"},
                   {IDC_PANEL_VALUE_STATE, "Value state"},
                   {IDC_PANEL_RESULTS, "Evaluated parameters"},
                   {IDC_GRAPH_FRAME, "Graph"},
                   {IDC_GRAPH_SOURCE, "Graph at full size"},
                   {IDC_PROGRESS, "Progress"},
                   {IDC_NOTICE, "Notice"},
                   {IDC_REVISION, "Revision"},
                   {IDC_LOGO, "Logo"},
                   {IDC_LOGO_OLD, "Logo"},
                   {IDC_RULE, "Rule"}};

// The one-line notice at the bottom of the window.
constexpr wchar_t NOTICE_TEXT[] = L"KV-150 Comm, USB communication utility, 2026";

void SetAccessible(QWidget* widget, const QString& name)
{
    if (widget && widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

} // namespace

// ---- The layout pass ----

int DOD150A_RODIDiz::CaptionFontHeight()
{
    return ::CaptionFontHeight();
}

void DOD150A_RODIDiz::LayoutPass()
{
    // Scale every control from the template.
    const platform::Rect client = platform::ClientRect(this);
    for (const TemplateControl& c : MAIN_LAYOUT)
        layout_.MoveControl(c.id, ScaleTemplateRect(c, client.Width(), client.Height()));

    // Fit one font: from the caption font's height down until a text row
    // above the left panel no longer reaches into it.
    const int language = settings_.Language();
    const int captionRow[] = {IDC_CAPTION_LEFT};
    const int panelTop = layout_.ControlRect(IDC_PANEL_CONDITIONS).top;
    int line = 0;
    for (int h = CaptionFontHeight();; --h) {
        ApplyFont(this, 0, font_, language, h);
        line = layout_.LineHeight(font_);
        layout_.SetHeights(captionRow, line, controlmath::NO_LIMIT);
        if (!(panelTop < layout_.ControlRect(IDC_CAPTION_LEFT).bottom && h > 0))
            break;
    }
    layout_.SetFonts(font_, FONT_CONTROLS);

    // Text rows: the item and the value state one row each, no lower than
    // the left panel, the results from below them to the left panel's
    // bottom; every one-row control one row high.
    const platform::Rect left = layout_.ControlRect(IDC_PANEL_CONDITIONS);
    layout_.SetHeights(std::span(MIDDLE_PANELS, 1), line, left.bottom);
    layout_.StackBelow(MIDDLE_PANELS, line);
    layout_.ExtendTo(IDC_PANEL_CONDITIONS, IDC_PANEL_RESULTS, 0);
    layout_.SetHeights(ROW_CONTROLS, line, controlmath::NO_LIMIT);

    // Buttons draw their language text from the caption font's height, in
    // the language's face.
    std::array<platform::IBitmapButton*, MAIN_BUTTON_COUNT> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const std::wstring& text = texts_[BUTTON_TEXTS[i]];
        buttons_[i]->SetCaption(text.empty() ? std::wstring(BUTTON_TEMPLATE_TEXTS[i]) : text);
        buttons_[i]->SetFontHeight(CaptionFontHeight());
        buttons[i] = buttons_[i];
    }

    // Frame captions on their frames' top edges, indented by the margin
    // between the left frame and the left panel, as wide as their text.
    std::vector<ControlText> texts;
    const int margin = left.left - layout_.ControlRect(IDC_FRAME_LEFT).left;
    auto measure = [this](const std::wstring& text) { return platform::TextExtent(font_, text).width; };
    for (const auto& f : FRAME_CAPTIONS) {
        const platform::Rect frame = layout_.ControlRect(f.frame);
        const platform::Rect caption = layout_.ControlRect(f.caption);
        const std::wstring fitted = FitText(texts_[f.text], frame.Width() - 2 * margin, measure);
        const int captionLeft = frame.left + margin;
        layout_.MoveControl(f.caption, {captionLeft, caption.top, captionLeft + measure(fitted), caption.bottom});
        texts.push_back({f.caption, fitted});
        static_cast<CFrameBox*>(Control(f.frame))->SetCaptionHeight(line);
    }

    // Option and check captions keep room for their mark.
    const int markRoom = std::max(15, style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                                          + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
    for (const auto& o : OPTION_CAPTIONS)
        texts.push_back({o.id, FitText(texts_[o.text], layout_.ControlRect(o.id).Width() - markRoom, measure)});

    // The revision ends where the rule ends.
    const std::wstring revision =
        settings_.Revision().empty() ? platform::ControlText(this, IDC_REVISION) : settings_.Revision();
    const int ruleRight = layout_.ControlRect(IDC_RULE).right;
    const platform::Rect row = layout_.ControlRect(IDC_REVISION);
    layout_.MoveControl(IDC_REVISION, {ruleRight - measure(revision), row.top, ruleRight, row.bottom});
    texts.push_back({IDC_REVISION, revision});

    layout_.SetTexts(texts);
    // A pass while a job runs leaves the progress bar uncovered.
    if (platform::IsControlVisible(this, IDC_PROGRESS))
        PlaceNotice(true);
    else
        FitNotice();

    // The logo of visual style 0, the only style on this platform.
    platform::ShowControl(this, IDC_LOGO, true);
    platform::ShowControl(this, IDC_LOGO_OLD, false);

    layout_.SetButtonFaces(buttons, language);
    SetAccessibleTexts();
    update();
}

void DOD150A_RODIDiz::FitNotice()
{
    auto measure = [this](const std::wstring& text) { return platform::TextExtent(font_, text).width; };
    const std::wstring fitted = FitText(NOTICE_TEXT, layout_.ControlRect(IDC_NOTICE).Width(), measure);
    layout_.SetTexts(std::array{ControlText{IDC_NOTICE, fitted}});
}

void DOD150A_RODIDiz::PlaceNotice(bool beforeProgress)
{
    // Before the bar it ends as far from the bar as it starts from the
    // window's left edge.
    platform::Rect notice = layout_.ControlRect(IDC_NOTICE);
    const platform::Rect bar = layout_.ControlRect(IDC_PROGRESS);
    notice.right = beforeProgress ? bar.left - notice.left : bar.right;
    layout_.MoveControl(IDC_NOTICE, notice);
    FitNotice();
}

void DOD150A_RODIDiz::SetAccessibleTexts()
{
    auto name = [this](int id, const QString& text) { SetAccessible(Control(id), text); };
    for (int i = 0; i < MAIN_BUTTON_COUNT; ++i) {
        const QString text = Text(BUTTON_TEXTS[i]);
        name(IDC_EXPORT + i, text.isEmpty() ? QString::fromWCharArray(BUTTON_TEMPLATE_TEXTS[i]) : text);
    }
    for (const auto& o : OPTION_CAPTIONS)
        name(o.id, Text(o.text));
    for (const auto& f : FRAME_CAPTIONS) {
        name(f.caption, Text(f.text));
        name(f.frame, Text(f.text));
    }
    for (const auto& fixed : FIXED_NAMES)
        name(fixed.id, QString::fromUtf8(fixed.name));
}

// ---- The window's size ----

QSize DOD150A_RODIDiz::ScreenArea()
{
    const platform::Size size = platform::ScreenSize(nullptr);
    return QSize(size.width, size.height);
}

QSize DOD150A_RODIDiz::MinimumSize() const
{
    const platform::Size minimum = layout_.MinimumSize(0);
    return QSize(minimum.width, minimum.height);
}

LayoutRect DOD150A_RODIDiz::WindowRect() const
{
    return platform::FromQRect(frameGeometry());
}

QSize DOD150A_RODIDiz::Decoration() const
{
    return frameGeometry().size() - geometry().size();
}

void DOD150A_RODIDiz::MoveWindow(const LayoutRect& r)
{
    decoration_ = Decoration();
    platform::MoveWindow(this, r);
}

bool DOD150A_RODIDiz::ApplySizeRules(LayoutRect& window, bool force)
{
    const platform::Size minimum = layout_.MinimumSize(0);
    return ::ApplySizeRules(
        window, minimum.width, minimum.height,
        [this](int& left, int& top) { return layout_.ClampToScreen(left, top); }, lastApplied_, force);
}

void DOD150A_RODIDiz::KeepOuterSize()
{
    // The window manager's frame is known only once the window is shown;
    // the outer size it was given before then is given again with it, so
    // the stored size does not grow by a frame at every start.
    if (Decoration() == decoration_ || lastApplied_.Width() <= 0)
        return;
    const LayoutRect r = WindowRect();
    MoveWindow({r.left, r.top, r.left + lastApplied_.Width(), r.top + lastApplied_.Height()});
}

void DOD150A_RODIDiz::showEvent(QShowEvent* event)
{
    platform::QtDialog::showEvent(event);
    KeepOuterSize();
}

void DOD150A_RODIDiz::RestoreSize()
{
    LayoutRect r = WindowRect();
    r.right = r.left + settings_.MainWidth();
    r.bottom = r.top + settings_.MainHeight();
    MoveWindow(r);
    r = WindowRect();
    if (ApplySizeRules(r, true))
        MoveWindow(r);
    // Centred on the screen area.
    const platform::Size screen = layout_.ScreenSize();
    int width = 0, height = 0;
    layout_.OwnerSize(width, height);
    const int left = (screen.width - width) / 2, top = (screen.height - height) / 2;
    MoveWindow({left, top, left + width, top + height});
}

bool DOD150A_RODIDiz::TrackSize()
{
    KeepOuterSize();
    LayoutRect r = WindowRect();
    if (!ApplySizeRules(r, false))
        return false;
    MoveWindow(r);
    layout_.OwnerSize(settings_.MainWidth(), settings_.MainHeight());
    LayoutPass();
    graph_->Resized();
    return true;
}
