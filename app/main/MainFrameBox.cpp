#include "app/main/MainFrameBox.h"

#include <QPainter>
#include <QPainterPath>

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

void CLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    // A navy badge with the family's name, sized to the control.
    const qreal h = area.height();
    QRectF badge(0, 0, std::min(area.width(), h * 1.4), h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1F, 0x3A, 0x6E));
    painter.drawRoundedRect(badge, h * 0.2, h * 0.2);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(1, static_cast<int>(h * 0.55)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, QStringLiteral("KV"));
    painter.setPen(QColor(0x1F, 0x3A, 0x6E));
    painter.drawText(QRectF(badge.right() + h * 0.25, 0, area.width() - badge.width() - h * 0.25, h),
                     Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("30/150"));
}

void CRule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, QColor(0x1F, 0x3A, 0x6E));
    gradient.setColorAt(1, QColor(0xB8, 0xC8, 0xE0));
    painter.fillRect(QRect(0, 0, width(), std::max(1, std::min(height(), 3))), gradient);
}
