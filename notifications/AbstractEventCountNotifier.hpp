#ifndef ABSTRACT_EVENT_COUNT_NOTIFIER_H_
#define ABSTRACT_EVENT_COUNT_NOTIFIER_H_

#include "bridge/AbstractObject.hpp"

#include <QObject>

// Counts what the unread badge shows (SIP-core thread) and leaves the showing to a subclass (GUI thread).
class AbstractEventCountNotifier : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit AbstractEventCountNotifier(QObject *parent = nullptr);
    ~AbstractEventCountNotifier() override = default;

    // SIP-core thread (checked; the check only logs). Missed calls, plus unread chat messages when chat is enabled.
    int getEventCount() const;
    int getCurrentEventCount() const;

    DECLARE_ABSTRACT_OBJECT

public Q_SLOTS:
    virtual void notifyEventCount(int n) = 0;
};

#endif
