#include "app/main/CKV150P_FREEApp.h"

#include <QApplication>

#include "app/main/DOD150A_RODIDiz.h"
#include "platform/ui/QtMessagePresenter.h"

int CKV150P_FREEApp::InitInstance(int& argc, char** argv)
{
    QApplication application(argc, argv);
    // Hiding the main window around the office's windows must not end
    // the program; closing it does.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("kv150comm"));
    QApplication::setDesktopFileName(QStringLiteral("kv150comm"));

    platform::QtMessagePresenter presenter;
    platform::SetMessagePresenter(&presenter);
    {
        DOD150A_RODIDiz dialog;
        // The window is shown and the application's loop runs until it
        // closes. (A dialog's own modal loop would end whenever the window
        // is hidden for the office.)
        QObject::connect(&dialog, &QDialog::finished, &application, &QApplication::quit, Qt::QueuedConnection);
        if (!dialog.OnInitDialog()) {
            platform::SetMessagePresenter(nullptr);
            return 1;
        }
        dialog.show();
        QApplication::exec();
    }
    // A job that was still ending the office is given time to finish.
    CRunningJob::WaitForReleased(30000);
    platform::SetMessagePresenter(nullptr);
    return 0;
}
