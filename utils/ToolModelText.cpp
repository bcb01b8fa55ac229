// Message text to the rich text that the QML text items display.
#include "utils/LinkPatterns.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include <QColor>
#include <QStringList>

namespace {
enum class SegmentKind { Plain, Link };

struct Segment {
    SegmentKind kind;
    QString text;
};

const QChar kInvisibleSeparator(0x2063);

QString linkColor() { return QColor(QStringLiteral("#4AA8FF")).name(); }

// Text shown in the paragraph: markup characters escaped, line feeds as line breaks.
QString escapeText(const QString &text) {
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
            case '&':
                result += QStringLiteral("&amp;");
                break;
            case '<':
                result += kInvisibleSeparator;
                result += QStringLiteral("&lt;");
                break;
            case '>':
                result += kInvisibleSeparator;
                result += QStringLiteral("&gt;");
                break;
            case '"':
                result += QStringLiteral("&quot;");
                break;
            case '\'':
                result += QStringLiteral("&#039;");
                break;
            case '\n':
                result += QStringLiteral("<br>");
                break;
            default:
                result += c;
        }
    }
    return result;
}

// A value inside a double-quoted attribute: it can never close the attribute or the element.
QString escapeAttribute(const QString &text) {
    QString result = text;
    result.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
            .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
            .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
            .replace(QLatin1Char('"'), QStringLiteral("&quot;"))
            .replace(QLatin1Char('\''), QStringLiteral("&#039;"));
    return result;
}

// Escaped text with every case-insensitive occurrence of part in bold. The search runs on the plain text, so a
// part never matches inside the markup (tags, attributes or entities) around it.
QString escapeAndBold(const QString &text, const QString &part) {
    if (part.isEmpty() || !text.contains(part, Qt::CaseInsensitive)) return escapeText(text);
    const QStringList pieces = text.split(part, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    QStringList escaped;
    escaped.reserve(pieces.size());
    for (const QString &piece : pieces)
        escaped.append(escapeText(piece));
    return escaped.join(QStringLiteral("<b>") + escapeText(part) + QStringLiteral("</b>"));
}

QString anchor(const QString &href, const QString &shownMarkup) {
    return QStringLiteral("<a style=\"color:%1;\" href=\"%2\">%3</a>")
            .arg(linkColor(), escapeAttribute(href), shownMarkup);
}

QString renderPlain(const QString &text, const QString &bold,
                    const QList<ToolModel::MentionParticipant> *participants) {
    if (!participants) return escapeAndBold(text, bold);
    QString rendered;
    for (const auto &piece : LinkPatterns::splitMentions(text)) {
        if (!piece.first) {
            rendered += escapeAndBold(piece.second, bold);
            continue;
        }
        const QString name = piece.second.mid(1);
        const ToolModel::MentionParticipant *found = nullptr;
        for (const auto &participant : *participants) {
            if (participant.username == name) {
                found = &participant;
                break;
            }
        }
        if (!found) {
            rendered += escapeAndBold(piece.second, bold);
            continue;
        }
        const QString shown = found->hasFriend ? QStringLiteral("@") + found->friendDisplayName : piece.second;
        rendered += anchor(QStringLiteral("mention:") + found->uri, escapeAndBold(shown, bold));
    }
    return rendered;
}
} // namespace

bool ToolModel::isSafeLinkTarget(const QString &link) {
    static const QStringList prefixes = {
            QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("sip:"), QStringLiteral("sips:"),
            QStringLiteral("tel:"),    QStringLiteral("mailto:"),  QStringLiteral("www.")};
    for (const QString &prefix : prefixes)
        if (link.startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

QString ToolModel::makeTextPartBold(const QString &text, const QString &part) {
    return Utils::boldTextPart(text, part);
}

QString ToolModel::encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold,
                                             const QVariantMap &options,
                                             const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    if (!chatRoom) return encodeTextToQmlRichFormat(text, textPartToBold, options, nullptr);
    // The SIP core's rooms do not list their participants yet: a room resolves no mention until they do.
    const QList<MentionParticipant> participants;
    return encodeTextToQmlRichFormat(text, textPartToBold, options, &participants);
}

QString ToolModel::encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold,
                                             const QVariantMap &options,
                                             const QList<MentionParticipant> *participants) {
    // Segments in order; a recognised link of another scheme (file:, javascript:, custom ones) stays plain text.
    QList<Segment> segments;
    auto appendPlain = [&segments](const QString &piece) {
        if (!segments.isEmpty() && segments.last().kind == SegmentKind::Plain)
            segments.last().text += piece;
        else
            segments.append({SegmentKind::Plain, piece});
    };
    if (options.value(QStringLiteral("noLink")).toBool()) {
        appendPlain(text);
    } else {
        for (const auto &piece : LinkPatterns::splitIris(text)) {
            if (piece.first && isSafeLinkTarget(piece.second))
                segments.append({SegmentKind::Link, piece.second});
            else
                appendPlain(piece.second);
        }
    }

    QString result;
    bool previousIsLink = false;
    for (const Segment &segment : segments) {
        if (segment.kind == SegmentKind::Link) {
            QString link = segment.text;
            const bool comma = link.endsWith(QLatin1Char(','));
            if (comma) link.chop(1);
            const QString target = link.startsWith(QStringLiteral("www"), Qt::CaseInsensitive)
                                           ? QStringLiteral("http://") + link
                                           : link;
            result += anchor(target, escapeAndBold(link, textPartToBold));
            if (comma) result += QLatin1Char(',');
            previousIsLink = true;
        } else {
            QString rendered = renderPlain(segment.text, textPartToBold, participants);
            if (previousIsLink && !rendered.isEmpty() && !segment.text.startsWith(QLatin1Char(' ')))
                rendered.prepend(QLatin1Char(' '));
            result += Utils::encodeEmojiToQmlRichFormat(rendered);
            previousIsLink = false;
        }
    }
    if (previousIsLink && !result.endsWith(QLatin1Char(' '))) result += QLatin1Char(' ');
    return QStringLiteral("<p style='white-space: pre-wrap;'>") + result + QStringLiteral("</p>");
}
