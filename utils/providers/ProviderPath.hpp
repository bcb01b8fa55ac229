#pragma once

#include <QDir>
#include <QString>

// Joins an image id to the folder a provider serves and refuses any id that
// would lead outside that folder ("..", absolute ids, empty names).
// Returns an empty string when the id is refused.
inline QString providerPathInside(const QString &folder, const QString &id) {
    if (id.isEmpty() || id.startsWith(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) || id.contains(QChar(u'\0')))
        return QString();
    QString base = QDir::cleanPath(folder);
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    const QString joined = folder.endsWith(QLatin1Char('/')) ? folder + id : folder + QLatin1Char('/') + id;
    const QString cleaned = QDir::cleanPath(joined);
    if (!cleaned.startsWith(base) || cleaned.size() == base.size()) return QString();
    return joined;
}
