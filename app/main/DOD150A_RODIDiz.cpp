#include "app/main/DOD150A_RODIDiz.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <system_error>

#include "app/buttons/BitmapResources.h"
#include "app/buttons/ButtonFaces.h"
#include "app/buttons/CButtonEx.h"
#include "app/dialogs/CAboutDlg.h"
#include "app/dialogs/CComment.h"
#include "app/dialogs/CLangage.h"
#include "app/main/MainControls.h"
#include "app/main/MainFrameBox.h"
#include "common/Integers.h"
#include "common/Messages.h"
#include "link/CMachine.h"
#include "pictures/WindowFonts.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtDialog.h"
#include "platform/ui/JobNotify.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtGuiThread.h"
#include "report/CCom.h"
#include "results/CDoc.h"
#include "results/CLocale.h"
#include "results/ResultPanels.h"
#include "settings/CReg.h"

namespace {

constexpr QRgb BACKGROUND_COLOUR = qRgb(240, 240, 240);  // visual style 0
constexpr int JOB_END_WAIT_MS = 5000;

// The command buttons in the order Enter looks for the focused one.
constexpr int ENTER_ORDER[MAIN_BUTTON_COUNT] = {IDC_LOAD,     IDC_PRINT,   IDC_PREVIEW, IDC_EXPORT,
                                                IDC_LANGUAGE, IDC_COMMENT, IDC_QUIT};
// Language text each button draws, by button index (IDC_EXPORT + i).
constexpr int BUTTON_TEXTS[MAIN_BUTTON_COUNT] = {2, 6, 3, 0, 1, 4, 5};
// The captions the template gives the buttons.
const wchar_t* const BUTTON_TEMPLATE_TEXTS[MAIN_BUTTON_COUNT] = {
    L"エキスポ－ト", L"読込", L"言語切替", L"印刷", L"印刷プレビュ－", L"コメント", L"終了"};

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

// The one-line notice at the bottom of the window.
constexpr wchar_t NOTICE_TEXT[] = L"KV-150 Comm, USB communication utility, 2026";

QString Q(const std::wstring& text) { return QString::fromStdWString(text); }

// trunc(1.25 × the height of " " + 1).
int LineHeight(const QFont& font)
{
    return static_cast<int>(1.25 * QFontMetrics(font).height() + 1);
}

int TextWidth(const QFont& font, const std::wstring& text)
{
    return QFontMetrics(font).horizontalAdvance(Q(text));
}

QFont TemplateFont() { return platform::QtDialog::TemplateFont(); }

void SetAccessible(QWidget* widget, const QString& name)
{
    if (widget && widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

} // namespace

DOD150A_RODIDiz::DOD150A_RODIDiz(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(Q(MAIN_CAPTION));
    setObjectName(QString::number(IDD_MAIN));
    setFont(TemplateFont());
    setWindowIcon(ApplicationIcon());
    CreateControls();
    graph_ = std::make_unique<CGraph>(platform::FindPictureFrame(this, IDC_GRAPH_SOURCE),
                                      platform::FindPictureFrame(this, IDC_GRAPH_FRAME));
    // F1 opens the About command too, also while a job runs.
    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(about, &QShortcut::activated, this, &DOD150A_RODIDiz::OnAbout);
    connect(this, &QDialog::finished, this, [this] {
        if (destroyed_)
            return;
        destroyed_ = true;
        // Destruction: settings written under the lock, the lock closed,
        // the pictures deleted.
        // Without the lock another copy may be writing them: say so
        // rather than write unprotected.
        if (semaphore_->Acquire()) {
            CReg reg;
            reg.settings = &settings_;
            reg.commentTexts = record_.texts.data();
            reg.owner = this;
            reg.TransferUserFiles(1);
            semaphore_->Release();
        } else {
            ShowLockError(this, semaphore_->Error(), L"The settings of this session were not saved.");
        }
        InitSemaphore(false);
        graph_->DeletePictures();
    });
}

DOD150A_RODIDiz::~DOD150A_RODIDiz()
{
    if (timerId_)
        killTimer(timerId_);
    // A job still running when the window goes (it cannot be closed while
    // busy; this is the end of the process) is waited for boundedly.
    if (job_ && !job_->WaitFinished(JOB_END_WAIT_MS))
        CRunningJob::Release(std::move(job_));
}

void DOD150A_RODIDiz::CreateControls()
{
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(BACKGROUND_COLOUR));
    background.setColor(QPalette::Button, QColor(BACKGROUND_COLOUR));
    setPalette(background);
    setAutoFillBackground(true);

    auto add = [this](int id, QWidget* widget) {
        widget->setObjectName(QString::number(id));
        widget->setAccessibleDescription(QString::number(id));
        controls_[id] = widget;
        return widget;
    };

    // Frames first, so everything else lies on them.
    for (int id : {IDC_FRAME_LEFT, IDC_FRAME_MIDDLE, IDC_FRAME_LOAD, IDC_FRAME_AUTO_PRINT, IDC_FRAME_PAPER})
        add(id, new CFrameBox(this));

    // Result panels: white, read-only.
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    for (int id : {IDC_PANEL_CONDITIONS, IDC_PANEL_RESULTS}) {
        auto* edit = new QPlainTextEdit(this);
        edit->setReadOnly(true);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setPalette(white);
        add(id, edit);
    }
    for (int id : {IDC_PANEL_ITEM, IDC_PANEL_VALUE_STATE}) {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->setPalette(white);
        add(id, edit);
    }

    // The graph: the frame shows it, the hidden control keeps it at full size.
    add(IDC_GRAPH_FRAME, new platform::QtPictureFrame(IDC_GRAPH_FRAME, true, this))->show();
    add(IDC_GRAPH_SOURCE, new platform::QtPictureFrame(IDC_GRAPH_SOURCE, false, this))->hide();

    // The seven command buttons, disabled until the start-up job ends.
    using Handler = void (DOD150A_RODIDiz::*)();
    const Handler handlers[MAIN_BUTTON_COUNT] = {&DOD150A_RODIDiz::OnExport,  &DOD150A_RODIDiz::OnLoad,
                                                 &DOD150A_RODIDiz::OnLanguage, &DOD150A_RODIDiz::OnPrint,
                                                 &DOD150A_RODIDiz::OnPreview, &DOD150A_RODIDiz::OnComment,
                                                 &DOD150A_RODIDiz::OnQuit};
    // Each keeps its template caption as its text and draws the language's.
    for (int i = 0; i < MAIN_BUTTON_COUNT; ++i) {
        auto* button = new CButtonEx(this);
        button->setText(Q(BUTTON_TEMPLATE_TEXTS[i]));
        button->SetCaption(BUTTON_TEMPLATE_TEXTS[i]);
        button->SetImages(BUTTON_FACES[static_cast<std::size_t>(i)].data());  // visual style 0
        button->setFocusPolicy(Qt::StrongFocus);
        button->setEnabled(false);
        connect(button, &QAbstractButton::clicked, this, handlers[i]);
        add(IDC_EXPORT + i, button);
    }

    auto* figure = new QCheckBox(this);
    add(IDC_FIGURE, figure);
    // The settings follow the controls' state however it changes: a click,
    // a key, or a screen reader's toggle action (which emits no click).
    connect(figure, &QCheckBox::toggled, this, [this](bool on) { settings_.Figure() = on ? 1 : 0; });
    // Two pairs of options; each pair is a group of its own.
    const struct {
        int id;
        std::int32_t& (Settings::*value)();
        std::int32_t number;
    } options[] = {{IDC_AUTO_PRINT_ON, &Settings::PaperAuto, 0},
                   {IDC_AUTO_PRINT_OFF, &Settings::PaperAuto, 1},
                   {IDC_PAPER_0, &Settings::PaperSize, 0},
                   {IDC_PAPER_1, &Settings::PaperSize, 1}};
    QButtonGroup* group = nullptr;
    for (const auto& o : options) {
        if (o.number == 0)
            group = new QButtonGroup(this);
        auto* option = new QRadioButton(this);
        group->addButton(option);
        add(o.id, option);
        connect(option, &QRadioButton::toggled, this, [this, value = o.value, number = o.number](bool on) {
            if (on)
                (settings_.*value)() = number;
        });
    }

    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->hide();
    add(IDC_PROGRESS, progress_);

    // Frame captions, notice and revision: hidden until the texts are read.
    for (int id : {IDC_CAPTION_LEFT, IDC_CAPTION_MIDDLE, IDC_CAPTION_LOAD, IDC_CAPTION_AUTO_PRINT,
                   IDC_CAPTION_PAPER, IDC_NOTICE, IDC_REVISION}) {
        auto* label = new QLabel(this);
        label->setMargin(0);
        label->setAutoFillBackground(true);
        label->hide();
        add(id, label);
    }
    qobject_cast<QLabel*>(controls_[IDC_REVISION])->setText(QStringLiteral("KV-30/150 Beta_1"));

    add(IDC_LOGO, new CBitmapControl(IDB_LOGO_STYLE0, this))->hide();
    add(IDC_LOGO_OLD, new CBitmapControl(IDB_LOGO_STYLE1, this))->hide();
    add(IDC_RULE, new CBitmapControl(IDB_RULE, this));
    SetAccessibleTexts();
}

QWidget* DOD150A_RODIDiz::Control(int id) const
{
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

QString DOD150A_RODIDiz::Text(int n) const { return Q(texts_[n]); }

// ---- Start-up and closing ----

bool DOD150A_RODIDiz::OnInitDialog()
{
    // Reset, the lock, the defaults of a first start.
    texts_.Clear();
    const QSize screen = ScreenArea();
    ResetBeforeReading(settings_, record_.texts.data(), CLocale::LanguageIndexOfUser(), screen.width(),
                       screen.height());
    record_.ResetForLoad(settings_.defaultSlots);
    InitSemaphore(true);
    const bool japanese = settings_.Language() == 0;
    record_.texts[2] = japanese ? L"測定機器" : L"Measuring Tool";
    record_.texts[3] = japanese ? L"コメント" : L"Comment";
    record_.stamps = {};

    // The settings files, read under the lock. Without it nothing the
    // program does is safe from another copy: it says why and ends.
    if (!semaphore_->Acquire()) {
        ShowLockError(this, semaphore_->Error(), L"The program ends.");
        destroyed_ = true;  // nothing to write back at the end
        return false;
    }
    {
        CReg reg;
        reg.settings = &settings_;
        reg.commentTexts = record_.texts.data();
        reg.owner = this;
        reg.TransferUserFiles(0);
        reg.LoadProgramFiles();
    }
    semaphore_->Release();
    // Numbers are shown in the language's runtime locale from the start,
    // not only from the first timer tick after the start-up job.
    CLocale::SetRuntimeLocale(settings_.Language());

    RestoreSize();
    LayoutPass();
    graph_->CreatePictures();
    graph_->SetSourceSize(1, 1);
    SetOptionsFromSettings();

    StartJob(&StartupJob, IDC_QUIT, false);
    timerId_ = startTimer(MAIN_TIMER_MS);
    return true;
}

void DOD150A_RODIDiz::SetOptionsFromSettings()
{
    auto check = [this](int id, bool on) {
        if (on)
            qobject_cast<QAbstractButton*>(Control(id))->setChecked(true);
    };
    check(IDC_AUTO_PRINT_ON, settings_.PaperAuto() == 0);
    check(IDC_AUTO_PRINT_OFF, settings_.PaperAuto() == 1);
    check(IDC_PAPER_0, settings_.PaperSize() == 0);
    check(IDC_PAPER_1, settings_.PaperSize() == 1);
    qobject_cast<QAbstractButton*>(Control(IDC_FIGURE))->setChecked(settings_.Figure() != 0);
}

void DOD150A_RODIDiz::InitSemaphore(bool open)
{
    if (open)
        semaphore_ = std::make_unique<platform::CCrossLock>();
    // The lock file stays for the other copies; only the handle goes.
}

std::unique_ptr<platform::CCrossLock> DOD150A_RODIDiz::NewLockHolder() const
{
    return semaphore_ ? std::make_unique<platform::CCrossLock>(semaphore_->Path())
                      : std::make_unique<platform::CCrossLock>();
}

void DOD150A_RODIDiz::closeEvent(QCloseEvent* event)
{
    // While a job runs the close box and Alt+F4 do nothing.
    if (Busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DOD150A_RODIDiz::reject()
{
    if (!Busy())
        QDialog::reject();
}

void DOD150A_RODIDiz::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return;  // never closes the window
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the focused command button; elsewhere it does nothing.
        QWidget* focused = focusWidget();
        for (int id : ENTER_ORDER)
            if (focused && focused == Control(id)) {
                if (focused->isEnabled())
                    qobject_cast<QAbstractButton*>(focused)->click();
                break;
            }
        return;
    }
    default:
        QDialog::keyPressEvent(event);
    }
}

void DOD150A_RODIDiz::contextMenuEvent(QContextMenuEvent* event)
{
    // The window's background, the logo and the rule offer the About item.
    QWidget* child = childAt(event->pos());
    if (child && child != Control(IDC_LOGO) && child != Control(IDC_LOGO_OLD) && child != Control(IDC_RULE)
        && !qobject_cast<CFrameBox*>(child))
        return;
    QMenu menu(this);
    QAction* about = menu.addAction(Q(IDS_ABOUT));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(about, &QAction::triggered, this, &DOD150A_RODIDiz::OnAbout);
    menu.exec(event->globalPos());
}

// ---- Window messages ----

std::intptr_t DOD150A_RODIDiz::SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (message != WM_JOBNOTIFY)
        return 0;
    // A progress step is queued rather than waited for: a report sends
    // hundreds, and a round trip to the GUI thread each would cost more
    // than the report's own work. The count stays exact for the job, which
    // reads it through a send that is queued behind every step.
    if (wParam == JOBNOTIFY_STEP && !platform::IsGuiThread()) {
        PostMessage(message, wParam, lParam);
        return 0;
    }
    Send([&] { OnJobNotify(static_cast<unsigned>(wParam), lParam); });
    return 0;
}

void DOD150A_RODIDiz::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    QPointer<DOD150A_RODIDiz> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, message, wParam, lParam] {
            if (!self)
                return;
            if (message == WM_JOBNOTIFY)
                self->OnJobNotify(static_cast<unsigned>(wParam), lParam);
            else if (message == WM_CLOSE)
                self->close();
        },
        Qt::QueuedConnection);
}

void DOD150A_RODIDiz::Send(const std::function<void()>& step)
{
    platform::CallOnGuiThread(step);
}

void DOD150A_RODIDiz::OnJobNotify(unsigned code, std::intptr_t lParam)
{
    switch (code) {
    case JOBNOTIFY_WINDOW:
        // Around the office's own windows the window is hidden and comes
        // back where it was: a tiny window would stay on the task bar, and
        // window managers enlarge it.
        if (lParam) {
            savedRect_ = geometry();
            hide();
        } else {
            setGeometry(savedRect_);
            show();
            raise();
            activateWindow();
        }
        break;
    case JOBNOTIFY_STEP:
        ++progressSteps_;
        progress_->setValue(std::min<int>(progressSteps_, progressRange_));
        break;
    case JOBNOTIFY_DONE:
        if (job_ && !job_->WaitFinished(JOB_END_WAIT_MS))
            CRunningJob::Release(std::move(job_));  // still quitting the office; it finishes on its own
        job_.reset();
        EndJob();
        break;
    default:
        break;
    }
}

// ---- Commands and the busy state ----

void DOD150A_RODIDiz::StartJob(JobProc proc, int focusId, bool needsMeasurement)
{
    if (EnableCommands(false, needsMeasurement, focusId) != 0)
        return;
    bool started = true;
    try {
        job_ = std::make_unique<CRunningJob>(proc, *this);
    } catch (const std::system_error&) {
        started = false;
    }
    CheckThreadStart(started);
}

void DOD150A_RODIDiz::OnLoad() { StartJob(&LoadJob, IDC_LOAD, false); }
void DOD150A_RODIDiz::OnPrint() { StartJob(&PrintJob, IDC_PRINT, true); }
void DOD150A_RODIDiz::OnPreview() { StartJob(&PreviewJob, IDC_PREVIEW, true); }
void DOD150A_RODIDiz::OnExport() { StartJob(&ExportJob, IDC_EXPORT, true); }

void DOD150A_RODIDiz::OnLanguage()
{
    // Only OK with another language than the current one starts the job.
    const int chosen = CLangage::Choose(this, texts_, settings_);
    if (chosen >= 0)
        ChangeLanguage(chosen);
}

void DOD150A_RODIDiz::ChangeLanguage(std::int32_t languageIndex)
{
    // The same language again starts nothing. The new index is stored
    // before the job runs, so a job that fails leaves it chosen.
    if (languageIndex == settings_.Language() || languageIndex < 0 || languageIndex >= LANGUAGE_COUNT)
        return;
    settings_.Language() = languageIndex;
    StartJob(&LanguageJob, IDC_LANGUAGE, false);
}

void DOD150A_RODIDiz::OnComment()
{
    CComment::Edit(this, texts_, settings_, record_);
}

void DOD150A_RODIDiz::OnAbout()
{
    CAboutDlg::Show(this, texts_, record_, settings_);
}

void DOD150A_RODIDiz::OnQuit() { PostMessage(WM_CLOSE, 0, 0); }

std::int32_t DOD150A_RODIDiz::EnableCommands(bool enable, bool needsMeasurement, int focusId)
{
    if (needsMeasurement && LeadingInteger(record_.values[VALUE_NUMBER]) == 0)
        return 1;
    for (int i = 0; i < MAIN_BUTTON_COUNT; ++i)
        Control(IDC_EXPORT + i)->setEnabled(enable);
    if (enable) {
        setFocus();
        if (QWidget* target = Control(focusId_))
            target->setFocus();
    } else {
        focusId_ = focusId;
    }
    Control(IDC_FIGURE)->setEnabled(enable);
    return 0;
}

std::int32_t DOD150A_RODIDiz::CheckThreadStart(bool started)
{
    if (started)
        return 0;
    platform::MessageBox(this, L"Thread statup goes wrong.", L"Sys. Err.", platform::MB_OK | platform::MB_ICONERROR);
    EnableCommands(true, false, 0);
    return 1;
}

void DOD150A_RODIDiz::BeginJob()
{
    Send([] { QApplication::setOverrideCursor(Qt::WaitCursor); });
}

void DOD150A_RODIDiz::InitProgress(std::int32_t range)
{
    Send([&] {
        progressRange_ = range;
        progressSteps_ = 0;
        progress_->setRange(0, std::clamp(range, 0, 0xFFFF));
        progress_->setValue(0);
        // The notice ends before the progress bar.
        QWidget* notice = Control(IDC_NOTICE);
        QRect r = notice->geometry();
        r.setWidth(progress_->geometry().left() - r.left() - r.left());
        notice->setGeometry(r);
        progress_->show();
    });
}

void DOD150A_RODIDiz::EndJob()
{
    QWidget* notice = Control(IDC_NOTICE);
    QRect r = notice->geometry();
    const QRect bar = progress_->geometry();
    r.setWidth(bar.left() + bar.width() - r.left());
    notice->setGeometry(r);
    progress_->hide();
    EnableCommands(true, false, 0);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void DOD150A_RODIDiz::BindReport(CCom& com, CJobData& data)
{
    Send([&] {
        data.texts = texts_;
        data.record = record_;
        data.settings = settings_;
    });
    com.ownerWindow = this;
    com.languageIndex = data.settings.Language();
    com.languageTexts = &data.texts;
    com.record = &data.record;
    com.settings = &data.settings;
}

void DOD150A_RODIDiz::BindLink(CMachine& machine)
{
    machine.window = this;
}

namespace {
std::int32_t RunReportKind(DOD150A_RODIDiz& dialog, CCom& com, ReportKind kind)
{
    return RunReport(com, kind, [&] {
        std::int32_t status = 0;
        dialog.Send([&] { status = dialog.Graph()->SaveGraphFile(&dialog); });
        return status;
    });
}
} // namespace

std::int32_t DOD150A_RODIDiz::ExportReport(CCom& com) { return RunReportKind(*this, com, ReportKind::EXPORT); }
std::int32_t DOD150A_RODIDiz::PrintReport(CCom& com) { return RunReportKind(*this, com, ReportKind::PRINT); }
std::int32_t DOD150A_RODIDiz::PreviewReport(CCom& com) { return RunReportKind(*this, com, ReportKind::PREVIEW); }

// ---- Panels, colours, accessibility ----

void DOD150A_RODIDiz::FillPanels()
{
    const auto panels = FillResultPanels(record_, texts_, CLocale::DecimalSeparator());
    if (panels) {
        qobject_cast<QLineEdit*>(Control(IDC_PANEL_VALUE_STATE))->setText(Q(panels->valueState));
        qobject_cast<QPlainTextEdit*>(Control(IDC_PANEL_CONDITIONS))->setPlainText(Q(panels->conditions));
        qobject_cast<QLineEdit*>(Control(IDC_PANEL_ITEM))->setText(Q(panels->item));
        qobject_cast<QPlainTextEdit*>(Control(IDC_PANEL_RESULTS))->setPlainText(Q(panels->results));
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

void DOD150A_RODIDiz::SetAccessibleTexts()
{
    auto name = [this](int id, const QString& text) { SetAccessible(Control(id), text); };
    for (int i = 0; i < MAIN_BUTTON_COUNT; ++i) {
        const QString text = Text(BUTTON_TEXTS[i]);
        name(IDC_EXPORT + i, text.isEmpty() ? Q(BUTTON_TEMPLATE_TEXTS[i]) : text);
    }
    for (const auto& o : OPTION_CAPTIONS)
        name(o.id, Text(o.text));
    for (const auto& f : FRAME_CAPTIONS) {
        name(f.caption, Text(f.text));
        name(f.frame, Text(f.text));
    }
    name(IDC_PANEL_CONDITIONS, QStringLiteral("Measuring conditions"));
    name(IDC_PANEL_ITEM, QStringLiteral("Measurement item and result"));
    name(IDC_PANEL_VALUE_STATE, QStringLiteral("Value state"));
    name(IDC_PANEL_RESULTS, QStringLiteral("Evaluated parameters"));
    name(IDC_GRAPH_FRAME, QStringLiteral("Graph"));
    name(IDC_GRAPH_SOURCE, QStringLiteral("Graph at full size"));
    name(IDC_PROGRESS, QStringLiteral("Progress"));
    name(IDC_NOTICE, QStringLiteral("Notice"));
    name(IDC_REVISION, QStringLiteral("Revision"));
    name(IDC_LOGO, QStringLiteral("Logo"));
    name(IDC_LOGO_OLD, QStringLiteral("Logo"));
    name(IDC_RULE, QStringLiteral("Rule"));
}

void DOD150A_RODIDiz::ShowLabels()
{
    for (int id = IDC_CAPTION_LOAD; id <= IDC_REVISION; ++id)
        Control(id)->show();
}

// ---- Layout ----

int DOD150A_RODIDiz::CaptionFontHeight()
{
    return ::CaptionFontHeight();
}

QSize DOD150A_RODIDiz::ScreenArea()
{
    const platform::Size size = platform::ScreenSize(nullptr);
    return QSize(size.width, size.height);
}

QSize DOD150A_RODIDiz::MinimumSize() const
{
    const platform::Rect r = platform::MapDialogRect({0, 0, MAIN_MINIMUM_SIZE, MAIN_MINIMUM_SIZE});
    return QSize(r.Width(), r.Height());
}

LayoutRect DOD150A_RODIDiz::WindowRect() const
{
    const QRect r = frameGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QSize DOD150A_RODIDiz::Decoration() const
{
    return frameGeometry().size() - geometry().size();
}

void DOD150A_RODIDiz::MoveWindow(const LayoutRect& r)
{
    decoration_ = Decoration();
    resize(std::max(1, r.Width() - decoration_.width()), std::max(1, r.Height() - decoration_.height()));
    move(r.left, r.top);
}

void DOD150A_RODIDiz::KeepOuterSize()
{
    // The window manager's frame is known only once the window is shown;
    // the outer size it was given before then is given again with it, so
    // the stored size does not grow by a frame at every start.
    if (Decoration() == decoration_ || lastApplied_.Width() <= 0)
        return;
    const QPoint topLeft = frameGeometry().topLeft();
    MoveWindow({topLeft.x(), topLeft.y(), topLeft.x() + lastApplied_.Width(), topLeft.y() + lastApplied_.Height()});
}

void DOD150A_RODIDiz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    KeepOuterSize();
}

void DOD150A_RODIDiz::RestoreSize()
{
    LayoutRect r = WindowRect();
    r.right = r.left + settings_.MainWidth();
    r.bottom = r.top + settings_.MainHeight();
    MoveWindow(r);
    r = WindowRect();
    const QSize minimum = MinimumSize();
    const QSize screen = ScreenArea();
    if (ApplySizeRules(r, minimum.width(), minimum.height(), screen.width(), screen.height(), lastApplied_, true))
        MoveWindow(r);
    // Centred on the screen area.
    r = WindowRect();
    move((screen.width() - r.Width()) / 2, (screen.height() - r.Height()) / 2);
}

bool DOD150A_RODIDiz::TrackSize()
{
    KeepOuterSize();
    LayoutRect r = WindowRect();
    const QSize minimum = MinimumSize();
    const QSize screen = ScreenArea();
    if (!ApplySizeRules(r, minimum.width(), minimum.height(), screen.width(), screen.height(), lastApplied_, false))
        return false;
    MoveWindow(r);
    settings_.MainWidth() = r.Width();
    settings_.MainHeight() = r.Height();
    LayoutPass();
    graph_->Resized();
    return true;
}

void DOD150A_RODIDiz::LayoutPass()
{
    // Scale every control from the template.
    const int clientWidth = width();
    const int clientHeight = height();
    for (const TemplateControl& c : MAIN_LAYOUT)
        if (QWidget* w = Control(c.id))
            w->setGeometry(ToQRect(ScaleTemplateRect(c, clientWidth, clientHeight)));

    // Fit one font: from the caption font's height down until a text row
    // above the left panel no longer reaches into it.
    const int language = settings_.Language();
    const QFont captionFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    const std::wstring face = CDoc::FontFaceFor(language, captionFont.family().toStdWString());
    QStringList families;
    for (const std::wstring& family : CDoc::FontFamiliesFor(face, language))
        families << Q(family);
    QWidget* leftCaption = Control(IDC_CAPTION_LEFT);
    const int panelTop = Control(IDC_PANEL_CONDITIONS)->geometry().top();
    int h = CaptionFontHeight();
    QFont font;
    int line = 0;
    for (;;) {
        font = TemplateFont();
        font.setFamilies(families);
        font.setPixelSize(std::max(h, 1));
        line = LineHeight(font);
        QRect r = leftCaption->geometry();
        r.setHeight(line);
        leftCaption->setGeometry(r);
        if (!(panelTop < r.top() + r.height() && h > 0))
            break;
        --h;
    }
    fittedFont_ = font;
    for (int id : FONT_CONTROLS)
        Control(id)->setFont(font);

    // Text rows of the middle panels and the one-row controls.
    const QRect left = Control(IDC_PANEL_CONDITIONS)->geometry();
    const int leftBottom = left.top() + left.height();
    QRect item = Control(IDC_PANEL_ITEM)->geometry();
    item.setHeight(std::min(line, leftBottom - item.top()));
    Control(IDC_PANEL_ITEM)->setGeometry(item);
    QRect state(item.left(), item.top() + item.height(), item.width(), line);
    Control(IDC_PANEL_VALUE_STATE)->setGeometry(state);
    QRect results(item.left(), state.top() + state.height(), item.width(), 0);
    results.setHeight(leftBottom - results.top());
    Control(IDC_PANEL_RESULTS)->setGeometry(results);
    for (int id : ROW_CONTROLS) {
        QRect r = Control(id)->geometry();
        r.setHeight(line);
        Control(id)->setGeometry(r);
    }

    // Buttons draw their language text from the caption font's height, in
    // the language's face.
    const std::vector<std::wstring> buttonFamilies = CaptionFamiliesFor(language);
    for (int i = 0; i < MAIN_BUTTON_COUNT; ++i) {
        auto* button = static_cast<CButtonEx*>(Control(IDC_EXPORT + i));
        const std::wstring& text = texts_[BUTTON_TEXTS[i]];
        button->SetCaption(text.empty() ? std::wstring(BUTTON_TEMPLATE_TEXTS[i]) : text);
        button->SetFontHeight(CaptionFontHeight());
        button->SetFontFace(buttonFamilies);
    }

    // Frame captions on their frames' top edges, indented by the margin
    // between the left frame and the left panel, as wide as their text.
    const int margin = left.left() - Control(IDC_FRAME_LEFT)->geometry().left();
    auto measure = [&font](const std::wstring& t) { return TextWidth(font, t); };
    for (const auto& f : FRAME_CAPTIONS) {
        const QRect frame = Control(f.frame)->geometry();
        auto* caption = qobject_cast<QLabel*>(Control(f.caption));
        QRect r = caption->geometry();
        r.setLeft(frame.left() + margin);
        r.setRight(frame.right() + margin);
        const std::wstring fitted = FitText(texts_[f.text], r.width() - 2 * margin, measure);
        caption->setText(Q(fitted));
        r.setWidth(measure(fitted));
        caption->setGeometry(r);
        static_cast<CFrameBox*>(Control(f.frame))->SetCaptionHeight(line);
    }

    // Option and check captions keep room for their mark.
    const int markRoom = std::max(
        15, style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
    for (const auto& o : OPTION_CAPTIONS) {
        auto* button = qobject_cast<QAbstractButton*>(Control(o.id));
        button->setText(Q(FitText(texts_[o.text], button->width() - markRoom, measure)));
    }

    // The revision ends where the rule ends.
    auto* revision = qobject_cast<QLabel*>(Control(IDC_REVISION));
    if (!settings_.Revision().empty())
        revision->setText(Q(settings_.Revision()));
    const int revisionWidth = measure(revision->text().toStdWString());
    const QRect rule = Control(IDC_RULE)->geometry();
    QRect r = revision->geometry();
    r.setLeft(rule.left() + rule.width() - revisionWidth);
    r.setWidth(revisionWidth);
    revision->setGeometry(r);

    // The logo of visual style 0, the only style on this platform.
    Control(IDC_LOGO)->setVisible(true);
    Control(IDC_LOGO_OLD)->setVisible(false);

    qobject_cast<QLabel*>(Control(IDC_NOTICE))->setText(Q(NOTICE_TEXT));
    SetAccessibleTexts();
    update();
}

// ---- The timer ----

void DOD150A_RODIDiz::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId_) {
        QDialog::timerEvent(event);
        return;
    }
    OnTimer();
}

void DOD150A_RODIDiz::OnTimer()
{
    if (Busy() || isHidden())
        return;
    const int captionHeight = CaptionFontHeight();
    if (captionHeight != lastCaptionHeight_)
        LayoutPass();
    lastCaptionHeight_ = captionHeight;
    if (CLocale::CheckDecimalSeparator(settings_.Language(), lastSeparator_))
        FillPanels();
    TrackSize();
}
