#pragma once

#include <QQuickImageProvider>

// Icons of native windows, served as "image://window_icon/<decimal handle>".
class WindowIconProvider : public QQuickImageProvider {
public:
    static const QString ProviderId;

    WindowIconProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
