#ifndef ABSTRACT_EVENT_COUNT_NOTIFIER_H_
#define ABSTRACT_EVENT_COUNT_NOTIFIER_H_

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <atomic>
#include <memory>

namespace talvio {
class Core;
}

// Counts what the unread badge shows (SIP-core thread) and leaves the showing to a subclass (GUI thread).
class AbstractEventCountNotifier : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit AbstractEventCountNotifier(QObject *parent = nullptr);
    ~AbstractEventCountNotifier() override = default;

    // SIP-core thread (checked; the check only logs). Missed calls, plus unread chat messages of the conversations
    // the user can open (the accounts', less the hidden alias-domain ones) while standard or secure chat is enabled.
    int getEventCount() const;
    // The count, as the recount path asks for it; also takes whether the badge is to blink (the core not started
    // yet, or the "systray_notification_blink" setting on), which the drawing reads on the GUI thread.
    int getCurrentEventCount() const;
    // Any thread: whether the badge blinks, as the last count found it (true before any count).
    bool getBlink() const;

    DECLARE_ABSTRACT_OBJECT

public Q_SLOTS:
    virtual void notifyEventCount(int n) = 0;

private:
    static int unreadOfShownConversations(const std::shared_ptr<talvio::Core> &core);

    mutable std::atomic<bool> mBlink{true};
};

#endif
