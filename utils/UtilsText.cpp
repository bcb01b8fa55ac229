// Message and name text prepared for display: bolding, emoji tests, empty test, ephemeral labels.
#include "utils/Utils.hpp"

#include <QByteArray>
#include <QDebug>
#include <QStringList>
#include <QStringView>
#include <csignal>

bool Utils::isEmojiCodepoint(char32_t code) {
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr Range ranges[] = {
            {0x1F0A0, 0x1F64F}, {0x1F680, 0x1F77F}, {0x1F800, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x2600, 0x27BF},
            {0x2300, 0x23FF},   {0x2194, 0x2199},   {0x21A9, 0x21AA},   {0x25AA, 0x25AB},   {0x25B6, 0x25C0},
            {0x25FB, 0x25FE},   {0x1F000, 0x1F02F}, {0x200D, 0x200D},   {0xFE0F, 0xFE0F},
    };
    for (const Range &range : ranges)
        if (code >= range.first && code <= range.last) return true;
    return false;
}

QString Utils::boldTextPart(const QString &text, const QString &regex) {
    // Rich text of the plain text (names and addresses come from other people and directories: their markup is
    // shown as written) with each match of the second argument, a plain text searched without letter case, in
    // bold as the text writes it.
    if (regex.isEmpty()) return text.toHtmlEscaped();
    QString result;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(regex, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(regex, from, Qt::CaseInsensitive)) {
        result += text.mid(from, at - from).toHtmlEscaped() + QStringLiteral("<b>") +
                  text.mid(at, regex.size()).toHtmlEscaped() + QStringLiteral("</b>");
        from = at + regex.size();
    }
    return result + text.mid(from).toHtmlEscaped();
}

QString Utils::encodeEmojiToQmlRichFormat(const QString &body) { return body; }

bool Utils::isOnlyEmojis(const QString &text) {
    if (text.isEmpty()) return false;
    const QList<uint> codepoints = text.toUcs4();
    for (uint code : codepoints) {
        if (code <= 0x20) continue;
        if (!isEmojiCodepoint(char32_t(code))) return false;
    }
    return true;
}

bool Utils::isEmptyMessage(const QString &message) { return message.trimmed().isEmpty(); }

// In the largest whole unit (weeks, days, hours, minutes), else in seconds: a lifetime another client chose (30 days)
// reads as such, not as millions of seconds.
QString Utils::getEphemeralFormatedTime(int selectedTime) {
    struct Unit {
        int seconds;
        const char *id;
    };
    static const Unit units[] = {{604800, QT_TRANSLATE_N_NOOP("Utils", "nWeek")},
                                 {86400, QT_TRANSLATE_N_NOOP("Utils", "nDay")},
                                 {3600, QT_TRANSLATE_N_NOOP("Utils", "nHour")},
                                 {60, QT_TRANSLATE_N_NOOP("Utils", "nMinute")}};
    const char *id = QT_TRANSLATE_N_NOOP("Utils", "nSeconds");
    int count = selectedTime;
    for (const Unit &unit : units) {
        if (selectedTime > 0 && selectedTime % unit.seconds == 0) {
            id = unit.id;
            count = selectedTime / unit.seconds;
            break;
        }
    }
    QString label = tr(id, "", count);
    if (label.contains(QStringLiteral("%1"))) label = label.arg(count);
    return label;
}

void Utils::forceCrash() {
#ifdef QT_NO_DEBUG
    // A crash on demand is a debugging aid: release builds never carry it out.
    qWarning().noquote() << QStringLiteral("[Utils]: forced crash refused in a release build");
#else
    qInfo().noquote() << QStringLiteral("throwing segmentation fault for debug");
    std::raise(SIGSEGV);
#endif
}
