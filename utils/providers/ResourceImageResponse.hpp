#pragma once

#include <QImage>
#include <QQuickImageResponse>
#include <QSize>
#include <QString>

// Shared work of the "internal" and "emoji" providers: an image read from a
// resource folder, SVGs rendered at the requested (or natural) size.
namespace ResourceImage {
QImage load(const QString &folder, const QString &id, const QSize &requestedSize, const char *tag, QString *path);
QImage fallback();
} // namespace ResourceImage
