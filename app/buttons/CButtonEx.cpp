#include "app/buttons/CButtonEx.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

#include "app/buttons/BitmapResources.h"
#include "app/buttons/ButtonFaces.h"
#include "pictures/ControlMath.h"

// Text colour of a disabled button's caption.
static const QColor DISABLED_TEXT(172, 168, 153);

struct CButtonEx::Fitting {
    QSize size;
    int dpi = 0;
    int height = 0;  // the fitted height in pixels; 0 draws no caption
    QFont font;
    QString text;    // the caption, shortened to the width
};

CButtonEx::CButtonEx(QWidget* parent) : QAbstractButton(parent)
{
    // Mouse moves also without a button held, to track hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CButtonEx::SetImages(const int* images)
{
    ++m_generation;
    m_images = images;
    update();
}

void CButtonEx::SetCaption(const std::wstring& caption)
{
    ++m_generation;
    m_caption = caption;
    setAccessibleName(QString::fromStdWString(caption));
    m_fitting.reset();
    update();
}

void CButtonEx::SetFontFace(const std::vector<std::wstring>& families)
{
    ++m_generation;
    m_face = families;
    m_fitting.reset();
    update();
}

void CButtonEx::SetFontHeight(int height)
{
    ++m_generation;
    m_fontHeight = height;
    m_fitting.reset();
    update();
}

int CButtonEx::FaceIndex() const
{
    if (!isEnabled())
        return FACE_DISABLED;
    if (isDown())
        return FACE_PRESSED;
    if (m_hovering)
        return FACE_HOVERED;
    if (hasFocus())
        return FACE_FOCUSED;
    return FACE_NORMAL;
}

QSize CButtonEx::sizeHint() const
{
    return {FACE_WIDTH, FACE_HEIGHT};
}

const CButtonEx::Fitting& CButtonEx::Fit() const
{
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    if (m_fitting && m_fitting->size == size() && m_fitting->dpi == dpi)
        return *m_fitting;
    auto fitting = std::make_shared<Fitting>();
    fitting->size = size();
    fitting->dpi = dpi;

    QFont font = this->font();
    if (!m_face.empty()) {
        QStringList families;
        for (const std::wstring& family : m_face)
            families << QString::fromStdWString(family);
        font.setFamilies(families);
    }
    // A point font of trunc(h × 72 / dpi × 10 + 0.5) tenths; below a tenth
    // there is no font to draw with.
    auto tenthsFor = [dpi](int h) { return static_cast<int>(h * 72.0 / dpi * 10.0 + 0.5); };
    auto withHeight = [&](int h) {
        QFont sized = font;
        sized.setPointSizeF(tenthsFor(h) / 10.0);
        return sized;
    };

    // The caption goes in the lower third and needs 5 pixels below it. A
    // font is at least as tall as its pixel height, so no height above the
    // button's can fit: start there at most, which bounds the loop.
    const int textTop = 2 * height() / 3;
    int h = std::min(m_fontHeight, height());
    while (h > 0) {
        if (tenthsFor(h) > 0 && height() >= QFontMetrics(withHeight(h)).height() + textTop + 5)
            break;
        --h;
    }
    fitting->height = std::max(h, 0);
    if (fitting->height > 0 && !m_caption.empty()) {
        fitting->font = withHeight(fitting->height);
        const QFontMetrics metrics(fitting->font);
        const std::wstring text = controlmath::ShortenToWidth(m_caption, width() - 5, [&](const std::wstring& t) {
            return metrics.horizontalAdvance(QString::fromStdWString(t));
        });
        fitting->text = QString::fromStdWString(text);
    }
    m_fitting = std::move(fitting);
    return *m_fitting;
}

CButtonEx::FittedCaption CButtonEx::FitCaption() const
{
    const Fitting& fitting = Fit();
    return {fitting.height, fitting.text.toStdWString()};
}

void CButtonEx::paintEvent(QPaintEvent*)
{
    if (width() < 1 || height() < 1)
        return;
    const int faceId = m_images ? m_images[FaceIndex()] : 0;
    const qreal ratio = devicePixelRatioF();
    if (m_painted.isNull() || m_painted.deviceIndependentSize() != QSizeF(size()) ||
        m_painted.devicePixelRatio() != ratio || m_paintedFace != faceId || m_paintedEnabled != isEnabled() ||
        m_paintedGeneration != m_generation)
        Compose(faceId, ratio);
    QPainter painter(this);
    painter.drawImage(0, 0, m_painted);
}

void CButtonEx::Compose(int faceId, qreal ratio)
{
    m_paintedFace = faceId;
    m_paintedEnabled = isEnabled();
    m_paintedGeneration = m_generation;
    // The face, stretched over the whole button. A face that cannot be
    // loaded leaves the background as it is (the button is transparent
    // there); the caption is still drawn.
    const QImage face = m_images ? LoadBitmapResource(faceId) : QImage();
    m_painted = QImage(size() * ratio, face.isNull() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    m_painted.setDevicePixelRatio(ratio);
    QPainter painter(&m_painted);
    if (face.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.drawImage(rect(), ScaledBitmap(faceId, m_painted.size()));
    }
    const Fitting& fitting = Fit();
    if (fitting.text.isEmpty())
        return;
    painter.setFont(fitting.font);
    painter.setPen(isEnabled() ? QColor(Qt::black) : DISABLED_TEXT);
    const int textTop = 2 * height() / 3;
    painter.drawText(QRect(0, textTop, width(), height() - textTop),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, fitting.text);
}

// Qt tells a widget when the pointer leaves it, so the button needs no
// capture of its own to learn it; while the left button is held Qt keeps
// the pointer's events for the button, as a capture would.
void CButtonEx::TrackMouse(const QPoint& pos)
{
    if (rect().contains(pos)) {
        if (!m_hovering) {
            m_hovering = true;
            repaint();
        }
        return;
    }
    m_hovering = false;
    repaint();
}

void CButtonEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_mouseDown = true;
    QAbstractButton::mousePressEvent(event);
}

void CButtonEx::mouseReleaseEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    const QPoint pos = event->position().toPoint();
    // The click's handler may close the dialog and delete the button.
    QPointer<CButtonEx> alive(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (!alive || !left)
        return;
    m_mouseDown = false;
    TrackMouse(pos);
}

void CButtonEx::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mouseDown)
        TrackMouse(event->position().toPoint());
    QAbstractButton::mouseMoveEvent(event);
}

void CButtonEx::enterEvent(QEnterEvent* event)
{
    if (!m_mouseDown)
        TrackMouse(event->position().toPoint());
    QAbstractButton::enterEvent(event);
}

void CButtonEx::leaveEvent(QEvent* event)
{
    if (!m_mouseDown)
        TrackMouse(QPoint(-1, -1));
    QAbstractButton::leaveEvent(event);
}

void CButtonEx::keyPressEvent(QKeyEvent* event)
{
    // Enter on a focused push button presses it, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CButtonEx::changeEvent(QEvent* event)
{
    // A disabled button sees no pointer events, not even the release of a
    // press or the pointer leaving: forget both, so that once enabled again
    // it tracks the pointer from its next move.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_mouseDown = false;
        m_hovering = false;
    }
    if (event->type() == QEvent::FontChange) {
        m_fitting.reset();
        ++m_generation;
    }
    QAbstractButton::changeEvent(event);
}
