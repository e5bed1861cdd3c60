#include "app/buttons/BitmapResources.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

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
    const QImage detailed = Load(QStringLiteral("%1@4x.png").arg(id));
    return (detailed.isNull() ? own : detailed).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
