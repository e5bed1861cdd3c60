#pragma once
// The owner-drawn bitmap button: one of five faces by state (disabled wins,
// then pressed, hovered, focused, normal) stretched over the button, and the
// caption in the lower third in a font that shrinks until it fits, ending
// in ".." when it is still too wide. It tracks the pointer itself to show
// the hovered face; while the left button is held the hover state stays as
// it was, so the pressed face shows until release.
#include <QAbstractButton>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class CButtonEx : public QAbstractButton, public platform::IBitmapButton {
    Q_OBJECT
public:
    explicit CButtonEx(QWidget* parent = nullptr);

    void SetImages(const int* images) override;
    void SetCaption(const std::wstring& caption) override;
    void SetFontFace(const std::vector<std::wstring>& families) override;
    void SetFontHeight(int height) override;

    const int* Images() const { return m_images; }
    const std::wstring& Caption() const { return m_caption; }
    int FontHeight() const { return m_fontHeight; }
    bool IsHovering() const { return m_hovering; }
    // The entry of the image list that the button shows in its state now.
    int FaceIndex() const;
    // The caption as drawn at the button's size: its font height after
    // fitting (0 when nothing fits) and the text after shortening.
    struct FittedCaption {
        int height = 0;
        std::wstring text;
    };
    FittedCaption FitCaption() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Fitting;
    // The caption font at its fitted height, measured for the button's size;
    // kept until the size, caption or font changes.
    const Fitting& Fit() const;
    // Hover tracking with the pointer at pos (client coordinates).
    void TrackMouse(const QPoint& pos);

    const int* m_images = nullptr;       // five ids in the bitmap table; not owned
    std::wstring m_caption;
    std::vector<std::wstring> m_face;    // face first, then fallbacks
    int m_fontHeight = 9;                // starting caption height in pixels
    bool m_mouseDown = false;            // the left button went down here and is held
    bool m_hovering = false;             // the pointer is inside the button
    mutable std::shared_ptr<Fitting> m_fitting;

    // The last painted button (face and caption), copied as it is while
    // nothing it was drawn from changes; m_generation counts the changes of
    // images, caption and font.
    void Compose(int faceId, qreal ratio);
    QImage m_painted;
    int m_paintedFace = -1;
    bool m_paintedEnabled = true;
    unsigned m_paintedGeneration = 0;
    unsigned m_generation = 1;
};
