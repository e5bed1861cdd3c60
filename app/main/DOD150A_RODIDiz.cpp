// The main window's start-up and closing: construction, the initialisation,
// the settings written back at the end, the keys, the context menu and the
// 500 ms timer. The controls are made in MainWindowControls.cpp, laid out in
// MainWindowLayout.cpp; the commands and the jobs' glue are in
// MainWindowCommands.cpp.
#include "app/main/DOD150A_RODIDiz.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

#include "app/buttons/BitmapResources.h"
#include "app/main/MainControls.h"
#include "app/main/MainFrameBox.h"
#include "common/Messages.h"
#include "results/CLocale.h"
#include "settings/CReg.h"

namespace {

// The command buttons in the order Enter looks for the focused one.
constexpr int ENTER_ORDER[MAIN_BUTTON_COUNT] = {IDC_LOAD,     IDC_PRINT,   IDC_PREVIEW, IDC_EXPORT,
                                                IDC_LANGUAGE, IDC_COMMENT, IDC_QUIT};

} // namespace

DOD150A_RODIDiz::DOD150A_RODIDiz(QWidget* parent) : platform::QtDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromWCharArray(MAIN_CAPTION));
    setObjectName(QString::number(IDD_MAIN));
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
    StopTimer(MAIN_TIMER_ID);
    // A job still running when the window goes (it cannot be closed while
    // busy; this is the end of the process) is waited for boundedly.
    if (job_ && !job_->WaitFinished(JOB_END_WAIT_MS))
        CRunningJob::Release(std::move(job_));
}

bool DOD150A_RODIDiz::OnInitDialog()
{
    // Reset, the lock, the defaults of a first start.
    texts_.Clear();
    const platform::Size screen = layout_.ScreenSize();
    ResetBeforeReading(settings_, record_.texts.data(), CLocale::LanguageIndexOfUser(), screen.width,
                       screen.height);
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
    StartTimer(MAIN_TIMER_ID, MAIN_TIMER_MS);
    return true;
}

void DOD150A_RODIDiz::SetOptionsFromSettings()
{
    // The other option of each pair keeps its state (not selected).
    auto check = [this](int id, bool on) {
        if (on)
            layout_.SetCheck(id, platform::BST_CHECKED);
    };
    check(IDC_AUTO_PRINT_ON, settings_.PaperAuto() == 0);
    check(IDC_AUTO_PRINT_OFF, settings_.PaperAuto() == 1);
    check(IDC_PAPER_0, settings_.PaperSize() == 0);
    check(IDC_PAPER_1, settings_.PaperSize() == 1);
    layout_.SetCheck(IDC_FIGURE, settings_.Figure() != 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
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
    platform::QtDialog::closeEvent(event);
}

void DOD150A_RODIDiz::reject()
{
    if (!Busy())
        platform::QtDialog::reject();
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
        platform::QtDialog::keyPressEvent(event);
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
    QAction* about = menu.addAction(QString::fromWCharArray(IDS_ABOUT));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(about, &QAction::triggered, this, &DOD150A_RODIDiz::OnAbout);
    menu.exec(event->globalPos());
}

void DOD150A_RODIDiz::OnTimer(int id)
{
    if (id != MAIN_TIMER_ID || Busy() || isHidden())
        return;
    const int captionHeight = CaptionFontHeight();
    if (captionHeight != lastCaptionHeight_)
        LayoutPass();
    lastCaptionHeight_ = captionHeight;
    if (CLocale::CheckDecimalSeparator(settings_.Language(), lastSeparator_))
        FillPanels();
    TrackSize();
}
