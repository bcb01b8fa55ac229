#include "utils/KeyboardShortcuts.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickWindow>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(KeyboardShortcuts)

std::shared_ptr<KeyboardShortcuts> KeyboardShortcuts::create(QQuickWindow *window) {
    static std::shared_ptr<KeyboardShortcuts> instance;
    if (!instance) instance.reset(new KeyboardShortcuts(window));
    return instance;
}

KeyboardShortcuts::KeyboardShortcuts(QQuickWindow *window) : QObject(nullptr), mWindow(window) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qWarning().noquote() << log().arg(QString::fromUtf8(Q_FUNC_INFO));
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

// The handlers act on App's call list. Until the call list offers the ringing
// call and the call cores their request signals, they find no call and do nothing.
void KeyboardShortcuts::onAcceptActivated() {}

void KeyboardShortcuts::onDeclineActivated() {}

void KeyboardShortcuts::onMuteActivated() {}

void KeyboardShortcuts::onHoldActivated() {}

void KeyboardShortcuts::onEndActivated() {}

void KeyboardShortcuts::onShowCallsWindowActivated() {}
