// Configuration migration at core start: configurations of every version, accounts of the legacy service's domain
// and of another, settings already present.
#include "bridge/Thread.hpp"

#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Each data row is one complete run: migrate() writes a configuration file from the row's inputs,
// starts a core on it in a thread of its own, copies the resulting settings and compares them with
// the row's expected values. No model is shared between rows, so the single CoreModel instance
// must be gone before the next row begins.
class TestCoreModelMigration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first five columns are inputs, the others expected results. Values are streamed in
    // column order, and migrate() looks the columns up by name, so a new column needs a value at
    // the same position in every row.
    void migrate_data() {
        QTest::addColumn<int>("rcVersion"); // -1: no entry
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("accountExtra");
        QTest::addColumn<QString>("videoSection");
        QTest::addColumn<QString>("uploadUrl");
        // Expected.
        QTest::addColumn<int>("rcAfter");
        QTest::addColumn<int>("expires");
        QTest::addColumn<int>("publishExpires");
        QTest::addColumn<QString>("contactParameters");
        QTest::addColumn<QString>("conferenceFactory");
        QTest::addColumn<QString>("videoConferenceFactory");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("rtpBundle");
        QTest::addColumn<bool>("cpim");
        QTest::addColumn<QString>("uploadAfter");
        QTest::addColumn<int>("accept"); // -1: no entry
        QTest::addColumn<int>("initiate");
        QTest::addColumn<int>("direction");

        // These two addresses repeat the legacy_log_upload_url and log_upload_url entries that
        // migrate() writes; change them together, or the upload step no longer matches.
        const QString legacyUpload = "https://www.legacy.test:444/lft.php";
        const QString newUpload = "https://files.legacy.test:443/http-file-transfer-server/hft.php";
        const QString conf = "sip:conference-factory@sip.legacy.test";
        const QString video = "sip:videoconference-factory@sip.legacy.test";
        const QString route = "sip:sip.legacy.test;transport=tls";
        // Every setting moves away from its start value: for instance, the expiry goes from the
        // 1800 in the file to 600, and the upload address from the legacy one to the new one.
        QTest::newRow("no version, legacy account: every step")
                << -1 << "sip.legacy.test"
                << ""
                << "" << legacyUpload << 7 << 600 << 120 << "message-expires=2419200" << conf << video << route << true
                << true << newUpload << 1 << 0 << 2;
        // Shows the values a configuration has without migration: 1800 is the written expiry, 600
        // the publish expiry when the file has no entry for it, and -1 stands for each absent
        // video entry.
        QTest::newRow("version 7: untouched") << 7 << "sip.legacy.test"
                                              << ""
                                              << "" << legacyUpload << 7 << 1800 << 600 << ""
                                              << ""
                                              << ""
                                              << "" << false << false << legacyUpload << -1 << -1 << -1;
        // The stored version stays 9 and is not lowered to 7; migrate() also expects a warning for
        // this row.
        QTest::newRow("version 9: newer, untouched") << 9 << "sip.legacy.test"
                                                     << ""
                                                     << "" << legacyUpload << 9 << 1800 << 600 << ""
                                                     << ""
                                                     << ""
                                                     << "" << false << false << legacyUpload << -1 << -1 << -1;
        // The expiry stays 1800 and the contact parameters and factories stay empty, since those
        // belong to earlier steps. The publish expiry, route, upload address and video policy
        // still change.
        QTest::newRow("version 5: steps 6 and 7 only") << 5 << "sip.legacy.test"
                                                       << ""
                                                       << "" << legacyUpload << 7 << 1800 << 120 << ""
                                                       << ""
                                                       << "" << route << false << false << newUpload << 1 << 0 << 2;
        // The upload address is the legacy one, yet it is kept because the account is on another
        // domain.
        QTest::newRow("other domain: only the video policy and version")
                << -1 << "other.test"
                << ""
                << "" << legacyUpload << 7 << 1800 << 600 << ""
                << ""
                << ""
                << "" << false << false << legacyUpload << 1 << 0 << 2;
        // Starting from version 3, the RTP bundle is switched on, which the row for version 5 does
        // not see. An upload address other than the legacy one is kept. Of the video entries,
        // accept 0 and initiate 1 survive, while the direction goes from 3 to 2.
        QTest::newRow("legacy account keeps its factories and route, policy keeps its entries")
                << 3 << "sip.legacy.test"
                << "audio_video_conference_factory_uri=sip:mine-video@sip.legacy.test\n"
                   "reg_route=sip:proxy.legacy.test\n"
                << "automatically_accept=0\nautomatically_initiate=1\nautomatically_accept_direction=3\n"
                << "https://elsewhere.test/upload" << 7 << 1800 << 120 << ""
                << ""
                << "sip:mine-video@sip.legacy.test"
                << "sip:proxy.legacy.test" << true << false << "https://elsewhere.test/upload" << 0 << 1 << 2;
    }

    void migrate() {
        QFETCH(int, rcVersion);
        QFETCH(QString, domain);
        QFETCH(QString, accountExtra);
        QFETCH(QString, videoSection);
        QFETCH(QString, uploadUrl);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Set before the core is created, so that data and configuration looked up through the XDG
        // directories fall inside this row's temporary folder, apart from the user's own files and
        // from other rows.
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        QString text = "[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n"
                       "[migration]\nlegacy_service_domain=sip.legacy.test\n"
                       "legacy_log_upload_url=https://www.legacy.test:444/lft.php\n"
                       "log_upload_url=https://files.legacy.test:443/http-file-transfer-server/hft.php\n";
        text += "[misc]\nlog_collection_upload_server_url=" + uploadUrl + "\n";
        // A negative version leaves the whole section out, which is how a file without a version
        // is produced.
        if (rcVersion >= 0) text += QStringLiteral("[ui]\nrc_version=%1\n").arg(rcVersion);
        if (!videoSection.isEmpty()) text += "[video]\n" + videoSection;
        // The account section has to come last, because accountExtra is appended as further lines
        // of it. Its text, like that of videoSection, brings its own line ends.
        text += "[proxy_0]\nreg_identity=sip:alice@" + domain + "\nreg_proxy=sip:127.0.0.1:9\nreg_sendregister=0\n" +
                "reg_expires=1800\n" + accountExtra;
        QFile file(dir.filePath("talviorc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();

        // Applies to the version 9 row only, as 9 is greater than 7. It must be announced before
        // start(), and the test also fails if the warning never comes. The pattern spells out the
        // 7, so it has to follow any change of RcVersion.
        if (rcVersion > CoreModel::RcVersion)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("RC file version \\(%1\\) is more recent than app "
                                                                   "rc file version \\(7\\)!!!")
                                                            .arg(rcVersion)));

        QThread sipThread;
        sipThread.start();
        auto model = CoreModel::create(dir.filePath("talviorc"), &sipThread);
        QVERIFY(model);
        // Holds plain copies, so the comparisons can be made on the test thread after the core has
        // stopped.
        struct Seen {
            int rc = 0, expires = 0, publishExpires = 0, accept = 0, initiate = 0, direction = 0;
            QString contact, conference, video, route, upload;
            bool rtpBundle = false, cpim = false, started = false;
        } seen;
        QMetaObject::invokeMethod(
                model.get(),
                [&]() {
                    // The migration takes place during start(), so the settings are read only
                    // after it.
                    seen.started = model->start();
                    auto core = model->getCore();
                    auto config = core->getConfig();
                    seen.rc = config->getInt("ui", "rc_version", -1);
                    // An absent entry is reported as -1, the same marker the expected columns use;
                    // this also holds for the next two entries.
                    seen.accept = config->hasEntry("video", "automatically_accept")
                                          ? config->getInt("video", "automatically_accept", -1)
                                          : -1;
                    seen.initiate = config->hasEntry("video", "automatically_initiate")
                                            ? config->getInt("video", "automatically_initiate", -1)
                                            : -1;
                    seen.direction = config->hasEntry("video", "automatically_accept_direction")
                                             ? config->getInt("video", "automatically_accept_direction", -1)
                                             : -1;
                    seen.upload = QString::fromStdString(core->getLogCollectionUploadServerUrl());
                    auto accounts = core->getAccountList();
                    if (accounts.empty()) return;
                    auto params = accounts.front()->getParams();
                    seen.expires = params->getExpires();
                    seen.publishExpires = params->getPublishExpires();
                    seen.contact = QString::fromStdString(params->getContactParameters());
                    seen.conference = QString::fromStdString(params->getConferenceFactoryUri());
                    // Without such an address the text stays empty, which is what rows with no
                    // video factory expect. The same goes for the route below, of which only the
                    // first is compared.
                    if (auto v = params->getAudioVideoConferenceFactoryAddress())
                        seen.video = QString::fromStdString(v->asStringUriOnly());
                    auto routes = params->getRoutesAddresses();
                    if (!routes.empty()) seen.route = QString::fromStdString(routes.front()->asStringUriOnly());
                    seen.rtpBundle = params->rtpBundleEnabled();
                    seen.cpim = params->cpimInBasicChatRoomEnabled();
                    model->stop();
                },
                Qt::BlockingQueuedConnection);
        // The thread is ended and the model released before any result is checked, because a
        // failed check returns at once, and destroying a QThread that is still running aborts the
        // program.
        sipThread.quit();
        sipThread.wait();
        model.reset();
        QVERIFY(!CoreModel::getInstance());

        QVERIFY(seen.started);
        // QTEST compares with the named column of the current row, so a failure is reported for
        // that row.
        QTEST(seen.rc, "rcAfter");
        QTEST(seen.expires, "expires");
        QTEST(seen.publishExpires, "publishExpires");
        QTEST(seen.contact, "contactParameters");
        QTEST(seen.conference, "conferenceFactory");
        QTEST(seen.video, "videoConferenceFactory");
        QTEST(seen.route, "route");
        QTEST(seen.rtpBundle, "rtpBundle");
        QTEST(seen.cpim, "cpim");
        QTEST(seen.upload, "uploadAfter");
        QTEST(seen.accept, "accept");
        QTEST(seen.initiate, "initiate");
        QTEST(seen.direction, "direction");
        QCOMPARE(Thread::getViolationCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCoreModelMigration)
#include "tst_coremodel_migration.moc"
