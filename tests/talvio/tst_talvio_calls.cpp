#include "common/HandWrittenSipPeer.hpp"
#include "features/calls/call_private.hh"
#include "features/headsets/headsets.hh"
#include "talvio/HeadsetTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/call_log.hh"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/talvio.hh"

#include <QElapsedTimer>
#include <QtTest>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace talvio;

namespace {

struct CallRecorder : CoreListener {
    std::vector<Call::State> states;
    std::vector<std::thread::id> threads;
    std::shared_ptr<Call> lastCall;
    std::vector<std::shared_ptr<CallLog>> logs;
    int created = 0;
    int dtmfs = 0;
    void onCallStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &call, Call::State state,
                            const std::string &) override {
        states.push_back(state);
        threads.push_back(std::this_thread::get_id());
        lastCall = call;
    }
    void onCallCreated(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &) override { ++created; }
    void onCallLogUpdated(const std::shared_ptr<Core> &, const std::shared_ptr<CallLog> &log) override {
        logs.push_back(log);
    }
    bool saw(Call::State state) const { return std::find(states.begin(), states.end(), state) != states.end(); }
};

struct DtmfRecorder : CallListener {
    std::string digits;
    void onDtmfReceived(const std::shared_ptr<Call> &, int dtmf) override { digits += char(dtmf); }
};

struct StatsRecorder : CallListener {
    struct Report {
        std::thread::id thread;
        unsigned long long received;
        float roundTrip;
        std::string codec;
    };
    std::vector<Report> reports;
    void onStatsUpdated(const std::shared_ptr<Call> &, const std::shared_ptr<const CallStats> &stats) override {
        reports.push_back({std::this_thread::get_id(), stats->getPacketsReceived(), stats->getRoundTripDelay(),
                           stats->getCodec()});
    }
};

// What a call's listener was told of the requests of its dialog: ACKs (with the header added to the ones sent),
// INFOs and REFERs.
struct DialogRecorder : CallListener {
    std::vector<std::pair<bool, std::shared_ptr<Headers>>> acks; // isReceived, headers
    std::vector<std::shared_ptr<const InfoMessage>> infos;
    std::vector<std::string> referTargets;
    std::string digits;
    std::pair<std::string, std::string> addToSentAck;
    void onAckProcessing(const std::shared_ptr<Call> &, const std::shared_ptr<Headers> &ack, bool received) override {
        if (!received && !addToSentAck.first.empty()) ack->addHeader(addToSentAck.first, addToSentAck.second);
        acks.emplace_back(received, ack);
    }
    void onInfoMessageReceived(const std::shared_ptr<Call> &, const std::shared_ptr<const InfoMessage> &m) override {
        infos.push_back(m);
    }
    void onReferRequested(const std::shared_ptr<Call> &, const std::shared_ptr<const Address> &to) override {
        referTargets.push_back(to ? to->asStringUriOnly() : std::string());
    }
    void onDtmfReceived(const std::shared_ptr<Call> &, int dtmf) override { digits += char(dtmf); }
    int received() const {
        return int(std::count_if(acks.begin(), acks.end(), [](const auto &a) { return a.first; }));
    }
};

// The headset buttons a call's listener is told of, in order.
struct HeadsetRecorder : CallListener {
    std::vector<std::string> asked;
    void onHeadsetAnswerCallRequested(const std::shared_ptr<Call> &) override { asked.push_back("answer"); }
    void onHeadsetEndCallRequested(const std::shared_ptr<Call> &) override { asked.push_back("end"); }
    void onHeadsetHoldCallRequested(const std::shared_ptr<Call> &) override { asked.push_back("hold"); }
    void onHeadsetResumeCallRequested(const std::shared_ptr<Call> &) override { asked.push_back("resume"); }
    void onHeadsetRejectCallRequested(const std::shared_ptr<Call> &) override { asked.push_back("reject"); }
    void onHeadsetMicrophoneMuteToggled(const std::shared_ptr<Call> &, bool mute) override {
        asked.push_back(mute ? "mute" : "unmute");
    }
};

using talvio_test::iterateUntil;

// How long the calling thread has waited for a processor while it could have run, in nanoseconds (the second field
// of the kernel's scheduler statistics for the thread); 0 where the kernel does not tell.
long long waitedForProcessorNs() {
    std::ifstream in("/proc/thread-self/schedstat");
    long long running = 0, waiting = 0;
    in >> running >> waiting;
    return in ? waiting : 0;
}

// Runs the cores as the application does, for up to timeoutMs: each iterated by a 20 ms timer and, with wakeup, as
// soon as its wake-up handle is readable. Returns done(); longestIterateMs gets the longest single iterate, less the
// time the thread waited for a processor meanwhile: what the iterate itself took, working or blocked, whatever else
// the machine runs.
bool runLikeApplication(const talvio_test::Cores &cores, bool wakeup, const std::function<bool()> &done, int timeoutMs,
                        double *longestIterateMs = nullptr) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::vector<Clock::time_point> nextTick(cores.size(), start + std::chrono::milliseconds(20));
    while (!done()) {
        if (Clock::now() - start >= std::chrono::milliseconds(timeoutMs)) return false;
        const auto earliest = *std::min_element(nextTick.begin(), nextTick.end());
        const int waitMs = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(earliest - Clock::now()).count() + 1));
        std::vector<pollfd> fds;
        for (const auto &core : cores)
            fds.push_back({wakeup ? core->getWakeupFd() : -1, POLLIN, 0});
        ::poll(fds.data(), fds.size(), waitMs);
        for (size_t i = 0; i < cores.size(); ++i) {
            const bool due = Clock::now() >= nextTick[i];
            if (!due && !(fds[i].revents & POLLIN)) continue;
            const auto before = Clock::now();
            const long long waitedBefore = waitedForProcessorNs();
            cores[i]->iterate();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count() -
                              static_cast<double>(waitedForProcessorNs() - waitedBefore) / 1e6;
            if (longestIterateMs) *longestIterateMs = std::max(*longestIterateMs, ms);
            while (due && nextTick[i] <= Clock::now())
                nextTick[i] += std::chrono::milliseconds(20);
        }
    }
    return true;
}

// Sends an INVITE with the SDP body over UDP to the port on 127.0.0.1 and returns the first final answer (status
// line and headers), iterating the cores meanwhile; "" when none came.
QByteArray inviteAnswer(int port, const QByteArray &sdp, const talvio_test::Cores &cores) {
    int localPort = 0;
    const int sock = talvio_test::loopbackUdpSocket(localPort);
    talvio_test::sendToLoopback(
            sock, port, talvio_test::rawInvite(port, localPort, QStringLiteral("mallory"), QStringLiteral("bob"), sdp));
    QByteArray answer;
    iterateUntil(cores, [&] { return talvio_test::receivedFinalAnswer(sock, answer); });
    ::close(sock);
    return answer;
}

// The hand-written peer (common/HandWrittenSipPeer.hpp), calling bob and iterating the cores while it waits.
class HandWrittenPeer : public handsip::Peer {
public:
    using handsip::Peer::Peer;
    QByteArray await(const QByteArray &prefix, const talvio_test::Cores &cores, int timeoutMs = 5000) {
        return handsip::Peer::await(prefix, iterating(cores), timeoutMs);
    }
    uint32_t awaitRtpSource(int socket, int payloadType, const talvio_test::Cores &cores) {
        return handsip::Peer::awaitRtpSource(socket, payloadType, iterating(cores));
    }

private:
    static Step iterating(const talvio_test::Cores &cores) {
        return [cores] {
            for (const auto &core : cores)
                if (core) core->iterate();
        };
    }
};

// Whether an RTCP packet (type 200 to 204) reaches the socket within the time, iterating the cores meanwhile.
bool rtcpArrives(int sock, const talvio_test::Cores &cores, int timeoutMs) {
    bool seen = false;
    iterateUntil(
            cores,
            [&] {
                pollfd p{sock, POLLIN, 0};
                while (!seen && ::poll(&p, 1, 0) == 1) {
                    unsigned char buffer[2048];
                    const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
                    if (n >= 8 && (buffer[0] & 0xC0) == 0x80 && buffer[1] >= 200 && buffer[1] <= 204) seen = true;
                }
                return seen;
            },
            timeoutMs);
    return seen;
}

// Whether the core's wake-up handle is readable within the time.
bool readable(const std::shared_ptr<Core> &core, int timeoutMs) {
    pollfd p{core->getWakeupFd(), POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}

} // namespace

class TalvioCallsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void acceptMediaDtmfAndTerminate();
    void dtmfBySipInfoWithoutTelephoneEvents();
    void codecTurnedOffWhileRingingStillTaken();
    void statsReportedAsRtcpArrives();
    void declined_data();
    void declined();
    void cancelledWhileRingingIsMissed();
    void endedWithErrorInfo_data();
    void endedWithErrorInfo();
    void callLogsSurviveRestart();
    void callInTheHistoryFromItsStart();
    void callHistoryOfEachAccount();
    void callHistoryOfAccountsOfOneUser();
    void largeHistoryClearedAtOnce();
    void missedCallsOfAnAccountWhateverOthersExist();
    void glareWaitsOfEachCore();
    void conferenceLegsLogged();
    void pauseAndResume();
    void endedBeforeTheAnswerCompletes_data();
    void endedBeforeTheAnswerCompletes();
    void durationFromTheConnectionToTheEnd();
    void calleeEndsCallOfEscapedNumber();
    void wakeupHandleShowsWork();
    void callSetUpTime();
    void fiftyCallsEndTogether();
    void descriptionVersionIncrements();
    void malformedOfferRefused_data();
    void malformedOfferRefused();
    void cancelCauseOutOfRange_data();
    void cancelCauseOutOfRange();
    void peerNumbersOutOfRangeInACall();
    void ackHeadersGoBothWays();
    void infoAndReferOfThePeerReported();
    void tmmbrOfThePeerTold();
    void headsetReports_data();
    void headsetReports();
    void headsetButtonsReachTheCalls();
    void headsetsFollowedWithoutInotify();
    void normalizedAddressesOfAnAccount_data();
    void normalizedAddressesOfAnAccount();

private:
    std::shared_ptr<Core> makeCore(const QString &name);
    std::shared_ptr<Address> addressOf(const std::shared_ptr<Core> &core, const QString &user) const;
    /// A calls B and B sees it ringing.
    std::shared_ptr<Call> ring(std::shared_ptr<Call> *incoming);

    QTemporaryDir mDir;
    std::shared_ptr<Core> mA, mB;
    std::shared_ptr<CallRecorder> mRecA, mRecB;
    int mRun = 0;
};

void TalvioCallsTest::initTestCase() {
    QVERIFY(mDir.isValid());
    talvio_test::logToStandardErrorWhenAsked();
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("talviorc-factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    factory.write("[sip]\nbind_address=127.0.0.1\n");
}

std::shared_ptr<Core> TalvioCallsTest::makeCore(const QString &name) {
    // Each core keeps its own database.
    QFile rc(mDir.filePath(name + ".rc"));
    if (!rc.exists()) {
        rc.open(QIODevice::WriteOnly);
        rc.write(QStringLiteral("[storage]\nuri=%1\n").arg(mDir.filePath(name + ".db")).toUtf8());
        rc.close();
    }
    auto core = Factory::get()->createCore(mDir.filePath(name + ".rc").toStdString(),
                                           mDir.filePath("talviorc-factory").toStdString(), nullptr);
    core->setUserAgent("BrevanePBX", name.toStdString());
    return core;
}

std::shared_ptr<Address> TalvioCallsTest::addressOf(const std::shared_ptr<Core> &core, const QString &user) const {
    return Address::parse(QStringLiteral("sip:%1@127.0.0.1:%2")
                                  .arg(user)
                                  .arg(core->getListeningPort(TransportType::Udp))
                                  .toStdString());
}

void TalvioCallsTest::init() {
    ++mRun;
    mA = makeCore(QStringLiteral("a%1").arg(mRun));
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    mRecA = std::make_shared<CallRecorder>();
    mRecB = std::make_shared<CallRecorder>();
    mA->addListener(mRecA);
    mB->addListener(mRecB);
    QCOMPARE(mA->start(), 0);
    QCOMPARE(mB->start(), 0);
}

void TalvioCallsTest::cleanup() {
    if (mA) mA->stop();
    if (mB) mB->stop();
    mA.reset();
    mB.reset();
}

std::shared_ptr<Call> TalvioCallsTest::ring(std::shared_ptr<Call> *incoming) {
    auto params = mA->createCallParams(nullptr);
    params->addCustomHeader("X-Test", "ring");
    auto call = mA->inviteAddressWithParams(addressOf(mB, "bob"), params);
    if (!call) return nullptr;
    if (!iterateUntil({mA, mB},
                      [&] { return mB->getCallsNb() == 1 && call->getState() == Call::State::OutgoingRinging; }))
        return nullptr;
    *incoming = mB->getCalls().front();
    return call;
}

void TalvioCallsTest::acceptMediaDtmfAndTerminate() {
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    QCOMPARE(call->getDir(), Call::Dir::Outgoing);
    QCOMPARE(incoming->getDir(), Call::Dir::Incoming);
    QCOMPARE(incoming->getState(), Call::State::IncomingReceived);
    QVERIFY(mRecB->saw(Call::State::IncomingReceived));
    for (const auto &id : mRecB->threads)
        QCOMPARE(id, std::this_thread::get_id());
    QCOMPARE(mRecA->created, 1);
    QCOMPARE(mRecB->created, 1);
    QCOMPARE(QString::fromStdString(incoming->getRemoteAddress()->getUsername()), QStringLiteral("BrevanePBX"));
    QVERIFY(incoming->getRemoteParams() && incoming->getRemoteParams()->audioEnabled());
    QCOMPARE(mB->getCurrentCall(), nullptr); // ringing here is not current
    QCOMPARE(mB->getCallByRemoteAddress2(incoming->getRemoteAddress()), incoming);

    auto dtmf = std::make_shared<DtmfRecorder>();
    incoming->addListener(dtmf);
    QCOMPARE(incoming->accept(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::StreamsRunning && incoming->getState() == Call::State::StreamsRunning;
    }));
    QVERIFY(mRecA->saw(Call::State::Connected));
    QCOMPARE(mA->getCurrentCall(), call);
    // opus (the first codec of both) negotiated and RTP flowing both ways.
    QVERIFY(call->getCurrentParams()->getUsedAudioPayloadType());
    QCOMPARE(QString::fromStdString(call->getCurrentParams()->getUsedAudioPayloadType()->getMimeType()),
             QStringLiteral("opus"));
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getAudioStats()->getPacketsReceived() > 10 && incoming->getAudioStats()->getPacketsReceived() > 10;
    }));
    // DTMF as telephone events, each digit once.
    QCOMPARE(call->sendDtmf('5'), 0);
    QCOMPARE(call->sendDtmf('#'), 0);
    QCOMPARE(call->sendDtmf('x'), -1);
    QVERIFY(iterateUntil({mA, mB}, [&] { return dtmf->digits.size() >= 2; }));
    iterateUntil(
            {mA, mB}, [] { return false; }, 300);
    QCOMPARE(QString::fromStdString(dtmf->digits), QStringLiteral("5#"));

    QCOMPARE(call->terminate(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::Released && incoming->getState() == Call::State::Released;
    }));
    QVERIFY(mRecB->saw(Call::State::End));
    QCOMPARE(mA->getCallsNb(), 0);
    QCOMPARE(mB->getCallsNb(), 0);
    QCOMPARE(call->getCallLog()->getStatus(), Call::Status::Success);
    QCOMPARE(incoming->getCallLog()->getStatus(), Call::Status::Success);
    QVERIFY(!call->getCallLog()->getCallId().empty());
    QCOMPARE(call->getCallLog()->getCallId(), incoming->getCallLog()->getCallId());
    QCOMPARE(mA->getCallLogs().size(), size_t(1));
    QCOMPARE(mRecB->logs.size(), size_t(1));
    QCOMPARE(mB->getMissedCallsCount(), 0);
}

void TalvioCallsTest::dtmfBySipInfoWithoutTelephoneEvents() {
    for (const auto &pt : mB->getAudioPayloadTypes())
        if (pt->getMimeType() == "telephone-event") pt->enable(false);
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    auto dtmf = std::make_shared<DtmfRecorder>();
    incoming->addListener(dtmf);
    incoming->accept();
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::StreamsRunning; }));
    QCOMPARE(call->sendDtmf('7'), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return !dtmf->digits.empty(); }));
    QCOMPARE(QString::fromStdString(dtmf->digits), QStringLiteral("7"));
    for (const auto &pt : mB->getAudioPayloadTypes())
        pt->enable(true);
}

// The caller turns off the codec the callee will choose (opus, the first of both) while the call rings: the answer
// chose it among what was offered, and the call goes on with it at both ends (the caller ended it as it was answered,
// no common codec among those enabled by then).
void TalvioCallsTest::codecTurnedOffWhileRingingStillTaken() {
    const auto enableAll = qScopeGuard([&] {
        for (const auto &pt : mA->getAudioPayloadTypes())
            pt->enable(true);
    });
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    for (const auto &pt : mA->getAudioPayloadTypes())
        if (pt->getMimeType() == "opus") pt->enable(false);
    QCOMPARE(incoming->accept(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::StreamsRunning && incoming->getState() == Call::State::StreamsRunning;
    }));
    QVERIFY(call->getCurrentParams()->getUsedAudioPayloadType());
    QCOMPARE(QString::fromStdString(call->getCurrentParams()->getUsedAudioPayloadType()->getMimeType()),
             QStringLiteral("opus"));
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getAudioStats()->getPacketsReceived() > 10 && incoming->getAudioStats()->getPacketsReceived() > 10;
    }));
    QCOMPARE(call->getState(), Call::State::StreamsRunning);
    QCOMPARE(call->terminate(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::Released && incoming->getState() == Call::State::Released;
    }));
}

void TalvioCallsTest::statsReportedAsRtcpArrives() {
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    auto recorder = std::make_shared<StatsRecorder>();
    call->addListener(recorder);
    QCOMPARE(incoming->accept(), 0);
    // Once as the stream starts (the codec known, nothing received yet), then at each report of the peer (two a
    // second apart at first): by 3 s the round trip is known and packets have come.
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::StreamsRunning; }));
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return recorder->reports.size() >= 3 && recorder->reports.back().roundTrip >= 0; }, 4000));
    const auto &first = recorder->reports.front();
    QCOMPARE(first.codec, std::string("opus"));
    QCOMPARE(first.roundTrip, -1.0f);
    QVERIFY(recorder->reports.back().received > first.received);
    for (const auto &report : recorder->reports)
        QCOMPARE(report.thread, std::this_thread::get_id());
    // Nothing between reports: a second without RTCP brings no update.
    const size_t before = recorder->reports.size();
    QVERIFY(!iterateUntil(
            {mA, mB}, [&] { return recorder->reports.size() > before + 1; }, 1500));
}

void TalvioCallsTest::declined_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("status");
    QTest::newRow("declined") << int(Reason::Declined) << "603";
    QTest::newRow("busy") << int(Reason::Busy) << "486";
    QTest::newRow("unavailable") << int(Reason::TemporarilyUnavailable) << "480";
}

void TalvioCallsTest::declined() {
    QFETCH(int, reason);
    QFETCH(QString, status);
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    QCOMPARE(incoming->decline(Reason(reason)), 0);
    QCOMPARE(incoming->accept(), -1); // no longer ringing
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::Released && incoming->getState() == Call::State::Released;
    }));
    QVERIFY(mRecA->saw(Call::State::Error));
    QVERIFY(!mRecA->saw(Call::State::Connected));
    QCOMPARE(call->getCallLog()->getStatus(), Call::Status::Declined);
    QVERIFY2(QString::fromStdString(call->getCallLog()->getErrorInfo()).startsWith(status),
             call->getCallLog()->getErrorInfo().c_str());
    QCOMPARE(incoming->getCallLog()->getStatus(), Call::Status::Declined);
    QCOMPARE(mB->getMissedCallsCount(), 0);
}

void TalvioCallsTest::endedWithErrorInfo_data() {
    // Who ends the call (the callee while it rings, the caller while it rings, the caller once connected), the record,
    // and what the other side then has: its state, reason, log status and the log's error text.
    QTest::addColumn<QString>("ender");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("otherReason");
    QTest::addColumn<int>("otherStatus");
    QTest::addColumn<QString>("otherError");
    QTest::addColumn<int>("missed");
    QTest::newRow("callee declines") << "callee"
                                     << "SIP" << int(Reason::Declined) << 603 << "Decline" << int(Reason::Declined)
                                     << int(Call::Status::Declined) << "603 Decline" << 0;
    QTest::newRow("callee busy, own phrase") << "callee"
                                             << "SIP" << int(Reason::Busy) << 486 << "Not now" << int(Reason::Busy)
                                             << int(Call::Status::Declined) << "486 Not now" << 0;
    QTest::newRow("callee, reason only") << "callee"
                                         << "SIP" << int(Reason::DoNotDisturb) << 0 << "" << int(Reason::Busy)
                                         << int(Call::Status::Declined) << "600 Busy Everywhere" << 0;
    QTest::newRow("callee, phrase with a line break")
            << "callee"
            << "SIP" << int(Reason::Declined) << 603 << "Decline\r\nX-Injected: 1" << int(Reason::Declined)
            << int(Call::Status::Declined) << "603 Decline  X-Injected: 1" << 0;
    QTest::newRow("callee, bad protocol") << "callee"
                                          << "S P\r\n"
                                          << int(Reason::Busy) << 486 << "" << int(Reason::Busy)
                                          << int(Call::Status::Declined) << "486 Busy Here" << 0;
    QTest::newRow("answered elsewhere") << "caller"
                                        << "SIP" << int(Reason::None) << 200 << "Call completed elsewhere"
                                        << int(Reason::None) << int(Call::Status::AcceptedElsewhere) << "" << 0;
    QTest::newRow("declined elsewhere") << "caller"
                                        << "SIP" << int(Reason::Declined) << 603 << "Decline" << int(Reason::Declined)
                                        << int(Call::Status::DeclinedElsewhere) << "" << 0;
    QTest::newRow("caller gives up") << "caller"
                                     << "Q.850" << int(Reason::None) << 16 << "Normal" << int(Reason::None)
                                     << int(Call::Status::Missed) << "" << 1;
    QTest::newRow("hang-up with a cause")
            << "connected"
            << "SIP" << int(Reason::TemporarilyUnavailable) << 480 << "" << int(Reason::TemporarilyUnavailable)
            << int(Call::Status::Success) << "" << 0;
}

void TalvioCallsTest::endedWithErrorInfo() {
    QFETCH(QString, ender);
    QFETCH(QString, protocol);
    QFETCH(int, reason);
    QFETCH(int, code);
    QFETCH(QString, phrase);
    QFETCH(int, otherReason);
    QFETCH(int, otherStatus);
    QFETCH(QString, otherError);
    QFETCH(int, missed);
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    if (ender == "connected") {
        QCOMPARE(incoming->accept(), 0);
        QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::StreamsRunning; }));
    }
    auto info = Factory::get()->createErrorInfo();
    info->set(protocol.toStdString(), Reason(reason), code, phrase.toStdString(), "ended by the test");
    auto ending = ender == "callee" ? incoming : call;
    auto other = ender == "callee" ? call : incoming;
    QCOMPARE(ending->terminateWithErrorInfo(info), 0);
    QCOMPARE(ending->terminateWithErrorInfo(info), -1); // ended already
    QCOMPARE(ending->terminateWithErrorInfo(nullptr), -1);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::Released && incoming->getState() == Call::State::Released;
    }));
    QCOMPARE(int(other->getReason()), otherReason);
    QCOMPARE(int(other->getCallLog()->getStatus()), otherStatus);
    QCOMPARE(QString::fromStdString(other->getCallLog()->getErrorInfo()), otherError);
    QCOMPARE(mB->getMissedCallsCount(), missed);
    if (ender == "callee") {
        QVERIFY(mRecA->saw(Call::State::Error));
        QCOMPARE(incoming->getCallLog()->getStatus(), Call::Status::Declined);
    }
}

void TalvioCallsTest::cancelledWhileRingingIsMissed() {
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    QCOMPARE(call->terminate(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::Released && incoming->getState() == Call::State::Released;
    }));
    QVERIFY(mRecB->saw(Call::State::End));
    QCOMPARE(incoming->getCallLog()->getStatus(), Call::Status::Missed);
    QCOMPARE(call->getCallLog()->getStatus(), Call::Status::Aborted);
    QCOMPARE(mB->getMissedCallsCount(), 1);
    QCOMPARE(mA->getMissedCallsCount(), 0);
    mB->resetMissedCallsCount();
    QCOMPARE(mB->getMissedCallsCount(), 0);
}

void TalvioCallsTest::callLogsSurviveRestart() {
    // One missed and one answered call, then B is restarted from its files.
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    call->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Released; }));
    call = ring(&incoming);
    QVERIFY(call);
    incoming->accept();
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::StreamsRunning; }));
    // Stopping ends the call in progress; its log is kept.
    mB->stop();
    QVERIFY(iterateUntil({mA}, [&] { return call->getState() == Call::State::Released; }));
    QCOMPARE(incoming->getState(), Call::State::Released);
    mB.reset();
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QCOMPARE(mB->start(), 0);
    const auto logs = mB->getCallLogs();
    QCOMPARE(logs.size(), size_t(2));
    QCOMPARE(logs.front()->getStatus(), Call::Status::Success); // newest first
    QCOMPARE(logs.back()->getStatus(), Call::Status::Missed);
    QCOMPARE(logs.back()->getDir(), Call::Dir::Incoming);
    QCOMPARE(QString::fromStdString(logs.back()->getRemoteAddress()->getUsername()), QStringLiteral("BrevanePBX"));
    QCOMPARE(mB->getMissedCallsCount(), 1);
    mB->removeCallLog(logs.back());
    mB->stop();
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QCOMPARE(mB->start(), 0);
    // A call that ends before the logs are first asked for is listed once, beside the stored log, as one object.
    call = ring(&incoming);
    QVERIFY(call);
    call->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Released; }));
    const auto after = mB->getCallLogs();
    QCOMPARE(after.size(), size_t(2));
    QCOMPARE(after.front()->getStatus(), Call::Status::Missed);
    QCOMPARE(after.back()->getStatus(), Call::Status::Success);
    QCOMPARE(mB->getCallLogs(), after);
}

void TalvioCallsTest::callHistoryOfEachAccount() {
    // B answers as bob, as carol and as dave (accounts, no registrar); A calls each of them once, and carol once more.
    // Dave's address has no port, as a registrar's account often has: A dials it with B's port, and the call is his.
    std::map<std::string, std::shared_ptr<Account>> accounts;
    for (const std::string user : {"bob", "carol", "dave"}) {
        auto params = mB->createAccountParams();
        auto identity = addressOf(mB, QString::fromStdString(user));
        if (user == "dave") identity->setPort(0);
        QCOMPARE(params->setIdentityAddress(identity), 0);
        params->enableRegister(false);
        accounts[user] = mB->createAccount(params);
        QCOMPARE(mB->addAccount(accounts[user]), 0);
    }
    for (const char *user : {"bob", "carol", "carol", "dave"}) {
        auto call = mA->inviteAddressWithParams(addressOf(mB, user), mA->createCallParams(nullptr));
        QVERIFY(call);
        QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::OutgoingRinging; }));
        auto incoming = mB->getCalls().front();
        call->terminate();
        QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Released; }));
    }
    const auto bob = accounts["bob"]->getCallLogs();
    const auto carol = accounts["carol"]->getCallLogs();
    const auto dave = accounts["dave"]->getCallLogs();
    QCOMPARE(bob.size(), size_t(1));
    QCOMPARE(carol.size(), size_t(2));
    QCOMPARE(dave.size(), size_t(1));
    QCOMPARE(mB->getCallHistory(dave.front()->getRemoteAddress(), accounts["dave"]->getParams()->getIdentityAddress()),
             dave);
    // A hung up each call before it was answered: each account counts its own missed calls until it is reset.
    std::map<std::string, int> missed;
    for (const auto &[user, account] : accounts)
        missed[user] = account->getMissedCallsCount();
    QCOMPARE(missed, (std::map<std::string, int>{{"bob", 1}, {"carol", 2}, {"dave", 1}}));
    QCOMPARE(mB->getMissedCallsCount(), 4);
    accounts["carol"]->resetMissedCallsCount();
    QCOMPARE(accounts["carol"]->getMissedCallsCount(), 0);
    QCOMPARE(accounts["bob"]->getMissedCallsCount(), 1);
    QCOMPARE(mB->getMissedCallsCount(), 2);
    QVERIFY(bob.front()->getLocalAddress()->weakEqual(addressOf(mB, "bob")));
    const auto caller = bob.front()->getRemoteAddress();
    struct Case {
        std::shared_ptr<const Address> peer, local;
        size_t logs;
    };
    for (const Case &c : {Case{caller, addressOf(mB, "bob"), 1}, Case{caller, addressOf(mB, "carol"), 2},
                          Case{addressOf(mA, "mallory"), addressOf(mB, "carol"), 0}, Case{caller, nullptr, 0},
                          Case{nullptr, addressOf(mB, "bob"), 0}})
        QCOMPARE(mB->getCallHistory(c.peer, c.local).size(), c.logs);
    QCOMPARE(mB->getCallHistory(caller, addressOf(mB, "carol")), carol);
    // Clearing carol's history leaves bob's, in memory and on disk.
    accounts["carol"]->clearCallLogs();
    QVERIFY(accounts["carol"]->getCallLogs().empty());
    QCOMPARE(mB->getCallLogs(), (std::list<std::shared_ptr<CallLog>>{dave.front(), bob.front()}));
    mB->stop();
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QCOMPARE(mB->start(), 0);
    QCOMPARE(mB->getCallLogs().size(), size_t(2));
    std::map<std::string, size_t> counts;
    missed.clear();
    for (const auto &account : mB->getAccountList()) {
        const auto user = account->getParams()->getIdentityAddress()->getUsername();
        counts[user] = account->getCallLogs().size();
        missed[user] = account->getMissedCallsCount();
    }
    QCOMPARE(counts, (std::map<std::string, size_t>{{"bob", 1}, {"carol", 0}, {"dave", 1}}));
    QCOMPARE(missed, (std::map<std::string, int>{{"bob", 1}, {"carol", 0}, {"dave", 1}}));

    // A removed account takes its unread missed calls off the core's count, as no account is left to read them; the
    // others keep theirs, and the same address added again starts with none.
    QCOMPARE(mB->getMissedCallsCount(), 2);
    std::map<std::string, std::shared_ptr<Account>> loaded;
    for (const auto &account : mB->getAccountList())
        loaded[account->getParams()->getIdentityAddress()->getUsername()] = account;
    mB->removeAccount(loaded["bob"]);
    QCOMPARE(mB->getMissedCallsCount(), 1);
    QCOMPARE(loaded["dave"]->getMissedCallsCount(), 1);
    auto params = mB->createAccountParams();
    QCOMPARE(params->setIdentityAddress(addressOf(mB, "bob")), 0);
    params->enableRegister(false);
    auto bobAgain = mB->createAccount(params);
    QCOMPARE(mB->addAccount(bobAgain), 0);
    QCOMPARE(bobAgain->getMissedCallsCount(), 0);
    loaded["dave"]->resetMissedCallsCount();
    QCOMPARE(mB->getMissedCallsCount(), 0);
}

// A user's years of calls: an account's history of twenty thousand calls, beside another account's, cleared in a
// moment (one pass over the logs, one transaction), the other's kept, in memory and on disk.
void TalvioCallsTest::largeHistoryClearedAtOnce() {
    mB->stop();
    mB.reset();
    const QString path = mDir.filePath(QStringLiteral("b%1.db").arg(mRun));
    constexpr int Calls = 20000;
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(
                sqlite3_exec(db,
                             "CREATE TABLE IF NOT EXISTS call_logs(id INTEGER PRIMARY KEY AUTOINCREMENT, call_id TEXT, "
                             "direction INTEGER, status INTEGER, from_addr TEXT, to_addr TEXT, start_date INTEGER, "
                             "duration INTEGER, quality REAL, error_info TEXT, was_conference INTEGER NOT NULL "
                             "DEFAULT 0); BEGIN",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
        for (int i = 0; i < Calls + 10; ++i) {
            const QByteArray local = i < Calls ? "sip:carol@127.0.0.1" : "sip:bob@127.0.0.1";
            const QByteArray sql = "INSERT INTO call_logs(call_id, direction, status, from_addr, to_addr, start_date, "
                                   "duration, quality, error_info) VALUES ('log-" +
                                   QByteArray::number(i) + "', 1, 0, 'sip:+1555" + QByteArray::number(i) +
                                   "@127.0.0.1', '" + local + "', " + QByteArray::number(1000 + i) + ", 5, -1, '')";
            QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        QCOMPARE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QCOMPARE(mB->start(), 0);
    std::map<std::string, std::shared_ptr<Account>> accounts;
    for (const std::string user : {"bob", "carol"}) {
        auto params = mB->createAccountParams();
        QCOMPARE(params->setIdentityAddress(Address::parse("sip:" + user + "@127.0.0.1")), 0);
        params->enableRegister(false);
        accounts[user] = mB->createAccount(params);
        QCOMPARE(mB->addAccount(accounts[user]), 0);
    }
    QCOMPARE(accounts["carol"]->getCallLogs().size(), size_t(Calls));
    QElapsedTimer timer;
    timer.start();
    accounts["carol"]->clearCallLogs();
    const qint64 elapsed = timer.elapsed();
    QVERIFY(accounts["carol"]->getCallLogs().empty());
    QCOMPARE(accounts["bob"]->getCallLogs().size(), size_t(10));
    // A log at a time, each removed from the list of all and deleted in a transaction of its own, took seconds (and
    // minutes with the sanitizers, which make every step several times slower: the bound is for the build the
    // program ships, with room for a busy machine).
    qint64 limit = 1000;
#ifdef TALVIO_SANITIZED_BUILD
    limit = 6000;
#endif
    QVERIFY2(elapsed < limit, qPrintable(QString("%1 ms").arg(elapsed)));
    mB->stop();
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QCOMPARE(mB->start(), 0);
    QCOMPARE(mB->getCallLogs().size(), size_t(10));
}

// A call is in the history's rows from its start, so that a process killed during it leaves it there: a copy of the
// database taken while it rings and while it is connected (what a kill -9 leaves: what was committed) holds it with its
// direction, party and start, then connected, with how long it was known to go on; a core started on the copy reads it
// cut off, its end the last moment it was known going on (an incoming call never answered is a missed call, and
// counted). The core whose call it is lists it once it has ended, once, whole.
void TalvioCallsTest::callInTheHistoryFromItsStart() {
    for (const auto &core : {mA, mB})
        QVERIFY(core->getConfig()->setInt("misc", "call_log_alive_interval", 1));
    int copies = 0;
    // The logs of a core started on a copy of the core's database as it is now.
    const auto afterAKill = [&](const QString &name) {
        const QString copy = QStringLiteral("%1-killed%2-%3").arg(name).arg(mRun).arg(++copies);
        sqlite3 *db = nullptr;
        const QByteArray into = "VACUUM INTO '" + mDir.filePath(copy + ".db").toUtf8() + "'";
        bool copied = sqlite3_open(mDir.filePath(name + ".db").toUtf8().constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, into.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        std::pair<std::list<std::shared_ptr<CallLog>>, int> found{{}, -1};
        auto core = copied ? makeCore(copy) : nullptr;
        if (!core || core->start() != 0) return found;
        found = {core->getCallLogs(), core->getMissedCallsCount()};
        core->stop();
        return found;
    };
    // The duration the core's database gives the call going on, -1 for none.
    const auto durationOnDisk = [&](const QString &name) {
        sqlite3 *db = nullptr;
        int duration = -1;
        if (sqlite3_open(mDir.filePath(name + ".db").toUtf8().constData(), &db) == SQLITE_OK) {
            sqlite3_stmt *q = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT duration FROM call_logs WHERE ongoing = 1", -1, &q, nullptr) ==
                        SQLITE_OK &&
                sqlite3_step(q) == SQLITE_ROW)
                duration = sqlite3_column_int(q, 0);
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        return duration;
    };
    const time_t placed = std::time(nullptr);
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    // While it rings, the history the core lists holds it not yet; read now, it lists it once it has ended.
    QVERIFY(mB->getCallLogs().empty());

    struct Case {
        const char *name;
        Call::Dir dir;
        Call::Status status;
        int missed;
    };
    for (const Case &c : {Case{"b", Call::Dir::Incoming, Call::Status::Missed, 1},
                          Case{"a", Call::Dir::Outgoing, Call::Status::Aborted, 0}}) {
        const auto [logs, missed] = afterAKill(QString::fromLatin1(c.name) + QString::number(mRun));
        QCOMPARE(logs.size(), size_t(1));
        const auto log = logs.front();
        QVERIFY(log->wasCutOff());
        QCOMPARE(log->getDir(), c.dir);
        QCOMPARE(log->getStatus(), c.status);
        QCOMPARE(missed, c.missed);
        QVERIFY(log->getRemoteAddress()->weakEqual(c.dir == Call::Dir::Incoming ? call->getCallLog()->getFromAddress()
                                                                                : addressOf(mB, "bob")));
        QCOMPARE(log->getCallId(), call->getCallLog()->getCallId());
        QVERIFY(log->getStartDate() >= placed && log->getStartDate() <= std::time(nullptr));
        QVERIFY(log->getEndDate() >= log->getStartDate());
        QCOMPARE(log->getDuration(), 0);
    }

    // Connected, and going on: marked as such, its duration and end following it.
    const time_t connected = std::time(nullptr); // at most the connection's second
    QCOMPARE(incoming->accept(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::StreamsRunning; }));
    QVERIFY(iterateUntil(
            {mA, mB},
            [&] {
                return durationOnDisk(QStringLiteral("a%1").arg(mRun)) >= 2 &&
                       durationOnDisk(QStringLiteral("b%1").arg(mRun)) >= 2;
            },
            30000));
    for (const char *name : {"a", "b"}) {
        const auto [logs, missed] = afterAKill(QString::fromLatin1(name) + QString::number(mRun));
        QCOMPARE(logs.size(), size_t(1));
        const auto log = logs.front();
        QVERIFY(log->wasCutOff());
        QCOMPARE(log->getStatus(), Call::Status::Success);
        QCOMPARE(missed, 0);
        QVERIFY2(log->getDuration() >= 2, qPrintable(QString::number(log->getDuration())));
        QVERIFY2(log->getEndDate() >= connected + 2, qPrintable(QString::number(log->getEndDate() - connected)));
    }

    // Ended: the core lists it once, not cut off, with its end; so does a core started on its database.
    QCOMPARE(call->terminate(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Released; }));
    const auto logs = mB->getCallLogs();
    QCOMPARE(logs.size(), size_t(1));
    QCOMPARE(logs.front(), incoming->getCallLog());
    QVERIFY(!logs.front()->wasCutOff());
    QVERIFY(logs.front()->getEndDate() >= connected + 2);
    const auto [stored, missed] = afterAKill(QStringLiteral("b%1").arg(mRun));
    QCOMPARE(stored.size(), size_t(1));
    QVERIFY(!stored.front()->wasCutOff());
    QCOMPARE(stored.front()->getStatus(), Call::Status::Success);
    QCOMPARE(stored.front()->getEndDate(), logs.front()->getEndDate());
    QCOMPARE(missed, 0);
}

void TalvioCallsTest::callHistoryOfAccountsOfOneUser() {
    // B answers as erin at its own port and as erin at another registrar's port (accounts, no registrar): A calls the
    // first twice. The calls, their history and their missed count are the first account's alone; a port that
    // neither account has would leave the call to both (an account alone takes any port, as callHistoryOfEachAccount
    // shows).
    std::vector<std::shared_ptr<Account>> erin;
    for (const int offset : {0, 1}) {
        auto params = mB->createAccountParams();
        auto identity = addressOf(mB, QStringLiteral("erin"));
        identity->setPort(identity->getPort() + offset);
        QCOMPARE(params->setIdentityAddress(identity), 0);
        params->enableRegister(false);
        erin.push_back(mB->createAccount(params));
        QCOMPARE(mB->addAccount(erin.back()), 0);
    }
    for (int i = 0; i < 2; ++i) {
        auto call = mA->inviteAddressWithParams(addressOf(mB, QStringLiteral("erin")), mA->createCallParams(nullptr));
        QVERIFY(call);
        QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::OutgoingRinging; }));
        auto incoming = mB->getCalls().front();
        call->terminate();
        QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Released; }));
    }
    QCOMPARE(erin[0]->getCallLogs().size(), size_t(2));
    QVERIFY(erin[1]->getCallLogs().empty());
    QCOMPARE(erin[0]->getMissedCallsCount(), 2);
    QCOMPARE(erin[1]->getMissedCallsCount(), 0);
    const auto log = erin[0]->getCallLogs().front();
    QVERIFY(erin[0]->ownsCallLog(log));
    QVERIFY(!erin[1]->ownsCallLog(log));
    QCOMPARE(mB->getCallHistory(log->getRemoteAddress(), erin[0]->getParams()->getIdentityAddress()).size(), size_t(2));
    QVERIFY(mB->getCallHistory(log->getRemoteAddress(), erin[1]->getParams()->getIdentityAddress()).empty());
    // Dialled at a port neither has: both accounts' call.
    auto elsewhere = log->getLocalAddress()->clone();
    elsewhere->setPort(elsewhere->getPort() + 7);
    const auto other = std::make_shared<CallLog>("elsewhere", Call::Dir::Incoming, log->getRemoteAddress()->clone(),
                                                 elsewhere, time_t(0));
    QVERIFY(erin[0]->ownsCallLog(other));
    QVERIFY(erin[1]->ownsCallLog(other));
}

void TalvioCallsTest::missedCallsOfAnAccountWhateverOthersExist() {
    // B answers as frank (accounts, no registrar); each call of A is hung up before it is answered.
    auto frankAt = [this](int offset) {
        auto identity = addressOf(mB, QStringLiteral("frank"));
        identity->setPort(identity->getPort() + offset);
        return identity;
    };
    auto addFrank = [&](int offset) {
        auto params = mB->createAccountParams();
        params->setIdentityAddress(frankAt(offset));
        params->enableRegister(false);
        auto account = mB->createAccount(params);
        return mB->addAccount(account) == 0 ? account : nullptr;
    };
    // A call to B's own port (the only one that answers): the first account's.
    auto miss = [&]() {
        auto call = mA->inviteAddressWithParams(frankAt(0), mA->createCallParams(nullptr));
        if (!call || !iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::OutgoingRinging; }))
            return false;
        auto incoming = mB->getCalls().front();
        call->terminate();
        return iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Released; });
    };
    auto first = addFrank(0);
    QVERIFY(first);
    QVERIFY(miss());
    QCOMPARE(first->getMissedCallsCount(), 1);
    // A second account of frank at another port leaves the first one's unread calls where they are.
    auto second = addFrank(1);
    QVERIFY(second);
    QCOMPARE(first->getMissedCallsCount(), 1);
    QCOMPARE(second->getMissedCallsCount(), 0);
    // Seen: the core's count loses them.
    first->resetMissedCallsCount();
    QCOMPARE(mB->getMissedCallsCount(), 0);
    QVERIFY(miss());
    QCOMPARE(first->getMissedCallsCount(), 1);
    QCOMPARE(second->getMissedCallsCount(), 0);
    // Removing the second leaves the first's, and its reset lowers the core's count.
    mB->removeAccount(second);
    QCOMPARE(first->getMissedCallsCount(), 1);
    first->resetMissedCallsCount();
    QCOMPARE(first->getMissedCallsCount(), 0);
    QCOMPARE(mB->getMissedCallsCount(), 0);
    // The account's address changes: its count goes with it.
    QVERIFY(miss());
    auto moved = first->getParams()->clone();
    moved->setIdentityAddress(frankAt(2));
    QCOMPARE(first->setParams(moved), 0);
    QCOMPARE(first->getMissedCallsCount(), 1);

    // An earlier build kept a lone account's count under its user and domain alone: the next start gives it to the
    // account, and its reset lowers the core's count by it.
    const std::string legacy = "frank@" + frankAt(0)->getDomain();
    auto config = mB->getConfig();
    config->cleanSection("missed_calls");
    config->setInt("missed_calls", legacy, 3);
    config->setInt("misc", "missed_calls_count", 3);
    config->sync();
    mB->stop();
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QCOMPARE(mB->start(), 0);
    const auto accounts = mB->getAccountList();
    QCOMPARE(accounts.size(), size_t(1));
    QCOMPARE(accounts.front()->getMissedCallsCount(), 3);
    QVERIFY(!mB->getConfig()->hasEntry("missed_calls", legacy));
    accounts.front()->resetMissedCallsCount();
    QCOMPARE(mB->getMissedCallsCount(), 0);
}

void TalvioCallsTest::glareWaitsOfEachCore() {
    // The waits after a glare of two cores, drawn on two threads at once (each held until both are there, then
    // drawing through the other's draws): each core's come from its own generator, which the other's draws leave
    // as it is. A generator shared by the cores would give each thread part of one sequence.
    constexpr int Draws = 20000;
    CallRegistry first, second, alone;
    for (CallRegistry *registry : {&first, &second, &alone})
        registry->glareRandom.seed(7);
    std::vector<long long> drawn[2];
    std::latch start(2);
    const auto draw = [&](CallRegistry &registry, std::vector<long long> &out) {
        start.arrive_and_wait();
        for (int i = 0; i < Draws; ++i)
            out.push_back(glareWait(registry, i % 2 == 0).count());
    };
    std::thread a(draw, std::ref(first), std::ref(drawn[0]));
    std::thread b(draw, std::ref(second), std::ref(drawn[1]));
    a.join();
    b.join();
    std::vector<long long> expected;
    for (int i = 0; i < Draws; ++i)
        expected.push_back(glareWait(alone, i % 2 == 0).count());
    QCOMPARE(drawn[0], expected);
    QCOMPARE(drawn[1], expected);
    for (int i = 0; i < Draws; ++i) {
        const bool own = i % 2 == 0;
        QVERIFY(expected[i] >= (own ? 2100 : 0) && expected[i] <= (own ? 4000 : 2000) && expected[i] % 10 == 0);
    }
}

void TalvioCallsTest::conferenceLegsLogged() {
    // B's database was written before logs said whether the call was in a conference: its log reads back as not.
    mB->stop();
    mB.reset();
    const QString path = mDir.filePath(QStringLiteral("b%1.db").arg(mRun));
    QFile::remove(path);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "CREATE TABLE call_logs(id INTEGER PRIMARY KEY AUTOINCREMENT, call_id TEXT, direction "
                          "INTEGER, status INTEGER, from_addr TEXT, to_addr TEXT, start_date INTEGER, duration "
                          "INTEGER, quality REAL, error_info TEXT);"
                          "INSERT INTO call_logs(call_id, direction, status, from_addr, to_addr, start_date, "
                          "duration, quality, error_info) VALUES ('old', 0, 0, 'sip:b@127.0.0.1', "
                          "'sip:x@127.0.0.1', 1, 5, -1, '');",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QCOMPARE(mB->start(), 0);

    // Two calls from A, the first of which joins a local conference of B.
    std::shared_ptr<Call> first, second;
    std::vector<std::shared_ptr<Call>> outgoing;
    for (auto *incoming : {&first, &second}) {
        auto call = mA->inviteAddressWithParams(addressOf(mB, "bob"), mA->createCallParams(nullptr));
        QVERIFY(call);
        outgoing.push_back(call);
        QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::OutgoingRinging; }));
        *incoming = mB->getCalls().back();
        QCOMPARE((*incoming)->accept(), 0);
        QVERIFY(iterateUntil({mA, mB}, [&] { return (*incoming)->getState() == Call::State::StreamsRunning; }));
    }
    auto conference = mB->createConferenceWithParams(mB->createConferenceParams(nullptr));
    QVERIFY(conference);
    QCOMPARE(conference->addParticipant(first), 0);
    QVERIFY(first->getCallLog()->wasConference());
    QVERIFY(!second->getCallLog()->wasConference());
    // Leaving the conference does not change what the call was.
    QCOMPARE(conference->removeParticipant(first), 0);
    QVERIFY(first->getCallLog()->wasConference());
    mB->terminateAllCalls();
    // Released, not only ended: a call's log is stored when it is released.
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return std::all_of(outgoing.begin(), outgoing.end(),
                           [](const auto &c) { return c->getState() == Call::State::Released; }) &&
               first->getState() == Call::State::Released && second->getState() == Call::State::Released;
    }));
    QCOMPARE(mA->getCallLogs().size(), size_t(2));
    QVERIFY(!mA->getCallLogs().front()->wasConference());

    mB->stop();
    mB = makeCore(QStringLiteral("b%1").arg(mRun));
    QCOMPARE(mB->start(), 0);
    std::map<std::string, bool> wasConference;
    for (const auto &log : mB->getCallLogs())
        wasConference[log->getCallId()] = log->wasConference();
    QCOMPARE(wasConference, (std::map<std::string, bool>{{first->getCallLog()->getCallId(), true},
                                                         {second->getCallLog()->getCallId(), false},
                                                         {"old", false}}));
}

void TalvioCallsTest::endedBeforeTheAnswerCompletes_data() {
    // The callee hangs up right after answering, before the caller's ACK has arrived; the caller hangs up right after
    // the answer reached it, before its stack took it (the CANCEL crosses the 200).
    QTest::addColumn<bool>("calleeEnds");
    QTest::addColumn<bool>("withErrorInfo");
    QTest::newRow("callee") << true << false;
    QTest::newRow("callee, with a reason") << true << true;
    QTest::newRow("caller") << false << false;
}

void TalvioCallsTest::endedBeforeTheAnswerCompletes() {
    QFETCH(bool, calleeEnds);
    QFETCH(bool, withErrorInfo);
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    QCOMPARE(incoming->accept(), 0);
    auto ending = calleeEnds ? incoming : call;
    if (!calleeEnds) {
        // B's 200 is sent; A has not read it yet. B's stack takes a few milliseconds to send it: B is iterated for
        // 20 ms (accept itself used to take up to that long, waiting for the ring tone's thread).
        for (int i = 0; i < 10; ++i) {
            mB->iterate();
            QThread::msleep(2);
        }
    }
    QCOMPARE(ending->getState() == Call::State::StreamsRunning, false);
    auto info = Factory::get()->createErrorInfo();
    info->set("SIP", Reason::None, 200, "Call completed elsewhere", "");
    QCOMPARE(withErrorInfo ? ending->terminateWithErrorInfo(info) : ending->terminate(), 0);
    QCOMPARE(ending->getState(), Call::State::End);
    // Both sides end, and the ended one never comes back to life.
    QVERIFY(iterateUntil(
            {mA, mB},
            [&] { return call->getState() == Call::State::Released && incoming->getState() == Call::State::Released; },
            8000));
    QCOMPARE(mA->getCallsNb() + mB->getCallsNb(), 0);
    const auto &states = calleeEnds ? mRecB->states : mRecA->states;
    const auto end = std::find(states.begin(), states.end(), Call::State::End);
    QVERIFY(end != states.end());
    QCOMPARE(std::vector<Call::State>(end, states.end()),
             (std::vector<Call::State>{Call::State::End, Call::State::Released}));
    QCOMPARE(incoming->getCallLog()->getStatus(), Call::Status::Success); // it was answered
}

// A call's duration runs from its connection to its end: nothing while it rings, known as it ends (its log gets it
// only at the release), no longer growing while the ended call waits for its release, and the log's the same.
void TalvioCallsTest::durationFromTheConnectionToTheEnd() {
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    QCOMPARE(call->getDuration(), 0);
    QCOMPARE(incoming->accept(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::StreamsRunning && incoming->getState() == Call::State::StreamsRunning;
    }));
    QVERIFY(iterateUntil(
            {mA, mB}, [&] { return call->getDuration() >= 1; }, 8000));
    QCOMPARE(call->terminate(), 0);
    QCOMPARE(call->getState(), Call::State::End);
    const int atEnd = call->getDuration();
    QVERIFY2(atEnd >= 1, qPrintable(QString::number(atEnd)));
    // Nothing iterated: the call stays ended, unreleased, for a second more.
    QThread::msleep(1100);
    QCOMPARE(call->getState(), Call::State::End);
    QCOMPARE(call->getDuration(), atEnd);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::Released && incoming->getState() == Call::State::Released;
    }));
    QCOMPARE(call->getDuration(), atEnd);
    QCOMPARE(call->getCallLog()->getDuration(), atEnd);
    QVERIFY(std::abs(incoming->getCallLog()->getDuration() - atEnd) <= 1);
}

void TalvioCallsTest::pauseAndResume() {
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    incoming->accept();
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::StreamsRunning; }));
    QCOMPARE(call->pause(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::Paused && incoming->getState() == Call::State::PausedByRemote;
    }));
    QCOMPARE(call->resume(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::StreamsRunning && incoming->getState() == Call::State::StreamsRunning;
    }));
    QCOMPARE(mB->terminateAllCalls(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::Released; }));
}

// A caller whose number holds a blank ("+44 20", escaped in its address) still gets the callee's BYE: the
// Contact it sends must be one the callee can parse.
void TalvioCallsTest::calleeEndsCallOfEscapedNumber() {
    mA->getConfig()->setString("sip", "contact", "sip:+44%2020@127.0.0.1");
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    QCOMPARE(incoming->getRemoteAddress()->getUsername(), std::string("+44 20"));
    incoming->accept();
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::StreamsRunning; }));
    QCOMPARE(incoming->terminate(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::Released && incoming->getState() == Call::State::Released;
    }));
}

void TalvioCallsTest::wakeupHandleShowsWork() {
    QVERIFY(mA->getWakeupFd() >= 0 && mB->getWakeupFd() >= 0);
    QVERIFY(mA->getWakeupFd() != mB->getWakeupFd());
    // Once the start is over, an idle core's handle goes quiet.
    QVERIFY(iterateUntil({mA, mB}, [&] { return !readable(mA, 0) && !readable(mB, 0); }));
    QVERIFY(!readable(mB, 100));
    // A request arriving for the core makes it readable, without any iterate.
    auto call = mA->inviteAddressWithParams(addressOf(mB, "bob"), mA->createCallParams(nullptr));
    QVERIFY(call);
    mA->iterate();
    QVERIFY(readable(mB, 2000));
    QVERIFY(iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    // So does a callback queued for the next iterate.
    call->terminate();
    QVERIFY(readable(mA, 0));
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }));
}

void TalvioCallsTest::callSetUpTime() {
    // The time from the INVITE to StreamsRunning on both sides, the callee answering at once, with the 20 ms timer
    // alone and with the wake-up handle beside it; less the time this thread (both cores' only one) waited for a
    // processor meanwhile, which a busy machine makes as long as it likes at each wake-up.
    double times[2] = {0, 0}, waited[2] = {0, 0};
    for (const bool wakeup : {false, true}) {
        auto call = mA->inviteAddressWithParams(addressOf(mB, "bob"), mA->createCallParams(nullptr));
        QVERIFY(call);
        const auto start = std::chrono::steady_clock::now();
        const long long waitedBefore = waitedForProcessorNs();
        const bool running = runLikeApplication(
                {mA, mB}, wakeup,
                [&] {
                    for (const auto &incoming : mB->getCalls())
                        if (incoming->getState() == Call::State::IncomingReceived) incoming->accept();
                    return call->getState() == Call::State::StreamsRunning && mB->getCallsNb() == 1 &&
                           mB->getCalls().front()->getState() == Call::State::StreamsRunning;
                },
                30000); // a ceiling only: the waits for a processor count in it
        QVERIFY(running);
        waited[wakeup] = static_cast<double>(waitedForProcessorNs() - waitedBefore) / 1e6;
        times[wakeup] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() -
                        waited[wakeup];
        call->terminate();
        QVERIFY(runLikeApplication(
                {mA, mB}, true, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }, 30000));
    }
    qInfo("call set-up between two cores: %.1f ms with the 20 ms timer alone, %.1f ms with the wake-up handle (besides "
          "%.1f and %.1f ms waiting for a processor)",
          times[0], times[1], waited[0], waited[1]);
    QVERIFY2(times[1] < 1000, qPrintable(QStringLiteral("%1 ms").arg(times[1])));
}

void TalvioCallsTest::fiftyCallsEndTogether() {
    constexpr int Calls = 50;
    // The sanitizers make every step several times slower; the bound is for the build the program ships.
    double limit = 250;
#ifdef TALVIO_SANITIZED_BUILD
    limit = 1500;
#endif
    // Every media thread is stopped on the iterating thread as its call ends: none may hold iterate up. The time the
    // thread waited for a processor is not counted (a hundred media threads share it on a busy machine); a machine
    // may still slow the thread down in one round, but a hold-up shows in every round.
    double best = -1;
    for (int round = 0; round < 5 && (best < 0 || best >= limit); ++round) {
        std::vector<std::shared_ptr<Call>> calls;
        for (int i = 0; i < Calls; ++i) {
            calls.push_back(mA->inviteAddressWithParams(addressOf(mB, "bob"), mA->createCallParams(nullptr)));
            QVERIFY(calls.back());
        }
        QVERIFY(runLikeApplication(
                {mA, mB}, true,
                [&] {
                    for (const auto &incoming : mB->getCalls())
                        if (incoming->getState() == Call::State::IncomingReceived) incoming->accept();
                    return std::all_of(calls.begin(), calls.end(),
                                       [](const auto &c) { return c->getState() == Call::State::StreamsRunning; });
                },
                90000)); // a ceiling: fifty calls' media start slowly with the sanitizers on a busy machine
        double longest = 0;
        QCOMPARE(mA->terminateAllCalls(), 0);
        QVERIFY(runLikeApplication(
                {mA, mB}, true, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }, 10000, &longest));
        QVERIFY(runLikeApplication(
                {mA, mB}, true,
                [&] {
                    return std::all_of(calls.begin(), calls.end(),
                                       [](const auto &c) { return c->getState() == Call::State::Released; });
                },
                10000, &longest));
        qInfo("longest iterate while %d calls end at once: %.1f ms", Calls, longest);
        best = best < 0 ? longest : std::min(best, longest);
    }
    QVERIFY2(best < limit, qPrintable(QString::number(best)));
}

void TalvioCallsTest::descriptionVersionIncrements() {
    // The callee logs each description it receives; the caller's keep their session id, each with a new version.
    auto collector = std::make_shared<talvio_test::LogCollector>();
    const unsigned mask = LoggingService::get()->getLogLevelMask();
    LoggingService::get()->setLogLevelMask(mask | static_cast<unsigned>(LogLevel::Debug));
    LoggingService::get()->addListener(collector);
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call && incoming);
    QCOMPARE(incoming->accept(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::StreamsRunning; }));
    QCOMPARE(call->pause(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::Paused; }));
    QCOMPARE(call->resume(), 0);
    // The callee takes the resume at its ACK.
    QVERIFY(iterateUntil({mA, mB}, [&] {
        return call->getState() == Call::State::StreamsRunning && incoming->getState() == Call::State::StreamsRunning;
    }));
    LoggingService::get()->removeListener(collector);
    LoggingService::get()->setLogLevelMask(mask);
    std::vector<std::pair<std::string, unsigned long long>> origins; // session id, version
    {
        std::lock_guard lock(collector->mutex);
        for (const auto &line : collector->lines) {
            if (line.rfind("Call: media to", 0) != 0) continue;
            const auto at = line.find("o=talvio ");
            if (at == std::string::npos) continue;
            std::istringstream in(line.substr(at + 9));
            std::string id;
            unsigned long long version = 0;
            in >> id >> version;
            origins.emplace_back(id, version);
        }
    }
    // The callee's logs hold the caller's offer, its hold and its resume; the caller's logs the callee's answer.
    // The two cores log in any order: the caller's session is the one described three times.
    std::map<std::string, int> described;
    for (const auto &o : origins)
        ++described[o.first];
    std::string callerSession;
    for (const auto &[id, times] : described)
        if (callerSession.empty() || times > described[callerSession]) callerSession = id;
    std::vector<std::pair<std::string, unsigned long long>> caller;
    for (const auto &o : origins)
        if (o.first == callerSession) caller.push_back(o);
    QVERIFY2(caller.size() >= 3, qPrintable(QString::number(origins.size())));
    for (size_t i = 1; i < caller.size(); ++i)
        QVERIFY2(caller[i].second > caller[i - 1].second, qPrintable(QString::number(caller[i].second)));
    call->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }));
}

void TalvioCallsTest::malformedOfferRefused_data() {
    // Refused with 488 and the reason in a Warning header, before any call exists.
    QTest::addColumn<QByteArray>("sdp");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    const QByteArray head = "v=0\r\no=peer 1 1 IN IP4 127.0.0.1\r\ns=-\r\n";
    QTest::newRow("bad m= line") << head + "c=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio port RTP/AVP 0\r\n"
                                 << 488 << QStringLiteral("bad media line");
    QTest::newRow("no c=") << head + "t=0 0\r\nm=audio 40000 RTP/AVP 0\r\n"
                           << 488 << QStringLiteral("no connection address");
    QTest::newRow("unknown codecs only")
            << head + "c=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 40000 RTP/AVP 120\r\na=rtpmap:120 NOPE/8000\r\n"
            << 488 << QStringLiteral("no common audio codec");
    QTest::newRow("no audio") << head + "c=IN IP4 127.0.0.1\r\nt=0 0\r\nm=video 40000 RTP/AVP 97\r\n"
                              << 488 << QStringLiteral("no audio stream");
    // The stack's own SDP parser never returns from this one: it must never see it.
    QTest::newRow("media line the stack's parser loops on")
            << QByteArray("v=0\r\nm=V 0 T@/ 0\r\n") << 488 << QStringLiteral("bad media line");
}

void TalvioCallsTest::malformedOfferRefused() {
    QFETCH(QByteArray, sdp);
    QFETCH(int, status);
    QFETCH(QString, reason);
    const QByteArray answer = inviteAnswer(mB->getListeningPort(TransportType::Udp), sdp, {mA, mB});
    QVERIFY2(answer.startsWith("SIP/2.0 " + QByteArray::number(status)), answer.constData());
    if (!reason.isEmpty()) QVERIFY2(answer.contains(reason.toUtf8()), answer.constData());
    QCOMPARE(mB->getCallsNb(), 0);
    QCOMPARE(mRecB->created, 0);
    // The core carries on: a good call still rings.
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call && incoming);
    call->terminate();
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }));
}

void TalvioCallsTest::cancelCauseOutOfRange_data() {
    // The Reason of a CANCEL tells a call answered or declined elsewhere from a missed one; a cause that is not a
    // status code (4294967896 is 600 once cut to 32 bits) tells nothing.
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("missed");
    QTest::newRow("declined elsewhere") << QByteArray("SIP;cause=600;text=\"Busy Everywhere\"")
                                        << int(Call::Status::DeclinedElsewhere) << 0;
    QTest::newRow("cause out of range") << QByteArray("SIP;cause=4294967896;text=\"Busy Everywhere\"")
                                        << int(Call::Status::Missed) << 1;
    QTest::newRow("cause far out of range")
            << QByteArray("SIP;cause=99999999999999999999999200") << int(Call::Status::Missed) << 1;
    QTest::newRow("cause with a sign") << QByteArray("SIP;cause=+200") << int(Call::Status::Missed) << 1;
}

void TalvioCallsTest::cancelCauseOutOfRange() {
    QFETCH(QByteArray, reason);
    QFETCH(int, status);
    QFETCH(int, missed);
    HandWrittenPeer peer(mB->getListeningPort(TransportType::Udp));
    QVERIFY(peer.ready());
    peer.invite({});
    QVERIFY(!peer.await("SIP/2.0 180", {mA, mB}).isEmpty());
    QCOMPARE(mB->getCallsNb(), 1);
    auto incoming = mB->getCalls().front();
    peer.cancel(reason);
    const QByteArray terminated = peer.await("SIP/2.0 487", {mA, mB});
    QVERIFY(!terminated.isEmpty());
    peer.ack(terminated);
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Released; }));
    QCOMPARE(int(incoming->getCallLog()->getStatus()), status);
    QCOMPARE(mB->getMissedCallsCount(), missed);
}

// In a call with the hand-written peer: an a=rtcp port out of range is ignored (RTCP goes to the RTP port + 1, not to
// the port it is once cut to 32 bits), and a transfer NOTIFY whose status is out of range says nothing (it is 200
// once cut to 32 bits), where a real 200 then ends the transfer.
void TalvioCallsTest::peerNumbersOutOfRangeInACall() {
    HandWrittenPeer peer(mB->getListeningPort(TransportType::Udp));
    QVERIFY(peer.ready());
    const qint64 wrapped = (qint64(1) << 32) + peer.rtpPort() + 2;
    peer.invite("a=rtcp:" + QByteArray::number(wrapped) + "\r\n");
    QVERIFY(iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    auto incoming = mB->getCalls().front();
    QCOMPARE(incoming->accept(), 0);
    const QByteArray ok = peer.await("SIP/2.0 200", {mA, mB});
    QVERIFY(!ok.isEmpty());
    peer.ack(ok);
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::StreamsRunning; }));
    QVERIFY(rtcpArrives(peer.mediaSocket(1), {mA, mB}, 4000));
    QVERIFY(!rtcpArrives(peer.mediaSocket(2), {mA, mB}, 200));

    QCOMPARE(incoming->transferTo(Address::parse("sip:carol@127.0.0.1:9")), 0);
    const QByteArray refer = peer.await("REFER ", {mA, mB});
    QVERIFY(!refer.isEmpty());
    peer.answer(refer, "202 Accepted");
    peer.notifyTransfer(2, "SIP/2.0 4294967496 OK\r\n");
    QVERIFY(!peer.await("SIP/2.0 200", {mA, mB}).isEmpty()); // the NOTIFY is answered, then reported
    iterateUntil(
            {mA, mB}, [] { return false; }, 300);
    QVERIFY(incoming->getTransferState() != Call::State::Connected);
    QCOMPARE(incoming->getState(), Call::State::StreamsRunning);
    peer.notifyTransfer(3, "SIP/2.0 200 OK\r\n");
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getTransferState() == Call::State::Connected; }));
    // The transfer done, bob hangs up.
    const QByteArray bye = peer.await("BYE ", {mA, mB});
    QVERIFY(!bye.isEmpty());
    peer.answer(bye, "200 OK");
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Released; }));
}

// The caller's listeners add a header to the ACK it sends; the callee's see the ACK with it. A re-INVITE (hold) is
// acknowledged the same way.
void TalvioCallsTest::ackHeadersGoBothWays() {
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    auto caller = std::make_shared<DialogRecorder>();
    caller->addToSentAck = {"X-Ack-Mark", "first"};
    call->addListener(caller);
    auto callee = std::make_shared<DialogRecorder>();
    incoming->addListener(callee);
    QCOMPARE(incoming->accept(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return callee->received() == 1; }));
    // The caller's streams start once its ACK is sent: on a busy machine after the callee has it.
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::StreamsRunning; }));
    QCOMPARE(caller->acks.size(), size_t(1));
    QVERIFY(!caller->acks.front().first);
    const auto &ack = callee->acks.front().second;
    QCOMPARE(QString::fromStdString(ack->getValue("x-ack-mark")), QStringLiteral("first"));
    QVERIFY(!ack->getValue("Call-ID").empty());
    QCOMPARE(ack->getValue("Call-ID"), call->getCallLog()->getCallId());

    caller->addToSentAck = {"X-Ack-Mark", "hold"};
    QCOMPARE(call->pause(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return call->getState() == Call::State::Paused && callee->received() == 2; }));
    QCOMPARE(QString::fromStdString(callee->acks.back().second->getValue("X-Ack-Mark")), QStringLiteral("hold"));
    // A header that would break the message is refused, and the ACK goes without it.
    Headers headers;
    QVERIFY(!headers.addHeader("X-Bad", "one\r\nVia: forged"));
    QVERIFY(!headers.addHeader("X Bad", "two"));
    QVERIFY(headers.addHeader("X-Good", "three"));
    QCOMPARE(QString::fromStdString(headers.asText()), QStringLiteral("X-Good: three\r\n"));
    QCOMPARE(call->terminate(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Released; }));
}

// A peer's INFO (other than a digit) reaches the call's listeners with its headers and body; its REFER is told with
// the address to call.
void TalvioCallsTest::infoAndReferOfThePeerReported() {
    HandWrittenPeer peer(mB->getListeningPort(TransportType::Udp));
    QVERIFY(peer.ready());
    peer.invite({});
    QVERIFY(iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    auto incoming = mB->getCalls().front();
    auto recorder = std::make_shared<DialogRecorder>();
    incoming->addListener(recorder);
    QCOMPARE(incoming->accept(), 0);
    const QByteArray ok = peer.await("SIP/2.0 200", {mA, mB});
    QVERIFY(!ok.isEmpty());
    peer.ack(ok);
    QVERIFY(iterateUntil({mA, mB}, [&] { return recorder->received() == 1; }));

    peer.inDialog("INFO", 2, "X-Info-Tag: one\r\nContent-Type: application/x-app-note\r\n", "remember the milk");
    QVERIFY(!peer.await("SIP/2.0 200", {mA, mB}).isEmpty());
    peer.inDialog("INFO", 3, "Content-Type: application/dtmf-relay\r\n", "Signal=7\r\nDuration=160\r\n");
    QVERIFY(!peer.await("SIP/2.0 200", {mA, mB}).isEmpty());
    QVERIFY(iterateUntil({mA, mB}, [&] { return recorder->infos.size() == 1 && recorder->digits == "7"; }));
    const auto &info = recorder->infos.front();
    QCOMPARE(QString::fromStdString(info->getHeader("X-Info-Tag")), QStringLiteral("one"));
    QVERIFY(info->getContent());
    QCOMPARE(QString::fromStdString(info->getContent()->getContentType()), QStringLiteral("application/x-app-note"));
    QCOMPARE(QString::fromStdString(info->getContent()->getUtf8Text()), QStringLiteral("remember the milk"));

    peer.inDialog("REFER", 4, "Refer-To: <sip:carol@127.0.0.1:9>\r\n", {});
    QVERIFY(!peer.await("SIP/2.0 202", {mA, mB}).isEmpty());
    QVERIFY(iterateUntil({mA, mB}, [&] { return recorder->referTargets.size() == 1; }));
    QCOMPARE(QString::fromStdString(recorder->referTargets.front()), QStringLiteral("sip:carol@127.0.0.1:9"));
    mB->terminateAllCalls();
    iterateUntil(
            {mA, mB}, [&] { return mB->getCallsNb() == 0; }, 3000);
}

// The peer's RTCP TMMBR on the video stream reaches the call's listeners with the bit rate asked.
void TalvioCallsTest::tmmbrOfThePeerTold() {
    HandWrittenPeer peer(mB->getListeningPort(TransportType::Udp));
    QVERIFY(peer.ready());
    // Video on the third port of the peer, its RTCP on the same port.
    const int videoPort = peer.rtpPort() + 2;
    peer.invite("m=video " + QByteArray::number(videoPort) + " RTP/AVPF 96\r\na=rtpmap:96 VP8/90000\r\na=rtcp:" +
                QByteArray::number(videoPort) + "\r\na=rtcp-fb:96 ccm tmmbr\r\n");
    QVERIFY(iterateUntil({mA, mB}, [&] { return mB->getCallsNb() == 1; }));
    auto incoming = mB->getCalls().front();
    struct TmmbrRecorder : CallListener {
        std::vector<std::pair<int, int>> asked;
        void onTmmbrReceived(const std::shared_ptr<Call> &, int stream, int bps) override {
            asked.emplace_back(stream, bps);
        }
    };
    auto recorder = std::make_shared<TmmbrRecorder>();
    incoming->addListener(recorder);
    auto params = mB->createCallParams(incoming);
    params->enableVideo(true);
    params->setVideoDirection(MediaDirection::SendRecv);
    QCOMPARE(incoming->acceptWithParams(params), 0);
    const QByteArray ok = peer.await("SIP/2.0 200", {mA, mB});
    QVERIFY(!ok.isEmpty());
    peer.ack(ok);
    const int bobVideo = HandWrittenPeer::mediaPort(ok, "video");
    QVERIFY2(bobVideo > 0, ok.constData());
    // Bob's video source: the SSRC of its first RTP packet.
    const uint32_t bobSsrc = peer.awaitRtpSource(2, 96, {mA, mB});
    QVERIFY(bobSsrc != 0);
    // TMMBR (RFC 5104): 256 kbit/s as 125 << 11, overhead 40, to bob's RTCP port.
    QVERIFY(peer.sendMedia(2, bobVideo + 1, handsip::tmmbr(bobSsrc, 11, 125, 40)));
    QVERIFY(iterateUntil({mA, mB}, [&] { return !recorder->asked.empty(); }));
    QCOMPARE(recorder->asked.front(), std::make_pair(int(StreamType::Video), 256000));
    mB->terminateAllCalls();
    iterateUntil(
            {mA, mB}, [&] { return mB->getCallsNb() == 0; }, 3000);
}

void TalvioCallsTest::headsetReports_data() {
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QList<int>>("pressed"); // usage ids of the telephony page the report gives as non-zero
    const QByteArray headset(reinterpret_cast<const char *>(headset_test::HeadsetDescriptor.data()),
                             int(headset_test::HeadsetDescriptor.size()));
    QTest::newRow("hook and mute") << headset << QByteArray("\x01\x05", 2) << QList<int>{0x20, 0x2F};
    QTest::newRow("nothing pressed") << headset << QByteArray("\x01\x00", 2) << QList<int>{};
    QTest::newRow("other report") << headset << QByteArray("\x02\x01", 2) << QList<int>{};
    QTest::newRow("unknown report") << headset << QByteArray("\x07\x0F", 2) << QList<int>{};
    // An array of three buttons (index 1 to 3), without report ids: index 3 is phone mute.
    const QByteArray array("\x05\x0B\x15\x01\x25\x03\x09\x20\x09\x21\x09\x2F\x75\x02\x95\x01\x81\x00"
                           "\x75\x06\x95\x01\x81\x03",
                           24);
    QTest::newRow("array: mute") << array << QByteArray("\x03", 1) << QList<int>{0x2F};
    QTest::newRow("array: none") << array << QByteArray("\x00", 1) << QList<int>{};
    // A range of usages (minimum, maximum) with a short report: the missing bits read as 0.
    const QByteArray range("\x05\x0B\x19\x20\x29\x23\x15\x00\x25\x01\x75\x01\x95\x10\x81\x02", 16);
    QTest::newRow("range, short report") << range << QByteArray("\x09", 1) << QList<int>{0x20, 0x23};
}

void TalvioCallsTest::headsetReports() {
    QFETCH(QByteArray, descriptor);
    QFETCH(QByteArray, report);
    QFETCH(QList<int>, pressed);
    HidLayout layout;
    QVERIFY(parseHidDescriptor(reinterpret_cast<const uint8_t *>(descriptor.constData()), size_t(descriptor.size()),
                               layout));
    QList<int> got;
    for (const auto &[usage, value] :
         readHidReport(layout, reinterpret_cast<const uint8_t *>(report.constData()), size_t(report.size())))
        if ((usage >> 16) == hid::Telephony && value != 0) got << int(usage & 0xFFFF);
    QCOMPARE(got, pressed);
    // Cut short anywhere, a descriptor is refused or read without reading past its end.
    for (int size = 1; size < descriptor.size(); ++size) {
        HidLayout partial;
        parseHidDescriptor(reinterpret_cast<const uint8_t *>(descriptor.constData()), size_t(size), partial);
    }
    HidLayout none;
    QVERIFY(!parseHidDescriptor(nullptr, 0, none));
    QVERIFY(!parseHidDescriptor(reinterpret_cast<const uint8_t *>("\xC0\xC0\xB4"), 3, none)); // a pop without push
}

// When the device folder cannot be watched (here it is not there yet: the watch cannot be added, as when the limit
// of watches is reached) a headset that comes later is still found, by the slow rescan.
void TalvioCallsTest::headsetsFollowedWithoutInotify() {
    const QString root = mDir.filePath(QStringLiteral("hid-unwatched%1").arg(mRun));
    QVERIFY(QDir().mkpath(root));
    mB->getConfig()->setString("hid", "root", root.toStdString());
    mB->startHidDevicesDetection();
    auto opened = [](const QString &path) {
        const QString target = QFileInfo(path).canonicalFilePath();
        int count = 0;
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd"))
                                           .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (!target.isEmpty() && fd.symLinkTarget() == target) ++count;
        return count;
    };
    // The detection has started (and found nothing) before the headset comes.
    int turns = 0;
    QVERIFY(iterateUntil({mB}, [&] { return ++turns > 10; }));
    headset_test::Headset headset;
    QVERIFY(headset.create(root));
    QVERIFY(iterateUntil(
            {mB}, [&] { return opened(headset.node()) == 2; }, 20000));
    mB->stopHidDevicesDetection();
    QVERIFY(iterateUntil({mB}, [&] { return opened(headset.node()) == 1; }));
}

// A headset whose node the test writes (a FIFO in place of /dev/hidraw0, its descriptor where sysfs has it): its
// buttons reach the ringing call or the call in progress, each as the callback its button stands for; nothing once
// the detection stops.
void TalvioCallsTest::headsetButtonsReachTheCalls() {
    const QString root = mDir.filePath(QStringLiteral("hid%1").arg(mRun));
    headset_test::Headset headset;
    QVERIFY(headset.create(root));
    // A keyboard beside it (no telephony control) is not opened.
    QVERIFY(QDir().mkpath(root + "/sys/class/hidraw/hidraw1/device"));
    QFile keyboard(root + "/sys/class/hidraw/hidraw1/device/report_descriptor");
    QVERIFY(keyboard.open(QIODevice::WriteOnly));
    keyboard.write(QByteArray("\x05\x01\x09\x06\xA1\x01\x05\x07\x19\xE0\x29\xE7\x15\x00\x25\x01\x75\x01"
                              "\x95\x08\x81\x02\xC0",
                              23));
    keyboard.close();
    const QString keyboardNode = root + "/dev/hidraw1";
    QCOMPARE(::mkfifo(keyboardNode.toLocal8Bit().constData(), 0600), 0);
    // How many descriptors of this process have the node open.
    auto opened = [](const QString &path) {
        const QString target = QFileInfo(path).canonicalFilePath();
        int count = 0;
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd"))
                                           .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == target) ++count;
        return count;
    };
    mB->getConfig()->setString("hid", "root", root.toStdString());
    mB->startHidDevicesDetection();
    QVERIFY(iterateUntil({mA, mB}, [&] { return opened(headset.node()) == 2; }));
    QCOMPARE(opened(keyboardNode), 0);

    using namespace headset_test;
    // The node is a FIFO: the next report is written once the core has read this one (a real node hands out one
    // report per read).
    auto read = [&] { QVERIFY(iterateUntil({mA, mB}, [&] { return headset.drained(); })); };
    auto recorder = std::make_shared<HeadsetRecorder>();
    auto await = [&](size_t count) { return iterateUntil({mA, mB}, [&] { return recorder->asked.size() >= count; }); };
    std::shared_ptr<Call> incoming;
    auto call = ring(&incoming);
    QVERIFY(call);
    incoming->addListener(recorder);
    QVERIFY(headset.press(HookOff)); // off hook: the ringing call is answered
    QVERIFY(await(1));
    QCOMPARE(incoming->accept(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::StreamsRunning; }));
    QVERIFY(headset.press(HookOff | Mute)); // phone mute, hook still off
    QVERIFY(await(2));
    QVERIFY(headset.press(HookOff)); // mute released: nothing
    read();
    QVERIFY(headset.press(HookOff | Flash)); // flash: hold
    QVERIFY(await(3));
    QCOMPARE(incoming->pause(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::Paused; }));
    QVERIFY(headset.press(HookOff));
    read();
    QVERIFY(headset.press(HookOff | Flash)); // flash again: the held call is taken back
    QVERIFY(await(4));
    QCOMPARE(incoming->resume(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return incoming->getState() == Call::State::StreamsRunning; }));
    QVERIFY(headset.press(0)); // on hook: the call ends
    QVERIFY(await(5));
    QCOMPARE(recorder->asked, (std::vector<std::string>{"answer", "mute", "hold", "resume", "end"}));
    QCOMPARE(incoming->terminate(), 0);
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }));

    // Drop on a ringing call refuses it.
    auto second = std::make_shared<HeadsetRecorder>();
    call = ring(&incoming);
    QVERIFY(call);
    incoming->addListener(second);
    QVERIFY(headset.press(Drop));
    QVERIFY(iterateUntil({mA, mB}, [&] { return second->asked.size() == 1; }));
    QCOMPARE(second->asked.front(), std::string("reject"));
    // Detection stopped: the device is closed and its buttons go nowhere.
    mB->stopHidDevicesDetection();
    QVERIFY(iterateUntil({mA, mB}, [&] { return opened(headset.node()) == 1; }));
    QVERIFY(headset.press(0));
    QVERIFY(headset.press(HookOff));
    // Over a span: the reports stay unread, nothing reaches the call.
    iterateUntil(
            {mA, mB}, [] { return false; }, 300);
    QVERIFY(!headset.drained());
    QCOMPARE(second->asked.size(), size_t(1));
    incoming->decline(Reason::Declined);
    QVERIFY(iterateUntil({mA, mB}, [&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }));
}

void TalvioCallsTest::normalizedAddressesOfAnAccount_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address"); // "" : none
    const QString at = QStringLiteral("@pbx.example.org:5070");
    const QList<std::pair<QString, QString>> rows = {
            {"alice", "sip:alice" + at},
            {"  bob\t", "sip:bob" + at},
            {"+33 (0)6-12.34/56", "sip:+3306123456" + at}, // a number without its separators
            {"204", "sip:204" + at},
            {"12+34", "sip:12+34" + at}, // a user name, not a number
            {"sip:carol@other.example", "sip:carol@other.example"},
            {"dave@other.example", "sip:dave@other.example"},
            {"\"X\" <sip:x@y>", "sip:x@y"},
            {"eve smith", ""},
            {"a<b", ""},
            {"\"X\"", ""},
            {"   ", ""},
    };
    for (const auto &[typed, address] : rows)
        QTest::newRow(qPrintable(typed)) << typed << address;
}

void TalvioCallsTest::normalizedAddressesOfAnAccount() {
    QFETCH(QString, typed);
    QFETCH(QString, address);
    auto params = mA->createAccountParams();
    params->setIdentityAddress(Address::parse("\"Me\" <sip:me:secret@pbx.example.org:5070;transport=tcp>"));
    auto account = mA->createAccount(params);
    QVERIFY(account);
    auto normalized = account->normalizeSipUri(typed.toStdString());
    QCOMPARE(normalized ? QString::fromStdString(normalized->asStringUriOnly()) : QString(), address);
}

QTEST_GUILESS_MAIN(TalvioCallsTest)
#include "tst_talvio_calls.moc"
