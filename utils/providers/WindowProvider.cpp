/*
 * Serves a capture of the native window whose decimal handle is the id, scaled to fit the
 * requested size with the fast filter. Malformed, zero or negative handles get the shared gray
 * placeholder.
 */
#include "utils/providers/WindowProvider.hpp"

#include "utils/DesktopTools.hpp"
#include "utils/providers/ScreenProvider.hpp"

const QString WindowProvider::ProviderId = QStringLiteral("window");

WindowProvider::WindowProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading) {}

QImage WindowProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    const qlonglong handle = id.toLongLong(nullptr, 10);
    if (requestedSize.isNull() || !requestedSize.isValid() || handle <= 0) return ScreenProvider::placeholder(size);
    QImage image = DesktopTools::getWindowImage(quint64(handle));
    if (requestedSize.isValid() && !image.isNull())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    // A null capture is returned as it is, with an empty size, not replaced by the placeholder.
    if (size) *size = image.size();
    return image;
}
