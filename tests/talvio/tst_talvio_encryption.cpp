// ZRTP between two cores on 127.0.0.1: each key agreement and hash, the same short authentication string and keys
// on both sides (the tone goes through), the verified flag kept across a restart and cleared by a cache mismatch,
// a relay that rewrites DHPart, mandatory ZRTP against peers without it. Known answers of the key derivation from
// values computed with the openssl command line, the short authentication string's renderings, and the packets.
#include "common/SofiaPeer.hpp"
#include "features/calls/call_private.hh"
#include "media/audio_session.hh"
#include "media/zrtp_cache.hh"
#include "media/zrtp_crypto.hh"
#include "media/zrtp_exchange.hh"
#include "media/zrtp_packet.hh"
#include "talvio/AudioTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/conference_params.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QScopeGuard>
#include <QtTest>
#include <atomic>
#include <deque>
#include <fstream>
#include <poll.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sys/stat.h>
#include <thread>

using namespace talvio;

Q_DECLARE_METATYPE(talvio::MediaEncryption)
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

struct StateRecorder : CallListener {
    std::vector<Call::State> states;
    void onStateChanged(const std::shared_ptr<Call> &, Call::State state, const std::string &) override {
        states.push_back(state);
    }
    bool reached(Call::State state) const { return std::find(states.begin(), states.end(), state) != states.end(); }
};

// The SRTP master keys and the downgrades a call's listener is told.
struct KeyRecorder : CallListener {
    std::vector<std::string> send, receive;
    int downgraded = 0;
    void onSendMasterKeyChanged(const std::shared_ptr<Call> &, const std::string &key) override { send.push_back(key); }
    void onReceiveMasterKeyChanged(const std::shared_ptr<Call> &, const std::string &key) override {
        receive.push_back(key);
    }
    void onSecurityLevelDowngraded(const std::shared_ptr<Call> &) override { ++downgraded; }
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

// Forwards UDP between two sessions through two sockets of its own (one facing each), letting change() rewrite what
// goes from the second to the first. Counts the datagrams that are not ZRTP (media) it passed.
class Relay {
public:
    using Change = std::function<void(std::vector<uint8_t> &)>;
    explicit Relay(Change change) : mChange(std::move(change)) {
        mFirst = talvio_test::loopbackUdpSocket(mFirstPort);
        mSecond = talvio_test::loopbackUdpSocket(mSecondPort);
    }
    ~Relay() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        ::close(mFirst);
        ::close(mSecond);
    }
    int portFacingFirst() const { return mFirstPort; }
    int portFacingSecond() const { return mSecondPort; }
    void start(int firstPort, int secondPort) {
        mThread = std::thread([=, this] {
            while (!mStop) {
                pollfd p[2] = {{mFirst, POLLIN, 0}, {mSecond, POLLIN, 0}};
                if (::poll(p, 2, 20) <= 0) continue;
                for (int i = 0; i < 2; ++i) {
                    if (!(p[i].revents & POLLIN)) continue;
                    std::vector<uint8_t> buffer(2048);
                    const ssize_t n = ::recv(p[i].fd, buffer.data(), buffer.size(), 0);
                    if (n <= 0) continue;
                    buffer.resize(static_cast<size_t>(n));
                    if (i == 1 && mChange) mChange(buffer);
                    if (!looksLikeZrtp(buffer.data(), buffer.size())) ++mMedia;
                    sockaddr_in to{};
                    to.sin_family = AF_INET;
                    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    to.sin_port = htons(static_cast<uint16_t>(i == 0 ? secondPort : firstPort));
                    ::sendto(i == 0 ? mSecond : mFirst, buffer.data(), buffer.size(), 0,
                             reinterpret_cast<sockaddr *>(&to), sizeof to);
                }
            }
        });
    }
    int media() const { return mMedia; }

private:
    Change mChange;
    int mFirst = -1, mSecond = -1, mFirstPort = 0, mSecondPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mMedia{0};
    std::thread mThread;
};

// A user agent without ZRTP written with the SIP stack: it answers every INVITE with the description given.
class PlainPeer : public sofiapeer::Peer {
public:
    explicit PlainPeer(std::string answer) : mAnswer(std::move(answer)) {}
    bool start() { return startPeer(&PlainPeer::callback, this, NUTAG_AUTOANSWER(0), NUTAG_MEDIA_ENABLE(0)); }
    void step() { su_root_step(root, 5); }

private:
    static void callback(nua_event_t event, int status, char const *, nua_t *nua, nua_magic_t *magic, nua_handle_t *nh,
                         nua_hmagic_t *, sip_t const *, tagi_t[]) {
        auto *self = reinterpret_cast<PlainPeer *>(magic);
        if (event == nua_i_invite)
            nua_respond(nh, SIP_200_OK, NUTAG_WITH_THIS(nua), SIPTAG_CONTENT_TYPE_STR("application/sdp"),
                        SIPTAG_PAYLOAD_STR(self->mAnswer.c_str()), TAG_END());
        else if (event == nua_r_shutdown && status >= 200)
            self->shutDown = true;
    }
    std::string mAnswer;
};

// The entry of a peer in a cache file: "<rs1> <rs2> <verified>", "" when there is none.
QString cacheEntry(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("peer ")) return QString::fromLatin1(line.mid(5 + 24 + 1));
    return {};
}

// Two exchanges joined in memory, with every n-th datagram lost; each side's keys checked against the other's.
struct ExchangePair {
    std::shared_ptr<ZrtpExchange> a, b;
    std::deque<std::pair<bool, Bytes>> queue; // to b?, datagram
    int sent = 0, lossEvery = 0;
    std::string dropToA;               // a message type that never reaches a
    std::vector<std::string> typesToA; // what a received
    ExchangePair(bool aCommitsFirst, bool bCommitsFirst, int loss,
                 std::shared_ptr<ZrtpCache> aCache = std::make_shared<ZrtpCache>(std::string()),
                 std::shared_ptr<ZrtpCache> bCache = std::make_shared<ZrtpCache>(std::string()))
        : lossEvery(loss) {
        a = std::make_shared<ZrtpExchange>(std::move(aCache), ZrtpChoices(), aCommitsFirst);
        b = std::make_shared<ZrtpExchange>(std::move(bCache), ZrtpChoices(), bCommitsFirst);
        auto sender = [this](bool toB) {
            return [this, toB](KeyExchange::Component, const uint8_t *data, size_t size) {
                if (lossEvery && ++sent % lossEvery == 0) return;
                queue.emplace_back(toB, Bytes(data, data + size));
            };
        };
        a->begin(1, sender(true), nullptr);
        b->begin(2, sender(false), nullptr);
    }
    void inject(bool toB, const Bytes &message) { queue.emplace_back(toB, buildZrtpPacket(99, 3, message)); }
    bool run(const std::function<bool()> &done, int ms = 8000) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            while (!queue.empty()) {
                auto [toB, datagram] = queue.front();
                queue.pop_front();
                if (!toB) {
                    ZrtpPacket packet;
                    if (parseZrtpPacket(datagram.data(), datagram.size(), packet)) {
                        if (packet.type == dropToA) continue;
                        typesToA.push_back(packet.type);
                    }
                }
                (toB ? b : a)->receive(KeyExchange::Component::Rtp, datagram.data(), datagram.size());
            }
            a->poll();
            b->poll();
            QThread::msleep(2);
        }
        return done();
    }
    bool secure() const {
        return a->status().state == ZrtpStatus::State::Secure && b->status().state == ZrtpStatus::State::Secure;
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
    void verifiedAcrossRestartsAndMismatch();
    void mismatchKeepsTheSecretsUntilVerified();
    void wrongTokenLeavesThePeerUnverified();
    void friendDevicesFollowTheCodeCheck();
    void deviceTrustFromAnUncheckedFrom();
    void claimedAddressKeepsTheDeviceTrust();
    void deviceKeys();
    void relayRewritingDhPart();
    void peersWithoutZrtp_data();
    void peersWithoutZrtp();
    void incomingOffersWhileZrtpOrDtlsIsRequired_data();
    void incomingOffersWhileZrtpOrDtlsIsRequired();
    void delayedOfferWhileZrtpIsRequired_data();
    void delayedOfferWhileZrtpIsRequired();
    void videoOfZrtpCallNeedsKeys_data();
    void videoOfZrtpCallNeedsKeys();
    void videoOnSdesKeysWeakensTheCall();
    void masterKeysOfTheSound_data();
    void masterKeysOfTheSound();
    void conferenceSecurityFollowsTheCalls();
    void exchangesInMemory_data();
    void exchangesInMemory();
    void knownAnswers();
    void sasRenderings();
    void packets();
    void cacheFile();
    void cacheSaveKeepsUmask();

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
    const int before = mB->getCallsNb();
    out = mA->inviteAddressWithParams(Address::parse(QStringLiteral("sip:b@127.0.0.1:%1").arg(to).toStdString()),
                                      params);
    if (!out || !iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == before + 1; })) return false;
    for (const auto &call : mB->getCalls())
        if (call->getState() == Call::State::IncomingReceived) in = call;
    if (!in || in->accept() != 0) return false;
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

// Each key agreement with each hash, both ciphers, both renderings and both SRTP tags: both sides agree on everything
// and read the same string, halves swapped, and the tone of each side reaches the other through SRTP with the
// agreed keys.
void TalvioEncryptionTest::keyAgreementsAndHashes_data() {
    QTest::addColumn<QString>("keyAgreement");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("sas");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("tag");
    const char *rows[][7] = {
            {"X25519 SHA-256", "X255", "S256", "AES1", "B32", "X25519", "HS80"},
            {"P-256 SHA-384", "EC25", "S384", "AES3", "B256", "ECDH P-256", "HS32"},
            {"DH-3072 SHA-256", "DH3k", "S256", "AES3", "B32", "DH-3072", "HS80"},
            {"X25519 SHA-384", "X255", "S384", "AES1", "B256", "X25519", "HS32"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString(row[1]) << QString(row[2]) << QString(row[3]) << QString(row[4])
                              << QString(row[5]) << QString(row[6]);
}

void TalvioEncryptionTest::keyAgreementsAndHashes() {
    QFETCH(QString, keyAgreement);
    QFETCH(QString, hash);
    QFETCH(QString, cipher);
    QFETCH(QString, sas);
    QFETCH(QString, display);
    QFETCH(QString, tag);
    ++mRun;
    const QString extra = QStringLiteral("[sip]\nzrtp_key_agreements=%1\nzrtp_hashes=%2\nzrtp_ciphers=%3\n"
                                         "zrtp_sas_types=%4\nzrtp_auth_tags=%5\n")
                                  .arg(keyAgreement, hash, cipher, sas, tag);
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
        QCOMPARE(QString::fromStdString(stats->getZrtpAuthTagAlgo()),
                 tag == "HS80" ? QStringLiteral("HMAC-SHA1-80") : QStringLiteral("HMAC-SHA1-32"));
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

// The users compare the string once: both pick the right half. After a restart of both cores the call is verified
// at once. When the peer lost its secrets (its cache emptied, its ZID the same), the next call reports the mismatch,
// is not verified, and our cache forgets the verification. No key, secret or string reaches the log.
void TalvioEncryptionTest::verifiedAcrossRestartsAndMismatch() {
    const QString extra = QStringLiteral("[sip]\nzrtp_sas_types=B256\n");
    const QString zidA = mDir.filePath("keep-a.zid"), zidB = mDir.filePath("keep-b.zid");
    auto startCores = [&] {
        mA = makeCore(QStringLiteral("keep-a"), mDir.filePath("a.wav"), {}, extra);
        mB = makeCore(QStringLiteral("keep-b"), mDir.filePath("b.wav"), {}, extra);
        return mA && mB;
    };
    auto stopCores = [&] {
        mA->stop();
        mB->stop();
        mA.reset();
        mB.reset();
    };
    QVERIFY(startCores());
    auto encryption = std::make_shared<EncryptionRecorder>();
    mA->addListener(encryption);
    std::shared_ptr<Call> out, in;
    QVERIFY(connect(MediaEncryption::Zrtp, out, in));
    QVERIFY(secured(out, in));
    QVERIFY(!out->getAuthenticationTokenVerified() && !in->getAuthenticationTokenVerified());
    const std::string sas = encryption->token;
    QVERIFY(sas.find(':') != std::string::npos);
    auto heardA = std::make_shared<VerifiedRecorder>(), heardB = std::make_shared<VerifiedRecorder>();
    out->addListener(heardA);
    in->addListener(heardB);
    out->checkAuthenticationTokenSelected(in->getLocalAuthenticationToken());
    in->checkAuthenticationTokenSelected(out->getLocalAuthenticationToken());
    QVERIFY(iterateUntil({mA, mB}, [&] { return heardA->outcomes.size() == 1 && heardB->outcomes.size() == 1; }));
    QVERIFY(heardA->outcomes.front() && heardB->outcomes.front());
    QVERIFY(out->getAuthenticationTokenVerified() && in->getAuthenticationTokenVerified());
    hangUp(out);
    stopCores();
    // Kept for the owner only, with the secret and the verification.
    struct stat info {};
    QCOMPARE(::stat(zidA.toLocal8Bit().constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    QVERIFY2(cacheEntry(zidA).endsWith(" - 1"), qPrintable(cacheEntry(zidA)));
    const QString firstSecret = cacheEntry(zidA).section(' ', 0, 0);

    // Restarted: verified from the start, on both sides.
    QVERIFY(startCores());
    QVERIFY(connect(MediaEncryption::Zrtp, out, in));
    QVERIFY(secured(out, in));
    QVERIFY(out->getAuthenticationTokenVerified() && in->getAuthenticationTokenVerified());
    QVERIFY(!out->getZrtpCacheMismatchFlag() && !in->getZrtpCacheMismatchFlag());
    hangUp(out);
    stopCores();
    // The new secret is rs1, the first one rs2.
    QCOMPARE(cacheEntry(zidA).section(' ', 1, 1), firstSecret);
    QCOMPARE(cacheEntry(zidB).section(' ', 1, 1), cacheEntry(zidA).section(' ', 1, 1));

    // B loses what it kept of A (same ZID): A sees the mismatch and the call is not verified on either side.
    QFile file(zidB);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray kept;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.startsWith("peer ") && !line.isEmpty()) kept += line + '\n';
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kept);
    file.close();
    QVERIFY(startCores());
    QVERIFY(connect(MediaEncryption::Zrtp, out, in));
    QVERIFY(secured(out, in));
    QVERIFY(out->getZrtpCacheMismatchFlag());
    QVERIFY(!in->getZrtpCacheMismatchFlag());
    QVERIFY(!out->getAuthenticationTokenVerified() && !in->getAuthenticationTokenVerified());
    hangUp(out);
    stopCores();
    QVERIFY2(cacheEntry(zidA).endsWith(" 0"), qPrintable(cacheEntry(zidA)));

    std::lock_guard lock(mLog->mutex);
    for (const auto &line : mLog->lines) {
        QVERIFY2(line.find(sas) == std::string::npos, line.c_str());
        QVERIFY2(line.find(firstSecret.toStdString()) == std::string::npos, line.c_str());
    }
}

// Someone who took the peer's ZID but not its secrets causes a mismatch: twice in a row it changes nothing we kept,
// and the real peer matches afterwards. Once the users compare the string of such a call, its secret is kept.
void TalvioEncryptionTest::mismatchKeepsTheSecretsUntilVerified() {
    const QString pathB = mDir.filePath("real-b.zid"), pathThief = mDir.filePath("thief.zid");
    auto cacheA = std::make_shared<ZrtpCache>(std::string());
    auto cacheB = std::make_shared<ZrtpCache>(pathB.toStdString());
    // One call of A with the side of that cache: A's status, and both sessions for the users' verdict.
    std::shared_ptr<ZrtpExchange> ours, theirs;
    auto exchange = [&](const std::shared_ptr<ZrtpCache> &peer, ZrtpStatus &status) {
        ExchangePair pair(true, false, 0, cacheA, peer);
        if (!pair.run([&] { return pair.secure(); }, 8000)) return false;
        status = pair.a->status();
        ours = pair.a;
        theirs = pair.b;
        return true;
    };
    ZrtpStatus status;
    QVERIFY(exchange(cacheB, status) && !status.mismatch);
    ours->setSasVerified(true);
    theirs->setSasVerified(true);
    QVERIFY(cacheB->save());
    // The thief: the peer's file without what it kept of us.
    QFile file(pathB);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray stolen;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.startsWith("peer ") && !line.isEmpty()) stolen += line + '\n';
    file.close();
    QFile thiefFile(pathThief);
    QVERIFY(thiefFile.open(QIODevice::WriteOnly));
    thiefFile.write(stolen);
    thiefFile.close();
    auto thief = std::make_shared<ZrtpCache>(pathThief.toStdString());
    QCOMPARE(thief->zid(), cacheB->zid());
    ZrtpCacheEntry before;
    QVERIFY(cacheA->find(cacheB->zid(), before));
    for (int call = 0; call < 2; ++call) {
        QVERIFY(exchange(thief, status));
        QVERIFY(status.mismatch && !status.verified);
    }
    ZrtpCacheEntry after;
    QVERIFY(cacheA->find(cacheB->zid(), after));
    QVERIFY(after.rs1 == before.rs1 && after.rs2 == before.rs2);
    QVERIFY(!after.verified);
    QVERIFY(exchange(cacheB, status));
    QVERIFY(!status.mismatch);

    // Verified on both sides after a mismatch: the new secret is kept, and the next call with that side matches.
    QVERIFY(exchange(thief, status) && status.mismatch);
    ours->setSasVerified(true);
    theirs->setSasVerified(true);
    QVERIFY(exchange(thief, status));
    QVERIFY(!status.mismatch && status.verified);
}

// A friend's device (its address) is untrusted until a ZRTP call reaches it, encrypted then, and verified once the
// code check is confirmed; the trust stays after a restart. Another address of the friend stays untrusted.
void TalvioEncryptionTest::friendDevicesFollowTheCodeCheck() {
    auto startCores = [&] {
        mA = makeCore(QStringLiteral("trust-a"), mDir.filePath("a.wav"), {});
        mB = makeCore(QStringLiteral("trust-b"), mDir.filePath("b.wav"), {});
        return mA && mB;
    };
    QVERIFY(startCores());
    const std::string bAddress =
            QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString();
    auto makeFriend = [&] {
        auto list = mA->createFriendList();
        mA->addFriendList(list);
        auto contact = mA->createFriend();
        contact->setName("Bea");
        contact->addAddress(Address::parse(bAddress));
        contact->addAddress(Address::parse("sip:bea-desk@127.0.0.1"));
        list->addFriend(contact);
        return contact;
    };
    auto levels = [](const std::shared_ptr<Friend> &contact) {
        std::vector<std::pair<std::string, SecurityLevel>> out;
        for (const auto &device : contact->getDevices())
            out.emplace_back(device->getAddress()->asStringUriOnly(), device->getSecurityLevel());
        return out;
    };
    auto contact = makeFriend();
    auto found = levels(contact);
    QCOMPARE(found.size(), size_t(2));
    QCOMPARE(found[0].first, bAddress);
    QVERIFY(found[0].second == SecurityLevel::None && found[1].second == SecurityLevel::None);
    QVERIFY(contact->getSecurityLevel() == SecurityLevel::None);

    std::shared_ptr<Call> out, in;
    QVERIFY(connect(MediaEncryption::Zrtp, out, in));
    QVERIFY(secured(out, in));
    QVERIFY(contact->getSecurityLevelForAddress(Address::parse(bAddress)) == SecurityLevel::EndToEndEncrypted);
    // A wrong code verifies nothing.
    out->checkAuthenticationTokenSelected("zz");
    QVERIFY(contact->getSecurityLevelForAddress(Address::parse(bAddress)) == SecurityLevel::EndToEndEncrypted);
    out->checkAuthenticationTokenSelected(in->getLocalAuthenticationToken());
    found = levels(contact);
    QVERIFY(found[0].second == SecurityLevel::EndToEndEncryptedAndVerified);
    QVERIFY(found[1].second == SecurityLevel::None);
    QVERIFY(contact->getSecurityLevel() == SecurityLevel::None);
    hangUp(out);
    cleanup();

    // Kept in the cache file across a restart.
    QVERIFY(startCores());
    contact = makeFriend();
    QVERIFY(contact->getSecurityLevelForAddress(Address::parse(bAddress)) ==
            SecurityLevel::EndToEndEncryptedAndVerified);
    QVERIFY(contact->getSecurityLevelForAddress(Address::parse("sip:bea-desk@127.0.0.1")) == SecurityLevel::None);
}

// A peer verified once (Bob) calls with another address in its From (Alice's, which nobody checks): Alice's device
// must not become verified, since the user never compared a code with anyone at that address.
void TalvioEncryptionTest::deviceTrustFromAnUncheckedFrom() {
    mA = makeCore(QStringLiteral("from-a"), mDir.filePath("a.wav"), {});
    mB = makeCore(QStringLiteral("from-b"), mDir.filePath("b.wav"), {});
    QVERIFY(mA && mB);
    auto list = mA->createFriendList();
    mA->addFriendList(list);
    auto alice = mA->createFriend();
    alice->setName("Alice");
    alice->addAddress(Address::parse("sip:alice@127.0.0.1"));
    list->addFriend(alice);
    std::shared_ptr<Call> out, in;
    QVERIFY(connect(MediaEncryption::Zrtp, out, in));
    QVERIFY(secured(out, in));
    out->checkAuthenticationTokenSelected(in->getLocalAuthenticationToken());
    in->checkAuthenticationTokenSelected(out->getLocalAuthenticationToken());
    QVERIFY(out->getAuthenticationTokenVerified());
    hangUp(out);
    QVERIFY(alice->getSecurityLevelForAddress(Address::parse("sip:alice@127.0.0.1")) == SecurityLevel::None);

    // Bob calls, saying he is Alice.
    mB->getConfig()->setString("sip", "contact", "sip:alice@127.0.0.1");
    auto params = mB->createCallParams(nullptr);
    params->setMediaEncryption(MediaEncryption::Zrtp);
    auto spoofed = mB->inviteAddressWithParams(
            Address::parse(
                    QStringLiteral("sip:a@127.0.0.1:%1").arg(mA->getListeningPort(TransportType::Udp)).toStdString()),
            params);
    QVERIFY(spoofed && iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 1; }));
    auto received = mA->getCalls().front();
    qWarning("From as A sees it: %s", received->getRemoteAddress()->asStringUriOnly().c_str());
    QCOMPARE(received->accept(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return received->getCurrentParams()->getMediaEncryption() == MediaEncryption::Zrtp &&
               spoofed->getCurrentParams()->getMediaEncryption() == MediaEncryption::Zrtp;
    }));
    iterateUntil(
            {mA, mB}, [] { return false; }, 300);
    const auto level = alice->getSecurityLevelForAddress(Address::parse("sip:alice@127.0.0.1"));
    qWarning("Alice's device: %d", int(level));
    spoofed->terminate();
    iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; });
    QVERIFY2(level != SecurityLevel::EndToEndEncryptedAndVerified,
             "Alice's device shows verified after a call from someone else who put her address in From");
}

// Alice's device is verified by a call we place to it (dialled with a URI parameter her stored address lacks: the
// same device). Mallory then calls with Alice's address in its From: whether the user refuses the code of that call
// or leaves it unchecked, Alice's device keeps its trust, and Mallory's ZID is never bound to her address.
void TalvioEncryptionTest::claimedAddressKeepsTheDeviceTrust() {
    mA = makeCore(QStringLiteral("claim-a"), mDir.filePath("a.wav"), {});
    mB = makeCore(QStringLiteral("claim-alice"), mDir.filePath("b.wav"), {});
    auto mallory = makeCore(QStringLiteral("claim-m"), mDir.filePath("b.wav"), {});
    QVERIFY(mA && mB && mallory);
    auto stopMallory = qScopeGuard([&] { mallory->stop(); });
    const QString aliceAddress = QStringLiteral("sip:alice@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp));
    auto list = mA->createFriendList();
    mA->addFriendList(list);
    auto alice = mA->createFriend();
    alice->setName("Alice");
    alice->addAddress(Address::parse(aliceAddress.toStdString()));
    list->addFriend(alice);
    auto level = [&] { return alice->getSecurityLevelForAddress(Address::parse(aliceAddress.toStdString())); };

    auto params = mA->createCallParams(nullptr);
    params->setMediaEncryption(MediaEncryption::Zrtp);
    auto out = mA->inviteAddressWithParams(Address::parse((aliceAddress + ";transport=udp").toStdString()), params);
    QVERIFY(out && iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    auto in = mB->getCalls().front();
    QCOMPARE(in->accept(), 0);
    QVERIFY(secured(out, in));
    QVERIFY(level() == SecurityLevel::EndToEndEncrypted);
    out->checkAuthenticationTokenSelected(in->getLocalAuthenticationToken());
    in->checkAuthenticationTokenSelected(out->getLocalAuthenticationToken());
    QVERIFY(level() == SecurityLevel::EndToEndEncryptedAndVerified);
    hangUp(out);

    mallory->getConfig()->setString("sip", "contact", aliceAddress.toStdString());
    for (const bool refuse : {false, true}) {
        auto spoofParams = mallory->createCallParams(nullptr);
        spoofParams->setMediaEncryption(MediaEncryption::Zrtp);
        auto spoofed =
                mallory->inviteAddressWithParams(Address::parse(QStringLiteral("sip:a@127.0.0.1:%1")
                                                                        .arg(mA->getListeningPort(TransportType::Udp))
                                                                        .toStdString()),
                                                 spoofParams);
        QVERIFY(spoofed && iterateUntil({mA, mallory}, [&] { return mA->getCallsNb() == 1; }));
        auto received = mA->getCalls().front();
        QVERIFY(Address::parse(aliceAddress.toStdString())->weakEqual(received->getRemoteAddress()));
        QCOMPARE(received->accept(), 0);
        QVERIFY(iterateUntil({mA, mallory}, [&] {
            return received->getCurrentParams()->getMediaEncryption() == MediaEncryption::Zrtp &&
                   spoofed->getCurrentParams()->getMediaEncryption() == MediaEncryption::Zrtp;
        }));
        if (refuse) received->checkAuthenticationTokenSelected(" ");
        QVERIFY2(level() == SecurityLevel::EndToEndEncryptedAndVerified,
                 refuse ? "a refused code of a caller claiming Alice's address dropped her device's trust"
                        : "a caller claiming Alice's address changed her device's trust");
        spoofed->terminate();
        QVERIFY(iterateUntil({mA, mallory}, [&] { return mA->getCallsNb() == 0 && mallory->getCallsNb() == 0; }));
    }
    QVERIFY(level() == SecurityLevel::EndToEndEncryptedAndVerified);
}

// The key of a device's address in the ZRTP cache: equal where Address::weakEqual is.
void TalvioEncryptionTest::deviceKeys() {
    const std::vector<std::tuple<const char *, const char *, bool>> cases = {
            {"sip:bob@Example.ORG", "sip:bob@example.org", true},
            {"sip:bob@example.org;user=phone;transport=tcp", "<sip:bob@example.org:5060>", true},
            {"\"Bob\" <sip:bob@example.org>;tag=x", "sip:bob@example.org", true},
            {"sips:bob@example.org", "sips:bob@example.org:5061", true},
            {"sip:bob@example.org:5070", "sip:bob@example.org", false},
            {"sip:Bob@example.org", "sip:bob@example.org", false},
            {"sip:bob@example.org", "sip:bob@example.com", false},
            {"sip:bob@[::1]", "sip:bob@[::1]:5060", true},
    };
    for (const auto &[one, other, same] : cases) {
        const auto a = Address::parse(one), b = Address::parse(other);
        QVERIFY2(a && b, one);
        QCOMPARE(a->weakEqual(b), same);
        QVERIFY2((callsDeviceKey(*a) == callsDeviceKey(*b)) == same, one);
    }
}

// A wrong pick or "none matches" leaves the peer unverified and says so; the right one verifies it. Nothing is
// checked before the keys are agreed, nor on a call without ZRTP; skipping changes nothing.
void TalvioEncryptionTest::wrongTokenLeavesThePeerUnverified() {
    mA = makeCore(QStringLiteral("pick-a"), mDir.filePath("a.wav"), {});
    mB = makeCore(QStringLiteral("pick-b"), mDir.filePath("b.wav"), {});
    QVERIFY(mA && mB);
    std::shared_ptr<Call> plainOut, plainIn;
    QVERIFY(connect(MediaEncryption::None, plainOut, plainIn));
    auto plainHeard = std::make_shared<VerifiedRecorder>();
    plainOut->addListener(plainHeard);
    QVERIFY(plainOut->getLocalAuthenticationToken().empty() && plainOut->getRemoteAuthenticationTokens().empty());
    QVERIFY(!plainOut->checkAuthenticationTokenSelected("AB"));
    hangUp(plainOut);
    QVERIFY(plainHeard->outcomes.empty());

    std::shared_ptr<Call> out, in;
    QVERIFY(connect(MediaEncryption::Zrtp, out, in));
    QVERIFY(secured(out, in));
    auto heard = std::make_shared<VerifiedRecorder>();
    out->addListener(heard);
    out->skipZrtpAuthentication();
    const std::string right = in->getLocalAuthenticationToken();
    std::string decoy;
    for (const auto &choice : out->getRemoteAuthenticationTokens())
        if (choice != right) decoy = choice;
    QVERIFY(!decoy.empty());
    QVERIFY(out->checkAuthenticationTokenSelected(" "));
    QVERIFY(out->checkAuthenticationTokenSelected(decoy));
    QVERIFY(out->checkAuthenticationTokenSelected(right));
    QVERIFY(iterateUntil({mA, mB}, [&] { return heard->outcomes.size() == 3; }));
    QCOMPARE(heard->outcomes, (std::vector<bool>{false, false, true}));
    QVERIFY(out->getAuthenticationTokenVerified());
    // Verified on this side only: the other side's cache has not said so.
    QVERIFY(!in->getAuthenticationTokenVerified());
    hangUp(out);
}

// A relay between two streams replaces the responder's public value in DHPart1: the two sides derive different
// strings, the initiator's check of Confirm1 fails, both give up, and no media pass in the clear meanwhile.
void TalvioEncryptionTest::relayRewritingDhPart() {
    auto zrtpA = std::make_shared<ZrtpExchange>(std::make_shared<ZrtpCache>(std::string()), ZrtpChoices(), true);
    auto zrtpB = std::make_shared<ZrtpExchange>(std::make_shared<ZrtpCache>(std::string()), ZrtpChoices(), false);
    std::atomic<int> rewritten{0};
    Relay relay([&](std::vector<uint8_t> &datagram) {
        ZrtpPacket packet;
        if (!parseZrtpPacket(datagram.data(), datagram.size(), packet) || packet.type != "DHPart1 ") return;
        const auto other = ZrtpKeyPair::generate(ZrtpKeyAgreement::X255);
        std::copy(other->publicValue().begin(), other->publicValue().end(), packet.message.begin() + 76);
        datagram = buildZrtpPacket(packet.sequence, packet.ssrc, packet.message);
        ++rewritten;
    });
    AudioSession a, b;
    QVERIFY(a.open("127.0.0.1") && b.open("127.0.0.1"));
    relay.start(a.localPort(), b.localPort());
    a.setKeyExchange(zrtpA);
    b.setKeyExchange(zrtpB);
    auto settings = [&](int port, const QString &tone) {
        StreamSettings s;
        s.remoteIp = "127.0.0.1";
        s.remotePort = port;
        s.codec = "PCMU";
        s.payload = 0;
        s.captureCard = "File: " + tone.toStdString();
        s.playbackCard = "Null: Null";
        return s;
    };
    std::string error;
    QVERIFY(a.start(settings(relay.portFacingFirst(), mDir.filePath("a.wav")), error));
    QVERIFY(b.start(settings(relay.portFacingSecond(), mDir.filePath("b.wav")), error));
    QTRY_VERIFY(zrtpA->status().state == ZrtpStatus::State::Failed);
    QTRY_VERIFY(zrtpB->status().state == ZrtpStatus::State::Failed);
    QVERIFY(rewritten > 0);
    QVERIFY(zrtpA->status().initiator);
    QVERIFY2(zrtpA->status().error.find("Confirm1") != std::string::npos, zrtpA->status().error.c_str());
    QVERIFY(zrtpA->sasValueForTest() != 0 && zrtpB->sasValueForTest() != 0);
    QVERIFY(zrtpA->sasValueForTest() != zrtpB->sasValueForTest());
    QVERIFY(zrtpA->status().localToken.empty() && zrtpB->status().localToken.empty());
    QTest::qWait(300);
    a.stop();
    b.stop();
    QCOMPARE(relay.media(), 0);
    QCOMPARE(b.statistics().packetsReceived, 0ull);
    QVERIFY(!a.statistics().encrypted);
}

// A peer without ZRTP answers a call that asks for it with plain RTP or with SDES keys: with ZRTP mandatory the call
// ends (the reason of a media refusal); otherwise it runs with what the peer took.
void TalvioEncryptionTest::peersWithoutZrtp_data() {
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<bool>("sdes");
    QTest::addColumn<MediaEncryption>("expected"); // of a call that runs
    QTest::newRow("mandatory, plain answer") << true << false << MediaEncryption::None;
    QTest::newRow("mandatory, SDES answer") << true << true << MediaEncryption::None;
    QTest::newRow("asked, plain answer") << false << false << MediaEncryption::None;
    QTest::newRow("asked, SDES answer") << false << true << MediaEncryption::Srtp;
}

void TalvioEncryptionTest::peersWithoutZrtp() {
    QFETCH(bool, mandatory);
    QFETCH(bool, sdes);
    QFETCH(MediaEncryption, expected);
    int mediaPort = 0;
    const int media = talvio_test::loopbackUdpSocket(mediaPort);
    // 30 bytes of key and salt for AES_CM_128_HMAC_SHA1_80.
    const std::string answer = "v=0\r\no=peer 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio " +
                               std::to_string(mediaPort) + " RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n" +
                               (sdes ? "a=crypto:1 AES_CM_128_HMAC_SHA1_80 "
                                       "inline:AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd\r\n"
                                     : "") +
                               "a=sendrecv\r\n";
    PlainPeer peer(answer);
    QVERIFY(peer.start());
    mA = makeCore(QStringLiteral("plain%1").arg(++mRun), mDir.filePath("a.wav"), {});
    QVERIFY(mA);
    mA->setMediaEncryptionMandatory(mandatory);
    auto params = mA->createCallParams(nullptr);
    params->setMediaEncryption(MediaEncryption::Zrtp);
    auto call = mA->inviteAddressWithParams(
            Address::parse(QStringLiteral("sip:peer@127.0.0.1:%1").arg(peer.port).toStdString()), params);
    QVERIFY(call);
    auto states = std::make_shared<StateRecorder>();
    call->addListener(states);
    auto until = [&](const std::function<bool()> &done, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            mA->iterate();
            peer.step();
        }
        return done();
    };
    QVERIFY(until([&] { return states->reached(Call::State::StreamsRunning) || states->reached(Call::State::Error); },
                  5000));
    until([] { return false; }, 300);
    if (mandatory) {
        QVERIFY(states->reached(Call::State::Error) && !states->reached(Call::State::StreamsRunning));
        QCOMPARE(call->getReason(), Reason::NotAcceptable);
    } else {
        QCOMPARE(call->getState(), Call::State::StreamsRunning);
        QCOMPARE(call->getCurrentParams()->getMediaEncryption(), expected);
        QVERIFY(call->getLocalAuthenticationToken().empty());
        call->terminate();
    }
    until([&] { return mA->getCallsNb() == 0; }, 3000);
    peer.answerWhile([&] { peer.step(); }, [&] { mA->stop(); });
    peer.stop();
    ::close(media);
}

// A core whose chosen encryption is ZRTP or DTLS-SRTP and mandatory refuses a new call offering anything else with
// 488, before it rings (SDES keys would travel in the SIP messages); the one it requires is taken, and without the
// mandatory switch SDES is taken too.
void TalvioEncryptionTest::incomingOffersWhileZrtpOrDtlsIsRequired_data() {
    QTest::addColumn<MediaEncryption>("required");
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<MediaEncryption>("offered");
    QTest::addColumn<MediaEncryption>("expected"); // None: refused
    const MediaEncryption None = MediaEncryption::None, Srtp = MediaEncryption::Srtp, Zrtp = MediaEncryption::Zrtp,
                          Dtls = MediaEncryption::Dtls;
    QTest::newRow("ZRTP mandatory, SDES offer") << Zrtp << true << Srtp << None;
    QTest::newRow("ZRTP mandatory, plain offer") << Zrtp << true << None << None;
    QTest::newRow("ZRTP mandatory, DTLS offer") << Zrtp << true << Dtls << None;
    QTest::newRow("ZRTP mandatory, ZRTP offer") << Zrtp << true << Zrtp << Zrtp;
    QTest::newRow("DTLS mandatory, SDES offer") << Dtls << true << Srtp << None;
    QTest::newRow("DTLS mandatory, DTLS offer") << Dtls << true << Dtls << Dtls;
    QTest::newRow("ZRTP chosen, SDES offer") << Zrtp << false << Srtp << Srtp;
}

void TalvioEncryptionTest::incomingOffersWhileZrtpOrDtlsIsRequired() {
    QFETCH(MediaEncryption, required);
    QFETCH(bool, mandatory);
    QFETCH(MediaEncryption, offered);
    QFETCH(MediaEncryption, expected);
    ++mRun;
    mA = makeCore(QStringLiteral("req-a%1").arg(mRun), mDir.filePath("a.wav"), {});
    mB = makeCore(QStringLiteral("req-b%1").arg(mRun), mDir.filePath("b.wav"), {});
    QVERIFY(mA && mB);
    QCOMPARE(mB->setMediaEncryption(required), 0);
    mB->setMediaEncryptionMandatory(mandatory);
    if (expected != MediaEncryption::None) {
        std::shared_ptr<Call> out, in;
        QVERIFY(connect(offered, out, in));
        QVERIFY(iterateUntil({mA, mB}, [&] {
            return out->getCurrentParams()->getMediaEncryption() == expected &&
                   in->getCurrentParams()->getMediaEncryption() == expected;
        }));
        hangUp(out);
        return;
    }
    auto params = mA->createCallParams(nullptr);
    params->setMediaEncryption(offered);
    auto out = mA->inviteAddressWithParams(
            Address::parse(
                    QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString()),
            params);
    QVERIFY(out);
    bool rang = false;
    QVERIFY(iterateUntil({mA, mB}, [&] {
        rang = rang || mB->getCallsNb() > 0;
        return out->getState() == Call::State::Error || out->getState() == Call::State::End ||
               out->getState() == Call::State::Released;
    }));
    QVERIFY(!rang);
    QCOMPARE(out->getReason(), Reason::NotAcceptable);
}

// An INVITE without a description (the offer is ours, in the 200): the offer follows the core's chosen encryption,
// and the answer in the ACK is held to it as an offer would be. SIPp answers with SDES keys: taken unless ZRTP or
// DTLS-SRTP is mandatory, when the call ends (BYE, NotAcceptable).
void TalvioEncryptionTest::delayedOfferWhileZrtpIsRequired_data() {
    QTest::addColumn<MediaEncryption>("chosen");
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<QStringList>("offerHas");
    QTest::addColumn<QStringList>("offerLacks");
    QTest::addColumn<bool>("runs");
    const MediaEncryption Srtp = MediaEncryption::Srtp, Zrtp = MediaEncryption::Zrtp, Dtls = MediaEncryption::Dtls;
    const QString hash = QStringLiteral("a=zrtp-hash:"), crypto = QStringLiteral("a=crypto:"),
                  fingerprint = QStringLiteral("a=fingerprint:"), dtls = QStringLiteral("UDP/TLS/RTP/SAVP");
    QTest::newRow("ZRTP mandatory") << Zrtp << true << QStringList{hash} << QStringList{crypto, fingerprint} << false;
    QTest::newRow("DTLS mandatory") << Dtls << true << QStringList{dtls, fingerprint} << QStringList{crypto, hash}
                                    << false;
    QTest::newRow("ZRTP chosen") << Zrtp << false << QStringList{hash, crypto} << QStringList{fingerprint} << true;
    QTest::newRow("SDES chosen") << Srtp << false << QStringList{crypto} << QStringList{hash, fingerprint} << true;
}

void TalvioEncryptionTest::delayedOfferWhileZrtpIsRequired() {
    QFETCH(MediaEncryption, chosen);
    QFETCH(bool, mandatory);
    QFETCH(QStringList, offerHas);
    QFETCH(QStringList, offerLacks);
    QFETCH(bool, runs);
    ++mRun;
    mB = makeCore(QStringLiteral("delayed-b%1").arg(mRun), mDir.filePath("b.wav"), {});
    QVERIFY(mB);
    QCOMPARE(mB->setMediaEncryption(chosen), 0);
    mB->setMediaEncryptionMandatory(mandatory);
    const int port = mB->getListeningPort(TransportType::Udp);
    const QString scenario = mDir.filePath("delayed.xml");
    QFile file(scenario);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="delayed offer">
<send retrans="500"><![CDATA[
INVITE sip:b@[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]
To: <sip:b@[remote_ip]:[remote_port]>
Call-ID: [call_id]
CSeq: 1 INVITE
Contact: <sip:sipp@[local_ip]:[local_port]>
Max-Forwards: 70
Content-Length: 0

]]></send>
<recv response="100" optional="true"/>
<recv response="180" optional="true"/>
<recv response="183" optional="true"/>
<recv response="200"/>
<send><![CDATA[
ACK sip:b@[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]
[last_To:]
Call-ID: [call_id]
CSeq: 1 ACK
Contact: <sip:sipp@[local_ip]:[local_port]>
Max-Forwards: 70
Content-Type: application/sdp
Content-Length: [len]

v=0
o=sipp 1 1 IN IP4 [local_ip]
s=-
c=IN IP4 [media_ip]
t=0 0
m=audio [media_port] RTP/SAVP 0
a=rtpmap:0 PCMU/8000
a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz
]]></send>
<recv request="BYE" timeout="6000" ontimeout="done"/>
<send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
<label id="done"/>
</scenario>
)");
    file.close();
    const QString messages = mDir.filePath(QStringLiteral("delayed-msgs%1.log").arg(mRun));
    // SIPp binds its ports once it has started, its media port and the one two above it (where it echoes video), and
    // stops at once when one of them is taken: ports below the system's range, held until then.
    talvio_test::PortReservation sippPort(1, true), mediaPort(3, true);
    QVERIFY(sippPort.port() && mediaPort.port());
    QProcess sipp;
    sipp.setProcessChannelMode(QProcess::MergedChannels);
    sippPort.release();
    mediaPort.release();
    sipp.start(QStringLiteral("/usr/bin/sipp"),
               {QStringLiteral("-sf"), scenario, QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-i"),
                QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(sippPort.port()),
                QStringLiteral("-mp"), QString::number(mediaPort.port()), QStringLiteral("-trace_msg"),
                QStringLiteral("-message_file"), messages, QStringLiteral("-nostdin"),
                QStringLiteral("127.0.0.1:%1").arg(port)});
    QVERIFY(sipp.waitForStarted(5000));
    auto stopSipp = qScopeGuard([&] {
        sipp.kill();
        sipp.waitForFinished(3000);
    });
    // A ceiling: SIPp starts slowly on a busy machine. No event loop runs here: SIPp's end is seen by asking; its own
    // words say why it stopped.
    const bool rang = iterateUntil(
            {mB},
            [&] { return mB->getCallsNb() == 1 || sipp.waitForFinished(0) || sipp.state() == QProcess::NotRunning; },
            30000);
    QVERIFY2(rang && mB->getCallsNb() == 1,
             qPrintable(QStringLiteral("%1 calls; SIPp %2:\n%3")
                                .arg(mB->getCallsNb())
                                .arg(sipp.state() == QProcess::NotRunning ? QStringLiteral("stopped")
                                                                          : QStringLiteral("still running"))
                                .arg(QString::fromUtf8(sipp.readAll().right(2000)))));
    auto in = mB->getCalls().front();
    QCOMPARE(in->getParams()->getMediaEncryption(), chosen);
    // As the program answers: the call's own parameters.
    QCOMPARE(in->acceptWithParams(mB->createCallParams(in)), 0);
    QVERIFY(iterateUntil(
            {mB},
            [&] {
                return runs ? in->getState() == Call::State::StreamsRunning
                            : (in->getState() == Call::State::Error || in->getState() == Call::State::End ||
                               in->getState() == Call::State::Released);
            },
            20000)); // a ceiling
    if (runs) {
        QCOMPARE(in->getCurrentParams()->getMediaEncryption(), MediaEncryption::Srtp);
        in->terminate();
    } else {
        QCOMPARE(in->getReason(), Reason::NotAcceptable);
    }
    iterateUntil(
            {mB}, [&] { return mB->getCallsNb() == 0; }, 3000);
    // Our offer: the body of the 200 SIPp received.
    QFile log(messages);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(log.readAll());
    const qsizetype ok = trace.indexOf(QStringLiteral("SIP/2.0 200 OK"));
    QVERIFY2(ok >= 0, qPrintable(trace));
    const QString offer = trace.mid(ok, trace.indexOf(QStringLiteral("ACK sip:"), ok) - ok);
    for (const QString &line : offerHas)
        QVERIFY2(offer.contains(line), qPrintable(line + QStringLiteral(" missing from\n") + offer));
    for (const QString &line : offerLacks)
        QVERIFY2(!offer.contains(line), qPrintable(line + QStringLiteral(" in\n") + offer));
}

// The video of a call whose sound uses ZRTP has SRTP keys from SDES only: a peer that answers ZRTP for the sound
// and plain RTP for the video gets no video (never in the clear); with SDES keys on its video line, video runs.
void TalvioEncryptionTest::videoOfZrtpCallNeedsKeys_data() {
    QTest::addColumn<bool>("videoKeys");
    QTest::newRow("plain video line") << false;
    QTest::newRow("video line with SDES keys") << true;
}

void TalvioEncryptionTest::videoOfZrtpCallNeedsKeys() {
    QFETCH(bool, videoKeys);
    int audioPort = 0, videoPort = 0;
    const int audio = talvio_test::loopbackUdpSocket(audioPort);
    const int video = talvio_test::loopbackUdpSocket(videoPort);
    const std::string answer =
            "v=0\r\no=peer 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio " +
            std::to_string(audioPort) + " RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=zrtp-hash:1.10 " +
            std::string(64, 'a') + "\r\na=sendrecv\r\nm=video " + std::to_string(videoPort) +
            " RTP/AVP 97\r\na=rtpmap:97 VP8/90000\r\n" +
            (videoKeys ? "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd\r\n"
                       : "") +
            "a=recvonly\r\n";
    PlainPeer peer(answer);
    QVERIFY(peer.start());
    mA = makeCore(QStringLiteral("video%1").arg(++mRun), mDir.filePath("a.wav"), {});
    QVERIFY(mA);
    auto params = mA->createCallParams(nullptr);
    params->setMediaEncryption(MediaEncryption::Zrtp);
    params->enableVideo(true);
    params->setVideoDirection(MediaDirection::SendRecv);
    auto call = mA->inviteAddressWithParams(
            Address::parse(QStringLiteral("sip:peer@127.0.0.1:%1").arg(peer.port).toStdString()), params);
    QVERIFY(call);
    auto states = std::make_shared<StateRecorder>();
    call->addListener(states);
    auto until = [&](const std::function<bool()> &done, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            mA->iterate();
            peer.step();
        }
        return done();
    };
    QVERIFY(until([&] { return states->reached(Call::State::StreamsRunning) || states->reached(Call::State::Error); },
                  5000));
    QCOMPARE(call->getState(), Call::State::StreamsRunning);
    QCOMPARE(call->getCurrentParams()->videoEnabled(), videoKeys);
    call->terminate();
    until([&] { return mA->getCallsNb() == 0; }, 3000);
    peer.answerWhile([&] { peer.step(); }, [&] { mA->stop(); });
    peer.stop();
    ::close(audio);
    ::close(video);
}

// The video's keys travel in the session description: while it runs, a ZRTP call counts as SDES, shows no string to
// compare and is not verified, even with a peer verified before. Without the video it is ZRTP and verified again.
void TalvioEncryptionTest::videoOnSdesKeysWeakensTheCall() {
    const QString extra = QStringLiteral("[video]\ndevice=TestPattern: Colour bars\n");
    mA = makeCore(QStringLiteral("vsdes-a"), mDir.filePath("a.wav"), {}, extra);
    mB = makeCore(QStringLiteral("vsdes-b"), mDir.filePath("b.wav"), {}, extra);
    QVERIFY(mA && mB);
    auto encryption = std::make_shared<EncryptionRecorder>();
    mA->addListener(encryption);
    auto params = mA->createCallParams(nullptr);
    params->setMediaEncryption(MediaEncryption::Zrtp);
    auto out = mA->inviteAddressWithParams(
            Address::parse(
                    QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString()),
            params);
    QVERIFY(out && iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    auto in = mB->getCalls().front();
    auto calleeParams = mB->createCallParams(in);
    calleeParams->enableVideo(true);
    calleeParams->setVideoDirection(MediaDirection::SendRecv);
    QCOMPARE(in->acceptWithParams(calleeParams), 0);
    QVERIFY(secured(out, in));
    out->checkAuthenticationTokenSelected(in->getLocalAuthenticationToken());
    in->checkAuthenticationTokenSelected(out->getLocalAuthenticationToken());
    QVERIFY(out->getAuthenticationTokenVerified() && in->getAuthenticationTokenVerified());
    QVERIFY(!encryption->token.empty());

    auto withVideo = [&](bool on) {
        auto update = mA->createCallParams(out);
        update->setMediaEncryption(MediaEncryption::Zrtp);
        update->enableVideo(on);
        update->setVideoDirection(MediaDirection::SendRecv);
        return out->update(update) == 0 && iterateUntil(
                                                   {mA, mB},
                                                   [&] {
                                                       return out->getState() == Call::State::StreamsRunning &&
                                                              out->getCurrentParams()->videoEnabled() == on &&
                                                              in->getCurrentParams()->videoEnabled() == on;
                                                   },
                                                   10000);
    };
    auto keysOut = std::make_shared<KeyRecorder>(), keysIn = std::make_shared<KeyRecorder>();
    out->addListener(keysOut);
    in->addListener(keysIn);
    QVERIFY(withVideo(true));
    const int reports = encryption->on;
    for (const auto &call : {out, in}) {
        QCOMPARE(call->getCurrentParams()->getMediaEncryption(), MediaEncryption::Srtp);
        QVERIFY(!call->getAuthenticationTokenVerified());
        QVERIFY(call->getLocalAuthenticationToken().empty());
        QVERIFY(call->getRemoteAuthenticationTokens().empty());
    }
    QVERIFY(encryption->token.empty()); // reported as SDES, without a string
    QVERIFY(iterateUntil({mA, mB}, [&] { return keysOut->downgraded == 1 && keysIn->downgraded == 1; }));
    auto heard = std::make_shared<VerifiedRecorder>();
    out->addListener(heard);
    QVERIFY(!out->checkAuthenticationTokenSelected("anything"));
    iterateUntil(
            {mA, mB}, [] { return false; }, 200);
    QVERIFY(heard->outcomes.empty());

    QVERIFY(withVideo(false));
    QVERIFY(secured(out, in));
    QVERIFY(encryption->on > reports);
    QVERIFY(!encryption->token.empty());
    QVERIFY(out->getAuthenticationTokenVerified() && in->getAuthenticationTokenVerified());
    QVERIFY(!out->getLocalAuthenticationToken().empty());
    QCOMPARE(keysOut->downgraded, 1); // going back to ZRTP is no downgrade
    hangUp(out);
}

void TalvioEncryptionTest::masterKeysOfTheSound_data() {
    QTest::addColumn<MediaEncryption>("encryption");
    QTest::newRow("SDES") << MediaEncryption::Srtp;
    QTest::newRow("ZRTP") << MediaEncryption::Zrtp;
    QTest::newRow("DTLS-SRTP") << MediaEncryption::Dtls;
}

// Each side is told the master keys of the sound it sends and receives: what one sends with, the other receives
// with. They never reach the log; a call without encryption has none.
void TalvioEncryptionTest::masterKeysOfTheSound() {
    QFETCH(MediaEncryption, encryption);
    ++mRun;
    mA = makeCore(QStringLiteral("keys-a%1").arg(mRun), mDir.filePath("a.wav"), {});
    mB = makeCore(QStringLiteral("keys-b%1").arg(mRun), mDir.filePath("b.wav"), {});
    QVERIFY(mA && mB);
    auto keysOut = std::make_shared<KeyRecorder>(), keysIn = std::make_shared<KeyRecorder>();
    auto params = mA->createCallParams(nullptr);
    params->setMediaEncryption(encryption);
    auto out = mA->inviteAddressWithParams(
            Address::parse(
                    QStringLiteral("sip:b@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString()),
            params);
    QVERIFY(out && iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    out->addListener(keysOut);
    auto in = mB->getCalls().front();
    in->addListener(keysIn);
    QCOMPARE(in->accept(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return !keysOut->send.empty() && !keysOut->receive.empty() && !keysIn->send.empty() && !keysIn->receive.empty();
    }));
    QCOMPARE(keysOut->send.size(), size_t(1));
    QCOMPARE(keysIn->send.size(), size_t(1));
    QVERIFY(keysOut->send.front().size() >= 40); // base64 of a 16-byte key and a 14-byte salt at least
    QCOMPARE(keysOut->send.front(), keysIn->receive.front());
    QCOMPARE(keysOut->receive.front(), keysIn->send.front());
    QVERIFY(keysOut->send.front() != keysOut->receive.front());
    QCOMPARE(keysOut->downgraded + keysIn->downgraded, 0);
    {
        std::lock_guard lock(mLog->mutex);
        for (const auto &line : mLog->lines)
            for (const auto &key : {keysOut->send.front(), keysOut->receive.front()})
                QVERIFY2(line.find(key) == std::string::npos, "a master key reached the log");
    }
    hangUp(out);
}

// A local conference is never end-to-end encrypted, whatever was asked: point to point while each of its calls is
// encrypted (a ZRTP call), none once a plain call joins.
void TalvioEncryptionTest::conferenceSecurityFollowsTheCalls() {
    mA = makeCore(QStringLiteral("conf-a"), mDir.filePath("a.wav"), {});
    mB = makeCore(QStringLiteral("conf-b"), mDir.filePath("b.wav"), {});
    QVERIFY(mA && mB);
    std::shared_ptr<Call> secure, secureIn, plain, plainIn;
    QVERIFY(connect(MediaEncryption::Zrtp, secure, secureIn));
    QVERIFY(secured(secure, secureIn));
    auto params = mA->createConferenceParams(nullptr);
    params->setSecurityLevel(Conference::SecurityLevel::EndToEnd);
    auto conference = mA->createConferenceWithParams(params);
    QVERIFY(conference);
    QCOMPARE(conference->addParticipant(secure), 0);
    QCOMPARE(conference->getCurrentParams()->getSecurityLevel(), Conference::SecurityLevel::PointToPoint);
    QVERIFY(connect(MediaEncryption::None, plain, plainIn));
    QCOMPARE(conference->addParticipant(plain), 0);
    QCOMPARE(conference->getCurrentParams()->getSecurityLevel(), Conference::SecurityLevel::None);
    conference->terminate();
    iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; });
}

// The exchange on its own: the caller commits; both commit at once (the larger hvi is the initiator's); a third of the
// datagrams lost (retransmissions). Each time the two sides agree on the keys (what one sends, the other receives)
// and on the string. Once secure, a GoClear of the peer is refused with an Error and the keys stay; an Error ends
// only an exchange still agreeing its keys.
void TalvioEncryptionTest::exchangesInMemory_data() {
    QTest::addColumn<bool>("bothCommit");
    QTest::addColumn<int>("lossEvery");
    QTest::newRow("caller commits") << false << 0;
    QTest::newRow("both commit at once") << true << 0;
    QTest::newRow("every third datagram lost") << false << 3;
}

void TalvioEncryptionTest::exchangesInMemory() {
    QFETCH(bool, bothCommit);
    QFETCH(int, lossEvery);
    ExchangePair pair(true, bothCommit, lossEvery);
    QVERIFY(pair.run([&] { return pair.secure(); }, 15000));
    const ZrtpStatus a = pair.a->status(), b = pair.b->status();
    QVERIFY(a.initiator != b.initiator);
    QCOMPARE(QString::fromStdString(a.sas), QString::fromStdString(b.sas));
    QCOMPARE(a.localToken, b.remoteToken);
    QCOMPARE(b.localToken, a.remoteToken);
    KeyExchange::Component component;
    SrtpKeys keysA, keysB;
    QVERIFY(pair.a->takeKeys(component, keysA) && component == KeyExchange::Component::Rtp);
    QVERIFY(pair.b->takeKeys(component, keysB) && component == KeyExchange::Component::Rtp);
    QCOMPARE(QString::fromStdString(keysA.suite), QStringLiteral("AES_CM_128_HMAC_SHA1_80"));
    QVERIFY(!keysA.sendKey.empty() && keysA.sendKey != keysA.receiveKey);
    QCOMPARE(keysA.sendKey, keysB.receiveKey);
    QCOMPARE(keysA.receiveKey, keysB.sendKey);
    QVERIFY(pair.a->mediaMaySend() && pair.b->mediaMaySend());

    pair.lossEvery = 0;
    Bytes goClear = buildZrtpSimple("GoClear");
    goClear[3] = 5; // two words of clear_hmac
    goClear.resize(20, 0);
    pair.typesToA.clear();
    pair.inject(true, goClear);
    QVERIFY(pair.run([&] { return pair.b->status().goClearRefused == 1; }, 2000));
    QVERIFY(pair.run([&] { return !pair.typesToA.empty(); }, 2000));
    QCOMPARE(QString::fromStdString(pair.typesToA.front()), QStringLiteral("Error   "));
    QCOMPARE(pair.b->status().state, ZrtpStatus::State::Secure);
    QVERIFY(pair.b->mediaMaySend());
    // Once secure, an Error (not authenticated: anyone's) leaves the keys alone.
    pair.run([] { return false; }, 200);
    QCOMPARE(pair.a->status().state, ZrtpStatus::State::Secure);
    QVERIFY(pair.a->mediaMaySend());

    // During the key agreement an Error of the peer ends it, and nothing more goes out in its name.
    ExchangePair early(true, false, 0);
    early.dropToA = "DHPart1 "; // b stays in the key agreement
    QVERIFY(early.run([&] { return early.b->status().state == ZrtpStatus::State::KeyAgreement; }, 3000));
    early.inject(true, buildZrtpError(0x52));
    QVERIFY(early.run([&] { return early.b->status().state == ZrtpStatus::State::Failed; }, 2000));
    QVERIFY(early.b->status().error.find("0x52") != std::string::npos);
    QVERIFY(!early.b->mediaMaySend());
}

// The key agreement and derivation against values computed elsewhere: X25519 of RFC 7748 (6.1), DH-3072 and P-256
// on small private keys, and s0, the KDF's keys and the SAS value of a fixture computed with the openssl command:
//   DH=<the X25519 result> ZIDI=000102030405060708090a0b ZIDR=0c0d0e0f1011121314151617 TOTAL=2021...3e3f
//   S1=55 (32 times) KDF=$(printf ZRTP-HMAC-KDF | xxd -p)
//   s0:  echo -n 00000001${DH}${KDF}${ZIDI}${ZIDR}${TOTAL}00000020${S1}0000000000000000 | xxd -r -p |
//        openssl dgst -sha256 (-sha384)
//   KDF: echo -n 00000001$(printf "<label>" | xxd -p)00${ZIDI}${ZIDR}${TOTAL}<L as 8 hex digits> | xxd -r -p |
//        openssl dgst -sha256 -mac HMAC -macopt hexkey:<s0>   (cut to L bits)
void TalvioEncryptionTest::knownAnswers() {
    const auto aliceKeys = ZrtpKeyPair::fromPrivate(
            ZrtpKeyAgreement::X255, fromHex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"));
    const auto bobKeys = ZrtpKeyPair::fromPrivate(
            ZrtpKeyAgreement::X255, fromHex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb"));
    QVERIFY(aliceKeys && bobKeys);
    QCOMPARE(hexOf(aliceKeys->publicValue()),
             QByteArray("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"));
    QCOMPARE(hexOf(bobKeys->publicValue()),
             QByteArray("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f"));
    SecretBytes dh, dhBob;
    QVERIFY(aliceKeys->agree(bobKeys->publicValue(), dh) && bobKeys->agree(aliceKeys->publicValue(), dhBob));
    QCOMPARE(hexOf(dh), QByteArray("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742"));
    QVERIFY(dh == dhBob);

    // DH-3072 with the exponents 3 and 5: 2^3, 2^5 and 2^15, on the 384 bytes of the prime.
    const auto three = ZrtpKeyPair::fromPrivate(ZrtpKeyAgreement::Dh3k, {3});
    const auto five = ZrtpKeyPair::fromPrivate(ZrtpKeyAgreement::Dh3k, {5});
    QVERIFY(three && five);
    QCOMPARE(three->publicValue().size(), size_t(384));
    QCOMPARE(hexOf(three->publicValue()).right(4), QByteArray("0008"));
    SecretBytes dh3;
    QVERIFY(three->agree(five->publicValue(), dh3));
    QCOMPARE(hexOf(dh3).right(6), QByteArray("008000"));
    QCOMPARE(hexOf(dh3).count('0'), 384 * 2 - 1);
    // P-256 with the scalar 1 (the generator) and 2: the x coordinate of 2G.
    const auto one = ZrtpKeyPair::fromPrivate(ZrtpKeyAgreement::Ec25, {1});
    const auto two = ZrtpKeyPair::fromPrivate(ZrtpKeyAgreement::Ec25, {2});
    QVERIFY(one && two);
    QCOMPARE(hexOf(one->publicValue()), QByteArray("6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"
                                                   "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5"));
    SecretBytes ec;
    QVERIFY(one->agree(two->publicValue(), ec));
    QCOMPARE(hexOf(ec), QByteArray("7cf27b188d034f7e8a52380304b51ac3c08969e277f21b35a60b48fc47669978"));
    // Values that would give a known result are refused: 0, 1 and p - 1; a point off the curve; a small-order point.
    SecretBytes refused;
    Bytes dhValue(384, 0);
    QVERIFY(!three->agree(dhValue, refused));
    dhValue.back() = 1;
    QVERIFY(!three->agree(dhValue, refused));
    Bytes lastBelow = five->publicValue();
    QVERIFY(!three->agree(Bytes(384, 0xFF), refused)); // above p
    Bytes offCurve = two->publicValue();
    offCurve.back() ^= 1;
    QVERIFY(!one->agree(offCurve, refused));
    QVERIFY(!aliceKeys->agree(Bytes(32, 0), refused));
    QVERIFY(!aliceKeys->agree(Bytes(31, 1), refused));

    const Bytes zidi = fromHex("000102030405060708090a0b"), zidr = fromHex("0c0d0e0f1011121314151617");
    Bytes total;
    for (int i = 0x20; i < 0x40; ++i)
        total.push_back(static_cast<uint8_t>(i));
    const SecretBytes s1(Bytes(32, 0x55));
    const SecretBytes s0 = zrtpS0(ZrtpHash::S256, dh, zidi, zidr, total, s1, {}, {});
    QCOMPARE(hexOf(s0), QByteArray("638ada8ea868e50d9a7dcb0ab51d90008ba5a92812f38f7cf6eb305a405344f3"));
    QCOMPARE(hexOf(zrtpS0(ZrtpHash::S256, dh, zidi, zidr, total, {}, {}, {})),
             QByteArray("2ab7b45610ffbb74d6a59c5e02c1bc6afb997d2aa93f4cb6df8b663cd12b4082"));
    Bytes context = zidi;
    context.insert(context.end(), zidr.begin(), zidr.end());
    context.insert(context.end(), total.begin(), total.end());
    const struct {
        const char *label;
        size_t bits;
        const char *expected;
    } keys[] = {
            {"Initiator SRTP master key", 128, "fe1ee3c27ab98865468764bdd6cc7b00"},
            {"Initiator SRTP master salt", 112, "b81f8f6d0496b547086c6ee56952"},
            {"Responder SRTP master key", 128, "613a85a37574319d0ae9a3052fa8396c"},
            {"Responder SRTP master salt", 112, "1ba046280537209c304eac0ae3a2"},
            {"retained secret", 256, "6567e8b6f2cc12f65407ac12b4d6c4f9f110ae1137eab72fa7d1e14957bee691"},
    };
    for (const auto &key : keys)
        QCOMPARE(hexOf(zrtpKdf(ZrtpHash::S256, s0, key.label, context, key.bits)), QByteArray(key.expected));
    // sashash is 256 bits; the SAS value its leftmost 32.
    QCOMPARE(hexOf(zrtpKdf(ZrtpHash::S256, s0, "SAS", context, 256)).left(8), QByteArray("32d0e10a"));
    const SecretBytes s0Sha384 = zrtpS0(ZrtpHash::S384, dh, zidi, zidr, total, s1, {}, {});
    QCOMPARE(hexOf(s0Sha384), QByteArray("587fc196d797845257ceef2f553e9b7dbad85b3408312bdfda920e11f3ed41b2"
                                         "53f0f92527582852e005c387b4eaf2c2"));
    QCOMPARE(hexOf(zrtpKdf(ZrtpHash::S384, s0Sha384, "Initiator SRTP master key", context, 256)),
             QByteArray("e5a1209224cf0bf90d57c525e2844c3e6f21a0c0840ce581c8eddbfff019517b"));
    QCOMPARE(hexOf(zrtpKdf(ZrtpHash::S384, s0Sha384, "SAS", context, 256)).left(8), QByteArray("438d8fda"));
    // The SAS value of the fixture, rendered.
    QCOMPARE(QString::fromStdString(zrtpSasText(ZrtpSasType::B32, 0x32d0e10a)), QStringLiteral("GMEQ"));
    QCOMPARE(QString::fromStdString(zrtpSasText(ZrtpSasType::B256, 0x32d0e10a)), QStringLiteral("checkup:savagery"));
    QCOMPARE(QString::fromStdString(zrtpSasText(ZrtpSasType::B32, 0x438d8fda)), QStringLiteral("EQGA"));
}

// Base32 takes the leftmost 20 bits, five to a character; the word list the first two bytes, an even word then an
// odd one. The words against a published example of the list (the bytes E582 94F2 ... 3F19).
void TalvioEncryptionTest::sasRenderings() {
    std::string first, second;
    zrtpSasHalves(ZrtpSasType::B32, 0x00000000, first, second);
    QCOMPARE(QString::fromStdString(first + second), QStringLiteral("YYYY"));
    zrtpSasHalves(ZrtpSasType::B32, 0xFFFFFFFF, first, second);
    QCOMPARE(QString::fromStdString(first + second), QStringLiteral("9999"));
    zrtpSasHalves(ZrtpSasType::B32, 0x32d0e10a, first, second);
    QCOMPARE(QString::fromStdString(first), QStringLiteral("GM"));
    QCOMPARE(QString::fromStdString(second), QStringLiteral("EQ"));
    zrtpSasHalves(ZrtpSasType::B256, 0xE5820000, first, second);
    QCOMPARE(QString::fromStdString(first), QStringLiteral("topmost"));
    QCOMPARE(QString::fromStdString(second), QStringLiteral("Istanbul"));
    const Bytes bytes = fromHex("e58294f2e9a227486e8b061b31cc528fd7fa3f19");
    const QStringList words = QStringLiteral("topmost Istanbul Pluto vagabond treadmill Pacific brackish dictator "
                                             "goldfish Medusa afflict bravado chatter revolver Dupont midsummer "
                                             "stopwatch whimsical cowbell bottomless")
                                      .split(' ');
    for (size_t i = 0; i < bytes.size(); ++i)
        QCOMPARE(QString::fromLatin1(zrtpPgpWord(bytes[i], i % 2 == 1)), words[static_cast<int>(i)]);
    QCOMPARE(QString::fromLatin1(zrtpPgpWord(0, false)), QStringLiteral("aardvark"));
    QCOMPARE(QString::fromLatin1(zrtpPgpWord(255, true)), QStringLiteral("Yucatan"));
    // Decoys take the form of the half they stand beside.
    for (int i = 0; i < 50; ++i) {
        const std::string decoy = zrtpRandomSasHalf(ZrtpSasType::B32, false);
        QCOMPARE(decoy.size(), size_t(2));
        QVERIFY(QStringLiteral("YBNDRFG8EJKMCPQXOT1UWISZA345H769").contains(QString::fromStdString(decoy).left(1)));
        const std::string word = zrtpRandomSasHalf(ZrtpSasType::B256, true);
        bool odd = false;
        for (int v = 0; v < 256; ++v)
            odd = odd || word == zrtpPgpWord(static_cast<uint8_t>(v), true);
        QVERIFY(odd);
    }
}

// Packets: the CRC-32c, a Hello written and read back with its MAC, and a table of damaged packets refused.
void TalvioEncryptionTest::packets() {
    const char check[] = "123456789";
    QCOMPARE(zrtpCrc32c(reinterpret_cast<const uint8_t *>(check), 9), 0xe3069283u);
    ZrtpHello hello;
    hello.version = "1.10";
    hello.clientId = "test";
    hello.h3 = Bytes(32, 3);
    hello.zid = Bytes(12, 7);
    hello.algorithms.hashes = {"S384"};
    hello.algorithms.keyAgreements = {"X255", "EC25"};
    hello.algorithms.sasTypes = {"B256"};
    Bytes message = buildZrtpHello(hello);
    const Bytes key(32, 2);
    zrtpSetMac(message, key);
    QVERIFY(zrtpCheckMac(message, key));
    QVERIFY(!zrtpCheckMac(message, Bytes(32, 1)));
    const Bytes packet = buildZrtpPacket(7, 0x01020304, message);
    ZrtpPacket read;
    QVERIFY(parseZrtpPacket(packet.data(), packet.size(), read));
    QCOMPARE(read.sequence, uint16_t(7));
    QCOMPARE(read.ssrc, 0x01020304u);
    QCOMPARE(QString::fromStdString(read.type), QStringLiteral("Hello   "));
    ZrtpHello back;
    QVERIFY(parseZrtpHello(read.message, back));
    QCOMPARE(back.zid, hello.zid);
    QCOMPARE(back.algorithms.keyAgreements, (std::vector<std::string>{"X255", "EC25"}));
    QCOMPARE(back.algorithms.sasTypes, (std::vector<std::string>{"B256"}));
    QCOMPARE(QString::fromStdString(back.clientId).trimmed(), QStringLiteral("test"));

    const struct {
        const char *name;
        std::function<void(Bytes &)> damage;
    } damaged[] = {
            {"a byte changed (CRC)", [](Bytes &p) { p[30] ^= 1; }},
            {"no magic cookie", [](Bytes &p) { p[4] = 'X'; }},
            {"cut short", [](Bytes &p) { p.resize(p.size() - 8); }},
            {"nothing but the header", [](Bytes &p) { p.resize(12); }},
            {"not the ZRTP version", [](Bytes &p) { p[0] = 0x80; }},
            {"a length word that lies",
             [](Bytes &p) {
                 p[15] = static_cast<uint8_t>(p[15] + 1);
                 const uint32_t crc = zrtpCrc32c(p.data(), p.size() - 4);
                 for (int i = 0; i < 4; ++i)
                     p[p.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
             }},
    };
    for (const auto &entry : damaged) {
        Bytes copy = packet;
        entry.damage(copy);
        ZrtpPacket refused;
        QVERIFY2(!parseZrtpPacket(copy.data(), copy.size(), refused), entry.name);
    }
    // Messages whose inner counts or lengths do not hold.
    Bytes eight = message;
    eight[77] = 0x08; // eight hashes
    QVERIFY(!parseZrtpHello(eight, back));
    ZrtpCommit commit;
    QVERIFY(!parseZrtpCommit(buildZrtpSimple("Commit"), commit));
    ZrtpConfirmContent content;
    Bytes plain = buildZrtpConfirmContent(ZrtpConfirmContent{});
    QVERIFY(parseZrtpConfirmContent(plain, content));
    plain[33] = 0x01; // a signature of one word that is not there
    QVERIFY(!parseZrtpConfirmContent(plain, content));
}

// The cache file: a new one gets a ZID, what is stored is read back after a restart, the file is the owner's only
// and leaves no temporary file behind; a file of another format is never written over; a folder that does not exist
// makes the write fail without harm.
void TalvioEncryptionTest::cacheFile() {
    const QString path = mDir.filePath("cache-test/secrets");
    QVERIFY(QDir().mkpath(mDir.filePath("cache-test")));
    Bytes zid, peer(12, 9);
    {
        ZrtpCache cache(path.toStdString());
        zid = cache.zid();
        QCOMPARE(zid.size(), size_t(12));
        ZrtpCacheEntry entry;
        entry.rs1 = SecretBytes(Bytes(32, 0xAB));
        entry.verified = true;
        cache.store(peer, entry);
        QVERIFY(cache.save());
    }
    struct stat info {};
    QCOMPARE(::stat(path.toLocal8Bit().constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(QDir(mDir.filePath("cache-test")).entryList(QDir::Files), QStringList{"secrets"});
    {
        ZrtpCache again(path.toStdString());
        QCOMPARE(again.zid(), zid);
        ZrtpCacheEntry entry;
        QVERIFY(again.find(peer, entry));
        QVERIFY(entry.rs1 == SecretBytes(Bytes(32, 0xAB)) && entry.rs2.empty() && entry.verified);
        again.setVerified(peer, false);
        QVERIFY(again.save());
    }
    // A save killed before its rename leaves its temporary file, secrets and all: the next load removes it.
    QFile half(path + QStringLiteral(".writing-k1LLed"));
    QVERIFY(half.open(QIODevice::WriteOnly));
    half.write("talvio-zrtp-cache 1\nzid ");
    half.close();
    ZrtpCacheEntry entry;
    QVERIFY(ZrtpCache(path.toStdString()).find(peer, entry) && !entry.verified);
    QCOMPARE(QDir(mDir.filePath("cache-test")).entryList(QDir::Files), QStringList{"secrets"});

    // Devices: the binding and the pair's verification are kept; a binding of the earlier form (any secure call,
    // the From of incoming ones included) is dropped.
    {
        ZrtpCache cache(path.toStdString());
        cache.setVerified(peer, true);
        cache.bindAddress("bob@127.0.0.1:5060", peer);
        cache.setAddressVerified("bob@127.0.0.1:5060", peer, true);
        cache.bindAddress("eve@127.0.0.1:5060", peer);
        QVERIFY(cache.save());
    }
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::Append));
        old.write("addr " + QByteArray(reinterpret_cast<const char *>(peer.data()), int(peer.size())).toHex() + " " +
                  QByteArray("sip:carl@127.0.0.1").toHex() + "\n");
    }
    {
        ZrtpCache again(path.toStdString());
        bool verified = false;
        QVERIFY(again.findAddress("bob@127.0.0.1:5060", verified) && verified);
        QVERIFY(again.findAddress("eve@127.0.0.1:5060", verified) && !verified);
        QVERIFY(!again.findAddress("sip:carl@127.0.0.1", verified));
        QVERIFY(again.save());
    }
    QFile rewritten(path);
    QVERIFY(rewritten.open(QIODevice::ReadOnly));
    QVERIFY(!rewritten.readAll().contains("\naddr "));
    rewritten.close();

    const QString foreign = mDir.filePath("cache-test/foreign");
    QFile file(foreign);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><cache/>\n");
    file.close();
    {
        ZrtpCache cache(foreign.toStdString());
        QVERIFY(!cache.writable());
        cache.store(peer, ZrtpCacheEntry());
        QVERIFY(!cache.save());
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("<?xml version=\"1.0\"?><cache/>\n"));
    file.close();

    ZrtpCache nowhere(mDir.filePath("no-such-folder/secrets").toStdString());
    nowhere.store(peer, ZrtpCacheEntry());
    QVERIFY(!nowhere.save());
}

namespace {
// The process's file mode mask as the kernel reports it, read without changing it; -1 when unreadable.
int currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return std::stoi(line.substr(6), nullptr, 8);
    return -1;
}
} // namespace

// Saving the secrets never touches the process's umask, which every other thread's new files depend on.
void TalvioEncryptionTest::cacheSaveKeepsUmask() {
    const int initial = currentUmask();
    if (initial < 0) QSKIP("The kernel does not report the umask");
    QVERIFY(QDir().mkpath(mDir.filePath("umask-test")));
    ZrtpCache cache(mDir.filePath("umask-test/secrets").toStdString());
    std::atomic<bool> done{false};
    std::atomic<int> changed{-1};
    std::thread watcher([&] {
        while (!done)
            if (const int mask = currentUmask(); mask >= 0 && mask != initial) changed = mask;
    });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 400 && changed < 0 && timer.elapsed() < 5000; ++i) {
        ZrtpCacheEntry entry;
        entry.rs1 = SecretBytes(Bytes(32, static_cast<uint8_t>(i)));
        cache.store(Bytes(12, 7), entry);
        QVERIFY(cache.save());
    }
    done = true;
    watcher.join();
    QCOMPARE(changed.load(), -1);
    QCOMPARE(currentUmask(), initial);
}

QTEST_GUILESS_MAIN(TalvioEncryptionTest)
#include "tst_talvio_encryption.moc"
