// The codec list as QML sees it: the rows of one family in one download state, and the list built against a real
// SIP core run by CoreModel on its own thread.
#include "common/CoreModelFixture.hpp"
#include "common/SipCoreThread.hpp"
#include "media/DownloadablePayloadTypeCore.hpp"
#include "media/DownloadablePayloadTypeModel.hpp"
#include "media/PayloadTypeCore.hpp"
#include "media/PayloadTypeGui.hpp"
#include "media/PayloadTypeList.hpp"
#include "media/PayloadTypeProxy.hpp"

#include "utils/ToolModel.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/logging.hh"
#include "talvio/payload_type.hh"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <bzlib.h>
#include <list>
#include <memory>

// Counts the SIP core's reloads of its media plug-ins, by the line each one logs.
struct ReloadCounter : talvio::LoggingServiceListener {
    void onLogMessageWritten(const std::shared_ptr<talvio::LoggingService> &, const std::string &, talvio::LogLevel,
                             const std::string &message) override {
        if (message.find("media plug-ins to load") != std::string::npos) ++count;
    }
    std::atomic<int> count{0};
};

class TestPayloadTypeProxy : public QObject {
    Q_OBJECT

    // One SIP core for the whole test (a process runs one), whose settings name the downloadable codec.
    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, QByteArray(coretest::LoopbackSip) +
                                                      "[codecs]\nh264_download_url=http://127.0.0.1:9/h264.bz2\n"
                                                      "h264_download_sha256=ABCDEF\n"));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
    }
    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    // Only a filter value naming exactly one family and one download state shows rows.
    void filterByFamilyAndDownloadState_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("mimeTypes");
        using P = PayloadTypeProxy;
        QTest::newRow("downloadable video") << int(P::Video | P::Downloadable) << QStringList{"H264"};
        QTest::newRow("audio of the SIP core") << int(P::Audio | P::NotDownloadable) << QStringList{"opus"};
        QTest::newRow("video of the SIP core") << int(P::Video | P::NotDownloadable) << QStringList{};
        QTest::newRow("downloadable audio") << int(P::Audio | P::Downloadable) << QStringList{};
        QTest::newRow("all") << int(P::All) << QStringList{};
        QTest::newRow("two families") << int(P::Audio | P::Video | P::Downloadable) << QStringList{};
        QTest::newRow("both download states") << int(P::Video | P::Downloadable | P::NotDownloadable) << QStringList{};
    }
    void filterByFamilyAndDownloadState() {
        QFETCH(int, filter);
        QFETCH(QStringList, mimeTypes);
        PayloadTypeList list;
        auto audio = QSharedPointer<PayloadTypeCore>(new PayloadTypeCore(), &QObject::deleteLater);
        audio->setMimeType(QStringLiteral("opus"));
        // Codec cores are made on the SIP-core thread.
        // Downloadable codecs: one whose archive's digest the settings give, and one without (not offered at all: its
        // download would be refused).
        QSharedPointer<DownloadablePayloadTypeCore> h264, withoutDigest;
        mSip.run([&]() {
            h264 = DownloadablePayloadTypeCore::create(PayloadTypeCore::Family::Video, QStringLiteral("H264"),
                                                       QString(), QString(), QString(), QStringLiteral("abcdef"));
            withoutDigest = DownloadablePayloadTypeCore::create(PayloadTypeCore::Family::Video, QStringLiteral("AV1"),
                                                                QString(), QString(), QString(), QString());
        });
        list.resetData({audio, withoutDigest, h264});
        PayloadTypeProxy::SortFilterList filtered(&list);
        filtered.setFilterType(filter);
        QStringList shown;
        for (int row = 0; row < filtered.rowCount(); ++row) {
            auto gui = filtered.data(filtered.index(row, 0)).value<QObject *>();
            auto codec = qobject_cast<PayloadTypeGui *>(gui);
            QVERIFY(codec && codec->getCore());
            shown << codec->getCore()->getMimeType();
            delete gui;
        }
        QCOMPARE(shown, mimeTypes);
    }

    // Rows are new wrappers over the same core; other roles and rows out of range give nothing.
    void rowData() {
        PayloadTypeList list;
        auto audio = QSharedPointer<PayloadTypeCore>(new PayloadTypeCore(), &QObject::deleteLater);
        list.resetData({audio});
        auto first = qobject_cast<PayloadTypeGui *>(list.data(list.index(0, 0)).value<QObject *>());
        auto second = qobject_cast<PayloadTypeGui *>(list.data(list.index(0, 0)).value<QObject *>());
        QVERIFY(first && second && first != second);
        QCOMPARE(first->getCore(), audio.get());
        QCOMPARE(second->getCore(), audio.get());
        QVERIFY(!list.data(list.index(0, 0), Qt::UserRole).isValid());
        QVERIFY(!list.data(list.index(1, 0)).isValid());
        delete first;
        delete second;
    }

    // Against the SIP core: every audio, video and text codec of the SIP core in its order, each with its values;
    // a switch is kept by the codec until saved, then reaches the SIP core.
    void codecsOfTheSipCore() {
        coretest::SipCoreThread &sip = mSip;
        QStringList audio, text;
        sip.run([&]() {
            for (const auto &payload : sip.core()->getAudioPayloadTypes())
                audio << QString::fromStdString(payload->getMimeType());
            for (const auto &payload : sip.core()->getTextPayloadTypes())
                text << QString::fromStdString(payload->getMimeType());
        });
        QVERIFY(!audio.isEmpty());
        {
            PayloadTypeProxy proxy;
            proxy.setFilterType(PayloadTypeProxy::Audio | PayloadTypeProxy::NotDownloadable);
            QTRY_COMPARE(proxy.getCount(), int(audio.size()));
            QStringList shown;
            QSharedPointer<PayloadTypeCore> first;
            for (int row = 0; row < proxy.rowCount(); ++row) {
                std::unique_ptr<QObject> gui(proxy.data(proxy.index(row, 0)).value<QObject *>());
                auto core = qobject_cast<PayloadTypeGui *>(gui.get())->getCore();
                shown << core->getMimeType();
                QCOMPARE(core->getFamily(), PayloadTypeCore::Family::Audio);
                QVERIFY(!core->isDownloadable());
                QVERIFY(core->getClockRate() > 0);
            }
            QCOMPARE(shown, audio);

            // The first codec switched off, on and off again: one change each time the value moves, nothing sent
            // before the save.
            std::unique_ptr<QObject> gui(proxy.data(proxy.index(0, 0)).value<QObject *>());
            PayloadTypeCore *codec = qobject_cast<PayloadTypeGui *>(gui.get())->getCore();
            const QString mime = codec->getMimeType();
            auto sipEnabled = [&]() {
                bool enabled = false;
                sip.run([&]() {
                    for (const auto &payload : sip.core()->getAudioPayloadTypes())
                        if (QString::fromStdString(payload->getMimeType()) == mime) enabled = payload->enabled();
                });
                return enabled;
            };
            const bool initially = codec->isEnabled();
            QCOMPARE(sipEnabled(), initially);
            QSignalSpy changed(codec, &PayloadTypeCore::changed);
            QSignalSpy enabledChanged(codec, &PayloadTypeCore::enabledChanged);
            codec->save(); // nothing changed yet
            codec->setProperty("enabled", initially);
            QCOMPARE(changed.count(), 0);
            QVERIFY(!codec->isChanged());
            codec->setProperty("enabled", !initially);
            QCOMPARE(codec->isEnabled(), !initially);
            QCOMPARE(changed.count(), 1);
            QCOMPARE(enabledChanged.count(), 0);
            QTest::qWait(100);
            QCOMPARE(sipEnabled(), initially);
            codec->save();
            QTRY_COMPARE(sipEnabled(), !initially);
            // Back again and saved: the SIP core follows.
            codec->setProperty("enabled", initially);
            codec->save();
            QTRY_COMPARE(sipEnabled(), initially);

            proxy.setFilterType(PayloadTypeProxy::Text | PayloadTypeProxy::NotDownloadable);
            QTRY_COMPARE(proxy.getCount(), int(text.size()));
        }
    }

    // The downloadable codec's address and archive digest are settings.
    void downloadableCodecFromTheSettings() {
        QList<QSharedPointer<DownloadablePayloadTypeCore>> codecs;
        mSip.run([&]() { codecs = DownloadablePayloadTypeCore::listDownloadableCodecs(); });
        QCOMPARE(codecs.size(), 1);
        QCOMPARE(codecs[0]->getMimeType(), QString("H264"));
        QCOMPARE(codecs[0]->getDownloadUrl(), QString("http://127.0.0.1:9/h264.bz2"));
        QCOMPARE(codecs[0]->getChecksum(), QString("abcdef"));
        QVERIFY(codecs[0]->getInstallName().endsWith(".so"));
        QVERIFY(codecs[0]->isDownloadable());
        QVERIFY(!codecs[0]->isEnabled());
    }

    // Against the SIP core: the list is built on its thread and installed on this one; the SIP core offers H264
    // itself, so no H264 download is listed.
    void builtAgainstTheSipCore() {
        coretest::SipCoreThread &sip = mSip;
        bool offersH264 = false;
        sip.run([&]() {
            for (const auto &payload : sip.core()->getVideoPayloadTypes())
                if (payload->getMimeType() == "H264") offersH264 = true;
        });
        PayloadTypeProxy proxy;
        proxy.setFilterType(PayloadTypeProxy::Video | PayloadTypeProxy::Downloadable);
        QSignalSpy built(proxy.sourceModel(), &QAbstractItemModel::modelReset);
        proxy.reload();
        QTRY_VERIFY(built.size() >= 1);
        QCOMPARE(proxy.getCount(), offersH264 ? 0 : 1);
    }

    // A downloaded codec library is loaded only when a call may use it, and only while the SIP core has no codec of
    // its MIME type of its own (letter case aside): neither building the codec list nor a call while the SIP core
    // offers H264 itself loads it; a call while it offers none loads it, once. Here the library is installed as the
    // program would have downloaded it, with the archive's digest in the settings.
    void downloadedCodecLoadedOnlyWhenACallNeedsIt() {
        QTemporaryDir codecs;
        QVERIFY(codecs.isValid());
        DownloadablePayloadTypeCore::setCodecsFolder(codecs.path());
        QFile library(QStringLiteral(CODEC_LIBRARY_PATH));
        QVERIFY(library.open(QIODevice::ReadOnly));
        const QByteArray bytes = library.readAll();
        QByteArray archive(bytes.size() + bytes.size() / 100 + 700, '\0');
        unsigned int length = unsigned(archive.size());
        QCOMPARE(BZ2_bzBuffToBuffCompress(archive.data(), &length, const_cast<char *>(bytes.constData()),
                                          unsigned(bytes.size()), 9, 0, 0),
                 BZ_OK);
        archive.resize(int(length));
        QList<QSharedPointer<DownloadablePayloadTypeCore>> catalogue;
        mSip.run([&]() {
            mSip.core()->getConfig()->setString(
                    DownloadablePayloadTypeCore::SettingsSection, "h264_download_sha256",
                    QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex().toStdString());
            catalogue = DownloadablePayloadTypeCore::listDownloadableCodecs();
        });
        QCOMPARE(catalogue.size(), 1);
        const QString name = catalogue[0]->getInstallName();
        for (const auto &[file, content] : {std::pair{name, bytes}, std::pair{name + ".bz2", archive}}) {
            QFile out(QDir(codecs.path()).filePath(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(content), content.size());
        }
        auto loaded = [&]() { return ToolModel::getLoadedCodecs().count(name); };

        {
            PayloadTypeProxy proxy;
            proxy.setFilterType(PayloadTypeProxy::Video | PayloadTypeProxy::NotDownloadable);
            QTRY_VERIFY_WITH_TIMEOUT(proxy.getCount() > 0, 5000);
        }
        QCOMPARE(loaded(), 0);
        mSip.run([]() { DownloadablePayloadTypeCore::loadForCall(); });
        QCOMPARE(loaded(), 0);

        auto video = [](const QStringList &mimeTypes) {
            std::list<std::shared_ptr<talvio::PayloadType>> list;
            int index = 0;
            for (const QString &mime : mimeTypes)
                list.push_back(std::make_shared<talvio::PayloadType>(talvio::PayloadType::Kind::Video, index,
                                                                     96 + index, mime.toStdString(), 90000, 1, "", "",
                                                                     true, true, std::weak_ptr<talvio::Config>()));
            return list;
        };
        QStringList now;
        mSip.run([&]() { now = DownloadablePayloadTypeCore::loadCodecsMissingFrom(video({"VP8", "h264"})); });
        QCOMPARE(now, QStringList());
        QCOMPARE(loaded(), 0);
        mSip.run([&]() { now = DownloadablePayloadTypeCore::loadCodecsMissingFrom(video({"VP8"})); });
        QCOMPARE(now, QStringList{name});
        QCOMPARE(loaded(), 1);
        mSip.run([&]() { now = DownloadablePayloadTypeCore::loadCodecsMissingFrom(video({})); });
        QCOMPARE(now, QStringList());
        QCOMPARE(loaded(), 1);

        // The download's model loads a library and has the SIP core take up its media plug-ins again, but only when
        // the library was loaded now: asked again (each call that needs the codec asks), it changes nothing.
        const QString fresh = QStringLiteral("libfresh") + name.mid(name.lastIndexOf(QLatin1Char('.')));
        {
            QFile out(QDir(codecs.path()).filePath(fresh + ".bz2"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(archive), archive.size());
        }
        const QString digest =
                QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
        auto reloads = std::make_shared<ReloadCounter>();
        talvio::LoggingService::get()->addListener(reloads);
        const unsigned mask = talvio::LoggingService::get()->getLogLevelMask();
        talvio::LoggingService::get()->setLogLevelMask(mask | unsigned(talvio::LogLevel::Message));
        QList<bool> results;
        mSip.run([&]() {
            DownloadablePayloadTypeModel model;
            QObject::connect(&model, &DownloadablePayloadTypeModel::loaded, [&results](bool ok) { results << ok; });
            for (int i = 0; i < 3; ++i)
                model.loadLibrary(QDir(codecs.path()).filePath(fresh), digest);
        });
        talvio::LoggingService::get()->setLogLevelMask(mask);
        talvio::LoggingService::get()->removeListener(reloads);
        QCOMPARE(results, (QList<bool>{true, true, true}));
        QCOMPARE(ToolModel::getLoadedCodecs().count(fresh), 1);
        QCOMPARE(reloads->count.load(), 1);

        mSip.run([&]() {
            mSip.core()->getConfig()->setString(DownloadablePayloadTypeCore::SettingsSection, "h264_download_sha256",
                                                "ABCDEF");
            catalogue.clear();
        });
        DownloadablePayloadTypeCore::setCodecsFolder(QString());
    }
};

QTEST_MAIN(TestPayloadTypeProxy)
#include "tst_payload_type_proxy.moc"
