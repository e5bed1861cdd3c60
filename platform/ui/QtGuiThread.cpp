/*
 * Decides whether code is on the application's thread and runs calls there synchronously.
 */
#include "platform/ui/QtGuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace platform {

bool IsGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void CallOnGuiThread(const std::function<void()>& call)
{
    if (IsGuiThread()) {
        call();
        return;
    }
    // Blocks until the application thread has run the lambda, so capturing call by reference stays
    // valid.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&call] { call(); }, Qt::BlockingQueuedConnection);
}

} // namespace platform
