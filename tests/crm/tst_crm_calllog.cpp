// The call log of the CRM connectors on its own, with a look-up and a write of the test's: a write's late success
// counts once and no second write is sent while one is on its way; the calls not written yet are kept in the
// settings across a quit of the program and written at its next start.
#include "crm/CrmCallLog.hpp"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <cstdio>

namespace {

const QString StoreGroup = QStringLiteral("CRM/unwrittenCallActivities/test");

crm::CallActivity bobsCall() {
    crm::CallActivity activity;
    activity.address = QStringLiteral("sip:+441614960101@pbx.test");
    activity.incoming = true;
    activity.agentDisplayName = QStringLiteral("Alice");
    activity.durationSeconds = 30;
    activity.started = QDateTime(QDate(2026, 3, 2), QTime(9, 15, 0));
    activity.takeRecord(QStringLiteral("Contacts"), QStringLiteral("31"), QStringLiteral("Ava Ash"),
                        QStringLiteral("+44 161 496 0101"));
    return activity;
}

QString describe(const crm::CallActivity &activity) {
    return QStringList{activity.address,
                       activity.incoming ? QStringLiteral("incoming") : QStringLiteral("outgoing"),
                       activity.agentDisplayName,
                       QString::number(activity.durationSeconds),
                       activity.started.toString(Qt::ISODate),
                       activity.module,
                       activity.recordId,
                       activity.name,
                       activity.phone}
            .join(QLatin1Char('|'));
}

void useSettingsIn(const QString &folder) { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder); }

// The program's two runs, each a process of its own: the first takes a call whose write gets no answer and quits;
// the second starts, writes what it finds and quits once written.
int runChild(int argc, char *argv[], const QByteArray &mode, const QString &settingsFolder) {
    QCoreApplication app(argc, argv);
    useSettingsIn(settingsFolder);
    QList<crm::CallLog::WriteDone> held;
    if (mode.startsWith("take")) {
        crm::CallLog log([](const crm::CallActivity &, crm::CallLog::LookupDone) {},
                         [&held](const crm::CallActivity &, crm::CallLog::WriteDone done) { held << done; }, StoreGroup,
                         nullptr);
        log.add(bobsCall());
        std::printf("taken %d\n", log.pendingCount());
        std::fflush(stdout);
        // "take" quits at once; "take and stay" runs until it is killed.
        if (mode == "take") QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return app.exec();
    }
    crm::CallLog log([](const crm::CallActivity &, crm::CallLog::LookupDone done) { done(false, {}); },
                     [](const crm::CallActivity &activity, crm::CallLog::WriteDone done) {
                         std::printf("written %s\n", qPrintable(describe(activity)));
                         std::fflush(stdout);
                         done(true, QString());
                     },
                     StoreGroup, nullptr);
    std::printf("pending %d\n", log.pendingCount());
    std::fflush(stdout);
    QObject::connect(&log, &crm::CallLog::written, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QTimer::singleShot(brevane::test::WaitCeilingMs, &app, [&app]() { app.exit(3); });
    log.resume();
    return app.exec();
}

} // namespace

class TstCrmCallLog : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

    // The writes sent, each with its answer to give.
    struct Writes {
        QList<crm::CallLog::WriteDone> waiting;
        int sent = 0;
        // The call log's write: counted, its answer kept to be given.
        crm::CallLog::Write write() {
            return [this](const crm::CallActivity &, crm::CallLog::WriteDone done) {
                ++sent;
                waiting << done;
            };
        }
    };

    static void fire(crm::CallLog &log, const char *timerName) {
        for (QTimer *timer : log.findChildren<QTimer *>(QLatin1String(timerName)))
            if (timer->isActive()) timer->start(0);
    }
    static bool active(crm::CallLog &log, const char *timerName) {
        for (QTimer *timer : log.findChildren<QTimer *>(QLatin1String(timerName)))
            if (timer->isActive()) return true;
        return false;
    }

    // The call went to no other account: nothing written, and its drop told with the reason.
    static void expectDroppedForAnotherAccount(const Writes &writes, const QSignalSpy &dropped) {
        QCOMPARE(writes.sent, 0);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.first().at(1).toString(), crm::CallLog::otherAccountReason());
    }

    // Runs the program in the mode; a run told to stay is killed once it took its call.
    QString runProgram(const char *mode, int &exitCode) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BREVANE_CALLLOG_RUN"), QLatin1String(mode));
        environment.insert(QStringLiteral("BREVANE_CALLLOG_SETTINGS"), mDir.filePath(QStringLiteral("runs")));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {brevane::test::currentTestName()});
        if (QByteArray(mode).endsWith("stay")) {
            QString out;
            while (!out.contains(QLatin1Char('\n')) && child.waitForReadyRead(brevane::test::WaitCeilingMs))
                out += QString::fromUtf8(child.readAllStandardOutput());
            child.kill();
            child.waitForFinished();
            exitCode = child.exitStatus() == QProcess::CrashExit ? 0 : -1;
            return out;
        }
        if (!child.waitForFinished(brevane::test::WaitCeilingMs)) {
            child.kill();
            child.waitForFinished();
        }
        exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        return QString::fromUtf8(child.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        useSettingsIn(mDir.filePath(QStringLiteral("settings")));
    }

    // A write whose try ran out of time, answered after it: its success counts (once, nothing dropped, the retry
    // cancelled), and no retry writes again while it is on its way, whether its try was an earlier or the last one;
    // a late refusal lets the retry due meanwhile write at once.
    void lateAnswerOfAWrite_data() {
        QTest::addColumn<int>("refusedTries");
        QTest::addColumn<bool>("lateSuccess");
        QTest::newRow("first try, written") << 0 << true;
        QTest::newRow("last try, written") << crm::CallLog::Attempts - 1 << true;
        QTest::newRow("first try, refused") << 0 << false;
    }
    void lateAnswerOfAWrite() {
        QFETCH(int, refusedTries);
        QFETCH(bool, lateSuccess);
        Writes writes;
        crm::CallLog log([](const crm::CallActivity &, crm::CallLog::LookupDone) { QFAIL("no look-up of a record"); },
                         writes.write(), StoreGroup, nullptr);
        QSignalSpy written(&log, &crm::CallLog::written);
        QSignalSpy dropped(&log, &crm::CallLog::dropped);
        log.add(bobsCall());
        for (int refused = 0; refused < refusedTries; ++refused) {
            QCOMPARE(writes.waiting.size(), 1);
            writes.waiting.takeFirst()(false, QStringLiteral("busy"));
            QVERIFY(active(log, "callLogRetryTimer"));
            fire(log, "callLogRetryTimer");
            QTRY_COMPARE(writes.sent, refused + 2);
        }
        QCOMPARE(writes.waiting.size(), 1);
        const int sent = writes.sent;

        // The try's time is up while its write is on its way; the retry comes due before the write answers.
        fire(log, "callLogAnswerTimer");
        QTRY_VERIFY(!active(log, "callLogAnswerTimer") || refusedTries == crm::CallLog::Attempts - 1);
        if (refusedTries < crm::CallLog::Attempts - 1) {
            QVERIFY(active(log, "callLogRetryTimer"));
            fire(log, "callLogRetryTimer");
            QTRY_VERIFY(!active(log, "callLogRetryTimer"));
        }
        QTest::qWait(50);
        QCOMPARE(writes.sent, sent);
        QCOMPARE(dropped.count(), 0);
        QCOMPARE(log.pendingCount(), 1);

        writes.waiting.takeFirst()(lateSuccess, lateSuccess ? QString() : QStringLiteral("busy"));
        if (lateSuccess) {
            QCOMPARE(written.count(), 1);
            QCOMPARE(log.pendingCount(), 0);
            QTest::qWait(50);
            QCOMPARE(writes.sent, sent);
            QCOMPARE(dropped.count(), 0);
            QVERIFY(!active(log, "callLogRetryTimer"));
            QVERIFY(!active(log, "callLogAnswerTimer"));
        } else {
            QCOMPARE(writes.sent, sent + 1);
            writes.waiting.takeFirst()(true, QString());
            QCOMPARE(written.count(), 1);
            QCOMPARE(log.pendingCount(), 0);
        }
        QVERIFY(QSettings().childGroups().isEmpty());
    }

    // A call that an earlier build kept (no account with it) was taken for the session kept then: the renewal of that
    // session writes it; a sign-in through the browser first (whose account cannot be told from the call's) drops it
    // and says why. A call log that follows no accounts writes it whatever.
    void callOfAnEarlierBuild_data() {
        QTest::addColumn<bool>("follows");
        QTest::addColumn<bool>("signedInFirst");
        QTest::addColumn<bool>("written");
        QTest::newRow("renewal of the kept session") << true << false << true;
        QTest::newRow("sign-in through the browser") << true << true << false;
        QTest::newRow("accounts not followed") << false << true << true;
    }
    void callOfAnEarlierBuild() {
        QFETCH(bool, follows);
        QFETCH(bool, signedInFirst);
        QFETCH(bool, written);
        {
            QSettings settings;
            settings.beginGroup(StoreGroup + QStringLiteral("/earlier"));
            const crm::CallActivity call = bobsCall();
            settings.setValue(QStringLiteral("address"), call.address);
            settings.setValue(QStringLiteral("incoming"), call.incoming);
            settings.setValue(QStringLiteral("duration"), call.durationSeconds);
            settings.setValue(QStringLiteral("started"), call.started.toUTC().toString(Qt::ISODate));
            settings.setValue(QStringLiteral("matched"), true);
            settings.setValue(QStringLiteral("recordId"), call.recordId);
            settings.endGroup();
        }
        Writes writes;
        crm::CallLog log([](const crm::CallActivity &, crm::CallLog::LookupDone) { QFAIL("no look-up of a record"); },
                         writes.write(), StoreGroup, nullptr);
        QSignalSpy dropped(&log, &crm::CallLog::dropped);
        if (follows) log.followAccounts(QString());
        if (signedInFirst) log.signedIn();
        log.resume();
        log.accountKnown(QStringLiteral("account-A"));
        if (written) {
            QCOMPARE(writes.sent, 1);
            writes.waiting.takeFirst()(true, QString());
            QCOMPARE(dropped.count(), 0);
        } else {
            expectDroppedForAnotherAccount(writes, dropped);
        }
        QCOMPARE(log.pendingCount(), 0);
        QVERIFY(QSettings().childGroups().isEmpty());
    }

    // A look-up of a call's record on its way when a sign-in through the browser completes: its answer writes
    // nothing into the new session while that session's account is not known; then the call is written when the
    // account is the one it was taken for (no try lost, no second look-up), and dropped, and told, when it is another.
    void lookupAnsweredAcrossASignIn_data() {
        QTest::addColumn<QString>("account");
        QTest::newRow("same account") << QStringLiteral("account-A");
        QTest::newRow("another account") << QStringLiteral("account-B");
    }
    void lookupAnsweredAcrossASignIn() {
        QFETCH(QString, account);
        Writes writes;
        QList<crm::CallLog::LookupDone> lookups;
        crm::CallLog log(
                [&lookups](const crm::CallActivity &, crm::CallLog::LookupDone done) { lookups << std::move(done); },
                writes.write(), StoreGroup, nullptr);
        QSignalSpy written(&log, &crm::CallLog::written);
        QSignalSpy dropped(&log, &crm::CallLog::dropped);
        log.followAccounts(QStringLiteral("account-A"));
        crm::CallActivity call = bobsCall();
        call.matched = false;
        call.module = call.recordId = call.name = call.phone = QString();
        log.add(call);
        QCOMPARE(lookups.size(), 1);
        log.signedIn();
        lookups.takeFirst()(true, bobsCall());
        QCOMPARE(writes.sent, 0);
        QCOMPARE(log.pendingCount(), 1);
        // It waits for the account, in bounds.
        QVERIFY(active(log, "callLogAnswerTimer"));
        // The connector tells the session's account, then resumes the call log.
        log.accountKnown(account);
        log.resume();
        QVERIFY(lookups.isEmpty());
        if (account == QLatin1String("account-A")) {
            QCOMPARE(writes.sent, 1);
            QCOMPARE(dropped.count(), 0);
            // Refused: the tries left are those of a call whose first try was this one.
            for (int tried = 1; tried < crm::CallLog::Attempts; ++tried) {
                writes.waiting.takeFirst()(false, QStringLiteral("busy"));
                QVERIFY(active(log, "callLogRetryTimer"));
                fire(log, "callLogRetryTimer");
                QTRY_COMPARE(writes.sent, tried + 1);
            }
            QCOMPARE(dropped.count(), 0);
            writes.waiting.takeFirst()(true, QString());
            QCOMPARE(written.count(), 1);
        } else {
            expectDroppedForAnotherAccount(writes, dropped);
        }
        QCOMPARE(log.pendingCount(), 0);
        QVERIFY(QSettings().childGroups().isEmpty());
    }

    // A call whose try comes while a sign-in through the browser has brought a session whose account is not known
    // yet: it waits for it, without writing, but its wait is bounded and counts as a try (another call or a resume
    // meanwhile does not make it longer); after the last such try it is dropped, and the reason said.
    void waitForTheAccountOfANewSession() {
        Writes writes;
        crm::CallLog log([](const crm::CallActivity &, crm::CallLog::LookupDone) { QFAIL("no look-up of a record"); },
                         writes.write(), StoreGroup, nullptr);
        QSignalSpy dropped(&log, &crm::CallLog::dropped);
        log.followAccounts(QStringLiteral("account-A"));
        log.add(bobsCall());
        QCOMPARE(writes.sent, 1);
        writes.waiting.takeFirst()(false, QStringLiteral("busy"));
        log.signedIn();
        for (int tried = 1; tried < crm::CallLog::Attempts; ++tried) {
            QVERIFY(active(log, "callLogRetryTimer"));
            fire(log, "callLogRetryTimer");
            QTRY_VERIFY(!active(log, "callLogRetryTimer"));
            QVERIFY2(active(log, "callLogAnswerTimer"), "the wait for the account has no end");
            const int remaining = log.findChild<QTimer *>(QStringLiteral("callLogAnswerTimer"))->remainingTime();
            log.resume();
            QVERIFY(log.findChild<QTimer *>(QStringLiteral("callLogAnswerTimer"))->remainingTime() <= remaining);
            QCOMPARE(writes.sent, 1);
            QCOMPARE(dropped.count(), 0);
            fire(log, "callLogAnswerTimer");
            QTRY_VERIFY(active(log, "callLogRetryTimer") || dropped.count() > 0);
        }
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.first().at(1).toString(), crm::CallLog::accountNotKnownReason());
        QCOMPARE(writes.sent, 1);
        QCOMPARE(log.pendingCount(), 0);
        QVERIFY(QSettings().childGroups().isEmpty());
    }

    // The day's last call, then quit (or the program killed): its activity, not written yet, is in the settings
    // (readable by the user alone) when the program has ended, and the next start writes it, with its record, and
    // forgets it then.
    void keptAcrossAQuitAndAStart_data() {
        QTest::addColumn<QByteArray>("firstRun");
        QTest::newRow("quit") << QByteArray("take");
        QTest::newRow("killed") << QByteArray("take and stay");
    }
    void keptAcrossAQuitAndAStart() {
        QFETCH(QByteArray, firstRun);
        int exitCode = 0;
        const QString first = runProgram(firstRun.constData(), exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(first.trimmed(), QStringLiteral("taken 1"));
        {
            useSettingsIn(mDir.filePath(QStringLiteral("runs")));
            QSettings settings;
            QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("CRM")});
            QCOMPARE(QFile::permissions(settings.fileName()) &
                             (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                     QFile::Permissions());
        }
        const QString second = runProgram("resume", exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(second.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("pending 1"), QStringLiteral("written ") + describe(bobsCall())}));
        {
            QSettings settings;
            QCOMPARE(settings.allKeys(), QStringList());
        }
        useSettingsIn(mDir.filePath(QStringLiteral("settings")));
    }
};

static int runTest(int argc, char *argv[]) {
    const QByteArray run = qgetenv("BREVANE_CALLLOG_RUN");
    if (!run.isEmpty()) return runChild(argc, argv, run, qEnvironmentVariable("BREVANE_CALLLOG_SETTINGS"));
    QCoreApplication app(argc, argv);
    TstCrmCallLog test;
    return QTest::qExec(&test, argc, argv);
}
BREVANE_TEST_ENTRY(runTest)

#include "tst_crm_calllog.moc"
