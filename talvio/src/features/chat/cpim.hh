#pragma once

#include <string>

namespace talvio {

/// A CPIM message (RFC 3862) as read: the notification headers of RFC 5438, the content type and the body.
struct Cpim {
    std::string messageId;
    std::string notifications;
    std::string contentType;
    std::string body;
};

/// Reads a CPIM message: message headers, a blank line, content headers, a blank line, the body. false when it is
/// not one (no blank lines, no content type).
bool cpimRead(const std::string &text, Cpim &out);

/// An IMDN document (RFC 5438) as read: the message it is about and what happened to it.
struct ImdnNotice {
    std::string messageId;
    bool delivered = false;
    bool displayed = false;
};

ImdnNotice readImdn(const std::string &document);

} // namespace talvio
