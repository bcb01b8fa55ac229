#pragma once

// Counts the QObjects of a class that exist, through the hooks Qt offers its debugging tools (every QObject made and
// destroyed is reported to them, from any thread): a test shows with it that an object made for a step that never
// ran (a post dropped with its target) is released all the same. While a counter lives, the objects made and not yet
// destroyed are kept in a set; one counter at a time.

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSet>
#include <atomic>

// Qt's hook table (qhooks_p.h): its version and size, then the callbacks for an object added and one removed.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace livetest {

class LiveObjects {
public:
    LiveObjects() {
        if (qtHookData[HookDataSize] <= RemoveQObject) return;
        state().mutex.lock();
        state().objects.clear();
        state().previousAdd = qtHookData[AddQObject];
        state().previousRemove = qtHookData[RemoveQObject];
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
        state().mutex.unlock();
        mInstalled = true;
    }
    ~LiveObjects() {
        if (!mInstalled) return;
        QMutexLocker locker(&state().mutex);
        qtHookData[AddQObject] = state().previousAdd;
        qtHookData[RemoveQObject] = state().previousRemove;
        state().objects.clear();
    }
    LiveObjects(const LiveObjects &) = delete;
    LiveObjects &operator=(const LiveObjects &) = delete;

    bool installed() const { return mInstalled; }

    // The objects made since this counter began, not destroyed yet, of the class (its exact name).
    int count(const char *className) const {
        QMutexLocker locker(&state().mutex);
        int found = 0;
        for (QObject *object : std::as_const(state().objects))
            if (qstrcmp(object->metaObject()->className(), className) == 0) ++found;
        return found;
    }

private:
    enum { HookDataVersion = 0, HookDataSize = 1, QtVersion = 2, AddQObject = 3, RemoveQObject = 4 };
    using Callback = void (*)(QObject *);

    struct State {
        QMutex mutex;
        QSet<QObject *> objects;
        quintptr previousAdd = 0;
        quintptr previousRemove = 0;
    };
    static State &state() {
        static State shared;
        return shared;
    }
    static void added(QObject *object) {
        QMutexLocker locker(&state().mutex);
        state().objects.insert(object);
        if (auto previous = reinterpret_cast<Callback>(state().previousAdd)) previous(object);
    }
    static void removed(QObject *object) {
        QMutexLocker locker(&state().mutex);
        state().objects.remove(object);
        if (auto previous = reinterpret_cast<Callback>(state().previousRemove)) previous(object);
    }

    bool mInstalled = false;
};

// Counts the QObjects made while it lives, from any thread (those destroyed since included): a test shows with it how
// much a step of the interface makes. One counter at a time (it takes the hooks LiveObjects takes).
class MadeObjects {
public:
    MadeObjects() {
        if (qtHookData[HookDataSize] <= AddQObject) return;
        previousAdd() = qtHookData[AddQObject];
        made().store(0);
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        mInstalled = true;
    }
    ~MadeObjects() {
        if (mInstalled) qtHookData[AddQObject] = previousAdd();
    }
    MadeObjects(const MadeObjects &) = delete;
    MadeObjects &operator=(const MadeObjects &) = delete;

    bool installed() const { return mInstalled; }
    int count() const { return made().load(); }

private:
    enum { HookDataSize = 1, AddQObject = 3 };
    using Callback = void (*)(QObject *);
    static std::atomic<int> &made() {
        static std::atomic<int> shared{0};
        return shared;
    }
    static quintptr &previousAdd() {
        static quintptr shared = 0;
        return shared;
    }
    static void added(QObject *object) {
        ++made();
        if (auto previous = reinterpret_cast<Callback>(previousAdd())) previous(object);
    }

    bool mInstalled = false;
};

} // namespace livetest
