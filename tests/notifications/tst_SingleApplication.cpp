// Single-instance guard across real processes: the test binary runs itself as primary and secondary instances.
#include "common/RootOnly.hpp"
#include "notifications/SingleApplication.hpp"
#include "notifications/SingleApplicationPrivate.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QByteArray &line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Messages travel on the command line in Base64, big ones as "big:<size>" (too long for an argument).
QByteArray bigMessage(int size) {
    QByteArray m(size, '\0');
    for (int i = 0; i < size; ++i)
        m[i] = char(i % 251);
    return m;
}
QByteArray decodeMessage(const QByteArray &argument) {
    if (argument.startsWith("big:")) return bigMessage(argument.mid(4).toInt());
    return QByteArray::fromBase64(argument);
}
QString encodeMessage(const QByteArray &m) {
    if (m.size() > 4096) return "big:" + QString::number(m.size());
    return QString::fromLatin1(m.toBase64());
}

// How the primary reports a message: Base64, or size and hash for big ones (a long line would fill the pipe).
QByteArray describe(const QByteArray &m) {
    if (m.size() > 4096)
        return "big:" + QByteArray::number(m.size()) + ':' +
               QCryptographicHash::hash(m, QCryptographicHash::Sha1).toHex();
    return m.toBase64();
}

// Child process: --child <role> <organisation> [<timeout> <base64 message>...]
int runChild(int argc, char *argv[]) {
    const QByteArray role = argv[2];
    QCoreApplication::setOrganizationName(QString::fromLatin1(argv[3]));
    // An "exclusive" start may not run beside a primary: it tells the primary and ends with status 0.
    SingleApplication app(
            argc, argv, role != "exclusive",
            SingleApplication::PerUser | SingleApplication::WithoutVersion | SingleApplication::WithoutPath, 1000);
    if (app.isPrimary()) {
        say("role primary " + QByteArray::number(app.getInstanceId()) + ' ' + app.serverName().toUtf8() + ' ' +
            app.instanceKey().toUtf8());
        if (role != "primary") return 3;
        QObject::connect(&app, &SingleApplication::receivedMessage, &app, [&app](quint32 id, const QByteArray &m) {
            say("msg " + QByteArray::number(id) + ' ' + describe(m));
            if (m == "quit") app.quit();
        });
        QObject::connect(&app, &SingleApplication::instanceStarted, &app, []() { say("started"); });
        QTimer::singleShot(60000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    say("role secondary " + QByteArray::number(app.getInstanceId()) + ' ' + QByteArray::number(app.getPrimaryPid()));
    if (role != "secondary") return 3;
    const int timeout = QByteArray(argv[4]).toInt();
    for (int i = 5; i < argc; ++i) {
        QElapsedTimer timer;
        timer.start();
        const bool sent = app.sendMessage(decodeMessage(argv[i]), timeout, SingleApplication::ReturnAfterAck);
        say("sent " + QByteArray::number(sent ? 1 : 0) + ' ' + QByteArray::number(timer.elapsed()));
    }
    return 0;
}

} // namespace

class TestSingleApplication : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_org;
    // The shared temporary folder of the children, and their run-time folder (none: not set).
    QString m_tmp, m_runtime;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", m_tmp);
        if (m_runtime.isEmpty())
            env.remove("XDG_RUNTIME_DIR");
        else
            env.insert("XDG_RUNTIME_DIR", m_runtime);
        env.insert("XDG_CACHE_HOME", m_dir.path() + "/cache");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    void start(QProcess &process, const QStringList &arguments) {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      QStringList{brevane::test::currentTestName(), "--child"} + arguments);
        QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
    }

    // Reads lines until one starts with the prefix; returns it, or an empty array after the time-out.
    static QByteArray waitForLine(QProcess &process, const QByteArray &prefix, int msecs = 10000) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith(prefix)) return line;
            }
            if (timer.elapsed() > msecs || process.state() == QProcess::NotRunning) return {};
            process.waitForReadyRead(100);
        }
    }

    void startPrimary(QProcess &primary, QByteArray *serverName = nullptr, QByteArray *key = nullptr) {
        start(primary, {"primary", m_org});
        const QByteArray line = waitForLine(primary, "role ");
        QVERIFY2(line.startsWith("role primary 0 "), line.constData());
        const QList<QByteArray> parts = line.split(' ');
        QCOMPARE(parts.size(), 5);
        if (serverName) *serverName = parts[3];
        if (key) *key = parts[4];
    }

    // Runs a secondary that sends the messages; returns its "sent" lines.
    QList<QByteArray> runSecondary(const QList<QByteArray> &messages, int timeout, QByteArray *roleLine = nullptr,
                                   int waitMs = 30000) {
        QStringList arguments{"secondary", m_org, QString::number(timeout)};
        for (const QByteArray &m : messages)
            arguments << encodeMessage(m);
        QProcess secondary;
        start(secondary, arguments);
        if (!secondary.waitForFinished(waitMs)) secondary.kill();
        secondary.waitForFinished();
        QList<QByteArray> sent;
        for (const QByteArray &line : secondary.readAllStandardOutput().split('\n')) {
            if (line.startsWith("sent ")) sent << line;
            if (line.startsWith("role ") && roleLine) *roleLine = line;
        }
        return sent;
    }

    // A secondary that sends one message: it takes the secondary's role and the primary acknowledges the message.
    void sendOneFromSecondary() {
        QByteArray role;
        const QList<QByteArray> sent = runSecondary({"show"}, 5000, &role);
        QVERIFY2(role.startsWith("role secondary "), role.constData());
        QCOMPARE(sent.value(0).left(7), QByteArray("sent 1 "));
    }

    // Ends a primary cleanly (so it releases the shared block), or kills it when it does not answer.
    void stopPrimary(QProcess &primary) {
        if (primary.state() == QProcess::NotRunning) return;
        runSecondary({"quit"}, 5000, nullptr, 15000);
        // A ceiling only: a busy machine may take its time to let the primary end.
        if (!primary.waitForFinished(30000)) {
            primary.kill();
            primary.waitForFinished(5000);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.path() + "/run"));
        QFile::setPermissions(m_dir.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void init() {
        m_org = "tst-single-" + QUuid::createUuid().toString(QUuid::Id128);
        m_tmp = m_dir.path();
        m_runtime = m_dir.path() + "/run";
    }

    // Another local user may write to the shared temporary folder and make any name there first: nothing of the guard
    // lies there. It lies in the user's own run-time folder, or, when there is none and its stand-in in the temporary
    // folder is another user's, in the user's cache.
    void nothingInTheSharedTemporaryFolder_data() {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("run-time folder") << true;
        QTest::newRow("stand-in taken by another user") << false;
    }
    void nothingInTheSharedTemporaryFolder() {
        QFETCH(bool, runtimeFolder);
        m_tmp = m_dir.path() + "/shared-" + m_org;
        QVERIFY(QDir().mkpath(m_tmp));
        QStringList planted;
        if (!runtimeFolder) {
            BREVANE_REQUIRE_ROOT("only root can make a folder of another user");
            m_runtime.clear();
            const QString taken = m_tmp + "/runtime-" + SingleApplicationPrivate::currentUserName();
            QVERIFY(QDir().mkpath(taken));
            QCOMPARE(::chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);
            planted << QFileInfo(taken).fileName();
        }
        QProcess primary;
        startPrimary(primary);
        if (QTest::currentTestFailed()) return stopPrimary(primary);
        sendOneFromSecondary();
        QCOMPARE(QDir(m_tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), planted);
        stopPrimary(primary);
    }

    void forwardsMessagesOnceAndInOrder_data() {
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::newRow("command line") << QList<QByteArray>{"call sip:alice@example.org"};
        QTest::newRow("binary bytes") << QList<QByteArray>{QByteArray("\x00\x01\n\xff\x0a", 5)};
        QTest::newRow("empty message") << QList<QByteArray>{QByteArray()};
        QTest::newRow("large message") << QList<QByteArray>{bigMessage(300000)};
        QTest::newRow("three on one connection") << QList<QByteArray>{"show", QByteArray(), "call 1234"};
    }
    void forwardsMessagesOnceAndInOrder() {
        QFETCH(QList<QByteArray>, messages);
        QProcess primary;
        startPrimary(primary);
        if (QTest::currentTestFailed()) return stopPrimary(primary);

        QByteArray role;
        const QList<QByteArray> sent = runSecondary(messages, 5000, &role);
        // The block counts secondary starts since it was created; a block left by a killed process of another
        // run can share the system key, so only the step from one secondary to the next is fixed.
        const QList<QByteArray> roleParts = role.split(' ');
        QVERIFY2(roleParts.size() == 4 && roleParts[0] == "role" && roleParts[1] == "secondary", role.constData());
        const quint32 number = roleParts[2].toUInt();
        QVERIFY2(number >= 1, role.constData());
        QCOMPARE(roleParts[3], QByteArray::number(primary.processId()));
        QCOMPARE(sent.size(), messages.size());
        for (const QByteArray &line : sent)
            QVERIFY2(line.startsWith("sent 1 "), line.constData());

        // A second secondary gets the next instance number and ends the primary.
        QCOMPARE(runSecondary({"quit"}, 5000).value(0).left(7), QByteArray("sent 1 "));
        QVERIFY(primary.waitForFinished(10000));
        QCOMPARE(primary.exitCode(), 0);

        QList<QByteArray> expected;
        for (const QByteArray &m : messages)
            expected << ("msg " + QByteArray::number(number) + ' ' + describe(m)).trimmed();
        expected << "msg " + QByteArray::number(number + 1) + ' ' + QByteArray("quit").toBase64();
        QList<QByteArray> received;
        for (const QByteArray &line : primary.readAllStandardOutput().split('\n'))
            if (line.startsWith("msg ")) received << line.trimmed();
        QCOMPARE(received, expected);
    }

    // The bytes a secondary writes, against the wire format written out by hand.
    void wireFormat() {
        const QByteArray key = "abcDEF+_=";
        QByteArray expected = QByteArray::fromHex("00000009") + key +
                              QByteArray::fromHex("03"
                                                  "00000005");
        const quint16 checksum = qChecksum(expected, Qt::ChecksumIso3309);
        expected += char(checksum >> 8);
        expected += char(checksum & 0xff);
        QCOMPARE(SingleApplicationPrivate::helloBody(QString::fromLatin1(key), HelloKind::MessageSender, 5), expected);
        QCOMPARE(SingleApplicationPrivate::lengthFrame(300), QByteArray::fromHex("000000000000012c"));
        QCOMPARE(int(sizeof(InstanceBlock)), 152);
        QCOMPARE(int(offsetof(InstanceBlock, checksum)), 144);
    }

    // The fault of the plain protocol: a secondary whose primary no longer answers waited for an acknowledgement
    // forever when given no time-out. Every wait is bounded now.
    void unansweringPrimaryGivesUpInBoundedTime_data() {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("limitMs");
        QTest::newRow("no limit asked") << -1 << SingleApplication::UnlimitedWaitCapMs + 1500;
        QTest::newRow("1000 ms") << 1000 << 3000;
    }
    void unansweringPrimaryGivesUpInBoundedTime() {
        QFETCH(int, timeout);
        QFETCH(int, limitMs);
        QProcess primary;
        startPrimary(primary);
        if (QTest::currentTestFailed()) return stopPrimary(primary);
        ::kill(pid_t(primary.processId()), SIGSTOP);

        const QList<QByteArray> sent = runSecondary({"call 1234"}, timeout);
        ::kill(pid_t(primary.processId()), SIGCONT);
        // The late hello of the secondary that gave up must not disturb the primary.
        stopPrimary(primary);
        QCOMPARE(primary.exitStatus(), QProcess::NormalExit);

        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent[0].startsWith("sent 0 "), sent[0].constData());
        const int elapsed = sent[0].split(' ').value(2).toInt();
        QVERIFY2(elapsed <= limitMs, sent[0].constData());
    }

    // A start that may not run beside the primary ends at once with status 0 after telling the primary.
    void startWithoutSecondaryAllowedEnds() {
        QProcess primary;
        startPrimary(primary);
        if (QTest::currentTestFailed()) return stopPrimary(primary);
        QProcess exclusive;
        start(exclusive, {"exclusive", m_org});
        QVERIFY(exclusive.waitForFinished(10000));
        QCOMPARE(exclusive.exitStatus(), QProcess::NormalExit);
        QCOMPARE(exclusive.exitCode(), 0);
        QVERIFY(!exclusive.readAllStandardOutput().contains("role "));
        QCOMPARE(waitForLine(primary, "started"), QByteArray("started"));
        stopPrimary(primary);
    }

    // A primary that crashed leaves its lock file, its socket file and a block saying "primary": the next start
    // must still become primary and serve secondaries.
    void crashedPrimaryIsReplaced() {
        QProcess crashed;
        startPrimary(crashed);
        if (QTest::currentTestFailed()) return stopPrimary(crashed);
        crashed.kill();
        QVERIFY(crashed.waitForFinished(5000));

        QProcess primary;
        startPrimary(primary);
        if (QTest::currentTestFailed()) return stopPrimary(primary);
        sendOneFromSecondary();
        QVERIFY(!waitForLine(primary, "msg ").isEmpty());
        stopPrimary(primary);
    }

    // The primary's side of the wire, driven byte by byte from here.
    void helloIsChecked_data() {
        QTest::addColumn<bool>("corruptKey");
        QTest::addColumn<bool>("corruptChecksum");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("valid hello") << false << false << true;
        QTest::newRow("other key") << true << false << false;
        QTest::newRow("bad checksum") << false << true << false;
    }
    void helloIsChecked() {
        QFETCH(bool, corruptKey);
        QFETCH(bool, corruptChecksum);
        QFETCH(bool, accepted);
        QProcess primary;
        QByteArray serverName, key;
        startPrimary(primary, &serverName, &key);
        if (QTest::currentTestFailed()) return stopPrimary(primary);

        auto lengthFrame = [](qint64 n) {
            QByteArray frame(8, '\0');
            qToBigEndian<qint64>(n, frame.data());
            return frame;
        };
        QByteArray hello(4, '\0');
        QByteArray keyBytes = key;
        if (corruptKey) keyBytes[0] = keyBytes[0] == 'A' ? 'B' : 'A';
        qToBigEndian<quint32>(quint32(keyBytes.size()), hello.data());
        hello += keyBytes;
        hello += char(3); // connection opened to send messages
        QByteArray number(4, '\0');
        qToBigEndian<quint32>(77, number.data());
        hello += number;
        quint16 checksum = qChecksum(hello, Qt::ChecksumIso3309);
        if (corruptChecksum) checksum ^= 1;
        QByteArray checksumBytes(2, '\0');
        qToBigEndian<quint16>(checksum, checksumBytes.data());
        hello += checksumBytes;

        QLocalSocket socket;
        socket.connectToServer(QString::fromUtf8(serverName));
        QVERIFY(socket.waitForConnected(5000));
        auto sendFrame = [&socket](const QByteArray &bytes) -> QByteArray {
            socket.write(bytes);
            socket.flush();
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(3000)) return {};
            return socket.read(1);
        };
        QCOMPARE(sendFrame(lengthFrame(hello.size())), QByteArray("\n"));
        const QByteArray helloAck = sendFrame(hello);
        if (!accepted) {
            QVERIFY(helloAck.isEmpty());
            QVERIFY(socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(3000));
            stopPrimary(primary);
            QVERIFY(!primary.readAllStandardOutput().contains("msg 77 "));
            return;
        }
        QCOMPARE(helloAck, QByteArray("\n"));
        const QByteArray payload("call sip:bob@example.org");
        QCOMPARE(sendFrame(lengthFrame(payload.size())), QByteArray("\n"));
        QCOMPARE(sendFrame(payload), QByteArray("\n"));
        QCOMPARE(waitForLine(primary, "msg "), "msg 77 " + payload.toBase64());
        stopPrimary(primary);
    }
};

static int runTest(int argc, char *argv[]) {
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}
BREVANE_TEST_ENTRY(runTest)

#include "tst_SingleApplication.moc"
