/*
 * Serves the icon of the native window whose decimal handle is the id, scaled to fit the requested
 * size. Requests without a size or a usable handle get the shared gray placeholder.
 */
#include "utils/providers/WindowIconProvider.hpp"

#include "utils/DesktopTools.hpp"
#include "utils/providers/ScreenProvider.hpp"

const QString WindowIconProvider::ProviderId = QStringLiteral("window_icon");

WindowIconProvider::WindowIconProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading) {}

QImage WindowIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    // toLongLong gives 0 for text that is not a number, so the handle check below also catches
    // malformed ids.
    const qlonglong handle = id.toLongLong(nullptr, 10);
    if (requestedSize.isNull() || !requestedSize.isValid() || handle <= 0) return ScreenProvider::placeholder(size);
    QImage image = DesktopTools::getWindowIcon(quint64(handle));
    if (requestedSize.isValid() && !image.isNull())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size) *size = image.size();
    return image;
}
