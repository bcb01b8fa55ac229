// Voice messages and the chat of a call history entry, asked through the Utils actions as QML does, on a real SIP
// core run by CoreModel on the application's SIP-core thread. The caller (alice) records from a sound file standing
// for the microphone; a kamailio registrar on 127.0.0.1 registers her and a second core (bob, iterated here).
#include "../common/KamailioRegistrar.hpp"

#include "app/App.hpp"
#include "app/QmlUtils.hpp"
#include "bridge/Thread.hpp"
#include "bridge/VariantObject.hpp"
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryGui.hpp"
#include "calls/CallHistoryModel.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatMessageModel.hpp"
#include "chat/ChatUtils.hpp"
#include "media/RecorderCore.hpp"
#include "media/RecorderGui.hpp"
#include "settings/RecorderModel.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/call_log.hh"
#include "talvio/content.hh"
#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <ctime>

using namespace talvio;

namespace {
// Writes the low bytes of v, least significant first, as WAV header fields and samples need. For
// example le(8000, 4) gives 40 1F 00 00 in hex, and a width of 2 drops the upper 16 bits.
QByteArray le(quint32 v, int bytes) {
    QByteArray b(bytes, 0);
    for (int i = 0; i < bytes; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// Two seconds of a 440 Hz tone, 8 kHz mono 16-bit PCM: what the "microphone" hears.
QByteArray toneWav() {
    const int rate = 8000;
    QByteArray pcm;
    // Makes 16000 samples, so 32000 bytes of data. The peak is half of full scale, about 16383.
    // The cast to qint16 and then quint16 keeps the two's complement bits of negative samples, so
    // -1 is written as FF FF.
    for (int i = 0; i < rate * 2; ++i)
        pcm += le(quint16(qint16(std::lround(0.5 * 32767.0 * std::sin(2 * M_PI * 440.0 * i / rate)))), 2);
    // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of the fmt chunk and 8
    // of the data header make 36, plus the samples, here 32036. After the rate come bytes per
    // second (16000), bytes per frame (2) and bits per sample (16); they must change together with
    // the sample format.
    return "RIFF" + le(36 + pcm.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
           le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(pcm.size(), 4) + pcm;
}

// Keeps what bob's core reports. The callbacks run inside mBob->iterate(), which mBobTimer calls
// on the test thread, so the tests read both lists without a lock. Calls are only noted here, not
// answered.
struct ActionsCallee : CoreListener {
    std::vector<std::shared_ptr<Call>> incoming;
    std::vector<std::shared_ptr<ChatMessage>> messages;
    void onCallStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &call, Call::State state,
                            const std::string &) override {
        // Later states of the same call are passed over, so the size of the list counts calls and
        // not state changes.
        if (state == Call::State::IncomingReceived) incoming.push_back(call);
    }
    void onMessageReceived(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &,
                           const std::shared_ptr<ChatMessage> &message) override {
        messages.push_back(message);
    }
};
} // namespace

// The slots share one pair of cores and one conversation, and QtTest runs them in the order they
// are declared. Some checks depend on that order, such as the one that bob has received no message
// yet.
class TestChatActions : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    // Alice's core. It belongs to the SIP-core thread, so the tests reach it and its objects
    // through onSip.
    std::shared_ptr<CoreModel> mModel;
    std::shared_ptr<SettingsModel> mSettings;
    kamailio::Registrar mRegistrar;
    // Bob's core lives on the test thread and advances only while that thread's event loop runs.
    // Waiting with QTRY_* or qWait keeps it going; a plain sleep would stall it.
    std::shared_ptr<Core> mBob;
    std::shared_ptr<ActionsCallee> mCallee = std::make_shared<ActionsCallee>();
    QTimer mBobTimer;
    // Alice's conversation with bob, made on the SIP-core thread and released there in
    // cleanupTestCase.
    std::shared_ptr<ChatRoom> mRoom;
    QPointer<ChatGui> mChatGui;

    // Runs the function on the thread mModel lives in and returns when it has finished, so lambdas
    // may capture locals by reference. Called from the SIP-core thread itself it would deadlock.
    // Work this thread queued there earlier runs first, so an empty onSip([]() {}) serves as a
    // barrier.
    template <class F> void onSip(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }
    QString aor(const QString &user) const { return mRegistrar.aor(user); }
    std::shared_ptr<Account> addAccount(const std::shared_ptr<Core> &core, const QString &user) {
        return mRegistrar.addAccount(core, user);
    }
    int historySize() {
        int size = -1;
        onSip([&]() { size = mRoom->getHistorySize(); });
        return size;
    }
    // A recorder made as QML makes it, that recorded the tone for a moment and was stopped.
    void finishRecording(std::unique_ptr<RecorderGui> &gui) {
        // The recorder goes out through a parameter because QVERIFY needs a function returning
        // void. A failed check leaves only this helper, so each caller looks at
        // QTest::currentTestFailed() before going on.
        gui = std::make_unique<RecorderGui>();
        RecorderCore *core = gui->getCore();
        QVERIFY(core);
        QTRY_VERIFY(core->isReady());
        // The signal only asks for the start; the state changes later, so it is polled rather than
        // read once.
        Q_EMIT core->lStart();
        QTRY_COMPARE(core->getState(), TalvioEnums::RecorderState::Running);
        // The progress display follows the recording while it runs, asking for it.
        QVERIFY(QTest::qWaitFor(
                [core]() {
                    Q_EMIT core->lRefresh();
                    return core->getDuration() > 0;
                },
                3000));
        // Leaves the recording some more length while the event loop keeps running.
        QTest::qWait(200);
        Q_EMIT core->lStop();
        QTRY_COMPARE(core->getState(), TalvioEnums::RecorderState::Closed);
        // The file name is waited for apart from the state, so the test does not rely on both
        // arriving together.
        QTRY_VERIFY(!core->getFile().isEmpty());
    }

private Q_SLOTS:
    // The order matters: the registrar runs before any account is added, the sound file and the
    // configuration are written and closed before the core that reads them starts, and both
    // accounts are registered before the chat is made.
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        const QString tone = mDir.filePath("tone.wav");
        QFile toneFile(tone);
        QVERIFY(toneFile.open(QIODevice::WriteOnly));
        toneFile.write(toneWav());
        toneFile.close();
        QFile config(mDir.filePath("talviorc"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // The three-argument arg() fills all places in one pass, so a percent sign inside a path
        // is not taken for another place. Database, sound file and recordings all lie in mDir and
        // vanish with it.
        config.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[storage]\nuri=%1\n"
                                    "[sound]\nfile_capture_device=%2\n[ui]\nsaved_calls_folder=%3\n")
                             .arg(mDir.filePath("alice.db"), tone, mDir.path())
                             .toUtf8());
        config.close();

        mModel = CoreModel::create(mDir.filePath("talviorc"), App::getThread());
        bool started = false, fileDevice = false;
        std::shared_ptr<Account> alice;
        // The lambda only collects results and the checks follow outside, because a failing
        // QVERIFY inside it would leave just the lambda.
        onSip([&]() {
            started = mModel->start();
            if (!started) return;
            auto core = mModel->getCore();
            // The sound file appears among the devices under the id "File: " followed by its path.
            // If no device matches, fileDevice stays false and the set-up fails below, rather than
            // recording from some other input.
            for (const auto &device : core->getExtendedAudioDevices())
                if (device->getId() == ("File: " + tone).toStdString()) {
                    core->setInputAudioDevice(device);
                    fileDevice = true;
                }
            alice = addAccount(core, "alice");
            // The settings say where recordings go, as in the program.
            mSettings = SettingsModel::create();
        });
        QVERIFY(started);
        QVERIFY(fileDevice);
        QVERIFY(alice);

        QFile bobConfig(mDir.filePath("bobrc"));
        QVERIFY(bobConfig.open(QIODevice::WriteOnly));
        bobConfig.write(
                QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[storage]\nuri=%1\n")
                        .arg(mDir.filePath("bob.db"))
                        .toUtf8());
        bobConfig.close();
        mBob = Factory::get()->createCore(mDir.filePath("bobrc").toStdString(), "", nullptr);
        QVERIFY(mBob);
        // The listener is added before the start so that it misses no event.
        mBob->addListener(mCallee);
        QCOMPARE(mBob->start(), 0);
        auto bobAccount = addAccount(mBob, "bob");
        QVERIFY(bobAccount);
        connect(&mBobTimer, &QTimer::timeout, this, [this]() { mBob->iterate(); });
        mBobTimer.start(10);
        QTRY_COMPARE(bobAccount->getState(), RegistrationState::Ok);
        bool registered = false;
        // The macro evaluates its expression again and again: the comma first fetches the state on
        // the SIP-core thread, then yields the flag. The outer parentheses keep the macro from
        // reading two arguments.
        QTRY_VERIFY((onSip([&]() { registered = alice->getState() == RegistrationState::Ok; }), registered));

        QSharedPointer<ChatCore> chatCore;
        // The room and its ChatCore are made on the SIP-core thread, while the ChatGui around them
        // is made on this one.
        onSip([&]() {
            mRoom = ToolModel::createChat(ToolModel::interpretUrl(aor("bob")));
            chatCore = ChatCore::create(mRoom);
        });
        QVERIFY(mRoom);
        QVERIFY(chatCore);
        mChatGui = new ChatGui(chatCore);
        // While this flag is false the actions that return an object return null, as the tests
        // check further down.
        App::getInstance()->setCoreStarted(true);
    }

    // QtTest calls this even when initTestCase failed part of the way, hence the tests for mModel
    // and mBob; deleting a null mChatGui does nothing.
    void cleanupTestCase() {
        delete mChatGui.data();
        QCoreApplication::processEvents();
        if (mModel)
            onSip([&]() {
                // The shared pointers are given up on the thread that made them, before the core
                // stops.
                mRoom.reset();
                mSettings.reset();
                mModel->stop();
            });
        // The timer stops first, so that iterate() is not called on a stopped core.
        mBobTimer.stop();
        if (mBob) mBob->stop();
        mRegistrar.stop();
    }

    // The stopped recording becomes an unsent voice message of the conversation, shown before it is sent.
    void voiceMessageForPreview() {
        std::unique_ptr<RecorderGui> recorder;
        finishRecording(recorder);
        if (QTest::currentTestFailed()) return;
        const QString file = recorder->getCore()->getFile();
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(recorder->getCore()->getDuration() > 0);
        const int before = historySize();

        // The action returns its object at once and the value arrives later, so validity is
        // polled. The test owns the object.
        std::unique_ptr<VariantObject> object(ChatUtils::createVoiceRecordingMessage(recorder.get(), mChatGui));
        QVERIFY(object);
        QTRY_VERIFY(object->getValue().isValid());
        // The value carries a bare pointer, which the test takes over and deletes.
        std::unique_ptr<ChatMessageGui> gui(object->getValue().value<ChatMessageGui *>());
        QVERIFY(gui && gui->mCore && gui->mCore->getModel());
        std::shared_ptr<ChatMessage> message = gui->mCore->getModel()->getMonitor();
        QVERIFY(message);
        QCOMPARE(int(message->getContents().size()), 1);
        auto content = message->getContents().front();
        QVERIFY(content->isVoiceRecording());
        QCOMPARE(QString::fromStdString(content->getName()), QFileInfo(file).fileName());
        QVERIFY(QFileInfo(file).fileName().startsWith("vocal_"));
        QVERIFY(file.endsWith(".mka"));
        QCOMPARE(content->getFileDuration(), recorder->getCore()->getDuration());
        QCOMPARE(historySize(), before); // not sent
        // The absolute count works because this slot runs before those that send.
        QCOMPARE(int(mCallee->messages.size()), 0);
    }

    // The preview, sent, enters the history of the conversation it was made from.
    void voiceMessagePreviewSentEntersItsConversation() {
        std::unique_ptr<RecorderGui> recorder;
        finishRecording(recorder);
        if (QTest::currentTestFailed()) return;
        std::unique_ptr<VariantObject> object(ChatUtils::createVoiceRecordingMessage(recorder.get(), mChatGui));
        QVERIFY(object);
        QTRY_VERIFY(object->getValue().isValid());
        std::unique_ptr<ChatMessageGui> gui(object->getValue().value<ChatMessageGui *>());
        QVERIFY(gui && gui->mCore && gui->mCore->getModel());
        const std::shared_ptr<ChatMessage> message = gui->mCore->getModel()->getMonitor();
        const int before = historySize();
        // The spy is set before the send, so an insertion reported early is still counted.
        QSignalSpy inserted(mChatGui->mCore.get(), &ChatCore::eventsInserted);
        Q_EMIT gui->mCore->lSend();
        // Counts how often this very message, compared by pointer, occurs in all insertions
        // reported so far. Entries without a chat message are skipped.
        const auto entered = [&]() {
            int count = 0;
            for (const auto &arguments : inserted)
                for (const auto &entry : arguments.at(0).value<QList<QSharedPointer<EventLogCore>>>())
                    if (entry && entry->getChatMessageCore() && entry->getChatMessageCore()->getModel() &&
                        entry->getChatMessageCore()->getModel()->getMonitor() == message)
                        ++count;
            return count;
        };
        QTRY_COMPARE(entered(), 1);
        QTRY_COMPARE(historySize(), before + 1);
        // Sent again (a resend), it enters no history a second time.
        Q_EMIT gui->mCore->lSend(false);
        // Barrier: a resend already queued for the SIP-core thread is handled before this returns.
        // The next line then delivers what was posted back here, so a second insertion would show
        // in the count.
        onSip([]() {});
        QCoreApplication::sendPostedEvents();
        QCOMPARE(entered(), 1);
    }

    // Sent, the voice message enters the conversation as an outgoing message. (Its delivery needs a file server,
    // which the SIP core does not use yet: the core itself reports it undelivered.)
    void voiceMessageSent() {
        std::unique_ptr<RecorderGui> recorder;
        finishRecording(recorder);
        if (QTest::currentTestFailed()) return;
        const QString name = QFileInfo(recorder->getCore()->getFile()).fileName();
        // Earlier slots may have left messages in the shared room, so the growth is compared and
        // not the total.
        const int before = historySize();
        ChatUtils::sendVoiceRecordingMessage(recorder.get(), mChatGui);
        QTRY_COMPARE(historySize(), before + 1);
        std::shared_ptr<ChatMessage> last;
        onSip([&]() { last = mRoom->getLastMessageInHistory(); });
        QVERIFY(last && last->isOutgoing());
        QCOMPARE(int(last->getContents().size()), 1);
        QVERIFY(last->getContents().front()->isVoiceRecording());
        QCOMPARE(QString::fromStdString(last->getContents().front()->getName()), name);
    }

    // Missing inputs: nothing is built or sent; the preview object still exists (its value false), and no object at all
    // while the SIP core is not started.
    void voiceMessageMissingInputs_data() {
        QTest::addColumn<bool>("withRecorder");
        QTest::addColumn<bool>("withChat");
        QTest::newRow("no recorder") << false << true;
        QTest::newRow("no chat") << true << false;
        QTest::newRow("neither") << false << false;
    }
    void voiceMessageMissingInputs() {
        QFETCH(bool, withRecorder);
        QFETCH(bool, withChat);
        std::unique_ptr<RecorderGui> recorder;
        if (withRecorder) finishRecording(recorder);
        if (QTest::currentTestFailed()) return;
        ChatGui *chat = withChat ? mChatGui.data() : nullptr;
        const int before = historySize();
        std::unique_ptr<VariantObject> object(ChatUtils::createVoiceRecordingMessage(recorder.get(), chat));
        QVERIFY(object);
        ChatUtils::sendVoiceRecordingMessage(recorder.get(), chat);
        // That nothing happens cannot be polled for, so the queued work is let through and late
        // results get 200 ms to show up.
        onSip([]() {});
        QTest::qWait(200);
        // Over, with nothing made: false, not a value still to come.
        QCOMPARE(object->getValue(), QVariant(false));
        QCOMPARE(historySize(), before);

        App::getInstance()->setCoreStarted(false);
        QVERIFY(!ChatUtils::createVoiceRecordingMessage(recorder.get(), chat));
        App::getInstance()->setCoreStarted(true);
    }

    // The entry of a real call: its values come from the log; its chat is the log's chat room, the conversation
    // with the call's party that already exists. A log whose party has no conversation gives no chat and creates
    // none.
    void chatForCallLog() {
        bool placed = false;
        onSip([&]() { placed = ToolModel::createCall(aor("bob")); });
        QVERIFY(placed);
        // An absolute count again: no other slot places a call.
        QTRY_COMPARE(int(mCallee->incoming.size()), 1);
        // Bob has not answered, so the call ends while still incoming for him.
        onSip([&]() { mModel->getCore()->terminateAllCalls(); });
        QTRY_VERIFY(mBob->getCallsNb() == 0);
        int logs = 0;
        // The log is polled for, as it need not be there the moment bob's side has ended.
        QTRY_VERIFY((onSip([&]() { logs = int(mModel->getCore()->getCallLogs().size()); }), logs > 0));

        QSharedPointer<CallHistoryCore> entry;
        int rooms = -1;
        std::shared_ptr<ChatRoom> logRoom;
        // The number of rooms is taken before the stranger's log is asked for its room, so the
        // later comparison would reveal a room created by that question or by the action.
        onSip([&]() {
            auto logs = mModel->getCore()->getCallLogs();
            if (logs.empty()) return;
            logRoom = logs.front()->getChatRoom();
            entry = CallHistoryCore::create(logs.front());
            rooms = int(mModel->getCore()->getChatRooms().size());
        });
        QVERIFY(entry);
        // The entry is created on the SIP-core thread but must belong to this one, where the
        // interface uses it.
        QCOMPARE(entry->thread(), QThread::currentThread());
        QCOMPARE(entry->getRemoteAddress(), aor("bob"));
        QVERIFY(entry->isOutgoing());
        QVERIFY(!entry->isConference());
        QVERIFY(entry->getModel());
        // Compares pointers: the log must give the existing room object, not another one for the
        // same address.
        QCOMPARE(logRoom, mRoom);

        auto gui = new CallHistoryGui(entry);
        std::unique_ptr<VariantObject> object(QmlUtils::getChatForCallLog(gui));
        QVERIFY(object);
        QTRY_VERIFY(object->getValue().isValid());

        // A log of a call to somebody the user never wrote to.
        QSharedPointer<CallHistoryCore> stranger;
        bool strangerHasRoom = true;
        onSip([&]() {
            auto core = mModel->getCore();
            // This log is built by hand and no call is placed. It is tied to the core before it is
            // asked for its chat room.
            auto log = std::make_shared<CallLog>("no-conversation", Call::Dir::Outgoing,
                                                 Address::parse(aor("alice").toStdString()),
                                                 Address::parse(aor("nobody").toStdString()), std::time(nullptr));
            log->setCore(core);
            strangerHasRoom = log->getChatRoom() != nullptr;
            stranger = CallHistoryCore::create(log);
        });
        QVERIFY(stranger);
        QVERIFY(!strangerHasRoom);
        auto strangerGui = new CallHistoryGui(stranger);
        std::unique_ptr<VariantObject> none(QmlUtils::getChatForCallLog(strangerGui));
        QVERIFY(none);
        onSip([]() {});
        QTest::qWait(200);
        // The value stays invalid here, unlike the voice message with missing inputs, whose value
        // becomes false.
        QVERIFY(!none->getValue().isValid());
        // Starts at a value other than the -1 of rooms, so two counts that were never filled in
        // could not compare equal.
        int roomsAfter = -2;
        onSip([&]() { roomsAfter = int(mModel->getCore()->getChatRooms().size()); });
        QCOMPARE(roomsAfter, rooms);
        delete strangerGui;

        QVERIFY(!QmlUtils::getChatForCallLog(nullptr));
        // A wrapper without a core must be refused just like a null pointer.
        CallHistoryGui empty{QSharedPointer<CallHistoryCore>()};
        QVERIFY(!QmlUtils::getChatForCallLog(&empty));
        App::getInstance()->setCoreStarted(false);
        QVERIFY(!QmlUtils::getChatForCallLog(gui));
        App::getInstance()->setCoreStarted(true);
        delete gui;
    }
};

// The environment is set before the application object exists, because paths read from it at
// start-up would otherwise be the user's own.
static int runChatActionsTest(int argc, char *argv[]) {
    // A private home and runtime folder, so that the application object meets no other instance or user files.
    QTemporaryDir sandbox;
    for (const char *sub : {"home", "runtime", "config", "data", "tmp"})
        QDir(sandbox.path()).mkpath(QString::fromLatin1(sub));
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(sandbox.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (sandbox.path() + "/home").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (sandbox.path() + "/runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", (sandbox.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (sandbox.path() + "/data").toUtf8());
    // Temporary folders made from here on, such as the mDir of the test object, lie inside the
    // sandbox.
    qputenv("TMPDIR", (sandbox.path() + "/tmp").toUtf8());

    QByteArray program = argc > 0 ? QByteArray(argv[0]) : QByteArray("tst_chat_actions");
    // The application sees only the program name; the remaining arguments go to QtTest below.
    // These locals outlive the application object, which may keep referring to them.
    int appArgc = 1;
    char *appArgv[] = {program.data(), nullptr};
    auto app = App::create(appArgc, appArgv);
    int result = 0;
    {
        // The inner scope destroys the test object, with its timer, cores and folder, while the
        // application still exists.
        TestChatActions test;
        QVector<char *> testArgv{program.data()};
        for (int i = 1; i < argc; ++i)
            testArgv.append(argv[i]);
        // Arguments such as the name of a single test function reach QtTest this way, and the
        // result becomes the return value.
        result = QTest::qExec(&test, int(testArgv.size()), testArgv.data());
    }
    app->clean();
    app.reset();
    return result;
}
BREVANE_TEST_ENTRY(runChatActionsTest)

#include "tst_chat_actions.moc"
