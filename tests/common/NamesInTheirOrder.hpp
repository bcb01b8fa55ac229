#pragma once
// Contacts' names in nine scripts (Latin with its diacritics, Greek, Cyrillic, Hebrew, Arabic, Devanagari, Thai,
// Hangul, Han) in the order a language sorts them: the rows of the tests of that order, in the SIP core's search and
// in the list that shows it. Each row: the test's name, the C library's locale (scripts/setup --tests makes them) and
// the names in that locale's order.

#include <QList>
#include <QString>
#include <QStringList>
#include <tuple>

namespace namesorder {

inline QList<std::tuple<const char *, QString, QStringList>> rows() {
    const QStringList latin{
            QStringLiteral("Adam Öhlund"),  QStringLiteral("Ägidius Roth"),  QStringLiteral("anna Schmidt"),
            QStringLiteral("Émile Zola"),   QStringLiteral("Eva Adams"),     QStringLiteral("Łukasz Nowak"),
            QStringLiteral("Ödön Kiss"),    QStringLiteral("Oskar Berg"),    QStringLiteral("Václav Çelik"),
            QStringLiteral("Václav Łęcki"), QStringLiteral("Václav Yılmaz"), QStringLiteral("Zacharias Ek"),
            QStringLiteral("Zoë Young")};
    const QStringList greek{QStringLiteral("Νίκος Παπαδόπουλος")};
    const QStringList cyrillic{QStringLiteral("Анна Иванова"), QStringLiteral("Людмила Зайцева")};
    const QStringList others{QStringLiteral("דוד כהן"),   QStringLiteral("فاطمة الزهراء"), QStringLiteral("अनीता शर्मा"),
                             QStringLiteral("สมชาย ใจดี"), QStringLiteral("강건우"),        QStringLiteral("김민준"),
                             QStringLiteral("欧阳明辉")};
    // German, French and English: the Latin names first, the other scripts after them in the order of the common
    // table; Russian: the Cyrillic names first.
    const QStringList latinFirst = latin + greek + cyrillic + others;
    return {{"German", QStringLiteral("de_DE.UTF-8"), latinFirst},
            {"French", QStringLiteral("fr_FR.UTF-8"), latinFirst},
            {"English", QStringLiteral("en_US.UTF-8"), latinFirst},
            {"Russian", QStringLiteral("ru_RU.UTF-8"), cyrillic + latin + greek + others}};
}

} // namespace namesorder
