/*
 * Grabs the screen whose index is the id and shrinks or enlarges the capture to fit the requested
 * size. Requests without a size or with an index out of range get the small gray placeholder,
 * which the window and window icon providers also use.
 */
#include "utils/providers/ScreenProvider.hpp"

#include <QDebug>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

const QString ScreenProvider::ProviderId = QStringLiteral("screen");

ScreenProvider::ScreenProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading) {}

QImage ScreenProvider::placeholder(QSize *size) {
    QImage image(10, 10, QImage::Format_Indexed8);
    image.fill(Qt::gray);
    if (size) *size = image.size();
    return image;
}

QImage ScreenProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize) {
    // No source size (the engine passes 0 x 0 or an invalid size): placeholder.
    if (requestedSize.isNull() || !requestedSize.isValid()) return placeholder(size);
    // toInt gives 0 for text that is not a number, so such an id selects the first screen.
    const int index = id.toInt(nullptr, 10);
    const auto screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size()) return placeholder(size);
    QScreen *screen = screens[index];
    const QRect geometry = screen->geometry();
    QPixmap pixmap = screen->grabWindow(0, 0, 0, geometry.width(), geometry.height());
    // A size with one zero side, such as 200 x 0, passes the first check but is not scaled here:
    // the full capture is returned.
    if (requestedSize.isValid() && requestedSize.width() > 0 && requestedSize.height() > 0 && !pixmap.isNull())
        pixmap = pixmap.scaled(requestedSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    // The size reported is the one after scaling: a 1920 x 1080 capture asked for at 400 x 400
    // gives 400 x 225.
    if (size) *size = pixmap.size();
    qDebug() << "Screen(" << index << ") = " << geometry << " VG:" << screen->virtualGeometry() << " / "
             << screen->size() << " VS:" << screen->virtualSize() << " DeviceRatio: " << screen->devicePixelRatio()
             << ", " << pixmap.size() << " / " << requestedSize;
    return pixmap.toImage();
}
