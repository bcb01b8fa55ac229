#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QShortcut>
#include <memory>

class QQuickWindow;
class CallCore;
class CallList;
#include <QSharedPointer>

// Application-wide key combinations acting on calls (Ctrl+Shift+A/D/M/H/E/C).
class KeyboardShortcuts : public QObject, public AbstractObject {
    Q_OBJECT
public:
    // The first call creates the process-wide instance for the window; later calls return it.
    static std::shared_ptr<KeyboardShortcuts> create(QQuickWindow *window);
    ~KeyboardShortcuts() override = default;

    QObject *getWindow() const { return mWindow; }

    void onAcceptActivated();
    void onDeclineActivated();
    void onMuteActivated();
    void onHoldActivated();
    void onEndActivated();
    void onShowCallsWindowActivated();

    // The first call of the list, in list order, that rings (IncomingReceived or IncomingEarlyMedia).
    static QSharedPointer<CallCore> findFirstIncomingCall(const QSharedPointer<CallList> &list);

    DECLARE_ABSTRACT_OBJECT

private:
    explicit KeyboardShortcuts(QQuickWindow *window);

    QObject *mWindow = nullptr;
    QShortcut *mAcceptShortcut = nullptr;
    QShortcut *mDeclineShortcut = nullptr;
    QShortcut *mMicroShortcut = nullptr;
    QShortcut *mPauseShortcut = nullptr;
    QShortcut *mHangupShortcut = nullptr;
    QShortcut *mShowCallsWindowShortcut = nullptr;
};
