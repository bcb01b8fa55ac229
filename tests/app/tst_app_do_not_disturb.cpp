// Do-not-disturb chosen in the presence menu of the account card, at a kamailio on 127.0.0.1 that refuses PUBLISH
// (405), as a server without presence does: the header's picture and the card show it in force, published or not, in
// the run that chose it and after a restart; and while it is in force a call changes no window (the main window stays
// minimised, no calls window, no call panel): it is listed and counted as missed. The test runs the application
// object in child processes of its own (this program again, in one folder they share): one chooses, the next one
// starts from what it left.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "accounts/AccountCore.hpp"
#include "accounts/AccountList.hpp"
#include "app/App.hpp"
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryList.hpp"
#include "calls/CallList.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"
#include "platform/ExternalUrl.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
constexpr char StepVariable[] = "BREVANE_DND_STEP";
constexpr char FolderVariable[] = "BREVANE_DND_FOLDER";
constexpr char RegistrarVariable[] = "BREVANE_DND_REGISTRAR_PORT";
const QString DoNotDisturbIcon = QStringLiteral("image://internal/presence_do_not_disturb.svg");

QString environment(const char *name) { return qEnvironmentVariable(name); }
} // namespace

// One child: a run of the program.
class DoNotDisturbStep : public QObject {
    Q_OBJECT

    static App *app() { return App::getInstance(); }
    static QQuickWindow *window() { return app()->getMainWindow(); }
    static int registrarPort() { return environment(RegistrarVariable).toInt(); }
    static std::shared_ptr<talvio::Core> core() { return CoreModel::getInstance()->getCore(); }
    static void runOnSipThread(const std::function<void()> &function) {
        QMetaObject::invokeMethod(CoreModel::getInstance().get(), function, Qt::BlockingQueuedConnection);
    }
    static QSharedPointer<AccountCore> account() {
        auto list = app()->getAccountList();
        return list ? list->getDefaultAccountCore() : nullptr;
    }
    static bool registered() {
        auto shown = account();
        return shown && shown->getRegistrationState() == TalvioEnums::RegistrationState::Ok;
    }
    // The header's picture of the account: its dot's picture.
    static QString headerDot() {
        auto button = visibleItem(window()->contentItem(), QStringLiteral("accountButton"));
        auto dot = button ? visibleItem(button, QStringLiteral("presenceDot")) : nullptr;
        return dot ? dot->property("source").toString() : QString();
    }
    // The account list opened from the header, where the account's card shows its presence pill: the pill, or null.
    static QQuickItem *openAccountList() {
        if (auto shown = visibleItem(window()->contentItem(), QStringLiteral("contactStatusPopup"))) return shown;
        auto button = item(window(), "accountButton");
        if (!button || !settled(button)) return nullptr;
        click(window(), button);
        auto pill = item(window(), "contactStatusPopup");
        return pill && settled(pill) ? pill : nullptr;
    }
    // The pill's picture and text.
    static QStringList cardPill() {
        auto pill = openAccountList();
        if (!pill) return {};
        auto image = visibleItem(pill, QStringLiteral("statusImage"));
        auto text = visibleItem(pill, QStringLiteral("statusText"));
        return {image ? image->property("source").toString() : QString(),
                text ? text->property("text").toString() : QString()};
    }
    static void closeAccountList() {
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!visibleItem(window()->contentItem(), QStringLiteral("contactStatusPopup")));
    }
    // What the account shows: do-not-disturb in the header and on its card, which adds that the server refused to
    // publish it; never the available mark.
    static void showsDoNotDisturb() {
        QTRY_COMPARE(headerDot(), DoNotDisturbIcon);
        // The server's refusal comes after the presence is shown.
        const QStringList expected{DoNotDisturbIcon, QStringLiteral("Do not disturb, not published")};
        QStringList pill;
        QTRY_VERIFY2((pill = cardPill()) == expected, qPrintable(pill.join(QStringLiteral(", "))));
        closeAccountList();
    }

    // The card laid out tidily: its pill within its place, clear of the unread badge and of the settings button (a
    // picture of it under that name when the run asks for pictures: BREVANE_APP_SNAPSHOT_DIR).
    static void cardTidy(const QString &picture) {
        auto pill = openAccountList();
        QVERIFY(pill);
        const auto place = [](QQuickItem *shown) {
            return shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
        };
        // The card's row: the pill's place, the badge's and the buttons'.
        auto card = pill->parentItem() ? pill->parentItem()->parentItem() : nullptr;
        QVERIFY(card);
        if (const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR"); !folder.isEmpty()) {
            QTest::qWait(700);
            QVERIFY(window()->grabWindow().save(QDir(folder).filePath(picture + QLatin1String(".png"))));
        }
        const QRectF pillPlace = place(pill);
        QVERIFY2(place(pill->parentItem()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(pillPlace),
                 qPrintable(QDebug::toString(pillPlace) + QDebug::toString(place(pill->parentItem()))));
        for (const char *name : {"unreadSlot", "accountSettingsButton"})
            if (auto other = visibleItem(card, QString::fromLatin1(name)))
                QVERIFY2(!pillPlace.intersects(place(other)), name);
        closeAccountList();
    }

    // A peer core registered at the server as the user.
    static std::shared_ptr<talvio::Account> registerPeer(coretest::PeerCore &peer, const char *user) {
        auto c = peer.core();
        c->addAuthInfo(
                talvio::Factory::get()->createAuthInfo(user, "", kamailio::Registrar::Password, "", "", "127.0.0.1"));
        auto params = c->createAccountParams();
        params->setIdentityAddress(c->createAddress(
                QStringLiteral("sip:%1@127.0.0.1:%2").arg(QLatin1String(user)).arg(registrarPort()).toStdString()));
        params->setServerAddress(
                c->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(registrarPort()).toStdString()));
        auto created = c->createAccount(params);
        c->addAccount(created);
        c->setDefaultAccount(created);
        return created;
    }
    // The peer calls the user's address at the server.
    static std::shared_ptr<talvio::Call> callsTheUser(coretest::PeerCore &peer) {
        return peer.core()->inviteAddressWithParams(
                peer.core()->createAddress(QStringLiteral("sip:alice@127.0.0.1:%1").arg(registrarPort()).toStdString()),
                peer.core()->createCallParams(nullptr));
    }
    // The rows of the calls window's list of calls, "party: state" each.
    static QStringList callListRows(QQuickWindow *calls) {
        QStringList rows;
        for (auto name : visibleItems(calls->contentItem(), QStringLiteral("callName"))) {
            auto row = name->parentItem() ? name->parentItem()->parentItem() : nullptr;
            auto state = row ? visibleItem(row, QStringLiteral("callStateText")) : nullptr;
            rows << name->property("text").toString() + QStringLiteral(": ") +
                            (state ? state->property("text").toString() : QString());
        }
        return rows;
    }
    static QString panelText(const char *name) {
        auto found = visibleItem(window()->contentItem(), QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY(window());
        QTRY_VERIFY(app()->getCoreStarted());
    }

    // The account registered, do-not-disturb chosen in its card's presence menu; the server refuses to publish it.
    void choose() {
        runOnSipThread([&]() {
            auto c = core();
            c->addAuthInfo(talvio::Factory::get()->createAuthInfo("alice", "", kamailio::Registrar::Password, "", "",
                                                                  "127.0.0.1"));
            auto params = c->createAccountParams();
            params->setIdentityAddress(
                    c->createAddress(QStringLiteral("sip:alice@127.0.0.1:%1").arg(registrarPort()).toStdString()));
            params->setServerAddress(
                    c->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(registrarPort()).toStdString()));
            params->enablePublish(true);
            auto created = c->createAccount(params);
            c->addAccount(created);
            c->setDefaultAccount(created);
            CoreSettings::writeFile(c->getConfig());
        });
        QTRY_VERIFY(registered());
        QTRY_COMPARE(window()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        auto pill = openAccountList();
        QVERIFY(pill);
        QTRY_VERIFY(pill->isEnabled());
        click(window(), pill);
        auto entry = item(window(), "presenceEntry3");
        QVERIFY(entry && settled(entry));
        QCOMPARE(entry->property("text").toString(), QStringLiteral("Do not disturb"));
        click(window(), entry);
        QTRY_VERIFY(!account()->property("presenceRefusal").toString().isEmpty());
        QTRY_VERIFY(!visibleItem(window()->contentItem(), QStringLiteral("presenceEntry3")));
        closeAccountList();
        showsDoNotDisturb();
        cardTidy(QStringLiteral("account-card-do-not-disturb"));
    }

    // The next start: do-not-disturb is shown in force; a call rings meanwhile, changes no window and is missed.
    void restarted() {
        QTRY_VERIFY(registered());
        QTRY_COMPARE(window()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        showsDoNotDisturb();
        if (QTest::currentTestFailed()) return;

        window()->showMinimized();
        QTRY_VERIFY(window()->windowStates() & Qt::WindowMinimized);
        // Call control opens a page of the browser for each incoming call: none for a call under do-not-disturb.
        QStringList openedPages;
        QMutex pagesMutex;
        Brevane::setExternalUrlLauncher([&](const QUrl &url) {
            QMutexLocker locker(&pagesMutex);
            openedPages << url.toString();
        });
        auto restoreLauncher = qScopeGuard([]() { Brevane::setExternalUrlLauncher({}); });
        const auto pages = [&]() {
            QMutexLocker locker(&pagesMutex);
            return openedPages;
        };
        runOnSipThread([]() {
            auto config = core()->getConfig();
            config->setString("ui", "call_control_enabled", "1");
            config->setString("ui", "incoming_call_url_enabled", "1");
            config->setString("ui", "incoming_call_url", "https://crm.example/in?n={number}");
        });
        QTemporaryDir bobDir, carolDir;
        coretest::PeerCore bob, carol;
        QVERIFY(bob.start(bobDir));
        QVERIFY(carol.start(carolDir));
        // Bob and Carol, registered at the same server, call the account's address there.
        auto bobAccount = registerPeer(bob, "bob");
        auto carolAccount = registerPeer(carol, "carol");
        QTRY_VERIFY(bobAccount->getState() == talvio::RegistrationState::Ok);
        QTRY_VERIFY(carolAccount->getState() == talvio::RegistrationState::Ok);
        auto call = callsTheUser(bob);
        QVERIFY(call);
        auto calls = app()->getCallList();
        QTRY_VERIFY(calls->getHaveCall());
        // Nothing changes while it rings: the main window stays minimised, no calls window shows, and the call
        // panel stays hidden (a span of two seconds).
        QElapsedTimer span;
        span.start();
        while (span.elapsed() < 2000) {
            QVERIFY(window()->windowStates() & Qt::WindowMinimized);
            QVERIFY(!app()->getCallsWindow() || !app()->getCallsWindow()->isVisible());
            QVERIFY(!visibleItem(window()->contentItem(), QStringLiteral("embeddedCallPanel")));
            QTest::qWait(100);
        }
        QCOMPARE(pages(), QStringList());
        // The caller gives up: the call is missed, listed and counted so.
        call->terminate();
        QTRY_VERIFY(!calls->getHaveCall());
        QVERIFY(window()->windowStates() & Qt::WindowMinimized);
        QTRY_COMPARE(account()->getUnreadCallNotifications(), 1);
        auto history = app()->getCallHistoryList();
        QTRY_VERIFY(history && history->getCount() == 1);
        auto entry = history->itemsAs<CallHistoryCore>().value(0);
        QVERIFY(entry);
        QVERIFY(entry->property("status").value<TalvioEnums::CallStatus>() == TalvioEnums::CallStatus::Missed);

        // A call the user places goes on, shown in the calls window beside its list of calls; Carol calls meanwhile.
        // Her call changes no window: the calls window and the call panel go on showing the user's call, the list
        // names that call alone (no ringing row, nothing to merge); once she gives up, it is listed and counted as
        // missed.
        window()->showNormal();
        QTRY_VERIFY(!(window()->windowStates() & Qt::WindowMinimized));
        runOnSipThread([&]() {
            auto c = core();
            c->inviteAddressWithParams(
                    c->createAddress(QStringLiteral("sip:bob@127.0.0.1:%1").arg(registrarPort()).toStdString()),
                    c->createCallParams(nullptr));
        });
        auto answered = bob.incoming();
        QVERIFY(answered);
        QCOMPARE(answered->accept(), 0);
        QTRY_VERIFY(calls->getCurrentCallCore() &&
                    calls->getCurrentCallCore()->getState() == TalvioEnums::CallState::StreamsRunning);
        auto placed = calls->getCurrentCallCore();
        click(window(), item(window(), "openCallsWindowButton"));
        QTRY_VERIFY(app()->getCallsWindow() && app()->getCallsWindow()->isVisible());
        auto callsWindow = app()->getCallsWindow();
        auto callsTile = item(callsWindow, "callsTile");
        QVERIFY(callsTile && settled(callsTile));
        click(callsWindow, callsTile);
        QStringList rows;
        QTRY_VERIFY((rows = callListRows(callsWindow)).size() == 1);
        QVERIFY2(rows.first().endsWith(QStringLiteral(": Ongoing Call")), qPrintable(rows.first()));
        const QString panelName = panelText("callPanelName");
        QVERIFY(!panelName.isEmpty());
        auto carolCall = callsTheUser(carol);
        QVERIFY(carolCall);
        QTRY_COMPARE(calls->getCount(), 2);
        span.restart();
        while (span.elapsed() < 2000) {
            QCOMPARE(callListRows(callsWindow), rows);
            QCOMPARE(callsWindow->property("callCore").value<QObject *>(), placed.get());
            QVERIFY(!visibleItem(callsWindow->contentItem(), QStringLiteral("mergeCallsButton")));
            QVERIFY(!visibleItem(callsWindow->contentItem(), QStringLiteral("cardAnswerButton")));
            QCOMPARE(panelText("callPanelName"), panelName);
            QVERIFY(!visibleItem(window()->contentItem(), QStringLiteral("callAnswer")));
            QCOMPARE(calls->getCurrentCallCore(), placed);
            QTest::qWait(100);
        }
        QCOMPARE(carolCall->getState(), talvio::Call::State::OutgoingRinging);
        QCOMPARE(pages(), QStringList());
        carolCall->terminate();
        QTRY_COMPARE(calls->getCount(), 1);
        QTRY_COMPARE(account()->getUnreadCallNotifications(), 2);
        QTRY_VERIFY(history->getCount() == 2);
        int missed = 0;
        for (const auto &logged : history->itemsAs<CallHistoryCore>())
            if (logged &&
                logged->property("status").value<TalvioEnums::CallStatus>() == TalvioEnums::CallStatus::Missed)
                ++missed;
        QCOMPARE(missed, 2);
        QCOMPARE(placed->getState(), TalvioEnums::CallState::StreamsRunning);
        bob.core()->terminateAllCalls();
        QTRY_VERIFY(!calls->getHaveCall());
        // The card counts the missed calls beside its pill.
        cardTidy(QStringLiteral("account-card-do-not-disturb-missed-calls"));
        bob.stop();
        carol.stop();
    }

    // The next start again, in French at 150 %: the card's pill says do-not-disturb, and that it was not published,
    // whole ("Ne pas dérang…" was cut in a card that had room for it), the card tidy as in English.
    void restartedInFrench() {
        QTRY_VERIFY(registered());
        QTRY_COMPARE(window()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        QTRY_COMPARE(headerDot(), DoNotDisturbIcon);
        QTRY_VERIFY(!account()->property("presenceRefusal").toString().isEmpty());
        cardTidy(QStringLiteral("account-card-do-not-disturb-french-150"));
        auto pill = openAccountList();
        QVERIFY(pill);
        auto text = visibleItem(pill, QStringLiteral("statusText"));
        QVERIFY(text);
        const QString said = QCoreApplication::translate("Utils", "contact_presence_status_do_not_disturb");
        QVERIFY(!said.isEmpty() && said != QLatin1String("contact_presence_status_do_not_disturb"));
        QTRY_VERIFY2(text->property("text").toString().startsWith(said) &&
                             text->property("text").toString().length() > said.length(),
                     qPrintable(text->property("text").toString()));
        QVERIFY2(!text->property("truncated").toBool(),
                 qPrintable(
                         QStringLiteral("\"%1\" in %2 px").arg(text->property("text").toString()).arg(text->width())));
        closeAccountList();
    }
};

// The test: each step a child of its own, in one folder.
class DoNotDisturbTest : public QObject {
    Q_OBJECT

    QTemporaryDir mFolder;
    kamailio::Registrar mRegistrar;

    // A run of the step in a child (this program again), which passes; the child's environment with those changes.
    void passes(const QString &step, const QMap<QString, QString> &changes = {}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            environment.insert(it.key(), it.value());
        environment.insert(QString::fromLatin1(StepVariable), step);
        environment.insert(QString::fromLatin1(FolderVariable), mFolder.path());
        environment.insert(QString::fromLatin1(RegistrarVariable), QString::number(mRegistrar.port));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        const bool ended = QTest::qWaitFor(
                [&]() {
                    output += child.readAll();
                    return child.state() == QProcess::NotRunning;
                },
                240000);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        output += child.readAll();
        // A child that failed says why in its own words, its last lines (its checks and warnings) each on a line.
        if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            QStringList said;
            for (const QByteArray &line : output.split('\n'))
                if ((!line.startsWith("QDEBUG") && !line.startsWith("QINFO")) || line.contains("presence") ||
                    line.contains("raise") || line.contains("notification") || line.contains("Notifier"))
                    said << QString::fromLocal8Bit(line);
            for (const QString &line : said.mid(std::max<qsizetype>(0, said.size() - 40)))
                qWarning().noquote() << step << line;
        }
        QVERIFY2(ended,
                 qPrintable(step + QStringLiteral(" never ended:\n") + QString::fromLocal8Bit(output.right(20000))));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(step));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mFolder.isValid());
        mRegistrar.refusePublish = true;
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
    }

    void chosenInTheMenuHoldsAcrossARestart() {
        passes(QStringLiteral("choose"));
        if (QTest::currentTestFailed()) return;
        passes(QStringLiteral("restarted"));
        if (QTest::currentTestFailed()) return;
        passes(QStringLiteral("restartedInFrench"), {{QStringLiteral("LC_ALL"), QString()},
                                                     {QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8")},
                                                     {QStringLiteral("LANGUAGE"), QString()},
                                                     {QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5")}});
    }
};

int main(int argc, char *argv[]) {
    const QString step = environment(StepVariable);
    if (step.isEmpty()) {
        QCoreApplication application(argc, argv);
        DoNotDisturbTest test;
        return QTest::qExec(&test, argc, argv);
    }
    // What the child says reaches the test as it goes (a child that hangs is shown where it hangs).
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    apptest::AppSandbox sandbox(argc, argv, "tst_app_do_not_disturb", environment(FolderVariable), false);
    sandbox.startCore({}, step != QLatin1String("choose"));
    DoNotDisturbStep steps;
    QByteArray function = step.toUtf8();
    char *arguments[] = {argv[0], const_cast<char *>("-maxwarnings"), const_cast<char *>("0"), function.data(),
                         nullptr};
    return sandbox.run(steps, 4, arguments);
}

#include "tst_app_do_not_disturb.moc"
