/*
 * Turns a picture's short name into a pixmap: the compiled-in resources are registered once, then
 * the pixmap comes from Qt's shared pixmap cache or is loaded from its PNG and cached under its
 * path.
 */
#include "gui/widgets/Resources.h"

#include <QPixmapCache>
#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace kavorn {

void initResources()
{
    static std::once_flag once;
    std::call_once(once, registerPictureResources);
}

QString picturePath(const QString& name)
{
    return QStringLiteral(":/pictures/") + name + QStringLiteral(".png");
}

QPixmap loadPicture(const QString& name)
{
    initResources();
    const QString path = picturePath(name);
    QPixmap pixmap;
    if (QPixmapCache::find(path, &pixmap))
        return pixmap;
    // A failed load is not cached, so each later request for that name tries again and logs again.
    if (!pixmap.load(path)) {
        qWarning("kavorn: picture \"%s\" is missing from the resources", qUtf8Printable(name));
        return QPixmap();
    }
    QPixmapCache::insert(path, pixmap);
    return pixmap;
}

}  // namespace kavorn
