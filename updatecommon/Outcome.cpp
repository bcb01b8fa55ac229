/*
 * Turns the end of a hand-over into what the updater does next, and supplies the texts for it.
 * decideOutcome starts from an Outcome that logs nothing and restarts nothing, and its branches
 * set only what differs. messageText and resultText then put the chosen message and a code into
 * words. The functions keep no state.
 */
#include "updatecommon/Outcome.hpp"

#include "updatecommon/Installation.hpp"
#include "updatecommon/Protocol.hpp"
#include "updatecommon/UpdateLog.hpp"

namespace update {

// The code means different things by case: with returned false it tells why the exchange failed,
// otherwise it is the installer's result. For example, the service path with ServiceNotRunning and
// nothing handed over gives a restart, message A and exit code 11.
Outcome decideOutcome(bool returned, HandOverPath path, uint32_t code, bool handedOver) {
    Outcome outcome;
    if (!returned) {
        // The exchange or the elevated run failed. Restarting is safe only when nothing can be installing: the
        // request never began, and the service was reachable in time or was not running at all.
        outcome.restarts = path == HandOverPath::Service && !handedOver && code != result::ServiceRequestTimeout;
        outcome.message = Message::A;
        outcome.exitCode = 11;
        return outcome;
    }
    outcome.logsResult = true;
    if (code == result::Success) {
        outcome.restarts = true;
        outcome.exitCode = 0;
        return outcome;
    }
    outcome.logsNotSuccessful = true;
    outcome.exitCode = 12;
    // restarts stays false here, because the other installation may still be replacing the
    // program's files.
    if (path == HandOverPath::Service && code == result::InstallAlreadyRunning) {
        outcome.message = Message::B;
        return outcome;
    }
    outcome.message = Message::C;
    // Refused before anything was installed: the old version is intact and can run again.
    outcome.restarts = path == HandOverPath::Service && (code == result::Busy || code == result::ProductVersion ||
                                                         code == result::Crc || code == result::BadSignature);
    // On the elevated path a failure code does not lead to a restart, whatever its value.
    return outcome;
}

std::string messageText(Message message) {
    switch (message) {
        case Message::A:
            return "The update could not be completed. Please reopen Brevane once any installation has finished. No "
                   "administrator fallback was started for a service update.";
        case Message::B:
            return "An installation is still in progress. No second installer was started. Wait for it to finish "
                   "before reopening Brevane. If it remains stuck, ask your IT administrator to check the update "
                   "service log.";
        case Message::C:
            return "The update was not applied. Another Brevane session may still be open, or the package did not "
                   "pass validation. See the update log for details.";
        // None yields an empty text. Without a default label, compilers can warn when a new
        // message has no case.
        case Message::None:
            break;
    }
    return {};
}

std::string resultText(uint32_t code) {
    switch (code) {
        case result::InvalidParameter:
            return "The parameter is incorrect.";
        case result::ServiceRequestTimeout:
            return "The update service did not respond in time.";
        case result::ServiceNotRunning:
            return "The update service is not running.";
        case result::ServiceNotPermitted:
            return std::string("The user may not use the update service: only members of the group \"") + ServiceGroup +
                   "\" may install updates.";
        case result::AccessDenied:
            return "Access is denied: the socket does not belong to the update service.";
        case result::InstallFailure:
            return "The update exchange with the service failed.";
        case result::Cancelled:
            return "The operation was cancelled by the user.";
        default:
            // The remaining codes are treated as system error numbers.
            return errorText(int(code));
    }
}

} // namespace update
