#pragma once

#include <QQuickImageProvider>

// Captures of the screens, served as "image://screen/<index>".
class ScreenProvider : public QQuickImageProvider {
public:
    static const QString ProviderId;

    ScreenProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The 10 x 10 gray image of the screen, window and icon providers.
    static QImage placeholder(QSize *size);
};
