#include "utils/providers/ImageProvider.hpp"

#include "utils/providers/ResourceImageResponse.hpp"

#include <QPainter>
#include <QUrlQuery>

const QString ImageProvider::ProviderId = QStringLiteral("internal");

namespace {
// The tint asked for in the query of the id ("phone.svg?color=ffffff", the colour in hexadecimal RGB or ARGB without
// its "#"); an invalid colour when there is none.
QColor requestedTint(const QString &query) {
    const QString value = QUrlQuery(query).queryItemValue(QStringLiteral("color"));
    if (value.isEmpty()) return QColor();
    const QColor colour = QColor::fromString(QLatin1Char('#') + value);
    return colour.isValid() ? colour : QColor();
}
} // namespace

ImageAsyncImageResponse::ImageAsyncImageResponse(const QString &id, const QSize &requestedSize) {
    // "<file>?color=<hex>" serves the picture's shape in that one colour: the icons' colouring for renderers that run
    // no shader effects.
    const qsizetype queryStart = id.indexOf(QLatin1Char('?'));
    const QString file = queryStart < 0 ? id : id.left(queryStart);
    mImage = ResourceImage::load(QStringLiteral(":/data/image/"), file, requestedSize, "[ImageProvider]", &mPath);
    const QColor tint = queryStart < 0 ? QColor() : requestedTint(id.mid(queryStart + 1));
    if (tint.isValid() && !mImage.isNull()) {
        mImage = mImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&mImage);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(mImage.rect(), tint);
    }
    emit finished();
}

QQuickTextureFactory *ImageAsyncImageResponse::textureFactory() const {
    return QQuickTextureFactory::textureFactoryForImage(mImage);
}

QQuickImageResponse *ImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize) {
    return new ImageAsyncImageResponse(id, requestedSize);
}
