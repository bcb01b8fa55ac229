#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The territories that the "country" translation context names: a territory code of QLocale and its translation
// key (the territory's enumerator name in its older spelling).
namespace Countries {
struct Entry {
    int code;
    const char *key;
};

// Every entry in code order.
const QList<Entry> &entries();
// The key of a territory code; null when the table does not hold the code.
const char *keyFor(QLocale::Territory territory);
} // namespace Countries
