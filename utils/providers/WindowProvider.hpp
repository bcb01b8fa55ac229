#pragma once

#include <QQuickImageProvider>

// Captures of native windows, served as "image://window/<decimal handle>".
class WindowProvider : public QQuickImageProvider {
public:
    static const QString ProviderId;

    WindowProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
