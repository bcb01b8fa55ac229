#pragma once

#include <QCoreApplication>
#include <QString>

// The text of a translation id in the current language, or the given English text when no loaded catalogue
// knows the id (a build or test without catalogues still shows words, never the id).
inline QString translatedOr(const char *context, const char *id, const char *english) {
    const QString text = QCoreApplication::translate(context, id);
    return text == QLatin1String(id) ? QString::fromUtf8(english) : text;
}
