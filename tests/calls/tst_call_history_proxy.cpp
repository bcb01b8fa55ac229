/*
 * Checks when two SIP addresses count as the same party, and that the call history and meeting
 * lists are registered with the application object on first use. The address check is data driven
 * and needs no list, while the two registration tests read the single App instance that runTest
 * creates beforehand. That instance keeps its lists between tests, so each registration test must
 * be the first in the process to create its proxy. runTest redirects the environment into a
 * temporary folder, builds the application, runs the tests and tears the application down before
 * the folder goes.
 */
#include "app/App.hpp"
#include "calls/CallHistoryList.hpp"
#include "calls/CallHistoryProxy.hpp"
#include "conference/ConferenceInfoList.hpp"
#include "conference/ConferenceInfoProxy.hpp"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The history and meeting proxies share the one list that the application
// object keeps: the first proxy creates it and hands it to the application.
class TstCallHistoryProxy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The details of an entry list, and its deletion removes, the calls with the same party only: a longer address
    // that begins with it, or another user in another case, is someone else.
    void sameAddress_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("identical") << "sip:bob@127.0.0.1"
                                   << "sip:bob@127.0.0.1" << true;
        QTest::newRow("longer user") << "sip:bob@127.0.0.1"
                                     << "sip:bobby@127.0.0.1" << false;
        // A prefix comparison would accept this pair, since the second address starts with the
        // whole of the first.
        QTest::newRow("longer host") << "sip:bob@host.org"
                                     << "sip:bob@host.org.evil" << false;
        QTest::newRow("user case") << "sip:bob@127.0.0.1"
                                   << "sip:BOB@127.0.0.1" << false;
        QTest::newRow("host case") << "sip:bob@Example.ORG"
                                   << "sip:bob@example.org" << true;
        // A missing port counts as 5060 for sip, so writing it out changes nothing; the next row
        // compares 5070 with that implied 5060 and must differ.
        QTest::newRow("default port") << "sip:bob@127.0.0.1"
                                      << "sip:bob@127.0.0.1:5060" << true;
        QTest::newRow("other port") << "sip:bob@127.0.0.1:5070"
                                    << "sip:bob@127.0.0.1" << false;
        // The implied port depends on the scheme: 5061 for sips.
        QTest::newRow("secure default port") << "sips:bob@host.org"
                                             << "sips:bob@host.org:5061" << true;
        QTest::newRow("display name and params") << "\"Bob\" <sip:bob@host.org;transport=tcp>"
                                                 << "sip:bob@host.org" << true;
        QTest::newRow("ipv6") << "sip:bob@[::1]:5070"
                              << "sip:bob@[::1]:5070" << true;
        // The colons inside the brackets belong to the host. Only what follows the closing bracket
        // is a port, so this compares an implied 5060 with 5070.
        QTest::newRow("ipv6 other port") << "sip:bob@[::1]"
                                         << "sip:bob@[::1]:5070" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void sameAddress() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(CallHistoryProxy::sameAddress(a, b), same);
        // The answer must not depend on the order of the arguments.
        QCOMPARE(CallHistoryProxy::sameAddress(b, a), same);
    }

    void callHistoryListRegisteredWithApp() {
        App *app = App::getInstance();
        QVERIFY(app);
        // Holds only while no earlier slot creates a CallHistoryProxy; Qt Test runs the slots in
        // declaration order.
        QVERIFY(!app->getCallHistoryList());
        QSignalSpy changed(app, &App::callHistoryChanged);

        auto first = std::make_unique<CallHistoryProxy>();
        QVERIFY(first->getList());
        QCOMPARE(app->getCallHistoryList(), first->getList());
        QCOMPARE(changed.size(), 1);

        CallHistoryProxy second;
        QCOMPARE(second.getList(), app->getCallHistoryList());
        // Still one signal: the second proxy took the existing list and did not register another.
        QCOMPARE(changed.size(), 1);

        // The list outlives its proxies: it belongs to the application.
        QPointer<CallHistoryList> list = app->getCallHistoryList().get();
        first.reset();
        QCoreApplication::processEvents();
        // A QPointer holds no share of the list, so it would read null here if the list had been
        // destroyed with the proxy.
        QVERIFY(list);
        QCOMPARE(app->getCallHistoryList().get(), list.data());
    }

    void conferenceInfoListRegisteredWithApp() {
        App *app = App::getInstance();
        QVERIFY(app);
        QVERIFY(!app->getConferenceInfoList());
        ConferenceInfoProxy first;
        QVERIFY(first.getList());
        QCOMPARE(app->getConferenceInfoList(), first.getList());
        ConferenceInfoProxy second;
        QCOMPARE(second.getList(), first.getList());
    }
};

static int runTest(int argc, char *argv[]) {
    // A private home and runtime folder, so that the application object does not
    // meet another instance or the user's files.
    QTemporaryDir sandbox;
    for (const char *sub : {"home", "runtime", "config", "tmp"})
        QDir(sandbox.path()).mkpath(QString::fromLatin1(sub));
    // The XDG convention wants the runtime folder open to its owner alone.
    QFile::setPermissions(sandbox.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // These variables must be set before App::create, so that whatever it looks up while starting
    // already resolves inside the sandbox.
    qputenv("HOME", (sandbox.path() + "/home").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (sandbox.path() + "/runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", (sandbox.path() + "/config").toUtf8());
    qputenv("TMPDIR", (sandbox.path() + "/tmp").toUtf8());

    QByteArray program = argc > 0 ? QByteArray(argv[0]) : QByteArray("tst_call_history_proxy");
    // Only the program name is passed on, here and to qExec, so command line options such as a
    // test name have no effect.
    int appArgc = 1;
    char *appArgv[] = {program.data(), nullptr};
    auto app = App::create(appArgc, appArgv);
    TstCallHistoryProxy test;
    char *testArgv[] = {program.data(), nullptr};
    const int result = QTest::qExec(&test, 1, testArgv);
    app->clean();
    // The application is destroyed while the sandbox still exists; the folder is removed when
    // runTest returns.
    app.reset();
    return result;
}
BREVANE_TEST_ENTRY(runTest)

#include "tst_call_history_proxy.moc"
