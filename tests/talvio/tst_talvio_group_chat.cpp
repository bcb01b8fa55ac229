// Chat rooms of a conference server: three cores on 127.0.0.1, each with an account of its own address whose
// conference factory is the chat factory of the test's focus (TestFocus.hpp). A group room created by one core and
// joined by the others on the focus's invitation; its subject changed; a participant added, another removed; the
// administrator right passed; messages relayed with delivery and display notifications from each participant;
// is-composing; what a restart of a core keeps and what it catches up; leaving; one-to-one rooms of that backend.
// The same through kamailio: every request of the cores and of the focus routed and authenticated by the registrar.
#include "common/KamailioRegistrar.hpp"
#include "talvio/ChatTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/TestFocus.hpp"
#include "talvio/talvio.hh"

#include <QtTest>

#include <algorithm>

using namespace talvio;

namespace {

struct RoomLog : ChatRoomListener {
    std::vector<ChatRoom::State> states;
    std::vector<EventLog::Type> events;
    std::vector<std::string> subjects;
    std::vector<std::pair<std::string, bool>> composing; // who, active
    std::vector<std::shared_ptr<ChatMessage>> received;
    int added = 0, removed = 0, admin = 0;
    void onStateChanged(const RoomPtr &, ChatRoom::State state) override { states.push_back(state); }
    void onNewEvent(const RoomPtr &, const EventLogPtr &event) override { events.push_back(event->getType()); }
    void onSubjectChanged(const RoomPtr &, const EventLogPtr &event) override {
        subjects.push_back(event->getSubject());
    }
    void onParticipantAdded(const RoomPtr &, const EventLogPtr &) override { ++added; }
    void onParticipantRemoved(const RoomPtr &, const EventLogPtr &) override { ++removed; }
    void onParticipantAdminStatusChanged(const RoomPtr &, const EventLogPtr &) override { ++admin; }
    void onIsComposingReceived(const RoomPtr &, const std::shared_ptr<const Address> &who, bool active) override {
        composing.emplace_back(who->asStringUriOnly(), active);
    }
    void onMessageReceived(const RoomPtr &, const std::shared_ptr<ChatMessage> &message) override {
        received.push_back(message);
    }
};

struct CoreLog : CoreListener {
    std::vector<std::shared_ptr<ChatRoom>> created;
    void onChatRoomStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &room,
                                ChatRoom::State state) override {
        if (state == ChatRoom::State::Created) created.push_back(room);
    }
};

std::set<std::string> addressesOf(const std::list<std::shared_ptr<Participant>> &participants) {
    std::set<std::string> out;
    for (const auto &p : participants)
        out.insert(p->getAddress()->asStringUriOnly());
    return out;
}

std::set<std::string> addressesOf(const std::list<std::shared_ptr<ParticipantImdnState>> &states) {
    std::set<std::string> out;
    for (const auto &s : states)
        out.insert(s->getParticipant()->getAddress()->asStringUriOnly());
    return out;
}

} // namespace

class TalvioGroupChatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void groupRoom();
    void restartCatchesUp();
    void richMessagesThroughTheFocus();
    void oneToOneRoomsOfTheServer();
    void refusedRequests();
    void throughRegistrar();

private:
    // Iterates the cores and steps the focus until done() holds.
    bool run(const std::function<bool()> &done, int timeoutMs = 8000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() >= timeoutMs) return false;
            mFocus->step();
            for (const auto &core : {mA, mB, mC})
                if (core) core->iterate();
            QThread::msleep(3);
        }
        return true;
    }
    std::shared_ptr<Core> start(const QString &name) {
        auto core = mCores->start(name, name);
        if (!core) return nullptr;
        auto account = core->getDefaultAccount();
        auto params = account->getParams()->clone();
        params->setConferenceFactoryAddress(Address::parse(mFocus->chatFactory()));
        account->setParams(params);
        core->addListener(mCoreLogs[name.toStdString()] = std::make_shared<CoreLog>());
        return core;
    }
    std::shared_ptr<ChatRoom> createGroup(const std::shared_ptr<Core> &core, const std::string &subject,
                                          const std::list<std::shared_ptr<Core>> &others) {
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->enableGroup(true);
        params->setSubject(subject);
        params->getChatParams()->setBackend(ChatRoom::Backend::Server);
        std::list<std::shared_ptr<Address>> participants;
        for (const auto &o : others)
            participants.push_back(mCores->addressOf(o));
        return core->createChatRoom(params, participants);
    }
    // The core's room at that conference address (made on the focus's invitation), null while there is none.
    static std::shared_ptr<ChatRoom> roomAt(const std::shared_ptr<Core> &core,
                                            const std::shared_ptr<const Address> &at) {
        for (const auto &room : core->getChatRooms())
            if (room->getConferenceAddress() && room->getConferenceAddress()->weakEqual(at)) return room;
        return nullptr;
    }
    std::string uri(const std::shared_ptr<Core> &core) { return mCores->addressOf(core)->asStringUriOnly(); }

    QTemporaryDir mDir;
    std::unique_ptr<chat_test::Cores> mCores;
    std::unique_ptr<focus_test::Focus> mFocus;
    std::shared_ptr<Core> mA, mB, mC;
    std::map<std::string, std::shared_ptr<CoreLog>> mCoreLogs;
    int mRun = 0;
};

void TalvioGroupChatTest::init() {
    QVERIFY(mDir.isValid());
    QVERIFY(!talvio_test::writeLoopbackFactory(mDir.path()).isEmpty());
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath(QString::number(++mRun)));
    QVERIFY(QDir().mkpath(mDir.filePath(QString::number(mRun))));
    mFocus = std::make_unique<focus_test::Focus>();
    QVERIFY(mFocus->start());
    mA = start("a");
    mB = start("b");
    mC = start("c");
    QVERIFY(mA && mB && mC);
}

void TalvioGroupChatTest::cleanup() {
    for (auto *core : {&mA, &mB, &mC}) {
        if (*core) mFocus->answerWhile([this] { mFocus->step(); }, [core] { (*core)->stop(); });
        core->reset();
    }
    mFocus.reset();
    mCores.reset();
}

void TalvioGroupChatTest::groupRoom() {
    // Made by A with B: CreationPending, then Created once the focus listed the participants; B is invited.
    auto aLog = std::make_shared<RoomLog>();
    auto room = createGroup(mA, "Trip", {mB});
    QVERIFY(room);
    room->addListener(aLog);
    QCOMPARE(room->getBackend(), ChatRoom::Backend::Server);
    QVERIFY(room->hasCapability(int(ChatRoom::Capabilities::Conference)));
    QVERIFY(!room->hasCapability(int(ChatRoom::Capabilities::OneToOne)));
    QVERIFY(run([&] { return room->getState() == ChatRoom::State::Created; }));
    QCOMPARE(aLog->states.front(), ChatRoom::State::CreationPending);
    QCOMPARE(aLog->states.back(), ChatRoom::State::Created);
    const auto at = room->getConferenceAddress();
    QVERIFY(at && mFocus->room(at->asStringUriOnly()));
    QVERIFY(room->getMe()->isAdmin());
    QCOMPARE(addressesOf(room->getParticipants()), std::set<std::string>{uri(mB)});
    std::shared_ptr<ChatRoom> bRoom;
    QVERIFY(run([&] { return (bRoom = roomAt(mB, at)) && bRoom->getState() == ChatRoom::State::Created; }));
    QCOMPARE(bRoom->getSubject(), std::string("Trip"));
    QVERIFY(!bRoom->getMe()->isAdmin());
    QVERIFY(bRoom->findParticipant(mCores->addressOf(mA))->isAdmin());
    QVERIFY(bRoom->isReadOnly() == false);
    auto bLog = std::make_shared<RoomLog>();
    bRoom->addListener(bLog);

    // C is added: invited by the focus, and announced to A and B.
    QVERIFY(room->addParticipants({mCores->addressOf(mC)}));
    std::shared_ptr<ChatRoom> cRoom;
    QVERIFY(run([&] { return (cRoom = roomAt(mC, at)) && cRoom->getState() == ChatRoom::State::Created; }));
    QVERIFY(run([&] { return aLog->added == 1 && bLog->added == 1; }));
    QCOMPARE(addressesOf(bRoom->getParticipants()), (std::set<std::string>{uri(mA), uri(mC)}));
    QCOMPARE(addressesOf(cRoom->getParticipants()), (std::set<std::string>{uri(mA), uri(mB)}));
    auto cLog = std::make_shared<RoomLog>();
    cRoom->addListener(cLog);

    // A new subject, from the administrator: every room takes it, with a notice in its history.
    room->setSubject("Road trip");
    QVERIFY(run([&] {
        return room->getSubject() == "Road trip" && bRoom->getSubject() == "Road trip" &&
               cRoom->getSubject() == "Road trip";
    }));
    QVERIFY(run([&] { return !cLog->subjects.empty() && !bLog->subjects.empty(); }));
    QCOMPARE(cLog->subjects.back(), std::string("Road trip"));
    const auto history = bRoom->getHistory(0, int(ChatRoom::HistoryFilter::Info));
    QVERIFY(std::any_of(history.begin(), history.end(), [](const auto &e) {
        return e->getType() == EventLog::Type::ConferenceSubjectChanged && e->getSubject() == "Road trip";
    }));
    // B is no administrator: its own request is refused before anything is sent.
    bRoom->setSubject("Mine");
    QVERIFY(!run([&] { return room->getSubject() == "Mine"; }, 500));

    // Messages with receipts from each participant.
    auto message = room->createMessageFromUtf8("Who brings the map?");
    message->send();
    QVERIFY(run([&] { return !bLog->received.empty() && !cLog->received.empty(); }));
    QVERIFY(bLog->received.front()->getFromAddress()->weakEqual(mCores->addressOf(mA)));
    QCOMPARE(cLog->received.front()->getUtf8Text(), std::string("Who brings the map?"));
    QVERIFY(run([&] { return message->getState() == ChatMessage::State::DeliveredToUser; }));
    QCOMPARE(addressesOf(message->getParticipantsByImdnState(ChatMessage::State::DeliveredToUser)),
             (std::set<std::string>{uri(mB), uri(mC)}));
    bRoom->markAsRead();
    QVERIFY(run([&] { return message->getParticipantsByImdnState(ChatMessage::State::Displayed).size() == 1; }));
    QCOMPARE(addressesOf(message->getParticipantsByImdnState(ChatMessage::State::Displayed)),
             std::set<std::string>{uri(mB)});
    QCOMPARE(message->getState(), ChatMessage::State::DeliveredToUser); // C has not read it yet
    cRoom->markAsRead();
    QVERIFY(run([&] { return message->getState() == ChatMessage::State::Displayed; }));
    // A message of B reaches A and C with B as its sender; A's receipt reaches B.
    auto fromB = bRoom->createMessageFromUtf8("I do");
    fromB->send();
    QVERIFY(run([&] { return aLog->received.size() == 1 && cLog->received.size() == 2; }));
    QVERIFY(aLog->received.back()->getFromAddress()->weakEqual(mCores->addressOf(mB)));
    QVERIFY(run([&] { return fromB->getParticipantsByImdnState(ChatMessage::State::DeliveredToUser).size() == 2; }));

    // B types: A and C hear it from B, then B goes idle by sending.
    bRoom->composeTextMessage();
    QVERIFY(run([&] { return room->isRemoteComposing() && cRoom->isRemoteComposing(); }));
    QCOMPARE(aLog->composing.back(), std::make_pair(uri(mB), true));
    QCOMPARE(room->getComposingAddresses().size(), size_t(1));
    bRoom->createMessageFromUtf8("and snacks")->send();
    QVERIFY(run([&] { return !room->isRemoteComposing() && !cRoom->isRemoteComposing(); }));

    // The administrator right passed to C: every room says so.
    room->setParticipantAdminStatus(room->findParticipant(mCores->addressOf(mC)), true);
    QVERIFY(run([&] { return cRoom->getMe()->isAdmin() && bRoom->findParticipant(mCores->addressOf(mC))->isAdmin(); }));
    QVERIFY(run([&] { return aLog->admin >= 1 && bLog->admin >= 1 && cLog->admin >= 1; }));
    const auto cHistory = cRoom->getHistory(0, int(ChatRoom::HistoryFilter::Info));
    QVERIFY(std::any_of(cHistory.begin(), cHistory.end(), [&](const auto &e) {
        return e->getType() == EventLog::Type::ConferenceParticipantSetAdmin &&
               e->getParticipantAddress()->weakEqual(mCores->addressOf(mC));
    }));

    // C, now administrator, removes B: B's room ends, A and C see B go.
    cRoom->removeParticipant(cRoom->findParticipant(mCores->addressOf(mB)));
    QVERIFY(run([&] { return bRoom->getState() == ChatRoom::State::Terminated; }));
    QVERIFY(bRoom->isReadOnly());
    QVERIFY(run([&] { return aLog->removed == 1 && cLog->removed == 1; }));
    QCOMPARE(addressesOf(room->getParticipants()), std::set<std::string>{uri(mC)});
    // A message now goes to C only and is displayed once C reads it.
    auto last = room->createMessageFromUtf8("Just us");
    last->send();
    QVERIFY(run([&] { return cLog->received.size() == 4; }));
    QCOMPARE(bLog->received.size(), size_t(1)); // A's first message only (B's own are not relayed back)
    cRoom->markAsRead();
    QVERIFY(run([&] { return last->getState() == ChatMessage::State::Displayed; }));

    // C leaves: its room ends, A sees it go.
    cRoom->leave();
    QVERIFY(run([&] { return cRoom->getState() == ChatRoom::State::Terminated; }));
    QVERIFY(run([&] { return aLog->removed == 2 && room->getParticipants().empty(); }));
    QVERIFY(std::count(cLog->events.begin(), cLog->events.end(), EventLog::Type::ConferenceTerminated) == 1);
}

void TalvioGroupChatTest::restartCatchesUp() {
    auto room = createGroup(mA, "Book club", {mB, mC});
    QVERIFY(room);
    QVERIFY(run([&] { return room->getState() == ChatRoom::State::Created; }));
    const auto at = room->getConferenceAddress();
    std::shared_ptr<ChatRoom> bRoom, cRoom;
    QVERIFY(run([&] {
        return (bRoom = roomAt(mB, at)) && (cRoom = roomAt(mC, at)) && bRoom->getState() == ChatRoom::State::Created &&
               cRoom->getState() == ChatRoom::State::Created;
    }));
    auto message = room->createMessageFromUtf8("Chapter one for Monday");
    message->send();
    QVERIFY(run([&] { return cRoom->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)) == 1; }));

    // C stops; meanwhile the subject changes and B reads the message.
    mFocus->answerWhile([this] { mFocus->step(); }, [this] { mC->stop(); });
    mC.reset();
    cRoom.reset();
    room->setSubject("Book club (May)");
    QVERIFY(run([&] { return bRoom->getSubject() == "Book club (May)"; }));
    bRoom->markAsRead();
    QVERIFY(run([&] { return message->getParticipantsByImdnState(ChatMessage::State::Displayed).size() == 1; }));

    // C again: its room, members and history are kept, it follows the conference again and learns the new subject
    // with a notice; reading now sends its display notification.
    mC = mCores->start("c", "c");
    QVERIFY(mC);
    cRoom = roomAt(mC, at);
    QVERIFY(cRoom);
    QCOMPARE(cRoom->getBackend(), ChatRoom::Backend::Server);
    QCOMPARE(cRoom->getState(), ChatRoom::State::Created);
    QCOMPARE(addressesOf(cRoom->getParticipants()), (std::set<std::string>{uri(mA), uri(mB)}));
    QVERIFY(cRoom->findParticipant(mCores->addressOf(mA))->isAdmin());
    QCOMPARE(cRoom->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)), 1);
    const auto kept = cRoom->getLastMessageInHistory();
    QVERIFY(kept && kept->getFromAddress()->weakEqual(mCores->addressOf(mA)));
    QVERIFY(run([&] { return cRoom->getSubject() == "Book club (May)"; }));
    const auto info = cRoom->getHistory(0, int(ChatRoom::HistoryFilter::Info));
    QVERIFY(std::any_of(info.begin(), info.end(),
                        [](const auto &e) { return e->getType() == EventLog::Type::ConferenceSubjectChanged; }));
    QCOMPARE(cRoom->getUnreadMessagesCount(), 1);
    cRoom->markAsRead();
    QVERIFY(run([&] { return message->getState() == ChatMessage::State::Displayed; }));
    // And it takes new messages.
    room->createMessageFromUtf8("See you")->send();
    QVERIFY(run([&] { return cRoom->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)) == 2; }));
}

void TalvioGroupChatTest::richMessagesThroughTheFocus() {
    auto room = createGroup(mA, "Picnic", {mB, mC});
    QVERIFY(room);
    QVERIFY(run([&] { return room->getState() == ChatRoom::State::Created; }));
    const auto at = room->getConferenceAddress();
    std::shared_ptr<ChatRoom> bRoom, cRoom;
    QVERIFY(run([&] {
        return (bRoom = roomAt(mB, at)) && (cRoom = roomAt(mC, at)) && bRoom->getState() == ChatRoom::State::Created &&
               cRoom->getState() == ChatRoom::State::Created;
    }));
    auto logA = std::make_shared<RoomLog>(), logB = std::make_shared<RoomLog>(), logC = std::make_shared<RoomLog>();
    room->addListener(logA);
    bRoom->addListener(logB);
    cRoom->addListener(logC);
    auto message = room->createMessageFromUtf8("Sandwiches or salad?");
    message->send();
    QVERIFY(run([&] { return logB->received.size() == 1 && logC->received.size() == 1; }));
    QVERIFY(run([&] { return message->getState() == ChatMessage::State::DeliveredToUser; }));
    const auto inB = logB->received.front(), inC = logC->received.front();

    // B replies: A and C find the message it answers.
    auto reply = bRoom->createReplyMessage(inB);
    QVERIFY(reply);
    reply->addUtf8TextContent("Sandwiches");
    reply->send();
    QVERIFY(run([&] { return logA->received.size() == 1 && logC->received.size() == 2; }));
    QCOMPARE(logA->received.front()->getReplyMessage(), message);
    QCOMPARE(logC->received.back()->getReplyMessage(), inC);
    QVERIFY(logC->received.back()->getFromAddress()->weakEqual(mCores->addressOf(mB)));

    // Reactions of B and C to A's message: every side lists both, each under its participant.
    const std::string thumbs = "\xF0\x9F\x91\x8D", heart = "\xE2\x9D\xA4\xEF\xB8\x8F";
    inB->createReaction(thumbs)->send();
    inC->createReaction(heart)->send();
    QVERIFY(run([&] {
        return message->getReactions().size() == 2 && inB->getReactions().size() == 2 &&
               inC->getReactions().size() == 2;
    }));
    for (const auto &r : message->getReactions())
        QVERIFY(r->getFromAddress()->weakEqual(mCores->addressOf(r->getBody() == thumbs ? mB : mC)));
    QCOMPARE(inC->getOwnReaction()->getBody(), heart);
    QCOMPARE(inB->getOwnReaction()->getBody(), thumbs);

    // A edits its message: B's and C's copies change. B cannot edit A's.
    auto edit = room->createReplacesMessage(message);
    QVERIFY(edit);
    edit->addUtf8TextContent("Sandwiches or soup?");
    edit->send();
    QVERIFY(run([&] {
        return inB->getUtf8Text() == "Sandwiches or soup?" && inC->getUtf8Text() == "Sandwiches or soup?";
    }));
    QVERIFY(inB->isEdited() && inC->isEdited());
    QVERIFY(!bRoom->createReplacesMessage(inB));

    // A retracts it: gone on every side, kept as retracted.
    room->retractMessage(message);
    QVERIFY(run([&] { return inB->isRetracted() && inC->isRetracted(); }));
    QVERIFY(inB->getContents().empty() && inC->getContents().empty());

    // Ephemeral messages: B's copy goes once B has read it; A's timer starts once every participant has read it.
    room->activateEphemeral(2, 0);
    auto fleeting = room->createMessageFromUtf8("Meet at the gate");
    fleeting->send();
    QVERIFY(fleeting->isEphemeral());
    QVERIFY(run([&] { return logB->received.size() == 2 && logC->received.size() == 3; }));
    const auto fleetingB = logB->received.back(), fleetingC = logC->received.back();
    QVERIFY(fleetingB->isEphemeral() && fleetingC->isEphemeral());
    QCOMPARE(fleetingC->getEphemeralLifetime(), 2L);
    bRoom->markAsRead();
    QVERIFY(run([&] { return bRoom->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)) == 2; }, 6000));
    QCOMPARE(fleeting->getEphemeralExpireTime(), time_t(0));
    QCOMPARE(room->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)), 3);
    QCOMPARE(cRoom->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)), 3);
    cRoom->markAsRead();
    QVERIFY(run(
            [&] {
                return cRoom->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)) == 2 &&
                       room->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)) == 2;
            },
            6000));
}

void TalvioGroupChatTest::oneToOneRoomsOfTheServer() {
    // A one-to-one room of the Server backend (not a group): made once, found again by search and create.
    auto params = mA->createConferenceParams(nullptr);
    params->enableChat(true);
    params->enableGroup(false);
    params->getChatParams()->setBackend(ChatRoom::Backend::Server);
    auto room = mA->createChatRoom(params, {mCores->addressOf(mB)});
    QVERIFY(room);
    QVERIFY(run([&] { return room->getState() == ChatRoom::State::Created; }));
    QVERIFY(room->hasCapability(int(ChatRoom::Capabilities::OneToOne)));
    QVERIFY(room->hasCapability(int(ChatRoom::Capabilities::Conference)));
    QCOMPARE(mA->createChatRoom(params, {mCores->addressOf(mB)}), room);
    QCOMPARE(mA->searchChatRoom(params, nullptr, nullptr, {mCores->addressOf(mB)}), room);
    std::shared_ptr<ChatRoom> bRoom;
    QVERIFY(run([&] {
        return (bRoom = roomAt(mB, room->getConferenceAddress())) && bRoom->getState() == ChatRoom::State::Created;
    }));
    QVERIFY(bRoom->hasCapability(int(ChatRoom::Capabilities::OneToOne)));
    // A basic room with B is another room.
    auto basic = mCores->roomTo(mA, mB);
    QVERIFY(basic && basic != room);
    QCOMPARE(basic->getBackend(), ChatRoom::Backend::Basic);
    // Participants of a one-to-one room do not change.
    QVERIFY(!room->addParticipants({mCores->addressOf(mC)}));
    // An encrypted room is refused, as is a room of the Server backend without a conference factory.
    params->setSecurityLevel(Conference::SecurityLevel::EndToEnd);
    QVERIFY(!mA->createChatRoom(params, {mCores->addressOf(mC)}));
    params->setSecurityLevel(Conference::SecurityLevel::None);
    auto account = mA->getDefaultAccount();
    auto noFactory = account->getParams()->clone();
    noFactory->setConferenceFactoryAddress(nullptr);
    account->setParams(noFactory);
    QVERIFY(!mA->createChatRoom(params, {mCores->addressOf(mC)}));
}

void TalvioGroupChatTest::refusedRequests() {
    // A focus that no longer has a room: the room of a restarted member fails to follow it and ends.
    auto room = createGroup(mA, "Short-lived", {mB});
    QVERIFY(room);
    QVERIFY(run([&] { return room->getState() == ChatRoom::State::Created; }));
    std::shared_ptr<ChatRoom> bRoom;
    QVERIFY(run([&] {
        return (bRoom = roomAt(mB, room->getConferenceAddress())) && bRoom->getState() == ChatRoom::State::Created;
    }));
    // B, no administrator, cannot add, remove or promote: nothing reaches the focus.
    const int refers = int(mFocus->referTargets.size());
    QVERIFY(!bRoom->addParticipants({mCores->addressOf(mC)}));
    bRoom->removeParticipant(bRoom->findParticipant(mCores->addressOf(mA)));
    bRoom->setParticipantAdminStatus(bRoom->findParticipant(mCores->addressOf(mA)), false);
    run([] { return false; }, 300);
    QCOMPARE(int(mFocus->referTargets.size()), refers);
    // A factory that refuses: CreationFailed.
    auto account = mA->getDefaultAccount();
    auto params = account->getParams()->clone();
    params->setConferenceFactoryAddress(Address::parse(mFocus->uriOf("no-such-factory")));
    account->setParams(params);
    auto failed = createGroup(mA, "Nowhere", {mB});
    QVERIFY(failed);
    QVERIFY(run([&] { return failed->getState() == ChatRoom::State::CreationFailed; }));
    const auto rooms = mA->getChatRooms();
    QVERIFY(std::find(rooms.begin(), rooms.end(), failed) == rooms.end());
    // The focus forgets the room: B's subscription is refused after a restart, and B's room ends.
    mFocus->rooms.erase(room->getConferenceAddress()->getUsername());
    mFocus->answerWhile([this] { mFocus->step(); }, [this] { mB->stop(); });
    mB.reset();
    bRoom.reset();
    mB = mCores->start("b", "b");
    QVERIFY(mB);
    bRoom = roomAt(mB, room->getConferenceAddress());
    QVERIFY(bRoom);
    QVERIFY(run([&] { return bRoom->getState() == ChatRoom::State::Terminated; }));
}

void TalvioGroupChatTest::throughRegistrar() {
    kamailio::Registrar registrar;
    registrar.authenticateCalls = true;
    registrar.authenticateEvents = true;
    registrar.relayEvents = true;
    QString error;
    QVERIFY2(registrar.start(error), qPrintable(error));
    // The focus behind the registrar: its factory and rooms are users of the registrar's domain.
    mFocus = std::make_unique<focus_test::Focus>();
    mFocus->registrar = "127.0.0.1:" + std::to_string(registrar.port);
    mFocus->password = kamailio::Registrar::Password;
    QVERIFY(mFocus->start());
    QVERIFY(mFocus->registerUser("chat-factory", [] {}));
    std::map<Core *, std::shared_ptr<Address>> aor;
    for (const auto &[core, name] : {std::pair{mA, "a"}, std::pair{mB, "b"}, std::pair{mC, "c"}}) {
        auto account = registrar.addAccount(core, name);
        QVERIFY(account);
        auto params = account->getParams()->clone();
        params->setConferenceFactoryAddress(Address::parse(mFocus->chatFactory()));
        account->setParams(params);
        aor[core.get()] = Address::parse(registrar.aor(name).toStdString());
        QVERIFY(run([&] { return account->getState() == RegistrationState::Ok; }));
    }
    auto params = mA->createConferenceParams(nullptr);
    params->enableChat(true);
    params->enableGroup(true);
    params->setSubject("Behind the proxy");
    params->getChatParams()->setBackend(ChatRoom::Backend::Server);
    auto room = mA->createChatRoom(params, {aor[mB.get()], aor[mC.get()]});
    QVERIFY(room);
    QVERIFY(run([&] { return room->getState() == ChatRoom::State::Created; }));
    std::shared_ptr<ChatRoom> bRoom, cRoom;
    QVERIFY(run([&] {
        return (bRoom = roomAt(mB, room->getConferenceAddress())) &&
               (cRoom = roomAt(mC, room->getConferenceAddress())) && bRoom->getState() == ChatRoom::State::Created &&
               cRoom->getState() == ChatRoom::State::Created;
    }));
    QVERIFY(bRoom->getLocalAddress()->weakEqual(aor[mB.get()]));
    auto message = room->createMessageFromUtf8("Routed and authenticated");
    message->send();
    QVERIFY(run([&] { return message->getState() == ChatMessage::State::DeliveredToUser; }));
    QCOMPARE(cRoom->getLastMessageInHistory()->getUtf8Text(), std::string("Routed and authenticated"));
    room->setSubject("Still behind the proxy");
    QVERIFY(run([&] { return bRoom->getSubject() == "Still behind the proxy"; }));
    // The cores' subscriptions and messages and the focus's relays were each challenged and answered.
    const QString log = registrar.log();
    QVERIFY2(log.contains("accepted SUBSCRIBE of b"), qPrintable(log));
    QVERIFY2(log.contains("accepted MESSAGE of a"), qPrintable(log));
    QVERIFY2(log.contains("accepted MESSAGE of chat-"), qPrintable(log));
    for (auto *core : {&mA, &mB, &mC}) {
        mFocus->answerWhile([this] { mFocus->step(); }, [core] { (*core)->stop(); });
        core->reset();
    }
}

QTEST_GUILESS_MAIN(TalvioGroupChatTest)
#include "tst_talvio_group_chat.moc"
