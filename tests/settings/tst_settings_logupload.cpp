// The log upload as the settings core reports it: the SIP core's upload states reach the GUI thread as
// logsUploadTerminated (delivered and not delivered only), and an upload that cannot start is reported too.
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/LoopbackPorts.hpp"

#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/core.hh"
#include "talvio/enums.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using loopback::closedPort;

class TestSettingsLogUpload : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mCoreModel;
    std::shared_ptr<SettingsModel> mModel;
    QSharedPointer<SettingsCore> mCore;

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mCoreModel.get(), function, Qt::BlockingQueuedConnection);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        mSipThread.start();
        mCoreModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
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
    }

    void cleanupTestCase() {
        mCore.reset();
        if (mCoreModel) runOnSipThread([&]() { mCoreModel->stop(); });
        mModel.reset();
        QCoreApplication::processEvents();
        mSipThread.quit();
        mSipThread.wait();
    }

    // In progress gives nothing; delivered and not delivered give their status and text, in order.
    void statesReported() {
        QSignalSpy terminated(mCore.get(), &SettingsCore::logsUploadTerminated);
        runOnSipThread([&]() {
            auto core = mCoreModel->getCore();
            using State = talvio::Core::LogCollectionUploadState;
            Q_EMIT mCoreModel->logCollectionUploadStateChanged(core, State::InProgress, "");
            Q_EMIT mCoreModel->logCollectionUploadStateChanged(core, State::Delivered,
                                                               "https://logs.example.org/ä.log");
            Q_EMIT mCoreModel->logCollectionUploadStateChanged(core, State::InProgress, "");
            Q_EMIT mCoreModel->logCollectionUploadStateChanged(core, State::NotDelivered, "server answered 500");
        });
        QTRY_COMPARE(terminated.count(), 2);
        QCOMPARE(terminated.at(0), (QList<QVariant>{true, QString::fromUtf8("https://logs.example.org/ä.log")}));
        QCOMPARE(terminated.at(1), (QList<QVariant>{false, QString("server answered 500")}));
        QTest::qWait(100);
        QCOMPARE(terminated.count(), 2);
    }

    // sendLogs with an address that is not https (put in the configuration by hand) is refused and reported as a
    // failure, instead of leaving the waiting user without an answer; nothing is uploaded.
    void refusedAddressReported() {
        runOnSipThread([&]() {
            mCoreModel->getCore()->setLogCollectionUploadServerUrl("http://127.0.0.1:" + std::to_string(closedPort()) +
                                                                   "/upload");
        });
        QSignalSpy terminated(mCore.get(), &SettingsCore::logsUploadTerminated);
        mCore->sendLogs();
        QTRY_COMPARE(terminated.count(), 1);
        QCOMPARE(terminated.at(0).at(0).toBool(), false);
        QVERIFY(terminated.at(0).at(1).toString().contains("https"));
    }

    // A real upload through the SIP core that cannot reach its server ends as a failure with the core's reason.
    void failedUploadReported() {
        runOnSipThread([&]() {
            mCoreModel->getCore()->setLogCollectionUploadServerUrl("https://127.0.0.1:" + std::to_string(closedPort()) +
                                                                   "/upload");
        });
        QSignalSpy terminated(mCore.get(), &SettingsCore::logsUploadTerminated);
        mCore->sendLogs();
        QTRY_COMPARE(terminated.count(), 1);
        QCOMPARE(terminated.at(0).at(0).toBool(), false);
        QVERIFY(!terminated.at(0).at(1).toString().isEmpty());
    }
};

QTEST_MAIN(TestSettingsLogUpload)
#include "tst_settings_logupload.moc"
