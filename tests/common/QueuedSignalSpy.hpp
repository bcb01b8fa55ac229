#pragma once
// A signal spy for an object that signals on another thread (the SIP-core thread, a worker): QSignalSpy appends on
// the emitting thread while the test reads its list on its own, so the list may grow, and move, under a read.
// QueuedSignalSpy receives each emission through a queued connection on the thread that made it and keeps the
// arguments there, as QSignalSpy does. Every read of the count or of an item first takes in what was already
// emitted (the emissions queued to this spy so far), so a read sees at least what a direct spy would have seen at
// that moment, and a check that something was not signalled is as strong as with a direct spy. An item read stays
// where it is while later ones are taken in (until it is taken or cleared); iteration goes over what the last read
// took in.

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QTest>
#include <QVariant>
#include <deque>
#include <type_traits>

namespace coretest {

class QueuedSignalSpy : public QObject {
public:
    using Arguments = QList<QVariant>;

    template <class Sender, class Signal> QueuedSignalSpy(const Sender *sender, Signal signal) {
        mValid = sender != nullptr && static_cast<bool>(connect(
                                              sender, signal, this,
                                              [this](const auto &...arguments) {
                                                  mList.push_back(Arguments{QVariant::fromValue(
                                                          std::decay_t<decltype(arguments)>(arguments))...});
                                              },
                                              Qt::QueuedConnection));
    }

    bool isValid() const { return mValid; }

    // Waits until a new emission arrives, at most timeoutMs; true when one did.
    bool wait(int timeoutMs = 5000) {
        const qsizetype before = count();
        return QTest::qWaitFor([&]() { return count() > before; }, timeoutMs);
    }

    qsizetype count() const { return qsizetype(list().size()); }
    qsizetype size() const { return count(); }
    bool isEmpty() const { return list().empty(); }
    const Arguments &at(qsizetype i) const {
        Q_ASSERT(i >= 0 && size_t(i) < list().size());
        return mList[size_t(i)];
    }
    const Arguments &operator[](qsizetype i) const { return at(i); }
    Arguments value(qsizetype i) const { return i >= 0 && i < count() ? mList[size_t(i)] : Arguments(); }
    const Arguments &first() const { return at(0); }
    const Arguments &last() const { return at(count() - 1); }
    Arguments takeFirst() {
        Arguments taken = first();
        mList.pop_front();
        return taken;
    }
    void clear() {
        take();
        mList.clear();
    }
    // Over what the last read took in.
    std::deque<Arguments>::const_iterator begin() const { return mList.cbegin(); }
    std::deque<Arguments>::const_iterator end() const { return mList.cend(); }
    std::deque<Arguments>::const_iterator cbegin() const { return mList.cbegin(); }
    std::deque<Arguments>::const_iterator cend() const { return mList.cend(); }

private:
    // Delivers the emissions already queued to this spy (only this spy's: nothing else runs meanwhile).
    void take() const { QCoreApplication::sendPostedEvents(const_cast<QueuedSignalSpy *>(this), QEvent::MetaCall); }
    const std::deque<Arguments> &list() const {
        take();
        return mList;
    }

    std::deque<Arguments> mList;
    bool mValid = false;
};

} // namespace coretest
