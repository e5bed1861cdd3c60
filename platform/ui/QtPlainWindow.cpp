/*
 * Holds two picture frames, keeping the display frame inset by MARGIN on every side.
 */
#include "platform/ui/QtPlainWindow.h"

namespace platform {

QtPlainWindow::QtPlainWindow(int sourceId, int displayId, QWidget* parent)
    : QWidget(parent), source_(new QtPictureFrame(sourceId, false, this)),
      display_(new QtPictureFrame(displayId, true, this))
{
    source_->setGeometry(0, 0, 1, 1);
    source_->hide();
    resize(320, 240);
    Layout();
}

QtPictureFrame* QtPlainWindow::Control(int id) const
{
    return FindPictureFrame(const_cast<QtPlainWindow*>(this), id);
}

void QtPlainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void QtPlainWindow::Layout()
{
    // A 320x240 window gives a 300x220 frame at (10,10); the max keeps at least one pixel when the
    // window is narrower than 20.
    display_->setGeometry(MARGIN, MARGIN, std::max(width() - 2 * MARGIN, 1), std::max(height() - 2 * MARGIN, 1));
}

} // namespace platform
