#pragma once

#include <functional>

class QObject;

namespace Brevane {

// Runs the function on the target's thread and waits for it: at once when the caller already is on that thread;
// otherwise posted there, the caller waiting at most timeoutMs for it to start (then it is cancelled and never
// runs) and, once it started, until it ends. True when the function ran to its end; false when it did not run (no
// target, its thread missing or stopped, the post refused, or not started in time). An exception thrown by the
// function is rethrown to the caller.
bool dispatchSynchronously(QObject *target, std::function<void()> function, int timeoutMs);

} // namespace Brevane
