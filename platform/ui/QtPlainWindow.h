#pragma once
// A plain window with the two picture controls of the graph: the hidden
// full-size control 1003 and the sunken graph frame 1001, which fills the
// window less a margin. It stands in for the main window in tests and
// tools.
#include <QWidget>

#include "platform/ui/QtPictureFrame.h"

namespace platform {

class QtPlainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int MARGIN = 10;
    explicit QtPlainWindow(QWidget* parent = nullptr);

    QtPictureFrame* Control(int id) const;
    // Fits frame 1001 to the window; runs on every resize event, and may be
    // called directly for a window that is not shown.
    void Layout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QtPictureFrame* source_;
    QtPictureFrame* display_;
};

} // namespace platform
