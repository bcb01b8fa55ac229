// Notification rules of the notifier: the message rules as a table, and real incoming calls from a second SIP core
// on 127.0.0.1 reaching the notifier from the core model's call-state callback; the chat sound is played to a sound
// server of the test's own.
#include "bridge/BaseUtils.hpp"
#include "common/CallStates.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/LoopbackSoundServer.hpp"
#include "common/SealedObject.hpp"
#include "talvio/TalvioTestSupport.hpp"

#include "accounts/AccountModel.hpp"
#include "calls/CallGui.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"
#include "notifications/Notifier.hpp"
#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/conference_params.hh"
#include "talvio/content.hh"
#include "talvio/talvio.hh"

#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>
#include <atomic>
#include <cmath>

Q_DECLARE_METATYPE(QList<Notifier::MessageFacts>)

// Records what the notifier hands over.
class WrapperRecordingBackend : public AbstractNotificationBackend {
    Q_OBJECT
public:
    using AbstractNotificationBackend::AbstractNotificationBackend;
    void send(NotificationType type, QVariantMap data) override {
        // The wrapper goes with the notification: only its class is kept.
        QVariantMap recorded = data;
        for (const char *key : {"call", "chat"})
            if (auto wrapper = qvariant_cast<QObject *>(data.value(key)))
                recorded[key] = QString::fromLatin1(wrapper->metaObject()->className());
        if (auto chat = qobject_cast<ChatGui *>(qvariant_cast<QObject *>(data.value("chat")))) {
            recorded["chatCore"] = QVariant::fromValue(quintptr(chat->getCore()));
            chatCores.append(chat->getCore());
        }
        if (onSend) onSend();
        sent.append({type, recorded});
        disposeWrappers(data);
    }
    QList<QPair<NotificationType, QVariantMap>> sent;
    // The conversations of the notifications sent, while they live.
    QList<QPointer<QObject>> chatCores;
    std::function<void()> onSend;
};

// The application as the notifier sees it: its conversation list.
class ChatListContext : public EmptyAppContext {
public:
    QSharedPointer<ChatList> chats;
    QSharedPointer<ChatList> getChatList() const override { return chats; }
    QSharedPointer<ChatCore> findChat(const QString &identifier) const override {
        return chats ? chats->findChatByIdentifier(identifier) : nullptr;
    }
};

// The application with its settings object, whose do-not-disturb the notifier reads.
class SettingsContext : public EmptyAppContext {
public:
    QSharedPointer<SettingsCore> settings;
    QSharedPointer<SettingsCore> getSettings() const override { return settings; }
};

// A 16-bit mono WAV file of a tone lasting the given seconds.
bool writeTone(const QString &path, int seconds) {
    QByteArray samples;
    for (int i = 0; i < 8000 * seconds; ++i) {
        const auto v = qint16(0.3 * 32767 * std::sin(2 * M_PI * 440 * i / 8000));
        samples.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
        return out;
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("RIFF" + le(36 + samples.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
               le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(samples.size(), 4) + samples);
    return true;
}

class TestNotifierRules : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::LoopbackSoundServer mSound;
    QString mSoundError;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mModel;
    std::shared_ptr<talvio::Core> mCaller;
    QTimer mCallerTimer;
    int mCalleePort = 0;
    // The calls the core model handed to the notifier so far.
    std::atomic<int> mCallsAnnounced{0};
    Notifier *mNotifier = nullptr;
    WrapperRecordingBackend *mBackend = nullptr;

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

    // The caller dials alice on the callee's core; true once the callee rings.
    bool ring() {
        const auto address =
                talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCalleePort).toStdString());
        return coretest::ringFrom(mCaller, address) != nullptr;
    }

    int calleeLogs() {
        int count = 0;
        runOnSipThread([&]() { count = int(mModel->getCore()->getCallLogs().size()); });
        return count;
    }

    int calleeCalls() {
        int count = 0;
        runOnSipThread([&]() { count = mModel->getCore()->getCallsNb(); });
        return count;
    }

    // What the notifier posted between this thread and the SIP-core thread so far has run: a message's notification
    // goes from here to the SIP-core thread (which makes its conversation object) and back.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            runOnSipThread([]() {});
        }
        QCoreApplication::sendPostedEvents();
    }

    // The sounds that the test's sound server plays right now; -1 when it cannot be asked.
    static int playingSounds() { return coretest::SpeakerListener::playingStreams(); }

private Q_SLOTS:
    void messageRules_data() {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("senderIsMe");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("displayContent");
        QTest::addColumn<QList<Notifier::MessageFacts>>("messages");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sender");

        const Notifier::MessageFacts hello{false, "Hello", "Bob"};
        const Notifier::MessageFacts again{false, "Again", "Carol"};
        const Notifier::MessageFacts seen{true, "Seen", "Dan"};
        using L = QList<Notifier::MessageFacts>;
        QTest::newRow("one unread, content shown") << false << false << true << true << L{hello} << true << "Hello"
                                                   << "Bob";
        QTest::newRow("one unread, content hidden")
                << false << false << true << false << L{hello} << true << "New message received!"
                << "Bob";
        QTest::newRow("three, two unread: count text, first unread sender")
                << false << false << true << true << L{seen, again, hello} << true << "New messages received!"
                << "Carol";
        QTest::newRow("several, one unread")
                << false << false << true << true << L{seen, hello} << true << "New message received!"
                << "Bob";
        QTest::newRow("all read") << false << false << true << true << L{seen, seen} << false << ""
                                  << "";
        QTest::newRow("single read, content shown") << false << false << true << true << L{seen} << false << ""
                                                    << "";
        QTest::newRow("empty text") << false << false << true << true << L{{false, "", "Bob"}} << false << ""
                                    << "";
        QTest::newRow("empty list") << false << false << true << true << L{} << false << ""
                                    << "";
        QTest::newRow("muted room") << true << false << true << true << L{hello} << false << ""
                                    << "";
        QTest::newRow("sender is the current account") << false << true << true << true << L{hello} << false << ""
                                                       << "";
        QTest::newRow("notifications disabled for the account")
                << false << false << false << true << L{hello} << false << ""
                << "";
    }
    void messageRules() {
        QFETCH(bool, muted);
        QFETCH(bool, senderIsMe);
        QFETCH(bool, allowed);
        QFETCH(bool, displayContent);
        QFETCH(QList<Notifier::MessageFacts>, messages);
        QFETCH(bool, notify);
        QFETCH(QString, text);
        QFETCH(QString, sender);
        if (!allowed && !muted && !senderIsMe && !messages.isEmpty())
            QTest::ignoreMessage(QtInfoMsg, "[Notifier]: Notifications have been disabled for this account - not "
                                            "creating a notification for incoming message");
        const auto decision = Notifier::decideMessages(muted, senderIsMe, allowed, displayContent, messages);
        QCOMPARE(decision.notify, notify);
        if (!notify) return;
        QCOMPARE(decision.text, text);
        QCOMPARE(decision.sender, sender);
    }

    void initTestCase() {
        QVERIFY(mDir.isValid());
        // The SIP core finds its sound devices as it starts: the sound server comes first.
        if (!mSound.start(mDir.filePath("sound"))) mSoundError = mSound.error();
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        // A port below the system's range for ports of its choosing (no core bound to port 0 gets it meanwhile),
        // held until the caller binds it.
        talvio_test::PortReservation callerReservation(1, true);
        const int callerPort = callerReservation.port();
        QVERIFY(callerPort > 0);
        QFile callerConfig(mDir.filePath("caller.rc"));
        QVERIFY(callerConfig.open(QIODevice::WriteOnly));
        callerConfig.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=%1\nsip_tcp_port=-1\n"
                                          "contact=\"Bob Caller\" <sip:bob@127.0.0.1:%1>\nprimary_contact=\"Bob "
                                          "Caller\" <sip:bob@127.0.0.1:%1>\n[storage]\nuri=%2\n"
                                          // Its ringback would play on the test's speaker beside the callee's ring.
                                          "[sound]\ntone_indications=0\n")
                                   .arg(callerPort)
                                   .arg(mDir.filePath("caller.db"))
                                   .toUtf8());
        callerConfig.close();

        mBackend = new WrapperRecordingBackend(QCoreApplication::instance());
        mNotifier = new Notifier(this);

        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        // What the application does with the call the core model asks to announce, on the SIP-core thread.
        connect(
                mModel.get(), &CoreModel::incomingCallToAnnounce, this,
                [this](const std::shared_ptr<talvio::Call> &call) {
                    mNotifier->notifyReceivedCall(call);
                    ++mCallsAnnounced;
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
        if (mSoundError.isEmpty())
            runOnSipThread([&]() {
                auto model = SettingsModel::getInstance();
                for (const QVariant &device : model->getPlaybackDevices())
                    if (device.toMap()["id"].toString().startsWith(coretest::LoopbackSoundServer::Speaker))
                        model->setPlaybackDevice(device.toMap());
                if (!model->getPlaybackDevice()["id"].toString().startsWith(coretest::LoopbackSoundServer::Speaker))
                    mSoundError = QStringLiteral("the sound server's speaker is not a playback device");
            });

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
        runOnSipThread([this]() { mModel->stop(); });
        mModel.reset();
        mSipThread.quit();
        QVERIFY(mSipThread.wait(10000));
        delete mNotifier;
        delete mBackend;
        mSound.stop();
    }

    void cleanup() {
        if (!mCaller || !mModel) return;
        mCaller->terminateAllCalls();
        runOnSipThread([this]() { mModel->getCore()->terminateAllCalls(); });
        QTRY_COMPARE(mCaller->getCallsNb(), 0);
        QTRY_COMPARE(calleeCalls(), 0);
        QCoreApplication::processEvents();
        mBackend->sent.clear();
    }

    // The caller's room with alice on the callee's core.
    std::shared_ptr<talvio::ChatRoom> callerRoom() {
        auto params = mCaller->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        return mCaller->createChatRoom(
                params,
                {talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCalleePort).toStdString())});
    }

    // What a message contributes to a notification.
    void messageText_data() {
        QTest::addColumn<QStringList>("contents"); // "text:<body>", "file", "voice"
        QTest::addColumn<QString>("expected");
        QTest::newRow("one text") << QStringList{"text:Hello"} << "Hello";
        QTest::newRow("texts joined without separator") << QStringList{"text:Hel", "text:lo"} << "Hello";
        QTest::newRow("a file") << QStringList{"file"} << "File received!";
        QTest::newRow("a file and a text: the file wins") << QStringList{"text:Hello", "file"} << "File received!";
        QTest::newRow("a voice recording") << QStringList{"voice"} << "Voice message received!";
        QTest::newRow("nothing") << QStringList{} << "";
    }
    void messageText() {
        QFETCH(QStringList, contents);
        QFETCH(QString, expected);
        auto room = callerRoom();
        QVERIFY(room);
        auto message = room->createEmptyMessage();
        for (const QString &description : contents) {
            auto content = std::make_shared<talvio::Content>();
            if (description.startsWith("text:")) {
                content->setType("text");
                content->setSubtype("plain");
                content->setUtf8Text(description.mid(5).toStdString());
            } else {
                content->setType(description == "voice" ? "audio" : "application");
                content->setSubtype(description == "voice" ? "wav" : "pdf");
                if (description == "voice") content->setParameters("voice-recording=yes");
                content->setName("attachment");
                content->setFileTransfer(true);
            }
            message->addContent(content);
        }
        QCOMPARE(Notifier::messageText(message), expected);
    }

    // Sends a text from the caller and hands what the callee received to the notifier, on the SIP-core thread
    // (the core model does so only for messages to a registered account).
    bool receive(const std::shared_ptr<talvio::ChatRoom> &room, const char *text, Notifier *notifier = nullptr) {
        if (!notifier) notifier = mNotifier;
        auto message = room->createMessageFromUtf8(text);
        message->send();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 8000 && message->getState() == talvio::ChatMessage::State::InProgress)
            QTest::qWait(10);
        if (message->getState() != talvio::ChatMessage::State::Delivered) return false;
        bool found = false;
        runOnSipThread([&]() {
            for (const auto &calleeRoom : mModel->getCore()->getChatRooms()) {
                auto received = calleeRoom->getLastMessageInHistory();
                if (!received || received->isOutgoing() || received->getUtf8Text() != text) continue;
                notifier->notifyReceivedMessages(calleeRoom, {received});
                found = true;
            }
        });
        return found;
    }

    // A real message from the caller's core reaches the back end with its text and its conversation.
    void incomingMessageIsNotified() {
        // The conversation is made for it (no list holds it here): a usual case, not a warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("chat was not found in chat list")));
        auto room = callerRoom();
        QVERIFY(room);
        QVERIFY(receive(room, "<b>Lunch</b> at noon?"));
        QTRY_COMPARE(mBackend->sent.size(), 1);
        const auto &sent = mBackend->sent.first();
        QCOMPARE(sent.first, AbstractNotificationBackend::ReceivedMessage);
        QCOMPARE(sent.second.value("message").toString(), QString("<b>Lunch</b> at noon?"));
        QCOMPARE(sent.second.value("remoteAddress").toString(), QString("Bob Caller"));
        // The sender's contact is found by its address, not by the name shown.
        QVERIFY2(sent.second.value("senderAddress").toString().startsWith("sip:bob@127.0.0.1"),
                 qPrintable(sent.second.value("senderAddress").toString()));
        QCOMPARE(sent.second.value("isGroupChat").toBool(), false);
        QVERIFY(sent.second.value("chatRoomAddress").toString().startsWith("sip:bob@127.0.0.1"));
        QCOMPARE(sent.second.value("chat").toString(), QString("ChatGui"));

        // The same conversation muted: nothing more.
        runOnSipThread([&]() {
            for (const auto &calleeRoom : mModel->getCore()->getChatRooms())
                calleeRoom->setMuted(true);
        });
        QVERIFY(receive(room, "still there?"));
        QTest::qWait(300);
        QCOMPARE(mBackend->sent.size(), 1);
        runOnSipThread([&]() {
            for (const auto &calleeRoom : mModel->getCore()->getChatRooms())
                calleeRoom->setMuted(false);
        });
    }

    // A room that no list holds gets its conversation made on the SIP-core thread, whose answer comes back to the
    // notifier: that thread leaves the notifier alone meanwhile (the GUI thread may be destroying it), so the answer
    // is posted to the application and the notifier looked for there. The notifier's memory is sealed while the SIP
    // core makes the conversation.
    void conversationMadeElsewhereLeavesTheNotifierAlone() {
        sealtest::SealedObject<Notifier> notifier(nullptr);
        auto room = callerRoom();
        QVERIFY(room);
        QVERIFY(receive(room, "made elsewhere", notifier.get()));
        QSemaphore held, resume;
        QMetaObject::invokeMethod(mModel.get(), [&held, &resume]() {
            held.release();
            resume.acquire();
        });
        QVERIFY(held.tryAcquire(1, brevane::test::WaitCeilingMs));
        // The notifier finds the room in no list: its conversation is asked of the SIP-core thread, held above.
        QCoreApplication::sendPostedEvents(notifier.get(), QEvent::MetaCall);
        notifier.seal();
        resume.release();
        runOnSipThread([]() {}); // the conversation is made and its answer sent back
        QCOMPARE(notifier.unseal(), 0);
        QTRY_COMPARE(mBackend->sent.size(), 1);
        QCOMPARE(mBackend->sent.first().second.value("message").toString(), QString("made elsewhere"));
        QCOMPARE(mBackend->sent.first().second.value("chat").toString(), QString("ChatGui"));
    }

    // A conversation the list holds is the one notified: no conversation of the notifier's own is made for the
    // batch (it would listen to the room until the notification is gone).
    void listedConversationIsNotMadeAgain() {
        auto room = callerRoom();
        QVERIFY(room);
        mBackend->chatCores.clear();
        QVERIFY(receive(room, "first"));
        QTRY_COMPARE(mBackend->sent.size(), 1);
        mBackend->sent.clear();
        // The conversation the notifier made for the first batch leaves the room with its notification: it is gone
        // (and off the room's listeners) before the listeners are counted.
        QCOMPARE(mBackend->chatCores.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(mBackend->chatCores.first().isNull(), 10000);
        std::shared_ptr<talvio::ChatRoom> calleeRoom;
        QSharedPointer<ChatCore> listed;
        runOnSipThread([&]() {
            for (const auto &each : mModel->getCore()->getChatRooms())
                if (auto last = each->getLastMessageInHistory(); last && last->getUtf8Text() == "first")
                    calleeRoom = each;
            if (calleeRoom) listed = ChatCore::create(calleeRoom);
        });
        QVERIFY(calleeRoom && listed);
        ChatListContext context;
        // A list that holds this conversation and nothing else (unlinked from the core, which would refresh it).
        context.chats = QSharedPointer<ChatList>(new ChatList());
        QVERIFY(context.chats->addChatInList(listed, false));
        AppContext::install(&context);
        int listenersBefore = 0, listenersAtSend = -1;
        // Whatever way this function ends, nothing keeps pointing at its locals.
        const auto restore = qScopeGuard([this]() {
            mBackend->onSend = nullptr;
            AppContext::install(nullptr);
        });
        runOnSipThread([&]() { listenersBefore = int(calleeRoom->listeners().size()); });
        // The room belongs to the SIP-core thread: its listeners are counted there, while the notification is sent.
        mBackend->onSend = [&]() { runOnSipThread([&]() { listenersAtSend = int(calleeRoom->listeners().size()); }); };

        QVERIFY(receive(room, "second"));
        QTRY_COMPARE(mBackend->sent.size(), 1);
        QCOMPARE(mBackend->sent.first().second.value("chatRoomIdentifier").toString(), listed->getIdentifier());
        QCOMPARE(mBackend->sent.first().second.value("chatCore").value<quintptr>(), quintptr(listed.get()));
        QCOMPARE(listenersAtSend, listenersBefore);
    }

    // Do-not-disturb switched on in the settings: a call rings unannounced and a message raises nothing; switched off,
    // both are announced again.
    void doNotDisturbAnnouncesNothing() {
        QSharedPointer<SettingsCore> settings;
        runOnSipThread([&]() { settings = SettingsCore::create(); });
        QVERIFY(settings);
        SettingsContext context;
        context.settings = settings;
        AppContext::install(&context);
        const auto restore = qScopeGuard([&]() {
            AppContext::install(nullptr);
            runOnSipThread([]() { SettingsModel::getInstance()->enableDnd(false); });
        });
        emit settings->lEnableDnd(true);
        QTRY_VERIFY(settings->getDnd());

        auto room = callerRoom();
        QVERIFY(room);
        const int calls = mCallsAnnounced;
        QVERIFY(ring());
        QVERIFY(receive(room, "while away"));
        // The notifier has looked at both, and dropped them, before do-not-disturb goes off.
        QTRY_COMPARE_WITH_TIMEOUT(mCallsAnnounced.load(), calls + 1, 8000);
        settle();
        QCOMPARE(mBackend->sent.size(), 0);
        mCaller->terminateAllCalls();
        QTRY_COMPARE_WITH_TIMEOUT(calleeCalls(), 0, 8000);

        emit settings->lEnableDnd(false);
        QTRY_VERIFY(!settings->getDnd());
        QVERIFY(receive(room, "back again"));
        QTRY_COMPARE_WITH_TIMEOUT(mBackend->sent.size(), 1, 8000);
        QCOMPARE(mBackend->sent.first().first, AbstractNotificationBackend::ReceivedMessage);
        QCOMPARE(mBackend->sent.first().second.value("message").toString(), QString("back again"));
        QVERIFY(ring());
        QTRY_COMPARE_WITH_TIMEOUT(mBackend->sent.size(), 2, 8000);
        QCOMPARE(mBackend->sent.last().first, AbstractNotificationBackend::ReceivedCall);
    }

    // A message plays the chat sound of the settings once, on the playback device, before it is announced; with
    // do-not-disturb on it comes in silently (its notification is left to the settings object's own switch, which
    // this application does not have).
    void messagePlaysTheChatSound() {
        if (!mSoundError.isEmpty()) BREVANE_SKIP_WITHOUT_SOUND_SERVER(mSoundError);
        const QString tone = mDir.filePath("chat-tone.wav");
        QVERIFY(writeTone(tone, 3));
        // What earlier messages played (the default chat sound) is over first.
        QTRY_COMPARE_WITH_TIMEOUT(playingSounds(), 0, 10000);
        QString previous;
        runOnSipThread([&]() {
            previous = SettingsModel::getInstance()->getChatNotificationSoundPath();
            SettingsModel::getInstance()->setChatNotificationSoundPath(tone);
            SettingsModel::getInstance()->enableDnd(true);
        });
        const auto restore = qScopeGuard([&]() {
            runOnSipThread([&]() {
                SettingsModel::getInstance()->enableDnd(false);
                SettingsModel::getInstance()->setChatNotificationSoundPath(previous);
            });
        });
        auto room = callerRoom();
        QVERIFY(room);
        QVERIFY(receive(room, "quietly"));
        QTRY_COMPARE_WITH_TIMEOUT(mBackend->sent.size(), 1, 8000);
        // The sound would have started before the notification went out: none plays, for a while after it either.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(playingSounds(), 0);
            QTest::qWait(100);
        }

        runOnSipThread([]() { SettingsModel::getInstance()->enableDnd(false); });
        QVERIFY(receive(room, "out loud"));
        QTRY_COMPARE_WITH_TIMEOUT(mBackend->sent.size(), 2, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(playingSounds(), 1, 5000);
    }

    // An incoming call rings on the playback device, heard on the sound server's monitor; with do-not-disturb on
    // (the application's own switch, or the do-not-disturb presence of an account) it arrives and is handed to the
    // notifier as before, but no ring is heard: none when it is on as the call arrives, the ring stopping when it is
    // turned on while the call rings, and no waiting tone for a second call while a first one runs.
    void doNotDisturbSilencesTheRing_data() {
        QTest::addColumn<QString>("doNotDisturb");
        QTest::addColumn<QString>("moment");
        QTest::newRow("off: rings") << QString() << "arrival";
        QTest::newRow("the application's switch") << QStringLiteral("switch") << "arrival";
        QTest::newRow("the account's presence") << QStringLiteral("presence") << "arrival";
        QTest::newRow("the switch turned on while it rings") << QStringLiteral("switch") << "ringing";
        QTest::newRow("the presence chosen while it rings") << QStringLiteral("presence") << "ringing";
        QTest::newRow("off: a second call's waiting tone") << QString() << "second call";
        QTest::newRow("the account's presence: no waiting tone") << QStringLiteral("presence") << "second call";
    }
    void doNotDisturbSilencesTheRing() {
        QFETCH(QString, doNotDisturb);
        QFETCH(QString, moment);
        if (!mSoundError.isEmpty()) BREVANE_SKIP_WITHOUT_SOUND_SERVER(mSoundError);
        coretest::SpeakerListener speaker;
        QVERIFY(speaker.start());
        // What earlier tests played (a chat sound) is over first.
        QTRY_COMPARE(playingSounds(), 0);
        std::shared_ptr<talvio::Account> account;
        std::shared_ptr<AccountModel> accountModel;
        const auto turnOn = [&]() {
            if (doNotDisturb == "switch") {
                runOnSipThread([]() { SettingsModel::getInstance()->enableDnd(true); });
            } else if (doNotDisturb == "presence") {
                runOnSipThread([&]() {
                    auto core = mModel->getCore();
                    auto params = core->createAccountParams();
                    params->setIdentityAddress(core->createAddress(
                            QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCalleePort).toStdString()));
                    params->setServerAddress(core->createAddress("sip:127.0.0.1:9"));
                    params->enableRegister(false);
                    params->enablePublish(true);
                    account = core->createAccount(params);
                    core->addAccount(account);
                    accountModel = BaseUtils::makeQObject_ptr<AccountModel>(account);
                    accountModel->setSelf(accountModel);
                    accountModel->setPresence(TalvioEnums::Presence::DoNotDisturb, true, false, QString());
                });
                QVERIFY(account);
            }
        };
        const auto restore = qScopeGuard([&]() {
            runOnSipThread([&]() {
                SettingsModel::getInstance()->enableDnd(false);
                if (accountModel) accountModel->setPresence(TalvioEnums::Presence::Online, false, true, QString());
                accountModel.reset();
                if (account) mModel->getCore()->removeAccount(account);
            });
        });
        if (moment != "ringing") turnOn();
        int expectedCalls = 1;
        if (moment == "second call") {
            // A first call runs, its sound going nowhere on either side: what the speaker plays then is for the
            // second call alone.
            const auto nullDevice = [](const std::shared_ptr<talvio::Core> &core) {
                for (const auto &device : core->getExtendedAudioDevices())
                    if (device->getId() == "Null: Null") return device;
                return std::shared_ptr<talvio::AudioDevice>();
            };
            QVERIFY(ring());
            auto first = mCaller->getCurrentCall();
            QVERIFY(first && nullDevice(mCaller));
            first->setInputAudioDevice(nullDevice(mCaller));
            first->setOutputAudioDevice(nullDevice(mCaller));
            bool accepted = false;
            runOnSipThread([&]() {
                auto core = mModel->getCore();
                auto calls = core->getCalls();
                if (calls.size() != 1 || !nullDevice(core)) return;
                calls.front()->setInputAudioDevice(nullDevice(core));
                calls.front()->setOutputAudioDevice(nullDevice(core));
                accepted = calls.front()->accept() == 0;
            });
            QVERIFY(accepted);
            QTRY_VERIFY(first->getState() == talvio::Call::State::StreamsRunning);
            QTRY_COMPARE(playingSounds(), 0);
            expectedCalls = 2;
        }
        QVERIFY(speaker.drain());
        const int calls = mCallsAnnounced;
        QVERIFY(ring());
        QTRY_COMPARE(mCallsAnnounced.load(), calls + 1);
        QCOMPARE(calleeCalls(), expectedCalls);
        if (doNotDisturb.isEmpty()) {
            QVERIFY2(speaker.waitForSound(), qPrintable(QStringLiteral("%1 samples heard").arg(speaker.samples())));
            return;
        }
        if (moment == "ringing") {
            QVERIFY2(speaker.waitForSound(), qPrintable(QStringLiteral("%1 samples heard").arg(speaker.samples())));
            turnOn();
            // The ring stops as do-not-disturb comes on; the call rings on.
            QTRY_COMPARE(playingSounds(), 0);
            QVERIFY(speaker.drain());
        }
        // Nothing is played, nor heard, while the call rings on (a second of the speaker heard at least, over the
        // span).
        QElapsedTimer span;
        span.start();
        while (span.elapsed() < 2000) {
            QCOMPARE(playingSounds(), 0);
            QVERIFY2(!speaker.heard(), qPrintable(QStringLiteral("%1 samples heard").arg(speaker.samples())));
            QTest::qWait(100);
        }
        QVERIFY2(speaker.samples() >= coretest::SpeakerListener::Rate,
                 qPrintable(QStringLiteral("%1 samples heard").arg(speaker.samples())));
        QCOMPARE(calleeCalls(), expectedCalls);
    }

    void incomingCallIsNotified_data() {
        QTest::addColumn<bool>("hideSipAddresses");
        QTest::addColumn<QString>("remoteAddress");
        QTest::newRow("address shown") << false << "sip:bob@127.0.0.1";
        QTest::newRow("SIP addresses hidden") << true << "bob";
    }
    void incomingCallIsNotified() {
        QFETCH(bool, hideSipAddresses);
        QFETCH(QString, remoteAddress);
        runOnSipThread([&]() { SettingsModel::getInstance()->setHideSipAddresses(hideSipAddresses); });
        QVERIFY(ring());
        QTRY_COMPARE(mBackend->sent.size(), 1);
        const auto &sent = mBackend->sent.first();
        QCOMPARE(sent.first, AbstractNotificationBackend::ReceivedCall);
        QCOMPARE(sent.second.value("displayName").toString(), QString("Bob Caller"));
        QVERIFY2(sent.second.value("remoteAddress").toString().startsWith(remoteAddress),
                 qPrintable(sent.second.value("remoteAddress").toString()));
        QVERIFY(sent.second.value("remoteAddress").toString().indexOf('@') < 0 || !hideSipAddresses);
        QCOMPARE(sent.second.value("call").toString(), QString("CallGui"));
        runOnSipThread([&]() { SettingsModel::getInstance()->setHideSipAddresses(false); });
    }

    // A call from the address of a meeting this account was invited to shows the meeting's subject.
    void callFromAMeetingShowsItsSubject() {
        auto room = callerRoom();
        QVERIFY(room);
        const auto bob = talvio::Address::parse(room->getLocalAddress()->asStringUriOnly());
        QVERIFY(bob);
        auto meeting = talvio::Factory::get()->createConferenceInfo();
        meeting->setUri(bob);
        meeting->setOrganizer(bob);
        meeting->setSubject("Weekly review");
        meeting->setDateTime(::time(nullptr));
        meeting->setDuration(30);
        meeting->setIcalendarUid("weekly-review@127.0.0.1");
        auto invitation = room->createEmptyMessage();
        auto calendar = std::make_shared<talvio::Content>();
        calendar->setType("text");
        calendar->setSubtype("calendar");
        calendar->setBody(meeting->getIcalendarString());
        invitation->addContent(calendar);
        invitation->send();
        const auto stored = [&]() {
            std::shared_ptr<talvio::ConferenceInfo> info;
            runOnSipThread([&]() { info = mModel->getCore()->findConferenceInformationFromUri(bob); });
            return info;
        };
        QTRY_VERIFY(stored() != nullptr);
        mBackend->sent.clear();
        QVERIFY(ring());
        QTRY_VERIFY(!mBackend->sent.isEmpty() &&
                    mBackend->sent.last().first == AbstractNotificationBackend::ReceivedCall);
        QCOMPARE(mBackend->sent.last().second.value("displayName").toString(), QString("Weekly review"));
        const auto info = stored();
        runOnSipThread([&]() { mModel->getCore()->deleteConferenceInformation(info); });
    }

    // A local account for alice whose notifications are off: its calls ring unannounced, unless they were meant
    // for the voicemail and cannot reach it.
    void disabledAccount_data() {
        QTest::addColumn<bool>("forwardToVoicemail");
        QTest::addColumn<bool>("voicemail");
        QTest::addColumn<int>("notifications");
        QTest::newRow("no forwarding: rings unannounced") << false << true << 0;
        QTest::newRow("forwarding: sent on to the voicemail unannounced") << true << true << 0;
        QTest::newRow("forwarding without a voicemail address: announced after all") << true << false << 1;
    }
    void disabledAccount() {
        QFETCH(bool, forwardToVoicemail);
        QFETCH(bool, voicemail);
        QFETCH(int, notifications);
        std::shared_ptr<talvio::Account> account;
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCalleePort).toStdString()));
            params->enableRegister(false);
            if (voicemail) params->setVoicemailAddress(core->createAddress("sip:voicemail@127.0.0.1:9"));
            account = core->createAccount(params);
            core->addAccount(account);
            const std::string identity = params->getIdentityAddress()->asStringUriOnly();
            core->getConfig()->setBool("ui_" + identity, "notifications_allowed", false);
        });
        QVERIFY(account);
        // The core rewrites the account's section once it has taken the account: the setting goes in after that.
        QTest::qWait(200);
        runOnSipThread([&]() {
            mModel->getCore()->getConfig()->setBool(AccountModel::getAccountConfigSection(account),
                                                    "forward_to_voicemail_in_dnd_presence", forwardToVoicemail);
        });
        QTest::ignoreMessage(QtInfoMsg, "[Notifier]: Notifications have been disabled for this account - not creating "
                                        "a notification for incoming call");
        if (forwardToVoicemail) QTest::ignoreMessage(QtInfoMsg, "[Notifier]: Transferring call to voicemail");
        if (forwardToVoicemail && !voicemail) {
            QTest::ignoreMessage(QtWarningMsg,
                                 "[Notifier]: The account has no usable voicemail address ``. Announcing the call.");
            QVERIFY(ring());
        } else if (forwardToVoicemail) {
            // The ringing call is redirected to the voicemail: it leaves this core unanswered.
            auto address =
                    talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCalleePort).toStdString());
            const int logs = calleeLogs();
            QVERIFY(mCaller->inviteAddressWithParams(address, mCaller->createCallParams(nullptr)));
            QTRY_COMPARE(calleeLogs(), logs + 1);
            QCOMPARE(calleeCalls(), 0);
        } else {
            QVERIFY(ring());
        }
        QTest::qWait(500);
        QCOMPARE(int(mBackend->sent.size()), notifications);
        runOnSipThread([&]() { mModel->getCore()->removeAccount(account); });
    }
};

QTEST_MAIN(TestNotifierRules)
#include "tst_notifier_rules.moc"
