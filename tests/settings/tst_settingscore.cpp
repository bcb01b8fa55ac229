#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"

#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/account.hh"
#include "talvio/conference.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/enums.hh"

#include <utility>

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// The settings core on the test's (GUI) thread, linked to the settings model on a SIP-core thread that runs a real
// SIP core from a temporary configuration.
class TestSettingsCore : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mCoreModel;
    std::shared_ptr<SettingsModel> mModel;
    QSharedPointer<SettingsCore> mCore;

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mCoreModel.get(), function, Qt::BlockingQueuedConnection);
    }
    QString configPath() const { return mDir.filePath("talviorc"); }
    // The configuration file as the next start would read it.
    std::shared_ptr<talvio::Config> writtenConfig() {
        runOnSipThread([&]() { QCOMPARE(mModel->getConfig()->sync(), 0); });
        return std::make_shared<talvio::Config>(configPath().toStdString(), "");
    }
    // Lets every step posted between the threads so far run, in both directions.
    void settle() {
        runOnSipThread([]() {});
        QCoreApplication::processEvents();
        runOnSipThread([]() {});
        QCoreApplication::processEvents();
    }
    // Runs save() and returns the outcome it reported.
    QList<QVariant> saveAndWait() {
        QSignalSpy finished(mCore.get(), &SettingsCore::saveFinished);
        mCore->save();
        if (!finished.wait(5000)) return {};
        return finished.takeFirst();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        mSipThread.start();
        mCoreModel = CoreModel::create(configPath(), &mSipThread);
        QVERIFY(mCoreModel);
        bool started = false;
        runOnSipThread([&]() { started = mCoreModel->start(); });
        QVERIFY(started);
        runOnSipThread([&]() {
            mModel = SettingsModel::create();
            mCore = SettingsCore::create();
        });
        QVERIFY(mModel);
        QVERIFY(mCore);
        QCOMPARE(mCore->thread(), QThread::currentThread());
        QCOMPARE(mModel->thread(), &mSipThread);
        QVERIFY(mCore->getIsSaved());
    }

    void cleanupTestCase() {
        mCore.reset();
        if (mCoreModel) runOnSipThread([&]() { mCoreModel->stop(); });
        mModel.reset();
        QCoreApplication::processEvents();
        mSipThread.quit();
        mSipThread.wait();
    }

    // The troubleshooting page waits for the upload's outcome behind a popup without Cancel: a settings object that
    // has no link to the SIP core's model tells the failure at once.
    void logUploadWithoutACoreEnds() {
        // Made as the program makes its settings object (on the SIP-core thread), but never linked to the model.
        QScopedPointer<SettingsCore> unlinked;
        QThread *gui = QThread::currentThread();
        runOnSipThread([&]() {
            unlinked.reset(new SettingsCore());
            unlinked->moveToThread(gui);
        });
        QSignalSpy ended(unlinked.get(), &SettingsCore::logsUploadTerminated);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Logs not sent: the SIP core is not running"));
        unlinked->sendLogs();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), false);
    }

    // The calibration goes to the SIP core, whose stages come back to the settings object: in progress, then an
    // outcome (a delay is then the value shown).
    void echoCalibrationReachesTheCoreAndComesBack() {
        QCOMPARE(mCore->getEchoCancellerCalibrationState(), -1);
        QList<int> stages;
        // The receiver goes with this function, however it ends: the handler never outlives the list it fills.
        QObject watcher;
        connect(mCore.get(), &SettingsCore::echoCancellerCalibrationStateChanged, &watcher,
                [&]() { stages << mCore->getEchoCancellerCalibrationState(); });
        mCore->startEchoCancellerCalibration();
        QTRY_VERIFY(!stages.isEmpty() && stages.last() != 0);
        const int last = stages.last();
        QVERIFY2(last == 1 || last == 2 || last == 3, qPrintable(QString::number(last)));
        if (last == 1) {
            int stored = -1;
            runOnSipThread([&]() { stored = mModel->getEchoCancellationCalibration(); });
            QTRY_COMPARE(mCore->getEchoCancellationCalibration(), stored);
        }
    }

    // The echo delay a calibration measured before is the one a settings object made later shows, and a copy of it
    // too; none measured is -1, which the page says is not measured. (A settings object read 0 ms, measured or not,
    // until a calibration of its own run.) A last calibration that heard no echo is the outcome a later settings
    // object starts with, whether a delay was measured before it or not (the page said "Not measured" after it).
    void echoDelayMeasuredBeforeIsRead_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("noEcho");
        QTest::addColumn<int>("state");
        QTest::newRow("measured") << 86 << false << -1;
        QTest::newRow("never measured") << -1 << false << -1;
        QTest::newRow("no echo heard") << -1 << true << 3;
        QTest::newRow("no echo heard after a delay") << 86 << true << 3;
    }
    void echoDelayMeasuredBeforeIsRead() {
        QFETCH(int, stored);
        QFETCH(bool, noEcho);
        QFETCH(int, state);
        // What the calibration of an earlier function left (it may have heard no echo) comes back afterwards.
        int before = -1, noEchoBefore = 0;
        runOnSipThread([&]() {
            const auto config = mModel->getConfig();
            before = mModel->getEchoCancellationCalibration();
            noEchoBefore = config->getInt("sound", "ec_no_echo", 0);
            config->setInt("sound", "ec_delay", stored);
            config->setInt("sound", "ec_no_echo", noEcho ? 1 : 0);
        });
        auto restore = qScopeGuard([&]() {
            runOnSipThread([&]() {
                mModel->getConfig()->setInt("sound", "ec_delay", before);
                mModel->getConfig()->setInt("sound", "ec_no_echo", noEchoBefore);
            });
        });
        QSharedPointer<SettingsCore> later;
        runOnSipThread([&]() { later = SettingsCore::create(); });
        QVERIFY(later);
        QCOMPARE(later->getEchoCancellationCalibration(), stored);
        QCOMPARE(later->getEchoCancellerCalibrationState(), state);
        const SettingsCore copy(*later);
        QCOMPARE(copy.getEchoCancellationCalibration(), stored);
        later.reset();
        settle();
    }

    // QML reads and writes the settings by their names; every name of the surface is a property of the singleton.
    void qmlSeesPropertiesByName() {
        const QStringList names = {"vfsEnabled",
                                   "disableMeetingsFeature",
                                   "videoEnabled",
                                   "echoCancellationEnabled",
                                   "showPastMeetings",
                                   "autoDownloadReceivedFiles",
                                   "downloadFolder",
                                   "displayNotificationContent",
                                   "echoCancellationCalibration",
                                   "automaticallyRecordCallsEnabled",
                                   "callToneIndicationsEnabled",
                                   "captureGraphRunning",
                                   "captureDevices",
                                   "playbackDevices",
                                   "ringerDevices",
                                   "conferenceLayouts",
                                   "mediaEncryptions",
                                   "playbackGain",
                                   "captureGain",
                                   "captureDevice",
                                   "playbackDevice",
                                   "ringerDevice",
                                   "callForwardToAddress",
                                   "ipv6Enabled",
                                   "hideFps",
                                   "autoStart",
                                   "conferenceLayout",
                                   "mediaEncryption",
                                   "mediaEncryptionMandatory",
                                   "createEndToEndEncryptedMeetingsAndGroupCalls",
                                   "videoDevices",
                                   "videoDevice",
                                   "videoDeviceIndex",
                                   "micVolume",
                                   "logsEnabled",
                                   "fullLogsEnabled",
                                   "crashReporterEnabled",
                                   "logsEmail",
                                   "logsFolder",
                                   "ringtoneName",
                                   "ringtonePath",
                                   "ringtoneFolder",
                                   "dnd",
                                   "isSaved",
                                   "showAccountDevices",
                                   "disableChatFeature",
                                   "disableBroadcastFeature",
                                   "disableCallForward",
                                   "hideSettings",
                                   "hideAccountSettings",
                                   "disableCallRecordings",
                                   "assistantHideCreateAccount",
                                   "assistantDisableQrCode",
                                   "assistantHideThirdPartyAccount",
                                   "hideSipAddresses",
                                   "darkModeAllowed",
                                   "maxAccount",
                                   "assistantGoDirectlyToThirdPartySipAccountLogin",
                                   "assistantThirdPartySipAccountDomain",
                                   "assistantThirdPartySipAccountTransport",
                                   "exitOnClose",
                                   "syncLdapContacts",
                                   "configLocale",
                                   "shortcutCount",
                                   "shortcuts",
                                   "disableCommandLine",
                                   "ctiEnabled",
                                   "callControlEnabled",
                                   "incomingCallUrlEnabled",
                                   "incomingCallUrl",
                                   "incomingAnsweredUrlEnabled",
                                   "incomingAnsweredUrl",
                                   "outgoingAnsweredUrlEnabled",
                                   "outgoingAnsweredUrl",
                                   "commandLine",
                                   "emojiFont",
                                   "textMessageFont",
                                   "themeMainColor",
                                   "themeAboutPictureUrl",
                                   "echoCancellerCalibrationState",
                                   "isInCall"};
        QCOMPARE(names.size(), 81);
        const QMetaObject *meta = mCore->metaObject();
        QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 81);
        for (const QString &name : names) {
            const int index = meta->indexOfProperty(name.toLatin1().constData());
            QVERIFY2(index >= 0, qPrintable(name));
            const QMetaProperty property = meta->property(index);
            const QString notify = QString::fromLatin1(property.notifySignal().name());
            if (name == "ringtoneName" || name == "ringtonePath" || name == "ringtoneFolder")
                QCOMPARE(notify, QString("ringtoneChanged"));
            else if (name == "videoDeviceIndex")
                QCOMPARE(notify, QString("videoDeviceChanged"));
            else if (name == "logsEmail" || name == "logsFolder" || name.endsWith("Font"))
                QVERIFY2(!property.hasNotifySignal(), qPrintable(name));
            else
                QCOMPARE(notify, name + "Changed");
        }
        QVERIFY(meta->indexOfSignal("setMaxAccount(int)") >= 0);
        QVERIFY(meta->indexOfSignal("setConfigLocale(QString)") >= 0);
        QVERIFY(meta->indexOfSignal("lSetCaptureDevice(QVariantMap)") >= 0);
        QVERIFY(meta->indexOfSignal("lEnableDnd(bool)") >= 0);
        for (const char *method :
             {"setFirstLaunch(bool)", "getFirstLaunch()", "setDisplayDeviceCheckConfirmation(bool)",
              "getDisplayDeviceCheckConfirmation()", "setLastActiveTabIndex(int)", "getLastActiveTabIndex()",
              "startEchoCancellerCalibration()", "accessCallSettings()", "closeCallSettings()", "updateMicVolume()",
              "cleanLogs()", "sendLogs()", "save()", "undo()"})
            QVERIFY2(meta->indexOfMethod(method) >= 0, method);

        QQmlEngine engine;
        qmlRegisterSingletonInstance<SettingsCore>("SettingsCpp", 1, 0, "SettingsCpp", mCore.get());
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport SettingsCpp\nQtObject {\n"
                          "  property bool autoStart: SettingsCpp.autoStart\n"
                          "  property string locale: SettingsCpp.configLocale\n"
                          "  property bool saved: SettingsCpp.isSaved\n"
                          "  property int layouts: SettingsCpp.conferenceLayouts.length\n"
                          "  property int videoIndex: SettingsCpp.videoDeviceIndex\n"
                          "  function edit() { SettingsCpp.autoStart = !SettingsCpp.autoStart }\n"
                          "}\n",
                          QUrl("qrc:/settingscore/test.qml"));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("autoStart").toBool(), mCore->getAutoStart());
        QCOMPARE(object->property("locale").toString(), mCore->getConfigLocale());
        QCOMPARE(object->property("saved").toBool(), true);
        QCOMPARE(object->property("layouts").toInt(), 2);
        // The static picture is always listed, so the camera in use is found in the list.
        QVERIFY(mCore->getVideoDevices().contains(mCore->getVideoDevice()));
        QCOMPARE(object->property("videoIndex").toInt(), mCore->getVideoDevices().indexOf(mCore->getVideoDevice()));
        const bool before = mCore->getAutoStart();
        QMetaObject::invokeMethod(object.get(), "edit");
        QCOMPARE(mCore->getAutoStart(), !before);
        QCOMPARE(object->property("saved").toBool(), false);
        mCore->undo();
        QTRY_COMPARE(mCore->getAutoStart(), before);
        QTRY_COMPARE(object->property("saved").toBool(), true);
    }

    // Every edited value reaches the configuration file on save, and save reports success.
    void saveWritesEveryEditedValue() {
        const QString folder = mDir.filePath("downloads");
        mCore->setAutoStart(false);
        mCore->setDownloadFolder(folder);
        QVERIFY(!mCore->getIsSaved());
        const auto outcome = saveAndWait();
        QCOMPARE(outcome.size(), 2);
        QCOMPARE(outcome.at(0).toBool(), true);
        QCOMPARE(outcome.at(1).toStringList(), QStringList());
        // Told saved once the file holds what the save applied.
        QTRY_VERIFY(mCore->getIsSaved());
        auto config = writtenConfig();
        QCOMPARE(config->getBool("ui", "auto_start", true), false);
        QCOMPARE(QString::fromStdString(config->getString("ui", "download_folder", "")), folder + QDir::separator());
        // The model's own report of the written values changed nothing more.
        QCOMPARE(mCore->getDownloadFolder(), folder + QDir::separator());
        QVERIFY(mCore->getIsSaved());
    }

    // Undo gives back the values of the last save and ends saved.
    void undoRestoresTheSavedValues() {
        bool savedAutoStart = true;
        QString savedFolder;
        runOnSipThread([&]() {
            savedAutoStart = mModel->getAutoStart();
            savedFolder = mModel->getDownloadFolder();
        });
        mCore->setAutoStart(!savedAutoStart);
        mCore->setDownloadFolder(mDir.filePath("elsewhere"));
        QVERIFY(!mCore->getIsSaved());
        QSignalSpy savedSpy(mCore.get(), &SettingsCore::isSavedChanged);
        mCore->undo();
        QTRY_VERIFY(mCore->getIsSaved());
        QCOMPARE(mCore->getAutoStart(), savedAutoStart);
        QCOMPARE(mCore->getDownloadFolder(), savedFolder);
        QCOMPARE(savedSpy.count(), 1);
        auto config = writtenConfig();
        QCOMPARE(QString::fromStdString(config->getString("ui", "download_folder", "")), savedFolder);
    }

    // A value turned and turned back (a switch clicked twice) is no edit: the settings are saved again, also after
    // a save, against what it wrote; another row still edited keeps them unsaved, and so does a page's own mark.
    void valueTurnedBackIsNoEdit() {
        const bool tones = mCore->getCallToneIndicationsEnabled();
        const bool video = mCore->getVideoEnabled();
        mCore->setCallToneIndicationsEnabled(!tones);
        QVERIFY(!mCore->getIsSaved());
        mCore->setCallToneIndicationsEnabled(tones);
        QVERIFY(mCore->getIsSaved());
        mCore->setCallToneIndicationsEnabled(!tones);
        QVERIFY(saveAndWait().value(0).toBool());
        QTRY_VERIFY(mCore->getIsSaved());
        mCore->setCallToneIndicationsEnabled(tones);
        QVERIFY(!mCore->getIsSaved());
        mCore->setCallToneIndicationsEnabled(!tones);
        QVERIFY(mCore->getIsSaved());
        mCore->setVideoEnabled(!video);
        mCore->setCallToneIndicationsEnabled(tones);
        mCore->setCallToneIndicationsEnabled(!tones);
        QVERIFY(!mCore->getIsSaved());
        mCore->setVideoEnabled(video);
        QVERIFY(mCore->getIsSaved());
        mCore->setIsSaved(false);
        mCore->setVideoEnabled(!video);
        mCore->setVideoEnabled(video);
        QVERIFY(!mCore->getIsSaved());
        // Back as the test found it.
        mCore->setCallToneIndicationsEnabled(tones);
        QVERIFY(saveAndWait().value(0).toBool());
        QTRY_VERIFY(mCore->getIsSaved());
    }

    // A value edited after save() took its snapshot is not written: the settings stay unsaved.
    void editDuringSaveKeepsUnsaved() {
        mCore->setAutoStart(!mCore->getAutoStart());
        QSignalSpy finished(mCore.get(), &SettingsCore::saveFinished);
        mCore->save();
        mCore->setDownloadFolder(mDir.filePath("late"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(!mCore->getIsSaved());
        QVERIFY(saveAndWait().value(0).toBool());
        QTRY_VERIFY(mCore->getIsSaved());
    }

    // A value turned back to what it was as soon as its save is told (before the configuration file is written once
    // more and the settings are told saved) is compared with what that save wrote, which the model holds: an edit,
    // written by the next save.
    void valueTurnedBackAsItsSaveIsToldIsAnEdit() {
        settle();
        const bool tones = mCore->getCallToneIndicationsEnabled();
        mCore->setCallToneIndicationsEnabled(!tones);
        QSignalSpy finished(mCore.get(), &SettingsCore::saveFinished);
        bool turnedBack = false, savedOnceTurned = true;
        QObject user;
        connect(mCore.get(), &SettingsCore::saveFinished, &user, [&]() {
            if (std::exchange(turnedBack, true)) return;
            mCore->setCallToneIndicationsEnabled(tones);
            savedOnceTurned = mCore->getIsSaved();
            mCore->save();
        });
        mCore->save();
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(finished.at(0).at(0).toBool());
        QVERIFY(finished.at(1).at(0).toBool());
        bool inModel = !tones;
        runOnSipThread([&]() { inModel = mModel->getCallToneIndicationsEnabled(); });
        QCOMPARE(inModel, tones);
        QVERIFY(!savedOnceTurned);
        QTRY_VERIFY(mCore->getIsSaved());
        QCOMPARE(mCore->getCallToneIndicationsEnabled(), tones);
    }

    // A read-only key refuses its value: save reports it, the other values are still written and the settings
    // stay unsaved.
    void readOnlyKeyFailsTheSave() {
        const QString userPath = mDir.filePath("readonly-user");
        const QString factoryPath = mDir.filePath("readonly-factory");
        QFile factory(factoryPath);
        QVERIFY(factory.open(QIODevice::WriteOnly));
        factory.write("[ui]\nauto_start=1\nauto_start/readonly=1\n");
        factory.close();
        std::shared_ptr<talvio::Config> previous;
        auto readOnlyConfig = std::make_shared<talvio::Config>(userPath.toStdString(), factoryPath.toStdString());
        runOnSipThread([&]() {
            previous = mModel->getConfig();
            mModel->setConfig(readOnlyConfig);
        });
        runOnSipThread([&]() { mCore->reloadFromModel(); });
        QTRY_VERIFY(mCore->getAutoStart());
        mCore->setIsSaved(true);

        const QString folder = mDir.filePath("kept");
        mCore->setAutoStart(false);
        mCore->setDownloadFolder(folder);
        const auto outcome = saveAndWait();
        QCOMPARE(outcome.size(), 2);
        QCOMPARE(outcome.at(0).toBool(), false);
        QCOMPARE(outcome.at(1).toStringList(), QStringList{"autoStart"});
        QVERIFY(!mCore->getIsSaved());
        runOnSipThread([&]() { QCOMPARE(readOnlyConfig->sync(), 0); });
        talvio::Config written(userPath.toStdString(), "");
        QCOMPARE(QString::fromStdString(written.getString("ui", "download_folder", "")), folder + QDir::separator());
        QVERIFY(!written.hasEntry("ui", "auto_start"));

        runOnSipThread([&]() { mModel->setConfig(previous); });
        runOnSipThread([&]() { mCore->reloadFromModel(); });
        mCore->undo();
        QTRY_VERIFY(mCore->getIsSaved());
    }

    // A value changed in the model arrives in the core once: one notification, one stored value.
    void modelChangeArrivesOnce() {
        QSignalSpy localeSpy(mCore.get(), &SettingsCore::configLocaleChanged);
        QSignalSpy autoStartSpy(mCore.get(), &SettingsCore::autoStartChanged);
        QSignalSpy folderSpy(mCore.get(), &SettingsCore::downloadFolderChanged);
        bool autoStart = false;
        const QString folder = mDir.filePath("from-model");
        runOnSipThread([&]() {
            mModel->setConfigLocale("fr");
            autoStart = !mModel->getAutoStart();
            mModel->setAutoStart(autoStart);
            mModel->setDownloadFolder(folder);
        });
        QTRY_COMPARE(localeSpy.count(), 1);
        QTRY_COMPARE(autoStartSpy.count(), 1);
        QTRY_COMPARE(folderSpy.count(), 1);
        QTest::qWait(200);
        QCOMPARE(localeSpy.count(), 1);
        QCOMPARE(autoStartSpy.count(), 1);
        QCOMPARE(folderSpy.count(), 1);
        QCOMPARE(mCore->getConfigLocale(), QString("fr"));
        QCOMPARE(mCore->getAutoStart(), autoStart);
        QCOMPARE(mCore->getDownloadFolder(), folder + QDir::separator());

        // A request from QML travels to the model and back once; it does not mark the settings unsaved.
        mCore->setIsSaved(true);
        QSignalSpy exitSpy(mCore.get(), &SettingsCore::exitOnCloseChanged);
        const bool exitOnClose = !mCore->getExitOnClose();
        QVERIFY(mCore->setProperty("exitOnClose", exitOnClose));
        QCOMPARE(mCore->getExitOnClose(), !exitOnClose); // nothing stored before the model answers
        QTRY_COMPARE(exitSpy.count(), 1);
        QTest::qWait(100);
        QCOMPARE(exitSpy.count(), 1);
        QCOMPARE(mCore->getExitOnClose(), exitOnClose);
        QVERIFY(mCore->getIsSaved());
        QCOMPARE(Thread::getViolationCount(), 0);
    }

    // What the model changes by itself (do-not-disturb turns the call tones off; the end of a call under it turns
    // them off again) is shown, and is no edit: the settings stay saved, a save under way ends saved, and a save
    // writes only what the user changed, not the copy it held before the model's change.
    void modelChangesAreNoEdits() {
        settle();
        mCore->undo();
        QTRY_VERIFY(mCore->getIsSaved());
        const bool tones = mCore->getCallToneIndicationsEnabled();
        QVERIFY(tones);
        QSignalSpy savedChanges(mCore.get(), &SettingsCore::isSavedChanged);
        const bool hideFps = mCore->getHideFps();
        const auto restore = qScopeGuard([&]() {
            runOnSipThread([&]() {
                mModel->enableDnd(false);
                mModel->setHideFps(hideFps);
            });
            settle();
            mCore->undo();
            QTRY_VERIFY(mCore->getIsSaved());
        });
        runOnSipThread([&]() { mModel->enableDnd(true); });
        QTRY_VERIFY(mCore->getDnd());
        QTRY_VERIFY(!mCore->getCallToneIndicationsEnabled());
        settle();
        QVERIFY(mCore->getIsSaved());
        QCOMPARE(savedChanges.count(), 0);

        // The model turns the tones on again (a call placed under do-not-disturb) just as an edit is saved, before
        // the settings heard of it: the save completes, and leaves the tones as the model set them.
        mCore->setHideFps(!hideFps);
        QVERIFY(!mCore->getIsSaved());
        QSignalSpy finished(mCore.get(), &SettingsCore::saveFinished);
        runOnSipThread([&]() { mModel->setCallToneIndicationsEnabled(true); });
        mCore->save();
        QVERIFY(finished.wait(5000));
        QVERIFY(finished.at(0).at(0).toBool());
        QTRY_VERIFY(mCore->getIsSaved());
        QTRY_VERIFY(mCore->getCallToneIndicationsEnabled());
        bool inModel = false;
        runOnSipThread([&]() { inModel = mModel->getCallToneIndicationsEnabled(); });
        QVERIFY(inModel);
        QCOMPARE(writtenConfig()->getBool("ui", "hide_fps", hideFps), !hideFps);
    }

    // A page marks the settings unsaved itself for what it keeps beside them (the advanced page's codec switches,
    // handed over when a save has written the settings): a mark made once that hand-over is past, before the save
    // ends, is not covered by that save and keeps the settings unsaved.
    void aPageMarkDuringASaveKeepsItUnsaved() {
        settle();
        mCore->undo();
        settle();
        QVERIFY(mCore->getIsSaved());
        const bool hideFps = mCore->getHideFps();
        const auto restore = qScopeGuard([&]() {
            runOnSipThread([&]() { mModel->setHideFps(hideFps); });
            settle();
            mCore->undo();
            settle();
        });
        mCore->setHideFps(!hideFps);
        QObject page;
        connect(mCore.get(), &SettingsCore::saveFinished, &page,
                [&]() { QVERIFY(mCore->setProperty("isSaved", false)); });
        const auto outcome = saveAndWait();
        QVERIFY(!outcome.isEmpty() && outcome.at(0).toBool());
        settle();
        QVERIFY(!mCore->getIsSaved());
    }

    // Do-not-disturb written as a property (as QML writes it) is asked of the model, which turns it on and says so;
    // it is applied at once, no edit to save.
    void doNotDisturbWrittenReachesTheModel() {
        settle();
        mCore->setIsSaved(true);
        const auto inModel = [&]() {
            bool on = false;
            runOnSipThread([&]() { on = mModel->dndEnabled(); });
            return on;
        };
        QVERIFY(!inModel());
        const auto restore = qScopeGuard([&]() { runOnSipThread([&]() { mModel->enableDnd(false); }); });
        QVERIFY(mCore->setProperty("dnd", true));
        QTRY_VERIFY(inModel());
        QTRY_VERIFY(mCore->getDnd());
        QCOMPARE(writtenConfig()->getInt("ui", "do_not_disturb", 0), 1);
        QVERIFY(mCore->setProperty("dnd", false));
        QTRY_VERIFY(!inModel());
        QTRY_VERIFY(!mCore->getDnd());
        settle();
        QVERIFY(mCore->getIsSaved());
    }

    // Meetings need a default account with a conference server, whatever the setting says: none without an
    // account; on once the default account has a server; off again when it loses it, also when an account update
    // announces the setting again or the settings are read anew.
    void meetingsNeedADefaultAccountWithAServer() {
        bool disabledBySetting = true;
        runOnSipThread([&]() { disabledBySetting = mModel->getDisableMeetingsFeature(); });
        QVERIFY(!disabledBySetting);
        QVERIFY(mCore->getDisableMeetingsFeature());
        runOnSipThread([&]() { emit mModel->disableMeetingsFeatureChanged(); });
        QTest::qWait(200);
        QVERIFY(mCore->getDisableMeetingsFeature());

        std::shared_ptr<talvio::Account> account;
        runOnSipThread([&]() {
            auto core = mCoreModel->getCore();
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress("sip:alice@127.0.0.1"));
            params->enableRegister(false);
            params->setAudioVideoConferenceFactoryAddress(core->createAddress("sip:conference@127.0.0.1"));
            account = core->createAccount(params);
            QCOMPARE(core->addAccount(account), 0);
            core->setDefaultAccount(account);
        });
        QTRY_VERIFY(!mCore->getDisableMeetingsFeature());

        runOnSipThread([&]() {
            auto params = account->getParams()->clone();
            params->setAudioVideoConferenceFactoryAddress(nullptr);
            account->setParams(params);
            // As the account core does when the account's conference server changes.
            emit mModel->disableMeetingsFeatureChanged();
        });
        QTRY_VERIFY(mCore->getDisableMeetingsFeature());
        runOnSipThread([&]() { mCore->reloadFromModel(); });
        QTest::qWait(200);
        QVERIFY(mCore->getDisableMeetingsFeature());

        runOnSipThread([&]() { mCoreModel->getCore()->removeAccount(account); });
    }

    // The layout chosen in a call is applied at once and stored as a layout the SIP core knows: "audio only" as the
    // grid (the SIP core would read a stored 2 as the active speaker), which the settings then show.
    void conferenceLayoutRequestReachesTheModel_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("stored");
        QTest::newRow("active speaker") << int(TalvioEnums::ConferenceLayout::ActiveSpeaker)
                                        << int(TalvioEnums::ConferenceLayout::ActiveSpeaker);
        QTest::newRow("audio only") << int(TalvioEnums::ConferenceLayout::AudioOnly)
                                    << int(TalvioEnums::ConferenceLayout::Grid);
        QTest::newRow("grid") << int(TalvioEnums::ConferenceLayout::Grid) << int(TalvioEnums::ConferenceLayout::Grid);
    }
    void conferenceLayoutRequestReachesTheModel() {
        QFETCH(int, layout);
        QFETCH(int, stored);
        settle();
        mCore->setIsSaved(true);
        Q_EMIT mCore->lSetConferenceLayout(TalvioEnums::toVariant(static_cast<TalvioEnums::ConferenceLayout>(layout)));
        settle();
        QTRY_COMPARE(mCore->getConferenceLayout().value("id").toInt(), stored);
        int inModel = -1;
        talvio::Conference::Layout inCore = talvio::Conference::Layout::ActiveSpeaker;
        runOnSipThread([&]() {
            inModel = mModel->getDefaultConferenceLayout();
            inCore = CoreModel::getInstance()->getCore()->getDefaultConferenceLayout();
        });
        QCOMPARE(inModel, stored);
        QCOMPARE(int(inCore), stored);
        QCOMPARE(writtenConfig()->getInt("video", "conference_layout", -1), stored);
        QVERIFY(mCore->getIsSaved());
    }

    // Saving keeps the same rule: a snapshot holding "audio only" gives the SIP core the grid.
    void savedAudioOnlyLayoutIsTheGrid() {
        Q_EMIT mCore->lSetConferenceLayout(TalvioEnums::toVariant(TalvioEnums::ConferenceLayout::ActiveSpeaker));
        settle();
        QTRY_COMPARE(mCore->getConferenceLayout().value("id").toInt(),
                     int(TalvioEnums::ConferenceLayout::ActiveSpeaker));
        mCore->setIsSaved(true);
        mCore->setConferenceLayout(TalvioEnums::toVariant(TalvioEnums::ConferenceLayout::AudioOnly));
        QVERIFY(!mCore->getIsSaved());
        QVERIFY(!saveAndWait().isEmpty());
        QTRY_COMPARE(mCore->getConferenceLayout().value("id").toInt(), int(TalvioEnums::ConferenceLayout::Grid));
        QTRY_VERIFY(mCore->getIsSaved());
        QCOMPARE(writtenConfig()->getInt("video", "conference_layout", -1), int(TalvioEnums::ConferenceLayout::Grid));
    }
};

QTEST_MAIN(TestSettingsCore)
#include "tst_settingscore.moc"
