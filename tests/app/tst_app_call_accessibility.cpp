// The controls of a call, and of the main window's pages, as a screen reader reads them: the application object of
// this process, registered at a kamailio on 127.0.0.1 beside two peer SIP cores (Bob and Carol), on an X server and a
// session bus of its own on which the desktop's accessibility bus starts; the test reads the windows over that bus, as
// a screen reader does.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#include "common/AccessibilityTree.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreTools.hpp"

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
    static const QStringList roles{QStringLiteral("push button"), QStringLiteral("toggle button"),
                                   QStringLiteral("check box"),   QStringLiteral("radio button"),
                                   QStringLiteral("combo box"),   QStringLiteral("page tab"),
                                   QStringLiteral("menu item"),   QStringLiteral("slider"),
                                   QStringLiteral("button menu"), QStringLiteral("list item")};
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
    // The item that a click at the point of the window's scene reaches, as the user finds it: its nearest holder with
    // an object name, or its type.
    static QString itemAt(QQuickWindow *window, const QPoint &onScreen) {
        auto found = takerAt(window->contentItem(), window->mapFromGlobal(onScreen));
        for (auto up = found; up; up = up->parentItem())
            if (!up->objectName().isEmpty()) return up->objectName();
        return found ? QString::fromLatin1(found->metaObject()->className()) : QStringLiteral("nothing");
    }
    // The controls of the window that the tree reports as showing and a screen reader can say nothing of, once the
    // tree has followed the scene: each with its role, what the tree calls it and the item that lies at its centre,
    // after the page's name.
    QStringList unnamedOn(QQuickWindow *window, const QString &page) {
        QTest::qWait(300);
        QList<a11ytest::Seen> nameless;
        for (const a11ytest::Seen &seen : controls(window))
            if (spoken(seen).isEmpty()) nameless << seen;
        QList<a11ytest::Node> nodes;
        for (const a11ytest::Seen &seen : nameless)
            nodes << seen.node;
        const QList<QRect> boxes = mReader.extents(nodes);
        QStringList found;
        for (qsizetype i = 0; i < nameless.size(); ++i)
            found << QStringLiteral("%1: %2 \"%3\" (%4)")
                             .arg(page, nameless[i].role, nameless[i].name, itemAt(window, boxes.value(i).center()));
        return found;
    }
    // The named tab of the main window's bar opened with a click, as the user opens it.
    static void openTab(const QString &label) {
        auto window = mainWindow();
        auto tabBar = item(window, "mainTabBar");
        QVERIFY(tabBar);
        int index = -1;
        for (int each = 0; index < 0 && each < tabBar->property("count").toInt(); ++each) {
            QVariant entry;
            QVERIFY(QMetaObject::invokeMethod(tabBar, "tabEntry", Q_RETURN_ARG(QVariant, entry),
                                              Q_ARG(QVariant, each)));
            if (entry.toMap().value(QStringLiteral("label")).toString() == label) index = each;
        }
        QVERIFY2(index >= 0, qPrintable(label));
        QQuickItem *button = nullptr;
        QTRY_VERIFY2((button = withText(tabBar, label)), qPrintable(label));
        QVERIFY2(settled(button), qPrintable(label));
        click(window, button);
        QTRY_COMPARE(tabBar->property("currentIndex").toInt(), index);
        QVERIFY(settled(item(window, "mainStackView")));
    }
    // The mouse brought over the item, as the user points at it (what shows under the mouse shows).
    static void pointAt(QQuickWindow *window, QQuickItem *target) {
        QVERIFY(target && settled(target));
        QTest::mouseMove(window, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        QTest::qWait(200);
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
            // Its meetings booked at a conference server: the main window has its meetings page.
            params->setAudioVideoConferenceFactoryAddress(
                    core->createAddress(mRegistrar.aor(QStringLiteral("conference-factory")).toStdString()));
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

    // The main window's pages as the user has them: a call in the history, a contact, a conversation with Bob's
    // messages and the meeting he invited the user to (a calendar invitation of his), each page opened from the tab
    // bar, its row chosen and pointed at with the mouse (what a row shows under the mouse shows), the conversation's
    // details, then each family of the settings: no control the tree reports as showing goes without a name, or is
    // read as a name with an empty part ("Open  popup").
    void mainWindowControlsNamed() {
        auto window = mainWindow();
        const QString contact = QStringLiteral("Bob Lindqvist");
        const QString bob = mRegistrar.aor(QStringLiteral("bob"));
        onCore([&](const auto &core) {
            auto person = core->createFriend();
            person->setName(contact.toStdString());
            person->setAddress(talvio::Address::parse(bob.toStdString()));
            CoreTools::getAppFriendList()->addFriend(person);
            // Told to the lists already shown (the calls window's tests load them), as a contact saved here is.
            emit CoreModel::getInstance()->friendCreated(person);
        });
        // A call of Bob's, missed.
        auto missed = ringsFrom(mBob);
        QVERIFY(missed);
        mBob.core()->terminateAllCalls();
        QTRY_COMPARE(programCalls(), 0);
        // Bob writes, then invites the user to a meeting of his.
        auto params = mBob.core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        auto room = mBob.core()->createChatRoom(
                params, {talvio::Address::parse(mRegistrar.aor(QStringLiteral("alice")).toStdString())});
        QVERIFY(room);
        const QString written = QStringLiteral("The slides are ready");
        room->createMessageFromUtf8(written.toStdString())->send();
        auto meeting = talvio::Factory::get()->createConferenceInfo();
        meeting->setOrganizer(talvio::Address::parse(bob.toStdString()));
        meeting->setUri(talvio::Address::parse(mRegistrar.aor(QStringLiteral("review-room")).toStdString()));
        const QString subject = QStringLiteral("Quarterly review");
        meeting->setSubject(subject.toStdString());
        meeting->setDateTime(QDateTime(QDate::currentDate().addDays(1), QTime(10, 0)).toSecsSinceEpoch());
        meeting->setDuration(30);
        meeting->addParticipant(talvio::Address::parse(mRegistrar.aor(QStringLiteral("alice")).toStdString()));
        auto calendar = std::make_shared<talvio::Content>();
        calendar->setType("text");
        calendar->setSubtype("calendar");
        calendar->setParameters("method=REQUEST;charset=UTF-8");
        calendar->setBody(meeting->getIcalendarString());
        auto invitation = room->createEmptyMessage();
        invitation->addContent(calendar);
        invitation->send();
        QTRY_VERIFY([&]() {
            bool stored = false;
            onCore([&](const auto &core) { stored = !!core->findConferenceInformationFromUri(meeting->getUri()); });
            return stored;
        }());

        // As large as the screen leaves it, every tab of the bar in sight.
        auto restoreSize = qScopeGuard([window, before = window->size()]() { window->resize(before); });
        window->resize(1440, 960);
        QTRY_COMPARE(window->size(), QSize(1440, 960));
        window->raise();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto stack = item(window, "mainStackView");
        QVERIFY(stack);
        QStringList faults;
        // The page's row of that text pointed at, then chosen with a click; the page looked at each time.
        const auto choose = [&](const QString &page, const QString &row) {
            QQuickItem *entry = nullptr;
            QTRY_VERIFY2((entry = withText(stack, row)), qPrintable(page + QStringLiteral(": ") + row));
            pointAt(window, entry);
            faults << unnamedOn(window, page + QStringLiteral(", a row under the mouse"));
            click(window, entry);
        };
        // A panel opened with a click on the control, as the user opens it, looked at once the item it shows has
        // settled, and closed with a click on the item named so (the same control, or the panel's own close button).
        const auto lookAtPanel = [&](QQuickItem *opener, const char *shown, const QString &page, const char *closer) {
            QVERIFY2(opener && settled(opener), qPrintable(page));
            click(window, opener);
            QTRY_VERIFY2(item(window, shown), qPrintable(page));
            QVERIFY(settled(item(window, shown)));
            faults << unnamedOn(window, page);
            auto close = item(window, closer);
            QVERIFY2(close, qPrintable(page));
            click(window, close);
            QTRY_VERIFY2(!visibleItem(window->contentItem(), QString::fromLatin1(shown)), qPrintable(page));
        };

        openTab(QStringLiteral("Calls"));
        faults << unnamedOn(window, QStringLiteral("Calls"));
        choose(QStringLiteral("Calls"), contact);
        QTRY_VERIFY(item(window, "detailOptions"));
        faults << unnamedOn(window, QStringLiteral("Calls, a call chosen"));

        openTab(QStringLiteral("Contacts"));
        faults << unnamedOn(window, QStringLiteral("Contacts"));
        choose(QStringLiteral("Contacts"), contact);
        QTRY_VERIFY(item(window, "contactDetailFlickable"));
        faults << unnamedOn(window, QStringLiteral("Contacts, a contact chosen"));

        openTab(QStringLiteral("Chat"));
        faults << unnamedOn(window, QStringLiteral("Chat"));
        choose(QStringLiteral("Chat"), contact);
        QQuickItem *message = nullptr;
        // The message's text, drawn as rich text.
        const auto shownMessage = [&]() -> QQuickItem * {
            for (auto text : visibleItems(stack, QStringLiteral("messageText")))
                if (texts(text).join(QLatin1Char(' ')).contains(written)) return text;
            return nullptr;
        };
        QTRY_VERIFY((message = shownMessage()));
        faults << unnamedOn(window, QStringLiteral("Chat, a conversation"));
        pointAt(window, message);
        QTRY_VERIFY(item(window, "messageOptionsMenu"));
        faults << unnamedOn(window, QStringLiteral("Chat, a message under the mouse"));
        // Its reactions, with the button of the emoji picker; the search in the conversation.
        lookAtPanel(item(window, "messageReactionsMenu"), "quickReaction",
                    QStringLiteral("Chat, a message's reactions"), "messageReactionsMenu");
        if (QTest::currentTestFailed()) return;
        lookAtPanel(item(window, "searchInHistoryButton"), "searchCloseButton",
                    QStringLiteral("Chat, the search in the conversation"), "searchCloseButton");
        if (QTest::currentTestFailed()) return;
        auto details = item(window, "detailsPanelButton");
        QVERIFY(details && settled(details));
        click(window, details);
        QTRY_VERIFY(item(window, "conversationInfos"));
        QVERIFY(settled(item(window, "conversationInfos")));
        faults << unnamedOn(window, QStringLiteral("Chat, the conversation's details"));

        openTab(QStringLiteral("Meetings"));
        faults << unnamedOn(window, QStringLiteral("Meetings"));
        choose(QStringLiteral("Meetings"), subject);
        QTRY_VERIFY(item(window, "deletePopup"));
        faults << unnamedOn(window, QStringLiteral("Meetings, a meeting chosen"));
        // The form of a new meeting, given up.
        lookAtPanel(item(window, "newConfButton"), "createBackButton", QStringLiteral("Meetings, a new meeting"),
                    "createBackButton");
        if (QTest::currentTestFailed()) return;

        // The dialler, opened from the search bar's keypad button.
        lookAtPanel(visibleItem(item(window, "magicSearchBar"), QStringLiteral("dialerButton")), "diallerCallButton",
                    QStringLiteral("the dialler"), "diallerCloseButton");
        if (QTest::currentTestFailed()) return;

        // The other tabs.
        auto tabBar = item(window, "mainTabBar");
        const QStringList seen{QStringLiteral("Calls"), QStringLiteral("Contacts"), QStringLiteral("Chat"),
                               QStringLiteral("Meetings")};
        for (int index = 0; index < tabBar->property("count").toInt(); ++index) {
            QVariant entry;
            QVERIFY(QMetaObject::invokeMethod(tabBar, "tabEntry", Q_RETURN_ARG(QVariant, entry),
                                              Q_ARG(QVariant, index)));
            const QVariantMap tab = entry.toMap();
            const QString label = tab.value(QStringLiteral("label")).toString();
            if (seen.contains(label) ||
                (tab.contains(QStringLiteral("visible")) && !tab.value(QStringLiteral("visible")).toBool()))
                continue;
            openTab(label);
            QVERIFY(settled(stack));
            faults << unnamedOn(window, label);
            // A report opened.
            if (auto report = visibleItem(stack, QStringLiteral("reportLink"))) {
                QVERIFY(settled(report));
                click(window, report);
                QTRY_VERIFY(item(window, "exportButton"));
                QVERIFY(settled(stack));
                faults << unnamedOn(window, label + QStringLiteral(", a report"));
            }
        }

        // Settings, each family.
        QVERIFY(openSettings(window, tabBar));
        for (int index = 0; index < 20; ++index) {
            auto family = visibleItem(window->contentItem(), QStringLiteral("family%1").arg(index));
            if (!family) continue;
            QVERIFY(settled(family));
            click(window, family);
            QVERIFY(settled(stack));
            faults << unnamedOn(window, QStringLiteral("Settings %1").arg(family->property("titleText").toString()));
        }
        if (auto back = visibleItem(window->contentItem(), QStringLiteral("backButton"))) click(window, back);
        faults.removeDuplicates();
        for (const QString &fault : faults)
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 controls without a name").arg(faults.size())));
    }

    // No document warned in the run, whichever functions it ran.
    void cleanupTestCase() { QCOMPARE(gDocumentWarnings, QStringList()); }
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
