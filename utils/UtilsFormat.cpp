// Date, time and elapsed-time texts; name initials and small text tests.
#include "utils/Utils.hpp"

#include "bridge/AppContext.hpp"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {
// Turns dates, durations and names into display text, and answers small questions about dates and
// strings. Nothing but constant tables and compiled expressions is kept between calls, so no order
// of calls matters, but texts that depend on "today" or "now" go stale as the clock moves.
// formatDateElapsedTime hands older dates to formatDate, which, like toTimeString, first goes
// through toFixedOffsetDateTime. formatDate names months in the application's locale, or in the
// default one while there is no application context, whereas the toDate... functions use the
// default QLocale. Initials are built word by word from firstLetter, with an emoji at the front
// taking precedence.
QLocale applicationLocale() {
    if (auto app = AppContext::get()) return app->getLocale();
    return QLocale();
}

// Plural text of the Utils context whose "%1" receives the count.
QString pluralText(const char *id, qint64 count) {
    // The count picks the plural form here, but translate() fills in only "%n"; a "%1" stays in
    // the text for the next step.
    QString text = QCoreApplication::translate("Utils", id, "", int(count));
    // A plural form may leave the number out, as "one day" does; arg() on a text without a place
    // marker would log a warning.
    if (text.contains(QStringLiteral("%1"))) text = text.arg(count);
    return text;
}

// Six significant digits: 999999 stays whole, while 1234567 would become 1.23457e+06. The callers
// pass hours, minutes and seconds, which stay below 60.
QString number(qint64 value) { return QString::number(double(value), 'g', 6); }

// Gives 0 for an empty text. A character beyond U+FFFF takes two UTF-16 units, which are joined
// into one value; an unpaired half is returned as it is.
char32_t firstCodepointValue(const QString &text) {
    if (text.isEmpty()) return 0;
    if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(text.at(0), text.at(1));
    return text.at(0).unicode();
}
} // namespace

// -----------------------------------------------------------------------------
// Dates and times.
// -----------------------------------------------------------------------------

QDateTime Utils::toFixedOffsetDateTime(const QDateTime &date) {
    if (!date.isValid()) return date;
    const int offset = date.offsetFromUtc();
    // The clock reading is shifted by the offset while still labelled UTC, and setTimeZone() then
    // changes the label but keeps the reading. 10:00 UTC with an offset of 7200 becomes 12:00,
    // then 12:00 at +02:00, the same instant. Either step alone would move the instant.
    QDateTime view = date.toUTC().addSecs(offset);
    view.setTimeZone(QTimeZone(offset));
    return view;
}

// An empty format means the built-in day formats, and any format is ignored for today and
// yesterday, which are shown as words. An invalid date gives an empty text.
QString Utils::formatDate(const QDateTime &date, bool includeTime, bool includeDateIfToday, const QString &format) {
    if (!date.isValid()) return QString();
    const QDateTime view = toFixedOffsetDateTime(date);
    const QDate today = QDate::currentDate();
    const QDate day = view.date();
    QString dayPart;
    if (day == today) {
        dayPart = tr("today");
    } else if (day == today.addDays(-1)) {
        dayPart = tr("yesterday");
    } else {
        QString dayFormat = format;
        if (dayFormat.isEmpty()) {
            // The current year is taken in the date's own offset, since around New Year two zones
            // can be in different years. The year is shown only when it differs from the current
            // one.
            const int currentYear = QDateTime::currentDateTime().toTimeZone(view.timeZone()).date().year();
            dayFormat = day.year() == currentYear ? QStringLiteral("dd MMMM") : QStringLiteral("dd MMMM yyyy");
        }
        dayPart = applicationLocale().toString(day, dayFormat);
    }
    // This comes before the includeDateIfToday test, so without the time a date of today still
    // gives "today" and not an empty text.
    if (!includeTime) return dayPart;
    const QString timePart = view.time().toString(QStringLiteral("hh:mm"));
    if (!includeDateIfToday && day == today) return timePart;
    return dayPart + QStringLiteral(" | ") + timePart;
}

QString Utils::formatDateElapsedTime(const QDateTime &date) {
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(date.timeZone());
    const qint64 secs = date.secsTo(now);
    const qint64 days = secs / 86400;
    // Whole days are counted, so the full date starts at 8 days; from 1 to 7 days the weekday name
    // is shown.
    if (days > 7) return formatDate(date, false, true, QString());
    if (days >= 1) {
        static const char *const dayNames[] = {
                QT_TRANSLATE_NOOP("Utils", "Monday"),    QT_TRANSLATE_NOOP("Utils", "Tuesday"),
                QT_TRANSLATE_NOOP("Utils", "Wednesday"), QT_TRANSLATE_NOOP("Utils", "Thursday"),
                QT_TRANSLATE_NOOP("Utils", "Friday"),    QT_TRANSLATE_NOOP("Utils", "Saturday"),
                QT_TRANSLATE_NOOP("Utils", "Sunday")};
        const int day = date.date().dayOfWeek(); // 1 for Monday
        // An invalid date has weekday 0, and the range test keeps it from indexing before the
        // table.
        return day >= 1 && day <= 7 ? QCoreApplication::translate("Utils", dayNames[day - 1]) : QString();
    }
    const qint64 hours = secs / 3600;
    if (hours > 0) return number(hours) + QStringLiteral(" h");
    const qint64 rest = secs - 3600 * hours;
    // Rounds down below zero too, where plain division would round towards zero, so the seconds
    // left over stay within 0 to 59: a rest of -61 gives -2 minutes and 59 seconds.
    const qint64 minutes = rest >= 0 ? rest / 60 : -((-rest + 59) / 60);
    if (minutes > 0) return number(minutes) + QStringLiteral(" m");
    return number(rest - 60 * minutes) + QStringLiteral(" s");
}

QString Utils::formatTime(const QDateTime &date) { return date.time().toString(QStringLiteral("hh:mm")); }

QString Utils::formatElapsedTime(int seconds, bool dotsSeparator) {
    // An elapsed time is never negative: a clock that went backwards shows zero.
    const qint64 total = qMax(0, seconds);
    struct Unit {
        qint64 divisor;
        const char *id;
    };
    // Largest unit first, because the loop stops at the first one that fits at least once. A month
    // counts as 30 days and a year as 360, so 359 days give 11 months and 360 days give 1 year.
    static const Unit units[] = {{31104000, QT_TRANSLATE_N_NOOP("Utils", "number_of_years")},
                                 {2592000, QT_TRANSLATE_N_NOOP("Utils", "number_of_month")},
                                 {604800, QT_TRANSLATE_N_NOOP("Utils", "number_of_weeks")},
                                 {86400, QT_TRANSLATE_N_NOOP("Utils", "number_of_days")}};
    for (const Unit &unit : units) {
        const qint64 quotient = total / unit.divisor;
        // The remainder is dropped: 13 days read as 1 week. From one day upwards dotsSeparator has
        // no effect.
        if (quotient > 0) return pluralText(unit.id, quotient);
    }
    // Less than a day is left here, so h is at most 23. 3725 seconds split into 1, 2 and 5, shown
    // as "01:02:05" or "1h 2min 5s".
    const qint64 h = total / 3600;
    const qint64 m = (total - 3600 * h) / 60;
    const qint64 s = total - 3600 * h - 60 * m;
    QString result;
    if (dotsSeparator) {
        if (h != 0) result += (h < 10 ? QStringLiteral("0") : QString()) + number(h) + QLatin1Char(':');
        // Minutes are written even when zero, so 5 seconds read "00:05"; only the hours are left
        // out.
        result += (m < 10 ? QStringLiteral("0") : QString()) + number(m) + QLatin1Char(':');
        result += (s < 10 ? QStringLiteral("0") : QString()) + number(s);
    } else {
        if (h != 0) result += number(h) + QStringLiteral("h ");
        if (m != 0) result += number(m) + QStringLiteral("min ");
        // Seconds are written even when zero, so that a duration of 0 gives "0s" and not an empty
        // text.
        result += number(s) + QLatin1Char('s');
    }
    return result;
}

QString Utils::toDateString(const QDateTime &date, const QString &format) {
    return QLocale().toString(date, format.isEmpty() ? QStringLiteral("ddd d MMMM yyyy") : format);
}

// Unlike the QDateTime overload, the default format here has no year.
QString Utils::toDateString(const QDate &date, const QString &format) {
    return QLocale().toString(date, format.isEmpty() ? QStringLiteral("ddd d, MMMM") : format);
}

QString Utils::toDateDayString(const QDateTime &date) { return QLocale().toString(date, QStringLiteral("d")); }

QString Utils::toDateHourString(const QDateTime &date) { return QLocale().toString(date, QStringLiteral("hh:mm")); }

QString Utils::toDateDayNameString(const QDateTime &date) { return QLocale().toString(date, QStringLiteral("ddd")); }

QString Utils::toDateMonthString(const QDateTime &date) { return QLocale().toString(date, QStringLiteral("MMMM")); }

QString Utils::toDateMonthAndYearString(const QDateTime &date) {
    return QLocale().toString(date, QStringLiteral("MMMM yyyy"));
}

QString Utils::toDateTimeString(const QDateTime &date, const QString &format) {
    // For a date of today the caller's format is ignored and only the time is given, with seconds.
    if (date.date() == QDate::currentDate()) return toTimeString(date, QStringLiteral("hh:mm:ss"));
    return toFixedOffsetDateTime(date).toString(format);
}

QString Utils::toTimeString(const QDateTime &date, const QString &format) {
    return toFixedOffsetDateTime(date).toString(format);
}

bool Utils::isCurrentDay(const QDateTime &date) {
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(date.timeZone());
    // daysTo() counts calendar days, not spans of 24 hours: 23:59 and 00:01 the next day are one
    // day apart. A result of 0 therefore also means the same month and year.
    return date.date().day() == now.date().day() && date.daysTo(now) == 0;
}

bool Utils::isCurrentDay(const QDate &date) { return date == QDate::currentDate(); }

bool Utils::isCurrentMonth(const QDate &date) {
    const QDate today = QDate::currentDate();
    return date.month() == today.month() && date.year() == today.year();
}

bool Utils::isCurrentYear(const QDate &date) { return date.year() == QDate::currentDate().year(); }

// Two invalid dates compare equal, as their day, month and year are all 0.
bool Utils::datesAreEqual(const QDate &a, const QDate &b) {
    return a.month() == b.month() && a.year() == b.year() && a.day() == b.day();
}

bool Utils::dateIsInMonth(const QDate &a, int month, int year) { return a.month() == month && a.year() == year; }

QDateTime Utils::createDateTime(const QDate &date, int hour, int min, const QTimeZone &timeZone) {
    return QDateTime(date, QTime(hour, min, 0, 0), timeZone);
}

QDateTime Utils::getCurrentDateTimeLocal() { return QDateTime::currentDateTime(); }

QDateTime Utils::getCurrentDateTimeUtc() { return QDateTime::currentDateTimeUtc(); }

int Utils::getYear(const QDate &date) { return date.year(); }

// Both texts are parsed onto the same default date, so only the clock times count and an end past
// midnight comes out negative: "22:00" to "06:00" gives -57600. A text that does not parse gives
// 0, the same as two equal times.
int Utils::secsTo(const QString &start, const QString &end) {
    const QDateTime startTime = QDateTime::fromString(start, QStringLiteral("hh:mm"));
    const QDateTime endTime = QDateTime::fromString(end, QStringLiteral("hh:mm"));
    if (!startTime.isValid() || !endTime.isValid()) return 0;
    return int(startTime.secsTo(endTime));
}

QDateTime Utils::addSecs(const QDateTime &date, int secs) { return date.addSecs(secs); }

// 29 February moved to a year without that day becomes 28 February.
QDateTime Utils::addYears(const QDateTime &date, int years) { return date.addYears(years); }

int Utils::timeOffset(const QTime &start, const QTime &end) { return start.secsTo(end); }

int Utils::timeOffset(const QDateTime &start, const QDateTime &end) { return int(start.secsTo(end)); }

// Counts changes of date, not full days: 23:00 to 01:00 the next morning is 1.
int Utils::daysOffset(const QDateTime &start, const QDateTime &end) { return int(start.daysTo(end)); }

// -----------------------------------------------------------------------------
// Names and small text tests.
// -----------------------------------------------------------------------------

namespace {
// The first code point of the word that is a letter, a digit or an emoji: quotes, brackets and other marks around a
// name are not initials. Empty when the word has none.
QString firstLetter(const QString &word) {
    for (qsizetype i = 0; i < word.size(); ++i) {
        char32_t value = word.at(i).unicode();
        qsizetype length = 1;
        if (i + 1 < word.size() && word.at(i).isHighSurrogate() && word.at(i + 1).isLowSurrogate()) {
            value = QChar::surrogateToUcs4(word.at(i), word.at(i + 1));
            length = 2;
        }
        // Only one code point is returned, so an emoji built from several is reduced to its first.
        if (QChar::isLetterOrNumber(value) || Utils::isEmojiCodepoint(value)) return word.mid(i, length);
        // Together with the loop's own increment this steps over both halves of a pair; otherwise
        // the low half would be examined as a character by itself.
        i += length - 1;
    }
    return QString();
}
} // namespace

QString Utils::getInitials(const QString &username, int letterCount) {
    if (username.isEmpty()) return QString();
    // A run of blanks and dots counts as one separator, so "john.doe" and "john . doe" both give
    // JD.
    static const QRegularExpression separators(QStringLiteral("[\\s\\.]+"));
    const QStringList words = username.split(separators);
    // The letters come from the words that have one: a name that begins with a blank, a dot or a quote takes its
    // first letter from the first word that has one, and a name without letters has no initials.
    QStringList letters;
    for (const QString &word : words) {
        const QString letter = firstLetter(word);
        if (letter.isEmpty()) continue;
        // A name that begins with an emoji is shown by that emoji alone.
        if (letters.isEmpty() && isEmojiCodepoint(firstCodepointValue(letter))) return letter;
        letters.append(letter);
        // Two letters at most, whatever is asked.
        if (letters.size() >= std::clamp(letterCount, 1, 2)) break;
    }
    return QLocale().toUpper(letters.join(QString()));
}

QString Utils::getGivenNameFromFullName(const QString &fullName) {
    if (fullName.isEmpty()) return QString();
    return fullName.split(QLatin1Char(' ')).first();
}

// Everything after the first space: "Ann Marie Lee" gives "Marie Lee", and a single word gives an
// empty text. Given and family name joined by a space restore a full name that contains one.
QString Utils::getFamilyNameFromFullName(const QString &fullName) {
    if (fullName.isEmpty()) return QString();
    QStringList parts = fullName.split(QLatin1Char(' '));
    // Splitting always yields at least one part, so there is a first one to remove.
    parts.removeFirst();
    return parts.join(QLatin1Char(' '));
}

bool Utils::isInteger(const QString &text) {
    // ASCII digits only, as the code fields' own validators take them: other scripts' digits would pass through a
    // paste into a field that refuses them when typed.
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    // The pattern covers the whole text, so an empty text, a sign or a blank fails. Length is not
    // limited: a text that passes may still be too large for an int.
    return expression.match(text).hasMatch();
}

bool Utils::stringMatchFormat(const QString &toMatch, const QRegularExpression &regExp) {
    if (!regExp.isValid()) return false;
    // Finds a match anywhere in the text; a caller who wants the whole text to match must anchor
    // the expression.
    return regExp.match(toMatch).hasMatch();
}
