// Transfers between three cores on 127.0.0.1 with file devices: blind (REFER) and attended (REFER with Replaces),
// the states each side goes through, the sound between the transferred party and the target, failures and
// requests from strangers refused; redirections followed, new offers taken or refused; a local conference of the
// three, each hearing the two others and not itself.
#include "talvio/AudioTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QtTest>
#include <poll.h>
#include <time.h>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {

constexpr double ToneA = 700;
constexpr double ToneB = 1100;
constexpr double ToneC = 1500;

void run(const talvio_test::Cores &cores, int ms) {
    iterateUntil(
            cores, [] { return false; }, ms);
}

// The call states a core reports, per call, and the transfer states.
struct StateRecorder : CoreListener {
    std::map<Call *, std::vector<Call::State>> states;
    std::vector<Call::State> transferStates;
    void onCallStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &call, Call::State state,
                            const std::string &) override {
        states[call.get()].push_back(state);
    }
    void onTransferStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &,
                                Call::State state) override {
        transferStates.push_back(state);
    }
};

struct TransferListener : CallListener {
    std::vector<Call::State> states;
    void onTransferStateChanged(const std::shared_ptr<Call> &, Call::State state) override { states.push_back(state); }
};

QString statesText(const std::vector<Call::State> &states) {
    QStringList out;
    for (auto s : states)
        out << QString::number(static_cast<int>(s));
    return out.join(' ');
}

// Sends the request over UDP to the port on 127.0.0.1 and returns the first final answer's status, iterating the
// cores meanwhile; 0 when none came.
int answerTo(int port, const QByteArray &method, const QByteArray &extraHeaders, const talvio_test::Cores &cores) {
    int localPort = 0;
    const int sock = talvio_test::loopbackUdpSocket(localPort);
    const QByteArray id = QByteArray::number(QRandomGenerator::global()->generate());
    const QByteArray request = method + " sip:bob@127.0.0.1:" + QByteArray::number(port) +
                               " SIP/2.0\r\n"
                               "Via: SIP/2.0/UDP 127.0.0.1:" +
                               QByteArray::number(localPort) + ";branch=z9hG4bK-" + id +
                               ";rport\r\n"
                               "Max-Forwards: 70\r\n"
                               "From: <sip:mallory@127.0.0.1:" +
                               QByteArray::number(localPort) + ">;tag=m" + id +
                               "\r\n"
                               "To: <sip:bob@127.0.0.1>\r\n"
                               "Call-ID: stranger-" +
                               id +
                               "@127.0.0.1\r\n"
                               "CSeq: 1 " +
                               method +
                               "\r\n"
                               "Contact: <sip:mallory@127.0.0.1:" +
                               QByteArray::number(localPort) + ">\r\n" + extraHeaders + "Content-Length: 0\r\n\r\n";
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::sendto(sock, request.constData(), request.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    int status = 0;
    iterateUntil(cores, [&] {
        pollfd p{sock, POLLIN, 0};
        while (status == 0 && ::poll(&p, 1, 0) == 1) {
            char buffer[4096];
            const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            const QByteArray message(buffer, static_cast<int>(n));
            if (message.startsWith("SIP/2.0 ") && message.mid(8, 1) != "1") status = message.mid(8, 3).toInt();
        }
        return status != 0;
    });
    ::close(sock);
    return status;
}

// A server that answers every INVITE with 302 to the contact ("" : to itself), acknowledging nothing else;
// counts the INVITEs.
struct Redirector {
    int sock = -1;
    int port = 0;
    int invites = 0;
    QByteArray contact;
    Redirector() { sock = talvio_test::loopbackUdpSocket(port); }
    ~Redirector() {
        if (sock >= 0) ::close(sock);
    }
    void serve() {
        pollfd p{sock, POLLIN, 0};
        while (::poll(&p, 1, 0) == 1) {
            char buffer[8192];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(sock, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &len);
            if (n <= 0) return;
            const QByteArray message(buffer, static_cast<int>(n));
            if (!message.startsWith("INVITE ")) continue;
            ++invites;
            QByteArray answer = "SIP/2.0 302 Moved Temporarily\r\n";
            for (const QByteArray &line : message.split('\n')) {
                const QByteArray l = line.trimmed();
                for (const char *name : {"Via:", "From:", "Call-ID:", "CSeq:"})
                    if (l.startsWith(name)) answer += l + "\r\n";
                if (l.startsWith("To:")) answer += l + ";tag=r" + QByteArray::number(invites) + "\r\n";
            }
            const QByteArray target = contact.isEmpty() ? "sip:loop@127.0.0.1:" + QByteArray::number(port) : contact;
            answer += "Contact: <" + target + ">\r\nContent-Length: 0\r\n\r\n";
            ::sendto(sock, answer.constData(), answer.size(), 0, reinterpret_cast<sockaddr *>(&from), len);
        }
    }
};

// Which tones a received file holds between two moments (ms from its start): the share of its 100 ms blocks in which
// each frequency stands out (a sine of a third of the peak sent at least: the clicks of a gap do not reach that).
struct Heard {
    talvio::PcmData data;
    explicit Heard(const QString &path) {
        std::string error;
        talvio::readSoundFile(path.toStdString(), data, error);
    }
    double share(double frequency, int fromMs, int toMs) const {
        const size_t block = static_cast<size_t>(data.rate / 10);
        if (block == 0 || data.channels != 1) return 0;
        int blocks = 0, with = 0;
        for (size_t at = static_cast<size_t>(fromMs) * block / 100;
             at + block <= std::min(data.samples.size(), static_cast<size_t>(toMs) * block / 100); at += block) {
            ++blocks;
            const double power = talvio_test::powerAt(data.samples.data() + at, block, data.rate, frequency);
            const double amplitude = 2 * std::sqrt(power) / static_cast<double>(block);
            if (amplitude > 0.15) ++with;
        }
        return blocks ? double(with) / blocks : 0;
    }
};

struct ConferenceRecorder : ConferenceListener {
    int added = 0, removed = 0;
    std::vector<std::string> audioDevices;
    void onAudioDeviceChanged(const std::shared_ptr<Conference> &,
                              const std::shared_ptr<const AudioDevice> &device) override {
        audioDevices.push_back(device->getId());
    }
    std::vector<Conference::State> states;
    std::vector<std::shared_ptr<const ParticipantDevice>> devicesAdded, devicesRemoved;
    std::vector<std::shared_ptr<const Participant>> adminChanged;
    std::vector<std::shared_ptr<const ParticipantDevice>> speakers;
    void onActiveSpeakerParticipantDevice(const std::shared_ptr<Conference> &,
                                          const std::shared_ptr<const ParticipantDevice> &device) override {
        speakers.push_back(device);
    }
    void onParticipantDeviceAdded(const std::shared_ptr<Conference> &,
                                  const std::shared_ptr<ParticipantDevice> &device) override {
        devicesAdded.push_back(device);
    }
    void onParticipantDeviceRemoved(const std::shared_ptr<Conference> &,
                                    const std::shared_ptr<const ParticipantDevice> &device) override {
        devicesRemoved.push_back(device);
    }
    void onParticipantAdminStatusChanged(const std::shared_ptr<Conference> &,
                                         const std::shared_ptr<const Participant> &participant) override {
        adminChanged.push_back(participant);
    }
    void onParticipantAdded(const std::shared_ptr<Conference> &, const std::shared_ptr<Participant> &) override {
        ++added;
    }
    void onParticipantRemoved(const std::shared_ptr<Conference> &,
                              const std::shared_ptr<const Participant> &) override {
        ++removed;
    }
    void onStateChanged(const std::shared_ptr<Conference> &, Conference::State state) override {
        states.push_back(state);
    }
};

} // namespace

class TalvioTransfersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void blindTransfer();
    void blindTransferRefusedByTarget();
    void attendedTransfer();
    void attendedTransferAbandoned();
    void requestsFromStrangersRefused();
    void redirections_data();
    void redirections();
    void updatesTakenOrRefused();
    void localConference();
    void localConferenceReadings();

private:
    std::shared_ptr<Core> makeCore(const QString &name, const QString &tone, const QString &output);
    std::shared_ptr<Address> addressOf(const std::shared_ptr<Core> &core, const QString &user) const;
    /// from calls to and to answers; both StreamsRunning.
    bool connect(const std::shared_ptr<Core> &from, const std::shared_ptr<Core> &to, std::shared_ptr<Call> &out,
                 std::shared_ptr<Call> &in);
    talvio_test::Cores all() const { return {mA, mB, mC}; }

    QTemporaryDir mDir;
    std::shared_ptr<Core> mA, mB, mC;
    std::shared_ptr<StateRecorder> mRecA, mRecB, mRecC;
    QString mOutA, mOutB, mOutC;
    int mRun = 0;
};

void TalvioTransfersTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY(!talvio_test::writeLoopbackFactory(mDir.path()).isEmpty());
    QVERIFY(talvio_test::writeTone(mDir.filePath("a.wav"), 8000, ToneA, 0.45, 1.0));
    QVERIFY(talvio_test::writeTone(mDir.filePath("b.wav"), 8000, ToneB, 0.45, 1.0));
    QVERIFY(talvio_test::writeTone(mDir.filePath("c.wav"), 8000, ToneC, 0.45, 1.0));
}

std::shared_ptr<Core> TalvioTransfersTest::makeCore(const QString &name, const QString &tone, const QString &output) {
    QFile rc(mDir.filePath(name + ".rc"));
    rc.open(QIODevice::WriteOnly);
    rc.write(QStringLiteral("[storage]\nuri=%1\n[sound]\nfile_capture_device=%2\nfile_playback_device=%3\n"
                            "tone_indications=0\n")
                     .arg(mDir.filePath(name + ".db"), tone, output)
                     .toUtf8());
    rc.close();
    auto core = Factory::get()->createCore(mDir.filePath(name + ".rc").toStdString(),
                                           mDir.filePath("factory").toStdString(), nullptr);
    core->setUserAgent("BrevanePBX", name.toStdString());
    if (core->start() != 0) return nullptr;
    for (const auto &d : core->getExtendedAudioDevices()) {
        if (d->getId() == "File: " + tone.toStdString()) core->setInputAudioDevice(d);
        if (d->getId() == "File: " + output.toStdString()) core->setOutputAudioDevice(d);
    }
    // PCMU and telephone events only: light on the machine, and the tones come through unchanged.
    for (const auto &pt : core->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == "PCMU" || pt->getMimeType() == "telephone-event");
    return core;
}

std::shared_ptr<Address> TalvioTransfersTest::addressOf(const std::shared_ptr<Core> &core, const QString &user) const {
    return Address::parse(QStringLiteral("sip:%1@127.0.0.1:%2")
                                  .arg(user)
                                  .arg(core->getListeningPort(TransportType::Udp))
                                  .toStdString());
}

void TalvioTransfersTest::init() {
    ++mRun;
    mOutA = mDir.filePath(QStringLiteral("heard-by-a%1.wav").arg(mRun));
    mOutB = mDir.filePath(QStringLiteral("heard-by-b%1.wav").arg(mRun));
    mOutC = mDir.filePath(QStringLiteral("heard-by-c%1.wav").arg(mRun));
    mA = makeCore(QStringLiteral("a%1").arg(mRun), mDir.filePath("a.wav"), mOutA);
    mB = makeCore(QStringLiteral("b%1").arg(mRun), mDir.filePath("b.wav"), mOutB);
    mC = makeCore(QStringLiteral("c%1").arg(mRun), mDir.filePath("c.wav"), mOutC);
    QVERIFY(mA && mB && mC);
    mRecA = std::make_shared<StateRecorder>();
    mRecB = std::make_shared<StateRecorder>();
    mRecC = std::make_shared<StateRecorder>();
    mA->addListener(mRecA);
    mB->addListener(mRecB);
    mC->addListener(mRecC);
}

void TalvioTransfersTest::cleanup() {
    for (auto *core : {&mA, &mB, &mC}) {
        if (*core) (*core)->stop();
        core->reset();
    }
}

bool TalvioTransfersTest::connect(const std::shared_ptr<Core> &from, const std::shared_ptr<Core> &to,
                                  std::shared_ptr<Call> &out, std::shared_ptr<Call> &in) {
    const int before = to->getCallsNb();
    out = from->inviteAddressWithParams(addressOf(to, QStringLiteral("someone")), from->createCallParams(nullptr));
    if (!out || !iterateUntil(all(), [&] { return to->getCallsNb() == before + 1; })) return false;
    for (const auto &call : to->getCalls())
        if (call->getState() == Call::State::IncomingReceived) in = call;
    if (!in || in->accept() != 0) return false;
    return iterateUntil(all(), [&] {
        return out->getState() == Call::State::StreamsRunning && in->getState() == Call::State::StreamsRunning;
    });
}

void TalvioTransfersTest::blindTransfer() {
    std::shared_ptr<Call> aToB, bFromA;
    QVERIFY(connect(mA, mB, aToB, bFromA));
    auto transfer = std::make_shared<TransferListener>();
    bFromA->addListener(transfer);
    QCOMPARE(bFromA->getTransferState(), Call::State::Idle);
    QCOMPARE(bFromA->transferTo(addressOf(mC, QStringLiteral("carol"))), 0);

    // A places the new call itself; C rings, then answers.
    QVERIFY(iterateUntil(all(), [&] { return mC->getCallsNb() == 1; }));
    auto cFromA = mC->getCalls().front();
    QVERIFY(iterateUntil(all(), [&] { return bFromA->getTransferState() == Call::State::OutgoingRinging; }));
    QCOMPARE(cFromA->accept(), 0);
    QVERIFY(iterateUntil(all(), [&] {
        return bFromA->getState() == Call::State::Released && aToB->getState() == Call::State::Released &&
               cFromA->getState() == Call::State::StreamsRunning;
    }));
    QCOMPARE(mA->getCallsNb(), 1);
    auto aToC = mA->getCalls().front();
    QCOMPARE(aToC->getState(), Call::State::StreamsRunning);
    QCOMPARE(aToC->getTransfererCall(), aToB);
    QCOMPARE(aToC->getRemoteAddress()->getUsername(), std::string("carol"));
    QCOMPARE(mB->getCallsNb(), 0);

    // The transferor saw every step, in order, on the call and on the core; the transferee was referred.
    const std::vector<Call::State> expected{Call::State::OutgoingInit, Call::State::OutgoingProgress,
                                            Call::State::OutgoingRinging, Call::State::Connected};
    run(all(), 100);
    QCOMPARE(statesText(transfer->states), statesText(expected));
    QCOMPARE(statesText(mRecB->transferStates), statesText(expected));
    const auto &original = mRecA->states[aToB.get()];
    QVERIFY(std::find(original.begin(), original.end(), Call::State::Referred) != original.end());
    QCOMPARE(original.back(), Call::State::Released);
    QCOMPARE(bFromA->getReason(), Reason::Transferred);

    // A and C talk for a while.
    run(all(), 2000);
    aToC->terminate();
    // Released, not only ended: the log is written when the call is released.
    QVERIFY(iterateUntil(all(), [&] {
        return aToC->getState() == Call::State::Released && cFromA->getState() == Call::State::Released;
    }));

    // The history: the transferred call answered on both sides, and A's new call to C placed by A.
    const auto logsOfA = mA->getCallLogs();
    QCOMPARE(logsOfA.size(), size_t(2));
    QCOMPARE(logsOfA.front(), aToC->getCallLog());
    QCOMPARE(logsOfA.front()->getDir(), Call::Dir::Outgoing);
    QCOMPARE(logsOfA.front()->getRemoteAddress()->getUsername(), std::string("carol"));
    for (const auto &log : {aToB->getCallLog(), bFromA->getCallLog(), aToC->getCallLog(), cFromA->getCallLog()}) {
        QCOMPARE(log->getStatus(), Call::Status::Success);
        QVERIFY(!log->wasConference());
    }
    QCOMPARE(bFromA->getCallLog()->getRemoteAddress()->getUsername(),
             aToB->getCallLog()->getLocalAddress()->getUsername());

    // A and C heard each other. A stream ends on its own thread after its call; stopping the cores waits for them, so
    // the files are complete before they are read.
    mA->stop();
    mC->stop();
    const auto heardByA = talvio_test::analyse(mOutA);
    const auto heardByC = talvio_test::analyse(mOutC);
    QVERIFY2(heardByC.blocksWithTone(ToneA) >= 12, qPrintable(QString::number(heardByC.blocksWithTone(ToneA))));
    QVERIFY2(heardByA.blocksWithTone(ToneC) >= 12, qPrintable(QString::number(heardByA.blocksWithTone(ToneC))));
    QCOMPARE(heardByC.blocksWithTone(ToneB), 0);
}

void TalvioTransfersTest::blindTransferRefusedByTarget() {
    std::shared_ptr<Call> aToB, bFromA;
    QVERIFY(connect(mA, mB, aToB, bFromA));
    QCOMPARE(bFromA->pause(), 0);
    QVERIFY(iterateUntil(all(), [&] { return bFromA->getState() == Call::State::Paused; }));
    QCOMPARE(bFromA->transferTo(addressOf(mC, QStringLiteral("carol"))), 0);
    QVERIFY(iterateUntil(all(), [&] { return mC->getCallsNb() == 1; }));
    QVERIFY(!bFromA->getTransferErrorInfo());
    QCOMPARE(mC->getCalls().front()->decline(Reason::Busy), 0);
    QVERIFY(iterateUntil(all(), [&] { return bFromA->getTransferState() == Call::State::Error; }));
    // Why, as A reported the target's answer.
    const auto why = bFromA->getTransferErrorInfo();
    QVERIFY(why);
    QCOMPARE(why->getProtocolCode(), 486);
    QCOMPARE(why->getReason(), Reason::Busy);
    QCOMPARE(why->getPhrase(), std::string("Busy Here"));
    // The call with A goes on and can be taken back; on A's side it is held again, as it was before the REFER
    // (Referred while A tried).
    run(all(), 300);
    QCOMPARE(bFromA->getState(), Call::State::Paused);
    QCOMPARE(aToB->getState(), Call::State::PausedByRemote);
    QCOMPARE(mA->getCallsNb(), 1);
    QCOMPARE(bFromA->resume(), 0);
    QVERIFY(iterateUntil(all(), [&] {
        return bFromA->getState() == Call::State::StreamsRunning && aToB->getState() == Call::State::StreamsRunning;
    }));
    // Nothing to transfer without a running call or an address.
    QCOMPARE(bFromA->transferTo(nullptr), -1);
    QCOMPARE(bFromA->transferToAnother(bFromA), -1);
    QCOMPARE(bFromA->transferToAnother(nullptr), -1);
}

void TalvioTransfersTest::attendedTransfer() {
    std::shared_ptr<Call> aToB, bFromA, bToC, cFromB;
    QVERIFY(connect(mA, mB, aToB, bFromA));
    QCOMPARE(bFromA->pause(), 0);
    QVERIFY(iterateUntil(all(), [&] { return bFromA->getState() == Call::State::Paused; }));
    QVERIFY(connect(mB, mC, bToC, cFromB));
    auto transfer = std::make_shared<TransferListener>();
    bFromA->addListener(transfer);
    QCOMPARE(bFromA->transferToAnother(bToC), 0);

    // A calls C, which takes the new call in place of the one with B at once; B's two calls end.
    QVERIFY(iterateUntil(all(), [&] {
        return mB->getCallsNb() == 0 && mA->getCallsNb() == 1 && mC->getCallsNb() == 1 &&
               mA->getCalls().front()->getState() == Call::State::StreamsRunning &&
               mC->getCalls().front()->getState() == Call::State::StreamsRunning;
    }));
    auto aToC = mA->getCalls().front();
    auto cFromA = mC->getCalls().front();
    QVERIFY(cFromA != cFromB);
    QCOMPARE(cFromB->getState(), Call::State::Released);
    QCOMPARE(aToC->getTransfererCall(), aToB);
    run(all(), 100);
    QCOMPARE(transfer->states.front(), Call::State::OutgoingInit);
    QCOMPARE(transfer->states.back(), Call::State::Connected);
    QVERIFY(std::find(transfer->states.begin(), transfer->states.end(), Call::State::Error) == transfer->states.end());
    // The target never rang: the call it replaced was already answered.
    QVERIFY(std::find(mRecC->states[cFromA.get()].begin(), mRecC->states[cFromA.get()].end(),
                      Call::State::IncomingReceived) != mRecC->states[cFromA.get()].end());
    QCOMPARE(mC->getCallLogs().size(), size_t(1)); // the replaced call's log; the new one is still running

    run(all(), 2000);
    aToC->terminate();
    QVERIFY(iterateUntil(all(), [&] { return mA->getCallsNb() == 0 && mC->getCallsNb() == 0; }));
    mA->stop(); // the streams' files complete
    const auto heardByA = talvio_test::analyse(mOutA);
    QVERIFY2(heardByA.blocksWithTone(ToneC) >= 12, qPrintable(QString::number(heardByA.blocksWithTone(ToneC))));
}

void TalvioTransfersTest::attendedTransferAbandoned() {
    std::shared_ptr<Call> aToB, bFromA, bToC, cFromB;
    QVERIFY(connect(mA, mB, aToB, bFromA));
    QCOMPARE(bFromA->pause(), 0);
    QVERIFY(iterateUntil(all(), [&] { return bFromA->getState() == Call::State::Paused; }));
    QVERIFY(connect(mB, mC, bToC, cFromB));
    // The consultation ends without a transfer: nothing is left to transfer to, the first call is taken back.
    QCOMPARE(bToC->terminate(), 0);
    QVERIFY(iterateUntil(all(), [&] { return mC->getCallsNb() == 0 && bToC->getState() == Call::State::Released; }));
    QCOMPARE(bFromA->transferToAnother(bToC), -1);
    QCOMPARE(bFromA->getTransferState(), Call::State::Idle);
    QCOMPARE(bFromA->resume(), 0);
    QVERIFY(iterateUntil(all(), [&] { return aToB->getState() == Call::State::StreamsRunning; }));
    QCOMPARE(mA->getCallsNb(), 1);
}

void TalvioTransfersTest::requestsFromStrangersRefused() {
    const int port = mB->getListeningPort(TransportType::Udp);
    std::shared_ptr<Call> aToB, bFromA;
    QVERIFY(connect(mA, mB, aToB, bFromA));
    // A REFER outside any dialog of ours is forbidden; one naming a dialog we do not have is unknown; an INVITE
    // replacing a call we do not have is refused; no call is placed and the running call goes on.
    const QByteArray referTo =
            "Refer-To: <sip:c@127.0.0.1:" + QByteArray::number(mC->getListeningPort(TransportType::Udp)) + ">\r\n";
    QCOMPARE(answerTo(port, "REFER", referTo, all()), 403);
    QCOMPARE(answerTo(port, "INVITE", "Replaces: nosuchcall@127.0.0.1;to-tag=1;from-tag=2\r\n", all()), 481);
    run(all(), 300);
    QCOMPARE(mC->getCallsNb(), 0);
    QCOMPARE(mB->getCallsNb(), 1);
    QCOMPARE(bFromA->getState(), Call::State::StreamsRunning);
}

void TalvioTransfersTest::redirections_data() {
    QTest::addColumn<bool>("loop");
    QTest::addColumn<bool>("byRingingCall"); // B transfers the call that rings there (a redirection of its own)
    QTest::newRow("to another party") << false << false;
    QTest::newRow("in a loop") << true << false;
    QTest::newRow("by the ringing callee") << false << true;
}

void TalvioTransfersTest::redirections() {
    QFETCH(bool, loop);
    QFETCH(bool, byRingingCall);
    Redirector redirector;
    if (!loop)
        redirector.contact = QByteArray::fromStdString(addressOf(mC, QStringLiteral("carol"))->asStringUriOnly());
    std::shared_ptr<Call> ringing;
    auto call = byRingingCall ? mA->inviteAddressWithParams(addressOf(mB, QStringLiteral("bob")), nullptr)
                              : mA->invite(QStringLiteral("sip:moved@127.0.0.1:%1").arg(redirector.port).toStdString());
    QVERIFY(call);
    if (byRingingCall) {
        QVERIFY(iterateUntil(all(), [&] { return mB->getCallsNb() == 1; }));
        ringing = mB->getCalls().front();
        QCOMPARE(ringing->transferTo(nullptr), -1);
        QCOMPARE(ringing->transferTo(addressOf(mC, QStringLiteral("carol"))), 0);
        QCOMPARE(ringing->getState(), Call::State::End);
    }
    if (loop) {
        // A few redirections are followed, then the call fails.
        QVERIFY(iterateUntil(all(), [&] {
            redirector.serve();
            return call->getState() == Call::State::Released;
        }));
        QVERIFY2(redirector.invites > 1 && redirector.invites <= 5, qPrintable(QString::number(redirector.invites)));
        QCOMPARE(call->getCallLog()->getStatus(), Call::Status::Aborted);
        return;
    }
    QVERIFY(iterateUntil(all(), [&] {
        redirector.serve();
        return mC->getCallsNb() == 1;
    }));
    QCOMPARE(mC->getCalls().front()->accept(), 0);
    QVERIFY(iterateUntil(all(), [&] { return call->getState() == Call::State::StreamsRunning; }));
    QCOMPARE(redirector.invites, byRingingCall ? 0 : 1);
    if (byRingingCall) {
        // B never answered: its log says it missed the call, which went on elsewhere.
        QVERIFY(iterateUntil(all(), [&] { return ringing->getState() == Call::State::Released; }));
        QCOMPARE(ringing->getCallLog()->getStatus(), Call::Status::Missed);
        QCOMPARE(mB->getCallsNb(), 0);
    }
}

void TalvioTransfersTest::updatesTakenOrRefused() {
    std::shared_ptr<Call> aToB, bFromA;
    QVERIFY(connect(mA, mB, aToB, bFromA));
    // A new offer with the same codecs: taken, both sides back to running.
    QCOMPARE(aToB->update(mA->createCallParams(aToB)), 0);
    QCOMPARE(aToB->getState(), Call::State::Updating);
    QVERIFY(iterateUntil(all(), [&] {
        return aToB->getState() == Call::State::StreamsRunning && bFromA->getState() == Call::State::StreamsRunning;
    }));
    QVERIFY(std::count(mRecB->states[bFromA.get()].begin(), mRecB->states[bFromA.get()].end(),
                       Call::State::UpdatedByRemote) == 1);
    // An offer with only a codec B does not take: refused, the call goes on with the streams it had.
    for (const auto &pt : mA->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == "PCMA");
    for (const auto &pt : mB->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == "PCMU");
    QCOMPARE(aToB->update(nullptr), 0);
    QVERIFY(iterateUntil(all(), [&] {
        return std::count(mRecB->states[bFromA.get()].begin(), mRecB->states[bFromA.get()].end(),
                          Call::State::UpdatedByRemote) == 2 &&
               aToB->getState() == Call::State::StreamsRunning && bFromA->getState() == Call::State::StreamsRunning;
    }));
    const auto received = bFromA->getAudioStats()->getPacketsReceived();
    run(all(), 500);
    QVERIFY(bFromA->getAudioStats()->getPacketsReceived() > received + 10);
    QCOMPARE(bFromA->getCurrentParams()->getUsedAudioPayloadType()->getMimeType(), std::string("PCMU"));
    // A hold the peer refuses leaves the call running.
    QCOMPARE(aToB->pause(), 0);
    QVERIFY(iterateUntil(all(), [&] {
        return std::count(mRecA->states[aToB.get()].begin(), mRecA->states[aToB.get()].end(), Call::State::Pausing) ==
                       1 &&
               aToB->getState() == Call::State::StreamsRunning;
    }));
    run(all(), 200);
    QCOMPARE(aToB->getState(), Call::State::StreamsRunning);
    QCOMPARE(bFromA->getState(), Call::State::StreamsRunning);
    // Nothing to update on a call that is not running.
    aToB->terminate();
    QVERIFY(iterateUntil(all(), [&] { return aToB->getState() == Call::State::Released; }));
    QCOMPARE(aToB->update(nullptr), -1);
}

void TalvioTransfersTest::localConference() {
    std::shared_ptr<Call> aToB, bFromA, aToC, cFromA;
    QElapsedTimer sinceB;
    QVERIFY(connect(mA, mB, aToB, bFromA));
    sinceB.start();
    QVERIFY(connect(mA, mC, aToC, cFromA));
    QElapsedTimer sinceC;
    sinceC.start();
    // A's calls play nowhere: A's file is what A hears in the conference.
    std::shared_ptr<AudioDevice> null;
    for (const auto &d : mA->getExtendedAudioDevices())
        if (d->getId() == "Null: Null") null = d;
    aToB->setOutputAudioDevice(null);
    aToC->setOutputAudioDevice(null);
    run(all(), 200);

    auto conference = mA->createConferenceWithParams(mA->createConferenceParams(nullptr));
    QVERIFY(conference);
    auto events = std::make_shared<ConferenceRecorder>();
    conference->addListener(events);
    QCOMPARE(conference->getState(), Conference::State::Created);
    QCOMPARE(conference->addParticipants({aToB, aToC}), 2);
    QCOMPARE(conference->addParticipants({aToB}), 0); // already in
    QCOMPARE(conference->enter(), 0);
    QElapsedTimer sinceA;
    sinceA.start();
    QVERIFY(conference->isIn());
    QCOMPARE(aToB->getConference(), conference);
    QCOMPARE(conference->getParticipantCount(), 2);
    QVERIFY(conference->getMe()->isAdmin());
    const int joinedB = int(sinceB.elapsed()), joinedC = int(sinceC.elapsed());
    // The whole conference recorded while everyone speaks: the recording holds the three voices, and its thread waits
    // for the mix (the whole program takes a small part of a processor meanwhile).
    QVERIFY(!conference->isRecording());
    QCOMPARE(conference->startRecording(), -1); // no file yet
    const QString recording = mDir.filePath(QStringLiteral("conference%1.wav").arg(mRun));
    conference->setRecordFile(recording.toStdString());
    QCOMPARE(conference->startRecording(), 0);
    QVERIFY(conference->isRecording());
    QCOMPARE(conference->startRecording(), -1); // already recording
    timespec cpuFrom{}, cpuTo{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuFrom);
    QElapsedTimer recordingFor;
    recordingFor.start();
    run(all(), 2000);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuTo);
    const double recordingCpu = double(cpuTo.tv_sec - cpuFrom.tv_sec) + double(cpuTo.tv_nsec - cpuFrom.tv_nsec) / 1e9;
    qInfo("recording: %.2f s of CPU in %.2f s", recordingCpu, double(recordingFor.elapsed()) / 1000);
    QVERIFY2(recordingCpu < 0.5 * double(recordingFor.elapsed()) / 1000, qPrintable(QString::number(recordingCpu)));
    QCOMPARE(conference->stopRecording(), 0);
    QVERIFY(!conference->isRecording());
    QCOMPARE(conference->stopRecording(), -1);
    // Muted, then out: B and C hear each other only.
    conference->setMicrophoneMuted(true);
    QVERIFY(conference->getMicrophoneMuted());
    const int mutedB = int(sinceB.elapsed()), mutedC = int(sinceC.elapsed());
    run(all(), 1500);
    conference->setMicrophoneMuted(false);
    QCOMPARE(conference->leave(), 0);
    QVERIFY(!conference->isIn());
    const int leftB = int(sinceB.elapsed());
    run(all(), 1500);
    QCOMPARE(conference->enter(), 0);
    sinceA.restart(); // A's file starts again at each entry
    const int backB = int(sinceB.elapsed());
    run(all(), 1500);
    const int endB = int(sinceB.elapsed()), endC = int(sinceC.elapsed()), endA = int(sinceA.elapsed());
    // The conference's own microphone: A's voice moves to the Null device at once, the core's device stays.
    std::shared_ptr<AudioDevice> nullInput;
    for (const auto &d : mA->getExtendedAudioDevices())
        if (d->getId() == "Null: Null" && d->hasCapability(AudioDevice::Capabilities::CapabilityRecord)) nullInput = d;
    QVERIFY(nullInput);
    QCOMPARE(conference->getInputAudioDevice()->getId(), mA->getInputAudioDevice()->getId());
    auto unknown = std::make_shared<AudioDevice>("File", "/nowhere.wav", AudioDevice::Capabilities::CapabilityAll,
                                                 AudioDevice::Type::Unknown, std::weak_ptr<Config>());
    conference->setInputAudioDevice(unknown); // not a device of the core: refused
    QCOMPARE(conference->getInputAudioDevice()->getId(), mA->getInputAudioDevice()->getId());
    conference->setInputAudioDevice(nullInput);
    QCOMPARE(conference->getInputAudioDevice()->getId(), std::string("Null: Null"));
    QVERIFY(mA->getInputAudioDevice()->getId() != "Null: Null");
    QVERIFY(conference->isIn());
    const int silentB = int(sinceB.elapsed());
    run(all(), 1500);
    QCOMPARE(events->audioDevices, std::vector<std::string>{"Null: Null"});
    const int silentEndB = int(sinceB.elapsed());
    QCOMPARE(conference->terminate(), 0);
    QVERIFY(iterateUntil(all(),
                         [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0 && mC->getCallsNb() == 0; }));
    QCOMPARE(conference->getState(), Conference::State::Terminated);
    QCOMPARE(events->added, 2);
    QCOMPARE(events->removed, 2);
    QCOMPARE(aToB->getConference(), nullptr);
    // The host's legs are logged as conference calls; the guests' calls are plain calls.
    QVERIFY(aToB->getCallLog()->wasConference() && aToC->getCallLog()->wasConference());
    QVERIFY(!bFromA->getCallLog()->wasConference() && !cFromA->getCallLog()->wasConference());

    // A stream ends on its own thread after its call; stopping the cores waits for them, so the files are complete
    // before they are read.
    for (const auto &core : all())
        core->stop();
    const Heard b(mOutB), c(mOutC), a(mOutA);
    const int settle = 400;
    auto report = [](double v) { return qPrintable(QString::number(v)); };
    // Together: each hears the two others, never itself.
    QVERIFY2(b.share(ToneA, joinedB + settle, mutedB) > 0.8, report(b.share(ToneA, joinedB + settle, mutedB)));
    QVERIFY2(b.share(ToneC, joinedB + settle, mutedB) > 0.8, report(b.share(ToneC, joinedB + settle, mutedB)));
    QVERIFY2(c.share(ToneA, joinedC + settle, mutedC) > 0.8, report(c.share(ToneA, joinedC + settle, mutedC)));
    QVERIFY2(c.share(ToneB, joinedC + settle, endC) > 0.8, report(c.share(ToneB, joinedC + settle, endC)));
    QVERIFY2(a.share(ToneB, settle, endA) > 0.8, report(a.share(ToneB, settle, endA)));
    QVERIFY2(a.share(ToneC, settle, endA) > 0.8, report(a.share(ToneC, settle, endA)));
    QCOMPARE(b.share(ToneB, 0, endB), 0.0);
    QCOMPARE(c.share(ToneC, 0, endC), 0.0);
    QCOMPARE(a.share(ToneA, 0, endA), 0.0);
    // Muted and out: B hears C and not A; back in: A again.
    QVERIFY2(b.share(ToneA, mutedB + settle, backB) < 0.1, report(b.share(ToneA, mutedB + settle, backB)));
    QVERIFY2(b.share(ToneC, mutedB + settle, backB) > 0.8, report(b.share(ToneC, mutedB + settle, backB)));
    QVERIFY2(b.share(ToneA, backB + settle, endB) > 0.8, report(b.share(ToneA, backB + settle, endB)));
    QVERIFY2(b.share(ToneC, leftB + settle, backB) > 0.8, report(b.share(ToneC, leftB + settle, backB)));
    // On the conference's own (silent) microphone: B no longer hears A, C still.
    QVERIFY2(b.share(ToneA, silentB + settle, silentEndB) < 0.1, report(b.share(ToneA, silentB + settle, silentEndB)));
    QVERIFY2(b.share(ToneC, silentB + settle, silentEndB) > 0.8, report(b.share(ToneC, silentB + settle, silentEndB)));
    // The recording: A, B and C all along (after the members' first words reach the mixer).
    const Heard recorded(recording);
    QCOMPARE(recorded.data.rate, 16000);
    for (double tone : {ToneA, ToneB, ToneC})
        QVERIFY2(recorded.share(tone, settle, 1900) > 0.8, report(recorded.share(tone, settle, 1900)));
}

// What a local conference tells of itself: subject and parameters it was made with, its host's address, one device
// per participant call with its events, the loudest member as active speaker, admin rights given and taken.
void TalvioTransfersTest::localConferenceReadings() {
    std::shared_ptr<Call> aToB, bFromA, aToC, cFromA;
    QVERIFY(connect(mA, mB, aToB, bFromA));
    QVERIFY(connect(mA, mC, aToC, cFromA));
    auto params = mA->createConferenceParams(nullptr);
    params->setSubject("Weekly review");
    params->enableChat(false);
    params->setSecurityLevel(Conference::SecurityLevel::PointToPoint);
    auto conference = mA->createConferenceWithParams(params);
    QVERIFY(conference);
    params->setSubject("changed afterwards"); // the conference keeps what it was made with
    QCOMPARE(conference->getSubject(), std::string("Weekly review"));
    QVERIFY(conference->getCurrentParams());
    // Asked point to point, but its level is what its calls have: none yet (conferenceSecurityFollowsTheCalls).
    QCOMPARE(conference->getCurrentParams()->getSecurityLevel(), Conference::SecurityLevel::None);
    QVERIFY(!conference->getCurrentParams()->chatEnabled());
    QVERIFY(conference->getConferenceAddress());
    QCOMPARE(conference->getConferenceAddress()->asStringUriOnly(),
             conference->getMe()->getAddress()->asStringUriOnly());
    QVERIFY(!conference->isRecording());
    QVERIFY(conference->getParticipantDeviceList().empty());
    QVERIFY(!conference->getActiveSpeakerParticipantDevice());

    auto events = std::make_shared<ConferenceRecorder>();
    conference->addListener(events);
    QCOMPARE(conference->addParticipants({aToB, aToC}), 2);
    const auto devices = conference->getParticipantDeviceList();
    QCOMPARE(devices.size(), size_t(2));
    QCOMPARE(devices.front()->getAddress()->asStringUriOnly(), aToB->getRemoteAddress()->asStringUriOnly());
    QCOMPARE(devices.back()->getAddress()->asStringUriOnly(), aToC->getRemoteAddress()->asStringUriOnly());
    QVERIFY(devices.front()->isInConference() && !devices.front()->screenSharingEnabled());
    QVERIFY(iterateUntil(all(), [&] { return events->devicesAdded.size() == 2; }));
    QCOMPARE(events->devicesAdded.front(), devices.front());

    // B and C send their tones into the mix: one of them speaks; nobody else is a device of the conference.
    QVERIFY(iterateUntil(all(), [&] { return conference->getActiveSpeakerParticipantDevice() != nullptr; }));
    const auto speaker = conference->getActiveSpeakerParticipantDevice();
    QVERIFY(speaker == devices.front() || speaker == devices.back());
    QVERIFY(iterateUntil(all(), [&] { return !events->speakers.empty(); }));
    QVERIFY(events->speakers.front() == devices.front() || events->speakers.front() == devices.back());

    // Admin rights: only a participant's change is reported, once per change.
    auto guest = conference->getParticipantList().front();
    QVERIFY(!guest->isAdmin());
    QCOMPARE(conference->setParticipantAdminStatus(guest, true), 0);
    QCOMPARE(conference->setParticipantAdminStatus(guest, true), 0);
    QCOMPARE(conference->setParticipantAdminStatus(conference->getMe(), false), -1);
    QCOMPARE(conference->setParticipantAdminStatus(nullptr, true), -1);
    QVERIFY(guest->isAdmin() && conference->getMe()->isAdmin());
    QVERIFY(iterateUntil(all(), [&] { return !events->adminChanged.empty(); }));
    run(all(), 100);
    QCOMPARE(events->adminChanged.size(), size_t(1));
    QCOMPARE(events->adminChanged.front(), guest);

    // A participant that leaves takes its device along; the device says it is out.
    QCOMPARE(conference->removeParticipant(aToB), 0);
    QCOMPARE(conference->getParticipantDeviceList().size(), size_t(1));
    QVERIFY(iterateUntil(all(), [&] { return events->devicesRemoved.size() == 1; }));
    QCOMPARE(events->devicesRemoved.front(), devices.front());
    QVERIFY(!devices.front()->isInConference());
    QCOMPARE(conference->terminate(), 0);
    QVERIFY(iterateUntil(all(), [&] { return events->devicesRemoved.size() == 2; }));
    QVERIFY(conference->getParticipantDeviceList().empty());
    QVERIFY(!conference->getActiveSpeakerParticipantDevice());
    // Whoever had the floor left: nobody speaks in the end.
    QVERIFY(iterateUntil(all(), [&] { return events->speakers.back() == nullptr; }));
}

QTEST_GUILESS_MAIN(TalvioTransfersTest)
#include "tst_talvio_transfers.moc"
