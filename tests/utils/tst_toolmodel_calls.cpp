// Calls and conversations placed by ToolModel on a real SIP core run by CoreModel on its own thread. A kamailio
// registrar on 127.0.0.1 registers the caller (alice, through CoreModel) and a second core (bob, iterated here),
// and relays calls and messages between them.
#include "../common/KamailioRegistrar.hpp"
#include "../common/TestWaits.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallUtils.hpp"
#include "chat/ChatUtils.hpp"

#include "calls/CallModel.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatModel.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/call_params.hh"
#include "talvio/content.hh"
#include "talvio/recorder.hh"
#include "talvio/talvio.hh"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>

using namespace talvio;

namespace {
// Bob's side: calls and messages that reach the second core.
struct Callee : CoreListener {
    std::vector<std::shared_ptr<Call>> incoming;
    std::vector<std::string> texts;
    void onCallStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &call, Call::State state,
                            const std::string &) override {
        if (state == Call::State::IncomingReceived) incoming.push_back(call);
    }
    void onMessageReceived(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &,
                           const std::shared_ptr<ChatMessage> &message) override {
        texts.push_back(message->getUtf8Text());
    }
};
} // namespace

class TestToolModelCalls : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mModel;
    kamailio::Registrar mRegistrar;
    std::shared_ptr<Core> mBob;
    std::shared_ptr<Callee> mCallee = std::make_shared<Callee>();
    QTimer mBobTimer;
    std::shared_ptr<Account> mAlice;

    template <class F> void onSip(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }
    QString aor(const QString &user) const { return mRegistrar.aor(user); }
    std::shared_ptr<Account> addAccount(const std::shared_ptr<Core> &core, const QString &user) {
        return mRegistrar.addAccount(core, user);
    }
    bool aliceRegistered() {
        bool ok = false;
        onSip([&]() { ok = mAlice && mAlice->getState() == RegistrationState::Ok; });
        return ok;
    }
    // Ends every call on both sides and forgets bob's calls.
    void hangUpAll() {
        onSip([&]() { mModel->getCore()->terminateAllCalls(); });
        QTRY_VERIFY(mBob->getCallsNb() == 0);
        int aliceCalls = -1;
        QTRY_VERIFY((onSip([&]() { aliceCalls = mModel->getCore()->getCallsNb(); }), aliceCalls == 0));
        mCallee->incoming.clear();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        qputenv("XDG_DATA_HOME", mDir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", mDir.filePath("config").toUtf8());
        QFile config(mDir.filePath("talviorc"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[storage]\nuri=%1\n")
                             .arg(mDir.filePath("alice.db"))
                             .toUtf8());
        config.close();
        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        bool started = false;
        onSip([&]() { started = mModel->start(); });
        QVERIFY(started);

        QFile bobConfig(mDir.filePath("bobrc"));
        QVERIFY(bobConfig.open(QIODevice::WriteOnly));
        bobConfig.write(
                QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[storage]\nuri=%1\n")
                        .arg(mDir.filePath("bob.db"))
                        .toUtf8());
        bobConfig.close();
        mBob = Factory::get()->createCore(mDir.filePath("bobrc").toStdString(), "", nullptr);
        QVERIFY(mBob);
        mBob->addListener(mCallee);
        QCOMPARE(mBob->start(), 0);
        auto bobAccount = addAccount(mBob, "bob");
        QVERIFY(bobAccount);
        connect(&mBobTimer, &QTimer::timeout, this, [this]() { mBob->iterate(); });
        mBobTimer.start(10);
        QTRY_COMPARE(bobAccount->getState(), RegistrationState::Ok);
    }

    void cleanupTestCase() {
        if (mModel) {
            onSip([&]() { mModel->stop(); });
            mSipThread.quit();
            mSipThread.wait();
        }
        mBobTimer.stop();
        if (mBob) mBob->stop();
        mRegistrar.stop();
        QCOMPARE(Thread::getViolationCount(), 0);
    }

    // Asked before any account is registered, the call waits; a second request replaces the first, so the callee
    // rings exactly once when the account registers.
    void callAskedBeforeRegistrationIsPlacedOnce() {
        bool first = true, second = true, pending = false;
        onSip([&]() {
            first = ToolModel::createCall(aor("bob"));
            second = ToolModel::createCall(aor("bob"), {{"microEnabled", false}});
            pending = ToolModel::hasPendingCall();
        });
        QVERIFY(!first);
        QVERIFY(!second);
        QVERIFY(pending);
        onSip([&]() { mAlice = addAccount(mModel->getCore(), "alice"); });
        QVERIFY(mAlice);
        QTRY_VERIFY(aliceRegistered());
        QTRY_COMPARE(int(mCallee->incoming.size()), 1);
        QTest::qWait(500); // the replaced request never turns into a second call
        QCOMPARE(int(mCallee->incoming.size()), 1);
        QCOMPARE(QString::fromStdString(mCallee->incoming.front()->getRemoteAddress()->getUsername()),
                 QString("alice"));
        bool micEnabled = true;
        onSip([&]() {
            pending = ToolModel::hasPendingCall();
            micEnabled = mModel->getCore()->getCalls().front()->getParams()->micEnabled();
        });
        QVERIFY(!pending);
        QVERIFY(!micEnabled); // the options of the request that was kept
        hangUpAll();
    }

    // A request older than the pending lifetime is dropped at the next registration change instead of calling.
    void stalePendingCallIsDropped() {
        bool created = true, pending = false;
        onSip([&]() {
            ToolModel::setPendingCallLifetimeMs(0);
            mModel->getCore()->setDefaultAccount(nullptr);
            created = ToolModel::createCall(aor("bob"));
            pending = ToolModel::hasPendingCall();
            // Any account's registration change wakes the pending request.
            mModel->getCore()->setDefaultAccount(mAlice);
            mAlice->refreshRegister();
        });
        QVERIFY(!created);
        QVERIFY(pending);
        std::shared_ptr<Account> carol;
        onSip([&]() { carol = addAccount(mModel->getCore(), "carol"); });
        QTRY_VERIFY((onSip([&]() { pending = ToolModel::hasPendingCall(); }), !pending));
        QTest::qWait(300);
        QCOMPARE(int(mCallee->incoming.size()), 0);
        onSip([&]() {
            mModel->getCore()->removeAccount(carol);
            mModel->getCore()->setDefaultAccount(mAlice);
            ToolModel::setPendingCallLifetimeMs(30000);
        });
        QTRY_VERIFY(aliceRegistered());
    }

    // A call asked while the default account's registrar is down waits for the account; the registrar is back
    // within the wait: the account, whose own next attempt would come after the wait (30 s after its failure, the
    // wait 15 s here), registers again at once and soon again while the call waits, and the call is placed.
    void waitingCallHurriesTheRegistration() {
        const int port = kamailio::freePort();
        const QString registrar = QStringLiteral("127.0.0.1:%1").arg(port);
        std::shared_ptr<Account> frank;
        onSip([&]() {
            auto core = mModel->getCore();
            core->addAuthInfo(
                    Factory::get()->createAuthInfo("frank", "", kamailio::Registrar::Password, "", "", "127.0.0.1"));
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress("sip:frank@" + registrar.toStdString()));
            params->setServerAddress(core->createAddress("sip:" + registrar.toStdString()));
            frank = core->createAccount(params);
            core->addAccount(frank);
            core->setDefaultAccount(frank);
        });
        QVERIFY(frank);
        auto restore = qScopeGuard([&]() {
            onSip([&]() {
                mModel->getCore()->removeAccount(frank);
                mModel->getCore()->setDefaultAccount(mAlice);
                ToolModel::setPendingCallLifetimeMs(30000);
            });
        });
        auto state = [&]() {
            RegistrationState now = RegistrationState::None;
            onSip([&]() { now = frank->getState(); });
            return now;
        };
        // Nothing at the registrar's port: the attempt fails at once, and the next one is 30 s away.
        QTRY_COMPARE(state(), RegistrationState::Failed);
        std::atomic<bool> told{false}, placed{false};
        ToolModel::CallFollower follower;
        follower.done = [&](const std::shared_ptr<Call> &call) {
            placed = call != nullptr;
            told = true;
        };
        bool created = true;
        onSip([&]() {
            ToolModel::setPendingCallLifetimeMs(15000);
            created = ToolModel::createCall(QStringLiteral("sip:bob@%1").arg(registrar), {}, QString(), {},
                                            MediaEncryption::None, nullptr, follower);
        });
        QVERIFY(!created);
        QVERIFY(!told);
        kamailio::Registrar returning;
        QString error;
        QVERIFY2(returning.start(error, port), qPrintable(error));
        // Placed once the account registers, or dropped at the end of the wait: told either way, within it.
        QTRY_VERIFY_WITH_TIMEOUT(told, brevane::test::WaitCeilingMs);
        QVERIFY2(placed, "the call was dropped");
        QCOMPARE(state(), RegistrationState::Ok);
        bool pending = true;
        onSip([&]() { pending = ToolModel::hasPendingCall(); });
        QVERIFY(!pending);
        hangUpAll();
    }

    void registeredCallRingsTheCallee_data() {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("video");
        QTest::addColumn<int>("videoDirection");
        QTest::newRow("defaults") << QVariantMap() << true << false << int(MediaDirection::RecvOnly);
        QTest::newRow("microphone off") << QVariantMap{{"microEnabled", false}} << false << false
                                        << int(MediaDirection::RecvOnly);
        QTest::newRow("local video") << QVariantMap{{"localVideoEnabled", true}} << true << true
                                     << int(MediaDirection::SendRecv);
    }
    void registeredCallRingsTheCallee() {
        QFETCH(QVariantMap, options);
        QFETCH(bool, mic);
        QFETCH(bool, video);
        QFETCH(int, videoDirection);
        bool created = false;
        std::shared_ptr<const CallParams> params;
        QString error;
        onSip([&]() {
            created = ToolModel::createCall(aor("bob"), options, QString(), {{"X-Test", "1"}}, MediaEncryption::None,
                                            &error);
            auto calls = mModel->getCore()->getCalls();
            if (!calls.empty()) params = calls.front()->getParams();
        });
        QVERIFY(created);
        QVERIFY(error.isEmpty());
        QVERIFY(params);
        QCOMPARE(params->micEnabled(), mic);
        QCOMPARE(params->videoEnabled(), video);
        QCOMPARE(params->cameraEnabled(), video);
        QCOMPARE(int(params->getVideoDirection()), videoDirection);
        QCOMPARE(QString::fromStdString(params->getCustomHeader("X-Test")), QString("1"));
        QVERIFY(params->getAccount() == mAlice);
        QTRY_COMPARE(int(mCallee->incoming.size()), 1);
        QCOMPARE(mCallee->incoming.front()->getState(), Call::State::IncomingReceived);
        hangUpAll();
    }

    // The encryption chosen in the settings reaches a call asked with none (as every dialler asks); one asked
    // explicitly wins. The callee sees it in the offer and both sides run the call with it.
    void settingsEncryptionReachesTheCall_data() {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("expected");
        QTest::newRow("ZRTP chosen") << int(MediaEncryption::Zrtp) << int(MediaEncryption::None)
                                     << int(MediaEncryption::Zrtp);
        QTest::newRow("DTLS chosen") << int(MediaEncryption::Dtls) << int(MediaEncryption::None)
                                     << int(MediaEncryption::Dtls);
        QTest::newRow("none chosen") << int(MediaEncryption::None) << int(MediaEncryption::None)
                                     << int(MediaEncryption::None);
        QTest::newRow("ZRTP chosen, SRTP asked")
                << int(MediaEncryption::Zrtp) << int(MediaEncryption::Srtp) << int(MediaEncryption::Srtp);
    }
    void settingsEncryptionReachesTheCall() {
        QFETCH(int, chosen);
        QFETCH(int, asked);
        QFETCH(int, expected);
        bool created = false;
        int stored = -1, offered = -1;
        std::shared_ptr<Call> outgoing;
        onSip([&]() {
            auto settings = SettingsModel::create();
            settings->setDefaultMediaEncryption(static_cast<MediaEncryption>(chosen));
            stored = int(mModel->getCore()->getMediaEncryption());
            created = ToolModel::createCall(aor("bob"), {}, QString(), {}, static_cast<MediaEncryption>(asked));
            auto calls = mModel->getCore()->getCalls();
            if (!calls.empty()) outgoing = calls.front();
            settings->setDefaultMediaEncryption(MediaEncryption::None);
        });
        QCOMPARE(stored, chosen);
        QVERIFY(created);
        QVERIFY(outgoing);
        QTRY_COMPARE(int(mCallee->incoming.size()), 1);
        auto incoming = mCallee->incoming.front();
        offered = int(incoming->getParams()->getMediaEncryption());
        QCOMPARE(offered, expected);
        QCOMPARE(incoming->accept(), 0);
        int running = -1;
        QTRY_VERIFY((onSip([&]() {
                         running = outgoing->getState() == Call::State::StreamsRunning
                                           ? int(outgoing->getCurrentParams()->getMediaEncryption())
                                           : -1;
                     }),
                     running == expected));
        QTRY_COMPARE(int(incoming->getCurrentParams()->getMediaEncryption()), expected);
        hangUpAll();
    }

    void uninterpretableAddressIsRefused_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("scheme only") << "sip:";
        QTest::newRow("no host") << "sip:bob@";
        QTest::newRow("blank") << "  ";
    }
    void uninterpretableAddressIsRefused() {
        QFETCH(QString, address);
        bool created = true, pending = true;
        int calls = -1;
        QString error;
        onSip([&]() {
            created = ToolModel::createCall(address, {}, QString(), {}, MediaEncryption::None, &error);
            pending = ToolModel::hasPendingCall();
            calls = mModel->getCore()->getCallsNb();
        });
        QVERIFY(!created);
        QVERIFY(!pending);
        QCOMPARE(calls, 0);
        QCOMPARE(error, ToolModel::tr("call_error_uninterpretable_sip_address").arg(address));
        // Without an error text to fill the call is refused all the same.
        onSip([&]() { created = ToolModel::createCall(address); });
        QVERIFY(!created);
    }

    // A conversation made with bob carries a message to the second core; looking it up with a decorated address
    // finds the same room and cleans the address.
    void chatIsCreatedFoundAndCarriesAMessage() {
        std::shared_ptr<ChatRoom> created, found, last;
        QString lookedUpAddress;
        onSip([&]() {
            created = ToolModel::createChat(ToolModel::interpretUrl(aor("bob")));
            last = mModel->getLastCreatedChatRoom();
            auto decorated = ToolModel::interpretUrl(aor("bob") + ";transport=udp");
            found = ToolModel::lookupChatForAddress(decorated);
            lookedUpAddress = QString::fromStdString(decorated->asString());
            if (created) created->createMessageFromUtf8("hello from alice")->send();
        });
        QVERIFY(created);
        QCOMPARE(last, created);
        QCOMPARE(found, created);
        QVERIFY(!lookedUpAddress.contains("transport"));
        QTRY_COMPARE(int(mCallee->texts.size()), 1);
        QCOMPARE(QString::fromStdString(mCallee->texts.front()), QString("hello from alice"));
        QCOMPARE(created->getPeerAddress()->getUsername(), std::string("bob"));
    }

    // Chat parameters: basic back end without end-to-end keys; an account that makes chat encryption mandatory
    // refuses a chat with another domain, and createChat then keeps the last created room.
    void chatParamsFollowTheAccountMode() {
        std::shared_ptr<ConferenceParams> interop, secure;
        std::shared_ptr<ChatRoom> refused, lastBefore, lastAfter;
        onSip([&]() {
            std::shared_ptr<Address> remote = ToolModel::interpretUrl(aor("bob"));
            interop = ToolModel::getChatRoomParams(nullptr, remote);
            auto params = mAlice->getParams()->clone();
            params->setInstantMessagingEncryptionMandatory(true);
            mAlice->setParams(params);
            lastBefore = mModel->getLastCreatedChatRoom();
            std::shared_ptr<Address> other = ToolModel::interpretUrl("sip:bob@elsewhere.example");
            secure = ToolModel::getChatRoomParams(nullptr, other);
            refused = ToolModel::createChat(ToolModel::interpretUrl("sip:bob@elsewhere.example"));
            lastAfter = mModel->getLastCreatedChatRoom();
            auto restored = mAlice->getParams()->clone();
            restored->setInstantMessagingEncryptionMandatory(false);
            mAlice->setParams(restored);
        });
        QVERIFY(interop);
        QVERIFY(interop->chatEnabled());
        QVERIFY(!interop->isGroup());
        QVERIFY(!interop->audioEnabled());
        QCOMPARE(interop->getChatParams()->getBackend(), ChatRoom::Backend::Basic);
        QCOMPARE(interop->getSecurityLevel(), Conference::SecurityLevel::None);
        QVERIFY(!interop->getChatParams()->ephemeralEnabled());
        QCOMPARE(interop->getAccount(), mAlice);
        QVERIFY(!secure);
        QVERIFY(!refused);
        QCOMPARE(lastAfter, lastBefore);
    }

    // A group call is a local conference of the SIP core that calls each participant it can read, and without a
    // default account none is made. A group call none of whose participants can be called says why. A group chat
    // stores its empty result as the last created room.
    void groupCallInvitesAndGroupChatFailsCleanly() {
        bool withAccount = false, withoutAccount = true;
        QString errorWithAccount, errorWithoutAccount;
        int callsPlaced = 0;
        QString called;
        std::shared_ptr<ChatRoom> group, last;
        onSip([&]() {
            withAccount = ToolModel::createGroupCall("team", {aor("bob"), "sip:"}, errorWithAccount);
            callsPlaced = mModel->getCore()->getCallsNb();
            if (callsPlaced > 0)
                called = QString::fromStdString(
                        mModel->getCore()->getCalls().front()->getRemoteAddress()->getUsername());
            mModel->getCore()->terminateAllCalls();
            group = ToolModel::createGroupChat("team", {ToolModel::interpretUrl(aor("bob"))});
            last = mModel->getLastCreatedChatRoom();
            mModel->getCore()->setDefaultAccount(nullptr);
            withoutAccount = ToolModel::createGroupCall("team", {aor("bob")}, errorWithoutAccount);
            mModel->getCore()->setDefaultAccount(mAlice);
        });
        QVERIFY(withAccount);
        QVERIFY2(errorWithAccount.isEmpty(), qPrintable(errorWithAccount));
        QCOMPARE(callsPlaced, 1);
        QCOMPARE(called, QStringLiteral("bob"));
        QVERIFY(!withoutAccount);
        QCOMPARE(errorWithoutAccount, ToolModel::tr("group_call_error_no_account"));
        QVERIFY(!group);
        QVERIFY(!last);
        // From the user interface the failure ends in an error popup (no window here: its warning).
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("no window to show the popup \"information_popup_error_title\""));
        CallUtils::createGroupCall("team", std::list<QString>{QStringLiteral("sip:")});
        onSip([]() {});
        QTest::qWait(100);
    }

    // Message actions through the utilities: a forward carries a copy of the message to bob, a reply reaches him as
    // a reply, an edit changes the message on both sides; missing inputs and messages the SIP core cannot build (a
    // reply to or an edit of a message that was never sent) end with an error popup and nothing is sent.
    void messageActions() {
        std::shared_ptr<ChatRoom> room;
        QSharedPointer<ChatCore> chatCore;
        QSharedPointer<ChatMessageCore> messageCore, unsentCore;
        onSip([&]() {
            room = ToolModel::lookupChatForAddress(ToolModel::interpretUrl(aor("bob")));
            if (!room) return;
            chatCore = ChatCore::create(room);
            messageCore = ChatMessageCore::create(room->getLastMessageInHistory());
            unsentCore = ChatMessageCore::create(room->createMessageFromUtf8("never sent"));
        });
        QVERIFY(room);
        QVERIFY(chatCore);
        QVERIFY(messageCore);
        QCOMPARE(chatCore->getIdentifier(), QString::fromStdString(room->getIdentifier()));
        QCOMPARE(messageCore->getText(), QString("hello from alice"));
        ChatGui chatGui(chatCore);
        ChatMessageGui messageGui(messageCore), unsentGui(unsentCore);
        mCallee->texts.clear();

        ChatUtils::forwardMessageTo(&messageGui, &chatGui);
        QTRY_COMPARE(int(mCallee->texts.size()), 1);
        QCOMPARE(QString::fromStdString(mCallee->texts.front()), QString("hello from alice"));

        const QRegularExpression popup("no window to show the popup \"info_popup_error_title\"");
        ChatGui emptyChat;
        QTest::ignoreMessage(QtWarningMsg, popup);
        ChatUtils::forwardMessageTo(&messageGui, &emptyChat);
        QTest::ignoreMessage(QtWarningMsg, popup);
        ChatUtils::forwardMessageTo(nullptr, &chatGui);
        ChatUtils::sendReplyMessage(&messageGui, &chatGui, "a reply", {});
        QTRY_COMPARE(int(mCallee->texts.size()), 2);
        QCOMPARE(QString::fromStdString(mCallee->texts.back()), QString("a reply"));
        ChatUtils::sendReplaceMessage(&messageGui, &chatGui, "an edit", {QVariant(42)});
        QTest::ignoreMessage(QtWarningMsg, popup);
        ChatUtils::sendReplyMessage(&unsentGui, &chatGui, "to nothing", {});
        QTest::ignoreMessage(QtWarningMsg, popup);
        ChatUtils::sendReplaceMessage(&unsentGui, &chatGui, "of nothing", {});
        // The two refusals from the SIP-core thread come back as queued popups.
        onSip([]() {});
        QTest::qWait(500);
        // the edit is no message of its own: bob's copy of the first message changed
        QCOMPARE(int(mCallee->texts.size()), 2);
        // (bob's core is iterated by a timer of this thread)
        auto bobEdited = [this] {
            for (const auto &bobRoom : mBob->getChatRooms())
                for (const auto &event : bobRoom->getHistory())
                    if (auto m = event->getChatMessage(); m && m->isEdited()) return m->getUtf8Text() == "an edit";
            return false;
        };
        QTRY_VERIFY(bobEdited());
        int history = 0;
        std::string first;
        onSip([&]() {
            history = room->getHistorySize();
            first = room->getHistory().front()->getChatMessage()->getUtf8Text();
            messageCore.reset();
            unsentCore.reset();
            chatCore.reset();
        });
        QCOMPARE(history, 3); // the first message (edited), its forward and the reply
        QCOMPARE(first, std::string("an edit"));
    }

    // A finished recording becomes a voice message of the conversation; a recorder still running gives none.
    void voiceRecordingMessage() {
        std::shared_ptr<ChatMessage> running, finished;
        int duration = 0;
        onSip([&]() {
            auto core = mModel->getCore();
            auto room = ToolModel::lookupChatForAddress(ToolModel::interpretUrl(aor("bob")));
            auto model = std::make_shared<ChatModel>(room);
            auto params = core->createRecorderParams();
            params->setAudioDevice(core->getAudioDevices().front()); // the "Null" device: silence
            auto recorder = core->createRecorder(params);
            if (!recorder || recorder->open(mDir.filePath("voice.wav").toStdString()) != 0 || recorder->start() != 0)
                return;
            QThread::msleep(300);
            running = model->createVoiceRecordingMessage(recorder);
            recorder->pause();
            recorder->close();
            duration = recorder->getDuration();
            finished = model->createVoiceRecordingMessage(recorder);
        });
        QVERIFY(!running);
        QVERIFY(finished);
        QCOMPARE(int(finished->getContents().size()), 1);
        auto content = finished->getContents().front();
        QVERIFY(content->isVoiceRecording());
        QCOMPARE(QString::fromStdString(content->getContentType()), QString("audio/wav"));
        QCOMPARE(QString::fromStdString(content->getName()), QString("voice.wav"));
        QVERIFY(duration > 0);
        QCOMPARE(content->getFileDuration(), duration);
        QVERIFY(finished->isOutgoing());
    }

    // The chat of a call: none at first, then made for the call's remote address and found again.
    void chatOfTheCurrentCall() {
        bool created = false;
        onSip([&]() { created = ToolModel::createCall(aor("bob")); });
        QVERIFY(created);
        QTRY_COMPARE(int(mCallee->incoming.size()), 1);
        std::shared_ptr<ChatRoom> made, found;
        onSip([&]() {
            auto call = mModel->getCore()->getCalls().front();
            made = ToolModel::createCurrentCallChat(call);
            found = ToolModel::lookupCurrentCallChat(call);
        });
        QVERIFY(made);
        QCOMPARE(found, made);
        QCOMPARE(made->getPeerAddress()->getUsername(), std::string("bob"));
        hangUpAll();
    }

    // A call to the contact at the registrar's address with its port finds the conversation held with the contact's
    // address without it: one conversation per contact, whatever the port dialled. Another user's is not taken.
    void chatOfTheCurrentCallWhateverThePort() {
        // Dave (Bob's core under another number) has had no conversation yet but one with his address at no port.
        auto dave = addAccount(mBob, "dave");
        QVERIFY(dave);
        QTRY_COMPARE(dave->getState(), RegistrationState::Ok);
        std::shared_ptr<ChatRoom> held, other, found;
        onSip([&]() {
            other = ToolModel::createChat(Address::parse("sip:davey@127.0.0.1"));
            held = ToolModel::createChat(Address::parse("sip:dave@127.0.0.1"));
        });
        QVERIFY(held && other);
        bool created = false;
        onSip([&]() { created = ToolModel::createCall(aor("dave")); });
        QVERIFY(created);
        QTRY_COMPARE(int(mCallee->incoming.size()), 1);
        onSip([&]() {
            auto call = mModel->getCore()->getCalls().front();
            QCOMPARE(call->getRemoteAddress()->getPort(), mRegistrar.port);
            found = ToolModel::lookupCurrentCallChat(call);
        });
        QCOMPARE(found, held);
        hangUpAll();
        mBob->removeAccount(dave);
    }
};

QTEST_GUILESS_MAIN(TestToolModelCalls)
#include "tst_toolmodel_calls.moc"
