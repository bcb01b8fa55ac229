/*
 * Drives UpdateManager through its update check, from the configuration of an address to the offer
 * of a new version, without installing anything. A small HTTP server on the loopback address plays
 * the update service, and subclasses of the manager record its messages, downloads and questions
 * or open its protected state. A check needs a started core and a configuration carrying the
 * current core serial; its request then reaches the server, and the answer ends in a message, in
 * silence or in an offer. The program's main window is replaced by a recording one for the test of
 * the real messages and question. Managers and servers are local to a test, while the data folder,
 * the application version and the update log are shared by the whole run.
 */
#include "provisioning/UpdateManager.hpp"

#include "bridge/AppAccess.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Serves one canned HTTP answer on 127.0.0.1 for every request.
class ManifestServer : public QObject {
public:
    int status = 200;
    QByteArray body;
    bool answer = true; // false: read the request and never answer
    // Counted once the headers are complete, also when no answer follows, so a test can wait for a
    // request that stays open.
    int requests = 0;
    QByteArray lastRequest;

    // Port 0 lets the system pick a free port, so url() names a usable address only after this has
    // succeeded. The answer is built from status and body when a request arrives, so both may
    // still be set after the start.
    bool start() {
        connect(&server, &QTcpServer::newConnection, this, [this]() {
            // Takes every connection waiting at this moment, as more than one may be queued when
            // the signal is handled.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                // A request may arrive in several pieces. The buffer belongs to one connection and
                // is kept alive by the lambda below until the socket is deleted.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer]() {
                    buffer->append(socket->readAll());
                    // The blank line ends the headers, and a GET has no body, so the request is
                    // complete here. Before that nothing is counted or answered.
                    if (!buffer->contains("\r\n\r\n")) return;
                    ++requests;
                    lastRequest = *buffer;
                    // Emptied so that later bytes on the same connection do not count the same
                    // request again; lastRequest has its copy by now.
                    buffer->clear();
                    // The socket stays open, which keeps the client's reply pending until the
                    // client itself gives up.
                    if (!answer) return;
                    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
                    reply += "Content-Type: application/json\r\nConnection: close\r\n";
                    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
                    socket->write(reply);
                    // Closes only after the bytes just written have been sent, so the reply is not
                    // cut off.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/manifest.json").arg(server.serverPort()); }

private:
    QTcpServer server;
};

// One message box the manager wanted to show, with its icon, so that a test can tell a warning
// from plain information.
struct Message {
    UpdateManager::MessageIcon icon;
    QString title;
    QString text;
};

// Records message boxes instead of showing them, and lets the manifest come
// from the plain-HTTP test server on the loopback address.
class TestUpdateManager : public UpdateManager {
public:
    QList<Message> messages;
    int downloadsStarted = 0;
    int prompts = 0;

    // The manager holds a reply only while a check is under way, so null means the check has ended
    // or none was started.
    bool isPending() const { return manifestReply != nullptr; }
    int checkIntervalMs() const { return checkTimer.interval(); }
    bool checkTimerActive() const { return checkTimer.isActive(); }
    bool deferralTimerActive() const { return deferralTimer.isActive(); }
    bool callWaitTimerActive() const { return callWaitTimer.isActive(); }
    int callWaitIntervalMs() const { return callWaitTimer.interval(); }
    int graceSeconds() const { return installGraceSeconds; }
    QString offered() const { return offeredVersion; }
    QString manifestAddress() const { return manifestUrl; }
    bool userFlag() const { return checkRequestedByUser; }
    QString logFile() const { return logPath; }
    // Puts the manager into the state of a waiting update without a download; the file need not
    // exist.
    void setStaged(const QString &path) { stagedInstallerPath = path; }
    QString offer() const { return offerText(); }

    // Starts the core and applies a configuration snapshot for it.
    void configure(const QString &url, int interval = 3600, int grace = 3600) {
        // The start comes first because it gives the core a new serial, and a snapshot with an
        // older serial or for a stopped core is dropped.
        onCoreStartedChanged(true);
        QCoreApplication::processEvents(); // the default snapshot read without a SIP core
        // Applied after the queued default snapshot, which would otherwise arrive later and
        // replace these values.
        applyConfiguration(getCoreSerial(), url, interval, grace);
    }

protected:
    void showMessage(MessageIcon icon, const QString &title, const QString &text) override {
        messages.append({icon, title, text});
    }
    bool acceptsManifestUrl(const QUrl &url) const override {
        return UpdateManager::acceptsManifestUrl(url) ||
               (url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1"));
    }
    // Only counts. As no download begins, the manager is not busy afterwards and a second check in
    // the same test still reaches the server.
    void startDownload() override { ++downloadsStarted; }
    void showUpdatePrompt() override { ++prompts; }
};

// The manager with its own messages and question.
class ShowingUpdateManager : public UpdateManager {
public:
    // Fills in what a manifest would have supplied and goes straight to the real question, so no
    // server or configuration is needed.
    void offer(const QString &version) {
        offeredVersion = version;
        releaseNotes = QStringLiteral("Fixes");
        showUpdatePrompt();
    }
    bool installAsked() const { return installRequested; }

protected:
    // Does nothing, so that agreeing to the installation leaves just the installRequested flag to
    // look at.
    void tryInstall() override {}
};

// Stands in for the program's main window where the manager shows its messages and its question: what it is asked
// to show, through the window functions the application calls by name.
class RecordingWindow : public QQuickWindow {
    Q_OBJECT
public:
    struct Notice {
        QString title;
        QString description;
        bool success = true;
    };
    QList<Notice> notices;
    // Guarded pointers, because the manager deletes its request object once the question is
    // answered; the entry then turns null, and the test waits for that.
    QList<QPointer<QObject>> requests;
    QList<QPointer<QObject>> dialogs;
    // The parameters are QVariant because functions written in QML appear to C++ with that type,
    // and a call by name must find a matching signature.
    Q_INVOKABLE void showInformationPopup(QVariant title, QVariant description, QVariant success) {
        notices.append({title.toString(), description.toString(), success.toBool()});
    }
    Q_INVOKABLE QVariant showConfirmationPopup(QVariant request) {
        requests.append(request.value<QObject *>());
        // A plain object is enough as the dialog: properties set on it by name become dynamic
        // properties, which the test reads back. The window is its parent and deletes it.
        auto dialog = new QObject(this);
        dialogs.append(dialog);
        return QVariant::fromValue(dialog);
    }
};

// Builds a manifest that is valid unless the arguments spoil it. The number goes into %1 first,
// then the three texts are filled in together, with the version used twice: "2.0.71" gives that
// version and a download address ending in BrevanePBX-2.0.71.deb.
QByteArray manifest(const QString &version, int schema = 1, const QString &product = QStringLiteral("Brevane PBX")) {
    return QStringLiteral("{\"schemaVersion\": %1, \"product\": \"%2\", \"platform\": \"linux-x64\", "
                          "\"version\": \"%3\", \"downloadUrl\": \"https://updates.example.test/BrevanePBX-%3.deb\", "
                          "\"sha256\": \"%4\", \"signature\": \"c2lnbmF0dXJl\", \"releaseNotes\": \"Fixes\", "
                          "\"size\": 1234}")
            .arg(schema)
            .arg(product, version, QString(64, QLatin1Char('a')))
            .toUtf8();
}

} // namespace

// Tests of the check and of the manifest rules. Table rows come from the functions ending in
// _data, which Qt Test runs before the function of the same name.
class TstUpdateManager : public QObject {
    Q_OBJECT

    // The update log and folder live in this test's own data folder: other test programs running at the same
    // time write theirs elsewhere.
    QTemporaryDir mHome;

private Q_SLOTS:
    // Runs before the first manager is made, so that log and folder paths resolve inside mHome.
    // The version set here is what the check compares with: 2.0.71 is newer, 2.0.69 older, 2.0.70
    // the same.
    void initTestCase() {
        QVERIFY(mHome.isValid());
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, mHome.filePath(QString::fromLatin1(name)).toUtf8());
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.70"));
    }

    // The messages and the question of the update check are the program's own, in its main window, not desktop
    // message boxes: a message returns at once (the manager's timers and replies are not served from inside it) and
    // names its outcome; the offer of a new version is the window's question, whose "Install now" asks for the
    // installation and whose "Later" does not.
    void messagesAndQuestionInTheWindow() {
        RecordingWindow window;
        AppAccess::install({[&window]() -> QQuickWindow * { return &window; }, {}, {}, {}, {}});
        // The installed function refers to the local window. Declared after it, the guard runs
        // before the window is destroyed, so no later test can reach a window that is gone.
        auto reset = qScopeGuard([]() { AppAccess::reset(); });
        ShowingUpdateManager manager;
        // No address has been configured, so a check asked for by the user ends at once with a
        // message.
        manager.requestUpdateCheck(true);
        QCOMPARE(window.notices.size(), 1);
        QCOMPARE(window.notices.first().title, QStringLiteral("Update check unavailable"));
        QCOMPARE(window.notices.first().description,
                 QStringLiteral("The update service has not been configured for this application."));
        QVERIFY(!window.notices.first().success);
        // A desktop message box would appear here as a top-level widget.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());

        manager.offer(QStringLiteral("2.0.71"));
        QCOMPARE(window.requests.size(), 1);
        QObject *question = window.requests.first();
        QVERIFY(question);
        QVERIFY2(question->property("message").toString().startsWith(QStringLiteral("Version 2.0.71 is available.")),
                 qPrintable(question->property("message").toString()));
        QObject *dialog = window.dialogs.first();
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Brevane update available"));
        QCOMPARE(dialog->property("firstButtonText").toString(), QStringLiteral("Later"));
        QCOMPARE(dialog->property("secondButtonText").toString(), QStringLiteral("Install now"));
        // Asked once while it is open.
        manager.offer(QStringLiteral("2.0.71"));
        QCOMPARE(window.requests.size(), 1);
        // The number is the index of the button: 1 is the second one, "Install now", and 0 the
        // first, "Later".
        QVERIFY(QMetaObject::invokeMethod(question, "result", Q_ARG(int, 1)));
        QVERIFY(manager.installAsked());
        // Waits in the event loop, since the request object need not be deleted within the call
        // that answers it.
        QTRY_VERIFY(window.requests.first().isNull());

        // A second manager asks its own question; the one already answered by the first manager
        // does not hold it back.
        ShowingUpdateManager later;
        later.offer(QStringLiteral("2.0.72"));
        QCOMPARE(window.requests.size(), 2);
        QVERIFY(QMetaObject::invokeMethod(window.requests.last(), "result", Q_ARG(int, 0)));
        QVERIFY(!later.installAsked());
    }

    // Timers wait for a configuration. The 30 second interval for looking again at running calls
    // is already set, although its timer does not run yet.
    void constructionStartsNothing() {
        TestUpdateManager manager;
        QVERIFY(!manager.checkTimerActive());
        QVERIFY(!manager.deferralTimerActive());
        QVERIFY(!manager.callWaitTimerActive());
        QCOMPARE(manager.callWaitIntervalMs(), 30000);
        QVERIFY(!manager.isPending());
        QVERIFY(manager.logFile().endsWith(QStringLiteral("/update.log")));
    }

    // Both settings are in seconds, and the check interval becomes milliseconds. The interval is
    // held between 300 and 604800, the grace period between 60 and 604800: an interval of 10
    // becomes 300 s, thus 300000 ms, and 10000000 becomes 604800 s, thus 604800000 ms, which still
    // fits an int.
    void clamps_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("grace");
        QTest::addColumn<int>("expectedIntervalMs");
        QTest::addColumn<int>("expectedGrace");
        QTest::newRow("below") << 10 << 10 << 300000 << 60;
        QTest::newRow("above") << 10000000 << 10000000 << 604800000 << 604800;
        QTest::newRow("inside") << 3600 << 900 << 3600000 << 900;
        QTest::newRow("negative") << -5 << -5 << 300000 << 60;
        QTest::newRow("edges") << 300 << 604800 << 300000 << 604800;
    }
    void clamps() {
        QFETCH(int, interval);
        QFETCH(int, grace);
        QFETCH(int, expectedIntervalMs);
        QFETCH(int, expectedGrace);
        TestUpdateManager manager;
        manager.configure(QString(), interval, grace);
        // The timer runs even though the address is empty.
        QVERIFY(manager.checkTimerActive());
        QCOMPARE(manager.checkIntervalMs(), expectedIntervalMs);
        QCOMPARE(manager.graceSeconds(), expectedGrace);
    }

    // The offer names the end of the configured grace period, not a fixed hour.
    void offerNamesTheGracePeriod_data() {
        QTest::addColumn<int>("grace");
        QTest::addColumn<int>("expectedSeconds");
        QTest::newRow("two hours") << 7200 << 7200;
        QTest::newRow("a day") << 86400 << 86400;
        // The clamped value counts, not the configured one: 10 is raised to 60 seconds, and the
        // offer names that time.
        QTest::newRow("below the minimum") << 10 << 60;
    }
    void offerNamesTheGracePeriod() {
        QFETCH(int, grace);
        QFETCH(int, expectedSeconds);
        TestUpdateManager manager;
        manager.configure(QString(), 3600, grace);
        // The offer reads the clock itself, so it is bracketed by two readings. The short format
        // can change between them: with 7200 seconds, readings at 12:00:59 and 12:01:00 give 14:00
        // and 14:01, and either is right.
        const QDateTime before = QDateTime::currentDateTime();
        const QString text = manager.offer();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY2(!text.contains(QStringLiteral("one hour")), qPrintable(text));
        const QString first = QLocale().toString(before.addSecs(expectedSeconds), QLocale::ShortFormat);
        const QString last = QLocale().toString(after.addSecs(expectedSeconds), QLocale::ShortFormat);
        QVERIFY2(text.endsWith(QStringLiteral("defer it until %1?").arg(first)) ||
                         text.endsWith(QStringLiteral("defer it until %1?").arg(last)),
                 qPrintable(text));
    }

    void staleSnapshotIgnored() {
        TestUpdateManager manager;
        manager.onCoreStartedChanged(true);
        // The serial of the first start. Stopping and starting again makes it out of date, as for
        // a snapshot that was read before a restart and arrives after it.
        const qint64 first = manager.getCoreSerial();
        manager.onCoreStartedChanged(false);
        manager.onCoreStartedChanged(true);
        // Lets the snapshots queued by the starts run first, so that the address checked below can
        // come only from the call that follows.
        QCoreApplication::processEvents();
        manager.applyConfiguration(first, QStringLiteral("https://stale.example.test/m.json"), 10, 10);
        QVERIFY(manager.manifestAddress().isEmpty());
        // Core stopped: nothing applies either.
        manager.onCoreStartedChanged(false);
        // The serial is the current one here, so it is the stopped core alone that refuses the
        // snapshot.
        manager.applyConfiguration(manager.getCoreSerial(), QStringLiteral("https://x.example.test/m.json"), 10, 10);
        QVERIFY(manager.manifestAddress().isEmpty());
        QVERIFY(!manager.checkTimerActive());
    }

    // Each row gives the server's answer, who asked, and the expected box and downloads. The same
    // answer appears for the user and for the automatic check where the latter must stay silent.
    void checkOutcome_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<int>("icon"); // -1: no box
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("downloads");

        const QString failed = QStringLiteral("Update check failed");
        const QString unreachable = QStringLiteral("Brevane could not check for updates. Please try again later.");
        const QString invalid = QStringLiteral("The update service returned an invalid response.");
        const int info = int(UpdateManager::MessageIcon::Information);
        const int warning = int(UpdateManager::MessageIcon::Warning);

        QTest::newRow("up to date, user")
                << 200 << manifest("2.0.70") << true << info << QStringLiteral("Brevane is up to date")
                << QStringLiteral("You already have the latest version installed.") << 0;
        QTest::newRow("older, user") << 200 << manifest("2.0.69") << true << info
                                     << QStringLiteral("Brevane is up to date")
                                     << QStringLiteral("You already have the latest version installed.") << 0;
        QTest::newRow("up to date, automatic")
                << 200 << manifest("2.0.70") << false << -1 << QString() << QString() << 0;
        QTest::newRow("invalid, user") << 200 << manifest("2.0.71", 2) << true << warning << failed << invalid << 0;
        QTest::newRow("not json, user") << 200 << QByteArray("<html>") << true << warning << failed << invalid << 0;
        QTest::newRow("invalid, automatic")
                << 200 << manifest("2.0.71", 2) << false << -1 << QString() << QString() << 0;
        QTest::newRow("http error, user") << 500 << manifest("2.0.71") << true << warning << failed << unreachable << 0;
        QTest::newRow("http error, automatic") << 404 << QByteArray() << false << -1 << QString() << QString() << 0;
        // One byte over the limit. The text is the one for an unreachable service, not for an
        // invalid response, so the body is given up for its size and not judged as a manifest.
        QTest::newRow("too large, user") << 200 << QByteArray(UpdateManager::MaxManifestBytes + 1, ' ') << true
                                         << warning << failed << unreachable << 0;
        // No box even for the user, because the offer itself is the answer.
        QTest::newRow("newer, user") << 200 << manifest("2.0.71") << true << -1 << QString() << QString() << 1;
        QTest::newRow("newer, automatic") << 200 << manifest("2.0.70.1") << false << -1 << QString() << QString() << 1;
        // The running version with a fourth number 0 is no newer version: it is not offered again and again.
        QTest::newRow("same, four parts") << 200 << manifest("2.0.70.0") << false << -1 << QString() << QString() << 0;
    }
    // Configuring starts an automatic check, so a row for the user makes two requests and is
    // judged by the second.
    void checkOutcome() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, byUser);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, downloads);

        ManifestServer server;
        QVERIFY2(server.start(), "the local manifest server could not listen");
        server.status = status;
        server.body = body;

        TestUpdateManager manager;
        manager.configure(server.url()); // automatic check at once
        // Waiting for the request first makes sure the check has really begun; only then does the
        // absence of a reply mean that it has finished.
        QTRY_COMPARE(server.requests, 1);
        QTRY_VERIFY(!manager.isPending());
        if (byUser) {
            // Drops what the automatic check may have left, so the count below covers the user's
            // check alone.
            manager.messages.clear();
            manager.requestUpdateCheck(true);
            QTRY_COMPARE(server.requests, 2);
            QTRY_VERIFY(!manager.isPending());
        } else {
            // Exact only for the single automatic check. With the user's check added, both may
            // find the newer version, so those rows ask for at least one download.
            QCOMPARE(manager.downloadsStarted, downloads);
        }
        QVERIFY(server.lastRequest.contains("Accept: application/json"));
        QVERIFY(server.lastRequest.contains("Cache-Control: no-cache"));
        // The flag must fall with every outcome, or the next automatic check would show boxes as
        // if the user had asked.
        QVERIFY(!manager.userFlag());
        if (icon < 0) {
            QVERIFY(manager.messages.isEmpty());
        } else {
            QCOMPARE(manager.messages.size(), 1);
            QCOMPARE(int(manager.messages[0].icon), icon);
            QCOMPARE(manager.messages[0].title, title);
            QCOMPARE(manager.messages[0].text, text);
        }
        if (downloads) {
            QVERIFY(manager.downloadsStarted >= 1);
            QVERIFY(manager.deferralTimerActive());
            // Each download found its question: the offer is made along with the start of the
            // download, not after it.
            QCOMPARE(manager.prompts, manager.downloadsStarted);
        } else {
            QCOMPARE(manager.downloadsStarted, 0);
            // A version that is not newer, or an answer that failed, must leave no offer behind.
            QVERIFY(manager.offered().isEmpty());
        }
    }

    void connectionRefused() {
        quint16 port = 0;
        {
            // Listening for a moment finds a free port. The probe closes at the end of this block,
            // so connections to that port are then refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        TestUpdateManager manager;
        manager.configure(QStringLiteral("http://127.0.0.1:%1/m.json").arg(port));
        QTRY_VERIFY(!manager.isPending());
        QVERIFY(manager.messages.isEmpty()); // automatic check: nothing shown
        // The same failure, now asked for by the user, has to be told.
        manager.requestUpdateCheck(true);
        QTRY_VERIFY(!manager.isPending());
        QCOMPARE(manager.messages.size(), 1);
        QCOMPARE(manager.messages[0].title, QStringLiteral("Update check failed"));
        QCOMPARE(manager.messages[0].text,
                 QStringLiteral("Brevane could not check for updates. Please try again later."));
    }

    void unconfigured() {
        TestUpdateManager manager;
        manager.requestUpdateCheck(false);
        QVERIFY(manager.messages.isEmpty());
        manager.requestUpdateCheck(true);
        QCOMPARE(manager.messages.size(), 1);
        QCOMPARE(int(manager.messages[0].icon), int(UpdateManager::MessageIcon::Warning));
        QCOMPARE(manager.messages[0].title, QStringLiteral("Update check unavailable"));
        QCOMPARE(manager.messages[0].text,
                 QStringLiteral("The update service has not been configured for this application."));
        QVERIFY(!manager.userFlag());
        // A plain-HTTP address is never fetched by the real manager.
        UpdateManager plain;
        // The base class is used directly, without the test's wider address rule. The same kind of
        // address is fetched in the other tests, so the missing request is due to that rule.
        plain.onCoreStartedChanged(true);
        QCoreApplication::processEvents();
        ManifestServer server;
        QVERIFY(server.start());
        plain.applyConfiguration(plain.getCoreSerial(), server.url(), 3600, 3600);
        // Gives a request time to arrive; without the wait the count would be 0 in either case.
        QTest::qWait(200);
        QCOMPARE(server.requests, 0);
    }

    void inProgress() {
        ManifestServer server;
        QVERIFY(server.start());
        server.body = manifest("2.0.70");
        TestUpdateManager manager;
        manager.configure(server.url());
        QTRY_VERIFY(!manager.isPending());
        // The automatic check has already used the server, so later counts are compared with this
        // number and not with 0.
        const int before = server.requests;
        // A path that is set is enough to count as an update in progress, whether or not the file
        // exists.
        manager.setStaged(QStringLiteral("/nonexistent/staged.exe"));
        QVERIFY(manager.isUpdateInProgress());
        manager.requestUpdateCheck(false);
        QVERIFY(manager.messages.isEmpty());
        manager.requestUpdateCheck(true);
        QCOMPARE(manager.messages.size(), 1);
        QCOMPARE(int(manager.messages[0].icon), int(UpdateManager::MessageIcon::Information));
        QCOMPARE(manager.messages[0].title, QStringLiteral("Update in progress"));
        QCOMPARE(manager.messages[0].text, QStringLiteral("An update is already downloading or waiting to install. "
                                                          "Installation will wait until calls have finished."));
        QVERIFY(!manager.userFlag());
        QTest::qWait(100);
        QCOMPARE(server.requests, before);
    }

    // A stopping core ends the check without a word, even one the user has joined: reply, user
    // flag and check timer are all cleared within the call.
    void coreStopAbortsCheck() {
        ManifestServer server;
        QVERIFY(server.start());
        // Keeps the reply open, so the check is certainly still running when the core stops.
        server.answer = false;
        TestUpdateManager manager;
        manager.configure(server.url());
        QTRY_COMPARE(server.requests, 1);
        QVERIFY(manager.isPending());
        manager.requestUpdateCheck(true); // joins the check under way
        QCOMPARE(server.requests, 1);
        manager.onCoreStartedChanged(false);
        QVERIFY(!manager.isPending());
        QVERIFY(!manager.userFlag());
        QVERIFY(!manager.checkTimerActive());
        // An aborted reply could still report its end through the event loop, and must not lead to
        // a message then.
        QTest::qWait(100);
        QVERIFY(manager.messages.isEmpty());
    }

    void updateLogLine() {
        TestUpdateManager manager;
        // Other tests write to the same log, and the pattern below allows exactly one line.
        QFile::remove(manager.logFile());
        // The %1 must come out unchanged: text passed to the log is not a format string.
        manager.appendUpdateLog(QStringLiteral("hello %1"));
        QFile file(manager.logFile());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString line = QString::fromUtf8(file.readAll());
        static const QRegularExpression format(
                QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\[app\\] hello %1\\n$"));
        QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
    }

    // The manifest rules by themselves, without server or core. The running version is passed in,
    // so the application's version plays no part.
    void parseManifest_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("running");
        QTest::addColumn<int>("expected");
        const int invalid = int(UpdateManager::ManifestParseResult::Invalid);
        const int upToDate = int(UpdateManager::ManifestParseResult::UpToDate);
        const int available = int(UpdateManager::ManifestParseResult::UpdateAvailable);
        // Swaps one piece of a valid manifest, so that a row breaks a single rule and the result
        // can be put down to it.
        auto with = [](const char *from, const char *to) { return manifest("2.1.0").replace(from, to); };
        const QString running = QStringLiteral("2.0.70");

        QTest::newRow("newer") << manifest("2.1.0") << running << available;
        QTest::newRow("four parts") << manifest("2.1.0.7") << running << available;
        QTest::newRow("same") << manifest("2.0.70") << running << upToDate;
        QTest::newRow("older") << manifest("2.0.69") << running << upToDate;
        QTest::newRow("longer same") << manifest("2.0.70.0") << running << upToDate;
        QTest::newRow("longer newer") << manifest("2.0.70.1") << running << available;
        QTest::newRow("schema 2") << manifest("2.1.0", 2) << running << invalid;
        QTest::newRow("product case") << manifest("2.1.0", 1, QStringLiteral("brevane pbx")) << running << invalid;
        QTest::newRow("platform") << with("linux-x64", "windows-x64") << running << invalid;
        QTest::newRow("no signature") << with("\"signature\": \"c2lnbmF0dXJl\", ", "") << running << invalid;
        QTest::newRow("signature not base64") << with("c2lnbmF0dXJl", "c2lnbmF0dXJl!") << running << invalid;
        // 1025 bytes become 342 groups of four characters, 1368 in all. The text is valid Base64,
        // so it is refused for its length alone.
        QTest::newRow("signature too long")
                << with("c2lnbmF0dXJl", QByteArray(1025, 'x').toBase64().constData()) << running << invalid;
        QTest::newRow("two parts") << manifest("2.1") << running << invalid;
        QTest::newRow("five parts") << manifest("2.1.0.0.1") << running << invalid;
        QTest::newRow("seven digits") << manifest("2.1.1234567") << running << invalid;
        // The manifest is valid here; with a running version that is no number there is nothing to
        // compare it with, and no update is offered.
        QTest::newRow("running odd") << manifest("2.1.0") << QStringLiteral("dev") << invalid;
        // Blanks around the digest are removed and its letters lowered, as the result is compared
        // with 64 small letters.
        QTest::newRow("sha upper, blanks")
                << with(QByteArray(64, 'a').constData(), (" " + QByteArray(64, 'A') + " ").constData()) << running
                << available;
        QTest::newRow("sha short") << with(QByteArray(64, 'a').constData(), "abc") << running << invalid;
        QTest::newRow("http download") << with("https://", "http://") << running << invalid;
        QTest::newRow("no host") << with("https://updates.example.test/", "https:///") << running << invalid;
        QTest::newRow("user info") << with("https://", "https://user:pw@") << running << invalid;
        QTest::newRow("size 0") << with("\"size\": 1234", "\"size\": 0") << running << invalid;
        QTest::newRow("size -5") << with("\"size\": 1234", "\"size\": -5") << running << invalid;
        QTest::newRow("size 1.5") << with("\"size\": 1234", "\"size\": 1.5") << running << invalid;
        QTest::newRow("size over") << with("\"size\": 1234", "\"size\": 1073741825") << running << invalid;
        // The limit itself, 1024 * 1024 * 1024 bytes, is still allowed; the row above is one byte
        // more.
        QTest::newRow("size max") << with("\"size\": 1234", "\"size\": 1073741824") << running << available;
        // A number written as a string is refused, not converted.
        QTest::newRow("size string") << with("\"size\": 1234", "\"size\": \"1234\"") << running << invalid;
        QTest::newRow("array") << QByteArray("[]") << running << invalid;
    }
    void parseManifest() {
        QFETCH(QByteArray, body);
        QFETCH(QString, running);
        QFETCH(int, expected);
        UpdateManager::UpdateManifest result;
        QCOMPARE(int(UpdateManager::parseManifest(body, running, result)), expected);
        if (expected == int(UpdateManager::ManifestParseResult::UpdateAvailable)) {
            QCOMPARE(result.sha256, QString(64, QLatin1Char('a')));
            QCOMPARE(result.signature, QStringLiteral("c2lnbmF0dXJl"));
            QVERIFY(result.downloadUrl.startsWith(QStringLiteral("https://updates.example.test/")));
            QVERIFY(result.size > 0);
        } else {
            // The result is filled only for a newer version. It stays empty for an older or equal
            // one too, not just for an invalid manifest.
            QVERIFY(result.version.isEmpty());
        }
    }
};

// The include below is needed because classes with Q_OBJECT are defined in this source file and
// not in a header; without it their meta-object code would be missing when linking.
QTEST_MAIN(TstUpdateManager)
#include "tst_update_manager.moc"
