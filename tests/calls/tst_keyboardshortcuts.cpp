// Call keyboard shortcuts without any call (the ringing call they act on: tst_call_core; the shortcuts pressed in the
// program's windows: tst_app_call_windows).
#include "calls/CallList.hpp"
#include "calls/KeyboardShortcuts.hpp"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

class TestKeyboardShortcuts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without an application call list every shortcut does nothing.
    void handlersWithoutCalls() {
        QVERIFY(!KeyboardShortcuts::findFirstIncomingCall(nullptr));
        QVERIFY(!KeyboardShortcuts::findFirstIncomingCall(QSharedPointer<CallList>::create()));
        auto shortcuts = KeyboardShortcuts::create();
        QVERIFY(shortcuts);
        QCOMPARE(KeyboardShortcuts::create().get(), shortcuts.get());
        shortcuts->onAcceptActivated();
        shortcuts->onDeclineActivated();
        shortcuts->onMuteActivated();
        shortcuts->onHoldActivated();
        shortcuts->onEndActivated();
        shortcuts->onShowCallsWindowActivated();
    }

    // A window's item that claims a combination for itself (as a shortcut override) gets its key press; the call
    // combinations that no item claims go to the shortcuts, the window's items never see them, and other keys reach
    // the items.
    void focusItemMayClaimACombination() {
        auto shortcuts = KeyboardShortcuts::create();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Window {\n"
                          "    width: 200; height: 200\n"
                          "    property var pressed: []\n"
                          "    Item {\n"
                          "        objectName: 'field'\n"
                          "        anchors.fill: parent\n"
                          "        focus: true\n"
                          "        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_D\n"
                          "        Keys.onPressed: event => { if (event.key >= Qt.Key_A && event.key <= Qt.Key_Z) "
                          "pressed = pressed.concat([String.fromCharCode(event.key)]) }\n"
                          "    }\n"
                          "}\n",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        auto window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->objectName() == QLatin1String("field"));
        const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::keyClick(window, Qt::Key_D, ctrlShift);
        QTest::keyClick(window, Qt::Key_E, ctrlShift);
        QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_X, ctrlShift);
        QCOMPARE(window->property("pressed").toStringList(), (QStringList{"D", "E", "X"}));
    }
};

QTEST_MAIN(TestKeyboardShortcuts)
#include "tst_keyboardshortcuts.moc"
