#include "accounts/AccountCore.hpp"
#include "accounts/AccountGui.hpp"
#include "accounts/AccountList.hpp"
#include "app/App.hpp"
#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// The desktop's opener of the test (an xdg-open first on the path): it writes down what it is handed and ends as
// the answer file says (0 without one).
QString gOpenerLog;
QString gOpenerAnswer;
QStringList openerArguments() {
    QFile file(gOpenerLog);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The application object in this process, built with a command line of its own.
class TestAppObject : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandListKeepsOrderAndAddsFetchConfigLast() {
        auto app = App::getInstance();
        QVERIFY(app);
        QCOMPARE(app->getCommandList(), (QStringList{QStringLiteral("show"), QStringLiteral("sip:bob@127.0.0.1"),
                                                     QStringLiteral("fetch-config=https://127.0.0.1/c.xml")}));
        QVERIFY(app->isPrimary());
    }

    // The command line runs once per process: entering the GUI loop again (exit code 1000)
    // must not dial a call a second time.
    void commandLineIsFedInOnce() {
        auto app = App::getInstance();
        QSignalSpy spy(app, &SingleApplication::receivedMessage);
        QVERIFY(app->sendCommand(true));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toUInt(), 0u);
        QCOMPARE(spy.at(0).at(1).toByteArray(), QByteArray("show"));
        QCOMPARE(spy.at(1).at(1).toByteArray(), QByteArray("sip:bob@127.0.0.1"));
        QCOMPARE(spy.at(2).at(1).toByteArray(), QByteArray("fetch-config=https://127.0.0.1/c.xml"));
        QVERIFY(app->sendCommand(true));
        QCOMPARE(spy.count(), 3);
        // The restart path still asks for one waiting command.
        app->sendCommand(false);
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.at(3).at(1).toByteArray(), QByteArray());
    }

    // A configuration fetched from the user interface comes in as one of the application's own commands.
    void fetchConfigFromTheInterfaceIsAnOwnCommand() {
        auto app = App::getInstance();
        QSignalSpy spy(app, &SingleApplication::receivedMessage);
        Utils::useFetchConfig(QStringLiteral("https://127.0.0.1/d.xml"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toUInt(), 0u);
        QCOMPARE(spy.at(0).at(1).toByteArray(), QByteArray("fetch-config=https://127.0.0.1/d.xml"));
    }

    // BREVANE_FORCE_SOFTWARE_RENDERING=1 and BREVANE_FORCE_D3D11_RENDERING=1: software wins.
    void graphicsBackEndIsAppliedBeforeWindows() {
        // Qt 6.4 reports the software adaptation as the scene graph back end.
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
    }

    void threadIsRunningWithItsContext() {
        auto thread = App::getThread();
        QVERIFY(thread);
        QVERIFY(thread->isRunning());
        QVERIFY(thread->getContext());
        QTest::ignoreMessage(QtCriticalMsg, "[Thread] Not processing in Talvio thread from [Test]: gui");
        brevane::test::expectThreadCheckFailures(1);
        QVERIFY(!Thread::mustBeInTalvioThread(QStringLiteral("[Test]: gui")));
        bool inThread = false;
        QMetaObject::invokeMethod(
                thread->getContext(),
                [&inThread]() { inThread = Thread::mustBeInTalvioThread(QStringLiteral("[Test]: core")); },
                Qt::BlockingQueuedConnection);
        QVERIFY(inThread);
    }

    void versionLink_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("mustContain");
        QTest::newRow("https") << "https://127.0.0.1/download?a=1&b=2" << true
                               << "href=\"https://127.0.0.1/download?a=1&amp;b=2\"";
        QTest::newRow("http") << "http://127.0.0.1/x" << true << "href=\"http://127.0.0.1/x\"";
        QTest::newRow("upper-case scheme") << "HTTPS://127.0.0.1/x" << true << "127.0.0.1/x";
        QTest::newRow("javascript") << "javascript:alert(1)" << false << "";
        QTest::newRow("file") << "file:///etc/passwd" << false << "";
        QTest::newRow("markup in the address") << "https://127.0.0.1/'><script>x</script>" << true << "%3Cscript%3E";
        QTest::newRow("quote in the query") << "https://127.0.0.1/x?q=\"a\"" << true << "q=%22a%22\"";
        QTest::newRow("no host") << "https:///x" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }

    void versionLink() {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QFETCH(QString, mustContain);
        const QString link = App::buildVersionLink(url, QStringLiteral("Download <it> !"), QStringLiteral("#4E6074"));
        QCOMPARE(!link.isEmpty(), accepted);
        if (!accepted) return;
        QVERIFY2(link.contains(mustContain), qPrintable(link));
        QVERIFY(link.startsWith(QStringLiteral("<a href=\"")));
        QVERIFY(link.endsWith(QStringLiteral("</font></a>")));
        QVERIFY(link.contains(QStringLiteral("color=\"#4E6074\"")));
        QVERIFY(link.contains(QStringLiteral("Download &lt;it&gt; !")));
        QVERIFY2(!link.contains(QStringLiteral("<script")) && !link.contains(QStringLiteral("'>")), qPrintable(link));
    }

    void settersSignalOnlyOnChange() {
        auto app = App::getInstance();
        QSignalSpy oidc(app, &App::remainingTimeBeforeOidcTimeoutChanged);
        app->setRemainingTimeBeforeOidcTimeout(1500);
        app->setRemainingTimeBeforeOidcTimeout(1500);
        QCOMPARE(oidc.count(), 1);
        QSignalSpy started(app, &App::coreStartedChanged);
        app->setCoreStarted(true);
        app->setCoreStarted(true);
        app->setCoreStarted(false);
        QCOMPARE(started.count(), 2);
        QSignalSpy restarting(app, &App::isRestartingChanged);
        app->setIsRestarting(true);
        app->setIsRestarting(true);
        app->setIsRestarting(false);
        QCOMPARE(restarting.count(), 2);
        QSignalSpy locale(app, &App::localeChanged);
        app->setLocale(QString());
        app->setLocale(QString());
        QCOMPARE(locale.count(), 2);
        QCOMPARE(app->getLocale().name(), QLocale(QLocale::system().name()).name());
    }

    // Before the core is connected a restart cannot happen: the flag the windows show (a busy page) stays off.
    void restartWithoutCoreStaysOff() {
        auto app = App::getInstance();
        QSignalSpy restarting(app, &App::isRestartingChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Core restart asked before")));
        app->restartCore();
        QVERIFY(!app->getIsRestarting());
        QCOMPARE(restarting.count(), 0);
    }

    // One wrapper per default account, owned by the application, instead of a new
    // unowned object at every read of the property.
    void currentAccountIsKeptPerDefaultAccount() {
        auto app = App::getInstance();
        QCOMPARE(app->getCurrentAccount(), nullptr);
        auto list = AccountList::create();
        app->setAccountList(list);
        QCOMPARE(app->getCurrentAccount(), nullptr);
        auto first = QSharedPointer<AccountCore>(new AccountCore());
        list->setDefaultAccount(first);
        AccountGui *gui = app->getCurrentAccount();
        QVERIFY(gui);
        QCOMPARE(gui->getCore(), first.get());
        QCOMPARE(gui->parent(), app);
        QCOMPARE(app->property("currentAccount").value<AccountGui *>(), gui);
        QCOMPARE(app->getCurrentAccount(), gui);
        QPointer<AccountGui> old = gui;
        auto second = QSharedPointer<AccountCore>(new AccountCore());
        list->setDefaultAccount(second);
        AccountGui *next = app->getCurrentAccount();
        QVERIFY(next && next != gui);
        QCOMPARE(next->getCore(), second.get());
        QTRY_VERIFY(old.isNull());
        list->setDefaultAccount(nullptr);
        QCOMPARE(app->getCurrentAccount(), nullptr);
        app->setAccountList(nullptr);
    }

    // Automatic away: an Online account turns Away when no window of the program is active
    // and visible, an Away one turns Online when a window becomes active; other presences stay.
    void activityFollowsTheWindows() {
        auto app = App::getInstance();
        auto list = AccountList::create();
        auto online = QSharedPointer<AccountCore>(new AccountCore());
        auto busy = QSharedPointer<AccountCore>(new AccountCore());
        online->onPresenceChanged(TalvioEnums::Presence::Online);
        busy->onPresenceChanged(TalvioEnums::Presence::DoNotDisturb);
        list->setAccounts({online, busy});
        app->setAccountList(list);
        QSignalSpy onlineSpy(online.get(), &AccountCore::lSetPresence);
        QSignalSpy busySpy(busy.get(), &AccountCore::lSetPresence);

        // Without a main window nothing changes.
        app->handleAppActivity();
        QCOMPARE(onlineSpy.count(), 0);

        QQuickWindow window;
        app->setMainWindow(&window); // hidden, not active
        QCOMPARE(app->getMainWindow(), &window);
        QCOMPARE(onlineSpy.count(), 1);
        QVERIFY(onlineSpy.at(0).at(0).value<TalvioEnums::Presence>() == TalvioEnums::Presence::Away);
        QCOMPARE(onlineSpy.at(0).at(1).toBool(), false);
        QCOMPARE(onlineSpy.at(0).at(2).toBool(), false);
        QCOMPARE(busySpy.count(), 0);

        online->onPresenceChanged(TalvioEnums::Presence::Away);
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(onlineSpy.count() >= 2);
        QVERIFY(onlineSpy.last().at(0).value<TalvioEnums::Presence>() == TalvioEnums::Presence::Online);
        QCOMPARE(busySpy.count(), 0);

        app->setMainWindow(nullptr);
        app->setAccountList(nullptr);
    }

    // The Help page's "User manual": the guide made by the build is found from the program's folder and its
    // file URL is what the desktop is handed.
    void userGuideOpensTheBuiltFile() {
        auto app = App::getInstance();
        const QString path = App::userGuidePath(QCoreApplication::applicationDirPath());
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray page = file.readAll();
        QVERIFY(page.startsWith("<!DOCTYPE html>"));
        QVERIFY(page.contains("<h1"));
        // Every picture that the page shows lies beside it.
        static const QRegularExpression image(QStringLiteral("<img [^>]*src=\"([^\"]+)\""));
        int images = 0;
        for (auto match = image.globalMatch(QString::fromUtf8(page)); match.hasNext(); ++images) {
            const QString source = match.next().captured(1);
            QVERIFY2(QFileInfo(QFileInfo(path).dir().filePath(source)).isFile(), qPrintable(source));
        }
        QVERIFY(images > 0);

        // The desktop's opener (this test's, first on the path) is handed the file; one that opened it says
        // nothing more, one that found no program for it is told.
        QSignalSpy notOpened(app, &App::documentNotOpened);
        QVERIFY(app->openUserGuide());
        QTRY_COMPARE(openerArguments(), QStringList{path});
        QFile answer(gOpenerAnswer);
        QVERIFY(answer.open(QIODevice::WriteOnly));
        answer.write("3");
        answer.close();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("No program of the desktop opened the user guide at ") +
                                                QRegularExpression::escape(path) +
                                                QStringLiteral(" \\(xdg-open: no method available")));
        QVERIFY(app->openUserGuide());
        QTRY_COMPARE(notOpened.count(), 1);
        QCOMPARE(notOpened.first().first().toString(), path);
        QCOMPARE(openerArguments(), (QStringList{path, path}));
        QVERIFY(QFile::remove(gOpenerAnswer));
    }

    // A program folder without the guide: nothing is opened and the path is told.
    void userGuideMissing() {
        auto app = App::getInstance();
        QTemporaryDir programDir;
        const QString path = App::userGuidePath(programDir.path() + QStringLiteral("/bin"));
        QVERIFY(path.endsWith(QStringLiteral("/share/doc/brevanepbx/user-guide/user-guide.html")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No user guide at ") +
                                                              QRegularExpression::escape(path)));
        const QStringList before = openerArguments();
        QVERIFY(!app->openUserGuideAt(path));
        QCOMPARE(openerArguments(), before);
    }

    // Teardown stops the SIP-core thread within its bound.
    void cleanEndsTheThread() {
        auto app = App::getInstance();
        QElapsedTimer timer;
        timer.start();
        app->clean();
        QVERIFY(timer.elapsed() < 20000);
        QCOMPARE(App::getThread(), nullptr);
    }
};

static int runTest(int argc, char *argv[]) {
    QTemporaryDir sandbox;
    for (const char *sub : {"home", "runtime", "config", "tmp"})
        QDir(sandbox.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(sandbox.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (sandbox.path() + "/home").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (sandbox.path() + "/runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", (sandbox.path() + "/config").toUtf8());
    qputenv("TMPDIR", (sandbox.path() + "/tmp").toUtf8());
    QDir(sandbox.path()).mkpath(QStringLiteral("bin"));
    gOpenerLog = sandbox.path() + "/opened.txt";
    gOpenerAnswer = sandbox.path() + "/opener-answer";
    QFile opener(sandbox.path() + "/bin/xdg-open");
    if (!opener.open(QIODevice::WriteOnly) ||
        opener.write("#!/bin/sh\nanswer=0\nif [ -f '" + QFile::encodeName(gOpenerAnswer) + "' ]; then answer=$(cat '" +
                     QFile::encodeName(gOpenerAnswer) + "'); fi\nprintf '%s\\n' \"$1\" >> '" +
                     QFile::encodeName(gOpenerLog) +
                     "'\nif [ \"$answer\" != 0 ]; then echo \"xdg-open: no method available for opening '$1'\" >&2; "
                     "fi\nexit $answer\n") < 0)
        qFatal("The opener cannot be written");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(sandbox.path() + "/bin") + ':' + qgetenv("PATH"));

    // The program's own command line, as the user would give it.
    QByteArray program = argc > 0 ? QByteArray(argv[0]) : QByteArray("tst_app_object");
    QList<QByteArray> storage = {program, "show", "sip:bob@127.0.0.1", "--fetch-config", "https://127.0.0.1/c.xml"};
    QVector<char *> appArgv;
    for (auto &arg : storage)
        appArgv << arg.data();
    appArgv << nullptr;
    int appArgc = int(storage.size());
    auto app = App::create(appArgc, appArgv.data());
    TestAppObject test;
    char *testArgv[] = {program.data(), nullptr};
    int result = QTest::qExec(&test, 1, testArgv);
    app.reset();
    return result;
}
BREVANE_TEST_ENTRY(runTest)

#include "tst_app_object.moc"
