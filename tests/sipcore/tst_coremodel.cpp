#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/QueuedSignalSpy.hpp"
#include "common/ThreadConnections.hpp"

#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/call_log.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"
#include "talvio/message_waiting.hh"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>

// Starts a real SIP core through CoreModel on its own thread (loopback only) and stops it again.
class TestCoreModel : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mModel;

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir,
                                        QByteArray(coretest::LoopbackSip) +
                                                "[app]\nprovisioning_username=tenant\nprovisioning_password=secret\n"
                                                "provisioning_domain=prov.example.com\n"));
        mSipThread.start();
    }

    void instanceIsEmptyBeforeCreate() { QVERIFY(!CoreModel::getInstance()); }

    void createKeepsTheFirstInstance() {
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        QVERIFY(mModel);
        QCOMPARE(mModel->thread(), &mSipThread);
        QThread other;
        auto second = CoreModel::create("ignored", &other);
        QCOMPARE(second.get(), mModel.get());
        QCOMPARE(CoreModel::getInstance().get(), mModel.get());
        QVERIFY(!mModel->getConfiguringStatus().has_value()); // nothing reported yet
    }

    // The core reaches On; globalStateChanged is emitted on the SIP-core thread, where every callback arrives.
    void startReachesOnThroughTheSignal() {
        std::atomic<QThread *> emittingThread{nullptr};
        std::atomic<int> lastState{-1};
        coretest::ThreadConnections hooks(mModel.get());
        hooks << connect(
                mModel.get(), &CoreModel::globalStateChanged, this,
                [&](const std::shared_ptr<talvio::Core> &, talvio::GlobalState state, const std::string &) {
                    emittingThread = QThread::currentThread();
                    lastState = int(state);
                },
                Qt::DirectConnection);
        coretest::QueuedSignalSpy spy(mModel.get(), &CoreModel::globalStateChanged);
        bool started = false;
        runOnSipThread([&]() { started = mModel->start(); });
        QVERIFY(started);
        QTRY_COMPARE(lastState.load(), int(talvio::GlobalState::On));
        QCOMPARE(emittingThread.load(), &mSipThread);
        QVERIFY(spy.count() >= 1);
        bool isOn = false;
        runOnSipThread([&]() { isOn = mModel->getCore()->getGlobalState() == talvio::GlobalState::On; });
        QVERIFY(isOn);
        // The configuring report written on the SIP-core thread is read safely here.
        auto report = mModel->getConfiguringReport();
        if (report.reported) QVERIFY(mModel->getConfiguringStatus().has_value());
    }

    // The provisioning domain names where the credential goes: before any provisioning address is stored, a link to
    // a host outside it is not taken for the first one, which would name the credential's host. It gets no
    // credential, and the starts on it would send none either.
    void firstLinkOutsideTheDomainGetsNoCredential() {
        bool accepted = false, startsWithCredential = true;
        std::shared_ptr<const talvio::AuthInfo> credential;
        std::string uri;
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            QVERIFY(core->getProvisioningUri().empty());
            accepted = mModel->setFetchConfig("https://other.example/first.xml");
            credential = core->findAuthInfo("PBX", "tenant", "other.example");
            uri = core->getProvisioningUri();
            startsWithCredential = CoreModel::isProvisioningCredentialHost(core->getConfig(), "other.example");
            core->setProvisioningUri("");
            core->getConfig()->cleanEntry("app", "provisioning_credential_host");
        });
        QVERIFY(accepted);
        QCOMPARE(uri, std::string("https://other.example/first.xml"));
        QVERIFY(!credential);
        QVERIFY(!startsWithCredential);
    }

    // A fetched configuration address is handed to the core and a restart is asked for; the provisioning
    // credential goes only to an https address of the provisioning domain, and a plain http address is refused, as
    // the later refreshes refuse it.
    void fetchConfigArmsTheCredentialOnlyOverHttps() {
        coretest::QueuedSignalSpy restartSpy(mModel.get(), &CoreModel::requestRestart);
        coretest::QueuedSignalSpy failedSpy(mModel.get(), &CoreModel::fetchConfigFailed);
        bool httpsAccepted = false, otherAccepted = false, httpAccepted = true, windowsPathAccepted = true;
        std::shared_ptr<const talvio::AuthInfo> httpsCredential, otherCredential, httpCredential;
        std::string uri;
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            httpsAccepted = mModel->setFetchConfig("https://Prov.Example.com/cfg.xml");
            uri = core->getProvisioningUri();
            httpsCredential = core->findAuthInfo("PBX", "tenant", "prov.example.com");
            otherAccepted = mModel->setFetchConfig("https://other.example/cfg.xml");
            otherCredential = core->findAuthInfo("PBX", "tenant", "other.example");
            httpAccepted = mModel->setFetchConfig("http://other.example/cfg.xml");
            httpCredential = core->findAuthInfo("PBX", "tenant", "other.example");
            windowsPathAccepted = mModel->setFetchConfig("C:\\conf\\cfg.xml");
            core->setProvisioningUri("");
        });
        QVERIFY(otherAccepted);
        QVERIFY(!otherCredential);
        QVERIFY(httpsAccepted);
        QCOMPARE(QString::fromStdString(uri), QString("https://prov.example.com/cfg.xml"));
        QVERIFY(httpsCredential);
        QVERIFY(!httpAccepted);
        QVERIFY(!httpCredential);
        QCOMPARE(failedSpy.count(), 1);
        QVERIFY(!windowsPathAccepted);
        QCOMPARE(restartSpy.count(), 2);
    }

    // While the configuration file cannot be written: a link is refused and said so (the restart would read the
    // file without it), and a document the core's provisioning applied is said not saved.
    void notSavedIsTold() {
        const QString path = mDir.filePath("talviorc");
        QVERIFY(QFile::rename(path, path + ".kept") && QDir().mkdir(path));
        coretest::QueuedSignalSpy restart(mModel.get(), &CoreModel::requestRestart);
        coretest::QueuedSignalSpy failed(mModel.get(), &CoreModel::fetchConfigFailed);
        coretest::QueuedSignalSpy notSaved(mModel.get(), &CoreModel::appliedNotSaved);
        bool taken = true;
        std::string uri = "unread", before;
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            before = core->getProvisioningUri();
            taken = mModel->setFetchConfig("https://prov.example.com/unsaved.xml");
            uri = core->getProvisioningUri();
            mModel->onConfiguringStatus(core, talvio::ConfiguringState::Successful, "Provisioning successful");
        });
        QVERIFY(QDir().rmdir(path) && QFile::rename(path + ".kept", path));
        QVERIFY(!taken);
        QCOMPARE(uri, before);
        QCOMPARE(restart.count(), 0);
        QCOMPARE(failed.count(), 1);
        // Without the catalogues, the text's id.
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("fetching_config_not_saved_error_message"));
        QCOMPARE(notSaved.count(), 1);
        QCOMPARE(notSaved.first().at(0).toString(), path);
    }

    // The provisioning host's Basic request gets the stored credential, and the document is asked for again once,
    // 250 ms later (the core is to start again, which fetches it): a second request schedules nothing more. A Basic
    // request of another host gets nothing and goes to the windows as any other request. The fetch itself is tested
    // against a server in tst_coremodel_provisioning.
    void provisioningBasicAnswerRetriesOnce() {
        coretest::MessageLog::install();
        coretest::MessageLog::take();
        coretest::QueuedSignalSpy requested(mModel.get(), &CoreModel::authenticationRequested);
        coretest::QueuedSignalSpy restart(mModel.get(), &CoreModel::requestRestart);
        std::string supplied, again, foreign;
        bool retried = false;
        std::string uri;
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            QVERIFY(mModel->setFetchConfig("https://prov.example.com/cfg.xml"));
            auto info = talvio::Factory::get()->createAuthInfo("", "", "", "", "", "prov.example.com");
            mModel->onAuthenticationRequested(core, info, talvio::AuthMethod::Basic);
            supplied = info->getPassword();
            retried = mModel->property("provisioningAuthenticationRetried").toBool();
            auto second = talvio::Factory::get()->createAuthInfo("", "", "", "", "", "prov.example.com");
            mModel->onAuthenticationRequested(core, second, talvio::AuthMethod::Basic);
            again = second->getPassword();
            auto other = talvio::Factory::get()->createAuthInfo("", "", "", "", "", "evil.example");
            mModel->onAuthenticationRequested(core, other, talvio::AuthMethod::Basic);
            foreign = other->getPassword();
        });
        QVERIFY(!supplied.empty());
        QCOMPARE(again, supplied);
        QVERIFY(retried);
        QVERIFY(foreign.empty());
        QCOMPARE(requested.count(), 1);
        // The retry, 250 ms later, asks for the start that fetches the document again (after the start that the
        // new address asked for).
        QTRY_COMPARE(restart.count(), 2);
        QTest::qWait(300);
        QCOMPARE(restart.count(), 2);
        runOnSipThread([&]() { uri = mModel->getCore()->getProvisioningUri(); });
        QCOMPARE(QString::fromStdString(uri), QStringLiteral("https://prov.example.com/cfg.xml"));
        const QStringList log = coretest::MessageLog::take();
        coretest::MessageLog::uninstall();
        int scheduled = 0;
        for (const QString &line : log)
            scheduled += line.contains("Scheduled authenticated remote-provisioning retry");
        QCOMPARE(scheduled, 1);
        QVERIFY(coretest::MessageLog::contains(log, "Rejected a Basic authentication request from a non-provisioning"));
        runOnSipThread([&]() {
            mModel->getCore()->setProvisioningUri("");
            mModel->onConfiguringStatus(mModel->getCore(), talvio::ConfiguringState::Skipped, "");
        });
    }

    // The voicemail indicator: waiting, the count of new messages and the mailbox reach the signals.
    void messageWaitingReachesTheSignals() {
        std::string error;
        auto mwi = talvio::MessageWaitingIndication::parse(
                "Messages-Waiting: yes\r\nMessage-Account: sip:5000@pbx.example\r\nVoice-Message: 3/1\r\n", error);
        QVERIFY2(mwi, error.c_str());
        coretest::QueuedSignalSpy waiting(mModel.get(), &CoreModel::globalMessageWaitingIndicationChanged);
        coretest::QueuedSignalSpy mailbox(mModel.get(), &CoreModel::messageWaitingMailboxChanged);
        runOnSipThread([&]() { mModel->onMessageWaitingIndicationChanged(mModel->getCore(), nullptr, mwi); });
        QCOMPARE(waiting.count(), 1);
        QCOMPARE(waiting.at(0).at(0).toBool(), true);
        QCOMPARE(waiting.at(0).at(1).toInt(), 3);
        QCOMPARE(mailbox.count(), 1);
        QCOMPARE(mailbox.at(0).at(0).toString(), QStringLiteral("5000"));
        runOnSipThread([&]() { mModel->onMessageWaitingIndicationChanged(mModel->getCore(), nullptr, nullptr); });
        QCOMPARE(waiting.count(), 2);
        QCOMPARE(waiting.at(1).at(0).toBool(), false);
        QCOMPARE(mailbox.count(), 1);
    }

    // A missed call is one more unread notification, another end of call is none; reactions are relayed only
    // while the chat feature is on.
    void missedCallAndReactionGates() {
        coretest::QueuedSignalSpy unread(mModel.get(), &CoreModel::unreadNotificationsChanged);
        coretest::QueuedSignalSpy logs(mModel.get(), &CoreModel::callLogUpdated);
        coretest::QueuedSignalSpy reactions(mModel.get(), &CoreModel::newMessageReaction);
        std::shared_ptr<SettingsModel> settings;
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            auto from = talvio::Address::parse("sip:bob@127.0.0.1");
            auto to = talvio::Address::parse("sip:alice@127.0.0.1");
            auto missed = std::make_shared<talvio::CallLog>("missed-1", talvio::Call::Dir::Incoming, from, to, 0);
            missed->setStatus(talvio::Call::Status::Missed);
            mModel->onCallLogUpdated(core, missed);
            auto answered = std::make_shared<talvio::CallLog>("answered-1", talvio::Call::Dir::Incoming, from, to, 0);
            answered->setStatus(talvio::Call::Status::Success);
            mModel->onCallLogUpdated(core, answered);
            settings = SettingsModel::create();
            core->getConfig()->setInt("ui", "disable_chat_feature", 1);
            mModel->onNewMessageReaction(core, nullptr, nullptr, nullptr);
            core->getConfig()->setInt("ui", "disable_chat_feature", 0);
            mModel->onNewMessageReaction(core, nullptr, nullptr, nullptr);
        });
        QCOMPARE(logs.count(), 2);
        QCOMPARE(unread.count(), 1);
        QCOMPARE(reactions.count(), 1);
        runOnSipThread([&]() { settings.reset(); });
    }

    // The configuring report is written on the SIP-core thread and read here under its lock.
    void configuringReportCrossesThreads() {
        coretest::QueuedSignalSpy spy(mModel.get(), &CoreModel::configuringStatus);
        runOnSipThread([&]() {
            mModel->onConfiguringStatus(mModel->getCore(), talvio::ConfiguringState::Failed, "unreachable");
        });
        QCOMPARE(spy.count(), 1);
        auto report = mModel->getConfiguringReport();
        QVERIFY(report.reported);
        QCOMPARE(report.status, talvio::ConfiguringState::Failed);
        QCOMPARE(report.message, QString("unreachable"));
        QCOMPARE(mModel->getConfiguringStatus(), std::optional(talvio::ConfiguringState::Failed));
        QCOMPARE(mModel->getConfiguringMessage(), QString("unreachable"));
    }

    // The settings objects the shell creates right after the start read the core's configuration.
    void settingsFollowTheCore() {
        std::shared_ptr<SettingsModel> settings;
        QSharedPointer<SettingsCore> settingsCore;
        runOnSipThread([&]() {
            settings = SettingsModel::create();
            settings->setConfigLocale("de");
            settingsCore = SettingsCore::create();
            mModel->setDownloadPath();
        });
        QVERIFY(settings);
        QVERIFY(settingsCore);
        QCOMPARE(settingsCore->thread(), QThread::currentThread());
        QCOMPARE(settingsCore->getConfigLocale(), QString("de"));
        QCOMPARE(settingsCore->getAutoCheckForUpdateOnStart(), false);
        QSignalSpy localeSpy(settingsCore.get(), &SettingsCore::configLocaleChanged);
        runOnSipThread([&]() { settings->setConfigLocale("fr"); });
        QTRY_COMPARE(localeSpy.count(), 1);
        QCOMPARE(settingsCore->getConfigLocale(), QString("fr"));
        // A request from the user interface reaches the model and comes back.
        QSignalSpy exitSpy(settingsCore.get(), &SettingsCore::exitOnCloseChanged);
        settingsCore->setProperty("exitOnClose", true);
        QTRY_COMPARE(exitSpy.count(), 1);
        QCOMPARE(settingsCore->getExitOnClose(), true);
        settingsCore.reset();
    }

    // A second start on the same model replaces the core and keeps one tick iterating it.
    void restartKeepsOneIterateTimer() {
        std::shared_ptr<talvio::Core> first;
        runOnSipThread([&]() {
            first = mModel->getCore();
            first->stop();
            mModel->start();
        });
        std::shared_ptr<talvio::Core> second;
        runOnSipThread([&]() { second = mModel->getCore(); });
        QVERIFY(second);
        QVERIFY(second != first);
        int ticks = 0;
        runOnSipThread([&]() { ticks = mModel->findChildren<QObject *>(QStringLiteral("iterateTick")).size(); });
        QCOMPARE(ticks, 1);
        QTRY_VERIFY_WITH_TIMEOUT(
                [&]() {
                    bool on = false;
                    runOnSipThread([&]() { on = mModel->getCore()->getGlobalState() == talvio::GlobalState::On; });
                    return on;
                }(),
                10000);
    }

    void stopTurnsTheCoreOff() {
        std::shared_ptr<talvio::Core> core;
        runOnSipThread([&]() { core = mModel->getCore(); });
        coretest::QueuedSignalSpy spy(mModel.get(), &CoreModel::globalStateChanged);
        runOnSipThread([&]() { mModel->stop(); });
        QTRY_VERIFY(!spy.isEmpty());
        auto last = spy.last();
        QCOMPARE(last.at(1).value<talvio::GlobalState>(), talvio::GlobalState::Off);
        std::shared_ptr<talvio::Core> after;
        runOnSipThread([&]() { after = mModel->getCore(); });
        QVERIFY(!after);
        QCOMPARE(core->getGlobalState(), talvio::GlobalState::Off);
    }

    void instanceIsEmptyAfterTheThreadFinished() {
        mModel.reset();
        mSipThread.quit();
        QVERIFY(mSipThread.wait(10000));
        QVERIFY(!CoreModel::getInstance());
        QVERIFY(!SettingsModel::getInstance());
        QCOMPARE(Thread::getViolationCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCoreModel)
#include "tst_coremodel.moc"
