/*
 * Pairs an asynchronous provider with its response, which loads the picture, and tints it if
 * asked, in its constructor.
 */
#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>

// Images of the resource folder ":/data/image/", served as "image://internal/<file>".
class ImageAsyncImageResponse : public QQuickImageResponse {
public:
    ImageAsyncImageResponse(const QString &id, const QSize &requestedSize);
    QQuickTextureFactory *textureFactory() const override;

    QImage mImage;
    // The path without the query of the id: "phone.svg?color=ffffff" gives
    // ":/data/image/phone.svg".
    QString mPath;
};

class ImageProvider : public QQuickAsyncImageProvider {
public:
    static const QString ProviderId;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};
