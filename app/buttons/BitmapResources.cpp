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

QImage LoadBitmapResource(int id)
{
    static QMutex mutex;
    static QHash<int, QImage> loaded;
    static const bool initialised = (InitBitmapResources(), true);
    (void)initialised;

    QMutexLocker lock(&mutex);
    const auto it = loaded.constFind(id);
    if (it != loaded.constEnd())
        return it.value();
    QImage image(QStringLiteral(":/bitmaps/%1.bmp").arg(id));
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_RGB32);
    // A missing id is remembered as a null image, so it is looked up once.
    loaded.insert(id, image);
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
