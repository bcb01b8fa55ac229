#pragma once

#include <QQuickImageProvider>

// Avatar files of the avatars folder, served as "image://avatar/<file name>".
class AvatarProvider : public QQuickImageProvider {
public:
    static const QString ProviderId;

    AvatarProvider();
    explicit AvatarProvider(const QString &avatarsFolder);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QString mAvatarsPath;
};
