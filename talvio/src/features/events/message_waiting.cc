/*
 * Turns the text body of a message-waiting notification into an object and back. Parsing goes line
 * by line: the status line must come first, then an optional account line and one line of counts
 * per message class, up to the first blank line. Each fault ends the parse with a null result and
 * a reason in the error string, so a half-read summary is never returned. One table of class names
 * serves both directions, and the object keeps its summaries in a list that the lookups, the total
 * and the writer walk in order.
 */
#include "talvio/message_waiting.hh"
#include "base/text.hh"
#include "talvio/address.hh"

#include <algorithm>
#include <cctype>
#include <climits>
#include <sstream>

namespace talvio {

namespace {

using ContextClass = MessageWaitingIndicationSummary::ContextClass;

// Checked before the body is copied into a stream, so an oversized one costs no parsing.
constexpr size_t MaxBodyBytes = 65536;

struct ClassName {
    ContextClass contextClass;
    const char *header;
};
// The names are in lower case because parse() lowers a header name before it compares; toString()
// puts the capitals back. A class missing here would be skipped by parse() as an extension header
// and written as "None".
const ClassName ClassNames[] = {
        {ContextClass::Voice, "voice-message"}, {ContextClass::Fax, "fax-message"},
        {ContextClass::Pager, "pager-message"}, {ContextClass::Multimedia, "multimedia-message"},
        {ContextClass::Text, "text-message"},   {ContextClass::None, "none"}};

// A count of the format: decimal digits, at most INT_MAX.
bool readCount(const std::string &text, size_t &pos, unsigned &out) {
    // Blanks before the number are skipped, so "2 / 8" reads like "2/8". On failure pos may
    // already have moved, so a caller can't go back and try another reading.
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    const size_t start = pos;
    unsigned long long value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + unsigned(text[pos] - '0');
        // Tested at each digit, so value is at most INT_MAX before the next multiplication and
        // can't overflow, however long the digits run. "2147483648" fails at its last digit:
        // 214748364 * 10 + 8 is one above INT_MAX.
        if (value > INT_MAX) return false;
        ++pos;
    }
    // No digit at all is an error, not a zero: "/8" is refused.
    if (pos == start) return false;
    out = static_cast<unsigned>(value);
    return true;
}

// Skips blanks, then takes c if it is next. The blanks stay consumed when c isn't there, which
// readCounts() can afford because only blanks may follow at that point.
bool expect(const std::string &text, size_t &pos, char c) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// "new/old" optionally followed by "(newUrgent/oldUrgent)".
bool readCounts(const std::string &text, unsigned (&counts)[4]) {
    size_t pos = 0;
    // Without the bracketed part the urgent counts are zero: "2/8" gives 2, 8, 0, 0 and "2/8
    // (0/2)" gives 2, 8, 0, 2.
    counts[2] = counts[3] = 0;
    if (!readCount(text, pos, counts[0]) || !expect(text, pos, '/') || !readCount(text, pos, counts[1])) return false;
    // Once the bracket is open, both urgent counts and the closing bracket are required.
    if (expect(text, pos, '(')) {
        if (!readCount(text, pos, counts[2]) || !expect(text, pos, '/') || !readCount(text, pos, counts[3]) ||
            !expect(text, pos, ')'))
            return false;
    }
    // Anything but blanks after the counts makes the whole value unreadable, as in "2/8 x".
    return trimmed(text.substr(std::min(pos, text.size())), " \t").empty();
}

// "scheme:rest" without blanks, as an absolute URI is.
bool absoluteUri(const std::string &text) {
    const auto colon = text.find(':');
    // Needs at least one character on both sides of the first colon, so ":x" and "sip:" both fail.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 1; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(text[i])) && text[i] != '+' && text[i] != '-' && text[i] != '.')
            return false;
    return text.find_first_of(" \t<>\"") == std::string::npos;
}

} // namespace

std::shared_ptr<MessageWaitingIndication> MessageWaitingIndication::parse(const std::string &body, std::string &error) {
    if (body.size() > MaxBodyBytes) {
        error = "message summary too large";
        return nullptr;
    }
    auto mwi = std::make_shared<MessageWaitingIndication>();
    std::istringstream in(body);
    std::string line;
    bool statusSeen = false;
    bool accountSeen = false;
    while (std::getline(in, line)) {
        // getline() removes only the line feed; the carriage return of a CRLF ending would
        // otherwise stay on the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimmed(line, " \t").empty()) {
            if (!statusSeen) continue; // leading blank lines
            break;                     // the optional message headers that follow are not read
        }
        if (line.find('\0') != std::string::npos) {
            error = "NUL byte in message summary";
            return nullptr;
        }
        // The first colon splits the line, so the colons inside a URI value stay in the value.
        const auto colon = line.find(':');
        if (colon == std::string::npos || trimmed(line.substr(0, colon), " \t").empty()) {
            error = "line without header name: " + line.substr(0, 80);
            return nullptr;
        }
        const std::string name = toLowerLocale(trimmed(line.substr(0, colon), " \t"));
        const std::string value = trimmed(line.substr(colon + 1), " \t");
        // The first line that isn't blank has to be the status; the branches below can rely on it
        // having been read.
        if (!statusSeen) {
            if (name != "messages-waiting") {
                error = "the body does not start with Messages-Waiting";
                return nullptr;
            }
            const std::string v = toLowerLocale(value);
            if (v != "yes" && v != "no") {
                error = "Messages-Waiting is neither yes nor no";
                return nullptr;
            }
            mwi->mWaiting = v == "yes";
            statusSeen = true;
            continue;
        }
        if (name == "messages-waiting") {
            error = "Messages-Waiting given twice";
            return nullptr;
        }
        if (name == "message-account") {
            if (accountSeen || !absoluteUri(value)) {
                error = accountSeen ? "Message-Account given twice" : "unreadable Message-Account";
                return nullptr;
            }
            mwi->mAccount = Address::parse(value); // a URI of another scheme (tel:) leaves the account unknown
            accountSeen = true;
            continue;
        }
        const ClassName *known = nullptr;
        // The array is walked by reference, so known points into the static table and stays valid
        // after the loop.
        for (const auto &c : ClassNames)
            if (name == c.header) known = &c;
        if (!known) continue; // extension header
        // The summaries stored so far double as the record of classes already seen, so a repeated
        // class is refused rather than added up or overwritten.
        if (mwi->getSummary(known->contextClass)) {
            error = std::string(known->header) + " given twice";
            return nullptr;
        }
        unsigned counts[4];
        if (!readCounts(value, counts)) {
            error = "unreadable counts for " + std::string(known->header) + ": " + value.substr(0, 40);
            return nullptr;
        }
        mwi->mSummaries.push_back(std::make_shared<MessageWaitingIndicationSummary>(known->contextClass, counts[0],
                                                                                    counts[1], counts[2], counts[3]));
    }
    if (!statusSeen) {
        error = "no Messages-Waiting line";
        return nullptr;
    }
    return mwi;
}

std::string MessageWaitingIndication::toString() const {
    std::string out = std::string("Messages-Waiting: ") + (mWaiting ? "yes" : "no") + "\r\n";
    if (mAccount) out += "Message-Account: " + mAccount->asStringUriOnly() + "\r\n";
    for (const auto &s : mSummaries) {
        std::string header = "none";
        for (const auto &c : ClassNames)
            if (c.contextClass == s->getContextClass()) header = c.header;
        // Restores the capitals: "voice-message" becomes "Voice-Message", the letter after the
        // dash included. "none" has no dash and becomes "None".
        header[0] = char(std::toupper(static_cast<unsigned char>(header[0])));
        const auto dash = header.find('-');
        if (dash != std::string::npos)
            header[dash + 1] = char(std::toupper(static_cast<unsigned char>(header[dash + 1])));
        // The urgent counts are written even when both are zero, a form that readCounts() accepts.
        out += header + ": " + std::to_string(s->getNbNew()) + "/" + std::to_string(s->getNbOld()) + " (" +
               std::to_string(s->getNbNewUrgent()) + "/" + std::to_string(s->getNbOldUrgent()) + ")\r\n";
    }
    return out;
}

std::shared_ptr<const MessageWaitingIndicationSummary>
MessageWaitingIndication::getSummary(MessageWaitingIndicationSummary::ContextClass contextClass) const {
    for (const auto &s : mSummaries)
        if (s->getContextClass() == contextClass) return s;
    return nullptr;
}

unsigned MessageWaitingIndication::getNbNew() const {
    // Summed in a wider type and then capped: classes with 2147483647 and 5 new messages report
    // 2147483647 instead of a larger number.
    unsigned long long total = 0;
    for (const auto &s : mSummaries)
        total += s->getNbNew();
    return total > INT_MAX ? INT_MAX : static_cast<unsigned>(total);
}

void MessageWaitingIndication::addSummary(const std::shared_ptr<const MessageWaitingIndicationSummary> &summary) {
    if (!summary) return;
    // Keeps at most one summary per class. The replacement goes to the end of the list, so
    // replacing a class can change the line order of toString().
    mSummaries.remove_if([&](const auto &s) { return s->getContextClass() == summary->getContextClass(); });
    mSummaries.push_back(summary);
}

} // namespace talvio
