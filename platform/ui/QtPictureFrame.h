#pragma once
// A static control that shows a picture: the window the drawing contexts
// serve. Qt paints a widget only in its paint event, so presenting a
// picture stores it and asks for a repaint; the paint event copies the
// client-sized area from the picture's top-left corner into the client
// area. The frame is found by its control identifier (its object name).
#include <QFrame>
#include <QImage>
#include <QMutex>

namespace platform {

class QtPictureFrame : public QFrame {
    Q_OBJECT
public:
    // sunken: a sunken one-pixel border around the client area.
    QtPictureFrame(int id, bool sunken, QWidget* parent);

    int ControlId() const { return id_; }
    // The client area's size (inside the border). Any thread.
    QSize ClientSize() const;
    // Moves and sizes the control in its parent's client coordinates, with
    // a repaint. Any thread.
    void MoveTo(int x, int y, int width, int height);
    // Shows image from the next repaint on. Any thread. A hidden control
    // keeps nothing, as nothing of it can be seen.
    void Present(const QImage& image);
    // What the control currently shows (a shared copy).
    QImage Presented() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const int id_;
    mutable QMutex mutex_;
    QImage image_;
};

// The picture control with that identifier among dialog's children, or null.
QtPictureFrame* FindPictureFrame(QWidget* dialog, int id);

} // namespace platform
