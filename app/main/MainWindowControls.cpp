// The main window's controls: made once, each registered with the dialog
// under its identifier; the result panels and their colours.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <array>

#include "app/buttons/BitmapResources.h"
#include "app/buttons/ButtonFaces.h"
#include "app/buttons/CButtonEx.h"
#include "app/main/DOD150A_RODIDiz.h"
#include "app/main/MainControls.h"
#include "app/main/MainFrameBox.h"
#include "platform/ui/QtPictureFrame.h"
#include "results/CLocale.h"
#include "results/ResultPanels.h"

namespace {

constexpr QRgb BACKGROUND_COLOUR = qRgb(240, 240, 240);  // visual style 0

// Controls are placed by the first layout pass.
const QRect UNPLACED;

} // namespace

void DOD150A_RODIDiz::CreateControls()
{
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(BACKGROUND_COLOUR));
    background.setColor(QPalette::Button, QColor(BACKGROUND_COLOUR));
    setPalette(background);
    setAutoFillBackground(true);

    // Frames first, so everything else lies on them.
    for (int id : {IDC_FRAME_LEFT, IDC_FRAME_MIDDLE, IDC_FRAME_LOAD, IDC_FRAME_AUTO_PRINT, IDC_FRAME_PAPER})
        AdoptControl(id, new CFrameBox(this));

    // Result panels: white, read-only. The two multi-line panels scroll
    // both ways rather than wrap their lines.
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    for (int id : {IDC_PANEL_CONDITIONS, IDC_PANEL_RESULTS}) {
        auto* edit = new QPlainTextEdit(this);
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setPalette(white);
        AdoptControl(id, edit);
    }
    for (int id : {IDC_PANEL_ITEM, IDC_PANEL_VALUE_STATE}) {
        auto* edit = qobject_cast<QLineEdit*>(AddControl(platform::ControlKind::Edit, id, QString(), UNPLACED));
        edit->setReadOnly(true);
        edit->setPalette(white);
    }

    // The graph: the frame shows it, the hidden control keeps it at full size.
    AdoptControl(IDC_GRAPH_FRAME, new platform::QtPictureFrame(IDC_GRAPH_FRAME, true, this));
    AdoptControl(IDC_GRAPH_SOURCE, new platform::QtPictureFrame(IDC_GRAPH_SOURCE, false, this));
    Control(IDC_GRAPH_FRAME)->show();
    Control(IDC_GRAPH_SOURCE)->hide();

    // The seven command buttons take the place of the template's push
    // buttons, disabled until the start-up job ends. Each keeps its
    // template caption as its text and draws the language's.
    using Handler = void (DOD150A_RODIDiz::*)();
    const Handler handlers[MAIN_BUTTON_COUNT] = {&DOD150A_RODIDiz::OnExport,  &DOD150A_RODIDiz::OnLoad,
                                                 &DOD150A_RODIDiz::OnLanguage, &DOD150A_RODIDiz::OnPrint,
                                                 &DOD150A_RODIDiz::OnPreview, &DOD150A_RODIDiz::OnComment,
                                                 &DOD150A_RODIDiz::OnQuit};
    for (int i = 0; i < MAIN_BUTTON_COUNT; ++i) {
        const int id = IDC_EXPORT + i;
        AddControl(platform::ControlKind::PushButton, id, QString::fromWCharArray(BUTTON_TEMPLATE_TEXTS[i]), UNPLACED)
            ->setEnabled(false);
        auto* button = new CButtonEx(this);
        layout_.AttachButton(*button, BUTTON_FACES[static_cast<std::size_t>(i)].data(), id);  // visual style 0
        button->SetCaption(BUTTON_TEMPLATE_TEXTS[i]);
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QAbstractButton::clicked, this, handlers[i]);
        buttons_[static_cast<std::size_t>(i)] = button;
    }

    AddControl(platform::ControlKind::CheckBox, IDC_FIGURE, QString(), UNPLACED);
    // The settings follow the controls' state however it changes: a click,
    // a key, or a screen reader's toggle action (which emits no click).
    connect(qobject_cast<QCheckBox*>(Control(IDC_FIGURE)), &QCheckBox::toggled, this,
            [this](bool on) { settings_.Figure() = on ? 1 : 0; });
    // Two pairs of options; each pair is a group of its own.
    const struct {
        int id;
        std::int32_t& (Settings::*value)();
        std::int32_t number;
    } options[] = {{IDC_AUTO_PRINT_ON, &Settings::PaperAuto, 0},
                   {IDC_AUTO_PRINT_OFF, &Settings::PaperAuto, 1},
                   {IDC_PAPER_0, &Settings::PaperSize, 0},
                   {IDC_PAPER_1, &Settings::PaperSize, 1}};
    for (const auto& o : options) {
        auto* option =
            qobject_cast<QRadioButton*>(AddControl(platform::ControlKind::RadioButton, o.id, QString(), UNPLACED));
        connect(option, &QRadioButton::toggled, this, [this, value = o.value, number = o.number](bool on) {
            if (on)
                (settings_.*value)() = number;
        });
    }
    GroupOptions({IDC_AUTO_PRINT_ON, IDC_AUTO_PRINT_OFF});
    GroupOptions({IDC_PAPER_0, IDC_PAPER_1});

    progress_ = qobject_cast<QProgressBar*>(
        AddControl(platform::ControlKind::ProgressBar, IDC_PROGRESS, QString(), UNPLACED));
    progress_->hide();

    // Frame captions, notice and revision: hidden until the texts are read.
    for (int id : {IDC_CAPTION_LEFT, IDC_CAPTION_MIDDLE, IDC_CAPTION_LOAD, IDC_CAPTION_AUTO_PRINT,
                   IDC_CAPTION_PAPER, IDC_NOTICE, IDC_REVISION}) {
        auto* label = qobject_cast<QLabel*>(AddControl(platform::ControlKind::Static, id, QString(), UNPLACED));
        label->setMargin(0);
        label->setAutoFillBackground(true);
        label->hide();
    }
    layout_.SetTexts(std::array{ControlText{IDC_REVISION, L"KV-30/150 Beta_1"}});

    AdoptControl(IDC_LOGO, new CBitmapControl(IDB_LOGO_STYLE0, this));
    AdoptControl(IDC_LOGO_OLD, new CBitmapControl(IDB_LOGO_STYLE1, this));
    AdoptControl(IDC_RULE, new CBitmapControl(IDB_RULE, this));
    Control(IDC_LOGO)->hide();
    Control(IDC_LOGO_OLD)->hide();
    SetAccessibleTexts();
}

QString DOD150A_RODIDiz::Text(int n) const { return QString::fromStdWString(texts_[n]); }

void DOD150A_RODIDiz::ShowLabels()
{
    for (int id = IDC_CAPTION_LOAD; id <= IDC_REVISION; ++id)
        platform::ShowControl(this, id, true);
}

void DOD150A_RODIDiz::FillPanels()
{
    const auto panels = FillResultPanels(record_, texts_, CLocale::DecimalSeparator());
    if (panels) {
        layout_.SetTexts(std::array{ControlText{IDC_PANEL_VALUE_STATE, panels->valueState},
                                    ControlText{IDC_PANEL_ITEM, panels->item}});
        auto setLines = [this](int id, const std::wstring& text) {
            qobject_cast<QPlainTextEdit*>(Control(id))->setPlainText(QString::fromStdWString(text));
        };
        setLines(IDC_PANEL_CONDITIONS, panels->conditions);
        setLines(IDC_PANEL_RESULTS, panels->results);
    }
    ApplyPanelColour();
}

void DOD150A_RODIDiz::ApplyPanelColour()
{
    // The value state's colour: 0 blue, 1 red, anything else black.
    QWidget* state = Control(IDC_PANEL_VALUE_STATE);
    QPalette p = state->palette();
    const int code = record_.codes[8];
    p.setColor(QPalette::Text, code == 0 ? QColor(0, 0, 255) : code == 1 ? QColor(255, 0, 0) : QColor(0, 0, 0));
    state->setPalette(p);
}
