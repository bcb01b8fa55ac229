#pragma once

#include "bridge/AbstractObject.hpp"

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>

// A 285 x 345 preview of an image file, served as "image://thumbnail/<absolute path>".
class ThumbnailAsyncImageResponse : public QQuickImageResponse, public AbstractObject {
public:
    ThumbnailAsyncImageResponse(const QString &id, const QSize &requestedSize);
    QQuickTextureFactory *textureFactory() const override;

    // The thumbnail of an already decoded source; orientation is the EXIF value (0 for none).
    static QImage createThumbnail(const QString &path, const QImage &source, int orientation);
    // The largest picture decoded for a thumbnail: 16 million pixels, 8192 on a side.
    static constexpr qint64 MaxDecodedPixels = 16 * 1024 * 1024;
    static constexpr int MaxDecodedSide = 8192;
    // The size a picture of this size is decoded at: itself, or smaller within the bounds above.
    static QSize boundedSize(const QSize &size);
    // The picture of the file, decoded within the bounds; null when it cannot be.
    static QImage readBounded(const QString &path);
    // EXIF orientation of the file (1..8), 0 when it has none.
    static int readOrientation(const QString &path);

    QImage mImage;
    QString mPath;

    DECLARE_ABSTRACT_OBJECT
};

class ThumbnailProvider : public QQuickAsyncImageProvider {
public:
    static const QString ProviderId;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};
