#pragma once
// The main window's plain drawn controls: a frame whose line runs through
// the middle of its caption row (the caption is a label of its own lying
// on it), the logo and the rule under it.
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

class CLogo : public QWidget {
    Q_OBJECT
public:
    explicit CLogo(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CRule : public QWidget {
    Q_OBJECT
public:
    explicit CRule(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
