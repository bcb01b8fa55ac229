// Interoperation with a SIP user agent written elsewhere: Debian's baresip, started by the test on 127.0.0.1 with a
// configuration folder of its own (auto-answer, a WAV file as its sound source, what it decodes written to files).
// The library calls baresip and baresip calls the library; the sound is checked both ways, with opus, G.711, SDES
// SRTP and DTLS-SRTP.
#include "talvio/AudioTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace talvio;

// The data tables below use MediaEncryption as a column type, and QTest stores and fetches such
// values through Qt's metatype system, which has to know the type.
Q_DECLARE_METATYPE(talvio::MediaEncryption)
using talvio_test::iterateUntil;

namespace {

// Two different tones tell the directions apart: the file recorded here must hold PeerTone and
// baresip's dump LibraryTone, so a side that only recorded its own sound would fail.
constexpr double LibraryTone = 700;
constexpr double PeerTone = 1100;

// Accepts from within the state callback, so the answer goes out only while the core is being
// iterated. Other states are ignored.
struct AutoAnswer : CoreListener {
    void onCallStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &call, Call::State state,
                            const std::string &) override {
        if (state == Call::State::IncomingReceived) call->accept();
    }
};

} // namespace

// One data row is one call. startPeer writes baresip's folder and launches it, makeCore builds the
// core under test, the test waits for running streams, and talkAndCheck ends both sides and
// compares the recordings. These steps share mRun, mPeerDir, mPeerPort and mCore. The order of
// startPeer and makeCore depends on who calls, as the caller needs the other's port.
class TalvioBaresipTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void libraryCallsPeer_data();
    void libraryCallsPeer();
    void peerCallsLibrary_data();
    void peerCallsLibrary();

private:
    /// Starts baresip with the codec (its SDP name and rate) and media encryption ("" or "srtp"); dial: an address
    /// it calls once started. False when it cannot start.
    bool startPeer(const QString &codec, const QString &encryption, const QString &dial = {});
    void stopPeer();
    std::shared_ptr<Core> makeCore(const QString &codec, const QString &output);
    /// Lets the call run 3 s, ends it and the peer, then finds each side's tone in what the other decoded.
    void talkAndCheck(const std::shared_ptr<Call> &call, const QString &heard);
    /// The file in which baresip wrote what it decoded.
    QString peerDecodedFile() const;

    // Declared first and so destroyed last: the process and the core that use files in this folder
    // are gone before it is removed.
    QTemporaryDir mDir;
    QString mBaresip;
    QProcess mPeer;
    // Owned here: startPeer replaces it, stopPeer deletes it and sets it to null. It outlives the
    // release of its ports because the test still reads the number from it to build baresip's
    // address.
    talvio_test::PortReservation *mPeerPort = nullptr;
    // Set by startPeer and left alone by stopPeer, so that the dump can still be read once baresip
    // has ended.
    QString mPeerDir;
    /// What baresip printed, shown when a test fails.
    QByteArray peerOutput() const {
        // A file that cannot be opened, for instance because baresip has not started yet, gives an
        // empty array, which startPeer's polling takes as "not ready".
        QFile file(mPeerDir + "/output.txt");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::shared_ptr<Core> mCore;
    // Numbers the files of a run so that rows never share a folder, database or recording. A row
    // of peerCallsLibrary uses two numbers: after six runs, its core gets core7.rc and heard7.wav,
    // and startPeer then makes peer8.
    int mRun = 0;
};

// A skip or failure here keeps the test functions from running, so they can rely on mBaresip and
// the sound files being there.
void TalvioBaresipTest::initTestCase() {
    QVERIFY(mDir.isValid());
    mBaresip = QStandardPaths::findExecutable(QStringLiteral("baresip"));
    if (mBaresip.isEmpty()) QSKIP("baresip is not installed (scripts/setup installs it)");
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    // Everything stays on the loopback address. No SIP port is known beforehand: peerCallsLibrary
    // asks the started core for its own.
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n");
    factory.close();
    QVERIFY(talvio_test::writeTone(mDir.filePath("library.wav"), 16000, LibraryTone, 0.45, 1.0));
    // baresip plays its file once, at the codec's own rate: long enough for the whole call.
    // (opus: its stereo at 48 kHz)
    QVERIFY(talvio_test::writeTone(mDir.filePath("peer8000.wav"), 8000, PeerTone, 0.45, 20.0));
    QVERIFY(talvio_test::writeTone(mDir.filePath("peer48000.wav"), 48000, PeerTone, 0.45, 20.0, 2));
}

// QTest runs this after each data row, also when a check returned early with the call still up.
// After a full run talkAndCheck has already stopped both sides; stopPeer then finds no process and
// deletes a null pointer, which does nothing.
void TalvioBaresipTest::cleanup() {
    if (mCore) mCore->stop();
    mCore.reset();
    stopPeer();
}

// True only once baresip has printed that it is ready, within 10 s. The wait does not iterate the
// core, so a call that baresip dials meanwhile is answered only when the test's own wait begins.
// On false, the reservation and any process are left to cleanup.
bool TalvioBaresipTest::startPeer(const QString &codec, const QString &encryption, const QString &dial) {
    ++mRun;
    mPeerDir = mDir.filePath(QStringLiteral("peer%1").arg(mRun));
    QDir().mkpath(mPeerDir + "/dump");
    delete mPeerPort;
    // SIP, and TLS on the next port: below the system's range, as baresip binds them a while after it starts.
    mPeerPort = new talvio_test::PortReservation(2, true);
    QFile config(mPeerDir + "/config");
    if (!config.open(QIODevice::WriteOnly)) return false;
    // The port fills %1, then the two-argument call fills %2 and %3 in one pass, so a path
    // containing a percent sign and a digit is not substituted again. An "opus/48000/2" codec
    // selects the 48 kHz file, others the 8 kHz one. The sndfile module writes into snd_path,
    // which peerDecodedFile searches.
    config.write(
            QStringLiteral("poll_method epoll\n"
                           "sip_listen 127.0.0.1:%1\n"
                           "audio_player aubridge,peer\n"
                           "audio_alert aubridge,peer\n"
                           "audio_source aufile,%2\n"
                           "rtp_ports 30000-40000\n"
                           "module_path /usr/lib/baresip/modules\n"
                           "module g711.so\nmodule opus.so\nmodule aufile.so\nmodule sndfile.so\n"
                           "module aubridge.so\nmodule srtp.so\nmodule dtls_srtp.so\n"
                           "module_app account.so\nmodule_app menu.so\n"
                           "snd_path %3\n")
                    .arg(mPeerPort->port())
                    .arg(mDir.filePath(codec.startsWith("opus") ? "peer48000.wav" : "peer8000.wav"), mPeerDir + "/dump")
                    .toUtf8());
    // Closing flushes the text; baresip reads it as soon as it is started below.
    config.close();
    QFile accounts(mPeerDir + "/accounts");
    if (!accounts.open(QIODevice::WriteOnly)) return false;
    // regint=0 means no registration, as there is no registrar. With PCMU and srtp-mand the line
    // ends in "audio_codecs=PCMU;mediaenc=srtp-mand"; with no encryption the last part is absent.
    QString line = QStringLiteral("<sip:peer@127.0.0.1>;regint=0;answermode=auto;audio_codecs=%1").arg(codec);
    if (!encryption.isEmpty()) line += ";mediaenc=" + encryption;
    accounts.write(line.toUtf8() + "\n");
    accounts.close();
    QStringList arguments{QStringLiteral("-f"), mPeerDir, QStringLiteral("-s")};
    if (!dial.isEmpty()) arguments << QStringLiteral("-e") << QStringLiteral("/dial ") + dial;
    // Held until just before the start, so that the ports are not taken by others while the files
    // are written, and freed now because baresip has to bind them itself.
    mPeerPort->release();
    // What it prints goes to a file: a pipe nobody reads while the cores are iterated would stop it.
    mPeer.setProcessChannelMode(QProcess::MergedChannels);
    mPeer.setStandardOutputFile(mPeerDir + "/output.txt");
    // Line-buffered, so that what it prints is there when a test fails.
    mPeer.start(QStringLiteral("stdbuf"), QStringList{QStringLiteral("-oL"), mBaresip} + arguments);
    if (!mPeer.waitForStarted(5000)) return false;
    // Ready once it listens.
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    // Ends early when the process exits, so a refused configuration does not cost the full 10 s.
    while (timer.elapsed() < 10000 && mPeer.state() == QProcess::Running) {
        QThread::msleep(50);
        output = peerOutput();
        if (output.contains("baresip is ready")) return true;
    }
    qWarning("baresip did not start: %s", output.constData());
    return false;
}

// Asks baresip to end and gives it 5 s before killing it. Can be called again, or when nothing was
// started.
void TalvioBaresipTest::stopPeer() {
    if (mPeer.state() != QProcess::NotRunning) {
        mPeer.terminate();
        if (!mPeer.waitForFinished(5000)) {
            mPeer.kill();
            mPeer.waitForFinished(2000);
        }
    }
    delete mPeerPort;
    mPeerPort = nullptr;
}

// Uses the current mRun for its files, so mRun has to be raised before the call. Returns null when
// the core does not start.
std::shared_ptr<Core> TalvioBaresipTest::makeCore(const QString &codec, const QString &output) {
    QFile rc(mDir.filePath(QStringLiteral("core%1.rc").arg(mRun)));
    rc.open(QIODevice::WriteOnly);
    rc.write(QStringLiteral("[storage]\nuri=%1\n[sound]\nfile_capture_device=%2\nfile_playback_device=%3\n")
                     .arg(mDir.filePath(QStringLiteral("core%1.db").arg(mRun)), mDir.filePath("library.wav"), output)
                     .toUtf8());
    rc.close();
    auto core =
            Factory::get()->createCore(rc.fileName().toStdString(), mDir.filePath("factory").toStdString(), nullptr);
    if (core->start() != 0) return nullptr;
    // The two files named in the configuration show up as devices whose id is "File: " and the
    // path; they are selected by that id.
    for (const auto &d : core->getExtendedAudioDevices()) {
        if (d->getId() == "File: " + mDir.filePath("library.wav").toStdString()) core->setInputAudioDevice(d);
        if (d->getId() == "File: " + output.toStdString()) core->setOutputAudioDevice(d);
    }
    // Leaves a single sound codec to negotiate, besides telephone-event, so that a call which runs
    // has to use the codec of the row.
    for (const auto &pt : core->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == "telephone-event" || QString::fromStdString(pt->getMimeType()) == codec);
    return core;
}

QString TalvioBaresipTest::peerDecodedFile() const {
    // The dump folder belongs to one run, so a recording of an earlier row cannot match.
    const auto files = QDir(mPeerDir + "/dump").entryList({QStringLiteral("*dec*.wav")}, QDir::Files);
    return files.isEmpty() ? QString() : mPeerDir + "/dump/" + files.first();
}

// Has to be the last step of a test: a failed check returns from this function only, not from its
// caller. Both sides are stopped before the analysis, so neither file is still being written when
// it is read.
void TalvioBaresipTest::talkAndCheck(const std::shared_ptr<Call> &call, const QString &heard) {
    // The condition is never true, so the wait lasts its whole time and its result means nothing.
    iterateUntil(
            {mCore}, [] { return false; }, 3000);
    call->terminate();
    iterateUntil({mCore}, [&] { return mCore->getCallsNb() == 0; });
    mCore->stop();
    stopPeer();
    const auto heardHere = talvio_test::analyse(heard);
    // Counting the blocks that hold the tone, instead of asking for it throughout, leaves room for
    // silence at the start and end of the call.
    QVERIFY2(heardHere.blocksWithTone(PeerTone) >= 20, qPrintable(QString::number(heardHere.blocksWithTone(PeerTone))));
    const QString peerFile = peerDecodedFile();
    QVERIFY2(!peerFile.isEmpty(), "baresip wrote no decoded sound");
    const auto heardThere = talvio_test::analyse(peerFile);
    QVERIFY2(heardThere.blocksWithTone(LibraryTone) >= 20,
             qPrintable(QString::number(heardThere.blocksWithTone(LibraryTone))));
}

// codec is the library's MIME type, compared with the one the call used; peerCodec is the same
// codec as baresip's account line spells it.
void TalvioBaresipTest::libraryCallsPeer_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("peerCodec");
    QTest::addColumn<MediaEncryption>("encryption");
    QTest::newRow("opus") << QStringLiteral("opus") << QStringLiteral("opus/48000/2") << MediaEncryption::None;
    QTest::newRow("PCMU") << QStringLiteral("PCMU") << QStringLiteral("PCMU") << MediaEncryption::None;
    QTest::newRow("opus SRTP") << QStringLiteral("opus") << QStringLiteral("opus/48000/2") << MediaEncryption::Srtp;
    QTest::newRow("PCMA SRTP") << QStringLiteral("PCMA") << QStringLiteral("PCMA") << MediaEncryption::Srtp;
    QTest::newRow("opus DTLS-SRTP") << QStringLiteral("opus") << QStringLiteral("opus/48000/2")
                                    << MediaEncryption::Dtls;
    QTest::newRow("PCMU DTLS-SRTP") << QStringLiteral("PCMU") << QStringLiteral("PCMU") << MediaEncryption::Dtls;
}

// baresip starts first, since its port is part of the address called, and since startPeer sets the
// number makeCore uses.
void TalvioBaresipTest::libraryCallsPeer() {
    QFETCH(QString, codec);
    QFETCH(QString, peerCodec);
    QFETCH(MediaEncryption, encryption);
    const QString peerEncryption = encryption == MediaEncryption::Srtp   ? QStringLiteral("srtp-mand")
                                   : encryption == MediaEncryption::Dtls ? QStringLiteral("dtls_srtp")
                                                                         : QString();
    if (!startPeer(peerCodec, peerEncryption))
        QFAIL("baresip is installed but did not start (its output is in the warning above)");
    const QString heard = mDir.filePath(QStringLiteral("heard%1.wav").arg(mRun));
    mCore = makeCore(codec, heard);
    QVERIFY(mCore);
    // SDES keys: required by the core; DTLS-SRTP: asked by the call.
    if (encryption == MediaEncryption::Srtp) mCore->setMediaEncryptionMandatory(true);
    auto params = mCore->createCallParams(nullptr);
    if (encryption == MediaEncryption::Dtls) params->setMediaEncryption(MediaEncryption::Dtls);
    auto call = mCore->inviteAddressWithParams(
            Address::parse(QStringLiteral("sip:peer@127.0.0.1:%1").arg(mPeerPort->port()).toStdString()), params);
    QVERIFY(call);
    // Running streams alone are not enough: a DTLS handshake may finish later, so the wait also
    // asks for the row's encryption. For the plain rows this demands that none is in use.
    const bool running = iterateUntil(
            {mCore},
            [&] {
                return call->getState() == Call::State::StreamsRunning &&
                       call->getCurrentParams()->getMediaEncryption() == encryption;
            },
            10000);
    if (!running) qWarning("%s", peerOutput().constData());
    QVERIFY(running);
    QCOMPARE(QString::fromStdString(call->getCurrentParams()->getUsedAudioPayloadType()->getMimeType()), codec);
    talkAndCheck(call, heard);
}

// Here encryption holds baresip's own setting, from which the test derives what the library should
// report.
void TalvioBaresipTest::peerCallsLibrary_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("peerCodec");
    QTest::addColumn<QString>("encryption");
    QTest::newRow("opus") << QStringLiteral("opus") << QStringLiteral("opus/48000/2") << QString();
    QTest::newRow("PCMA") << QStringLiteral("PCMA") << QStringLiteral("PCMA") << QString();
    QTest::newRow("PCMU SRTP") << QStringLiteral("PCMU") << QStringLiteral("PCMU") << QStringLiteral("srtp-mand");
    QTest::newRow("opus DTLS-SRTP") << QStringLiteral("opus") << QStringLiteral("opus/48000/2")
                                    << QStringLiteral("dtls_srtp");
    QTest::newRow("PCMA DTLS-SRTP") << QStringLiteral("PCMA") << QStringLiteral("PCMA") << QStringLiteral("dtls_srtp");
}

// The core starts first, since baresip dials its port, and the listener is added before baresip
// exists so that the incoming call is not missed.
void TalvioBaresipTest::peerCallsLibrary() {
    QFETCH(QString, codec);
    QFETCH(QString, peerCodec);
    QFETCH(QString, encryption);
    ++mRun;
    const QString heard = mDir.filePath(QStringLiteral("heard%1.wav").arg(mRun));
    mCore = makeCore(codec, heard);
    QVERIFY(mCore);
    auto answer = std::make_shared<AutoAnswer>();
    mCore->addListener(answer);
    const QString address = QStringLiteral("sip:library@127.0.0.1:%1").arg(mCore->getListeningPort(TransportType::Udp));
    // The peer's start and dial take a moment: the core is iterated meanwhile by the wait below.
    if (!startPeer(peerCodec, encryption, address))
        QFAIL("baresip is installed but did not start (its output is in the warning above)");
    // Empty gives None, "dtls_srtp" gives Dtls, and what remains, "srtp-mand" in the table, gives
    // Srtp.
    const MediaEncryption expected = encryption.isEmpty()        ? MediaEncryption::None
                                     : encryption == "dtls_srtp" ? MediaEncryption::Dtls
                                                                 : MediaEncryption::Srtp;
    // The count is tested first because front() on an empty list is undefined, and the list is
    // empty until baresip's call arrives.
    const bool running = iterateUntil(
            {mCore},
            [&] {
                return mCore->getCallsNb() == 1 &&
                       mCore->getCalls().front()->getState() == Call::State::StreamsRunning &&
                       mCore->getCalls().front()->getCurrentParams()->getMediaEncryption() == expected;
            },
            10000);
    if (!running) qWarning("%s", peerOutput().constData());
    QVERIFY(running);
    auto call = mCore->getCalls().front();
    QCOMPARE(QString::fromStdString(call->getCurrentParams()->getUsedAudioPayloadType()->getMimeType()), codec);
    talkAndCheck(call, heard);
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TalvioBaresipTest)
#include "tst_talvio_baresip.moc"
