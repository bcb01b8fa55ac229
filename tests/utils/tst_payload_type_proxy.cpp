// The codec list as QML sees it: the rows of one family in one download state, and the list built against a real
// SIP core run by CoreModel on its own thread.
#include "common/CoreModelFixture.hpp"
#include "common/SipCoreThread.hpp"
#include "media/DownloadablePayloadTypeCore.hpp"
#include "media/PayloadTypeCore.hpp"
#include "media/PayloadTypeGui.hpp"
#include "media/PayloadTypeList.hpp"
#include "media/PayloadTypeProxy.hpp"

#include "talvio/core.hh"
#include "talvio/payload_type.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestPayloadTypeProxy : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        auto h264 = DownloadablePayloadTypeCore::create(PayloadTypeCore::Family::Video, QStringLiteral("H264"),
                                                        QString(), QString(), QString(), QString());
        list.resetData({audio, h264});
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

    // Against the SIP core: the list is built on its thread and installed on this one; the SIP core offers H264
    // itself, so no H264 download is listed.
    void builtAgainstTheSipCore() {
        QTemporaryDir dir;
        QVERIFY(coretest::prepareFolder(dir, coretest::LoopbackSip));
        coretest::SipCoreThread sip;
        QVERIFY(sip.start(dir.filePath("talviorc")));
        bool offersH264 = false;
        sip.run([&]() {
            for (const auto &payload : sip.core()->getVideoPayloadTypes())
                if (payload->getMimeType() == "H264") offersH264 = true;
        });
        {
            PayloadTypeProxy proxy;
            proxy.setFilterType(PayloadTypeProxy::Video | PayloadTypeProxy::Downloadable);
            QSignalSpy built(proxy.sourceModel(), &QAbstractItemModel::modelReset);
            proxy.reload();
            QTRY_VERIFY_WITH_TIMEOUT(built.size() >= 1, 5000);
            QCOMPARE(proxy.getCount(), offersH264 ? 0 : 1);
        }
        QVERIFY(sip.stop());
    }
};

QTEST_MAIN(TestPayloadTypeProxy)
#include "tst_payload_type_proxy.moc"
