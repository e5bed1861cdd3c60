#pragma once
// The main window's plain drawn controls: a frame whose line runs through
// the middle of its caption row (the caption is a label of its own lying
// on it), and a static bitmap (the logo, the rule) stretched over its
// control.
#include <QImage>
#include <QWidget>

class CFrameBox : public QWidget {
    Q_OBJECT
public:
    explicit CFrameBox(QWidget* parent) : QWidget(parent) {}
    // The height of the caption row on the frame's top edge.
    void SetCaptionHeight(int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int captionHeight_ = 0;
};

class CBitmapControl : public QWidget {
    Q_OBJECT
public:
    CBitmapControl(int bitmapId, QWidget* parent) : QWidget(parent), bitmapId_(bitmapId) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const int bitmapId_;
    QImage scaled_;  // the bitmap at the control's size
};
