/*
 * Pairs an asynchronous provider with its response: a request creates one response, whose
 * constructor loads the image and whose textureFactory later hands it to the engine.
 */
#pragma once

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>

// Images of the resource folder ":/data/emoji/", served as "image://emoji/<file>".
class EmojiAsyncImageResponse : public QQuickImageResponse {
public:
    EmojiAsyncImageResponse(const QString &id, const QSize &requestedSize);
    QQuickTextureFactory *textureFactory() const override;

    QImage mImage;
    // The folder joined with the id, set even when the id was refused.
    QString mPath;
};

class EmojiProvider : public QQuickAsyncImageProvider {
public:
    static const QString ProviderId;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};
