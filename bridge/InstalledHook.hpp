#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <utility>

// A function that a higher layer installs for a lower one (a factory, a handler), installed and read from any
// thread. Empty until installed.
template <class Function> class InstalledHook {
public:
    void install(Function function) {
        QMutexLocker locker(&mMutex);
        mFunction = std::move(function);
    }
    // A copy of what is installed, to call without the lock.
    Function get() const {
        QMutexLocker locker(&mMutex);
        return mFunction;
    }

private:
    mutable QMutex mMutex;
    Function mFunction;
};
