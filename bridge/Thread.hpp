#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>

// The SIP-core thread: every object that wraps the SIP core lives here.
// It provides an event loop, a context object that other code posts work to,
// and the thread checks that the rest of the program calls. The checks compare with the thread installed by
// setTalvioThread (the application installs its own at start, the core model the thread it is created for);
// without one every SIP-core check passes.
class Thread : public QThread {
public:
    explicit Thread(QObject *parent = nullptr);
    ~Thread() override;

    // Null until run() has created it; then the same object for the thread's life.
    QObject *getContext() const;

    // Any thread. Null uninstalls.
    static void setTalvioThread(QThread *thread);
    static QThread *getTalvioThread();

    static bool isInTalvioThread();
    // Diagnostics only: they log at critical level and the caller goes on.
    static bool mustBeInTalvioThread(const QString &context);
    static bool mustBeInMainThread(const QString &context);
    // Number of failed checks since the process started (tests fail on them).
    static int getViolationCount();
    // Called once at start, before any thread: freed memory is merged as it is freed, not all at once by a later
    // large allocation. A conversation scrolled far back releases millions of small blocks; merged lazily, they
    // stalled the next SQL statement of the SIP-core thread for seconds.
    static void configureAllocator();

protected:
    void run() override;

private:
    std::atomic<QObject *> mContext{nullptr};
};
