#include "utils/KeyboardShortcuts.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallList.hpp"
#include "utils/Utils.hpp"

#include <QDebug>
#include <QMetaMethod>
#include <QQmlEngine>
#include <QQuickWindow>

DEFINE_ABSTRACT_OBJECT(KeyboardShortcuts)

namespace {
QSharedPointer<CallList> callList() {
    AppContext *app = AppContext::get();
    return app ? app->getCallList() : nullptr;
}

// Emits one of the call core's request signals by name: the request reaches the call's model, which acts on it.
// A call core without that request ignores the shortcut.
void request(CallCore *call, const char *signature, const QVariant &argument = QVariant()) {
    const QMetaObject *meta = call->metaObject();
    const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
    if (index < 0) return;
    const QMetaMethod method = meta->method(index);
    if (argument.isValid())
        method.invoke(call, Qt::DirectConnection, Q_ARG(bool, argument.toBool()));
    else
        method.invoke(call, Qt::DirectConnection);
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
    if (!list) return nullptr;
    for (const auto &call : list->itemsAs<CallCore>()) {
        if (!call) continue;
        const QVariant state = call->property("state");
        if (!state.isValid()) continue;
        const auto value = TalvioEnums::CallState(state.toInt());
        if (value == TalvioEnums::CallState::IncomingReceived || value == TalvioEnums::CallState::IncomingEarlyMedia)
            return call;
    }
    return nullptr;
}

void KeyboardShortcuts::onAcceptActivated() {
    auto call = findFirstIncomingCall(callList());
    if (!call) return;
    qInfo() << "Accept call with shortcut :" << call;
    Utils::openCallsWindow(makeCallGui(call));
    request(call.get(), "lAccept(bool)", false);
}

void KeyboardShortcuts::onDeclineActivated() {
    auto call = findFirstIncomingCall(callList());
    if (!call) return;
    qInfo() << "Decline call with shortcut :" << call;
    request(call.get(), "lDecline()");
}

void KeyboardShortcuts::onMuteActivated() {
    auto list = callList();
    auto call = list ? list->getCurrentCallCore() : nullptr;
    if (!call) return;
    request(call.get(), "lSetMicrophoneMuted(bool)", !call->property("microphoneMuted").toBool());
}

void KeyboardShortcuts::onHoldActivated() {
    auto list = callList();
    auto call = list ? list->getCurrentCallCore() : nullptr;
    if (!call) return;
    request(call.get(), "lSetPaused(bool)", !call->property("paused").toBool());
}

void KeyboardShortcuts::onEndActivated() {
    auto list = callList();
    auto call = list ? list->getCurrentCallCore() : nullptr;
    if (!call) return;
    request(call.get(), "lTerminate()");
}

void KeyboardShortcuts::onShowCallsWindowActivated() {
    auto list = callList();
    auto call = list ? list->getCurrentCallCore() : nullptr;
    if (!call) return;
    Utils::openCallsWindow(makeCallGui(call));
}
