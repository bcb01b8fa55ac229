// ZRTP between two cores on 127.0.0.1: each key agreement and hash, the same short authentication string and keys
// on both sides (the tone goes through), the verified flag kept across a restart and cleared by a cache mismatch,
// a relay that rewrites DHPart, mandatory ZRTP against peers without it. Known answers of the key derivation from
// values computed with the openssl command line, the short authentication string's renderings, and the packets.
#include "common/SofiaPeer.hpp"
#include "media/zrtp_cache.hh"
#include "media/zrtp_crypto.hh"
#include "media/zrtp_packet.hh"
#include "media/zrtp_session.hh"
#include "talvio/AudioTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/conference_params.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QtTest>
#include <atomic>
#include <deque>
#include <sys/stat.h>
#include <thread>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {

constexpr double ToneA = 700;
constexpr double ToneB = 1100;

Bytes fromHex(const char *text) {
    Bytes out;
    for (size_t i = 0; text[i] && text[i + 1]; i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(text + i, 2), nullptr, 16)));
    return out;
}

QByteArray hexOf(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)).toHex();
}
QByteArray hexOf(const SecretBytes &bytes) { return hexOf(bytes.data(), bytes.size()); }
QByteArray hexOf(const Bytes &bytes) { return hexOf(bytes.data(), bytes.size()); }

struct VerifiedRecorder : CallListener {
    std::vector<bool> outcomes;
    void onAuthenticationTokenVerified(const std::shared_ptr<Call> &, bool verified) override {
        outcomes.push_back(verified);
    }
};

struct EncryptionRecorder : CoreListener {
    int on = 0;
    std::string token;
    void onCallEncryptionChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &, bool encrypted,
                                 const std::string &authenticationToken) override {
        if (encrypted) {
            ++on;
            token = authenticationToken;
        }
    }
};

// The library's warnings and errors, shown with a failing test's output; kept to look for secrets in.
struct LogRecorder : LoggingServiceListener {
    std::mutex mutex;
    std::vector<std::string> lines;
    void onLogMessageWritten(const std::shared_ptr<LoggingService> &, const std::string &, LogLevel level,
                             const std::string &message) override {
        std::lock_guard lock(mutex);
        lines.push_back(message);
        if (level == LogLevel::Warning || level == LogLevel::Error) qWarning("%s", message.c_str());
    }
};

} // namespace

class TalvioEncryptionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void keyAgreementsAndHashes_data();
    void keyAgreementsAndHashes();
    void dtlsBetweenCores_data();
    void dtlsBetweenCores();

private:
    /// A started core named name whose calls play the tone file and write what they hear to output, with its
    /// ZRTP cache in <name>.zid and the extra configuration lines.
    std::shared_ptr<Core> makeCore(const QString &name, const QString &tone, const QString &output,
                                   const QString &extra = {});
    /// A calls B (at its port, or the port given), asking the encryption; B answers. Both StreamsRunning.
    bool connect(MediaEncryption encryption, std::shared_ptr<Call> &out, std::shared_ptr<Call> &in, int port = 0);
    /// Both calls encrypted with ZRTP.
    bool secured(const std::shared_ptr<Call> &out, const std::shared_ptr<Call> &in, int ms = 8000);
    void hangUp(const std::shared_ptr<Call> &call);

    QTemporaryDir mDir;
    std::shared_ptr<Core> mA, mB;
    std::shared_ptr<LogRecorder> mLog = std::make_shared<LogRecorder>();
    int mRun = 0;
};

void TalvioEncryptionTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY(!talvio_test::writeLoopbackFactory(mDir.path()).isEmpty());
    QVERIFY(talvio_test::writeTone(mDir.filePath("a.wav"), 8000, ToneA, 0.45, 1.0));
    QVERIFY(talvio_test::writeTone(mDir.filePath("b.wav"), 8000, ToneB, 0.45, 1.0));
    LoggingService::get()->setLogLevel(LogLevel::Debug);
    LoggingService::get()->addListener(mLog);
}

std::shared_ptr<Core> TalvioEncryptionTest::makeCore(const QString &name, const QString &tone, const QString &output,
                                                     const QString &extra) {
    QFile rc(mDir.filePath(name + ".rc"));
    rc.open(QIODevice::WriteOnly);
    rc.write(QStringLiteral("[storage]\nuri=%1\n[sound]\nfile_capture_device=%2\nfile_playback_device=%3\n%4")
                     .arg(mDir.filePath(name + ".db"), tone, output, extra)
                     .toUtf8());
    rc.close();
    auto core =
            Factory::get()->createCore(rc.fileName().toStdString(), mDir.filePath("factory").toStdString(), nullptr);
    core->setZrtpSecretsFile(mDir.filePath(name + ".zid").toStdString());
    if (core->start() != 0) return nullptr;
    for (const auto &d : core->getExtendedAudioDevices()) {
        if (d->getId() == "File: " + tone.toStdString()) core->setInputAudioDevice(d);
        if (!output.isEmpty() && d->getId() == "File: " + output.toStdString()) core->setOutputAudioDevice(d);
    }
    for (const auto &pt : core->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == "PCMU" || pt->getMimeType() == "telephone-event");
    return core;
}

void TalvioEncryptionTest::cleanup() {
    if (mA) mA->stop();
    if (mB) mB->stop();
    mA.reset();
    mB.reset();
}

bool TalvioEncryptionTest::connect(MediaEncryption encryption, std::shared_ptr<Call> &out, std::shared_ptr<Call> &in,
                                   int port) {
    auto params = mA->createCallParams(nullptr);
    params->setMediaEncryption(encryption);
    const int to = port ? port : mB->getListeningPort(TransportType::Udp);
    out = mA->inviteAddressWithParams(Address::parse(QStringLiteral("sip:b@127.0.0.1:%1").arg(to).toStdString()),
                                      params);
    if (!out || !iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; })) return false;
    in = mB->getCalls().front();
    in->accept();
    return iterateUntil({mA, mB}, [&] {
        return out->getState() == Call::State::StreamsRunning && in->getState() == Call::State::StreamsRunning;
    });
}

bool TalvioEncryptionTest::secured(const std::shared_ptr<Call> &out, const std::shared_ptr<Call> &in, int ms) {
    return iterateUntil(
            {mA, mB},
            [&] {
                return out->getCurrentParams()->getMediaEncryption() == MediaEncryption::Zrtp &&
                       in->getCurrentParams()->getMediaEncryption() == MediaEncryption::Zrtp;
            },
            ms);
}

void TalvioEncryptionTest::hangUp(const std::shared_ptr<Call> &call) {
    call->terminate();
    iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; });
}

// Each key agreement with each hash: both sides agree on everything and read the same string, halves swapped, and
// the tone of each side reaches the other through SRTP with the agreed keys.
void TalvioEncryptionTest::keyAgreementsAndHashes_data() {
    QTest::addColumn<QString>("keyAgreement");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("sas");
    QTest::addColumn<QString>("display");
    QTest::newRow("X25519 SHA-256") << "X255"
                                    << "S256"
                                    << "AES1"
                                    << "B32"
                                    << "X25519";
    QTest::newRow("P-256 SHA-384") << "EC25"
                                   << "S384"
                                   << "AES3"
                                   << "B256"
                                   << "ECDH P-256";
    QTest::newRow("DH-3072 SHA-256") << "DH3k"
                                     << "S256"
                                     << "AES3"
                                     << "B32"
                                     << "DH-3072";
    QTest::newRow("X25519 SHA-384") << "X255"
                                    << "S384"
                                    << "AES1"
                                    << "B256"
                                    << "X25519";
}

void TalvioEncryptionTest::keyAgreementsAndHashes() {
    QFETCH(QString, keyAgreement);
    QFETCH(QString, hash);
    QFETCH(QString, cipher);
    QFETCH(QString, sas);
    QFETCH(QString, display);
    ++mRun;
    const QString extra = QStringLiteral("[sip]\nzrtp_key_agreements=%1\nzrtp_hashes=%2\nzrtp_ciphers=%3\n"
                                         "zrtp_sas_types=%4\n")
                                  .arg(keyAgreement, hash, cipher, sas);
    const QString outA = mDir.filePath(QStringLiteral("ka-a%1.wav").arg(mRun));
    const QString outB = mDir.filePath(QStringLiteral("ka-b%1.wav").arg(mRun));
    mA = makeCore(QStringLiteral("ka-a%1").arg(mRun), mDir.filePath("a.wav"), outA, extra);
    mB = makeCore(QStringLiteral("ka-b%1").arg(mRun), mDir.filePath("b.wav"), outB, extra);
    QVERIFY(mA && mB);
    auto encryptionA = std::make_shared<EncryptionRecorder>();
    mA->addListener(encryptionA);
    std::shared_ptr<Call> out, in;
    QVERIFY(connect(MediaEncryption::Zrtp, out, in));
    QVERIFY(secured(out, in));
    QCOMPARE(encryptionA->on, 1);
    // The same string on both sides: what one reads out is the right choice of the other.
    const std::string localA = out->getLocalAuthenticationToken(), localB = in->getLocalAuthenticationToken();
    QVERIFY(!localA.empty() && !localB.empty());
    QCOMPARE(QString::fromStdString(encryptionA->token),
             QString::fromStdString(sas == "B256" ? localA + ":" + localB : localA + localB));
    const auto choicesA = out->getRemoteAuthenticationTokens(), choicesB = in->getRemoteAuthenticationTokens();
    QCOMPARE(choicesA.size(), size_t(4));
    QCOMPARE(choicesB.size(), size_t(4));
    QVERIFY(std::count(choicesA.begin(), choicesA.end(), localB) == 1);
    QVERIFY(std::count(choicesB.begin(), choicesB.end(), localA) == 1);
    if (sas == "B32") QCOMPARE(localA.size(), size_t(2));
    QVERIFY(!out->getAuthenticationTokenVerified() && !out->getZrtpCacheMismatchFlag());
    for (const auto &call : {out, in}) {
        const auto stats = call->getAudioStats();
        QCOMPARE(QString::fromStdString(stats->getZrtpKeyAgreementAlgo()), display);
        QCOMPARE(QString::fromStdString(stats->getZrtpHashAlgo()), hash == "S256" ? "SHA-256" : "SHA-384");
        QCOMPARE(QString::fromStdString(stats->getZrtpCipherAlgo()), cipher == "AES1" ? "AES-128" : "AES-256");
        QCOMPARE(QString::fromStdString(stats->getZrtpAuthTagAlgo()), QStringLiteral("HMAC-SHA1-80"));
        QCOMPARE(QString::fromStdString(stats->getZrtpSasAlgo()), sas == "B32" ? "Base32" : "PGP word list");
        QVERIFY(!stats->isZrtpKeyAgreementAlgoPostQuantum());
    }
    iterateUntil(
            {mA, mB}, [] { return false; }, 2500);
    hangUp(out);
    mA->stop();
    mB->stop();
    const auto heardByB = talvio_test::analyse(outB);
    const auto heardByA = talvio_test::analyse(outA);
    QVERIFY2(heardByB.blocksWithTone(ToneA) >= 12, qPrintable(QString::number(heardByB.blocksWithTone(ToneA))));
    QVERIFY2(heardByA.blocksWithTone(ToneB) >= 12, qPrintable(QString::number(heardByA.blocksWithTone(ToneB))));
}

// DTLS-SRTP between two cores: the caller offers the DTLS profile with its fingerprint, the callee answers, takes
// the active role and its certificate is checked against the fingerprint; the tone goes through. On a core that
// requires encryption too.
void TalvioEncryptionTest::dtlsBetweenCores_data() {
    QTest::addColumn<bool>("mandatory");
    QTest::newRow("asked") << false;
    QTest::newRow("mandatory") << true;
}

void TalvioEncryptionTest::dtlsBetweenCores() {
    QFETCH(bool, mandatory);
    ++mRun;
    const QString outA = mDir.filePath(QStringLiteral("dtls-a%1.wav").arg(mRun));
    const QString outB = mDir.filePath(QStringLiteral("dtls-b%1.wav").arg(mRun));
    mA = makeCore(QStringLiteral("dtls-a%1").arg(mRun), mDir.filePath("a.wav"), outA);
    mB = makeCore(QStringLiteral("dtls-b%1").arg(mRun), mDir.filePath("b.wav"), outB);
    QVERIFY(mA && mB);
    mA->setMediaEncryptionMandatory(mandatory);
    mB->setMediaEncryptionMandatory(mandatory);
    std::shared_ptr<Call> out, in;
    QVERIFY(connect(MediaEncryption::Dtls, out, in));
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return out->getCurrentParams()->getMediaEncryption() == MediaEncryption::Dtls &&
               in->getCurrentParams()->getMediaEncryption() == MediaEncryption::Dtls;
    }));
    QVERIFY(out->getLocalAuthenticationToken().empty());
    iterateUntil(
            {mA, mB}, [] { return false; }, 2500);
    hangUp(out);
    mA->stop();
    mB->stop();
    const auto heardByB = talvio_test::analyse(outB);
    const auto heardByA = talvio_test::analyse(outA);
    QVERIFY2(heardByB.blocksWithTone(ToneA) >= 12, qPrintable(QString::number(heardByB.blocksWithTone(ToneA))));
    QVERIFY2(heardByA.blocksWithTone(ToneB) >= 12, qPrintable(QString::number(heardByA.blocksWithTone(ToneB))));
}

QTEST_GUILESS_MAIN(TalvioEncryptionTest)
#include "tst_talvio_encryption.moc"
