// Call-state side effects of CoreModel and the call commands of CliModel, from real calls: a second SIP core on
// 127.0.0.1 calls the core that CoreModel runs on its own thread.
#include "bridge/Thread.hpp"
#include "calls/CallModel.hpp"
#include "common/CallStates.hpp"
#include "common/CoreModelFixture.hpp"
#include "talvio/TalvioTestSupport.hpp"

#include "platform/ExternalUrl.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CliModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/call_log.hh"
#include "talvio/talvio.hh"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>
#include <algorithm>
#include <atomic>

namespace {
QMutex gUrlMutex;
QStringList gOpenedUrls;

QStringList openedUrls() {
    QMutexLocker locker(&gUrlMutex);
    return gOpenedUrls;
}

QStringList takeOpenedUrls() {
    QMutexLocker locker(&gUrlMutex);
    QStringList urls = gOpenedUrls;
    gOpenedUrls.clear();
    return urls;
}
} // namespace

class TestCoreModelCalls : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mModel;
    std::shared_ptr<CliModel> mCli;
    std::shared_ptr<talvio::Core> mCaller;
    QTimer mCallerTimer;
    int mCalleePort = 0;
    QSet<QThread *> mStateThreads;
    QMutex mThreadsMutex;
    // Counted where the SIP-core thread emits them: a signal spy of the test's thread would be written by that
    // thread while the test reads it, and after the test function's end by calls still ending.
    std::atomic<int> mStateChanges{0};

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

    std::shared_ptr<talvio::Core> callee() {
        std::shared_ptr<talvio::Core> core;
        runOnSipThread([&]() { core = mModel->getCore(); });
        return core;
    }

    void setUi(const char *key, const QString &value) {
        runOnSipThread([&]() { mModel->getCore()->getConfig()->setString("ui", key, value.toStdString()); });
    }

    // The caller dials the callee's core directly; returns the caller's call once the callee rings.
    std::shared_ptr<talvio::Call> ring() {
        const auto address =
                talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCalleePort).toStdString());
        return coretest::ringFrom(mCaller, address);
    }

    int callerPort() const { return mCaller->getListeningPort(talvio::TransportType::Udp); }

    int calleeCalls() {
        int count = 0;
        runOnSipThread([&]() { count = mModel->getCore()->getCallsNb(); });
        return count;
    }

    talvio::Call::State stateOf(const std::shared_ptr<talvio::Call> &call) {
        talvio::Call::State state = talvio::Call::State::Idle;
        runOnSipThread([&]() { state = call->getState(); });
        return state;
    }

    void command(const QString &text, CliModel::CommandSource source = CliModel::CommandSource::LocalCommandLine) {
        runOnSipThread([&]() { mCli->executeCommand(text, source); });
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        Brevane::setExternalUrlLauncher([](const QUrl &url) {
            QMutexLocker locker(&gUrlMutex);
            gOpenedUrls.append(url.toString(QUrl::FullyEncoded));
        });
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        // The caller's own address carries its port, so that requests of the callee (BYE) reach it.
        // A port below the system's range for ports of its choosing (no core bound to port 0 gets it meanwhile),
        // held until the caller binds it.
        talvio_test::PortReservation callerReservation(1, true);
        const int callerPort = callerReservation.port();
        QVERIFY(callerPort > 0);
        QFile callerConfig(mDir.filePath("caller.rc"));
        QVERIFY(callerConfig.open(QIODevice::WriteOnly));
        callerConfig.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=%1\nsip_tcp_port=-1\n"
                                          "contact=\"Jo & Co=1\" <sip:+4420@127.0.0.1:%1>\n[storage]\nuri=%2\n")
                                   .arg(callerPort)
                                   .arg(mDir.filePath("caller.db"))
                                   .toUtf8());
        callerConfig.close();

        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        connect(
                mModel.get(), &CoreModel::callStateChanged, this,
                [this]() {
                    ++mStateChanges;
                    QMutexLocker locker(&mThreadsMutex);
                    mStateThreads.insert(QThread::currentThread());
                },
                Qt::DirectConnection);
        bool started = false;
        runOnSipThread([&]() {
            started = mModel->start();
            SettingsModel::create();
            mCalleePort = mModel->getCore()->getListeningPort(talvio::TransportType::Udp);
        });
        QVERIFY(started);
        QVERIFY(mCalleePort > 0);
        mCli = CliModel::getInstance();
        // As the program does at start: an "accept" answers as the windows' Answer.
        CliModel::setAnswerHandler([](const std::shared_ptr<talvio::Call> &call) { CallModel::acceptCall(call); });

        mCaller = talvio::Factory::get()->createCore(mDir.filePath("caller.rc").toStdString(), "", nullptr);
        QVERIFY(mCaller);
        callerReservation.release();
        QCOMPARE(mCaller->start(), 0);
        connect(&mCallerTimer, &QTimer::timeout, this, [this]() { mCaller->iterate(); });
        mCallerTimer.start(10);
    }

    void cleanupTestCase() {
        mCallerTimer.stop();
        if (mCaller) mCaller->stop();
        mCaller.reset();
        runOnSipThread([this]() {
            mCli->clearQueue();
            mModel->stop();
        });
        mCli.reset();
        mModel.reset();
        mSipThread.quit();
        QVERIFY(mSipThread.wait(10000));
        Brevane::setExternalUrlLauncher({});
    }

    void cleanup() {
        mCaller->terminateAllCalls();
        runOnSipThread([this]() { mModel->getCore()->terminateAllCalls(); });
        QTRY_COMPARE(mCaller->getCallsNb(), 0);
        QTRY_COMPARE(calleeCalls(), 0);
        takeOpenedUrls();
    }

    void callControlTemplates_data() {
        QTest::addColumn<QString>("urlTemplate");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // empty: refused

        QTest::newRow("braces, any case") << "https://crm.example/find?n={NUMBER}&who={displayname}"
                                          << "+44 20"
                                          << "Jo"
                                          << "https://crm.example/find?n=%2B44%2020&who=Jo";
        QTest::newRow("dollar forms") << "https://crm.example/$1/$2"
                                      << "101"
                                      << "A/B"
                                      << "https://crm.example/101/A%2FB";
        QTest::newRow("mixed forms") << "https://crm.example/?a={number}&b=$1"
                                     << "7"
                                     << ""
                                     << "https://crm.example/?a=7&b=7";
        QTest::newRow("name cannot add parameters") << "https://crm.example/?name={displayName}"
                                                    << "1"
                                                    << "x&admin=1 y"
                                                    << "https://crm.example/?name=x%26admin%3D1%20y";
        QTest::newRow("values trimmed") << "https://crm.example/{number}"
                                        << "  42 "
                                        << ""
                                        << "https://crm.example/42";
        QTest::newRow("upper-case scheme") << "HTTPS://crm.example/{number}"
                                           << "5"
                                           << ""
                                           << "https://crm.example/5";
        QTest::newRow("http to another host refused") << "http://crm.example/{number}"
                                                      << "5"
                                                      << ""
                                                      << "";
        QTest::newRow("http to this machine") << "http://127.0.0.1:8080/{number}"
                                              << "5"
                                              << ""
                                              << "http://127.0.0.1:8080/5";
        QTest::newRow("ftp refused") << "ftp://crm.example/{number}"
                                     << "5"
                                     << ""
                                     << "";
        QTest::newRow("file refused") << "file:///etc/{number}"
                                      << "5"
                                      << ""
                                      << "";
        QTest::newRow("no scheme refused") << "crm.example/{number}"
                                           << "5"
                                           << ""
                                           << "";
        QTest::newRow("strict parse refused") << "https://crm.example/a b{number}"
                                              << "5"
                                              << ""
                                              << "";
    }

    void callControlTemplates() {
        QFETCH(QString, urlTemplate);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QUrl url = CoreModel::makeCallControlUrl(urlTemplate, number, name);
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    }

    // An incoming call opens the incoming page with the caller's number and name encoded; answering it (the
    // "accept" command) opens the answered page; "bye" ends it. Signals come from the SIP-core thread.
    void incomingCallPagesAndCommands() {
        setUi("call_control_enabled", "1");
        setUi("incoming_call_url_enabled", "1");
        setUi("incoming_call_url", "https://crm.example/in?n={Number}&name=$2");
        setUi("incoming_answered_url_enabled", "1");
        setUi("incoming_answered_url", "https://crm.example/answered/$1");
        setUi("outgoing_answered_url_enabled", "1");
        setUi("outgoing_answered_url", "https://crm.example/out/$1");
        const int statesBefore = mStateChanges;

        auto call = ring();
        QVERIFY(call);
        QTRY_COMPARE(openedUrls(), QStringList{"https://crm.example/in?n=%2B4420&name=Jo%20%26%20Co%3D1"});
        takeOpenedUrls();

        command("accept");
        QTRY_COMPARE(call->getState(), talvio::Call::State::StreamsRunning);
        QTRY_COMPARE(openedUrls(), QStringList{"https://crm.example/answered/%2B4420"});
        takeOpenedUrls();

        command("bye");
        QTRY_COMPARE(calleeCalls(), 0);
        QTRY_COMPARE(call->getState(), talvio::Call::State::Released);
        QVERIFY(mStateChanges - statesBefore >= 4);
        QMutexLocker locker(&mThreadsMutex);
        QCOMPARE(mStateThreads, QSet<QThread *>{&mSipThread});
        QVERIFY(takeOpenedUrls().isEmpty()); // the outgoing page is for calls this side places
    }

    // The master switch off: no page for any event.
    void masterSwitchOff() {
        setUi("call_control_enabled", "0");
        auto call = ring();
        QVERIFY(call);
        command("accept sip-address=*");
        QTRY_COMPARE(call->getState(), talvio::Call::State::StreamsRunning);
        QTest::qWait(300);
        QVERIFY(takeOpenedUrls().isEmpty());
        setUi("call_control_enabled", "1");
    }

    // "decline" declines the ringing call (603 at the caller); "bye" with an address ends only that caller's call,
    // and one with an unknown address ends nothing.
    void declineAndByeByAddress() {
        auto call = ring();
        QVERIFY(call);
        command("decline");
        QTRY_COMPARE(call->getState(), talvio::Call::State::Released);
        QVERIFY(call->getCallLog());
        QCOMPARE(call->getCallLog()->getStatus(), talvio::Call::Status::Declined);

        call = ring();
        QVERIFY(call);
        command(QStringLiteral("accept sip-address=sip:+4420@127.0.0.1:%1").arg(callerPort()));
        QTRY_COMPARE(call->getState(), talvio::Call::State::StreamsRunning);
        command("bye sip-address=sip:nobody@127.0.0.1");
        QTest::qWait(300);
        QCOMPARE(call->getState(), talvio::Call::State::StreamsRunning);
        QCOMPARE(calleeCalls(), 1);
        command(QStringLiteral("bye sip-address=sip:+4420@127.0.0.1:%1").arg(callerPort()));
        QTRY_COMPARE(calleeCalls(), 0);
        QTRY_COMPARE(call->getState(), talvio::Call::State::Released);
    }

    // A waiting call answered with "accept" holds the call that goes on, as the windows' Answer does: its other
    // party no longer hears the user.
    void acceptHoldsTheCallGoingOn() {
        std::shared_ptr<talvio::Call> first;
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            auto bob = talvio::Address::parse(QStringLiteral("sip:bob@127.0.0.1:%1").arg(callerPort()).toStdString());
            first = core->inviteAddressWithParams(bob, core->createCallParams(nullptr));
        });
        QVERIFY(first);
        std::shared_ptr<talvio::Call> bobSide;
        QTRY_VERIFY((bobSide = [this]() -> std::shared_ptr<talvio::Call> {
            for (const auto &call : mCaller->getCalls())
                if (call->getState() == talvio::Call::State::IncomingReceived) return call;
            return nullptr;
        }()));
        QCOMPARE(bobSide->accept(), 0);
        QTRY_COMPARE(stateOf(first), talvio::Call::State::StreamsRunning);

        auto waiting = ring();
        QVERIFY(waiting);
        command(QStringLiteral("accept sip-address=sip:+4420@127.0.0.1:%1").arg(callerPort()));
        QTRY_COMPARE(waiting->getState(), talvio::Call::State::StreamsRunning);
        QTRY_COMPARE(stateOf(first), talvio::Call::State::Paused);
        QTRY_COMPARE(bobSide->getState(), talvio::Call::State::PausedByRemote);
    }

    // A URI never accepts, declines or ends a call, also while one rings.
    void uriNeverControlsCalls_data() {
        QTest::addColumn<QString>("uri");
        QTest::newRow("accept") << "sip-brevanepbx:bob@127.0.0.1?brevanepbx-action=accept";
        QTest::newRow("decline") << "brevanepbx-sip:bob@127.0.0.1?brevanepbx-action=decline";
        QTest::newRow("bye") << "sip:bob@127.0.0.1?brevanepbx-action=bye";
    }

    void uriNeverControlsCalls() {
        QFETCH(QString, uri);
        auto call = ring();
        QVERIFY(call);
        command(uri, CliModel::CommandSource::Uri);
        QTest::qWait(500);
        QCOMPARE(call->getState(), talvio::Call::State::OutgoingRinging);
        QCOMPARE(calleeCalls(), 1);
    }

    // The presence the calls imply: Busy while a call exists, Online again once the last one ended.
    void callPresenceFollowsTheCalls() {
        // Told on the SIP-core thread, kept on this one (a spy's list would grow there while read here).
        QList<TalvioEnums::Presence> presence;
        QObject receiver;
        connect(
                mModel.get(), &CoreModel::callPresenceChanged, &receiver,
                [&presence](TalvioEnums::Presence said) { presence.append(said); }, Qt::QueuedConnection);
        auto call = ring();
        QVERIFY(call);
        // The end of the last test's call may still be on its way ("Online"): the new call's "Busy" follows.
        QTRY_VERIFY(presence.contains(TalvioEnums::Presence::Busy));
        command("decline");
        QTRY_COMPARE(calleeCalls(), 0);
        QTRY_VERIFY(!presence.isEmpty() && presence.last() == TalvioEnums::Presence::Online);
    }

    // With do-not-disturb on, the end of the last call switches call tones off; with it off they stay.
    void doNotDisturbSwitchesTonesOffAfterTheLastCall() {
        auto tones = [this]() {
            int value = -1;
            runOnSipThread([&]() { value = mModel->getCore()->getConfig()->getInt("sound", "tone_indications", 1); });
            return value;
        };
        runOnSipThread([this]() {
            mModel->getCore()->getConfig()->setInt("sound", "tone_indications", 1);
            mModel->getCore()->getConfig()->setInt("ui", "do_not_disturb", 0);
        });
        auto call = ring();
        QVERIFY(call);
        command("decline");
        QTRY_COMPARE(calleeCalls(), 0);
        QCOMPARE(tones(), 1);

        runOnSipThread([this]() { mModel->getCore()->getConfig()->setInt("ui", "do_not_disturb", 1); });
        call = ring();
        QVERIFY(call);
        command("decline");
        QTRY_COMPARE(calleeCalls(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(tones(), 0, 3000);
        runOnSipThread([this]() { mModel->getCore()->getConfig()->setInt("ui", "do_not_disturb", 0); });
    }
};

QTEST_GUILESS_MAIN(TestCoreModelCalls)
#include "tst_coremodel_calls.moc"
