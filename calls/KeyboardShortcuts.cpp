#include "calls/KeyboardShortcuts.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallList.hpp"
#include "calls/CallUtils.hpp"
#include "utils/Utils.hpp"

#include <QDebug>
#include <QQmlEngine>
#include <QQuickWindow>

DEFINE_ABSTRACT_OBJECT(KeyboardShortcuts)

namespace {
QSharedPointer<CallList> callList() {
    AppContext *app = AppContext::get();
    return app ? app->getCallList() : nullptr;
}

// A handle for the calls window; QML owns it from then on.
CallGui *makeCallGui(const QSharedPointer<CallCore> &call) {
    auto gui = new CallGui(call);
    QQmlEngine::setObjectOwnership(gui, QQmlEngine::JavaScriptOwnership);
    return gui;
}
} // namespace

std::shared_ptr<KeyboardShortcuts> KeyboardShortcuts::create(QQuickWindow *window) {
    static std::shared_ptr<KeyboardShortcuts> instance;
    if (!instance) instance.reset(new KeyboardShortcuts(window));
    return instance;
}

KeyboardShortcuts::KeyboardShortcuts(QQuickWindow *window) : QObject(nullptr), mWindow(window) {
    Thread::mustBeInMainThread(getClassName());
    auto make = [window, this](Qt::Key key, void (KeyboardShortcuts::*handler)()) -> QShortcut * {
        if (!window) return nullptr;
        auto shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | key), window);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
        return shortcut;
    };
    mAcceptShortcut = make(Qt::Key_A, &KeyboardShortcuts::onAcceptActivated);
    mDeclineShortcut = make(Qt::Key_D, &KeyboardShortcuts::onDeclineActivated);
    mMicroShortcut = make(Qt::Key_M, &KeyboardShortcuts::onMuteActivated);
    mPauseShortcut = make(Qt::Key_H, &KeyboardShortcuts::onHoldActivated);
    mHangupShortcut = make(Qt::Key_E, &KeyboardShortcuts::onEndActivated);
    mShowCallsWindowShortcut = make(Qt::Key_C, &KeyboardShortcuts::onShowCallsWindowActivated);
}

QSharedPointer<CallCore> KeyboardShortcuts::findFirstIncomingCall(const QSharedPointer<CallList> &list) {
    return list ? list->findIncomingCall() : nullptr;
}

void KeyboardShortcuts::onAcceptActivated() {
    auto call = findFirstIncomingCall(callList());
    if (!call) return;
    qInfo() << "Accept call with shortcut :" << call;
    CallUtils::openCallsWindow(makeCallGui(call));
    emit call->lAccept(false);
}

void KeyboardShortcuts::onDeclineActivated() {
    auto call = findFirstIncomingCall(callList());
    if (!call) return;
    qInfo() << "Decline call with shortcut :" << call;
    emit call->lDecline();
}

void KeyboardShortcuts::onMuteActivated() {
    auto list = callList();
    auto call = list ? list->getCurrentCallCore() : nullptr;
    if (!call) return;
    emit call->lSetMicrophoneMuted(!call->getMicrophoneMuted());
}

void KeyboardShortcuts::onHoldActivated() {
    auto list = callList();
    auto call = list ? list->getCurrentCallCore() : nullptr;
    if (!call) return;
    emit call->lSetPaused(!call->getPaused());
}

// As the windows' End call: the current call, or the whole conference mixed here that it belongs to (a party left
// in it would still hear the user).
void KeyboardShortcuts::onEndActivated() {
    auto list = callList();
    auto call = list ? list->getCurrentCallCore() : nullptr;
    if (!call) return;
    emit call->lHangUp();
}

void KeyboardShortcuts::onShowCallsWindowActivated() {
    auto list = callList();
    auto call = list ? list->getCurrentCallCore() : nullptr;
    if (!call) return;
    CallUtils::openCallsWindow(makeCallGui(call));
}
