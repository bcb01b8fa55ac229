/*
 * Loads picture files from one folder, with asynchronous loading forced so that decoding stays off
 * the GUI thread. An id reaches the disk only after providerPathInside has accepted it.
 */
#include "utils/providers/AvatarProvider.hpp"

#include "bridge/AppAccess.hpp"
#include "utils/providers/ProviderPath.hpp"

#include <QDebug>

const QString AvatarProvider::ProviderId = QStringLiteral("avatar");

AvatarProvider::AvatarProvider() : AvatarProvider(AppAccess::getAvatarsDirPath()) {}

AvatarProvider::AvatarProvider(const QString &avatarsFolder)
    : QQuickImageProvider(QQmlImageProviderBase::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading),
      mAvatarsPath(avatarsFolder) {}

// The requested size is ignored, so a picture keeps its own size. A refused id or an undecodable
// file gives a null image and an empty size.
QImage AvatarProvider::requestImage(const QString &id, QSize *size, const QSize &) {
    QImage image;
    const QString path = providerPathInside(mAvatarsPath, id);
    if (path.isEmpty())
        qWarning().noquote() << QStringLiteral("[AvatarProvider] Refused avatar `%1`.").arg(id);
    else
        image = QImage(path);
    if (size) *size = image.size();
    return image;
}
