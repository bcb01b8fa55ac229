#pragma once

#include <cstdint>
#include <string>

namespace update {

// How the updater handed the package on: to the update service over its socket, or to the one-time elevated run of
// the service program through pkexec when no update service is installed.
enum class HandOverPath { Service, Elevated };

// The message the updater leaves at the end: A, the update could not be completed; B, an installation is still in
// progress; C, the update was not applied.
enum class Message { None, A, B, C };

struct Outcome {
    // Log "installer exit code=<result>".
    bool logsResult = false;
    // Log "installation was not successful; application restart skipped".
    bool logsNotSuccessful = false;
    // Start the program again (after a success its outcome decides the exit code: 0, or 13 when it fails).
    bool restarts = false;
    Message message = Message::None;
    int exitCode = 0;
};

// The updater's outcome of a hand-over: whether it returned a result, the path, the result code and whether the
// request had begun to reach the service.
Outcome decideOutcome(bool returned, HandOverPath path, uint32_t result, bool handedOver);

// The text of a message, as the desktop shows it.
std::string messageText(Message message);

// A result code as the log writes it after "installer launch/wait failed: ": the protocol's own codes by name, an
// error number by the system's text.
std::string resultText(uint32_t result);

} // namespace update
