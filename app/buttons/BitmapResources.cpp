#include "app/buttons/BitmapResources.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>

static void InitBitmapResources()
{
    // The resources are built into this static library; register them once.
    Q_INIT_RESOURCE(bitmaps);
}

namespace {

// The resource's image, decoded once (a missing one is remembered as a
// null image, so it is looked up once).
QImage Load(const QString& name)
{
    static QMutex mutex;
    static QHash<QString, QImage> loaded;
    static const bool initialised = (InitBitmapResources(), true);
    (void)initialised;

    QMutexLocker lock(&mutex);
    const auto it = loaded.constFind(name);
    if (it != loaded.constEnd())
        return it.value();
    QImage image(QStringLiteral(":/bitmaps/") + name);
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_RGB32);
    loaded.insert(name, image);
    return image;
}

} // namespace

QImage LoadBitmapResource(int id)
{
    return Load(QStringLiteral("%1.bmp").arg(id));
}

QImage ScaledBitmap(int id, const QSize& size)
{
    const QImage own = LoadBitmapResource(id);
    if (own.isNull() || own.size() == size)
        return own;
    // Averaging a detailed drawing down costs a millisecond or two: each
    // face is stretched once per size (a button's five faces change with
    // the pointer). A window has a few sizes at a time; older ones go.
    static QMutex mutex;
    static QHash<QPair<int, QPair<int, int>>, QImage> scaled;
    const auto key = qMakePair(id, qMakePair(size.width(), size.height()));
    {
        QMutexLocker lock(&mutex);
        if (const auto it = scaled.constFind(key); it != scaled.constEnd())
            return it.value();
    }
    const QImage detailed = Load(QStringLiteral("%1@4x.png").arg(id));
    const QImage image =
        (detailed.isNull() ? own : detailed).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QMutexLocker lock(&mutex);
    if (scaled.size() >= 512)
        scaled.clear();
    scaled.insert(key, image);
    return image;
}

QIcon ApplicationIcon()
{
    static const bool initialised = (InitBitmapResources(), true);
    (void)initialised;
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/bitmaps/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
