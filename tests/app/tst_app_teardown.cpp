// The program's stop while a call runs with the calls window open: the application object of this process, as the
// program's main makes it, registered at a kamailio on 127.0.0.1, places a call to a second SIP core there, which
// answers and adds video; the calls window (whose QML object the engine owns) shows the call's picture and the user's
// own tile with its account. Quit asks first, where the user is, and says that the call will end. The test then stops
// the application as the program does, the call still running and the window open: the process must end cleanly (the
// window goes after the script engine's teardown).
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"
#include "common/TestWaits.hpp"
#include "platform/TrayIcon.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

class AppTeardownTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::PeerCore mPeer;
    kamailio::Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mAccount;

    static App *app() { return App::getInstance(); }

    // Saves a picture of the window under the name when the run asks for pictures (BREVANE_APP_SNAPSHOT_DIR).
    static void snap(QQuickWindow *window, const QString &name) {
        const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR");
        if (folder.isEmpty()) return;
        QString file = name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        QVERIFY(window->grabWindow().save(QDir(folder).filePath(file + QStringLiteral(".png"))));
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY_WITH_TIMEOUT(app()->getMainWindow(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        QVERIFY(mPeer.start(mDir));
        // A call is placed from a registered account.
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QMetaObject::invokeMethod(
                CoreModel::getInstance().get(),
                [this]() {
                    mAccount = mRegistrar.addAccount(CoreModel::getInstance()->getCore(), QStringLiteral("alice"));
                },
                Qt::BlockingQueuedConnection);
        QVERIFY(mAccount);
        auto bob = mRegistrar.addAccount(mPeer.core(), QStringLiteral("bob"));
        QVERIFY(bob);
        QTRY_VERIFY_WITH_TIMEOUT(mAccount->getState() == talvio::RegistrationState::Ok, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bob->getState() == talvio::RegistrationState::Ok, 10000);
    }

    // The call placed as the user places it, answered by the peer and shown in the calls window with video; left
    // running for the application's stop.
    void callRunsInTheCallsWindow() {
        app()->runCommand(mRegistrar.aor(QStringLiteral("bob")));
        auto incoming = mPeer.incoming();
        QVERIFY(incoming);
        QCOMPARE(incoming->accept(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(incoming->getState(), talvio::Call::State::StreamsRunning, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCallsWindow(), 8000);
        auto list = app()->getCallList();
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(list->getCurrentCallCore() && list->getCurrentCallCore()->getState() ==
                                                                       TalvioEnums::CallState::StreamsRunning,
                                 8000);
        QTRY_VERIFY(app()->getCallsWindow()->property("call").value<QObject *>());
        // The peer adds video: the window shows the call's picture, with the user's own tile naming the account.
        auto params = mPeer.core()->createCallParams(incoming);
        params->enableVideo(true);
        params->setVideoDirection(talvio::MediaDirection::SendRecv);
        QCOMPARE(incoming->update(params), 0);
        auto window = app()->getCallsWindow();
        QTRY_VERIFY_WITH_TIMEOUT(!window->property("audioOnlyCall").toBool(), 8000);
        QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QQuickItem *>(QStringLiteral("callLayout")), 8000);
        auto preview = window->findChild<QQuickItem *>(QStringLiteral("callPreview"));
        QVERIFY(preview);
        QTRY_VERIFY_WITH_TIMEOUT(preview->property("account").value<QObject *>(), 8000);
    }

    // The program's lists made again while the call runs, as at its start when a call (a link's) was answered before
    // they were there: the call gets a new core and model, made for a call already under way, and the time shown in
    // the main window's call panel counts on from the call's length.
    void listsMadeWhileTheCallRunsCountItsTime() {
        auto list = app()->getCallList();
        QVERIFY(list);
        const auto before = list->getCurrentCallCore();
        QVERIFY(before && before->getState() == TalvioEnums::CallState::StreamsRunning);
        app()->refreshCoreLists();
        QTRY_VERIFY_WITH_TIMEOUT(list->getCurrentCallCore() && list->getCurrentCallCore() != before, 8000);
        const auto core = list->getCurrentCallCore();
        QCOMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        auto window = app()->getMainWindow();
        QVERIFY(window);
        auto shown = window->findChild<QQuickItem *>(QStringLiteral("callPanelTime"));
        QVERIFY(shown);
        QTRY_VERIFY(!shown->property("text").toString().isEmpty());
        // Two changes of the clock at least: the length the core was made with, then each second counted.
        QStringList seen{shown->property("text").toString()};
        QTRY_VERIFY2_WITH_TIMEOUT(
                [&]() {
                    const QString now = shown->property("text").toString();
                    if (now != seen.last()) seen << now;
                    return seen.size() >= 3;
                }(),
                qPrintable(seen.join(QLatin1String(", "))), brevane::test::WaitCeilingMs);
        QVERIFY2(core->getDuration() >= 2, qPrintable(QString::number(core->getDuration())));
    }

    // Quit while the call runs does not end it unasked: the question says that the call will end, and shows in the
    // window where the user is: the calls window when it has the focus, else the main window, shown from the tray
    // when it was hidden there; the sidebar's Quit asks in the main window, wherever the focus is. Asked again while it
    // shows, in either window: one question. Cancel leaves the program and the call running, every time.
    void quitAsksWhileTheCallRuns_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("inTheCallsWindow");
        QTest::newRow("tray, the main window hidden in it") << QStringLiteral("tray") << false;
        QTest::newRow("tray, the calls window in front") << QStringLiteral("calls window") << true;
        QTest::newRow("the sidebar's Quit") << QStringLiteral("sidebar") << false;
        QTest::newRow("the sidebar's Quit, the calls window keeping the focus")
                << QStringLiteral("sidebar, the calls window focused") << false;
    }
    void quitAsksWhileTheCallRuns() {
        QFETCH(QString, from);
        QFETCH(bool, inTheCallsWindow);
        auto tray = app()->getSystemTrayIcon();
        QVERIFY(tray && tray->contextMenu());
        QAction *quit = nullptr;
        for (auto action : tray->contextMenu()->actions())
            if (action->text() == App::tr("quit_action")) quit = action;
        QVERIFY(quit);
        auto main = app()->getMainWindow();
        auto calls = app()->getCallsWindow();
        QVERIFY(main && calls);
        QSignalSpy quitting(app(), &QCoreApplication::aboutToQuit);
        auto click = [](QQuickWindow *window, QQuickItem *item) {
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        };
        if (from == QLatin1String("tray")) {
            calls->hide();
            main->hide();
            quit->trigger();
            QTRY_VERIFY(main->isVisible());
        } else if (from == QLatin1String("calls window")) {
            main->show();
            calls->show();
            calls->requestActivate();
            QTRY_VERIFY(calls->isActive());
            quit->trigger();
        } else {
            main->show();
            QWindow *focused = from == QLatin1String("sidebar") ? main : calls;
            if (focused == calls) calls->show();
            focused->requestActivate();
            QTRY_VERIFY(focused->isActive());
            auto actions = main->findChild<QQuickItem *>(QStringLiteral("bottomActions"));
            QVERIFY(actions && actions->childItems().size() > 2);
            click(main, actions->childItems().at(2));
        }
        QQuickWindow *asking = inTheCallsWindow ? calls : main;
        QQuickWindow *other = inTheCallsWindow ? main : calls;
        QObject *asked = nullptr;
        QTRY_VERIFY((asked = asking->findChild<QObject *>(QStringLiteral("confirmationPopup"))) &&
                    asked->property("opened").toBool());
        snap(asking, QStringLiteral("quit-question-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(!other->findChild<QObject *>(QStringLiteral("confirmationPopup")));
        QCOMPARE(asked->property("text").toString(), QStringLiteral("Quit Brevane?"));
        QCOMPARE(asked->property("details").toString(), QStringLiteral("A call is in progress and will end."));
        // Asked again while the question shows, from the other window first (the sidebar's Quit of the main window
        // when the calls window asks, else the tray's with the calls window in front), then from the tray once more:
        // one question.
        if (asking == calls) {
            auto actions = main->findChild<QQuickItem *>(QStringLiteral("bottomActions"));
            QVERIFY(actions && actions->childItems().size() > 2);
            click(main, actions->childItems().at(2));
        } else {
            calls->show();
            calls->requestActivate();
            QTRY_VERIFY(calls->isActive());
            quit->trigger();
        }
        QCoreApplication::processEvents();
        quit->trigger();
        QCoreApplication::processEvents();
        for (QQuickWindow *window : {main, calls})
            snap(window, QStringLiteral("quit-asked-again-%1-%2")
                                 .arg(QString::fromLatin1(QTest::currentDataTag()), window->objectName()));
        QCOMPARE(asking->findChildren<QObject *>(QStringLiteral("confirmationPopup")).size(), qsizetype(1));
        QVERIFY(!other->findChild<QObject *>(QStringLiteral("confirmationPopup")));
        QVERIFY(asked->property("opened").toBool());
        auto no = asked->property("secondButton").value<QQuickItem *>();
        QVERIFY(no);
        QCOMPARE(no->property("text").toString(), QStringLiteral("Cancel"));
        click(asking, no);
        QTRY_VERIFY(!asking->findChild<QObject *>(QStringLiteral("confirmationPopup")));
        QCOMPARE(quitting.size(), 0);
        QCOMPARE(mPeer.core()->getCallsNb(), 1);
        QCOMPARE(mPeer.core()->getCalls().front()->getState(), talvio::Call::State::StreamsRunning);
    }
};

int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_teardown");
    sandbox.startCore();
    AppTeardownTest test;
    return sandbox.run(test, argc, argv);
}

#include "tst_app_teardown.moc"
