#pragma once
// A plain window with the two picture controls of a graph: a hidden
// full-size source control and a sunken display frame, which fills the
// window less a margin. It stands in for the main window in tests and
// tools; the caller names both controls' identifiers.
#include <QWidget>

#include "platform/ui/QtPictureFrame.h"

namespace platform {

class QtPlainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int MARGIN = 10;
    QtPlainWindow(int sourceId, int displayId, QWidget* parent = nullptr);

    QtPictureFrame* Control(int id) const;
    // Fits the display frame to the window; runs on every resize event, and may be
    // called directly for a window that is not shown.
    void Layout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QtPictureFrame* source_;
    QtPictureFrame* display_;
};

} // namespace platform
