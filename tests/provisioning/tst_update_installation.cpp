// An update from the manifest to the hand-over, against a local HTTPS server and the program's SIP core: the offered
// package is downloaded, its size, SHA-256 and signature are checked, and once installation is asked for and no
// call runs a copy of the updater is started with the package and the program quits. Packages that fail a check are
// refused, and old updater copies are swept.

#include "crm/CrmTestSupport.hpp"
#include "updates/UpdateTestSupport.hpp"

#include "provisioning/UpdateManager.hpp"

#include <QDirIterator>
#include <QProcess>
#include <QTest>
#include <utime.h>

namespace {
struct ShownMessage {
    QString title;
    QString text;
};

// The manager with its boxes recorded, the test's publisher key, a stand-in for the installed updater and no quit.
class InstallingUpdateManager : public UpdateManager {
public:
    QList<ShownMessage> messages;
    int quits = 0;
    bool callsRunning = false;

    InstallingUpdateManager(const QString &key, const QString &updater) {
        publisherKeyPath = key;
        installedUpdaterPath = updater;
        setActiveCallsProbe([this]() { return callsRunning; });
    }
    bool verified() const { return installerVerified; }
    QString staged() const { return stagedInstallerPath; }
    QString log() const { return logPath; }
    bool waitingForCalls() const { return callWaitTimer.isActive(); }
    void retry() { tryInstall(); }

protected:
    void showMessage(MessageIcon, const QString &title, const QString &text) override {
        messages.append({title, text});
    }
    void showUpdatePrompt() override { promptShown = true; }
    void quitApplication() override { ++quits; }
};

QString readText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TstUpdateInstallation : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    crmtest::HttpsServer mServer;
    coretest::SipCoreThread mSip;
    QString mFolder, mPackage, mUpdater, mArguments;
    QByteArray mPackageBytes;

    QByteArray manifest(const QByteArray &signature, qint64 size = -1, const QString &digest = QString()) const {
        QJsonObject object{{"schemaVersion", 1},
                           {"product", "Brevane PBX"},
                           {"platform", "linux-x64"},
                           {"version", "2.0.71"},
                           {"downloadUrl", mServer.base() + "/BrevanePBX-2.0.71.deb"},
                           {"sha256", digest.isEmpty() ? updatetest::sha256(mPackage).toUpper() : digest},
                           {"size", double(size < 0 ? mPackageBytes.size() : size)},
                           {"signature", QString::fromLatin1(signature)},
                           {"releaseNotes", "Fixes"}};
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    void serve(const QByteArray &manifestBody, const QByteArray &package) {
        mServer.on("GET /manifest.json", [manifestBody](const crmtest::Request &) {
            return crmtest::Response{200, manifestBody, "application/json"};
        });
        mServer.on("GET /BrevanePBX-2.0.71.deb", [package](const crmtest::Request &) {
            return crmtest::Response{200, package, "application/vnd.debian.binary-package"};
        });
    }

    std::unique_ptr<InstallingUpdateManager> startManager(const QString &updater = QString()) {
        auto manager = std::make_unique<InstallingUpdateManager>(mFolder + "/publisher.pem",
                                                                 updater.isEmpty() ? mUpdater : updater);
        QFile::remove(manager->log());
        manager->onCoreStartedChanged(true);
        return manager;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        // The update log and folder live in this test's own data folder: other test programs running at the same
        // time write theirs elsewhere.
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, mDir.filePath(QString::fromLatin1(name)).toUtf8());
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.70"));
        mFolder = mDir.path();
        QVERIFY(mServer.start(mFolder, "updates"));
        QVERIFY(updatetest::makeKey(mFolder, "publisher"));
        QVERIFY(updatetest::makeKey(mFolder, "other"));
        mPackage = updatetest::buildPackage(mFolder, "2.0.71");
        QFile package(mPackage);
        QVERIFY(package.open(QIODevice::ReadOnly));
        mPackageBytes = package.readAll();
        // The updater's stand-in writes down its arguments.
        mUpdater = mFolder + "/updater.sh";
        mArguments = mFolder + "/arguments";
        QFile updater(mUpdater);
        QVERIFY(updater.open(QIODevice::WriteOnly));
        updater.write(
                QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1.part'\nmv '%1.part' '%1'\n")
                        .arg(mArguments)
                        .toUtf8());
        updater.close();
        QVERIFY(updater.setPermissions(updater.permissions() | QFileDevice::ExeOwner));
        QByteArray configuration = coretest::LoopbackSip;
        configuration += "[app]\nupdate_manifest_url=" + mServer.base().toUtf8() + "/manifest.json\n";
        QVERIFY(coretest::prepareFolder(mDir, configuration));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    // Offered, downloaded, verified; the hand-over waits for the calls to end, then the updater's copy starts with
    // the package and the program quits.
    void handedOver() {
        serve(manifest(updatetest::sign(mFolder, "publisher", mPackage)), mPackageBytes);
        auto manager = startManager();
        manager->callsRunning = true;
        QTRY_VERIFY(manager->verified());
        QVERIFY(manager->messages.isEmpty());
        const QString staged = manager->staged();
        QVERIFY(staged.endsWith("/updates/BrevanePBX-2.0.71.deb"));
        QFile file(staged);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), mPackageBytes);

        manager->requestInstall();
        QVERIFY(manager->waitingForCalls());
        QTest::qWait(200);
        QCOMPARE(manager->quits, 0);
        manager->callsRunning = false;
        manager->retry();
        QTRY_COMPARE(manager->quits, 1);
        QTRY_VERIFY(QFileInfo::exists(mArguments));
        const QStringList arguments = readText(mArguments).split('\n', Qt::SkipEmptyParts);
        const QStringList expected{"--pid",       QString::number(QCoreApplication::applicationPid()),
                                   "--installer", staged,
                                   "--sha256",    updatetest::sha256(mPackage),
                                   "--size",      QString::number(mPackageBytes.size()),
                                   "--signature", QString::fromLatin1(updatetest::sign(mFolder, "publisher", mPackage)),
                                   "--restart",   QCoreApplication::applicationFilePath(),
                                   "--log",       manager->log()};
        QCOMPARE(arguments, expected);
        const QString log = readText(manager->log());
        QVERIFY(log.contains(" [app] version offered=2.0.71 download host=127.0.0.1 filename=BrevanePBX-2.0.71.deb"));
        QVERIFY(log.contains(" [app] download started filename=BrevanePBX-2.0.71.deb"));
        QVERIFY(log.contains(" [app] signature result=valid publisher=\""));
        // The copy lies beside the log, under a name of its own.
        const QRegularExpression launch(" \\[app\\] helper launch path=(.*/BrevaneUpdater-[0-9a-f-]{36})\n");
        const auto match = launch.match(log);
        QVERIFY2(match.hasMatch(), qPrintable(log));
        QCOMPARE(QFileInfo(match.captured(1)).absolutePath(), QFileInfo(manager->log()).absolutePath());
        QVERIFY(QFileInfo(match.captured(1)).isExecutable());

        // The updater itself takes these arguments and the staged package: the program's process (here one that
        // ends), its restart and the publisher key replaced by the test's, and a service socket where no service
        // listens. It finds the size, SHA-256 and signature right, waits for the service in vain and installs
        // nothing; as no service runs, nothing can be installing, and it starts the program again.
        QStringList real = arguments;
        QProcess softphone;
        softphone.start(QStringLiteral("/bin/sleep"), {"0.3"});
        QVERIFY(softphone.waitForStarted());
        real[real.indexOf("--pid") + 1] = QString::number(softphone.processId());
        const QString restarted = mFolder + "/restarted";
        const QString restart = mFolder + "/restart.sh";
        QFile script(restart);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(restarted).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        real[real.indexOf("--restart") + 1] = restart;
        real << "--service-socket" << mFolder + "/no-service.sock"
             << "--publisher-key" << mFolder + "/publisher.pem";
        QProcess updater;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No desktop notification from the test.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        updater.setProcessEnvironment(environment);
        updater.setProcessChannelMode(QProcess::ForwardedChannels);
        updater.start(qEnvironmentVariable("BREVANE_UPDATER"), real);
        QVERIFY(updater.waitForFinished(60000));
        QCOMPARE(updater.exitCode(), 11);
        QVERIFY(softphone.state() == QProcess::NotRunning || softphone.waitForFinished(1000));
        const QString updaterLog = readText(manager->log());
        QVERIFY2(updaterLog.contains(" [helper] main application exit observed"), qPrintable(updaterLog));
        QVERIFY(updaterLog.contains(
                QStringLiteral(" [helper] expected size=%1 actual size=%1").arg(mPackageBytes.size())));
        QVERIFY(updaterLog.contains(" [helper] signature result=valid publisher=\""));
        QVERIFY(updaterLog.contains(" [helper] installer launch/wait failed: The update service is not running."));
        QTRY_VERIFY(QFileInfo::exists(restarted));
    }

    // Every failed check abandons the update with its reason: nothing stays staged, nothing is handed over.
    void refused_data() {
        QTest::addColumn<QString>("signer");
        QTest::addColumn<int>("change"); // 0: none, 1: a byte changed, 2: one byte short, 3: ten bytes more
        QTest::addColumn<QString>("reason");
        QTest::newRow("changed byte") << "publisher" << 1 << "Downloaded installer SHA-256 mismatch";
        QTest::newRow("another key") << "other" << 0
                                     << "The update package's signature was not accepted: the signature is not the "
                                        "publisher's";
        QTest::newRow("short") << "publisher" << 2 << "Downloaded installer size mismatch";
        QTest::newRow("longer") << "publisher" << 3 << "Installer download failed (network error 5)";
    }
    void refused() {
        QFETCH(QString, signer);
        QFETCH(int, change);
        QFETCH(QString, reason);
        QByteArray served = mPackageBytes;
        if (change == 1) served[served.size() / 2] = char(served[served.size() / 2] ^ 1);
        if (change == 2) served.chop(1);
        if (change == 3) served += QByteArray(10, 'x');
        serve(manifest(updatetest::sign(mFolder, signer, mPackage)), served);
        auto manager = startManager();
        QTRY_COMPARE(manager->messages.size(), 1);
        QCOMPARE(manager->messages[0].title, QStringLiteral("Update verification failed"));
        // More bytes than announced are cut off by the size limit, or refused as they arrive.
        const QStringList reasons = QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("longer")
                                            ? QStringList{reason, "Downloaded installer exceeds the expected size"}
                                            : QStringList{reason};
        bool matched = false;
        for (const QString &candidate : reasons) {
            matched = manager->messages[0].text ==
                      QStringLiteral("The downloaded update could not be verified and was not executed.\n\n%1\n\nThe "
                                     "currently installed version is unchanged.")
                              .arg(candidate);
            if (matched) {
                reason = candidate;
                break;
            }
        }
        QVERIFY2(matched, qPrintable(manager->messages[0].text));
        QVERIFY(!manager->isUpdateInProgress());
        QVERIFY(!manager->verified());
        QDir updates(QFileInfo(manager->log()).absolutePath() + "/updates");
        QCOMPARE(updates.entryList(QDir::Files), QStringList());
        QVERIFY(readText(manager->log()).contains(" [app] update aborted: " + reason));
    }

    // Without the updater installed the package stays staged and the program runs on.
    void updaterMissing() {
        QFile::remove(mArguments);
        serve(manifest(updatetest::sign(mFolder, "publisher", mPackage)), mPackageBytes);
        auto manager = startManager(mFolder + "/no-updater");
        QTRY_VERIFY(manager->verified());
        manager->requestInstall();
        QTRY_COMPARE(manager->messages.size(), 1);
        QCOMPARE(manager->messages[0].title, QStringLiteral("Update installation failed"));
        QCOMPARE(manager->messages[0].text, QStringLiteral("The secure update helper is not installed. The current "
                                                           "version will continue to run."));
        QCOMPARE(manager->quits, 0);
        QVERIFY(QFileInfo::exists(manager->staged()));
        QVERIFY(readText(manager->log()).contains(" [app] helper launch failed: helper is not installed"));
    }

    // Updater copies older than 7 days go, unless one of them runs; other files stay.
    void staleCopies() {
        QTemporaryDir folder;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto make = [&](const QString &name, int ageDays) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::WriteOnly)) return false;
            file.close();
            const QDateTime when = now.addDays(-ageDays);
            utimbuf times{time_t(when.toSecsSinceEpoch()), time_t(when.toSecsSinceEpoch())};
            return ::utime(QFile::encodeName(file.fileName()).constData(), &times) == 0;
        };
        const QString old = "BrevaneUpdater-0f0e0d0c-0b0a-0908-0706-050403020100";
        const QString upper = "BrevaneUpdater-0F0E0D0C-0B0A-0908-0706-0504030201FF";
        const QString young = "BrevaneUpdater-11111111-2222-3333-4444-555555555555";
        const QString running = "BrevaneUpdater-aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";
        const QString plain = "BrevaneUpdater";
        const QString noUuid = "BrevaneUpdater-old";
        QVERIFY(make(old, 8) && make(upper, 30) && make(young, 6) && make(running, 8) && make(plain, 30) &&
                make(noUuid, 30));
        QVERIFY(QFile::link(folder.filePath(old),
                            folder.filePath("BrevaneUpdater-99999999-9999-9999-9999-999999999999")));
        const int removed = UpdateManager::removeStaleUpdaters(folder.path(), {running.toLower()}, now);
        QCOMPARE(removed, 2);
        QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::System);
        left.sort();
        QStringList expected{young, running, plain, noUuid, "BrevaneUpdater-99999999-9999-9999-9999-999999999999"};
        expected.sort();
        QCOMPARE(left, expected);
        QCOMPARE(UpdateManager::removeStaleUpdaters(QStringLiteral("relative"), {}, now), 0);
        // The process list names this test's own program.
        const auto names = UpdateManager::runningProgramNames();
        QVERIFY(names && names->contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower()));
    }
};

QTEST_MAIN(TstUpdateInstallation)
#include "tst_update_installation.moc"
