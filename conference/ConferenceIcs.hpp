#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimeZone>

// A meeting as an iCalendar invitation (RFC 5545): CRLF lines folded at 75 octets, every text value escaped, and
// the addresses and the identifier kept free of anything that could end a line or a property.
namespace ConferenceIcs {

struct Meeting {
    QString uri;
    QString organizerAddress;
    QString organizerName;
    QString subject;
    QString description;
    QDateTime start;
    QDateTime end;
    bool cancelled = false;
    // The identifier and revision the SIP core keeps for the meeting (an identifier made from the address and start
    // when empty), and the zone its times are written in (UTC when empty or unknown).
    QString uid;
    unsigned int sequence = 0;
    QString timeZone;
    // Address and display name of each attendee, in order.
    QList<QPair<QString, QString>> attendees;
};

// TEXT value escaping: backslash, semicolon, comma and line ends (CR LF, CR or LF become "\n").
QString escapeText(const QString &text);
// A parameter value (CN): quoted, without double quotes or control characters.
QString quoteParameter(const QString &text);
// A URI or identifier value: without control characters or blanks.
QString cleanUri(const QString &text);
// UTC date-time "yyyyMMddTHHmmssZ"; empty for an invalid one.
QString formatDateTime(const QDateTime &dateTime);
// The content line folded at 75 octets (never inside a UTF-8 sequence), with CRLF after each part.
QByteArray fold(const QString &line);
// The whole invitation, stamped with now.
QByteArray build(const Meeting &meeting, const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace ConferenceIcs
