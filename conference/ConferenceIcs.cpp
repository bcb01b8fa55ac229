/*
 * Writes a meeting as an iCalendar request or cancellation, ready to be sent as bytes. build()
 * cleans the addresses, settles on an identifier and a time zone, collects the unfolded content
 * lines in order, and passes each through fold(), which adds the line endings. Free text goes
 * through escapeText(), names through quoteParameter() and addresses through cleanUri(), so that
 * no value can end its own line and begin another property. The functions keep no state between
 * calls.
 */
#include "conference/ConferenceIcs.hpp"

#include <QStringList>

#include <cstdlib>

namespace ConferenceIcs {

// Escapes a text value in one pass, so the backslashes it adds are not escaped again. For example
// "a,b;c" becomes "a\,b\;c". Control characters other than tab and line breaks are dropped.
QString escapeText(const QString &text) {
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char(';'))
            out += QStringLiteral("\\;");
        else if (c == QLatin1Char(','))
            out += QStringLiteral("\\,");
        else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\n");
            // Skips the line feed of a CR LF pair, which would otherwise give two line breaks for
            // one.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            continue;
        else
            out += c;
    }
    return out;
}

// A quoted parameter has no escape for a double quote, so quotes inside the name become
// apostrophes: Ann "Al" Lee gives "Ann 'Al' Lee", with the outer quotes added at the end. Line
// breaks become spaces, and a tab is dropped with the other control characters.
QString quoteParameter(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('\'');
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            out += QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control)
            continue;
        else
            out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Removes characters instead of escaping them, so "sip:a b@c" becomes "sip:ab@c". The result can
// be empty, which callers test before writing a line.
QString cleanUri(const QString &text) {
    QString out;
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control && !c.isSpace() && c != QLatin1Char('"')) out += c;
    return out;
}

// The UTC form: 14:30 on 10 June 2024 at two hours ahead gives 20240610T123000Z. An invalid time
// gives an empty string.
QString formatDateTime(const QDateTime &dateTime) {
    if (!dateTime.isValid()) return QString();
    return dateTime.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Limits each physical line to 75 octets, not characters, and ends the whole with CR LF. A line of
// 80 ASCII characters becomes 75, then a space and the other 5.
QByteArray fold(const QString &line) {
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    int lineOctets = 0;
    int i = 0;
    while (i < utf8.size()) {
        // One UTF-8 sequence at a time, so that a fold never splits a character.
        int length = 1;
        const auto lead = static_cast<unsigned char>(utf8.at(i));
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // Keeps the step inside the array should the last sequence be shorter than its lead byte
        // says.
        length = qMin(length, int(utf8.size()) - i);
        if (lineOctets + length > 75) {
            out += "\r\n ";
            // The space that marks a continuation counts towards the 75, leaving 74 octets for
            // content.
            lineOctets = 1;
        }
        out += utf8.mid(i, length);
        lineOctets += length;
        i += length;
    }
    out += "\r\n";
    return out;
}

namespace {
// The sign is written apart and the digits come from the absolute value, since dividing a negative
// offset would put a minus in both fields. For -12600 seconds: 3 hours, 30 minutes, "-0330".
QString offsetText(int offset) {
    return QStringLiteral("%1%2%3")
            .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
            .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
}

// One observance of a VTIMEZONE: the offset from UTC in force from an instant on. Its onset is written in the local
// time of the offset before it, as RFC 5545 has it.
void observance(QStringList &lines, const QDateTime &atUtc, int offsetFrom, int offsetTo, bool daylight,
                const QString &name) {
    const QString kind = daylight ? QStringLiteral("DAYLIGHT") : QStringLiteral("STANDARD");
    // Paris going to summer time at 01:00 UTC on 31 March 2024 has offsets 3600 and 7200, so the
    // onset is written 20240331T020000, from +0100 to +0200.
    lines << QStringLiteral("BEGIN:") + kind
          << QStringLiteral("DTSTART:") +
                     atUtc.addSecs(offsetFrom).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss"))
          << QStringLiteral("TZOFFSETFROM:") + offsetText(offsetFrom)
          << QStringLiteral("TZOFFSETTO:") + offsetText(offsetTo);
    const QString cleaned = cleanUri(name);
    if (!cleaned.isEmpty()) lines << QStringLiteral("TZNAME:") + escapeText(cleaned);
    lines << QStringLiteral("END:") + kind;
}

// The zone's offsets around the meeting: the observance in force at its start and every change of offset from then
// to the end of the year after its end, so that a calendar that reads the times by this block (rather than by the
// zone's name) finds the right offset for the start, for an end after a change, and for a while after. A zone
// without changes has one observance.
void timeZoneBlock(QStringList &lines, const QTimeZone &zone, const QString &zoneId, const QDateTime &start,
                   const QDateTime &end) {
    lines << QStringLiteral("BEGIN:VTIMEZONE") << QStringLiteral("TZID:") + zoneId;
    const QDateTime from = start.toUTC();
    const QDateTime last = end.isValid() && end > start ? end.toUTC() : from;
    // Midnight on 1 January two years after the last year: a meeting ending in 2024 gets the
    // changes up to the end of 2025.
    const QDateTime until(QDate(last.date().year() + 2, 1, 1), QTime(0, 0), Qt::UTC);
    // One second is added because previousTransition() looks strictly before its argument; a
    // change at the very start of the meeting is then the one in force. The list below begins at
    // that same second, so the change is not written twice.
    const QTimeZone::OffsetData inForce =
            zone.hasTransitions() ? zone.previousTransition(from.addSecs(1)) : QTimeZone::OffsetData();
    const QTimeZone::OffsetDataList changes =
            zone.hasTransitions() ? zone.transitions(from.addSecs(1), until) : QTimeZone::OffsetDataList();
    if (!inForce.atUtc.isValid() && changes.isEmpty()) {
        const int offset = zone.offsetFromUtc(start);
        // Shifting by the offset cancels the shift in observance(), so the onset reads
        // 19700101T000000 in local time for any zone.
        observance(lines, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).addSecs(-offset), offset, offset, false,
                   zone.abbreviation(start));
    } else {
        QTimeZone::OffsetDataList all;
        if (inForce.atUtc.isValid()) all << inForce;
        all << changes;
        for (const auto &change : all) {
            // Asks the zone for the offset one second before the change, which also holds for the
            // first entry, whose predecessor is not in the list.
            const int before = zone.offsetFromUtc(change.atUtc.addSecs(-1));
            observance(lines, change.atUtc, before, change.offsetFromUtc, change.daylightTimeOffset != 0,
                       change.abbreviation);
        }
    }
    lines << QStringLiteral("END:VTIMEZONE");
}
} // namespace

// The order of the lines matters: the zone block precedes the event that refers to it, and both
// sit inside the calendar. Start, end, organizer and the text fields are left out when absent.
QByteArray build(const Meeting &meeting, const QDateTime &now) {
    const QString uri = cleanUri(meeting.uri);
    const QString organizer = cleanUri(meeting.organizerAddress);
    QString uid = cleanUri(meeting.uid);
    if (uid.isEmpty()) {
        // Without an identifier of its own, the meeting takes one from its URI, so a later update
        // or cancellation with that URI names the same event. "sip:conf@host" gives
        // "conf-at-host".
        uid = !uri.isEmpty()
                      ? uri
                      : meeting.start.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('-') + organizer;
        uid.remove(QStringLiteral("sip:"));
        uid.replace(QLatin1Char('@'), QStringLiteral("-at-"));
    }
    // The times in the meeting's zone, which the VTIMEZONE gives by its offsets around the meeting (a calendar that
    // knows the zone by its name takes its own rules); in UTC without a zone.
    const QTimeZone zone = meeting.timeZone.isEmpty() ? QTimeZone() : QTimeZone(meeting.timeZone.toUtf8());
    // UTC needs no block, as its times can carry the Z suffix, and without a valid start there is
    // no instant to look up offsets around.
    const bool zoned = zone.isValid() && meeting.start.isValid() && zone.id() != QByteArrayLiteral("UTC");
    const QString zoneId = zoned ? cleanUri(QString::fromUtf8(zone.id())) : QString();
    // Uses the same zoned flag that decides on the VTIMEZONE block, so a TZID is written only when
    // its block is there too. Zoned times carry no Z, which would mark them as UTC.
    const auto timeLine = [&](const QString &name, const QDateTime &time) {
        if (zoned)
            return name + QStringLiteral(";TZID=") + zoneId + QLatin1Char(':') +
                   time.toTimeZone(zone).toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
        return name + QLatin1Char(':') + formatDateTime(time);
    };

    QStringList lines;
    lines << QStringLiteral("BEGIN:VCALENDAR") << QStringLiteral("VERSION:2.0")
          << QStringLiteral("PRODID:-//Ostrevel//EN")
          << (meeting.cancelled ? QStringLiteral("METHOD:CANCEL") : QStringLiteral("METHOD:REQUEST"));
    if (zoned) timeZoneBlock(lines, zone, zoneId, meeting.start, meeting.end);
    lines << QStringLiteral("BEGIN:VEVENT") << QStringLiteral("UID:") + uid
          << QStringLiteral("DTSTAMP:") + formatDateTime(now);
    if (meeting.start.isValid()) lines << timeLine(QStringLiteral("DTSTART"), meeting.start);
    if (meeting.end.isValid()) lines << timeLine(QStringLiteral("DTEND"), meeting.end);
    if (!organizer.isEmpty()) {
        QString line = QStringLiteral("ORGANIZER");
        if (!meeting.organizerName.isEmpty()) line += QStringLiteral(";CN=") + quoteParameter(meeting.organizerName);
        lines << line + QLatin1Char(':') + organizer;
    }
    for (const auto &[address, name] : meeting.attendees) {
        const QString cleaned = cleanUri(address);
        // An attendee whose address is empty after cleaning is skipped, name included, as the line
        // would have no value.
        if (cleaned.isEmpty()) continue;
        QString line = QStringLiteral("ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=TRUE");
        if (!name.isEmpty()) line += QStringLiteral(";CN=") + quoteParameter(name);
        lines << line + QLatin1Char(':') + cleaned;
    }
    if (!meeting.subject.isEmpty()) lines << QStringLiteral("SUMMARY:") + escapeText(meeting.subject);
    if (!meeting.description.isEmpty()) lines << QStringLiteral("DESCRIPTION:") + escapeText(meeting.description);
    // LOCATION is a text value and gets escaped; URL holds a URI, which goes out as cleaned
    // because backslashes would alter it.
    if (!uri.isEmpty()) lines << QStringLiteral("LOCATION:") + escapeText(uri) << QStringLiteral("URL:") + uri;
    lines << (meeting.cancelled ? QStringLiteral("STATUS:CANCELLED") : QStringLiteral("STATUS:CONFIRMED"))
          << QStringLiteral("SEQUENCE:") + QString::number(meeting.sequence) << QStringLiteral("END:VEVENT")
          << QStringLiteral("END:VCALENDAR");
    QByteArray out;
    // Folding comes last, on finished lines, so that the octet count includes property names,
    // parameters and escapes.
    for (const QString &line : lines)
        out += fold(line);
    return out;
}

} // namespace ConferenceIcs
