/*
 * A frame that paints a picture handed over by any thread: Present stores it under a mutex and
 * queues a repaint, and paintEvent reads it back under the same mutex. Size queries and moves are
 * forwarded to the GUI thread, and hiding drops the picture.
 */
#include "platform/ui/QtPictureFrame.h"

#include <QMutexLocker>
#include <QPainter>

#include "platform/ui/QtGuiThread.h"

namespace platform {

QtPictureFrame::QtPictureFrame(int id, bool sunken, QWidget* parent) : QFrame(parent), id_(id)
{
    // FindPictureFrame matches this decimal name with findChild.
    setObjectName(QString::number(id));
    if (sunken) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    }
    // The picture covers the client area; nothing needs erasing below it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize QtPictureFrame::ClientSize() const
{
    QSize size;
    CallOnGuiThread([&] { size = contentsRect().size(); });
    return size;
}

void QtPictureFrame::MoveTo(int x, int y, int width, int height)
{
    CallOnGuiThread([&] {
        setGeometry(x, y, width, height);
        update();
    });
}

void QtPictureFrame::Present(const QImage& image)
{
    {
        QMutexLocker lock(&mutex_);
        if (isHidden()) {
            image_ = QImage();
            return;
        }
        // The same unchanged picture again (a repaint flushing what is
        // shown) needs no further repaint.
        if (image_.cacheKey() == image.cacheKey() && !image_.isNull())
            return;
        image_ = image;
    }
    // Queued to the widget's own thread, since update must run on the GUI thread; posted after the
    // lock is released.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

QImage QtPictureFrame::Presented() const
{
    QMutexLocker lock(&mutex_);
    return image_;
}

void QtPictureFrame::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect client = contentsRect();
    // Opaque painting skips the erase, so client area beyond a smaller picture is filled here.
    painter.fillRect(client, palette().window());
    const QImage image = Presented();
    if (!image.isNull()) {
        // A 100x80 client with a 120x60 picture copies 100x60 from the picture's top-left corner.
        const QRect source(0, 0, std::min(client.width(), image.width()), std::min(client.height(), image.height()));
        painter.drawImage(client.topLeft(), image, source);
    }
    painter.end();
    // The painter is ended first so QFrame can paint the border over the picture with its own
    // painter.
    QFrame::paintEvent(event);
}

void QtPictureFrame::hideEvent(QHideEvent* event)
{
    {
        QMutexLocker lock(&mutex_);
        // With the picture null, the first Present after showing again stores and repaints even an
        // unchanged image.
        image_ = QImage();
    }
    QFrame::hideEvent(event);
}

QtPictureFrame* FindPictureFrame(QWidget* dialog, int id)
{
    return dialog ? dialog->findChild<QtPictureFrame*>(QString::number(id)) : nullptr;
}

} // namespace platform
