// The controls of a call as a screen reader reads them: the application object of this process, registered at a
// kamailio on 127.0.0.1 beside two peer SIP cores (Bob and Carol), on an X server and a session bus of its own on
// which the desktop's accessibility bus starts; the test reads the windows over that bus, as a screen reader does.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#include "common/AccessibilityTree.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <algorithm>
#include <utility>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
// The roles of the objects a user acts on.
bool actedOn(const a11ytest::Seen &seen) {
    static const QStringList roles{
            QStringLiteral("push button"),  QStringLiteral("toggle button"), QStringLiteral("check box"),
            QStringLiteral("radio button"), QStringLiteral("combo box"),     QStringLiteral("page tab"),
            QStringLiteral("menu item"),    QStringLiteral("slider"),        QStringLiteral("button menu")};
    return roles.contains(seen.role);
}
// What a screen reader says of the control: its name, else nothing (a name with a gap, "Open  popup", was made of an
// empty part).
QString spoken(const a11ytest::Seen &seen) {
    return seen.name.contains(QLatin1String("  ")) ? QString() : seen.name.trimmed();
}

// The documents' warnings logged while the test runs; each still reaches the handler that was there before.
QStringList gDocumentWarnings;
QtMessageHandler gPreviousHandler = nullptr;
void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg && message.contains(QLatin1String(".qml:"))) gDocumentWarnings << message;
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}
} // namespace

class AppCallAccessibilityTest : public QObject {
    Q_OBJECT

    QTemporaryDir mBobDir;
    QTemporaryDir mCarolDir;
    coretest::PeerCore mBob;
    coretest::PeerCore mCarol;
    kamailio::Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mAccount;
    a11ytest::TreeReader mReader;

    static App *app() { return App::getInstance(); }
    static QQuickWindow *mainWindow() { return app()->getMainWindow(); }

    static void onCore(const std::function<void(const std::shared_ptr<talvio::Core> &)> &work) {
        QMetaObject::invokeMethod(
                CoreModel::getInstance().get(), [&work]() { work(CoreModel::getInstance()->getCore()); },
                Qt::BlockingQueuedConnection);
    }
    static int programCalls() {
        int count = 0;
        onCore([&](const auto &core) { count = int(core->getCalls().size()); });
        return count;
    }

    // The window of the program with that title, as the tree lists the program's windows.
    a11ytest::Node windowNamed(const QString &title) {
        for (const a11ytest::Node &application : mReader.children(a11ytest::TreeReader::desktop()))
            for (const a11ytest::Node &window : mReader.children(application))
                if (mReader.name(window) == title) return window;
        return {};
    }
    // The controls shown in the window that a user acts on, read from the tree.
    QList<a11ytest::Seen> controls(QQuickWindow *window) {
        const a11ytest::Node node = windowNamed(window->title());
        QList<a11ytest::Seen> found;
        for (const a11ytest::Seen &seen : mReader.below(node))
            if (actedOn(seen) && seen.showing) found << seen;
        return found;
    }
    static QStringList names(const QList<a11ytest::Seen> &seen) {
        QStringList found;
        for (const auto &each : seen)
            found << spoken(each);
        return found;
    }
    // The controls that a screen reader can say nothing of.
    static QStringList unnamed(const QList<a11ytest::Seen> &seen) {
        QStringList found;
        for (const auto &each : seen)
            if (spoken(each).isEmpty()) found << each.role + QStringLiteral(" \"") + each.name + QLatin1Char('"');
        return found;
    }
    // The peer calls the user: the call once it rings in the program, or null.
    QSharedPointer<CallCore> ringsFrom(coretest::PeerCore &peer) {
        auto address = peer.core()->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString());
        if (!peer.core()->inviteAddressWithParams(address, peer.core()->createCallParams(nullptr))) return nullptr;
        auto list = app()->getCallList();
        const auto ringing = [&]() {
            auto current = list->getCurrentCallCore();
            return current && current->getState() == TalvioEnums::CallState::IncomingReceived ? current : nullptr;
        };
        (void)QTest::qWaitFor([&]() { return !ringing().isNull(); });
        return ringing();
    }
    // The ringing call answered with the main window's call panel's Answer, then the calls window opened with the
    // panel's corner button: the window, or null.
    static QQuickWindow *answeredThenCallsWindow(const QSharedPointer<CallCore> &call) {
        QQuickWindow *calls = nullptr;
        [&]() {
            auto window = mainWindow();
            auto answer = item(window, "callAnswer");
            QVERIFY(answer && settled(answer));
            click(window, answer);
            QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);
            click(window, item(window, "openCallsWindowButton"));
            QTRY_VERIFY(app()->getCallsWindow() && app()->getCallsWindow()->isVisible());
            calls = app()->getCallsWindow();
        }();
        return calls;
    }
    // The control that a click at the point of the window's scene reaches: the topmost item there that takes a click,
    // as Qt Quick delivers it (an item outside an area that clips it takes none), or the control it belongs to (its
    // nearest holder that is one); null when none. No popup of the window is modal while the test looks.
    static bool isControl(QAccessible::Role role) {
        return role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton ||
               role == QAccessible::ComboBox || role == QAccessible::PageTab || role == QAccessible::MenuItem ||
               role == QAccessible::Slider || role == QAccessible::ButtonMenu || role == QAccessible::ButtonDropDown;
    }
    static QQuickItem *takerAt(QQuickItem *item, const QPointF &point) {
        if (!item->isVisible()) return nullptr;
        const QPointF local = item->mapFromScene(point);
        if (item->clip() && !item->contains(local)) return nullptr;
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(),
                         [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            if (auto found = takerAt(*child, point)) return found;
        // The popups' layer takes a click only for a popup that is open (its items are looked at above).
        if (item->inherits("QQuickOverlay")) return nullptr;
        return (item->acceptedMouseButtons() & Qt::LeftButton) && item->contains(local) ? item : nullptr;
    }
    static QString controlClickedAt(QQuickWindow *window, const QPoint &onScreen) {
        for (auto item = takerAt(window->contentItem(), window->mapFromGlobal(onScreen)); item;
             item = item->parentItem())
            if (auto face = QAccessible::queryAccessibleInterface(item); face && isControl(face->role()))
                return face->text(QAccessible::Name);
        return QString();
    }
    // What the tree says wrongly of where the window's controls lie: a control shown whose centre a click does not
    // reach it (another control, or none, is there: it lies under another, or is scrolled out of sight), or whose
    // centre lies within another control's extents. A control wholly inside another (a button of a row) is not
    // counted as lying on it.
    QStringList misplaced(QQuickWindow *window) {
        QStringList faults;
        QList<QPair<a11ytest::Seen, QRect>> placed;
        const QList<a11ytest::Seen> shown = controls(window);
        QList<a11ytest::Node> nodes;
        for (const a11ytest::Seen &seen : shown)
            nodes << seen.node;
        const QList<QRect> boxes = mReader.extents(nodes);
        for (qsizetype i = 0; i < shown.size(); ++i)
            placed.append({shown[i], boxes.value(i)});
        for (const auto &[seen, box] : placed) {
            const QPoint centre = box.center();
            const QString reached = controlClickedAt(window, centre);
            if (reached != seen.name)
                faults << QStringLiteral("\"%1\" at %2,%3 %4x%5: a click at its centre reaches %6")
                                  .arg(seen.name)
                                  .arg(box.x())
                                  .arg(box.y())
                                  .arg(box.width())
                                  .arg(box.height())
                                  .arg(reached.isEmpty() ? QStringLiteral("nothing")
                                                         : QLatin1Char('"') + reached + '"');
            for (const auto &[other, otherBox] : placed)
                if (!(other.node == seen.node) && otherBox.contains(centre) && !otherBox.contains(box) &&
                    !box.contains(otherBox))
                    faults << QStringLiteral("\"%1\" has its centre on \"%2\"").arg(seen.name, other.name);
        }
        return faults;
    }
    void placedWhereTheTreeSays(QQuickWindow *window) {
        const QStringList faults = misplaced(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    // The names read once the tree holds every one of them (the tree follows the scene a moment later).
    QStringList namesOnceThere(QQuickWindow *window, const QStringList &expected) {
        QStringList read;
        (void)QTest::qWaitFor([&]() {
            read = names(controls(window));
            for (const QString &name : expected)
                if (!read.contains(name)) return false;
            return true;
        });
        return read;
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY(mainWindow());
        QTRY_VERIFY(app()->getCoreStarted());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QVERIFY(mBob.start(mBobDir));
        QVERIFY(mCarol.start(mCarolDir));
        // The user's account publishes its presence: its card in the account list shows the presence pill.
        onCore([&](const auto &core) {
            core->addAuthInfo(talvio::Factory::get()->createAuthInfo("alice", "", kamailio::Registrar::Password, "", "",
                                                                     "127.0.0.1"));
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString()));
            params->setServerAddress(
                    core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port).toStdString()));
            params->enablePublish(true);
            auto account = core->createAccount(params);
            if (core->addAccount(account) != 0) return;
            core->setDefaultAccount(account);
            mAccount = account;
        });
        QVERIFY(mAccount);
        auto bob = mRegistrar.addAccount(mBob.core(), QStringLiteral("bob"));
        auto carol = mRegistrar.addAccount(mCarol.core(), QStringLiteral("carol"));
        QVERIFY(bob && carol);
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        QTRY_VERIFY(bob->getState() == talvio::RegistrationState::Ok);
        QTRY_VERIFY(carol->getState() == talvio::RegistrationState::Ok);
        QTRY_COMPARE(mainWindow()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        QVERIFY2(mReader.connect(), "the accessibility bus does not answer (package at-spi2-core)");
    }

    // Bob calls: the call panel's answer and end buttons, then the calls window's tiles and end button, are named as
    // the user acts on them, and no control shown in either window goes without a name.
    void callControlsNamed() {
        // Waited for also after a failed check, which ends the test's own waits at once.
        auto cleanUp = qScopeGuard([this]() {
            mBob.core()->terminateAllCalls();
            if (!QTest::qWaitFor([&]() { return programCalls() == 0 && !app()->getCallsWindow(); }))
                QFAIL("calls are left after the test");
        });
        auto window = mainWindow();
        auto call = ringsFrom(mBob);
        QVERIFY(call);
        auto answer = item(window, "callAnswer");
        QVERIFY(answer && settled(answer));

        // Ringing in the main window's call panel.
        const QString accept = QStringLiteral("Accept the call"), end = QStringLiteral("End call");
        QStringList read = namesOnceThere(window, {accept, end});
        QVERIFY2(read.contains(accept) && read.contains(end), qPrintable(read.join(QLatin1String(" | "))));
        QCOMPARE(unnamed(controls(window)), QStringList());

        // Answered there, then followed in the calls window.
        click(window, answer);
        QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);

        // The account list opened from the header: the account's picture button and its presence pill are named, the
        // pill by what it shows.
        auto accounts = item(window, "accountButton");
        QVERIFY(accounts && settled(accounts));
        click(window, accounts);
        auto pill = item(window, "statusText");
        QVERIFY(pill && settled(pill));
        const QString presence = pill->property("text").toString();
        QVERIFY(!presence.isEmpty());
        read = namesOnceThere(window, {presence});
        QVERIFY2(read.contains(presence),
                 qPrintable(presence + QStringLiteral(" not in: ") + read.join(QLatin1String(" | "))));
        QCOMPARE(unnamed(controls(window)), QStringList());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("statusText")));

        click(window, item(window, "openCallsWindowButton"));
        QTRY_VERIFY(app()->getCallsWindow() && app()->getCallsWindow()->isVisible());
        auto calls = app()->getCallsWindow();
        QVERIFY(settled(item(calls, "holdTile")));
        const QStringList tiles{QStringLiteral("Pause call"),
                                QStringLiteral("Mute microphone"),
                                QStringLiteral("Dialer"),
                                QStringLiteral("Transfer call"),
                                QStringLiteral("Call another person while the original caller stays on hold"),
                                QStringLiteral("View call list"),
                                QStringLiteral("Open conversation…"),
                                QStringLiteral("Enable video"),
                                end};
        read = namesOnceThere(calls, tiles);
        for (const QString &name : tiles)
            QVERIFY2(read.contains(name),
                     qPrintable(name + QStringLiteral(" not in: ") + read.join(QLatin1String(" | "))));
        QCOMPARE(unnamed(controls(calls)), QStringList());
        QCOMPARE(unnamed(controls(window)), QStringList());
        placedWhereTheTreeSays(calls);
        if (QTest::currentTestFailed()) return;

        // Each side panel the card's tiles open: its controls named, each where the tree says.
        for (const auto &[tile, panel] :
             {std::pair{"transferTile", "callTransferPanel"}, std::pair{"addCallTile", "addCallPanel"},
              std::pair{"keypadTile", "dialerPanel"}, std::pair{"chatTile", "chatPanel"}}) {
            auto opener = item(calls, tile);
            QVERIFY2(opener && settled(opener) && opener->isEnabled(), tile);
            click(calls, opener);
            QVERIFY2(item(calls, panel) && settled(item(calls, panel)), panel);
            (void)namesOnceThere(calls, {end});
            const QStringList nameless = unnamed(controls(calls));
            QVERIFY2(nameless.isEmpty(), qPrintable(QLatin1String(panel) + QStringLiteral(": ") + nameless.join(", ")));
            placedWhereTheTreeSays(calls);
            if (QTest::currentTestFailed()) return;
        }

        // Held from its tile: the tile now resumes, and says so.
        click(calls, item(calls, "holdTile"));
        QTRY_COMPARE(call->getState(), TalvioEnums::CallState::Paused);
        read = namesOnceThere(calls, {QStringLiteral("Resume call")});
        QVERIFY2(read.contains(QStringLiteral("Resume call")), qPrintable(read.join(QLatin1String(" | "))));
    }

    // Bob's call and Carol's beside it: the calls window's list of calls, with its button that merges them, and the
    // conference they make once merged, with its list of participants: no control shown goes without a name, and
    // each lies where the tree says.
    void callListAndConferenceControlsNamed() {
        auto cleanUp = qScopeGuard([this]() {
            mBob.core()->terminateAllCalls();
            mCarol.core()->terminateAllCalls();
            if (!QTest::qWaitFor([&]() { return programCalls() == 0 && !app()->getCallsWindow(); }))
                QFAIL("calls are left after the test");
        });
        auto list = app()->getCallList();
        auto first = ringsFrom(mBob);
        QVERIFY(first);
        auto calls = answeredThenCallsWindow(first);
        QVERIFY(calls);
        auto second = ringsFrom(mCarol);
        QVERIFY(second);
        auto cardAnswer = item(calls, "cardAnswerButton");
        QVERIFY(cardAnswer && settled(cardAnswer));
        click(calls, cardAnswer);
        QTRY_COMPARE(second->getState(), TalvioEnums::CallState::StreamsRunning);

        // The list of calls, with the button of its header that merges them.
        auto callsTile = item(calls, "callsTile");
        QVERIFY(callsTile && settled(callsTile));
        click(calls, callsTile);
        auto merge = item(calls, "mergeCallsButton");
        QVERIFY(merge && settled(merge));
        QStringList read = namesOnceThere(calls, {QStringLiteral("Open Merge calls popup")});
        QVERIFY2(read.contains(QStringLiteral("Open Merge calls popup")), qPrintable(read.join(QLatin1String(" | "))));
        QCOMPARE(unnamed(controls(calls)), QStringList());
        placedWhereTheTreeSays(calls);
        if (QTest::currentTestFailed()) return;

        // Merged: the conference, and its list of participants.
        click(calls, merge);
        auto mergeAll = item(calls, "mergeAllCallsEntry");
        QVERIFY(mergeAll && settled(mergeAll));
        click(calls, mergeAll);
        QTRY_VERIFY(list->getCurrentCallCore() && list->getCurrentCallCore()->isConference());
        auto participants = item(calls, "participantListButton");
        QVERIFY(participants && settled(participants));
        click(calls, participants);
        QTRY_VERIFY(item(calls, "participantsShareButton"));
        QVERIFY(settled(item(calls, "participantsShareButton")));
        read = namesOnceThere(calls, {QStringLiteral("Open Share link popup")});
        QVERIFY2(read.contains(QStringLiteral("Open Share link popup")), qPrintable(read.join(QLatin1String(" | "))));
        QCOMPARE(unnamed(controls(calls)), QStringList());
        placedWhereTheTreeSays(calls);
        if (QTest::currentTestFailed()) return;
    }

    // On a short screen (a run of its own, on a screen of 628 lines) the calls window of an audio call scrolls its
    // card above the call's buttons: every control the tree reports as showing has its centre on itself, where a
    // click reaches it, and on no other control; the card scrolled as far as it goes, and back.
    void controlsLieWhereTheTreeSaysOnAShortScreen() {
        if (QGuiApplication::primaryScreen()->size().height() > 700)
            QSKIP("run on a short screen by its own test entry");
        auto cleanUp = qScopeGuard([this]() {
            mBob.core()->terminateAllCalls();
            if (!QTest::qWaitFor([&]() { return programCalls() == 0 && !app()->getCallsWindow(); }))
                QFAIL("calls are left after the test");
        });
        auto call = ringsFrom(mBob);
        QVERIFY(call);
        auto calls = answeredThenCallsWindow(call);
        QVERIFY(calls);
        auto scroll = item(calls, "cardScroll");
        QVERIFY(scroll && settled(item(calls, "holdTile")));
        // The card is lower than what it holds.
        QTRY_VERIFY2(scroll->property("contentHeight").toReal() > scroll->height(),
                     qPrintable(QStringLiteral("%1 in %2")
                                        .arg(scroll->property("contentHeight").toReal())
                                        .arg(scroll->height())));
        (void)namesOnceThere(calls, {QStringLiteral("End call")});
        placedWhereTheTreeSays(calls);
        if (QTest::currentTestFailed()) return;
        // The wheel turned over the card, a notch at a time, to its foot and back to its top.
        const QPoint over = scroll->mapToScene(QPointF(scroll->width() / 2, scroll->height() / 2)).toPoint();
        const auto turn = [&](int towards) {
            const qreal before = scroll->property("contentY").toReal();
            QWheelEvent wheel(over, calls->mapToGlobal(over), QPoint(), QPoint(0, towards), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(calls, &wheel);
            (void)settled(scroll);
            (void)QTest::qWaitFor([&]() { return !scroll->property("moving").toBool(); });
            return scroll->property("contentY").toReal() != before;
        };
        for (const int towards : {-120, 120}) {
            for (int notch = 0; notch < 10; ++notch) {
                const bool moved = turn(towards);
                placedWhereTheTreeSays(calls);
                if (QTest::currentTestFailed()) return;
                if (!moved) break;
            }
            // At the card's foot its last tiles are offered, where they lie.
            if (towards < 0) {
                const QStringList read = namesOnceThere(calls, {QStringLiteral("Enable video")});
                QVERIFY2(read.contains(QStringLiteral("Enable video")), qPrintable(read.join(QLatin1String(" | "))));
            }
        }
        // Reached with Tab, a tile scrolled away comes into view, and the tree offers it where it lies.
        QVERIFY(calls->isActive() || (calls->requestActivate(), QTest::qWaitForWindowActive(calls)));
        for (int step = 0; step < 40 && !(calls->activeFocusItem() &&
                                          calls->activeFocusItem()->objectName() == QLatin1String("videoTile"));
             ++step)
            QTest::keyClick(calls, Qt::Key_Tab);
        QVERIFY(calls->activeFocusItem() && calls->activeFocusItem()->objectName() == QLatin1String("videoTile"));
        const QStringList reached = namesOnceThere(calls, {QStringLiteral("Enable video")});
        QVERIFY2(reached.contains(QStringLiteral("Enable video")), qPrintable(reached.join(QLatin1String(" | "))));
        placedWhereTheTreeSays(calls);
        if (QTest::currentTestFailed()) return;
        // The side panel beside the card: the list of calls, then the dial pad.
        for (const char *tile : {"callsTile", "keypadTile"}) {
            auto opener = item(calls, tile);
            QVERIFY(opener && settled(opener));
            click(calls, opener);
            QTRY_VERIFY(item(calls, tile == QLatin1String("callsTile") ? "callListPanel" : "dialerPanel"));
            QVERIFY(settled(item(calls, tile == QLatin1String("callsTile") ? "callListPanel" : "dialerPanel")));
            placedWhereTheTreeSays(calls);
            if (QTest::currentTestFailed()) return;
        }
    }

    void noDocumentWarned() { QCOMPARE(gDocumentWarnings, QStringList()); }
};

int main(int argc, char *argv[]) {
    // The session bus before the application object, whose accessibility bridge takes its address when it is made.
    QTemporaryDir busFolder;
    a11ytest::AccessibilityBus bus;
    if (!busFolder.isValid() || !bus.start(busFolder.path()))
        qFatal("dbus-daemon (package dbus) and the accessibility bus (package at-spi2-core) are needed for this test");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    // As a desktop with a screen reader running asks of its applications.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    gPreviousHandler = qInstallMessageHandler(recordWarning);
    apptest::AppSandbox sandbox(argc, argv, "tst_app_call_accessibility", QString(), true);
    sandbox.startCore();
    AppCallAccessibilityTest test;
    return sandbox.run(test, argc, argv);
}

#include "tst_app_call_accessibility.moc"
