// Two cores on 127.0.0.1 chatting through accounts of their own addresses (CPIM on): delivery and display
// notifications per participant, is-composing, replies, forwards, edits, retractions, reactions, ephemeral messages,
// mute, the room filter, what a restart of either core keeps (history, states, receipts still to send, timers), and
// the text search index kept in step with all of it.
#include "talvio/ChatTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QtTest>

#include <sqlite3.h>

#include <algorithm>

using namespace talvio;

namespace {

// What a message's listener heard.
struct MessageLog : ChatMessageListener {
    std::vector<ChatMessage::State> states;
    std::vector<std::pair<std::string, ChatMessage::State>> participants; // address, state
    std::vector<std::string> reactions;                                   // body, or "-" for a removal
    int edits = 0, retractions = 0, timers = 0, deletions = 0;
    void onMsgStateChanged(const std::shared_ptr<ChatMessage> &, ChatMessage::State state) override {
        states.push_back(state);
    }
    void onParticipantImdnStateChanged(const std::shared_ptr<ChatMessage> &,
                                       const std::shared_ptr<const ParticipantImdnState> &state) override {
        participants.emplace_back(state->getParticipant()->getAddress()->asStringUriOnly(), state->getState());
    }
    void onNewMessageReaction(const std::shared_ptr<ChatMessage> &,
                              const std::shared_ptr<const ChatMessageReaction> &reaction) override {
        reactions.push_back(reaction->getBody());
    }
    void onReactionRemoved(const std::shared_ptr<ChatMessage> &, const std::shared_ptr<const Address> &) override {
        reactions.push_back("-");
    }
    void onContentEdited(const std::shared_ptr<ChatMessage> &) override { ++edits; }
    void onRetracted(const std::shared_ptr<ChatMessage> &) override { ++retractions; }
    void onEphemeralMessageTimerStarted(const std::shared_ptr<ChatMessage> &) override { ++timers; }
    void onEphemeralMessageDeleted(const std::shared_ptr<ChatMessage> &) override { ++deletions; }
};

// What a room's listener heard.
struct RoomLog : ChatRoomListener {
    std::vector<bool> composing;
    std::vector<std::shared_ptr<ChatMessage>> received;
    std::vector<EventLog::Type> newEvents;
    int imdn = 0, edited = 0, retracted = 0, reactions = 0, ephemeralDeleted = 0, sent = 0;
    void onChatMessageSent(const RoomPtr &, const EventLogPtr &) override { ++sent; }
    void onIsComposingReceived(const RoomPtr &, const std::shared_ptr<const Address> &, bool isComposing) override {
        composing.push_back(isComposing);
    }
    void onMessageReceived(const RoomPtr &, const std::shared_ptr<ChatMessage> &message) override {
        received.push_back(message);
    }
    void onNewEvent(const RoomPtr &, const EventLogPtr &event) override { newEvents.push_back(event->getType()); }
    void onChatMessageParticipantImdnStateChanged(const RoomPtr &, const std::shared_ptr<ChatMessage> &,
                                                  const std::shared_ptr<const ParticipantImdnState> &) override {
        ++imdn;
    }
    void onMessageContentEdited(const RoomPtr &, const std::shared_ptr<ChatMessage> &) override { ++edited; }
    void onMessageRetracted(const RoomPtr &, const std::shared_ptr<ChatMessage> &) override { ++retracted; }
    void onNewMessageReaction(const RoomPtr &, const std::shared_ptr<ChatMessage> &,
                              const std::shared_ptr<const ChatMessageReaction> &) override {
        ++reactions;
    }
    void onEphemeralMessageDeleted(const RoomPtr &, const EventLogPtr &) override { ++ephemeralDeleted; }
};

std::vector<std::string> textsOf(const std::list<std::shared_ptr<EventLog>> &events) {
    std::vector<std::string> texts;
    for (const auto &event : events)
        texts.push_back(event->getChatMessage() ? event->getChatMessage()->getUtf8Text() : "notice");
    return texts;
}

int rank(ChatMessage::State state) {
    using S = ChatMessage::State;
    return state == S::InProgress ? 1 : state == S::Delivered ? 2 : state == S::DeliveredToUser ? 3 : 4;
}

} // namespace

class TalvioChatRichTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void receiptsPerParticipantSurviveRestarts();
    void isComposing();
    void repliesAndForwards();
    void forwardToAnotherRoom();
    void editsAndRetractions();
    void reactions();
    void ephemeralMessagesExpireOnBothSides();
    void ephemeralTimerRunsAcrossARestart();
    void stopLetsAnUnansweredMessageGo();
    void muteAndFilter();
    void encryptedChatIsRefused();
    void textIndexFollowsTheHistory();
    void textSearchTakesTheTextAsTyped();

private:
    void iterateUntil(const std::function<bool()> &done, int ms = 5000) {
        talvio_test::iterateUntil({mA, mB}, done, ms);
    }
    // A message from a to b, delivered; the message b received.
    std::shared_ptr<ChatMessage> exchange(const std::shared_ptr<ChatRoom> &room, const std::string &text,
                                          const std::shared_ptr<RoomLog> &peerLog);
    void restart(std::shared_ptr<Core> &core, const QString &name, const QString &user) {
        mCores->stop(name, core);
        core = mCores->start(name, user);
        QVERIFY(core);
    }

    QTemporaryDir mDir;
    std::unique_ptr<chat_test::Cores> mCores;
    std::shared_ptr<Core> mA, mB, mC;
    int mRun = 0;
    QString mNameA, mNameB;
};

namespace {
// The text search index of a database beside its contents: the texts it holds, the plain-text contents there are,
// and the texts of the index that match no content (gone, or with another text).
struct IndexState {
    int64_t indexed = -1, texts = -1, strays = -1;
    bool inStep() const { return indexed == texts && strays == 0; }
};
IndexState indexState(const QString &database) {
    IndexState state;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT COUNT(*) FROM chat_search), (SELECT COUNT(*) FROM chat_content WHERE "
                           "lower(type) = 'text' AND lower(subtype) = 'plain'), (SELECT COUNT(*) FROM chat_search s "
                           "LEFT JOIN chat_content c ON c.id = s.rowid WHERE c.id IS NULL OR CAST(c.body AS TEXT) IS "
                           "NOT s.body)",
                           -1, &q, nullptr);
        if (q && sqlite3_step(q) == SQLITE_ROW) {
            state.indexed = sqlite3_column_int64(q, 0);
            state.texts = sqlite3_column_int64(q, 1);
            state.strays = sqlite3_column_int64(q, 2);
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return state;
}
bool execSql(const QString &database, const char *sql) {
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
} // namespace

void TalvioChatRichTest::initTestCase() {
    QVERIFY(mDir.isValid());
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
}

void TalvioChatRichTest::cleanup() {
    for (auto *core : {&mA, &mB, &mC})
        if (*core) (*core)->stop();
    mA.reset();
    mB.reset();
    mC.reset();
}

std::shared_ptr<ChatMessage> TalvioChatRichTest::exchange(const std::shared_ptr<ChatRoom> &room,
                                                          const std::string &text,
                                                          const std::shared_ptr<RoomLog> &peerLog) {
    const size_t before = peerLog->received.size();
    auto message = room->createMessageFromUtf8(text);
    message->send();
    iterateUntil([&] {
        return peerLog->received.size() > before && message->getState() == ChatMessage::State::DeliveredToUser;
    });
    return peerLog->received.size() > before ? peerLog->received.back() : nullptr;
}

void TalvioChatRichTest::receiptsPerParticipantSurviveRestarts() {
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("receipts"));
    QDir().mkpath(mDir.filePath("receipts"));
    mA = mCores->start("alice", "alice");
    mB = mCores->start("bob", "bob");
    QVERIFY(mA && mB);
    auto room = mCores->roomTo(mA, mB);
    QVERIFY(room);
    auto message = room->createMessageFromUtf8("did you get it?");
    auto log = std::make_shared<MessageLog>();
    message->addListener(log);
    auto roomLog = std::make_shared<RoomLog>();
    room->addListener(roomLog);
    const time_t sent = ::time(nullptr);
    message->send();
    iterateUntil([&] { return message->getState() == ChatMessage::State::DeliveredToUser; });
    QCOMPARE(message->getState(), ChatMessage::State::DeliveredToUser);
    // the peer is listed under the state it reached, with when it got there
    const std::string bob = mCores->addressOf(mB)->asStringUriOnly();
    auto delivered = message->getParticipantsByImdnState(ChatMessage::State::DeliveredToUser);
    QCOMPARE(delivered.size(), size_t(1));
    QCOMPARE(delivered.front()->getParticipant()->getAddress()->asStringUriOnly(), bob);
    QVERIFY(delivered.front()->getStateChangeTime() >= sent);
    QVERIFY(message->getParticipantsByImdnState(ChatMessage::State::Displayed).empty());
    QVERIFY(!log->participants.empty());
    QCOMPARE(log->participants.back(), std::make_pair(bob, ChatMessage::State::DeliveredToUser));
    QCOMPARE(roomLog->imdn, int(log->participants.size()));
    // announced as sent once, whichever came first of the answer and the peer's notification
    QCOMPARE(roomLog->sent, 1);

    // The receiver restarts before its user reads the message: the display notification still goes out once read.
    restart(mB, "bob", "bob");
    auto roomB = chat_test::Cores::onlyRoom(mB);
    QVERIFY(roomB);
    QCOMPARE(roomB->getUnreadMessagesCount(), 1);
    QCOMPARE(mB->getUnreadChatMessageCountFromActiveLocals(), 1);
    // The sender restarts too: its message waits for the notification in the database.
    const std::string id = message->getMessageId();
    message.reset();
    restart(mA, "alice", "alice");
    roomB->markAsRead();
    auto roomA = chat_test::Cores::onlyRoom(mA);
    QVERIFY(roomA);
    iterateUntil([&] {
        auto m = roomA->findMessage(id);
        return m && m->getState() == ChatMessage::State::Displayed;
    });
    auto again = roomA->findMessage(id);
    QVERIFY(again);
    QCOMPARE(again->getState(), ChatMessage::State::Displayed);
    QCOMPARE(again->getParticipantsByImdnState(ChatMessage::State::Displayed).size(), size_t(1));
    QVERIFY(again->getParticipantsByImdnState(ChatMessage::State::DeliveredToUser).empty());
    // and the states never went backwards on the way
    for (size_t i = 1; i < log->states.size(); ++i)
        QVERIFY(rank(log->states[i - 1]) < rank(log->states[i]));
    // Stored: a third start reads the same.
    restart(mA, "alice", "alice");
    auto stored = chat_test::Cores::onlyRoom(mA)->getLastMessageInHistory();
    QCOMPARE(stored->getState(), ChatMessage::State::Displayed);
    QCOMPARE(stored->getParticipantsByImdnState(ChatMessage::State::Displayed).front()->getStateChangeTime() > 0, true);
}

void TalvioChatRichTest::isComposing() {
    QDir().mkpath(mDir.filePath("composing"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("composing"));
    // The local user counts as stopped after a second without typing.
    mA = mCores->start("alice", "alice", "[chat]\ncomposing_idle_timeout=1\n");
    mB = mCores->start("bob", "bob");
    QVERIFY(mA && mB);
    auto room = mCores->roomTo(mA, mB);
    auto roomB = mCores->roomTo(mB, mA);
    auto logB = std::make_shared<RoomLog>();
    roomB->addListener(logB);
    room->composeTextMessage();
    iterateUntil([&] { return roomB->isRemoteComposing(); });
    QVERIFY(roomB->isRemoteComposing());
    QCOMPARE(logB->composing, std::vector<bool>{true});
    // typing on does not send again; stopping sends "idle"
    room->composeTextMessage();
    iterateUntil([&] { return !roomB->isRemoteComposing(); }, 4000);
    QVERIFY(!roomB->isRemoteComposing());
    QCOMPARE(logB->composing, (std::vector<bool>{true, false}));
    // a message ends the typing too
    room->composeTextMessage();
    iterateUntil([&] { return roomB->isRemoteComposing(); });
    QVERIFY(roomB->isRemoteComposing());
    room->createMessageFromUtf8("done typing")->send();
    iterateUntil([&] { return logB->received.size() == 1; });
    QVERIFY(!roomB->isRemoteComposing());
    QCOMPARE(logB->composing, (std::vector<bool>{true, false, true, false}));
}

void TalvioChatRichTest::repliesAndForwards() {
    QDir().mkpath(mDir.filePath("replies"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("replies"));
    mA = mCores->start("alice", "alice");
    mB = mCores->start("bob", "bob");
    QVERIFY(mA && mB);
    auto room = mCores->roomTo(mA, mB);
    auto logA = std::make_shared<RoomLog>();
    room->addListener(logA);
    auto roomB = mCores->roomTo(mB, mA);
    auto logB = std::make_shared<RoomLog>();
    roomB->addListener(logB);
    auto original = room->createMessageFromUtf8("lunch at noon?");
    original->send();
    iterateUntil([&] { return logB->received.size() == 1; });
    QCOMPARE(logB->received.size(), size_t(1));
    auto originalB = logB->received.front();

    auto reply = roomB->createReplyMessage(originalB);
    QVERIFY(reply);
    QVERIFY(reply->isReply());
    reply->addUtf8TextContent("yes!");
    reply->send();
    QVERIFY(reply->getEventLog()); // a reply enters the history as it is sent
    iterateUntil([&] { return logA->received.size() == 1; });
    QCOMPARE(logA->received.size(), size_t(1));
    auto replyA = logA->received.front();
    QVERIFY(replyA->isReply());
    QCOMPARE(replyA->getReplyMessageId(), original->getMessageId());
    QCOMPARE(replyA->getReplyMessage(), original);
    QCOMPARE(replyA->getUtf8Text(), std::string("yes!"));
    // a message of another room is not answered here
    QVERIFY(!room->createReplyMessage(originalB));

    // A forward of the reply back to its sender: marked as coming from bob.
    auto forward = room->createForwardMessage(replyA);
    QVERIFY(forward && forward->isForward());
    forward->send();
    iterateUntil([&] { return logB->received.size() == 2; });
    QCOMPARE(logB->received.size(), size_t(2));
    auto forwardB = logB->received.back();
    QVERIFY(forwardB->isForward());
    QCOMPARE(forwardB->getForwardInfo(), mCores->addressOf(mB)->asStringUriOnly());
    QCOMPARE(forwardB->getUtf8Text(), std::string("yes!"));
    QVERIFY(!forwardB->isReply());

    // Both survive a restart.
    restart(mA, "alice", "alice");
    auto history = chat_test::Cores::onlyRoom(mA)->getHistory();
    QCOMPARE(textsOf(history), (std::vector<std::string>{"lunch at noon?", "yes!", "yes!"}));
    auto storedReply = (*std::next(history.begin()))->getChatMessage();
    QVERIFY(storedReply->isReply());
    QCOMPARE(storedReply->getReplyMessage()->getUtf8Text(), std::string("lunch at noon?"));
    QVERIFY(history.back()->getChatMessage()->isForward());
}

// A message that alice received from bob, forwarded into her conversation with carol: carol receives it marked as a
// forward of bob's, and the conversation with bob keeps only what was written there.
void TalvioChatRichTest::forwardToAnotherRoom() {
    QDir().mkpath(mDir.filePath("forward-rooms"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("forward-rooms"));
    mA = mCores->start("alice", "alice");
    mB = mCores->start("bob", "bob");
    mC = mCores->start("carol", "carol");
    QVERIFY(mA && mB && mC);
    auto untilDone = [&](const std::function<bool()> &done) { talvio_test::iterateUntil({mA, mB, mC}, done, 5000); };
    auto roomBA = mCores->roomTo(mB, mA);
    auto logA = std::make_shared<RoomLog>();
    mCores->roomTo(mA, mB)->addListener(logA);
    roomBA->createMessageFromUtf8("pass it on")->send();
    untilDone([&] { return logA->received.size() == 1; });
    QCOMPARE(logA->received.size(), size_t(1));
    auto fromBob = logA->received.front();
    QVERIFY(!fromBob->isForward());

    auto roomAC = mCores->roomTo(mA, mC);
    auto logC = std::make_shared<RoomLog>();
    mCores->roomTo(mC, mA)->addListener(logC);
    auto forward = roomAC->createForwardMessage(fromBob);
    QVERIFY(forward && forward->isForward());
    QCOMPARE(forward->getChatRoom(), roomAC);
    forward->send();
    untilDone([&] { return logC->received.size() == 1; });
    QCOMPARE(logC->received.size(), size_t(1));
    auto atCarol = logC->received.front();
    QVERIFY(atCarol->isForward());
    QCOMPARE(atCarol->getForwardInfo(), mCores->addressOf(mB)->asStringUriOnly());
    QCOMPARE(atCarol->getUtf8Text(), std::string("pass it on"));
    QCOMPARE(atCarol->getChatRoom()->getPeerAddress()->asStringUriOnly(), mCores->addressOf(mA)->asStringUriOnly());

    QCOMPARE(textsOf(roomAC->getHistory()), (std::vector<std::string>{"pass it on"}));
    QVERIFY(roomAC->getHistory().back()->getChatMessage()->isOutgoing());
    QCOMPARE(textsOf(fromBob->getChatRoom()->getHistory()), (std::vector<std::string>{"pass it on"}));
    QVERIFY(!fromBob->getChatRoom()->getHistory().back()->getChatMessage()->isForward());
}

void TalvioChatRichTest::editsAndRetractions() {
    QDir().mkpath(mDir.filePath("edits"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("edits"));
    mA = mCores->start("alice", "alice");
    mB = mCores->start("bob", "bob");
    QVERIFY(mA && mB);
    auto room = mCores->roomTo(mA, mB);
    auto roomB = mCores->roomTo(mB, mA);
    auto logB = std::make_shared<RoomLog>();
    roomB->addListener(logB);
    auto messageB = exchange(room, "teh typo", logB);
    QVERIFY(messageB);
    auto message = room->getLastMessageInHistory();
    QVERIFY(message->isEditable());
    QVERIFY(message->isRetractable());
    // what the local user did not send cannot be changed
    QVERIFY(!messageB->isEditable());
    QVERIFY(!roomB->createReplacesMessage(messageB));
    auto seenB = std::make_shared<MessageLog>();
    messageB->addListener(seenB);
    auto seenA = std::make_shared<MessageLog>();
    message->addListener(seenA);

    auto edit = room->createReplacesMessage(message);
    QVERIFY(edit);
    edit->addUtf8TextContent("the typo, fixed");
    edit->send();
    QVERIFY(!edit->getEventLog()); // the edit changes the message; it is no entry of its own
    iterateUntil([&] { return seenB->edits == 1 && seenA->edits == 1; });
    QCOMPARE(seenA->edits, 1);
    QCOMPARE(message->getUtf8Text(), std::string("the typo, fixed"));
    QVERIFY(message->isEdited());
    QCOMPARE(seenB->edits, 1);
    QCOMPARE(logB->edited, 1);
    QCOMPARE(messageB->getUtf8Text(), std::string("the typo, fixed"));
    QVERIFY(messageB->isEdited());
    QCOMPARE(room->getHistorySize(), 1);
    QCOMPARE(roomB->getHistorySize(), 1);

    room->retractMessage(message);
    iterateUntil([&] { return seenB->retractions == 1 && seenA->retractions == 1; });
    QVERIFY(message->isRetracted());
    QVERIFY(message->getContents().empty());
    QVERIFY(!message->isRetractable());
    QVERIFY(messageB->isRetracted());
    QVERIFY(messageB->getContents().empty());
    QCOMPARE(logB->retracted, 1);
    QCOMPARE(roomB->getHistorySize(), 1); // it stays, as retracted
    // a retracted message is no longer found by its text
    QVERIFY(!roomB->searchChatMessageByText("typo", nullptr, ChatRoom::SearchDirection::Up));

    restart(mB, "bob", "bob");
    auto stored = chat_test::Cores::onlyRoom(mB)->getLastMessageInHistory();
    QVERIFY(stored->isRetracted());
    QVERIFY(stored->isEdited());
    QVERIFY(stored->getContents().empty());
}

void TalvioChatRichTest::reactions() {
    QDir().mkpath(mDir.filePath("reactions"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("reactions"));
    mA = mCores->start("alice", "alice");
    mB = mCores->start("bob", "bob");
    QVERIFY(mA && mB);
    auto room = mCores->roomTo(mA, mB);
    auto roomB = mCores->roomTo(mB, mA);
    auto logB = std::make_shared<RoomLog>();
    roomB->addListener(logB);
    auto messageB = exchange(room, "party tonight", logB);
    QVERIFY(messageB);
    auto message = room->getLastMessageInHistory();
    auto seenA = std::make_shared<MessageLog>();
    message->addListener(seenA);
    auto seenB = std::make_shared<MessageLog>();
    messageB->addListener(seenB);

    const std::string thumbs = "\xF0\x9F\x91\x8D", heart = "\xE2\x9D\xA4\xEF\xB8\x8F";
    messageB->createReaction(thumbs)->send();
    iterateUntil([&] { return seenA->reactions.size() == 1; });
    QCOMPARE(seenA->reactions, std::vector<std::string>{thumbs});
    QCOMPARE(seenB->reactions, std::vector<std::string>{thumbs}); // the sender's own copy at once
    QCOMPARE(messageB->getOwnReaction()->getBody(), thumbs);
    QVERIFY(!message->getOwnReaction());
    QCOMPARE(message->getReactions().size(), size_t(1));
    QVERIFY(message->getReactions().front()->getFromAddress()->weakEqual(mCores->addressOf(mB)));
    // a new reaction of the same participant replaces its earlier one
    messageB->createReaction(heart)->send();
    message->createReaction(thumbs)->send();
    iterateUntil([&] { return seenA->reactions.size() == 3 && seenB->reactions.size() == 3; });
    QCOMPARE(message->getReactions().size(), size_t(2));
    QCOMPARE(messageB->getReactions().size(), size_t(2));
    QCOMPARE(messageB->getOwnReaction()->getBody(), heart);
    QCOMPARE(message->getOwnReaction()->getBody(), thumbs);
    // an empty reaction takes it back
    messageB->createReaction("")->send();
    iterateUntil([&] { return seenA->reactions.size() == 4; });
    QCOMPARE(seenA->reactions.back(), std::string("-"));
    QCOMPARE(message->getReactions().size(), size_t(1));
    QVERIFY(!messageB->getOwnReaction());

    restart(mA, "alice", "alice");
    auto stored = chat_test::Cores::onlyRoom(mA)->getLastMessageInHistory();
    QCOMPARE(stored->getReactions().size(), size_t(1));
    QCOMPARE(stored->getOwnReaction()->getBody(), thumbs);
}

void TalvioChatRichTest::ephemeralMessagesExpireOnBothSides() {
    QDir().mkpath(mDir.filePath("ephemeral"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("ephemeral"));
    mA = mCores->start("alice", "alice");
    mB = mCores->start("bob", "bob");
    QVERIFY(mA && mB);
    auto room = mCores->roomTo(mA, mB);
    auto logA = std::make_shared<RoomLog>();
    room->addListener(logA);
    room->activateEphemeral(2, 0);
    QVERIFY(room->ephemeralEnabled());
    QCOMPARE(room->getEphemeralLifetime(), 2L);
    // the change is a notice of the history
    QCOMPARE(room->getHistorySize(), 1);
    QCOMPARE(room->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)), 0);
    auto notice = room->getHistory().front();
    QCOMPARE(notice->getType(), EventLog::Type::ConferenceEphemeralMessageEnabled);
    QCOMPARE(notice->getEphemeralMessageLifetime(), 2L);

    auto roomB = mCores->roomTo(mB, mA);
    auto logB = std::make_shared<RoomLog>();
    roomB->addListener(logB);
    auto message = room->createMessageFromUtf8("this will self-destruct");
    auto seenA = std::make_shared<MessageLog>();
    message->addListener(seenA);
    message->send();
    QVERIFY(message->isEphemeral());
    iterateUntil([&] { return logB->received.size() == 1; });
    auto messageB = logB->received.front();
    QVERIFY(messageB->isEphemeral());
    QCOMPARE(messageB->getEphemeralLifetime(), 2L);
    QCOMPARE(messageB->getEphemeralExpireTime(), time_t(0)); // not read yet: no timer
    auto seenB = std::make_shared<MessageLog>();
    messageB->addListener(seenB);
    // reading starts the timers, on the reader's side and, once notified, on the sender's
    const time_t read = ::time(nullptr);
    roomB->markAsRead();
    iterateUntil([&] { return seenA->timers == 1 && seenB->timers == 1; });
    QVERIFY(messageB->getEphemeralExpireTime() >= read + 2);
    QVERIFY(message->getEphemeralExpireTime() >= read + 2);
    iterateUntil([&] { return seenA->deletions == 1 && seenB->deletions == 1; }, 6000);
    QCOMPARE(seenA->deletions, 1);
    QCOMPARE(seenB->deletions, 1);
    QCOMPARE(logA->ephemeralDeleted, 1);
    QCOMPARE(room->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)), 0);
    QCOMPARE(roomB->getHistorySize(), 0);
    // messages sent once it is off are kept
    room->deactivateEphemeral();
    QCOMPARE(room->getHistory().back()->getType(), EventLog::Type::ConferenceEphemeralMessageDisabled);
    auto kept = room->createMessageFromUtf8("for good");
    kept->send();
    QVERIFY(!kept->isEphemeral());
    // both notices were announced as new events
    iterateUntil([&] { return logA->newEvents.size() >= 2; }, 1000);
    QCOMPARE(logA->newEvents, (std::vector<EventLog::Type>{EventLog::Type::ConferenceEphemeralMessageEnabled,
                                                           EventLog::Type::ConferenceEphemeralMessageDisabled}));
}

void TalvioChatRichTest::ephemeralTimerRunsAcrossARestart() {
    QDir().mkpath(mDir.filePath("ephemeral-restart"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("ephemeral-restart"));
    mA = mCores->start("alice", "alice");
    mB = mCores->start("bob", "bob");
    QVERIFY(mA && mB);
    auto room = mCores->roomTo(mA, mB);
    room->activateEphemeral(2, 0);
    auto roomB = mCores->roomTo(mB, mA);
    auto logB = std::make_shared<RoomLog>();
    roomB->addListener(logB);
    room->createMessageFromUtf8("gone soon")->send();
    room->deactivateEphemeral();
    room->createMessageFromUtf8("kept")->send();
    iterateUntil([&] { return logB->received.size() == 2; });
    roomB->markAsRead();
    // The reader stops before the time is up and starts again after it: the message is gone at the start, the
    // other one stays.
    iterateUntil([&] { return false; }, 200);
    mCores->stop("bob", mB);
    roomB.reset();
    logB->received.clear();
    QTest::qWait(2500);
    mB = mCores->start("bob", "bob");
    QVERIFY(mB);
    iterateUntil([&] { return chat_test::Cores::onlyRoom(mB)->getHistorySize() == 1; }, 2000);
    QCOMPARE(textsOf(chat_test::Cores::onlyRoom(mB)->getHistory()), std::vector<std::string>{"kept"});
}

// A peer that takes a message and never answers it: the core's stop lets the request go, the SIP stack shuts down at
// once and the core starts again on its port (the shutdown waited for the answer, gave up after 5 s and left the stack
// running, its port bound).
void TalvioChatRichTest::stopLetsAnUnansweredMessageGo() {
    const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            ::getsockname(silent, reinterpret_cast<sockaddr *>(&a), &len) == 0);
    QDir().mkpath(mDir.filePath("silent-peer"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("silent-peer"));
    mA = mCores->start("alice", "alice");
    QVERIFY(mA);
    auto params = mA->createConferenceParams(nullptr);
    params->enableChat(true);
    params->getChatParams()->setBackend(ChatRoom::Backend::Basic);
    auto room = mA->createChatRoom(
            params, {Address::parse(QStringLiteral("sip:carol@127.0.0.1:%1").arg(ntohs(a.sin_port)).toStdString())});
    QVERIFY(room);
    room->createMessageFromUtf8("anyone there?")->send();
    char datagram[4096];
    iterateUntil([&] { return ::recv(silent, datagram, sizeof datagram, MSG_DONTWAIT) > 0; });
    const auto logged = talvio_test::loggedWhile([&] { mCores->stop("alice", mA); });
    ::close(silent);
    QCOMPARE(QString::fromStdString(talvio_test::stopWaited(logged)), QString());
    mA = mCores->start("alice", "alice");
    QVERIFY(mA);
}

void TalvioChatRichTest::muteAndFilter() {
    QDir().mkpath(mDir.filePath("filter"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("filter"));
    mA = mCores->start("alice", "alice");
    QVERIFY(mA);
    auto params = mA->createConferenceParams(nullptr);
    params->enableChat(true);
    auto carol = mA->createChatRoom(params, {Address::parse("\"Carol Singer\" <sip:carol@example.org>")});
    auto dave = mA->createChatRoom(params, {Address::parse("sip:dave@example.net")});
    auto erin = mA->createChatRoom(params, {Address::parse("sip:e123@example.net")});
    QVERIFY(carol && dave && erin);
    // a contact gives the last one a name
    auto contact = mA->createFriend();
    contact->setName("Erin Brook");
    contact->setAddress(Address::parse("sip:e123@example.net"));
    mA->getDefaultFriendList()->addFriend(contact);
    // the newest first
    talvio_chat_message_t *m =
            talvio_chat_room_create_message_2(toC(dave), "x", nullptr, 2, ::time(nullptr) + 60, 1, 1);
    talvio_chat_message_store(m);
    talvio_chat_message_unref(m);

    auto account = mA->getDefaultAccount();
    auto names = [](const std::list<std::shared_ptr<ChatRoom>> &rooms) {
        std::vector<std::string> out;
        for (const auto &room : rooms)
            out.push_back(room->getPeerAddress()->getUsername());
        return out;
    };
    QCOMPARE(names(account->filterChatRooms("")).front(), std::string("dave"));
    QCOMPARE(account->filterChatRooms("").size(), size_t(3));
    QCOMPARE(names(account->filterChatRooms("SINGER")), std::vector<std::string>{"carol"});
    QCOMPARE(names(account->filterChatRooms("example.net")).size(), size_t(2));
    QCOMPARE(names(account->filterChatRooms("brook")), std::vector<std::string>{"e123"});
    QVERIFY(account->filterChatRooms("nobody").empty());
    QVERIFY(account->filterChatRooms("%").empty());

    dave->setMuted(true);
    const std::string id = dave->getIdentifier();
    mCores->stop("alice", mA);
    carol.reset();
    dave.reset();
    erin.reset();
    mA = mCores->start("alice", "alice");
    for (const auto &room : mA->getChatRooms())
        QCOMPARE(room->getMuted(), room->getIdentifier() == id);
}

void TalvioChatRichTest::encryptedChatIsRefused() {
    QDir().mkpath(mDir.filePath("encrypted"));
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath("encrypted"));
    mA = mCores->start("alice", "alice");
    mB = mCores->start("bob", "bob");
    QVERIFY(mA && mB);
    QVERIFY(!mA->limeX3DhAvailable());
    auto params = mA->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setSecurityLevel(Conference::SecurityLevel::EndToEnd);
    QVERIFY(!mA->createChatRoom(params, {mCores->addressOf(mB)}));
    QVERIFY(mA->getChatRooms().empty());
    // An account that demands encrypted messages: its rooms take nothing, nothing goes out in the clear.
    auto accountParams = mA->getDefaultAccount()->getParams()->clone();
    accountParams->setInstantMessagingEncryptionMandatory(true);
    mA->getDefaultAccount()->setParams(accountParams);
    auto room = mCores->roomTo(mA, mB);
    QVERIFY(room);
    QVERIFY(room->isReadOnly());
    auto message = room->createMessageFromUtf8("secret");
    message->send();
    QCOMPARE(message->getState(), ChatMessage::State::NotDelivered);
    iterateUntil([&] { return !mB->getChatRooms().empty(); }, 500);
    QVERIFY(mB->getChatRooms().empty());
}

// The index that the text search reads follows every change of the texts: messages stored, edited, retracted,
// deleted, expired, a history and a room deleted; a database of an earlier version gets it, built once for the
// history already there. A search of three characters or more reads it (letter case folded beyond ASCII).
void TalvioChatRichTest::textIndexFollowsTheHistory() {
    const QString folder = mDir.filePath("text-index");
    QDir().mkpath(folder);
    const QString databaseA = QDir(folder).filePath("alice.db"), databaseB = QDir(folder).filePath("bob.db");
    mCores = std::make_unique<chat_test::Cores>(folder);
    mA = mCores->start("alice", "alice");
    mB = mCores->start("bob", "bob");
    QVERIFY(mA && mB);
    auto room = mCores->roomTo(mA, mB);
    auto roomB = mCores->roomTo(mB, mA);
    auto logB = std::make_shared<RoomLog>();
    roomB->addListener(logB);
    constexpr auto Up = ChatRoom::SearchDirection::Up;
    auto texts = [](const QString &database) { return indexState(database).texts; };
    auto finds = [&](const std::shared_ptr<ChatRoom> &r, const std::string &text) {
        auto event = r->searchChatMessageByText(text, nullptr, Up);
        return event && event->getChatMessage() ? event->getChatMessage()->getUtf8Text() : std::string();
    };

    QVERIFY(exchange(room, "teh typo", logB));
    auto doomed = exchange(room, "to be deleted", logB);
    QVERIFY(doomed);
    QVERIFY(exchange(room, "Un \xC3\xA9t\xC3\xA9 chaud", logB)); // "Un été chaud"
    QVERIFY(indexState(databaseA).inStep() && indexState(databaseB).inStep());
    QCOMPARE(texts(databaseB), int64_t(3));
    QCOMPARE(finds(roomB, "TYPO"), std::string("teh typo"));
    QCOMPARE(finds(roomB, "\xC3\x89T\xC3\x89"), std::string("Un \xC3\xA9t\xC3\xA9 chaud")); // "ÉTÉ"

    // An edit: the new text is found, the old one no longer.
    auto message = room->getHistoryRange(2, 3).front()->getChatMessage();
    auto seenB = std::make_shared<MessageLog>();
    logB->received.front()->addListener(seenB);
    auto edit = room->createReplacesMessage(message);
    QVERIFY(edit);
    edit->addUtf8TextContent("the typo, fixed");
    edit->send();
    iterateUntil([&] { return seenB->edits == 1; });
    QVERIFY(indexState(databaseA).inStep() && indexState(databaseB).inStep());
    QCOMPARE(finds(roomB, "fixed"), std::string("the typo, fixed"));
    QCOMPARE(finds(roomB, "teh"), std::string());
    // A retraction: its text leaves the index.
    room->retractMessage(message);
    iterateUntil([&] { return seenB->retractions == 1; });
    QVERIFY(indexState(databaseA).inStep() && indexState(databaseB).inStep());
    QCOMPARE(texts(databaseB), int64_t(2));
    QCOMPARE(finds(roomB, "fixed"), std::string());
    // A deleted message.
    roomB->deleteMessage(doomed);
    QVERIFY(indexState(databaseB).inStep());
    QCOMPARE(texts(databaseB), int64_t(1));
    // An ephemeral message, once expired on both sides.
    room->activateEphemeral(1, 0);
    auto ephemeral = room->createMessageFromUtf8("self-destructing words");
    auto seenA = std::make_shared<MessageLog>();
    ephemeral->addListener(seenA);
    ephemeral->send();
    iterateUntil([&] { return logB->received.size() == 4; });
    QCOMPARE(texts(databaseB), int64_t(2));
    roomB->markAsRead();
    iterateUntil([&] { return seenA->deletions == 1 && logB->ephemeralDeleted == 1; }, 6000);
    QVERIFY(indexState(databaseA).inStep() && indexState(databaseB).inStep());
    QCOMPARE(texts(databaseB), int64_t(1));
    QCOMPARE(finds(roomB, "destructing"), std::string());
    // A deleted history, a deleted room.
    roomB->deleteHistory();
    QVERIFY(indexState(databaseB).inStep());
    QCOMPARE(texts(databaseB), int64_t(0));
    mA->deleteChatRoom(room);
    QVERIFY(indexState(databaseA).inStep());
    QCOMPARE(texts(databaseA), int64_t(0));

    // A database of an earlier version (no index, no triggers) with a history written meanwhile: the index is made
    // at the next start, for all of it, and kept in step from then on.
    room.reset();
    exchange(mCores->roomTo(mB, mA), "written before the index", std::make_shared<RoomLog>());
    mA->stop();
    mA.reset();
    QVERIFY(execSql(databaseA, "DROP TRIGGER chat_search_insert; DROP TRIGGER chat_search_delete; "
                               "DROP TRIGGER chat_search_update; DROP TABLE chat_search;"));
    mA = mCores->start("alice", "alice");
    QVERIFY(mA);
    auto again = chat_test::Cores::onlyRoom(mA);
    QVERIFY(again);
    QCOMPARE(indexState(databaseA).indexed, int64_t(1));
    QVERIFY(indexState(databaseA).inStep());
    QCOMPARE(finds(again, "BEFORE THE"), std::string("written before the index"));
    again->createMessageFromUtf8("and after it")->send();
    QVERIFY(indexState(databaseA).inStep());
    QCOMPARE(indexState(databaseA).indexed, int64_t(2));
}

// A search text is the literal text typed, whatever the index's query language makes of it (quotes, stars, minus,
// caret, colon, parentheses, NEAR, AND/OR/NOT) and with NUL bytes; letter case is ignored beyond ASCII for short texts
// as for long ones. The stored history (read through the index) and the history in memory give the same answers.
void TalvioChatRichTest::textSearchTakesTheTextAsTyped() {
    const QString folder = mDir.filePath("literal-search");
    QDir().mkpath(folder);
    mCores = std::make_unique<chat_test::Cores>(folder);
    mA = mCores->start("alice", "alice");
    QVERIFY(mA);
    auto params = mA->createConferenceParams(nullptr);
    params->enableChat(true);
    auto room = mA->createChatRoom(params, {Address::parse("sip:pbx-peer@example.org")});
    QVERIFY(room);
    const std::string syntax = "say \"hi\" to *all* -now ^caret: (a OR b) NEAR(x y) AND NOT z";
    const std::string summer = "Un \xC3\xA9t\xC3\xA9 chaud"; // "Un été chaud"
    const std::string beer = "\xC3\x84rger \xC3\xBC"
                             "ber \xC3\x98l"; // "Ärger über Øl"
    const std::string nul("before\0after", 12);
    // Stored as the PBX's chat synchronisation imports them, and one with a NUL byte as it is sent.
    const time_t base = ::time(nullptr) - 1000;
    int step = 0;
    for (const auto &text : {syntax, summer, beer, std::string("plain filler")}) {
        talvio_chat_message_t *m =
                talvio_chat_room_create_message_2(toC(room), text.c_str(), nullptr, 2, base + step++, 1, 1);
        QVERIFY(m);
        QVERIFY(talvio_chat_message_store(m) != 0);
        talvio_chat_message_unref(m);
    }
    QVERIFY(room->createMessageFromUtf8(nul)->store() > 0);
    room.reset();
    restart(mA, "alice", "alice");
    room = chat_test::Cores::onlyRoom(mA);
    QVERIFY(room);

    const std::vector<std::pair<std::string, std::string>> cases = {
            {"\"hi\"", syntax},
            {"hi\" to", syntax},
            {"\"", syntax},
            {"*all*", syntax},
            {"-now", syntax},
            {"^caret:", syntax},
            {"(a OR b)", syntax},
            {"NEAR(x y)", syntax},
            {"AND NOT", syntax},
            {"\xC3\x89T\xC3\x89", summer}, // "ÉTÉ"
            {"\xC3\x89", summer},          // "É"
            {"\xC3\xA4RGER", beer},        // "äRGER"
            {"\xC3\xB8L", beer},           // "øL"
            {"\xC3\x9C"
             "BER",
             beer}, // "ÜBER"
            {std::string("e\0a", 3), nul},
            {nul, nul},
            {"after", nul},
            {"NEAR(a", ""},
            {"\xC3\xA9t\xC3\xA9 froid", ""}, // "été froid"
    };
    auto finds = [&](const std::string &text) {
        auto event = room->searchChatMessageByText(text, nullptr, ChatRoom::SearchDirection::Up);
        return event && event->getChatMessage() ? event->getChatMessage()->getUtf8Text() : std::string();
    };
    for (bool inMemory : {false, true}) {
        if (inMemory) QCOMPARE(room->getHistory(0).size(), size_t(5)); // the whole history read
        for (const auto &[text, expected] : cases)
            QVERIFY2(finds(text) == expected,
                     qPrintable(QStringLiteral("%1 search of \"%2\"")
                                        .arg(inMemory ? "in-memory" : "stored",
                                             QString::fromUtf8(text.data(), qsizetype(text.size())))));
    }
}

QTEST_GUILESS_MAIN(TalvioChatRichTest)
#include "tst_talvio_chat_rich.moc"
