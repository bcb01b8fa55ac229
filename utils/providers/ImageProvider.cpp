#include "utils/providers/ImageProvider.hpp"

#include "utils/providers/ResourceImageResponse.hpp"

const QString ImageProvider::ProviderId = QStringLiteral("internal");

ImageAsyncImageResponse::ImageAsyncImageResponse(const QString &id, const QSize &requestedSize) {
    mImage = ResourceImage::load(QStringLiteral(":/data/image/"), id, requestedSize, "[ImageProvider]", &mPath);
    emit finished();
}

QQuickTextureFactory *ImageAsyncImageResponse::textureFactory() const {
    return QQuickTextureFactory::textureFactoryForImage(mImage);
}

QQuickImageResponse *ImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
    return new ImageAsyncImageResponse(id, requestedSize);
}
