#pragma once

#include "talvio/types.hh"

#include <list>
#include <memory>
#include <string>
#include <utility>

namespace talvio {

/// Headers of a SIP request, in order, as names and values (CallListener::onAckProcessing). Names compare without
/// regard to case. A value or name that would break the message (line breaks, a colon in a name) is refused.
class Headers {
public:
    Headers() = default;
    explicit Headers(std::list<std::pair<std::string, std::string>> headers) : mHeaders(std::move(headers)) {}

    /// The first value of the header, "" without it.
    std::string getValue(const std::string &name) const;
    /// Adds a header after the others; false when the name or value cannot stand in a message.
    bool addHeader(const std::string &name, const std::string &value);
    /// Removes every header of the name.
    void removeHeader(const std::string &name);
    const std::list<std::pair<std::string, std::string>> &getHeaders() const { return mHeaders; }
    /// The headers as message lines ("Name: value\r\n" each).
    std::string asText() const;

private:
    std::list<std::pair<std::string, std::string>> mHeaders;
};

/// A SIP INFO request received inside a call (CallListener::onInfoMessageReceived): its headers and its body.
class InfoMessage {
public:
    InfoMessage(Headers headers, std::shared_ptr<const Content> content)
        : mHeaders(std::move(headers)), mContent(std::move(content)) {}

    /// A header of the request ("" without it).
    std::string getHeader(const std::string &name) const { return mHeaders.getValue(name); }
    const Headers &getHeaders() const { return mHeaders; }
    /// The body with its type; null when the request had none.
    std::shared_ptr<const Content> getContent() const { return mContent; }

private:
    Headers mHeaders;
    std::shared_ptr<const Content> mContent;
};

} // namespace talvio
