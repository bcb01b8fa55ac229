/*
 * Loads the picture through ResourceImage::load while the response is being constructed, so mImage
 * is already final when textureFactory wraps it.
 */
#include "utils/providers/EmojiProvider.hpp"

#include "utils/providers/ResourceImageResponse.hpp"

const QString EmojiProvider::ProviderId = QStringLiteral("emoji");

EmojiAsyncImageResponse::EmojiAsyncImageResponse(const QString &id, const QSize &requestedSize) {
    // When the load fails, mImage is the fallback picture while mPath still names the path that
    // was asked for.
    mImage = ResourceImage::load(QStringLiteral(":/data/emoji/"), id, requestedSize, "[EmojiProvider]", &mPath);
    emit finished();
}

QQuickTextureFactory *EmojiAsyncImageResponse::textureFactory() const {
    return QQuickTextureFactory::textureFactoryForImage(mImage);
}

QQuickImageResponse *EmojiProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
    return new EmojiAsyncImageResponse(id, requestedSize);
}
