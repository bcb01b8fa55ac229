/*
 * Turns a resource id into an image in stages: the path is checked, the file is probed, then it is
 * decoded, or rendered if it is an SVG. A failure at any stage is replaced by the warning picture,
 * so callers need no error path of their own.
 */
#include "utils/providers/ResourceImageResponse.hpp"

#include "utils/providers/ProviderPath.hpp"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <cmath>
#include <limits>

namespace {
// Converting a double outside the range of int is undefined behaviour, so the limits are tested
// first. 2.5 gives 3 and -2.5 gives -3.
int roundedClamp(double value) {
    double r = std::round(value); // halves away from zero
    if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(r);
}
} // namespace

QImage ResourceImage::fallback() { return QImage(QStringLiteral(":/data/image/warning-circle.svg")); }

QImage ResourceImage::load(const QString &folder, const QString &id, const QSize &requestedSize, const char *tag,
                           QString *pathOut) {
    const QString tagText = QString::fromLatin1(tag);
    QString path = providerPathInside(folder, id);
    if (path.isEmpty()) {
        *pathOut = folder + id;
        qWarning().noquote() << QStringLiteral("%1 Refused a path outside %2: `%3`.").arg(tagText, folder, id);
        return fallback();
    }
    *pathOut = path;
    if (!QFileInfo::exists(path)) {
        qDebug().noquote() << QStringLiteral("%1 File doesn't exist: `%2`.").arg(tagText, path);
        return fallback();
    }
    // Opened only to log an unreadable file apart from a missing one; the decoders below open the
    // path again themselves.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("%1 Unable to open file: `%2`.").arg(tagText, path);
        return fallback();
    }
    file.close();
    QImage image;
    if (QFileInfo(path).suffix() != QLatin1String("svg")) {
        image = QImage(path);
    } else {
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) {
            qWarning().noquote() << QStringLiteral("Invalid svg file: `%1`.").arg(path);
            image = QImage(path);
        } else {
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
            QSize size = requestedSize;
            // A size is empty as soon as one side is zero or less, so a request with only a width
            // also takes the natural size. A 24 x 24 SVG on a screen of ratio 1.5 is rendered at
            // 36 x 36.
            if (size.isEmpty()) {
                QScreen *screen = QGuiApplication::primaryScreen();
                const double ratio = screen ? screen->devicePixelRatio() : 1.0;
                const QSize def = renderer.defaultSize();
                size = QSize(roundedClamp(def.width() * ratio), roundedClamp(def.height() * ratio));
            }
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            if (image.isNull()) {
                qWarning().noquote() << QStringLiteral("Unable to create image from path: `%1`.").arg(path);
                image = QImage(path);
            } else {
                // A new QImage has uninitialised pixels, and keeping the aspect ratio can leave
                // bands that the renderer does not paint.
                image.fill(Qt::transparent);
                QPainter painter(&image);
                renderer.render(&painter);
            }
        }
    }
    return image.isNull() ? fallback() : image;
}
