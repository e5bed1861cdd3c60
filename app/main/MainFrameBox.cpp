#include "app/main/MainFrameBox.h"

#include <QPainter>

#include "app/buttons/BitmapResources.h"

void CFrameBox::SetCaptionHeight(int height)
{
    if (height != captionHeight_) {
        captionHeight_ = height;
        update();
    }
}

void CFrameBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int top = captionHeight_ / 2;
    const QRect box(0, top, width() - 1, height() - top - 1);
    // An etched line: dark, with a light one beside it.
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(box.adjusted(1, 1, 0, 0));
}

void CBitmapControl::paintEvent(QPaintEvent*)
{
    // Stretched once per size, not at every paint.
    const QSize pixels = size() * devicePixelRatioF();
    if (scaled_.size() != pixels)
        scaled_ = ScaledBitmap(bitmapId_, pixels);
    QPainter painter(this);
    painter.drawImage(rect(), scaled_);
}
