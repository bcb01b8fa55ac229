#pragma once

#include <functional>

// The program's end when the session asks for it (SIGTERM, SIGINT: a logout, `systemctl --user stop`, a package's
// upgrade), within a bound whatever the program is doing. The signal starts the orderly end (the caller's own
// handling, the GUI loop's quit); should the process still be there after the grace, what must be saved is saved (the
// savers registered here, each given a bounded time) and the process ends at once with ForcedEndStatus, saying so with
// a warning on the standard error, the rest abandoned: a thread busy or stuck (the GUI thread making a large list,
// the SIP core's thread waiting) holds nothing up.
namespace termination {

// The grace before the process ends by itself: a healthy program's orderly end takes far less.
constexpr int GraceMs = 4000;
// How long the savers are given once the grace is over.
constexpr int SaveMs = 1500;
// The process's status when the guard ends it (the orderly end did not come within the grace): a failure, so that
// the session and the service manager see a program that had to be abandoned, not a clean stop.
constexpr int ForcedEndStatus = 1;

// Starts the guard's thread (once); graceMs is for the tests.
void install(int graceMs = GraceMs);
// From the signal handler (async-signal-safe): the end is asked; the grace starts.
void requested() noexcept;
// The orderly end is over (the process returns from main): the guard does nothing more.
void finished() noexcept;

// The end when the program cannot go on (its display gone): what must be saved is saved, as at the guard's end, and
// the process ends at once with the status, neither its exit handlers nor its static objects' destructors run (its
// other threads may still be using them). Any thread; a second caller waits for the first one's end.
[[noreturn]] void endAtOnce(int status) noexcept;

// Writes the text straight to the standard error (async-signal-safe, no lock): for what is told at such an end, when
// the program's log may be held by the very thread that is stuck.
void say(const char *text) noexcept;

// What must be saved at an end that cannot wait for the program: run on a thread of its own, not on the program's
// threads (which may be busy or stuck), so only what may be done from any thread. The id removes it.
int addSaver(std::function<void()> save);
void removeSaver(int id);

} // namespace termination
