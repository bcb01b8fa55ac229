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
    void callHistoryListRegisteredWithApp() {
        App *app = App::getInstance();
        QVERIFY(app);
        QVERIFY(!app->getCallHistoryList());
        QSignalSpy changed(app, &App::callHistoryChanged);

        auto first = std::make_unique<CallHistoryProxy>();
        QVERIFY(first->getList());
        QCOMPARE(app->getCallHistoryList(), first->getList());
        QCOMPARE(changed.size(), 1);

        CallHistoryProxy second;
        QCOMPARE(second.getList(), app->getCallHistoryList());
        QCOMPARE(changed.size(), 1);

        // The list outlives its proxies: it belongs to the application.
        QPointer<CallHistoryList> list = app->getCallHistoryList().get();
        first.reset();
        QCoreApplication::processEvents();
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
    QFile::setPermissions(sandbox.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (sandbox.path() + "/home").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (sandbox.path() + "/runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", (sandbox.path() + "/config").toUtf8());
    qputenv("TMPDIR", (sandbox.path() + "/tmp").toUtf8());

    QByteArray program = argc > 0 ? QByteArray(argv[0]) : QByteArray("tst_call_history_proxy");
    int appArgc = 1;
    char *appArgv[] = {program.data(), nullptr};
    auto app = App::create(appArgc, appArgv);
    TstCallHistoryProxy test;
    char *testArgv[] = {program.data(), nullptr};
    const int result = QTest::qExec(&test, 1, testArgv);
    app->clean();
    app.reset();
    return result;
}
BREVANE_TEST_ENTRY(runTest)

#include "tst_call_history_proxy.moc"
