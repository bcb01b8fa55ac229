// The user's sound in calls and in conferences mixed here, on a sound server of the test's own: the program's SIP core
// (on its own thread, as the program runs it) calls two baresip peers, bob and charlie, and the call list merges the
// calls as the calls window's "Merge all calls" does. The user's microphone is a tone of the sound server; each peer
// says a tone of its own and writes what it hears; what the user hears is read from the speaker, each tone judged whole
// (in 13 of 15 blocks of 100 ms once it came). After every way a call or a conference can end, no capture stream of the
// user's microphone is left on the server.
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#include "common/BaresipPeer.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/LoopbackSoundServer.hpp"
#include "common/SipCoreThread.hpp"
#include "common/ToneBlocks.hpp"
#include "conference/ConferenceCore.hpp"
#include "sipcore/CliModel.hpp"
#include "talvio/AudioTestSupport.hpp"
#include "talvio/HeadsetTestSupport.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/talvio.hh"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>

namespace {
// The tones: the user's microphone, and what bob and charlie say.
constexpr double UserTone = 700, BobTone = 1100, CharlieTone = 1500;

} // namespace

class TestConferenceSound : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::LoopbackSoundServer mSound;
    QString mSoundError;
    coretest::SipCoreThread mSip;
    QSharedPointer<CallList> mList;
    std::shared_ptr<talvio::Account> mAccount;
    coretest::BaresipPeer mBob, mCharlie;
    coretest::SpeakerRecording mSpeaker;
    headset_test::Headset mHeadset;
    QString mVoiceSource; // the server's index of the user's microphone
    int mCorePort = 0;

    bool pactl(const QStringList &arguments, QString *output = nullptr) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return false;
        if (output) *output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return true;
    }

    // The capture streams open on the user's microphone; -1 when the server cannot be asked.
    int captureStreams() {
        QString listing;
        if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}, &listing))
            return -1;
        int streams = 0;
        for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.section(QLatin1Char('\t'), 1, 1) == mVoiceSource) ++streams;
        return streams;
    }

    int coreCalls() {
        int n = 0;
        mSip.run([&]() { n = mSip.core()->getCallsNb(); });
        return n;
    }

    // The user names of the parties of this core's calls going on, sorted.
    QStringList parties() {
        QStringList names;
        mSip.run([&]() {
            for (const auto &call : mSip.core()->getCalls())
                names << QString::fromStdString(call->getRemoteAddress()->getUsername());
        });
        names.sort();
        return names;
    }

    // The calls of this core that run their streams in one conference.
    int mergedCalls() {
        int merged = 0;
        mSip.run([&]() {
            std::shared_ptr<talvio::Conference> first;
            for (const auto &call : mSip.core()->getCalls()) {
                auto conference = call->getConference();
                if (!conference || call->getState() != talvio::Call::State::StreamsRunning) continue;
                if (!first) first = conference;
                if (conference == first) ++merged;
            }
        });
        return merged;
    }

    // The conference of the calls: whether the user is in its mix, and whether the user's microphone is muted there.
    bool userInTheMix() {
        bool in = false;
        mSip.run([&]() {
            auto calls = mSip.core()->getCalls();
            auto conference = calls.empty() ? nullptr : calls.front()->getConference();
            in = conference && conference->isIn();
        });
        return in;
    }
    bool userMuted() {
        bool muted = false;
        mSip.run([&]() {
            auto calls = mSip.core()->getCalls();
            auto conference = calls.empty() ? nullptr : calls.front()->getConference();
            muted = conference && conference->getMicrophoneMuted();
        });
        return muted;
    }

    // A call of the user to the peer, running on both sides; its core in the list.
    QSharedPointer<CallCore> call(const coretest::BaresipPeer &peer) {
        const int before = mList->getCount();
        mSip.run([&]() { mSip.core()->invite(peer.address().toStdString()); });
        QSharedPointer<CallCore> placed;
        const bool running = QTest::qWaitFor(
                [&]() {
                    const auto calls = mList->itemsAs<CallCore>();
                    placed = calls.size() > before ? calls.last() : nullptr;
                    return placed && placed->getState() == TalvioEnums::CallState::StreamsRunning;
                },
                brevane::test::WaitCeilingMs);
        return running ? placed : nullptr;
    }

    // Calls to bob and charlie merged as the calls window merges them, with their cores.
    QList<QSharedPointer<CallCore>> merged() {
        auto first = call(mBob);
        auto second = first ? call(mCharlie) : nullptr;
        if (!second) return {};
        // A call held while the user calls the other is taken back by the merge.
        emit mList->lMergeAll();
        if (!QTest::qWaitFor([&]() { return mergedCalls() == 2; }, brevane::test::WaitCeilingMs)) return {};
        return {first, second};
    }

    // A group call to bob and charlie, made as the call page makes it, once both answered and joined it; their cores.
    QList<QSharedPointer<CallCore>> groupCall() {
        bool made = false;
        QString error;
        mSip.run([&]() {
            made = ToolModel::createGroupCall(QStringLiteral("Team"), {mBob.address(), mCharlie.address()}, error);
        });
        if (!made || !error.isEmpty()) {
            qWarning("The group call was not made: %s", qPrintable(error));
            return {};
        }
        if (!QTest::qWaitFor([&]() { return mergedCalls() == 2 && mList->getCount() == 2; },
                             brevane::test::WaitCeilingMs))
            return {};
        return mList->itemsAs<CallCore>();
    }

    // Waits until the peer (or the user, for a null peer) hears the tone in what came from the sample given on (in 5
    // blocks in a row: its sound has come), then asks it whole: in at least 13 of the 15 blocks (1.5 s) that follow.
    bool hears(const coretest::BaresipPeer *peer, double tone, qsizetype from) {
        std::vector<double> amplitudes;
        qsizetype start = -1;
        const bool heard = QTest::qWaitFor(
                [&]() {
                    int rate = 0;
                    const auto samples = peer ? peer->heard(&rate) : mSpeaker.heard(&rate);
                    amplitudes = coretest::toneAmplitudes(samples, rate, from, samples.size(), tone);
                    for (size_t at = 0; start < 0 && at + 5 <= amplitudes.size(); ++at)
                        if (coretest::blocksCarrying(amplitudes, at, at + 5) == 5) start = qsizetype(at + 5);
                    return start >= 0 && amplitudes.size() >= size_t(start) + 15;
                },
                brevane::test::WaitCeilingMs);
        const int carried = start < 0 ? 0 : coretest::blocksCarrying(amplitudes, size_t(start), size_t(start) + 15);
        if (!heard || carried < 13)
            qWarning("the tone of %g Hz %s", tone,
                     start < 0 ? "never came"
                               : qPrintable(QStringLiteral("in %1 of the 15 blocks once it came").arg(carried)));
        return heard && carried >= 13;
    }
    // How far what the peer (or the user) heard has come, in samples.
    qsizetype heardSoFar(const coretest::BaresipPeer *peer) {
        int rate = 0;
        return (peer ? peer->heard(&rate) : mSpeaker.heard(&rate)).size();
    }
    // The blocks with the tone in the next 1.5 s of what the peer (or the user) hears, half a second after the
    // sample given (what was still on its way then is left out).
    int blocksOverASpan(const coretest::BaresipPeer *peer, double tone, qsizetype from) {
        int rate = 0, with = -1;
        (void)QTest::qWaitFor(
                [&]() {
                    const auto samples = peer ? peer->heard(&rate) : mSpeaker.heard(&rate);
                    const auto amplitudes =
                            coretest::toneAmplitudes(samples, rate, from + rate / 2, samples.size(), tone);
                    if (amplitudes.size() < 15) return false;
                    with = coretest::blocksCarrying(amplitudes, 0, 15);
                    return true;
                },
                brevane::test::WaitCeilingMs);
        return with;
    }

    // Presses the headset's buttons (the bits of its report), once the SIP core read the report before.
    bool press(uint8_t bits) {
        return QTest::qWaitFor([&]() { return mHeadset.drained(); }, brevane::test::WaitCeilingMs) &&
               mHeadset.press(bits);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        if (!coretest::BaresipPeer::installed()) QSKIP("baresip is not installed (scripts/setup installs it)");
        if (!mSound.start(mDir.filePath(QStringLiteral("pulse")))) {
            mSoundError = mSound.error();
            BREVANE_SKIP_WITHOUT_SOUND_SERVER(mSoundError);
        }
        // The user's microphone says a tone.
        QVERIFY(pactl({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                       QStringLiteral("source_name=voice"), QStringLiteral("frequency=%1").arg(int(UserTone))}));
        QString sources;
        QVERIFY(pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}, &sources));
        for (const QString &line : sources.split(QLatin1Char('\n')))
            if (line.section(QLatin1Char('\t'), 1, 1) == QStringLiteral("voice"))
                mVoiceSource = line.section(QLatin1Char('\t'), 0, 0);
        QVERIFY(!mVoiceSource.isEmpty());
        for (const auto &[tone, name] : {std::pair{BobTone, "bob"}, std::pair{CharlieTone, "charlie"}})
            QVERIFY(talvio_test::writeTone(mDir.filePath(QStringLiteral("%1.wav").arg(name)), 8000, tone, 0.3, 120));
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath(QStringLiteral("talviorc"))));
        QVERIFY(mHeadset.create(mDir.filePath(QStringLiteral("headset"))));
        bool devices = false;
        mSip.run([&]() {
            auto core = mSip.core();
            mCorePort = core->getListeningPort(talvio::TransportType::Udp);
            int chosen = 0;
            for (const auto &device : core->getExtendedAudioDevices()) {
                const std::string id = device->getId();
                if (id.rfind("PulseAudio: voice ", 0) == 0 &&
                    device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityRecord)) {
                    core->setInputAudioDevice(device);
                    ++chosen;
                }
                if (id.rfind(coretest::LoopbackSoundServer::Speaker, 0) == 0 &&
                    device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityPlay)) {
                    core->setOutputAudioDevice(device);
                    ++chosen;
                }
            }
            devices = chosen == 2;
            for (const auto &type : core->getAudioPayloadTypes())
                type->enable(type->getMimeType() == "PCMU" || type->getMimeType() == "telephone-event");
            // The merge makes its group call with the default account.
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort).toStdString()));
            params->enableRegister(false);
            mAccount = core->createAccount(params);
            core->addAccount(mAccount);
            core->setDefaultAccount(mAccount);
            core->getConfig()->setString("hid", "root", mHeadset.root().toStdString());
            core->startHidDevicesDetection();
        });
        QVERIFY2(devices, "the SIP core does not list the sound server's microphone and speaker");
        QCOMPARE(captureStreams(), 0);
        mList = CallList::create();
        QVERIFY(mSpeaker.start(mDir.filePath(QStringLiteral("speaker.raw"))));
    }

    void cleanupTestCase() {
        mSpeaker.stop();
        mBob.stop();
        mCharlie.stop();
        mList.reset();
        if (mSip.model()) mSip.run([&]() { mSip.core()->stopHidDevicesDetection(); });
        mAccount.reset();
        QVERIFY(mSip.stop());
        mSound.stop();
    }

    void init() {
        QVERIFY2(mBob.start(mDir.filePath(QStringLiteral("bob")), QStringLiteral("bob"), mDir.filePath("bob.wav")),
                 qPrintable(mBob.error()));
        QVERIFY2(mCharlie.start(mDir.filePath(QStringLiteral("charlie")), QStringLiteral("charlie"),
                                mDir.filePath("charlie.wav")),
                 qPrintable(mCharlie.error()));
    }

    void cleanup() {
        mBob.stop();
        mCharlie.stop();
        mSip.run([&]() { mSip.core()->terminateAllCalls(); });
        QTRY_COMPARE(coreCalls(), 0);
        QTRY_COMPARE(mList->getCount(), 0);
        QTRY_COMPARE(captureStreams(), 0);
    }

    // Merged calls and a group call put the user in the mix: bob and charlie hear the user (and each other), the
    // user hears both; the conference's Hold takes the user out (nobody hears the user, the user hears nobody) and
    // its Resume back in. Merging again while the user is out brings the user back too.
    void conferenceTakesTheUserIn_data() {
        QTest::addColumn<bool>("merge");
        QTest::newRow("merged calls") << true;
        QTest::newRow("group call") << false;
    }
    void conferenceTakesTheUserIn() {
        QFETCH(bool, merge);
        const auto calls = merge ? merged() : groupCall();
        QCOMPARE(calls.size(), 2);
        QVERIFY(userInTheMix());
        QTRY_COMPARE(captureStreams(), 1); // the mix's, once the calls have moved into it
        const auto everyoneHears = [&](qsizetype bobFrom, qsizetype charlieFrom, qsizetype userFrom) {
            QVERIFY2(hears(&mBob, UserTone, bobFrom), "bob does not hear the user");
            QVERIFY2(hears(&mCharlie, UserTone, charlieFrom), "charlie does not hear the user");
            QVERIFY2(hears(&mBob, CharlieTone, bobFrom), "bob does not hear charlie");
            QVERIFY2(hears(nullptr, BobTone, userFrom), "the user does not hear bob");
            QVERIFY2(hears(nullptr, CharlieTone, userFrom), "the user does not hear charlie");
        };
        // From the moment all are in the conference (what bob heard in its call before is left out).
        everyoneHears(heardSoFar(&mBob), heardSoFar(&mCharlie), heardSoFar(nullptr));
        if (QTest::currentTestFailed()) return;

        // The window's Hold of a conference mixed here asks the call to pause, which takes the user out.
        emit calls.first()->lSetPaused(true);
        QTRY_VERIFY(!userInTheMix());
        QTRY_COMPARE(captureStreams(), 0);
        const qsizetype bobHeld = heardSoFar(&mBob), charlieHeld = heardSoFar(&mCharlie),
                        userHeld = heardSoFar(nullptr);
        QCOMPARE(blocksOverASpan(&mBob, UserTone, bobHeld), 0);
        QCOMPARE(blocksOverASpan(&mCharlie, UserTone, charlieHeld), 0);
        QCOMPARE(blocksOverASpan(nullptr, BobTone, userHeld), 0);

        emit calls.first()->lSetPaused(false);
        QTRY_VERIFY(userInTheMix());
        everyoneHears(heardSoFar(&mBob), heardSoFar(&mCharlie), heardSoFar(nullptr));
        QCOMPARE(captureStreams(), 1);
        if (!merge) return;
        emit calls.first()->lSetPaused(true);
        QTRY_VERIFY(!userInTheMix());
        emit mList->lMergeAll();
        QTRY_VERIFY(userInTheMix());
        QTRY_COMPARE(captureStreams(), 1);
    }

    // However a call or a conference ends, the user's calls are over and the user's microphone is closed: also when
    // a party does not answer the end (its network gone), and when the headset or the command line ends a
    // conference (as End call does).
    void endingClosesTheMicrophone_data() {
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("end");
        QTest::newRow("call, End call") << false << "end call";
        QTest::newRow("call, the party hangs up") << false << "parties leave";
        QTest::newRow("call, End call, the party out of reach") << false << "end call, out of reach";
        QTest::newRow("conference, End call") << true << "end call";
        QTest::newRow("conference, the parties leave") << true << "parties leave";
        QTest::newRow("conference, End call, a party out of reach") << true << "end call, out of reach";
        QTest::newRow("conference, held, the parties leave") << true << "hold, parties leave";
        QTest::newRow("conference, headset on hook") << true << "on hook";
        QTest::newRow("conference, headset drop") << true << "drop";
        QTest::newRow("conference, command line bye") << true << "bye";
        QTest::newRow("conference, command line bye *") << true << "bye *";
        QTest::newRow("conference, command line bye *, a party out of reach") << true << "bye *, out of reach";
        QTest::newRow("conference, each call ended from the call list, a party out of reach")
                << true << "each call, out of reach";
    }
    void endingClosesTheMicrophone() {
        QFETCH(bool, merge);
        QFETCH(QString, end);
        QList<QSharedPointer<CallCore>> calls;
        std::shared_ptr<talvio::Call> unanswered; // the call to the party out of reach
        if (merge) {
            calls = merged();
            QCOMPARE(calls.size(), 2);
        } else {
            calls << call(mBob);
            QVERIFY(calls.first());
        }
        QTRY_COMPARE(captureStreams(), 1);
        // The conference as a window that shows it holds it, whatever that window still shows after the end.
        if (merge) QTRY_VERIFY(calls.first()->getConferenceCore());
        QSharedPointer<ConferenceCore> shown = merge ? calls.first()->getConferenceCore() : nullptr;
        if (end.startsWith(QStringLiteral("hold"))) {
            emit calls.first()->lSetPaused(true);
            QTRY_COMPARE(captureStreams(), 0);
        }
        if (end.endsWith(QStringLiteral("parties leave"))) {
            mBob.stop();
            if (merge) {
                // charlie still talks with the user in the mix, if the user is in it.
                QTRY_COMPARE(coreCalls(), 1);
                QCOMPARE(captureStreams(), end.startsWith(QStringLiteral("hold")) ? 0 : 1);
                mCharlie.stop();
            }
        } else if (end == QStringLiteral("on hook")) {
            QVERIFY(press(headset_test::HookOff));
            QVERIFY(press(0));
        } else if (end == QStringLiteral("drop")) {
            QVERIFY(press(headset_test::Drop));
            QVERIFY(press(0));
        } else {
            if (end.endsWith(QStringLiteral("out of reach"))) {
                mSip.run([&]() {
                    for (const auto &call : mSip.core()->getCalls())
                        if (call->getRemoteAddress()->getUsername() == "bob") unanswered = call;
                });
                mBob.pause();
            }
            if (end.startsWith(QStringLiteral("bye"))) {
                const QString command = end == QStringLiteral("bye") ? end : QStringLiteral("bye sip-address=*");
                mSip.run([&]() {
                    CliModel::getInstance()->executeCommand(command, CliModel::CommandSource::LocalCommandLine);
                });
            } else if (end.startsWith(QStringLiteral("each call"))) {
                // The end button of each row of the call list ends that call alone.
                for (const auto &call : calls)
                    emit call->lTerminate();
            } else {
                emit calls.first()->lHangUp();
            }
        }
        QTRY_COMPARE(coreCalls(), 0);
        QTRY_COMPARE(captureStreams(), 0);
        if (unanswered) {
            // Closed at once, not once the party answers the end or the request times out.
            auto state = talvio::Call::State::Released;
            mSip.run([&]() { state = unanswered->getState(); });
            QCOMPARE(state, talvio::Call::State::End);
            mSip.run([&]() { unanswered.reset(); });
        }
        mBob.resume();
    }

    // The headset in a conference mixed here: its mute mutes and unmutes the user's voice in the mix, its flash
    // takes the user out of the mix and back in.
    void headsetInAConference() {
        QCOMPARE(merged().size(), 2);
        QVERIFY(userInTheMix());
        for (bool muted : {true, false}) {
            QVERIFY(press(headset_test::HookOff | headset_test::Mute));
            QVERIFY(press(headset_test::HookOff));
            QTRY_COMPARE(userMuted(), muted);
        }
        for (bool in : {false, true}) {
            QVERIFY(press(headset_test::HookOff | headset_test::Flash));
            QVERIFY(press(headset_test::HookOff));
            QTRY_COMPARE(userInTheMix(), in);
        }
        QVERIFY(press(0));
        QTRY_COMPARE(coreCalls(), 0);
    }

    // A group call whose first party answered while the other's phone still rings: End call ends the ringing call
    // too (its party, answering later, would have been put through to the user's microphone); the party in the
    // conference hanging up closes the microphone while the conference waits for the other, who joins it on
    // answering, the user with them unless the user had put the conference on hold.
    void groupCallWithAPartyStillRinging_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("End call") << "end call";
        QTest::newRow("the party in it hangs up") << "party leaves";
        QTest::newRow("held, the party in it hangs up") << "hold, party leaves";
    }
    void groupCallWithAPartyStillRinging() {
        QFETCH(QString, end);
        mCharlie.pause(); // its phone rings until it goes on
        bool made = false;
        QString error;
        mSip.run([&]() {
            made = ToolModel::createGroupCall(QStringLiteral("Team"), {mBob.address(), mCharlie.address()}, error);
        });
        QVERIFY2(made && error.isEmpty(), qPrintable(error));
        QTRY_COMPARE(mergedCalls(), 1);
        QCOMPARE(parties(), (QStringList{QStringLiteral("bob"), QStringLiteral("charlie")}));
        QVERIFY(userInTheMix());
        QTRY_COMPARE(captureStreams(), 1);
        // The list of this thread has the call once the SIP core's thread has told it (not yet when the SIP core
        // already counts the call in the mix).
        QSharedPointer<CallCore> bob;
        QTRY_VERIFY([&]() {
            for (const auto &call : mList->itemsAs<CallCore>())
                if (call->getRemoteAddress().contains(QStringLiteral("bob"))) bob = call;
            return !bob.isNull();
        }());
        if (end == QStringLiteral("end call")) {
            emit bob->lHangUp();
            QTRY_VERIFY(!parties().contains(QStringLiteral("bob")));
            // charlie answers now, late: nobody is put through.
            mCharlie.resume();
            QTRY_COMPARE(coreCalls(), 0);
            QTRY_COMPARE(mList->getCount(), 0);
            QCOMPARE(captureStreams(), 0);
            return;
        }
        const bool held = end.startsWith(QStringLiteral("hold"));
        if (held) {
            emit bob->lSetPaused(true);
            QTRY_VERIFY(!userInTheMix());
        }
        mBob.stop();
        QTRY_COMPARE(parties(), QStringList{QStringLiteral("charlie")});
        QTRY_COMPARE(captureStreams(), 0);
        mCharlie.resume();
        QTRY_COMPARE(mergedCalls(), 1);
        QCOMPARE(userInTheMix(), !held);
        QTRY_COMPARE(captureStreams(), held ? 0 : 1);
        if (held) {
            // Still out a while after charlie joined.
            QCOMPARE(blocksOverASpan(&mCharlie, UserTone, heardSoFar(&mCharlie)), 0);
            QCOMPARE(captureStreams(), 0);
            return;
        }
        QVERIFY2(hears(&mCharlie, UserTone, 0), "charlie does not hear the user");
    }
};

QTEST_MAIN(TestConferenceSound)
#include "tst_conference_sound.moc"
