#include "app/dialogs/CLangage.h"

#include <QAbstractButton>

#include <array>

#include "app/dialogs/LanguageOptions.h"
#include "pictures/ControlMath.h"
#include "pictures/WindowFonts.h"

namespace {

constexpr int MINIMUM_SIZE_INDEX = 3;  // CControl::MinimumSize: the language dialog
constexpr int LANGUAGE_TEXT_CLOSE = 7;
// Room for the option's round mark in front of its caption.
constexpr int OPTION_MARK_WIDTH = 15;

// The options in language-index order.
constexpr std::array<int, 16> OPTIONS = [] {
    std::array<int, 16> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = LANGUAGE_OPTIONS[i].optionId;
    return ids;
}();

// Every layout pass starts from these rectangles: the options by
// identifier, 15 pixels apart, then the close button.
constexpr std::array<LayoutRow, 17> LAYOUT = [] {
    std::array<LayoutRow, 17> rows{};
    for (int k = 0; k < 16; ++k)
        rows[k] = {IDC_LANGUAGE_FIRST_OPTION + k, PixelRect(7, 10 + 15 * k, 110, 10)};
    rows[16] = {IDC_DIALOG_CLOSE, PixelRect(65, 255, 100, 60)};
    return rows;
}();

CSmallDialog::SharedState g_shared;

} // namespace

CLangage::CLangage(QWidget* parent) : CSmallDialog(parent, g_shared)
{
    // The template: 125 × 300 dialog units, the options 15 units apart in
    // identifier order, each with its caption for a missing language text.
    setWindowTitle(QString::fromWCharArray(LANGUAGE_TEMPLATE_CAPTION));
    const platform::Rect client = platform::MapDialogRect({0, 0, 125, 300});
    resize(client.Width(), client.Height());
    for (int k = 0; k < 16; ++k) {
        const int id = IDC_LANGUAGE_FIRST_OPTION + k;
        const int language = LanguageOfOption(id);
        QWidget* option = AddTemplateControl(
            platform::ControlKind::RadioButton, id,
            QString::fromWCharArray(LANGUAGE_OPTIONS[static_cast<std::size_t>(language)].templateCaption),
            QRect(7, 10 + 15 * k, 110, 10));
        // Choosing an option (a click, a key or a screen reader's toggle
        // action) sets the index at once; only OK hands it on.
        connect(qobject_cast<QAbstractButton*>(option), &QAbstractButton::toggled, this,
                [this, language](bool on) {
                    if (on)
                        m_language = language;
                });
    }
    GroupOptions({1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115});
    AddTemplateControl(platform::ControlKind::PushButton, IDC_DIALOG_CLOSE, QStringLiteral("Quit"),
                       QRect(62, 256, 100, 60));
    // Tab order: the options as they stand, then the close button.
    for (std::size_t i = 1; i < OPTIONS.size(); ++i)
        QWidget::setTabOrder(Control(OPTIONS[i - 1]), Control(OPTIONS[i]));
}

int CLangage::Choose(QWidget* parent, const LanguageTexts& texts, const Settings& settings)
{
    CLangage dialog(parent);
    dialog.m_texts = &texts;
    dialog.m_settings = &settings;
    dialog.m_language = settings.Language();
    if (dialog.exec() != QDialog::Accepted || dialog.m_language == settings.Language())
        return -1;
    return dialog.m_language;
}

void CLangage::OnInitDialog()
{
    static const Settings noSettings;
    if (!m_settings)
        m_settings = &noSettings;
    SetUpFrame(OPTIONS);
    LayoutPass();
    KeepOnScreen(true);
    FontCheck(true);
    // An index outside the table (the settings clamp theirs) checks nothing.
    if (m_language >= 0 && m_language < static_cast<int>(OPTIONS.size()))
        m_layout.SetCheck(OPTIONS[static_cast<std::size_t>(m_language)], platform::BST_CHECKED);
    StartChecks();
}

void CLangage::LayoutPass()
{
    const int language = m_settings->Language();
    const LanguageTexts& texts = Texts();
    std::vector<ControlText> captions;
    std::vector<ControlText> present;  // a missing text leaves the template caption
    for (const LanguageOption& option : LANGUAGE_OPTIONS) {
        captions.push_back({option.optionId, texts[option.textNumber]});
        if (!captions.back().text.empty())
            present.push_back(captions.back());
    }

    int height = CaptionFontHeight();
    do {
        ApplyFont(this, OPTIONS[0], m_font, language, height);
        const int lineHeight = m_layout.LineHeight(m_font);
        for (const LayoutRow& row : LAYOUT)
            platform::MoveControl(this, row.id, row.rect);

        // Stacked in language-index order, the button below the last, the
        // dialog's bottom a margin below the button.
        const int first[] = {OPTIONS[0]};
        const int margin = m_layout.ControlRect(OPTIONS[0]).top;
        m_layout.SetHeights(first, lineHeight, controlmath::NO_LIMIT);
        m_layout.StackBelow(OPTIONS, lineHeight);
        m_layout.PlaceBelowOrRight(OPTIONS.back(), IDC_DIALOG_CLOSE, margin, 0);
        m_layout.FitOwnerTo(IDC_DIALOG_CLOSE, OPTIONS[0], 1);

        // As wide as the widest caption and the mark, the button's right
        // edge under the options', the dialog's right a margin further.
        m_layout.SetTexts(present);
        const int widest = WidestText(m_font, captions, m_layout.MinimumSize(MINIMUM_SIZE_INDEX).width);
        m_layout.SetWidths(OPTIONS, widest + OPTION_MARK_WIDTH);
        m_layout.PlaceBelowOrRight(OPTIONS[0], IDC_DIALOG_CLOSE, 0, 1);
        m_layout.FitOwnerTo(IDC_DIALOG_CLOSE, OPTIONS[0], 0);
    } while (m_layout.ShrinkStep(height));
    // The controls take the font that fits once; nothing in the loop
    // measures them, only the font.
    m_layout.SetFonts(m_font, OPTIONS);

    FitCloseButton(texts[LANGUAGE_TEXT_CLOSE], language);
    if (!texts[LANGUAGE_CAPTION_TEXT].empty())
        setWindowTitle(QString::fromStdWString(texts[LANGUAGE_CAPTION_TEXT]));
    for (int id : OPTIONS)
        Control(id)->setAccessibleName(QString::fromStdWString(platform::ControlText(this, id)));

    platform::Redraw(this, 0);
}
