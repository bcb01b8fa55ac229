#pragma once

#include "talvio/enums.hh"

#include <string>

namespace talvio {

/// Why a call is ended or refused (Factory::createErrorInfo, Call::terminateWithErrorInfo): sent as the status of the
/// final answer to a ringing call and as the Reason header (RFC 3326) of that answer, of a CANCEL or of a BYE.
class ErrorInfo {
public:
    /// protocol "SIP" or "Q.850"; protocolCode the cause (a SIP status for "SIP"); phrase the text of the cause;
    /// warning a text for a Warning header ("" for none).
    void set(const std::string &protocol, Reason reason, int protocolCode, const std::string &phrase,
             const std::string &warning) {
        mProtocol = protocol;
        mReason = reason;
        mProtocolCode = protocolCode;
        mPhrase = phrase;
        mWarnings = warning;
    }
    std::string getProtocol() const { return mProtocol; }
    Reason getReason() const { return mReason; }
    int getProtocolCode() const { return mProtocolCode; }
    std::string getPhrase() const { return mPhrase; }
    std::string getWarnings() const { return mWarnings; }
    void setProtocol(const std::string &protocol) { mProtocol = protocol; }
    void setReason(Reason reason) { mReason = reason; }
    void setProtocolCode(int code) { mProtocolCode = code; }
    void setPhrase(const std::string &phrase) { mPhrase = phrase; }
    void setWarnings(const std::string &warning) { mWarnings = warning; }

private:
    std::string mProtocol = "SIP";
    Reason mReason = Reason::None;
    int mProtocolCode = 0;
    std::string mPhrase;
    std::string mWarnings;
};

} // namespace talvio
