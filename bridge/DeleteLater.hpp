#pragma once

class QObject;

// The deleter of the shared pointers that hold cores, lists and models: deleteLater, so that each object goes on its
// own thread. While a function of one of its connections still runs on another thread (a SafeConnection's function
// that reads it), the object is not deleted: it is looked at again, on its own thread, until that function has
// ended, so that its thread goes on with its events meanwhile instead of waiting in the destructor.
// Once the application object is going, nothing runs deferred deletions any more, and a release inside Qt's own
// clean-up (a posted function dropped with the cores it holds) must not post again: Qt holds the lock of the posted
// events there, and posting would never return. The object is then left to the end of the process.
void deleteLaterWhileRunning(QObject *object);
