#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QSharedPointer>
#include <memory>

class QKeyEvent;
class QWindow;
class CallCore;
class CallList;

// The key combinations acting on calls (Ctrl+Shift+A/D/M/H/E/C), in every window of the program: a key press that
// reaches a window is taken before its items see it, unless the item with the keyboard focus claims the combination
// for itself (as a shortcut override).
class KeyboardShortcuts : public QObject, public AbstractObject {
    Q_OBJECT
public:
    // The first call creates the process-wide instance and installs it on the application; later calls return it.
    static std::shared_ptr<KeyboardShortcuts> create();
    ~KeyboardShortcuts() override;

    void onAcceptActivated();
    void onDeclineActivated();
    void onMuteActivated();
    void onHoldActivated();
    void onEndActivated();
    void onShowCallsWindowActivated();

    // The first call of the list, in list order, that rings (IncomingReceived or IncomingEarlyMedia).
    static QSharedPointer<CallCore> findFirstIncomingCall(const QSharedPointer<CallList> &list);

    DECLARE_ABSTRACT_OBJECT

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardShortcuts();
    // The handler of the combination, or null when it is none of the call shortcuts.
    static void (KeyboardShortcuts::*handlerOf(const QKeyEvent *event))();
    static bool claimedByFocusItem(QWindow *window, const QKeyEvent *event);
};
