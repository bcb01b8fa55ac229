#include "calls/KeyboardShortcuts.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallList.hpp"
#include "calls/CallUtils.hpp"
#include "conference/ConferenceCore.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QQuickWindow>

DEFINE_ABSTRACT_OBJECT(KeyboardShortcuts)

namespace {
QSharedPointer<CallList> callList() {
    AppContext *app = AppContext::get();
    return app ? app->getCallList() : nullptr;
}
} // namespace

std::shared_ptr<KeyboardShortcuts> KeyboardShortcuts::create() {
    static std::shared_ptr<KeyboardShortcuts> instance;
    if (!instance && QCoreApplication::instance()) instance.reset(new KeyboardShortcuts());
    return instance;
}

// A QShortcut of a Qt Quick window never matches in a QApplication, whose shortcut map looks for an active widget:
// the combinations are read from the key presses that reach the windows instead.
KeyboardShortcuts::KeyboardShortcuts() : QObject(nullptr) {
    Thread::mustBeInMainThread(getClassName());
    QCoreApplication::instance()->installEventFilter(this);
}

KeyboardShortcuts::~KeyboardShortcuts() {
    if (auto app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void (KeyboardShortcuts::*KeyboardShortcuts::handlerOf(const QKeyEvent *event))() {
    constexpr auto held = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    if ((event->modifiers() & held) != (Qt::ControlModifier | Qt::ShiftModifier)) return nullptr;
    switch (event->key()) {
        case Qt::Key_A:
            return &KeyboardShortcuts::onAcceptActivated;
        case Qt::Key_D:
            return &KeyboardShortcuts::onDeclineActivated;
        case Qt::Key_M:
            return &KeyboardShortcuts::onMuteActivated;
        case Qt::Key_H:
            return &KeyboardShortcuts::onHoldActivated;
        case Qt::Key_E:
            return &KeyboardShortcuts::onEndActivated;
        case Qt::Key_C:
            return &KeyboardShortcuts::onShowCallsWindowActivated;
        default:
            return nullptr;
    }
}

// The item with the keyboard focus (a text field, a control of its own) may take the combination, as it may take a
// shortcut's.
bool KeyboardShortcuts::claimedByFocusItem(QWindow *window, const QKeyEvent *event) {
    QObject *focus = window->focusObject();
    if (!focus || focus == window) return false;
    QKeyEvent override(QEvent::ShortcutOverride, event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                       event->count());
    override.setAccepted(false);
    QCoreApplication::sendEvent(focus, &override);
    return override.isAccepted();
}

bool KeyboardShortcuts::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
    auto window = qobject_cast<QQuickWindow *>(watched);
    auto key = static_cast<QKeyEvent *>(event);
    auto handler = window ? handlerOf(key) : nullptr;
    if (!handler || claimedByFocusItem(window, key)) return false;
    // A combination held down acts once: each repeat would toggle hold or mute again.
    if (!key->isAutoRepeat()) (this->*handler)();
    return true;
}

QSharedPointer<CallCore> KeyboardShortcuts::findFirstIncomingCall(const QSharedPointer<CallList> &list) {
    return list ? list->findIncomingCall() : nullptr;
}

void KeyboardShortcuts::onAcceptActivated() {
    auto call = findFirstIncomingCall(callList());
    if (!call) return;
    qInfo() << "Accept call with shortcut :" << call;
    CallUtils::openCallsWindow(CallGui::of(call).get());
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
    // As the windows' Hold: a conference mixed here is left and entered again (its calls run on meanwhile).
    auto conference = call->getConferenceCore();
    if (conference && !conference->isHostedByServer())
        emit call->lSetPaused(conference->isIn());
    else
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
    CallUtils::openCallsWindow(CallGui::of(call).get());
}
