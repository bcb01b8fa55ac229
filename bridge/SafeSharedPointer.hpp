#pragma once

#include <QDebug>
#include <QSharedPointer>
#include <QString>
#include <memory>
#include <typeinfo>

// One guarded end of a SafeConnection: a weak reference to a Qt- or std-owned object that can be
// promoted to a strong one ("locked") for as long as work posted to the object is pending.
// Not thread-safe by itself: the owning connection calls lock/unlock/get with its mutex held.
template <class T> class SafeSharedPointer {
public:
    explicit SafeSharedPointer(QSharedPointer<T> p) : mQtWeak(p) {}
    explicit SafeSharedPointer(std::shared_ptr<T> p) : mStdWeak(p) {}
    SafeSharedPointer(const SafeSharedPointer &) = delete;
    SafeSharedPointer &operator=(const SafeSharedPointer &) = delete;
    ~SafeSharedPointer() {
        mQtStrong.clear();
        mQtWeak.clear();
        mStdStrong.reset();
        mStdWeak.reset();
    }

    // Holds the object; true while it still exists. Locks nest.
    bool lock() {
        if (mLockCount > 0) {
            ++mLockCount;
            return true;
        }
        if (!mQtWeak.isNull()) {
            // toStrongRef fails atomically once the last strong owner is gone.
            mQtStrong = mQtWeak.toStrongRef();
            if (mQtStrong) ++mLockCount;
            return !mQtStrong.isNull();
        }
        if (mStdWeak.expired()) return false;
        mStdStrong = mStdWeak.lock();
        if (mStdStrong) ++mLockCount;
        return mStdStrong != nullptr;
    }

    // Matches one successful lock; the last unlock gives the object back to its owners (and may
    // therefore run its deleter).
    void unlock() {
        if (mLockCount == 0) {
            qWarning() << "[SafeConnection] too much unlocking on " << QString::fromLatin1(typeid(T).name())
                       << "pointer";
            return;
        }
        if (--mLockCount == 0) {
            mQtStrong.clear();
            mStdStrong.reset();
        }
    }

    // The locked object, or null while unlocked.
    T *get() const { return mQtStrong ? mQtStrong.data() : mStdStrong.get(); }

    int getLockCount() const { return mLockCount; }

private:
    QSharedPointer<T> mQtStrong;
    QWeakPointer<T> mQtWeak;
    std::shared_ptr<T> mStdStrong;
    std::weak_ptr<T> mStdWeak;
    int mLockCount = 0;
};
