// Codec model over the SIP core's own payload types.
#include "settings/PayloadTypeModel.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"
#include "talvio/payload_type.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Checks PayloadTypeModel against codecs taken from real cores, comparing the model with the codec
// it wraps instead of with fixed values. One test reads the properties and flips the enabled
// switch; the other builds a second core from a factory file with read-only keys and expects the
// same switch to do nothing. Each core gets its own configuration path in the shared temporary
// folder, so neither test depends on the other's settings.
class TestPayloadTypeModel : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

private Q_SLOTS:
    void propertiesAndSwitch() {
        auto core = talvio::Factory::get()->createCore(mDir.filePath("rc").toStdString(), "", nullptr);
        const auto codecs = core->getAudioPayloadTypes();
        // Must come before front(), which is undefined on an empty list; QVERIFY leaves the test
        // on failure.
        QVERIFY(!codecs.empty());
        auto codec = codecs.front();
        PayloadTypeModel model(codec);
        QCOMPARE(model.getMimeType(), QString::fromStdString(codec->getMimeType()));
        QCOMPARE(model.getClockRate(), codec->getClockRate());
        QCOMPARE(model.getEncoderDescription(), QString::fromStdString(codec->getEncoderDescription()));
        QCOMPARE(model.getRecvFmtp(), QString::fromStdString(codec->getRecvFmtp()));

        // The spy's count adds up over both calls below: 0 after the unchanged set, then 1 after
        // the flip.
        QSignalSpy spy(&model, &PayloadTypeModel::enabledChanged);
        const bool initial = model.getEnabled();
        model.setEnabled(initial); // unchanged: nothing
        QCOMPARE(spy.count(), 0);
        model.setEnabled(!initial);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toBool(), !initial);
        QCOMPARE(codec->enabled(), !initial);
        // A new model on the same codec has no state from the first one.
        QCOMPARE(PayloadTypeModel(codec).getEnabled(), !initial); // read again from the core
    }

    // A codec state the configuration refuses to change is not announced as changed.
    void refusedSwitchIsNotAnnounced() {
        auto core = talvio::Factory::get()->createCore(mDir.filePath("rc-ro").toStdString(), "", nullptr);
        auto codec = core->getAudioPayloadTypes().front();
        // Index 0 goes with the front() codec taken above.
        const std::string section = codec->getType() + "_codec_0";
        const bool initial = codec->enabled();
        // Make every key of the codec's section read-only through the factory layer.
        const QString factory = mDir.filePath("factory");
        // The string pair fills %1 and %2 in one pass; each later arg takes the lowest marker
        // left, so the order must stay rate, channels, enabled.
        QFile file(factory);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[%1]\nmime=%2\nmime/readonly=1\nrate=%3\nrate/readonly=1\nchannels=%4\n"
                                  "channels/readonly=1\nenabled=%5\nenabled/readonly=1\n")
                           .arg(QString::fromStdString(section), QString::fromStdString(codec->getMimeType()))
                           .arg(codec->getClockRate())
                           .arg(codec->getChannels())
                           .arg(initial ? 1 : 0)
                           .toUtf8());
        // Flushes the text to disk before the next core reads it.
        file.close();
        auto roCore = talvio::Factory::get()->createCore(mDir.filePath("rc-ro2").toStdString(), factory.toStdString(),
                                                         nullptr);
        auto roCodec = roCore->getAudioPayloadTypes().front();
        PayloadTypeModel model(roCodec);
        QSignalSpy spy(&model, &PayloadTypeModel::enabledChanged);
        model.setEnabled(!model.getEnabled());
        QCOMPARE(spy.count(), 0);
        // Holds only if the factory's enabled value was loaded and the switch left it alone.
        QCOMPARE(model.getEnabled(), initial);
    }
};

QTEST_GUILESS_MAIN(TestPayloadTypeModel)
#include "tst_payloadtypemodel.moc"
