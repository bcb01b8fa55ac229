/*
 * Builds a small preview of a picture file entirely within the constructor of the response. The
 * file is decoded at a bounded size with its orientation left alone, the orientation is read
 * separately, and createThumbnail scales the picture and then turns it. When the path is not a
 * file or decoding fails, mImage stays null. The orientation must be applied in one place only,
 * which is why the reader's own transformation is switched off.
 */
#include "utils/providers/ThumbnailProvider.hpp"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <cmath>

DEFINE_ABSTRACT_OBJECT(ThumbnailAsyncImageResponse)

const QString ThumbnailProvider::ProviderId = QStringLiteral("thumbnail");

namespace {
// The box before any turning. A 600 x 1000 picture becomes 207 x 345, and with orientation 6 ends
// up 345 x 207.
constexpr int ThumbnailWidth = 285;
constexpr int ThumbnailHeight = 345;

// Painters cannot draw into indexed or monochrome images: those get a 32-bit canvas.
QImage::Format paintableFormat(QImage::Format format) {
    switch (format) {
        case QImage::Format_Invalid:
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
        case QImage::Format_Alpha8:
        case QImage::Format_Grayscale8:
        case QImage::Format_Grayscale16:
            return QImage::Format_ARGB32_Premultiplied;
        default:
            return format;
    }
}
} // namespace

// The requested size is ignored: the box above decides the size of the preview.
ThumbnailAsyncImageResponse::ThumbnailAsyncImageResponse(const QString &id, const QSize &) : mPath(id) {
    QFileInfo info(mPath);
    if (info.exists() && info.isFile()) {
        QImage source = readBounded(mPath);
        if (!source.isNull()) mImage = createThumbnail(mPath, source, readOrientation(mPath));
    }
    emit finished();
}

QSize ThumbnailAsyncImageResponse::boundedSize(const QSize &size) {
    if (!size.isValid() || size.isEmpty()) return size;
    const double pixels = double(size.width()) * double(size.height());
    double factor = 1.0;
    // The area grows with the square of the factor, hence the root. 10000 x 5000 is 50 million
    // pixels, which gives a factor of about 0.579 and a size of 5792 x 2896.
    if (pixels > double(MaxDecodedPixels)) factor = std::sqrt(double(MaxDecodedPixels) / pixels);
    const int side = std::max(size.width(), size.height());
    // This factor is smaller than the one it replaces, so the pixel limit still holds. 16384 x 100
    // gives 0.5 and so 8192 x 50.
    if (side * factor > MaxDecodedSide) factor = double(MaxDecodedSide) / side;
    if (factor >= 1.0) return size;
    // Truncation could bring the short side of a very long picture to 0, which would make the size
    // empty: 65536 x 1 becomes 8192 x 1.
    return QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor)));
}

QImage ThumbnailAsyncImageResponse::readBounded(const QString &path) {
    // The picture comes from someone else: it is decoded at a bounded size (the formats that can, such as JPEG,
    // decode it smaller; the others are refused by the reader's allocation limit), never at whatever size its
    // header claims.
    QImageReader reader(path, QByteArray());
    reader.setDecideFormatFromContent(true);
    // createThumbnail applies the orientation later; applying it here as well would turn the
    // picture twice.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    const QSize bounded = boundedSize(size);
    if (bounded.isValid() && bounded != size) reader.setScaledSize(bounded);
    QImage image = reader.read();
    // Needed for formats that do not give their size before decoding: no scaled size was set for
    // them, so the sides are checked on the result.
    if (!image.isNull() && (image.width() > MaxDecodedSide || image.height() > MaxDecodedSide)) return QImage();
    return image;
}

int ThumbnailAsyncImageResponse::readOrientation(const QString &path) {
    // The image reader reports the EXIF orientation as a transformation.
    QImageReader reader(path);
    // Maps the reader's transformations back to EXIF numbers. EXIF 1 means upright and comes out
    // as 0, so createThumbnail skips the turning step.
    switch (reader.transformation()) {
        case QImageIOHandler::TransformationNone:
            return 0;
        case QImageIOHandler::TransformationMirror:
            return 2;
        case QImageIOHandler::TransformationRotate180:
            return 3;
        case QImageIOHandler::TransformationFlip:
            return 4;
        case QImageIOHandler::TransformationFlipAndRotate90:
            return 5;
        case QImageIOHandler::TransformationRotate90:
            return 6;
        case QImageIOHandler::TransformationMirrorAndRotate90:
            return 7;
        case QImageIOHandler::TransformationRotate270:
            return 8;
    }
    return 0;
}

QImage ThumbnailAsyncImageResponse::createThumbnail(const QString &path, const QImage &source, int orientation) {
    const double ratio = source.height() > 0 ? double(source.width()) / double(source.height()) : 1.0;
    // Pictures more than five times longer one way than the other would shrink to a thin strip, so
    // they fill the box and lose what sticks out.
    const Qt::AspectRatioMode mode = (ratio < 0.2 || ratio > 5) ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    QImage thumbnail;
    QImageReader reader(path);
    // An SVG is rendered again from the file at the size of the box, which keeps it sharp; the
    // decoded source only supplies the pixel format. If the renderer rejects the file, the
    // thumbnail stays null and the source is scaled below.
    if (reader.format() == "svg") {
        QSvgRenderer renderer(path);
        if (renderer.isValid()) {
            QImage image(ThumbnailWidth, ThumbnailHeight, paintableFormat(source.format()));
            image.fill(Qt::transparent);
            renderer.setAspectRatioMode(mode);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            thumbnail = image;
        }
    }
    if (thumbnail.isNull()) {
        QImage canvas(source.size(), paintableFormat(source.format()));
        // Transparent parts of the source come out white here, whereas the SVG branch keeps them
        // transparent.
        canvas.fill(QColor(Qt::white).rgb());
        QPainter painter(&canvas);
        painter.drawImage(0, 0, source);
        painter.end();
        thumbnail = canvas.scaled(ThumbnailWidth, ThumbnailHeight, mode, Qt::SmoothTransformation);
        // The crop keeps the top left corner, not the centre: a 3000 x 300 picture is scaled to
        // 3450 x 345 and its first 285 columns are kept.
        if (mode == Qt::KeepAspectRatioByExpanding) thumbnail = thumbnail.copy(0, 0, ThumbnailWidth, ThumbnailHeight);
    }
    if (orientation != 0) {
        QTransform transform;
        bool mirror = false;
        switch (orientation) {
            case 2:
                mirror = true;
                break;
            case 3:
                transform.rotate(180);
                break;
            case 4:
                transform.rotate(180);
                mirror = true;
                break;
            case 5:
                transform.rotate(90);
                mirror = true;
                break;
            case 6:
                transform.rotate(90);
                break;
            case 7:
                transform.rotate(-90);
                mirror = true;
                break;
            case 8:
                transform.rotate(-90);
                break;
            default:
                break;
        }
        thumbnail = thumbnail.transformed(transform, Qt::FastTransformation);
        // The mirroring must follow the rotation. For orientation 5 the reverse order would give
        // the result of orientation 7.
        if (mirror) thumbnail = thumbnail.mirrored(true, false);
    }
    return thumbnail;
}

QQuickTextureFactory *ThumbnailAsyncImageResponse::textureFactory() const {
    return QQuickTextureFactory::textureFactoryForImage(mImage);
}

QQuickImageResponse *ThumbnailProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
    // The id of "image://thumbnail/home/u/a.png" is the address's path without its first slash ("home/u/a.png"): the
    // file's path is absolute again.
    return new ThumbnailAsyncImageResponse(id.startsWith(QLatin1Char('/')) ? id : QLatin1Char('/') + id, requestedSize);
}
