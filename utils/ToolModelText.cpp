// Message text to the rich text that the QML text items display.
#include "bridge/Thread.hpp"
#include "utils/LinkPatterns.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Translation.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/content.hh"
#include "talvio/friend.hh"
#include "talvio/participant.hh"

#include <QColor>
#include <QRegularExpression>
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

QList<ToolModel::MentionParticipant>
ToolModel::getMentionParticipants(const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    QList<MentionParticipant> participants;
    if (!chatRoom) return participants;
    for (const auto &participant : chatRoom->getParticipants()) {
        auto address = participant ? participant->getAddress() : nullptr;
        if (!address) continue;
        MentionParticipant mention;
        mention.username = Utils::fromCoreString(address->getUsername());
        mention.uri = Utils::fromCoreString(address->asStringUriOnly());
        if (auto found = findFriendByAddress(address)) {
            mention.hasFriend = true;
            if (auto friendAddress = found->getAddress())
                mention.friendDisplayName = Utils::fromCoreString(friendAddress->getDisplayName());
        }
        participants.append(mention);
    }
    return participants;
}

QString ToolModel::encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold,
                                             const QVariantMap &options,
                                             const std::shared_ptr<talvio::ChatRoom> &chatRoom) {
    if (!chatRoom) return encodeTextToQmlRichFormat(text, textPartToBold, options, nullptr);
    const QList<MentionParticipant> participants = getMentionParticipants(chatRoom);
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

// ---- One-line texts of messages ----------------------------------------------------------------------------------

namespace {
enum class InvitationState { None, New, Updated, Cancelled };

// The state of a meeting invitation read from its iCalendar body: a cancelling method, else an update when the
// sequence number is above zero, else a new meeting. A body without an event is no invitation.
InvitationState invitationState(const std::shared_ptr<talvio::Content> &content) {
    const QString body = Utils::fromCoreString(content->getUtf8Text());
    if (!body.contains(QStringLiteral("BEGIN:VEVENT"), Qt::CaseInsensitive)) return InvitationState::None;
    static const QRegularExpression method(QStringLiteral("^METHOD:\\s*CANCEL\\s*$"),
                                           QRegularExpression::MultilineOption |
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression status(QStringLiteral("^STATUS:\\s*CANCELLED\\s*$"),
                                           QRegularExpression::MultilineOption |
                                                   QRegularExpression::CaseInsensitiveOption);
    if (method.match(body).hasMatch() || status.match(body).hasMatch()) return InvitationState::Cancelled;
    static const QRegularExpression sequence(QStringLiteral("^SEQUENCE:\\s*(\\d+)\\s*$"),
                                             QRegularExpression::MultilineOption |
                                                     QRegularExpression::CaseInsensitiveOption);
    const auto match = sequence.match(body);
    return match.hasMatch() && match.captured(1).toInt() > 0 ? InvitationState::Updated : InvitationState::New;
}

QString invitationLabel(InvitationState state) {
    switch (state) {
        case InvitationState::New:
            return translatedOr("ToolModel", QT_TRANSLATE_NOOP("ToolModel", "conference_invitation"),
                                "Meeting invitation");
        case InvitationState::Updated:
            return translatedOr("ToolModel", QT_TRANSLATE_NOOP("ToolModel", "conference_invitation_updated"),
                                "Meeting modification");
        case InvitationState::Cancelled:
            return translatedOr("ToolModel", QT_TRANSLATE_NOOP("ToolModel", "conference_invitation_cancelled"),
                                "Meeting cancellation");
        case InvitationState::None:
            break;
    }
    return {};
}

QString voiceRecordingLabel(const std::shared_ptr<talvio::Content> &content) {
    return translatedOr("ToolModel", QT_TRANSLATE_NOOP("ToolModel", "voice_recording_duration"), "Voice recording (%1)")
            .arg(Utils::formatDuration(content->getFileDuration()));
}

bool isFileLike(const std::shared_ptr<talvio::Content> &content) {
    return content->isFile() || content->isFileTransfer() || content->isFileEncrypted();
}
} // namespace

QString ToolModel::getMessageFromContent(const std::shared_ptr<talvio::Content> &content) {
    Thread::mustBeInTalvioThread(QStringLiteral("[ToolModel]: getMessageFromContent(content)"));
    if (!content) return {};
    if (content->isText()) return Utils::fromCoreString(content->getUtf8Text());
    if (content->isVoiceRecording()) return voiceRecordingLabel(content);
    if (isFileLike(content)) return Utils::fromCoreString(content->getName());
    if (content->isIcalendar()) return invitationLabel(invitationState(content));
    if (content->isMultipart()) return getMessageFromContent(content->getParts());
    return {};
}

QString ToolModel::getMessageFromContent(const std::list<std::shared_ptr<talvio::Content>> &contents) {
    Thread::mustBeInTalvioThread(QStringLiteral("[ToolModel]: getMessageFromContent(contents)"));
    QString fileNames;
    for (const auto &content : contents) {
        if (!content) continue;
        if (content->isText()) {
            const QString text = Utils::fromCoreString(content->getUtf8Text());
            if (!text.isEmpty()) return text;
        } else if (content->isVoiceRecording()) {
            return voiceRecordingLabel(content);
        } else if (isFileLike(content)) {
            if (!fileNames.isEmpty()) fileNames += QStringLiteral(", ");
            fileNames += Utils::fromCoreString(content->getName());
        } else if (content->isIcalendar()) {
            const QString label = invitationLabel(invitationState(content));
            if (!label.isEmpty()) return label;
        } else if (content->isMultipart()) {
            return getMessageFromContent(content->getParts());
        }
    }
    return fileNames;
}

QString ToolModel::getMessageFromMessage(const std::shared_ptr<talvio::ChatMessage> &message) {
    if (!message) return {};
    if (message->isRetracted())
        return message->isOutgoing()
                       ? translatedOr(
                                 "ToolModel",
                                 QT_TRANSLATE_NOOP("ToolModel", "conversation_message_content_deleted_by_us_label"),
                                 "You have deleted this message")
                       : translatedOr("ToolModel",
                                      QT_TRANSLATE_NOOP("ToolModel", "conversation_message_content_deleted_label"),
                                      "This message has been deleted");
    return getMessageFromContent(message->getContents());
}
