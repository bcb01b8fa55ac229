#pragma once

#include <QCoreApplication>
#include <QString>

// The text of a translation id in the current language, or the given English text when no loaded catalogue
// knows the id (a build or test without catalogues still shows words, never the id). lupdate does not read the
// arguments of this function: give the id as QT_TRANSLATE_NOOP(context, id), so that the catalogues list it
// (tst_app_catalogues checks every call of this helper and of any function that hands an id on to it).
inline QString translatedOr(const char *context, const char *id, const char *english) {
    const QString text = QCoreApplication::translate(context, id);
    return text == QLatin1String(id) ? QString::fromUtf8(english) : text;
}
