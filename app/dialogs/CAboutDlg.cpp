/*
 * Builds the About box's controls from its template, then fills and lays them out when the dialog
 * starts. Show runs the box modally over stack storage after pointing it at the caller's texts,
 * record and settings. OnInitDialog swaps in empty defaults for any pointer still unset, then runs
 * LayoutPass. LayoutPass resets every control from LAYOUT, stacks the lines with the close button
 * below, widens the three shown texts to the widest, and retries with a new font height for as
 * long as ShrinkStep returns true.
 */
#include "app/dialogs/CAboutDlg.h"

#include <QFrame>
#include <QLabel>

#include <array>

#include "app/buttons/BitmapResources.h"
#include "common/ControlIds.h"
#include "pictures/ControlMath.h"
#include "pictures/WindowFonts.h"
#include "results/CDoc.h"

namespace {

constexpr int MINIMUM_SIZE_INDEX = 2;  // CControl::MinimumSize: the About box
constexpr int LANGUAGE_TEXT_CLOSE = 7;
// What the two framed fields hold, for screen readers.
constexpr int LANGUAGE_TEXT_INSTRUMENT = 8;
constexpr int LANGUAGE_TEXT_DATE_TIME = 13;

constexpr std::array<int, 4> TEXTS = {IDC_ABOUT_PART, IDC_ABOUT_NOTICE, IDC_ABOUT_DATE, IDC_ABOUT_TEXT};

// Every layout pass starts from these rectangles.
constexpr std::array<LayoutRow, 5> LAYOUT = {{
    {IDC_ABOUT_PART, PixelRect(70, 10, 200, 10)},
    {IDC_ABOUT_NOTICE, PixelRect(70, 25, 200, 10)},
    {IDC_ABOUT_DATE, PixelRect(70, 45, 200, 10)},
    {IDC_ABOUT_TEXT, PixelRect(70, 70, 200, 10)},
    {IDC_DIALOG_CLOSE, PixelRect(175, 7, 100, 60)},
}};

// One state for every About box, handed to each one's CSmallDialog base, so it outlives any single
// dialog.
CSmallDialog::SharedState g_shared;

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CSmallDialog(parent, g_shared)
{
    // The template: 240 × 100 dialog units.
    setWindowTitle(QString::fromWCharArray(ABOUT_CAPTION));
    // The template's 240 × 100 dialog units mapped to pixels give the client size.
    const platform::Rect client = platform::MapDialogRect({0, 0, 240, 100});
    resize(client.Width(), client.Height());

    auto* icon = static_cast<QLabel*>(
        AddTemplateControl(platform::ControlKind::Static, IDC_ABOUT_ICON, QString(), QRect(11, 17, 20, 20)));
    // The pixmap is drawn at the label's size as created from the template rectangle.
    icon->setPixmap(ApplicationIcon().pixmap(icon->size()));
    icon->setAccessibleName(QString::fromWCharArray(ABOUT_CAPTION));
    AddTemplateControl(platform::ControlKind::Static, IDC_ABOUT_PART, QStringLiteral("QT005208"),
                       QRect(40, 10, 120, 10));
    AddTemplateControl(platform::ControlKind::Static, IDC_ABOUT_NOTICE, QString::fromWCharArray(ABOUT_NOTICE),
                       QRect(40, 25, 120, 10));
    // The date field and the text field start empty and boxed; only their tops differ, 45 and 70.
    for (int id : {IDC_ABOUT_DATE, IDC_ABOUT_TEXT}) {
        auto* field = static_cast<QLabel*>(AddTemplateControl(platform::ControlKind::Static, id, QString(),
                                                              QRect(40, id == IDC_ABOUT_DATE ? 45 : 70, 120, 10)));
        field->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    AddTemplateControl(platform::ControlKind::PushButton, IDC_DIALOG_CLOSE, QStringLiteral("Quit"),
                       QRect(173, 7, 100, 60));
}

void CAboutDlg::Show(QWidget* parent, const LanguageTexts& texts, const MeasurementRecord& record,
                     const Settings& settings)
{
    // The caller's texts, record and settings outlive exec, so the dialog may hold plain pointers
    // to them.
    CAboutDlg dialog(parent);
    dialog.m_texts = &texts;
    dialog.m_record = &record;
    dialog.m_settings = &settings;
    dialog.exec();
}

void CAboutDlg::OnInitDialog()
{
    // Static empty defaults let LayoutPass dereference both pointers when the box was built
    // without Show.
    static const MeasurementRecord noRecord;
    static const Settings noSettings;
    if (!m_record)
        m_record = &noRecord;
    if (!m_settings)
        m_settings = &noSettings;
    SetUpFrame(TEXTS);
    LayoutPass();
    KeepOnScreen(true);
    FontCheck(true);
    StartChecks();
}

void CAboutDlg::LayoutPass()
{
    const int language = m_settings->Language();
    const LanguageTexts& texts = Texts();
    // The part number and the last measurement's two stamps.
    const std::array<ControlText, 3> shown = {{
        {IDC_ABOUT_DATE, CDoc::DateTimeText(m_record->stamps[0])},
        {IDC_ABOUT_TEXT, m_record->stamps[1]},
        {IDC_ABOUT_PART, m_settings->PartNumber()},
    }};
    // The notice is left out, so its line keeps the width LAYOUT resets it to.
    const int widened[] = {IDC_ABOUT_DATE, IDC_ABOUT_TEXT, IDC_ABOUT_PART};

    int height = CaptionFontHeight();
    // Each pass starts again from LAYOUT, so a shrunken font never builds on the last pass's
    // positions.
    do {
        ApplyFont(this, IDC_ABOUT_PART, m_font, language, height);
        const int lineHeight = m_layout.LineHeight(m_font);
        for (const LayoutRow& row : LAYOUT)
            platform::MoveControl(this, row.id, row.rect);

        // The four lines stacked, the button below them, the dialog's bottom
        // a margin below the button.
        const int first[] = {IDC_ABOUT_PART};
        // The margin is the part line's top as just reset.
        const int margin = m_layout.ControlRect(IDC_ABOUT_PART).top;
        m_layout.SetHeights(first, lineHeight, controlmath::NO_LIMIT);
        m_layout.StackBelow(TEXTS, lineHeight);
        m_layout.PlaceBelowOrRight(IDC_ABOUT_TEXT, IDC_DIALOG_CLOSE, margin, 0);
        m_layout.FitOwnerTo(IDC_DIALOG_CLOSE, IDC_ABOUT_PART, 1);

        // As wide as the widest of the three texts, at least the minimum;
        // the button's right edge under theirs.
        m_layout.SetTexts(shown);
        // The minimum size keeps the lines from growing narrower than the box's floor when all
        // three texts are short.
        const int widest = WidestText(m_font, shown, m_layout.MinimumSize(MINIMUM_SIZE_INDEX).width);
        m_layout.SetWidths(widened, widest);
        m_layout.PlaceBelowOrRight(IDC_ABOUT_DATE, IDC_DIALOG_CLOSE, 0, 1);
        m_layout.FitOwnerTo(IDC_DIALOG_CLOSE, IDC_ABOUT_PART, 0);
    } while (m_layout.ShrinkStep(height));
    // The controls take the font that fits once; nothing in the loop
    // measures them, only the font.
    m_layout.SetFonts(m_font, TEXTS);

    FitCloseButton(texts[LANGUAGE_TEXT_CLOSE], language);

    // Screen readers say the texts; a framed field also what it holds.
    for (int id : {IDC_ABOUT_PART, IDC_ABOUT_NOTICE})
        Control(id)->setAccessibleName(QString::fromStdWString(platform::ControlText(this, id)));
    // A field holding "X" is named "<what it holds>: X"; an empty field gets only the name of what
    // it holds.
    for (auto [id, textNumber] : {std::pair{IDC_ABOUT_DATE, LANGUAGE_TEXT_DATE_TIME},
                                  std::pair{IDC_ABOUT_TEXT, LANGUAGE_TEXT_INSTRUMENT}}) {
        const std::wstring text = platform::ControlText(this, id);
        Control(id)->setAccessibleName(
            QString::fromStdWString(texts[textNumber] + (text.empty() ? L"" : L": " + text)));
    }

    platform::Redraw(this, 0);
}
