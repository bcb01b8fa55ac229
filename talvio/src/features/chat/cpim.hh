#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace talvio {

/// The namespace of the chat headers of this library in CPIM messages: replies, forwards, edits, retractions,
/// reactions and ephemeral lifetimes.
inline constexpr const char *ChatHeadersNamespace = "urn:talvio:params:chat";

/// A CPIM message (RFC 3862) as read: the message headers we know (the IMDN ones of RFC 5438 and our chat
/// headers, whatever prefix their NS header gave them), the content type and the body.
struct Cpim {
    std::string from, to;
    std::string messageId;     // imdn.Message-ID
    std::string notifications; // imdn.Disposition-Notification, lower case
    // Chat headers (ChatHeadersNamespace).
    std::string replyTo;        // Reply-To-Message-ID
    std::string forwardInfo;    // Forwarded-From
    std::string replaces;       // Replaces-Message-ID
    std::string retracts;       // Retracts-Message-ID
    std::string reactionTo;     // Reaction-To-Message-ID
    long ephemeralLifetime = 0; // Ephemeral-Lifetime (seconds)
    std::string contentType;
    std::string body;
};

/// Reads a CPIM message: message headers, a blank line, content headers, a blank line, the body. false when it is
/// not one (no blank lines, no content type).
bool cpimRead(const std::string &text, Cpim &out);

/// Writes a CPIM message with the headers of in that are set (from, to, messageId, notifications, the chat
/// headers), the content type and the body. Header values are never split over lines: line breaks in them are
/// dropped.
std::string cpimWrite(const Cpim &in, time_t dateTime);

/// What an IMDN document (RFC 5438) says about a message.
struct ImdnNotice {
    enum class Status { None, Delivered, Displayed, Failed, Forbidden, Error };
    std::string messageId;
    bool display = false; // a display notification (else a delivery notification)
    Status status = Status::None;
    std::string recipient; // recipient-uri, when given
};

/// Reads an IMDN document; false when it is not one (not XML, no message-id, no notification with a status).
bool readImdn(const std::string &document, ImdnNotice &out);
/// A delivery ("delivered", "failed") or display ("displayed") notification of the message.
std::string writeImdn(const std::string &messageId, bool display, const std::string &status,
                      const std::string &recipient, time_t dateTime);

/// An is-composing indication (RFC 3994).
struct IsComposing {
    bool active = false;
    int refresh = 0; // seconds; 0 when not given
};
/// Reads an is-composing document; false when it is not one (not XML, no state or another state).
bool readIsComposing(const std::string &document, IsComposing &out);
std::string writeIsComposing(bool active, int refresh);

/// One part of a multipart body: its content type and body.
struct BodyPart {
    std::string contentType;
    std::string body;
};
/// The parts of a multipart body whose boundary is given by the content type's parameters ("boundary=...");
/// false when the boundary is missing or the body does not follow it. At most 64 parts.
bool readMultipart(const std::string &contentTypeParameters, const std::string &body, std::vector<BodyPart> &out);
/// A multipart/mixed body of the parts with a fresh boundary; the content type (with the boundary) is written to
/// contentType.
std::string writeMultipart(const std::vector<BodyPart> &parts, std::string &contentType);

/// The parts of a content type: "type/subtype; a=b" gives type, subtype ("" when there is no slash) and the
/// parameters text after the first semicolon (trimmed). Type and subtype in lower case.
void splitContentType(const std::string &full, std::string &type, std::string &subtype, std::string &parameters);

} // namespace talvio
