// The call model and the call core against real calls: a peer SIP core on 127.0.0.1 calls, and is called by, the
// core that CoreModel runs on its own thread. Requests go through CallCore's signals; every change must reach the
// core's properties on the GUI thread, in the order the SIP core reported it.
#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallList.hpp"
#include "calls/CallModel.hpp"
#include "calls/CameraGui.hpp"
#include "calls/KeyboardShortcuts.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/HandWrittenSipPeer.hpp"
#include "common/PeerCore.hpp"
#include "common/QueuedSignalSpy.hpp"
#include "common/SipCoreThread.hpp"
#include "common/ThreadConnections.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "contacts/FriendCore.hpp"
#include "features/calls/call_private.hh"
#include "media/VideoSourceDescriptorCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "talvio/HeadsetTestSupport.hpp"
#include "talvio/VideoTestSupport.hpp"

#include "talvio/talvio.hh"

#include <QElapsedTimer>
#include <QMutex>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <thread>

namespace {
// Records the digits that reach a call of the peer.
class DtmfRecorder : public talvio::CallListener {
public:
    void onDtmfReceived(const std::shared_ptr<talvio::Call> &, int dtmf) override { digits.append(QChar(dtmf)); }
    QString digits;
};

int count(const QStringList &log, const QString &text) {
    int found = 0;
    for (const QString &line : log)
        if (line.contains(text)) ++found;
    return found;
}

// The application as the call shortcuts see it: its call list, and the calls window each shortcut asks for, with
// the call given, which it holds as the window holds the call it shows.
class ShortcutContext : public EmptyAppContext {
public:
    QSharedPointer<CallList> list;
    QList<QSharedPointer<CallGui>> windowsAsked;
    QQuickWindow *getOrCreateCallsWindow(QVariant call) override {
        auto gui = qobject_cast<CallGui *>(call.value<QObject *>());
        windowsAsked << CallGui::of(gui ? gui->mCore : nullptr);
        return nullptr;
    }
    QSharedPointer<CallList> getCallList() const override { return list; }
    QString getCurrentCallId() const override {
        auto current = list ? list->getCurrentCallCore() : nullptr;
        return current ? current->getCallId() : QString();
    }
    void updateHaveNonAdminMeeting() override {
        if (list) list->updateHaveNonAdminMeeting();
    }
};
} // namespace

class TestCallCore : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeerCore;
    std::shared_ptr<talvio::Core> mPeer;
    int mCorePort = 0;
    int mPeerPort = 0;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }

    std::shared_ptr<talvio::Call> firstCall() {
        std::shared_ptr<talvio::Call> call;
        runOnSipThread([&]() {
            auto calls = mSip.core()->getCalls();
            if (!calls.empty()) call = calls.front();
        });
        return call;
    }

    int coreCalls() {
        int n = 0;
        runOnSipThread([&]() { n = mSip.core()->getCallsNb(); });
        return n;
    }

    std::shared_ptr<talvio::Call> ring() { return mPeerCore.ring(QStringLiteral("alice"), mCorePort); }

    QSharedPointer<CallCore> makeCore(const std::shared_ptr<talvio::Call> &call) {
        QSharedPointer<CallCore> core;
        runOnSipThread([&]() { core = CallCore::create(call); });
        return core;
    }

    // A call of the peer answered through a call core of its own, once its streams run here.
    struct Answered {
        std::shared_ptr<talvio::Call> peerCall;
        std::shared_ptr<talvio::Call> call;
        QSharedPointer<CallCore> core;
    };
    Answered answered() {
        Answered result;
        result.peerCall = ring();
        if (!result.peerCall) return result;
        result.call = firstCall();
        result.core = makeCore(result.call);
        emit result.core->lAccept(false);
        if (!QTest::qWaitFor([&]() { return result.core->getState() == TalvioEnums::CallState::StreamsRunning; }, 8000))
            result.core.reset();
        return result;
    }

    // Runs the SIP-core thread's queue once more, so that what it posted has been posted.
    void flushSipThread() {
        runOnSipThread([]() {});
        QCoreApplication::processEvents();
    }

    // A video call of the peer answered here with video, no call core made yet; null when it did not run.
    std::shared_ptr<talvio::Call> videoCallAnsweredBeforeItsCore() {
        auto params = mPeer->createCallParams(nullptr);
        params->enableVideo(true);
        params->setVideoDirection(talvio::MediaDirection::SendRecv);
        auto address = talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort).toStdString());
        if (!mPeer->inviteAddressWithParams(address, params) ||
            !QTest::qWaitFor(
                    [&]() { return firstCall() && firstCall()->getState() == talvio::Call::State::IncomingReceived; },
                    brevane::test::WaitCeilingMs))
            return nullptr;
        auto call = firstCall();
        int accepted = -1;
        runOnSipThread([&]() {
            auto answer = mSip.core()->createCallParams(call);
            answer->enableVideo(true);
            answer->setVideoDirection(talvio::MediaDirection::SendRecv);
            accepted = call->acceptWithParams(answer);
        });
        auto state = [&]() {
            talvio::Call::State now = talvio::Call::State::Idle;
            runOnSipThread([&]() { now = call->getState(); });
            return now;
        };
        return accepted == 0 && QTest::qWaitFor([&]() { return state() == talvio::Call::State::StreamsRunning; },
                                                brevane::test::WaitCeilingMs)
                       ? call
                       : nullptr;
    }

    // The call shares a stream of the desktop (a screen), whose pictures the source gives.
    void shareDesktopScreen(const std::shared_ptr<talvio::Call> &call,
                            const std::shared_ptr<talvio::VideoSource> &source) {
        runOnSipThread([&]() {
            auto descriptor = talvio::Factory::get()->createVideoSourceDescriptor();
            descriptor->setScreenSharingStream(talvio::VideoSourceScreenSharingType::Display,
                                               std::make_shared<const talvio::ScreenStream>(-1, 42, "screen 42"));
            auto *p = call->priv();
            p->videoSourceDescriptor = descriptor;
            p->chosenSource = source;
            p->applyVideoSource();
        });
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));

        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        runOnSipThread([&]() { mCorePort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
        QVERIFY(mCorePort > 0);

        QVERIFY(mPeerCore.start(mDir));
        mPeer = mPeerCore.core();
        mPeerPort = mPeerCore.port();
    }

    void cleanupTestCase() {
        mPeer.reset();
        mPeerCore.stop();
        QVERIFY(mSip.stop());
    }

    void cleanup() {
        coretest::MessageLog::uninstall();
        mPeer->terminateAllCalls();
        runOnSipThread([this]() { mSip.core()->terminateAllCalls(); });
        QTRY_COMPARE(mPeer->getCallsNb(), 0);
        QTRY_COMPARE(coreCalls(), 0);
    }

    // A ringing call answered, muted, sent a digit, held, resumed and ended, all through CallCore's requests.
    void answerHoldResumeEnd() {
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto recorder = std::make_shared<DtmfRecorder>();
        peerCall->addListener(recorder);
        auto call = firstCall();
        QVERIFY(call);
        auto core = makeCore(call);
        QVERIFY(core);
        QCOMPARE(core->thread(), QThread::currentThread());
        QCOMPARE(int(core->getDir()), int(TalvioEnums::CallDir::Incoming));
        QCOMPARE(core->getState(), TalvioEnums::CallState::IncomingReceived);
        QCOMPARE(core->getRemoteAddress(), QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerPort));
        QCOMPARE(core->getRemoteName(), QStringLiteral("Bob Peer"));
        QVERIFY(!core->getCallId().isEmpty());
        QVERIFY(!core->isStarted());
        QVERIFY(!core->getPaused());
        QVERIFY(!core->getRecordable());
        QCOMPARE(int(core->getEncryption()), int(TalvioEnums::MediaEncryption::None));

        // Every notification is seen on the GUI thread; the states in the order the SIP core reported them.
        QList<TalvioEnums::CallState> states;
        QSet<QThread *> threads;
        // The connections end with this test (the call's last states may come after it, into lists gone by then).
        QObject receiver;
        connect(core.get(), &CallCore::stateChanged, &receiver, [&](TalvioEnums::CallState state) {
            states << state;
            threads << QThread::currentThread();
        });
        for (auto signal : {&CallCore::pausedChanged, &CallCore::recordableChanged, &CallCore::microphoneMutedChanged,
                            &CallCore::isStartedChanged})
            connect(core.get(), signal, &receiver, [&]() { threads << QThread::currentThread(); });

        emit core->lAccept(false);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QVERIFY(core->getRecordable());
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        QCOMPARE(states.first(), TalvioEnums::CallState::Connected);
        QVERIFY(!core->getCameraEnabled());
        QVERIFY(!core->getLocalVideoEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(core->isStarted(), 4000);
        QVERIFY(core->getDuration() > 0);
        // The statistics lines fill while the call runs.
        QTRY_VERIFY_WITH_TIMEOUT(core->getAudioStats().codec.startsWith(QStringLiteral("Codec: ")), 4000);
        QVERIFY(core->getAudioStats().bandwidth.startsWith(QStringLiteral("Bandwidth: ")));

        // Writing the property asks; the value changes only when the model reports it.
        QSignalSpy muted(core.get(), &CallCore::microphoneMutedChanged);
        QVERIFY(core->setProperty("microphoneMuted", true));
        QVERIFY(!core->getMicrophoneMuted());
        QTRY_VERIFY(core->getMicrophoneMuted());
        QCOMPARE(muted.count(), 1);
        bool mutedInCore = false;
        runOnSipThread([&]() { mutedInCore = call->getMicrophoneMuted(); });
        QVERIFY(mutedInCore);

        QVERIFY(core->setProperty("speakerMuted", true));
        QVERIFY(!core->getSpeakerMuted());
        QTRY_VERIFY(core->getSpeakerMuted());

        emit core->lSendDtmf(QStringLiteral("58"));
        QTRY_COMPARE(recorder->digits, QStringLiteral("5"));

        states.clear();
        QVERIFY(core->setProperty("paused", true));
        QVERIFY(!core->getPaused());
        QTRY_VERIFY(core->getPaused());
        QCOMPARE(core->getState(), TalvioEnums::CallState::Paused);
        QVERIFY(!core->getRecordable());
        QCOMPARE(states,
                 (QList<TalvioEnums::CallState>{TalvioEnums::CallState::Pausing, TalvioEnums::CallState::Paused}));
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::PausedByRemote);

        states.clear();
        emit core->lSetPaused(false);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QVERIFY(!core->getPaused());
        QVERIFY(core->getRecordable());
        QCOMPARE(states, (QList<TalvioEnums::CallState>{TalvioEnums::CallState::Resuming,
                                                        TalvioEnums::CallState::StreamsRunning}));

        QSignalSpy errors(core.get(), &CallCore::lastErrorMessageChanged);
        emit core->lTerminate();
        QTRY_VERIFY(core->getState() == TalvioEnums::CallState::End ||
                    core->getState() == TalvioEnums::CallState::Released);
        QVERIFY(!core->getRecordable());
        QVERIFY(core->isStarted());
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::Released);
        QCOMPARE(errors.count(), 0); // a hang-up is no error
        QCOMPARE(threads, QSet<QThread *>{QThread::currentThread()});
        peerCall->removeListener(recorder);
    }

    // Answer, decline and hang-up asked for at once by two cores of one call, from two threads and by the headset:
    // each is carried out once.
    void concurrentRequestsActOnce() {
        coretest::MessageLog::install();
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto call = firstCall();
        auto first = makeCore(call);
        auto second = makeCore(call);
        std::shared_ptr<CallControlState> firstState, secondState;
        runOnSipThread([&]() {
            firstState = first->getModel()->getControlState();
            secondState = second->getModel()->getControlState();
        });
        QCOMPARE(firstState.get(), secondState.get());
        coretest::MessageLog::take();

        coretest::QueuedSignalSpy headsetAnswer(first->getModel().get(), &CallModel::headsetAnswerCallRequested);
        std::atomic<bool> go{false};
        std::thread other([&]() {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < 5; ++i) {
                emit second->lAccept(false);
                emit second->lDecline();
            }
        });
        go = true;
        for (int i = 0; i < 5; ++i) {
            emit first->lAccept(false);
            emit first->lDecline();
        }
        QMetaObject::invokeMethod(first->getModel().get(),
                                  [model = first->getModel(), call]() { model->onHeadsetAnswerCallRequested(call); });
        other.join();
        QTRY_COMPARE(first->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE(second->getState(), TalvioEnums::CallState::StreamsRunning);
        flushSipThread();
        QCOMPARE(count(coretest::MessageLog::take(), QStringLiteral("Accept call with params")), 1);
        QCOMPARE(headsetAnswer.count(), 0); // the headset's answer came after another one
        QVERIFY(firstState->acceptRequested);
        QVERIFY(!firstState->endRequested); // every decline came after the answer
        QCOMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);

        coretest::QueuedSignalSpy headsetEnd(second->getModel().get(), &CallModel::headsetEndCallRequested);
        std::thread hangUp([&]() {
            for (int i = 0; i < 5; ++i)
                emit second->lTerminate();
        });
        for (int i = 0; i < 5; ++i)
            emit first->lTerminate();
        hangUp.join();
        flushSipThread();
        QVERIFY(firstState->endRequested);
        QMetaObject::invokeMethod(second->getModel().get(),
                                  [model = second->getModel(), call]() { model->onHeadsetEndCallRequested(call); });
        flushSipThread();
        QCOMPARE(headsetEnd.count(), 0); // the call was already being ended
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::Released);
        QTRY_VERIFY(first->getState() == TalvioEnums::CallState::Released ||
                    first->getState() == TalvioEnums::CallState::End);
    }

    // A declined outgoing call: the error text reaches the core before the end state; the headset reject declines.
    void declinedCallsAndErrorText() {
        std::shared_ptr<talvio::Call> call;
        runOnSipThread([&]() {
            call = mSip.core()->invite(QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerPort).toStdString());
        });
        QVERIFY(call);
        auto core = makeCore(call);
        QCOMPARE(int(core->getDir()), int(TalvioEnums::CallDir::Outgoing));
        QStringList order;
        QObject receiver; // the call's last reports may come after this test
        connect(core.get(), &CallCore::lastErrorMessageChanged, &receiver,
                [&]() { order << core->getLastErrorMessage(); });
        connect(core.get(), &CallCore::stateChanged, &receiver, [&](TalvioEnums::CallState state) {
            if (state == TalvioEnums::CallState::Error || state == TalvioEnums::CallState::End)
                order << QStringLiteral("end");
        });
        QTRY_COMPARE(mPeer->getCallsNb(), 1);
        QTRY_COMPARE(mPeer->getCalls().front()->getState(), talvio::Call::State::IncomingReceived);
        QCOMPARE(mPeer->getCalls().front()->decline(talvio::Reason::Declined), 0);
        QTRY_VERIFY(order.contains(QStringLiteral("end")));
        QCOMPARE(order.first(), QStringLiteral("User declined the call"));

        // The headset's reject button declines the ringing call of its own model only.
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto incoming = makeCore(firstCall());
        auto model = incoming->getModel();
        runOnSipThread([&]() {
            model->onHeadsetRejectCallRequested(call); // another call: ignored
            QCOMPARE(model->getMonitor()->getState(), talvio::Call::State::IncomingReceived);
            model->onHeadsetRejectCallRequested(model->getMonitor());
        });
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::Released);
        QCOMPARE(peerCall->getReason(), talvio::Reason::Declined);
        QCOMPARE(peerCall->getCallLog()->getErrorInfo(), std::string("603 Decline"));
    }

    // A server's failure ends the outgoing call at once, and the user reads what went wrong: 503 and 500 as the service
    // being unavailable, 504 as its time-out.
    void serverFailuresShownAsErrorText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("text");
        QTest::newRow("503") << 503 << "Service Unavailable"
                             << "Unavailable service or network error";
        QTest::newRow("500") << 500 << "Server Internal Error"
                             << "Unavailable service or network error";
        QTest::newRow("504") << 504 << "Server Time-out"
                             << "Server timeout";
    }
    void serverFailuresShownAsErrorText() {
        QFETCH(int, status);
        QFETCH(QString, phrase);
        QFETCH(QString, text);
        std::shared_ptr<talvio::Call> call;
        runOnSipThread([&]() {
            call = mSip.core()->invite(QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerPort).toStdString());
        });
        QVERIFY(call);
        auto core = makeCore(call);
        QTRY_COMPARE(mPeer->getCallsNb(), 1);
        QTRY_COMPARE(mPeer->getCalls().front()->getState(), talvio::Call::State::IncomingReceived);
        auto failure = talvio::Factory::get()->createErrorInfo();
        failure->set("SIP", talvio::Reason::Unknown, status, phrase.toStdString(), "");
        QCOMPARE(mPeer->getCalls().front()->terminateWithErrorInfo(failure), 0);
        QTRY_VERIFY(core->getState() == TalvioEnums::CallState::Error ||
                    core->getState() == TalvioEnums::CallState::Released);
        QTRY_COMPARE(core->getLastErrorMessage(), text);
    }

    // A hold the peer refuses (it takes none of our codecs any more) is given up: the call runs on unheld, and the user
    // is told what failed, with the peer's answer.
    void refusedHoldIsTold() {
        coretest::MessageLog::install();
        auto call = answered();
        QVERIFY(call.core);
        // The peer's codecs go once its side runs too: the answer may still be on its way to it, and left with none of
        // the codecs the answer names, the peer would end the call.
        QTRY_COMPARE(call.peerCall->getState(), talvio::Call::State::StreamsRunning);
        std::vector<std::shared_ptr<talvio::PayloadType>> disabled;
        for (const auto &pt : mPeer->getAudioPayloadTypes())
            if (pt->enabled()) {
                pt->enable(false);
                disabled.push_back(pt);
            }
        struct Restore {
            std::vector<std::shared_ptr<talvio::PayloadType>> &types;
            ~Restore() {
                for (const auto &pt : types)
                    pt->enable(true);
            }
        } restore{disabled};
        QVERIFY(!disabled.empty());
        coretest::MessageLog::take();
        QList<TalvioEnums::CallState> states;
        QObject receiver; // the call goes on after this test, and ends then
        connect(call.core.get(), &CallCore::stateChanged, &receiver,
                [&](TalvioEnums::CallState state) { states << state; });
        QVERIFY(call.core->setProperty("paused", true));
        // The refusal is logged on the SIP core's thread, and the notice tried on this one after it.
        QStringList log;
        const auto logged = [&log](const QString &line) {
            log += coretest::MessageLog::take();
            return coretest::MessageLog::contains(log, line);
        };
        QTRY_VERIFY(logged(QStringLiteral("The call could not be put on hold (488 Not Acceptable Here).")));
        QTRY_VERIFY(logged(QStringLiteral("no window to show the popup \"Error\"")));
        QTRY_COMPARE(states, (QList<TalvioEnums::CallState>{TalvioEnums::CallState::Pausing,
                                                            TalvioEnums::CallState::StreamsRunning}));
        QVERIFY(!call.core->getPaused());
        QCOMPARE(call.peerCall->getState(), talvio::Call::State::StreamsRunning);
    }

    // The accept shortcut answers the first ringing call of the list, without video.
    void acceptShortcutFindsTheRingingCall() {
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto core = makeCore(firstCall());
        auto list = QSharedPointer<CallList>::create();
        QVERIFY(!KeyboardShortcuts::findFirstIncomingCall(list));
        list->add(core.objectCast<QObject>());
        QCOMPARE(KeyboardShortcuts::findFirstIncomingCall(list).get(), core.get());
        emit core->lAccept(false);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QVERIFY(!KeyboardShortcuts::findFirstIncomingCall(list));
    }

    // The call shortcuts (Ctrl+Shift and a letter) with a connected call: M mutes and unmutes it, H holds and resumes
    // it, C asks for the calls window with it; D declines a second call that rings beside it and leaves it running;
    // A answers a third one; E ends the current call.
    void shortcutsActOnTheCalls() {
        auto first = answered();
        QVERIFY(first.core);
        ShortcutContext context;
        context.list = QSharedPointer<CallList>::create();
        context.list->add(first.core.objectCast<QObject>());
        context.list->setCurrentCall(first.core);
        AppContext::install(&context);
        QVERIFY(KeyboardShortcuts::create());
        // The keys pressed in a window, as the user presses them.
        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto press = [&](Qt::Key key) { QTest::keyClick(&window, key, Qt::ControlModifier | Qt::ShiftModifier); };

        const bool muted = first.core->getMicrophoneMuted();
        press(Qt::Key_M);
        QTRY_COMPARE(first.core->getMicrophoneMuted(), !muted);
        press(Qt::Key_M);
        QTRY_COMPARE(first.core->getMicrophoneMuted(), muted);

        press(Qt::Key_H);
        QTRY_VERIFY(first.core->getPaused());
        QTRY_COMPARE(first.peerCall->getState(), talvio::Call::State::PausedByRemote);
        press(Qt::Key_H);
        QTRY_VERIFY(!first.core->getPaused());
        QTRY_COMPARE(first.peerCall->getState(), talvio::Call::State::StreamsRunning);

        press(Qt::Key_C);
        QCOMPARE(context.windowsAsked.size(), 1);
        auto gui = context.windowsAsked.first();
        QVERIFY(gui && gui->getCore() == first.core.get());

        // A second call rings beside the connected one; its core joins the list.
        auto ringBeside = [&](std::shared_ptr<talvio::Call> &peerCall) {
            QSharedPointer<CallCore> core;
            peerCall = ring();
            if (!peerCall) return core;
            // Null when none rings within the ceiling.
            (void)QTest::qWaitFor(
                    [&]() {
                        std::shared_ptr<talvio::Call> ringing;
                        runOnSipThread([&]() {
                            for (const auto &call : mSip.core()->getCalls())
                                if (call->getState() == talvio::Call::State::IncomingReceived) ringing = call;
                        });
                        if (ringing) core = makeCore(ringing);
                        return core != nullptr;
                    },
                    8000);
            if (core) context.list->add(core.objectCast<QObject>());
            return core;
        };
        std::shared_ptr<talvio::Call> secondPeerCall;
        auto second = ringBeside(secondPeerCall);
        QVERIFY(second);
        QCOMPARE(context.list->getCurrentCallCore(), first.core);
        press(Qt::Key_D);
        QTRY_COMPARE(secondPeerCall->getState(), talvio::Call::State::Released);
        QCOMPARE(secondPeerCall->getReason(), talvio::Reason::Declined);
        QCOMPARE(first.core->getState(), TalvioEnums::CallState::StreamsRunning);

        // A answers the ringing call and asks for the calls window with it.
        std::shared_ptr<talvio::Call> thirdPeerCall;
        auto third = ringBeside(thirdPeerCall);
        QVERIFY(third);
        press(Qt::Key_A);
        QTRY_COMPARE(thirdPeerCall->getState(), talvio::Call::State::StreamsRunning);
        QCOMPARE(context.windowsAsked.size(), 2);
        auto answeredGui = context.windowsAsked.last();
        QVERIFY(answeredGui && answeredGui->getCore() == third.get());

        press(Qt::Key_E);
        QTRY_COMPARE(first.peerCall->getState(), talvio::Call::State::Released);
        emit third->lTerminate();
        QTRY_COMPARE(thirdPeerCall->getState(), talvio::Call::State::Released);
        AppContext::install(nullptr);
    }

    // What this SIP core cannot do in a call is refused in the log, and nothing pretends it happened.
    void unavailableRequestsSaySo() {
        coretest::MessageLog::install();
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto core = makeCore(firstCall());
        // A call that is not connected yet cannot be recorded; one of ours that still rings at the peer cannot be
        // transferred.
        std::shared_ptr<talvio::Call> outgoing;
        runOnSipThread([&]() {
            outgoing = mSip.core()->invite(QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerPort).toStdString());
        });
        QVERIFY(outgoing);
        auto outgoingCore = makeCore(outgoing);
        QSignalSpy recording(core.get(), &CallCore::recordingChanged);
        emit core->lStartRecording();
        emit outgoingCore->lTransferCall(QStringLiteral("sip:carol@127.0.0.1"));
        flushSipThread();
        QCoreApplication::processEvents();
        QStringList log = coretest::MessageLog::take();
        QVERIFY(coretest::MessageLog::contains(log, QStringLiteral("The call cannot be recorded.")));
        QVERIFY(coretest::MessageLog::contains(log, QStringLiteral("Unable to transfer: `sip:carol@127.0.0.1`.")));
        QCOMPARE(recording.count(), 0);
        QCOMPARE(outgoingCore->getTransferState(), TalvioEnums::CallState::Idle);
        runOnSipThread([&]() { outgoing->terminate(); });

        emit core->lAccept(false);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        coretest::MessageLog::take();
        emit core->lSendDtmf(QString());
        flushSipThread();
        QCoreApplication::processEvents();
        log = coretest::MessageLog::take();
        // A call outside a conference of this machine has no layout to choose: refused, said, and unchanged.
        const auto layout = core->getConferenceVideoLayout();
        QSignalSpy layoutChanged(core.get(), &CallCore::conferenceVideoLayoutChanged);
        emit core->lSetConferenceVideoLayout(TalvioEnums::ConferenceLayout::Grid);
        flushSipThread();
        QCoreApplication::processEvents();
        log += coretest::MessageLog::take();
        QVERIFY(coretest::MessageLog::contains(log, QStringLiteral("belongs to no conference of this machine")));
        QVERIFY(coretest::MessageLog::contains(log, QStringLiteral("no window to show the popup \"Error\"")));
        QCOMPARE(int(core->getConferenceVideoLayout()), int(layout));
        QCOMPARE(layoutChanged.count(), 0);
        QVERIFY(coretest::MessageLog::contains(log, QStringLiteral("Not a DTMF key")));
        // What is no key of a keypad is not sent, and the user is told so.
        QVERIFY(coretest::MessageLog::contains(log, QStringLiteral("is not a key of the keypad")));
        QVERIFY(!core->getRecording());

        // Ending every call is carried out.
        emit core->lTerminateAllCalls();
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::Released);
    }

    // The contact of the peer lists the peer's address as a device: untrusted before, still untrusted once the ZRTP
    // call the peer placed is encrypted (its From proves nothing), verified once the code check of that call is
    // confirmed, as the contacts tab shows it, and only encrypted after a wrong pick. Before the other ZRTP test: the
    // peer is unverified for both.
    void contactDeviceTrustFollowsTheCodeCheck() {
        auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort, talvio::MediaEncryption::Zrtp);
        QVERIFY(peerCall);
        auto call = firstCall();
        QString address;
        std::shared_ptr<talvio::Friend> contact;
        runOnSipThread([&]() {
            address = QString::fromStdString(call->getRemoteAddress()->asStringUriOnly());
            auto list = mSip.core()->createFriendList();
            mSip.core()->addFriendList(list);
            contact = mSip.core()->createFriend();
            contact->setName("Peer");
            contact->addAddress(call->getRemoteAddress());
            list->addFriend(contact);
        });
        QSharedPointer<FriendCore> friendCore;
        runOnSipThread([&]() { friendCore = FriendCore::create(contact); });
        auto levelOf = [&]() {
            const QVariantList devices = friendCore->getDevices();
            return devices.size() == 1 && devices.front().toMap().value("address").toString().contains(address)
                           ? devices.front().toMap().value("securityLevel").value<TalvioEnums::SecurityLevel>()
                           : TalvioEnums::SecurityLevel::Unsafe;
        };
        QTRY_VERIFY(levelOf() == TalvioEnums::SecurityLevel::None);

        auto core = makeCore(call);
        emit core->lAccept(false);
        QTRY_VERIFY(core->getEncryption() == TalvioEnums::MediaEncryption::Zrtp);
        QTest::qWait(300);
        QVERIFY(levelOf() == TalvioEnums::SecurityLevel::None);
        QCOMPARE(friendCore->property("verifiedDeviceCount").toInt(), 0);
        emit core->lCheckAuthenticationTokenSelected(QString::fromStdString(peerCall->getLocalAuthenticationToken()));
        QTRY_VERIFY(levelOf() == TalvioEnums::SecurityLevel::EndToEndEncryptedAndVerified);
        QCOMPARE(friendCore->property("verifiedDeviceCount").toInt(), 1);
        // A wrong pick takes the verification back (the next test starts from an unverified peer).
        emit core->lCheckAuthenticationTokenSelected(QStringLiteral(" "));
        QTRY_VERIFY(levelOf() == TalvioEnums::SecurityLevel::EndToEndEncrypted);
        QCOMPARE(friendCore->property("verifiedDeviceCount").toInt(), 0);
        runOnSipThread([&]() { contact->remove(); });
    }

    // A ZRTP call of the peer: once its keys are agreed the call core shows ZRTP with its algorithms, our half of
    // the short authentication string (which the peer's user finds among its choices) and four choices holding the
    // peer's half. "None matches" leaves the call unverified, with the mismatch shown; the peer's half verifies it. A
    // check before the keys are agreed is refused.
    void zrtpTokensAndVerification() {
        auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort, talvio::MediaEncryption::Zrtp);
        QVERIFY(peerCall);
        auto core = makeCore(firstCall());
        QSignalSpy verified(core.get(), &CallCore::tokenVerified);
        QSignalSpy refused(core.get(), &CallCore::tokenCheckRefused);
        // Before the keys are agreed the SIP core checks nothing, and the core says so: no outcome comes.
        emit core->lCheckAuthenticationTokenSelected(QStringLiteral("AB"));
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 5000);
        emit core->lAccept(false);
        QTRY_VERIFY(core->getEncryption() == TalvioEnums::MediaEncryption::Zrtp);
        QTRY_VERIFY(!core->getLocalToken().isEmpty());
        QCOMPARE(core->getEncryptionString(), QStringLiteral("ZRTP"));
        QTRY_COMPARE(core->getZrtpStats().keyAgreementAlgo, QStringLiteral("X25519"));
        QCOMPARE(core->getZrtpStats().cipherAlgo, QStringLiteral("AES-128"));
        QCOMPARE(core->getZrtpStats().sasAlgo, QStringLiteral("Base32"));
        QVERIFY(!core->getZrtpStats().isPostQuantum);
        const auto peerChoices = peerCall->getRemoteAuthenticationTokens();
        QCOMPARE(std::count(peerChoices.begin(), peerChoices.end(), core->getLocalToken().toStdString()), 1);
        const QString peerHalf = QString::fromStdString(peerCall->getLocalAuthenticationToken());
        QCOMPARE(core->getRemoteTokens().size(), 4);
        QCOMPARE(core->getRemoteTokens().count(peerHalf), 1);
        QVERIFY(!core->getTokenVerified() && !core->isMismatch());

        emit core->lCheckAuthenticationTokenSelected(QStringLiteral(" "));
        QTRY_COMPARE(verified.count(), 1);
        QVERIFY(!core->getTokenVerified() && core->isMismatch());
        emit core->lCheckAuthenticationTokenSelected(peerHalf);
        QTRY_COMPARE(verified.count(), 2);
        QVERIFY(core->getTokenVerified() && !core->isMismatch());
        QCOMPARE(refused.count(), 1);
        bool kept = false;
        auto call = firstCall();
        runOnSipThread([&]() { kept = call->getAuthenticationTokenVerified(); });
        QVERIFY(kept);
        emit core->lSkipZrtpAuthentication();
        flushSipThread();
        QVERIFY(core->getTokenVerified());
    }

    // A core made for a call whose keys ZRTP already agreed (a reload of the list, another window) shows the
    // algorithms at once, without waiting for another encryption event.
    void zrtpAlgorithmsOfARunningCall() {
        auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort, talvio::MediaEncryption::Zrtp);
        QVERIFY(peerCall);
        auto call = firstCall();
        auto core = makeCore(call);
        emit core->lAccept(false);
        QTRY_VERIFY(core->getZrtpStats().keyAgreementAlgo == QStringLiteral("X25519"));
        auto later = makeCore(call);
        QCOMPARE(int(later->getEncryption()), int(TalvioEnums::MediaEncryption::Zrtp));
        QCOMPARE(later->getZrtpStats().keyAgreementAlgo, QStringLiteral("X25519"));
        QCOMPARE(later->getZrtpStats().cipherAlgo, QStringLiteral("AES-128"));
        QCOMPARE(later->getZrtpStats().sasAlgo, QStringLiteral("Base32"));
        QVERIFY(!later->getZrtpStats().hashAlgo.isEmpty());
        QVERIFY(!later->getZrtpStats().isPostQuantum);
        QCOMPARE(later->getEncryptionString(), QStringLiteral("ZRTP"));
    }

    // A call's length is known as it ends, before its log is written at its release: the SIP core tells it, and the
    // call core has it when the end reaches it (a call panel logs the call to the CRM then), also when the duration's
    // timer had no chance to count the last second.
    void durationKnownAtTheEnd() {
        auto a = answered();
        QVERIFY(a.core);
        int atEnd = -1;
        QObject receiver; // the call's release may come after this test
        connect(a.core.get(), &CallCore::stateChanged, &receiver, [&](TalvioEnums::CallState state) {
            if (state == TalvioEnums::CallState::End && atEnd < 0) atEnd = a.core->getDuration();
        });
        int ended = -1;
        // The SIP-core thread busy for the call's last 1.3 s: the duration's timer does not come round meanwhile.
        runOnSipThread([&]() {
            QThread::msleep(1300);
            a.call->terminate();
            ended = a.call->getDuration();
        });
        QVERIFY2(ended >= 1, qPrintable(QString::number(ended)));
        QTRY_VERIFY_WITH_TIMEOUT(atEnd >= 0, 8000);
        QCOMPARE(atEnd, ended);
        QTRY_COMPARE(coreCalls(), 0);
        int released = -1;
        runOnSipThread([&]() { released = a.call->getDuration(); });
        QCOMPARE(released, ended);
    }

    // A call answered before its model and core were made (a link that started the program, a peer that answered
    // at once) is shown as it is: its time counts on from its length, its video is shown as sent and received, and
    // the screen it already shares is known as shared, so that the share's end by the desktop is shown too.
    void modelOfACallAlreadyUnderWay() {
        auto call = videoCallAnsweredBeforeItsCore();
        QVERIFY(call);
        // What the call shares: a stream of the desktop, chosen before anything of the application followed it.
        auto stream = std::make_shared<talvio_test::UnpluggableCamera>();
        shareDesktopScreen(call, stream);
        // A second under way at least, so that a length is there to count on from.
        QTest::qWait(1200);
        auto core = makeCore(call);
        QCOMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QVERIFY(core->getLocalVideoEnabled());
        QVERIFY(core->getRemoteVideoEnabled());
        QVERIFY(core->isScreenSharing());
        const int first = core->getDuration();
        QVERIFY2(first >= 1, qPrintable(QString::number(first)));
        QTRY_VERIFY(core->getDuration() >= first + 2);
        QVERIFY(core->isStarted());
        bool counting = false;
        runOnSipThread([&]() { counting = core->getModel()->isDurationTimerActive(); });
        QVERIFY(counting);
        // The desktop ends the share: the call sends the camera again, and the core shows the share ended.
        stream->unplug();
        QTRY_VERIFY(!core->isScreenSharing());
        emit core->lTerminate();
        QTRY_COMPARE(coreCalls(), 0);
    }

    // The desktop ends a share both ways at once: its portal closes its session (the screen-cast portal's report)
    // and the stream the call sent ends with it (the SIP core's report). The user is told once.
    void desktopShareEndToldOnce() {
        coretest::MessageLog::install();
        auto uninstall = qScopeGuard([]() { coretest::MessageLog::uninstall(); });
        auto call = videoCallAnsweredBeforeItsCore();
        QVERIFY(call);
        auto stream = std::make_shared<talvio_test::UnpluggableCamera>();
        shareDesktopScreen(call, stream);
        auto core = makeCore(call);
        QVERIFY(core->isScreenSharing());
        auto source = qobject_cast<VideoSourceDescriptorGui *>(core->getVideoSourceDescriptorGui());
        QVERIFY(source && source->mCore);
        std::atomic<int> coreReports{0};
        coretest::ThreadConnections context(mSip.model().get());
        context << connect(
                core->getModel().get(), &CallModel::screenSharingEndedByDesktop, core->getModel().get(),
                [&]() { ++coreReports; }, Qt::DirectConnection);
        coretest::MessageLog::take();
        // The stream ends and the SIP core reports it; the GUI thread is held meanwhile (no event of it runs), so
        // that the portal's report comes while the SIP core's is still on its way to the call core.
        stream->unplug();
        QElapsedTimer held;
        held.start();
        while (coreReports.load() == 0 && held.elapsed() < brevane::test::WaitCeilingMs)
            QThread::msleep(5);
        QCOMPARE(coreReports.load(), 1);
        emit source->mCore->desktopShareEnded();
        flushSipThread();
        QTRY_VERIFY(!core->isScreenSharing());
        const QString told = QStringLiteral("The user is told: The desktop ended the screen share.");
        QCOMPARE(coretest::MessageLog::take().filter(told).size(), 1);
        delete source;
        emit core->lTerminate();
        QTRY_COMPARE(coreCalls(), 0);
    }

    // The model reports what the SIP core reports of its call: the ACK of the answer, the SRTP master keys of an
    // encrypted call, a window that shows nothing; the microphone is no longer sampled once the call has ended.
    void modelSignalsFollowTheCall() {
        auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort, talvio::MediaEncryption::Srtp);
        QVERIFY(peerCall);
        auto call = firstCall();
        auto core = makeCore(call);
        auto model = core->getModel();
        std::atomic<int> acks{0}, sendKeys{0}, receiveKeys{0}, displayErrors{0};
        coretest::ThreadConnections context(mSip.model().get());
        context << connect(
                model.get(), &CallModel::ackProcessing, model.get(),
                [&](const std::shared_ptr<talvio::Call> &, const std::shared_ptr<talvio::Headers> &ack, bool received) {
                    if (received && ack && !ack->getValue("Call-ID").empty()) ++acks;
                },
                Qt::DirectConnection);
        context << connect(
                model.get(), &CallModel::sendMasterKeyChanged, model.get(),
                [&](const std::shared_ptr<talvio::Call> &, const std::string &key) {
                    if (!key.empty()) ++sendKeys;
                },
                Qt::DirectConnection);
        context << connect(
                model.get(), &CallModel::receiveMasterKeyChanged, model.get(),
                [&](const std::shared_ptr<talvio::Call> &, const std::string &key) {
                    if (!key.empty()) ++receiveKeys;
                },
                Qt::DirectConnection);
        context << connect(
                model.get(), &CallModel::videoDisplayErrorOccurred, model.get(),
                [&](const std::shared_ptr<talvio::Call> &, int code) {
                    if (code == int(talvio::VideoDisplayError::UnknownWindow)) ++displayErrors;
                },
                Qt::DirectConnection);
        emit core->lAccept(false);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE(acks.load(), 1);
        QTRY_VERIFY(sendKeys >= 1 && receiveKeys >= 1);
        int notASink = 0;
        runOnSipThread([&]() { call->setNativeVideoWindowId(&notASink); });
        QTRY_COMPARE(displayErrors.load(), 1);
        bool sampling = false;
        runOnSipThread([&]() { sampling = model->isMicrophoneLevelTimerActive(); });
        QVERIFY(sampling);
        emit core->lTerminate();
        QTRY_VERIFY(core->getState() == TalvioEnums::CallState::End ||
                    core->getState() == TalvioEnums::CallState::Released);
        runOnSipThread([&]() { sampling = model->isMicrophoneLevelTimerActive(); });
        QVERIFY(!sampling);
    }

    // What a peer asks inside the call reaches the model as the SIP core reports it: an INFO of the peer's own
    // application with its header and body (a digit sent by INFO is a digit, not such a message), and an RTCP TMMBR
    // on the video stream with the bit rate asked. The peer is written by hand: no SIP stack of the tests sends either.
    void peerRequestsReachTheModel() {
        handsip::Peer peer(mCorePort, "alice");
        QVERIFY(peer.ready());
        const auto events = []() { QCoreApplication::processEvents(); };
        const QByteArray video = QByteArray::number(peer.rtpPort() + 2);
        peer.invite("m=video " + video + " RTP/AVPF 96\r\na=rtpmap:96 VP8/90000\r\na=rtcp:" + video +
                    "\r\na=rtcp-fb:96 ccm tmmbr\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(coreCalls(), 1, 8000);
        auto call = firstCall();
        auto core = makeCore(call);
        auto model = core->getModel();
        QMutex lock;
        QList<std::pair<int, int>> limits; // stream, bits per second
        QStringList infos;                 // X-Info-Tag, content type and text of each
        QString digits;
        coretest::ThreadConnections context(mSip.model().get());
        context << connect(
                model.get(), &CallModel::tmmbrReceived, model.get(),
                [&](const std::shared_ptr<talvio::Call> &of, int stream, int bps) {
                    QMutexLocker locked(&lock);
                    if (of == call) limits << std::make_pair(stream, bps);
                },
                Qt::DirectConnection);
        context << connect(
                model.get(), &CallModel::infoMessageReceived, model.get(),
                [&](const std::shared_ptr<talvio::Call> &, const std::shared_ptr<const talvio::InfoMessage> &info) {
                    const auto content = info ? info->getContent() : nullptr;
                    QMutexLocker locked(&lock);
                    infos << QString::fromStdString(info ? info->getHeader("X-Info-Tag") : std::string()) + u'|' +
                                     QString::fromStdString(content ? content->getContentType() : std::string()) +
                                     u'|' + QString::fromStdString(content ? content->getUtf8Text() : std::string());
                },
                Qt::DirectConnection);
        context << connect(
                model.get(), &CallModel::dtmfReceived, model.get(),
                [&](const std::shared_ptr<talvio::Call> &, int dtmf) {
                    QMutexLocker locked(&lock);
                    digits += QChar(dtmf);
                },
                Qt::DirectConnection);
        auto taken = [&](auto &list) {
            QMutexLocker locked(&lock);
            return list;
        };
        emit core->lAccept(true);
        const QByteArray ok = peer.await("SIP/2.0 200", events, 8000);
        QVERIFY(!ok.isEmpty());
        peer.ack(ok);
        QTRY_COMPARE_WITH_TIMEOUT(core->getState(), TalvioEnums::CallState::StreamsRunning, 8000);
        const int videoPort = handsip::Peer::mediaPort(ok, "video");
        QVERIFY2(videoPort > 0, ok.constData());
        // The program's video source, from the SSRC of its first picture; 256 kbit/s asked as 125 << 11.
        const uint32_t ssrc = peer.awaitRtpSource(2, 96, events, 8000);
        QVERIFY(ssrc != 0);
        QVERIFY(peer.sendMedia(2, videoPort + 1, handsip::tmmbr(ssrc, 11, 125, 40)));
        QTRY_COMPARE_WITH_TIMEOUT(taken(limits).size(), 1, 5000);
        QCOMPARE(taken(limits).front(), std::make_pair(int(talvio::StreamType::Video), 256000));

        peer.inDialog("INFO", 2, "X-Info-Tag: one\r\nContent-Type: application/x-app-note\r\n", "remember the milk");
        peer.inDialog("INFO", 3, "Content-Type: application/dtmf-relay\r\n", "Signal=7\r\nDuration=160\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(taken(digits), QStringLiteral("7"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(taken(infos),
                                  QStringList{QStringLiteral("one|application/x-app-note|remember the milk")}, 5000);

        emit core->lTerminate();
        const QByteArray bye = peer.await("BYE ", events, 8000);
        QVERIFY(!bye.isEmpty());
        peer.answer(bye, "200 OK");
        QTRY_COMPARE(coreCalls(), 0);
        QCOMPARE(taken(infos).size(), 1);
    }

    // The video events of a call reach its model as the SIP core reports them: the next picture of the peer decoded,
    // once asked for; a snapshot of the peer's picture written where it was asked; the camera the call sends
    // stopping (unplugged), told once with its name.
    void videoEventsReachTheModel() {
        auto params = mPeer->createCallParams(nullptr);
        params->enableVideo(true);
        params->setVideoDirection(talvio::MediaDirection::SendRecv);
        auto address = talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort).toStdString());
        QVERIFY(mPeer->inviteAddressWithParams(address, params));
        QTRY_VERIFY(firstCall() && firstCall()->getState() == talvio::Call::State::IncomingReceived);
        auto call = firstCall();
        auto core = makeCore(call);
        auto model = core->getModel();
        QMutex lock;
        int decoded = 0;
        QStringList snapshots, cameras;
        coretest::ThreadConnections context(mSip.model().get());
        context << connect(
                model.get(), &CallModel::nextVideoFrameDecoded, model.get(),
                [&](const std::shared_ptr<talvio::Call> &of) {
                    QMutexLocker locked(&lock);
                    if (of == call) ++decoded;
                },
                Qt::DirectConnection);
        context << connect(
                model.get(), &CallModel::snapshotTaken, model.get(),
                [&](const std::shared_ptr<talvio::Call> &, const std::string &path) {
                    QMutexLocker locked(&lock);
                    snapshots << QString::fromStdString(path);
                },
                Qt::DirectConnection);
        context << connect(
                model.get(), &CallModel::cameraNotWorking, model.get(),
                [&](const std::shared_ptr<talvio::Call> &, const std::string &name) {
                    QMutexLocker locked(&lock);
                    cameras << QString::fromStdString(name);
                },
                Qt::DirectConnection);
        auto taken = [&](auto &value) {
            QMutexLocker locked(&lock);
            return value;
        };
        emit core->lAccept(true);
        QTRY_COMPARE_WITH_TIMEOUT(core->getState(), TalvioEnums::CallState::StreamsRunning, 8000);
        QTRY_VERIFY_WITH_TIMEOUT(core->getRemoteVideoEnabled(), 8000);

        QCOMPARE(taken(decoded), 0); // not asked for
        runOnSipThread([&]() { call->requestNotifyNextVideoFrameDecoded(); });
        QTRY_COMPARE_WITH_TIMEOUT(taken(decoded), 1, 8000);

        const QString path = mDir.filePath(QStringLiteral("peer-snapshot.png"));
        int result = -1;
        runOnSipThread([&]() { result = call->takeVideoSnapshot(path.toStdString()); });
        QCOMPARE(result, 0);
        QTRY_COMPARE_WITH_TIMEOUT(taken(snapshots), QStringList{path}, 5000);
        QVERIFY(!QImage(path, "PNG").isNull());

        // A camera of the machine in the call, which then stops giving pictures.
        auto camera = std::make_shared<talvio_test::UnpluggableCamera>();
        runOnSipThread([&]() {
            auto descriptor = talvio::Factory::get()->createVideoSourceDescriptor();
            descriptor->setCameraId("V4L2: /dev/video7 (Fixture)");
            auto *p = call->priv();
            p->videoSourceDescriptor = descriptor;
            p->chosenSource = camera;
            p->applyVideoSource();
        });
        QTest::qWait(300);
        QVERIFY(taken(cameras).isEmpty());
        camera->unplug();
        QTRY_COMPARE_WITH_TIMEOUT(taken(cameras), QStringList{QStringLiteral("V4L2: /dev/video7 (Fixture)")}, 5000);
        QCOMPARE(taken(decoded), 1); // once per request
        emit core->lTerminate();
        QTRY_COMPARE(coreCalls(), 0);
        QCOMPARE(taken(cameras).size(), 1);
    }

    // A headset's buttons, read by the SIP core, act on the call through its model and core: off hook answers,
    // flash holds and takes back, phone mute mutes, on hook hangs up.
    void headsetButtonsActOnTheCall() {
        headset_test::Headset headset;
        QVERIFY(headset.create(mDir.filePath(QStringLiteral("headset"))));
        const std::string root = headset.root().toStdString();
        runOnSipThread([&]() {
            mSip.core()->getConfig()->setString("hid", "root", root);
            mSip.core()->startHidDevicesDetection();
        });
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto core = makeCore(firstCall());
        using namespace headset_test;
        // Reports wait in the node until the detection opens it; each is written once the core has read the one
        // before.
        auto press = [&](uint8_t bits) {
            return QTest::qWaitFor([&]() { return headset.drained(); }, 8000) && headset.press(bits);
        };
        QVERIFY(press(HookOff));
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        QVERIFY(press(HookOff | Flash));
        QTRY_VERIFY(core->getPaused());
        QVERIFY(press(HookOff));
        QVERIFY(press(HookOff | Flash));
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QVERIFY(!core->getPaused());
        QVERIFY(press(HookOff | Mute));
        QTRY_VERIFY(core->getMicrophoneMuted());
        QVERIFY(press(HookOff));
        QVERIFY(press(0));
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::Released);
        runOnSipThread([&]() { mSip.core()->stopHidDevicesDetection(); });
    }

    // A call that rings here is transferred unanswered: the caller is sent on to carol, who answers it.
    void ringingCallTransferred() {
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto core = makeCore(firstCall());
        emit core->lTransferCall(QStringLiteral("sip:carol@127.0.0.1:%1").arg(carol.port()));
        QTRY_VERIFY(core->getState() == TalvioEnums::CallState::End ||
                    core->getState() == TalvioEnums::CallState::Released);
        auto carolCall = carol.incoming();
        QVERIFY(carolCall);
        QCOMPARE(carolCall->accept(), 0);
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        carol.core()->terminateAllCalls();
        QTRY_COMPARE(mPeer->getCallsNb(), 0);
        carol.stop();
    }

    // A blind transfer: the caller is asked to call carol, the transfer states follow its progress, and the call
    // ends once carol answered.
    void blindTransfer() {
        QTemporaryDir carolDir;
        coretest::PeerCore carol;
        QVERIFY(carol.start(carolDir));
        const Answered answer = answered();
        const auto &peerCall = answer.peerCall;
        const auto &core = answer.core;
        QVERIFY(core);
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        QList<TalvioEnums::CallState> states;
        QObject receiver; // the call core outlives this test
        connect(core.get(), &CallCore::transferStateChanged, &receiver, [&]() { states << core->getTransferState(); });
        emit core->lTransferCall(QStringLiteral("sip:carol@127.0.0.1:%1").arg(carol.port()));
        auto carolCall = carol.incoming();
        QVERIFY(carolCall);
        QCOMPARE(carolCall->accept(), 0);
        QTRY_COMPARE(core->getTransferState(), TalvioEnums::CallState::Connected);
        QCOMPARE(states.first(), TalvioEnums::CallState::OutgoingInit);
        QTRY_VERIFY(core->getState() == TalvioEnums::CallState::End ||
                    core->getState() == TalvioEnums::CallState::Released);
        QTRY_COMPARE(carolCall->getState(), talvio::Call::State::StreamsRunning);
        carol.core()->terminateAllCalls();
        QTRY_COMPARE(mPeer->getCallsNb(), 0);
        carol.stop();
    }

    // A running call is recorded into the file of its answer's parameters, named after the caller; stopping announces
    // the saved file.
    void recordingWritesTheFileAndIsAnnounced() {
        QVERIFY(QDir(mDir.path()).mkpath(QStringLiteral("captures")));
        Brevane::CaptureDirectoryCache::getInstance()->setPath(mDir.filePath(QStringLiteral("captures")) + u'/');
        coretest::MessageLog::install();
        const Answered answer = answered();
        const auto &peerCall = answer.peerCall;
        const auto &call = answer.call;
        const auto &core = answer.core;
        QVERIFY(core);
        emit core->lStartRecording();
        QTRY_VERIFY_WITH_TIMEOUT(core->getRecording(), 4000);
        // The other party is told, and the call goes on as it was.
        auto peerSeesRecording = [&peerCall = peerCall]() {
            auto remote = peerCall->getRemoteParams();
            return remote && remote->isRecording();
        };
        QTRY_VERIFY_WITH_TIMEOUT(peerSeesRecording(), 4000);
        QCOMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        std::string path;
        runOnSipThread([&]() { path = core->getModel()->getRecordFile(); });
        const QString file = QString::fromStdString(path);
        QVERIFY2(file.endsWith(QStringLiteral(".mkv")), qPrintable(file));
        // The file of the answered call is named after its caller, bob, not after the user it rang.
        QVERIFY2(QFileInfo(file).fileName().endsWith(QStringLiteral("_bob_.mkv")), qPrintable(file));
        QTest::qWait(600);
        coretest::MessageLog::take();
        emit core->lStopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!core->getRecording(), 4000);
        QTRY_VERIFY_WITH_TIMEOUT(!peerSeesRecording(), 4000);
        QVERIFY(QFileInfo(file).size() > 0);
        // The notice goes out with the change: there is no window here, so it is logged.
        QVERIFY(coretest::MessageLog::contains(coretest::MessageLog::take(), QStringLiteral("Recording ended")));
        // Stopping again changes nothing and announces nothing.
        emit core->lStopRecording();
        flushSipThread();
        QCoreApplication::processEvents();
        QVERIFY(!coretest::MessageLog::contains(coretest::MessageLog::take(), QStringLiteral("Recording ended")));
        QFile::remove(file);

        // Another file given to the running call takes the next recording, in the format its name says.
        const QString wav = mDir.filePath(QStringLiteral("captures/again.wav"));
        runOnSipThread([&]() { core->getModel()->setRecordFile(wav.toStdString()); });
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        emit core->lStartRecording();
        QTRY_VERIFY_WITH_TIMEOUT(core->getRecording(), 4000);
        QTest::qWait(300);
        emit core->lStopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!core->getRecording(), 4000);
        QFile written(wav);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(4), QByteArray("RIFF"));
    }

    // The other party's recording shows on the call core while it lasts; the call goes on as it was.
    void recordingOfTheOtherParty() {
        auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort, talvio::MediaEncryption::None,
                                       mDir.filePath(QStringLiteral("peer-recording.wav")));
        QVERIFY(peerCall);
        auto core = makeCore(firstCall());
        emit core->lAccept(false);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        QVERIFY(!core->getRemoteRecording());
        QSignalSpy changed(core.get(), &CallCore::remoteRecordingChanged);
        QCOMPARE(peerCall->startRecording(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(core->getRemoteRecording(), 4000);
        QTRY_COMPARE_WITH_TIMEOUT(core->getState(), TalvioEnums::CallState::StreamsRunning, 4000);
        QVERIFY(!core->getRecording());
        QCOMPARE(peerCall->stopRecording(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!core->getRemoteRecording(), 4000);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
    }

    // Offered SRTP is taken, and the call shows the encryption it really runs with.
    void encryptionFollowsTheStream() {
        auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort, talvio::MediaEncryption::Srtp);
        QVERIFY(peerCall);
        auto core = makeCore(firstCall());
        QSignalSpy security(core.get(), &CallCore::securityUpdated);
        emit core->lAccept(false);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QTRY_COMPARE_WITH_TIMEOUT(int(core->getEncryption()), int(TalvioEnums::MediaEncryption::Srtp), 4000);
        QCOMPARE(core->getEncryptionString(), QStringLiteral("SRTP"));
        QVERIFY(security.count() >= 1);
    }

    // The call's own sound devices: a listed device is taken by the running call, an unknown id changes nothing.
    void soundDevicesOfTheCall() {
        const Answered answer = answered();
        const auto &call = answer.call;
        const auto &core = answer.core;
        QVERIFY(core);
        QString input;
        QString output;
        runOnSipThread([&]() {
            for (const auto &device : mSip.core()->getExtendedAudioDevices()) {
                if (input.isEmpty() && device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityRecord))
                    input = QString::fromStdString(device->getId());
                if (device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityPlay))
                    output = QString::fromStdString(device->getId()); // the last one: rarely the current one
            }
        });
        QVERIFY(!input.isEmpty() && !output.isEmpty());
        coretest::QueuedSignalSpy inputChanged(core->getModel().get(), &CallModel::inputAudioDeviceChanged);
        coretest::QueuedSignalSpy outputChanged(core->getModel().get(), &CallModel::outputAudioDeviceChanged);
        // The SIP core reports each move of the call's sound to its listeners, on the SIP-core thread.
        QMutex movesLock;
        QStringList moves;
        coretest::ThreadConnections watch(mSip.model().get());
        watch << connect(
                core->getModel().get(), &CallModel::audioDeviceChanged, core->getModel().get(),
                [&](const std::shared_ptr<talvio::Call> &, const std::shared_ptr<talvio::AudioDevice> &device) {
                    QMutexLocker locker(&movesLock);
                    moves << (device ? QString::fromStdString(device->getId()) : QString());
                },
                Qt::DirectConnection);
        emit core->lSetInputAudioDevice(input);
        emit core->lSetOutputAudioDevice(output);
        emit core->lSetOutputAudioDevice(QStringLiteral("no such device"));
        flushSipThread();
        QCOMPARE(inputChanged.count(), 1);
        QCOMPARE(outputChanged.count(), 1);
        QString inUse;
        QString outUse;
        runOnSipThread([&]() {
            inUse = QString::fromStdString(call->getInputAudioDevice()->getId());
            outUse = QString::fromStdString(call->getOutputAudioDevice()->getId());
        });
        QCOMPARE(inUse, input);
        QCOMPARE(outUse, output);
        auto movesSeen = [&]() {
            QMutexLocker locker(&movesLock);
            return moves;
        };
        QTRY_COMPARE(movesSeen(), (QStringList{input, output}));
    }

    // A released core stops its model listening, and the model is then deleted on the SIP-core thread.
    void releasedCoreReleasesItsModel() {
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto call = firstCall();
        auto core = makeCore(call);
        std::weak_ptr<CallModel> model = core->getModel();
        QPointer<CallModel> object(core->getModel().get());
        core.reset();
        QTRY_VERIFY(model.expired());
        QTRY_VERIFY(!object);
    }

    void microphoneLevel_data() {
        QTest::addColumn<float>("volume");
        QTest::addColumn<float>("level");
        QTest::newRow("-30") << -30.0f << 0.0f;
        QTest::newRow("-20") << -20.0f << 0.0f;
        QTest::newRow("-10") << -10.0f << 0.5f;
        QTest::newRow("0") << 0.0f << 1.0f;
        QTest::newRow("5") << 5.0f << 1.0f;
        QTest::newRow("silence") << -120.0f << 0.0f;
    }
    void microphoneLevel() {
        QFETCH(float, volume);
        QFETCH(float, level);
        QCOMPARE(CallModel::microphoneLevel(volume), level);
    }

    void errorTexts_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << int(talvio::Reason::None) << QString();
        QTest::newRow("declined") << int(talvio::Reason::Declined) << "User declined the call";
        QTest::newRow("busy") << int(talvio::Reason::Busy) << "User is busy";
        QTest::newRow("unlisted") << 7 << QString();
        QTest::newRow("server timeout") << int(talvio::Reason::ServerTimeout) << "Server timeout";
    }
    void errorTexts() {
        QFETCH(int, reason);
        QFETCH(QString, text);
        QCOMPARE(CallModel::errorText(talvio::Reason(reason)), text);
    }

    // Why a transfer failed, in words with the status the other side reported; a status with no words of ours is
    // given as the other side's status line.
    void transferFailureTexts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("text");
        QTest::newRow("not found") << 404 << "Not Found"
                                   << "Transfer failed: the number was not found (404).";
        QTest::newRow("out of reach") << 408 << "Request Timeout"
                                      << "Transfer failed: the target could not be reached (408).";
        QTest::newRow("no answer") << 480 << "Temporarily Unavailable"
                                   << "Transfer failed: the target did not answer (480).";
        QTest::newRow("busy") << 486 << "Busy Here"
                              << "Transfer failed: the target is busy (486).";
        QTest::newRow("server failure") << 500 << "Server Internal Error"
                                        << "Transfer failed: the service is unavailable (500).";
        QTest::newRow("no words of ours") << 499 << "Odd Answer"
                                          << "Transfer failed (499 Odd Answer).";
        QTest::newRow("nor a phrase") << 499 << ""
                                      << "Transfer failed (499).";
    }
    void transferFailureTexts() {
        QFETCH(int, status);
        QFETCH(QString, phrase);
        QFETCH(QString, text);
        talvio::ErrorInfo error;
        error.set("SIP", talvio::Reason::Unknown, status, phrase.toStdString(), "");
        QCOMPARE(CallModel::transferFailureText(error), text);
    }

    // The encryption shown is the call's own; ZRTP is called post-quantum only when its key agreement is.
    void encryptionShownIsTheCallsOwn() {
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto core = makeCore(firstCall());
        QCOMPARE(core->getEncryptionString(), QStringLiteral("None"));
        QSignalSpy security(core.get(), &CallCore::securityUpdated);
        core->setEncryption(TalvioEnums::MediaEncryption::Zrtp);
        QCOMPARE(int(core->getEncryption()), int(TalvioEnums::MediaEncryption::Zrtp));
        QCOMPARE(core->getEncryptionString(), QStringLiteral("ZRTP"));
        ZrtpStats stats;
        stats.isPostQuantum = true;
        stats.keyAgreementAlgo = QStringLiteral("X25519+Kyber512");
        core->setZrtpStats(stats);
        QCOMPARE(core->getEncryptionString(), QStringLiteral("Post quantum ZRTP"));
        core->setEncryption(TalvioEnums::MediaEncryption::Srtp);
        QCOMPARE(core->getEncryptionString(), QStringLiteral("SRTP"));
        QCOMPARE(security.count(), 3);
        core->setTokenVerified(false); // unchanged: nothing
        QCOMPARE(security.count(), 3);
    }

    // Camera requests reach the call: a new offer with the asked parameters, announced when the call runs again;
    // nothing is refused. (A layout is for calls of a local conference: tst_call_list.)
    void videoRequestsReachTheCall() {
        coretest::MessageLog::install();
        const Answered answer = answered();
        const auto &call = answer.call;
        const auto &core = answer.core;
        QVERIFY(core);
        coretest::MessageLog::take();
        auto params = [&]() {
            std::shared_ptr<const talvio::CallParams> p;
            runOnSipThread([&]() { p = call->getParams()->clone(); });
            return p;
        };
        QCOMPARE(params()->getVideoDirection(), talvio::MediaDirection::RecvOnly); // answered without the camera
        QSignalSpy camera(core.get(), &CallCore::cameraEnabledChanged);
        emit core->lSetCameraEnabled(true);
        QTRY_VERIFY(camera.count() >= 1 && core->getCameraEnabled());
        QVERIFY(params()->cameraEnabled());
        QCOMPARE(params()->getVideoDirection(), talvio::MediaDirection::SendRecv);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);
        QCOMPARE(count(coretest::MessageLog::take(), QStringLiteral("cannot do this")), 0);
    }

    // The rates of the statistics read to one decimal at most, as a user reads them, not with the digits the SIP
    // core's averages carry.
    void statisticTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("frame rate up") << 10.0137 << "10";
        QTest::newRow("frame rate down") << 15.035 << "15";
        QTest::newRow("a tenth") << 1.54 << "1.5";
        QTest::newRow("rounded up") << 29.97 << "30";
        QTest::newRow("none") << 0.0 << "0";
        QTest::newRow("almost none") << 0.04 << "0";
        QTest::newRow("a small loss") << 0.05 << "0.1";
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("not a number") << std::nan("") << "0";
    }
    void statisticTexts() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CallCore::statisticText(value), text);
    }

    // The picture sizes of the video statistics as a user reads them: the usual name in capitals with its pixels, not
    // the SIP core's "vga" or "cif".
    void videoSizeTexts_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("vga") << 640 << 480 << "vga" << QStringLiteral("VGA (640\u00d7480)");
        QTest::newRow("cif") << 352 << 288 << "cif" << QStringLiteral("CIF (352\u00d7288)");
        QTest::newRow("720p") << 1280 << 720 << "720p" << QStringLiteral("720p (1280\u00d7720)");
        QTest::newRow("no usual name") << 1234 << 567 << "1234x567" << QStringLiteral("1234\u00d7567");
        QTest::newRow("none") << 0 << 0 << "" << QString();
    }
    void videoSizeTexts() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(CallCore::videoSizeText(width, height, name), text);
        // What the SIP core names the size is what the line is made from.
        if (width > 0) QCOMPARE(QString::fromStdString(talvio::VideoDefinition(width, height).getName()), name);
    }

    // The statistics lines of a running call.
    void audioStatisticsLines() {
        const Answered answer = answered();
        const auto &call = answer.call;
        const auto &core = answer.core;
        QVERIFY(core);
        AudioStats lines;
        runOnSipThread([&]() { lines = CallCore::makeAudioStats(call); });
        // opus leads the default codec list.
        QCOMPARE(lines.codec, QStringLiteral("Codec: opus / 48 kHz"));
        QVERIFY(lines.bandwidth.startsWith(QStringLiteral("Bandwidth: \u2191 ")));
        // What is lost of the sound sent and of the sound received, each marked as the bandwidth marks it.
        QCOMPARE(lines.lossRate, QStringLiteral("Loss rate: \u2191 0% \u2193 0%"));
        QCOMPARE(lines.jitterBufferSize, QStringLiteral("Jitter buffer: 0 ms"));
        // The model reports the statistics as the stream starts and as reports arrive: a record that differs from
        // the one shown is announced once.
        QTRY_COMPARE_WITH_TIMEOUT(core->getAudioStats().codec, lines.codec, 4000);
        lines.lossRate = QStringLiteral("Loss rate: 1% 2%");
        QSignalSpy changed(core.get(), &CallCore::audioStatsChanged);
        core->setAudioStats(lines);
        core->setAudioStats(lines);
        QCOMPARE(changed.count(), 1);
    }

    // A preview surface and a call's surface each attach a sink of their own to their stream (the core's preview,
    // the call's received video) and draw it: they ask for no new surface, also when the call connects; a preview
    // surface switches the core's preview on and off. Deleting a surface detaches its sink, but not one that another
    // surface attached to the same stream since.
    void videoSurfaceSinks() {
        auto previewEnabled = [this]() {
            bool enabled = false;
            runOnSipThread([&]() { enabled = mSip.core()->videoPreviewEnabled(); });
            return enabled;
        };
        auto previewWindow = [this]() {
            void *id = nullptr;
            runOnSipThread([&]() { id = mSip.core()->getNativePreviewWindowId(); });
            return id;
        };
        auto peerCall = ring();
        QVERIFY(peerCall);
        auto call = firstCall();
        auto core = makeCore(call);
        QVERIFY(core);
        auto callWindow = [&]() {
            void *id = nullptr;
            runOnSipThread([&]() { id = call->getNativeVideoWindowId(); });
            return id;
        };
        CallGui callGui(core);
        auto *preview = new CameraGui();
        auto *callStream = new CameraGui();
        preview->setIsPreview(true);
        QVERIFY(previewEnabled());
        preview->setCallGui(&callGui);
        callStream->setCallGui(&callGui);
        QCOMPARE(preview->getLocation(), CameraGui::Location::Preview);
        QCOMPARE(callStream->getLocation(), CameraGui::Location::Call);
        QVERIFY(preview->getSink() && callStream->getSink());
        QCOMPARE(previewWindow(), preview->getSink()->windowId());
        QCOMPARE(callWindow(), callStream->getSink()->windowId());
        QSignalSpy previewAsks(preview, &CameraGui::requestNewRenderer);
        QSignalSpy streamAsks(callStream, &CameraGui::requestNewRenderer);
        emit core->lAccept(false);
        QTRY_COMPARE(core->getState(), TalvioEnums::CallState::StreamsRunning);

        std::unique_ptr<CameraRenderer> renderer(dynamic_cast<CameraRenderer *>(callStream->createRenderer()));
        QVERIFY(renderer);
        renderer.reset(dynamic_cast<CameraRenderer *>(preview->createRenderer()));
        QVERIFY(renderer);
        QTest::qWait(1200);
        QCOMPARE(previewAsks.count(), 0);
        QCOMPARE(streamAsks.count(), 0);

        // A new surface for the call takes its stream; deleting the old one leaves it there.
        auto *next = new CameraGui();
        next->setCallGui(&callGui);
        QVERIFY(next->getSink());
        delete callStream;
        QCOMPARE(callWindow(), next->getSink()->windowId());
        delete next;
        QCOMPARE(callWindow(), nullptr);
        delete preview; // the preview is off and its window detached
        QVERIFY(!previewEnabled());
        QCOMPARE(previewWindow(), nullptr);
    }

    // A surface without a sink (a conference device's video does not reach the device core yet) asks for a new one
    // later each time (1, 2, 4 and 8 seconds after its placeholder) and stops after the last attempt; a surface that
    // shows no stream at all never asks.
    void videoSurfaceRetriesAreBounded() {
        ParticipantDeviceGui device(QSharedPointer<ParticipantDeviceCore>(new ParticipantDeviceCore(nullptr)));
        auto asksWithin = [&](int attempt, bool withDevice, int ms) {
            CameraGui surface;
            if (withDevice) surface.setParticipantDeviceGui(&device);
            surface.setAttempt(attempt);
            QSignalSpy asks(&surface, &CameraGui::requestNewRenderer);
            std::unique_ptr<CameraDummy> placeholder(dynamic_cast<CameraDummy *>(surface.createRenderer()));
            QTest::qWait(ms);
            return asks.count();
        };
        QCOMPARE(asksWithin(1, true, 1500), 0); // the second surface waits two seconds
        {
            CameraGui surface;
            surface.setParticipantDeviceGui(&device);
            surface.setAttempt(1);
            QSignalSpy asks(&surface, &CameraGui::requestNewRenderer);
            std::unique_ptr<CameraDummy> placeholder(dynamic_cast<CameraDummy *>(surface.createRenderer()));
            QVERIFY(placeholder);
            QVERIFY(asks.wait(3000));
        }
        QCOMPARE(asksWithin(CameraGui::MaxRendererAttempts - 1, true, 1500), 0);
        QCOMPARE(asksWithin(0, false, 1500), 0); // no call, device or preview: nothing to wait for
        // The page's surfaces count on: the attempt the page gives is the one the surface uses.
        CameraGui surface;
        surface.setParticipantDeviceGui(&device);
        QSignalSpy attemptChanged(&surface, &CameraGui::attemptChanged);
        surface.setAttempt(3);
        surface.setAttempt(3);
        QCOMPARE(attemptChanged.count(), 1);
        QCOMPARE(surface.getLocation(), CameraGui::Location::Device);
        QVERIFY(!surface.getSink());
    }

    // The device of one of the user's own accounts is shown from the local preview, any other device from its own
    // stream.
    void videoSurfaceOfAConferenceDevice_data() {
        QTest::addColumn<bool>("isLocal");
        QTest::addColumn<int>("location");
        QTest::newRow("own device") << true << int(CameraGui::Location::Preview);
        QTest::newRow("other device") << false << int(CameraGui::Location::Device);
    }
    void videoSurfaceOfAConferenceDevice() {
        QFETCH(bool, isLocal);
        QFETCH(int, location);
        auto deviceCore = QSharedPointer<ParticipantDeviceCore>(new ParticipantDeviceCore(nullptr));
        deviceCore->setIsLocal(isLocal);
        QCOMPARE(deviceCore->property("isLocal").toBool(), isLocal);
        ParticipantDeviceGui device(deviceCore);
        CameraGui surface;
        surface.setParticipantDeviceGui(&device);
        QCOMPARE(int(surface.getLocation()), location);
    }

    // The core's preview stays on while any preview surface is left, and switching it never holds up the GUI
    // thread behind a busy SIP-core thread.
    void previewSharedBySurfaces() {
        auto previewEnabled = [this]() {
            bool enabled = false;
            runOnSipThread([&]() { enabled = mSip.core()->videoPreviewEnabled(); });
            return enabled;
        };
        // The SIP-core thread is held busy until the surfaces are made (the tests' ceiling at most): they are made
        // while it is still held, so none waited for it. Shared with the thread's wait, which a check here that fails
        // leaves running.
        struct Busy {
            QSemaphore release;
            std::atomic<bool> started{false}, ended{false};
        };
        auto busy = std::make_shared<Busy>();
        QMetaObject::invokeMethod(
                mSip.model().get(),
                [busy]() {
                    busy->started = true;
                    busy->release.tryAcquire(1, brevane::test::WaitCeilingMs);
                    busy->ended = true;
                },
                Qt::QueuedConnection);
        QTRY_VERIFY(busy->started);
        auto *first = new CameraGui();
        first->setIsPreview(true);
        auto *second = new CameraGui();
        second->setIsPreview(true);
        QVERIFY2(!busy->ended, "making the preview surfaces waited for the busy SIP-core thread");
        busy->release.release();
        QVERIFY(previewEnabled());
        QCOMPARE(CameraGui::previewUsers(), 2);
        delete first;
        QVERIFY(previewEnabled());
        second->setIsPreview(false);
        QVERIFY(!previewEnabled());
        second->setIsPreview(true);
        QVERIFY(previewEnabled());
        delete second;
        QVERIFY(!previewEnabled());
        QCOMPARE(CameraGui::previewUsers(), 0);
    }
};

QTEST_MAIN(TestCallCore)
#include "tst_call_core.moc"
