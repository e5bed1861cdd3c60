// The Qt pieces under the pictures: the message-box presenter, asked from a
// job thread, shows a real box on the GUI thread and returns its answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <thread>

#include "platform/ui/QtGuiThread.h"
#include "platform/ui/QtMessagePresenter.h"

namespace {

// The presenter runs on a separate std::thread while the main thread spins a QEventLoop, so the
// box can only be answered if the presenter shows it where the GUI loop sees it and blocks the job
// until a button is clicked.
TEST(QtMessagePresenter, AJobThreadWaitsForTheOperatorsAnswer)
{
    // Each case pairs style flags with the button the simulated operator clicks and the code Show
    // must map it to, e.g. MB_YESNO with No clicked must return IDNO.
    struct Case {
        unsigned type;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {platform::MB_OK | platform::MB_ICONERROR, QMessageBox::Ok, platform::IDOK},
        {platform::MB_YESNO | platform::MB_ICONQUESTION, QMessageBox::No, platform::IDNO},
        {platform::MB_YESNOCANCEL, QMessageBox::Cancel, platform::IDCANCEL},
    };
    for (const Case& c : cases) {
        QString seenText, seenTitle;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        // The operator: presses the button once the box is up.
        QTimer operatorHand;
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                seenText = box->text();
                seenTitle = box->windowTitle();
                seenIcon = box->icon();
                box->button(c.press)->click();
            }
        });
        // The timer ticks every 5 ms on the GUI thread; ticks before the box is up find no visible
        // QMessageBox and do nothing, so the timer may start before the job.
        operatorHand.start(5);

        QEventLoop loop;
        int answer = -1;
        bool ranOnGui = true;
        std::thread job([&] {
            platform::QtMessagePresenter presenter;
            ranOnGui = platform::IsGuiThread();
            answer = presenter.Show(nullptr, L"File make error!(/x/1.bmp)", L"Save Err.", c.type);
            // Posted as a queued call so quit runs on the GUI thread, and only after Show has
            // returned and answer is written.
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec();
        // Joined before the checks so answer and ranOnGui, written on the job thread, are read
        // only after that thread has ended.
        job.join();
        EXPECT_FALSE(ranOnGui);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seenText, QString("File make error!(/x/1.bmp)"));
        EXPECT_EQ(seenTitle, QString("Save Err."));
        if (c.type & platform::MB_ICONERROR)
            EXPECT_EQ(seenIcon, QMessageBox::Critical);
    }
}

} // namespace
