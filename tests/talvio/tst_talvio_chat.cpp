// Basic one-to-one chat between two cores on 127.0.0.1: SIP MESSAGE delivery, reception, storage and restart.
#include "common/DatabaseBehindTheCore.hpp"
#include "common/HandWrittenSipPeer.hpp"
#include "common/LoopbackPorts.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/chat.h"
#include "talvio/chat_message.hh"
#include "talvio/conference_params.hh"
#include "talvio/content.hh"
#include "talvio/event_log.hh"
#include "talvio/participant.hh"
#include "talvio/talvio.hh"

#include <QtTest>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace talvio;

namespace {

// Gathers what a core reports about incoming traffic, in order of arrival. The entries are shared
// pointers, so a room or message stays alive as long as the listener does, even after the core
// that reported it has been reset.
struct Received : CoreListener {
    std::vector<std::pair<std::shared_ptr<ChatRoom>, std::shared_ptr<ChatMessage>>> messages;
    // Counts messages, not calls: one call with a list of three adds 3. After a single message it
    // has to equal messages.size(), which shows that the single and the list callback both report
    // it.
    int batches = 0;
    int roomsRead = 0;
    void onMessageReceived(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &room,
                           const std::shared_ptr<ChatMessage> &message) override {
        messages.emplace_back(room, message);
    }
    void onMessagesReceived(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &,
                            const std::list<std::shared_ptr<ChatMessage>> &list) override {
        batches += int(list.size());
    }
    void onChatRoomRead(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &) override { ++roomsRead; }
};

// Keeps the whole sequence of states, repeats included, so that a test can compare the path a
// message took and not just where it ended.
struct States : ChatMessageListener {
    std::vector<ChatMessage::State> states;
    void onMsgStateChanged(const std::shared_ptr<ChatMessage> &, ChatMessage::State state) override {
        states.push_back(state);
    }
};

using loopback::closedPort;

// Sends a MESSAGE over UDP from 127.0.0.1 to the port and returns the final response's status line, iterating the
// core meanwhile.
QByteArray rawMessage(const std::shared_ptr<Core> &core, int port, const QByteArray &contentType,
                      const QByteArray &body) {
    // The port has to be known before the request is put together, because the Via and From
    // headers name it as the place to answer to.
    int localPort = 0;
    const int sock = talvio_test::loopbackUdpSocket(localPort);
    // One random number serves as branch, From tag and Call-ID. Each call therefore opens a new
    // SIP transaction; with a fixed value the core could take the next data row's request for a
    // retransmission of the last one and repeat the old answer.
    const QByteArray id = QByteArray::number(QRandomGenerator::global()->generate());
    // The empty line before the body and a Content-Length in bytes are what let the receiver find
    // the body. The CSeq method has to be the same as the request's method.
    const QByteArray request =
            "MESSAGE sip:bob@127.0.0.1:" + QByteArray::number(port) +
            " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + QByteArray::number(localPort) + ";branch=z9hG4bK-" + id +
            ";rport\r\nMax-Forwards: 70\r\nFrom: <sip:raw@127.0.0.1:" + QByteArray::number(localPort) + ">;tag=t" + id +
            "\r\nTo: <sip:bob@127.0.0.1:" + QByteArray::number(port) + ">\r\nCall-ID: " + id +
            "@127.0.0.1\r\nCSeq: 1 MESSAGE\r\nContent-Type: " + contentType +
            "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    // Port and address go into the structure in network byte order, hence htons and htonl.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(sock, request.constData(), request.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    QByteArray status;
    QElapsedTimer timer;
    timer.start();
    // The core and the raw socket share this loop: without iterate() the core would not get to
    // read the request while the test waits for its answer.
    while (timer.elapsed() < 15000 && status.isEmpty()) { // a generous ceiling: the answer ends the wait
        core->iterate();
        char buffer[4096];
        // Without MSG_DONTWAIT recv would block and the core would no longer be iterated. With
        // nothing to read it returns -1, which the signed n lets the check below pass over.
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
        // Provisional answers are skipped: "SIP/2.0 100 Trying" starts with "SIP/2.0 1" and the
        // loop goes on. Of a final answer just the first line is kept, so "SIP/2.0 200 OK"
        // followed by headers gives "SIP/2.0 200 OK".
        if (n > 0 && !QByteArray(buffer, int(n)).startsWith("SIP/2.0 1"))
            status = QByteArray(buffer, int(n)).left(QByteArray(buffer, int(n)).indexOf("\r\n"));
        QThread::msleep(5);
    }
    ::close(sock);
    // Empty when no final answer came before the ceiling; the caller's comparison with the
    // expected status then fails.
    return status;
}

} // namespace

// Each test makes its cores with makeCore() under a name, and the name decides which configuration
// and database it gets. Tests that share "alice" or "bob" therefore share a store and must leave
// it without rooms, while names such as "elder", "pages" or "positions" give a test a database of
// its own. A restart is stop(), reset() and makeCore() with the same name.
class TalvioChatTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs initTestCase() once before the tests and cleanup() after each test function and
    // each data row. A slot ending in _data fills the table for the slot of the same name and is
    // not a test itself.
    void initTestCase();
    void cleanup();
    void sendAndReceive_data();
    void sendAndReceive();
    void notDeliveredWhenPeerIsDown();
    void databaseOfAnEarlierRelease();
    void historySurvivesRestart();
    void cLayerStoresAMessage();
    void appdataAskedOfTheStore();
    void historyIsReadInPages();
    void historyPositionsAndSearch();
    void onlyBasicOneToOneRooms();
    void deliveryAndDisplayNotifications();
    void answerToARawMessage_data();
    void answerToARawMessage();
    void messageThatCannotBeStoredIsRefused();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
    void deliveredAfterAFailedAnswer_data();
    void deliveredAfterAFailedAnswer();
    void contentFromFile();

private:
    std::shared_ptr<Core> makeCore(const QString &name, const QString &user);
    void iterateUntil(const std::function<bool()> &done, int ms = 5000);
    std::shared_ptr<ChatRoom> roomTo(const std::shared_ptr<Core> &core, const std::shared_ptr<Core> &peer);
    std::shared_ptr<Address> addressOf(const std::shared_ptr<Core> &core);
    static std::shared_ptr<ChatRoom> basicRoom(const std::shared_ptr<Core> &core, const std::shared_ptr<Address> &peer);
    static std::shared_ptr<ChatRoom> roomWith(const std::shared_ptr<Core> &core,
                                              const std::shared_ptr<const Address> &peer);
    void sendAndAwaitAnswer(const std::shared_ptr<ChatMessage> &message);
    std::shared_ptr<ChatMessage> sendUndelivered(const std::shared_ptr<Core> &core,
                                                 const std::shared_ptr<Address> &peer, const std::string &text);

    // Declared first and so destroyed last: the cores below are gone before the folder with their
    // databases is removed.
    QTemporaryDir mDir;
    // Either may be null in a test that needs one core. cleanup() checks for that, and
    // iterateUntil() hands both on as they are.
    std::shared_ptr<Core> mA, mB;
    // The user part that addressOf() puts into a core's address. makeCore() fills it in; a core
    // created in another way has to be entered by hand, as messageThatCannotBeStoredIsRefused()
    // does. The key is a plain pointer, so an entry does not keep its core alive, and a new core
    // at a reused address overwrites the old entry.
    std::map<Core *, QString> mUsers;
};

// The data directory is set before any core exists, so that cores made later work inside the
// temporary folder. When a check fails here QtTest runs none of the tests.
void TalvioChatTest::initTestCase() {
    QVERIFY(mDir.isValid());
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
}

// Runs after a failed test too, since a failed QVERIFY or QCOMPARE just returns from the test
// function. It removes rooms but not accounts: those come back with the next core of the same
// name, which appdataAskedOfTheStore() relies on, so a test that adds accounts to a shared name
// removes them itself.
void TalvioChatTest::cleanup() {
    // the stores outlive a test: a test that failed half-way leaves no rooms behind for the next one
    for (auto *core : {&mA, &mB})
        if (*core) {
            // The rooms are deleted while the core still runs; after stop() the database would be
            // left as the test had it.
            for (const auto &room : (*core)->getChatRooms())
                (*core)->deleteChatRoom(room);
            (*core)->stop();
        }
    mA.reset();
    mB.reset();
}

// The name picks the files and the user picks the SIP address, so "elder" can have its own
// database and still be alice. Called again with the same name after a stop it opens the same
// configuration and database, which is how the tests restart a core. Returns null when the
// configuration cannot be written or the core does not start, and callers check for it.
std::shared_ptr<Core> TalvioChatTest::makeCore(const QString &name, const QString &user) {
    QFile rc(mDir.filePath(name + "rc"));
    // Written the first time only: on a restart the file is left alone, with whatever the earlier
    // core saved in it.
    if (!rc.exists()) {
        if (!rc.open(QIODevice::WriteOnly)) return nullptr;
        rc.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[storage]\nuri=%1\n")
                         .arg(mDir.filePath(name + ".db"))
                         .toUtf8());
        // Closing writes the buffered text to disk before the core below reads the file by its
        // name.
        rc.close();
    }
    auto core = Factory::get()->createCore(mDir.filePath(name + "rc").toStdString(), "", nullptr);
    // start() has to come before the contact is set below, because the listening port is known
    // only on a running core. It returns 0 on success.
    if (!core || core->start() != 0) return nullptr;
    mUsers[core.get()] = user;
    // The core's own address (no account): its user at the port it listens on.
    core->getConfig()->setString("sip", "primary_contact",
                                 QStringLiteral("sip:%1@127.0.0.1:%2")
                                         .arg(user)
                                         .arg(core->getListeningPort(TransportType::Udp))
                                         .toStdString());
    return core;
}

// Reads mA and mB at the time of the call, so a core that was replaced by a restart is picked up.
// It returns nothing about the outcome: after a timeout the test goes on, and so the callers check
// the awaited state once more themselves.
void TalvioChatTest::iterateUntil(const std::function<bool()> &done, int ms) {
    talvio_test::iterateUntil({mA, mB}, done, ms);
}

// Built from the port the core listens on now, which may differ after a restart. Tests that
// restart one core therefore look up its rooms by the address of the other core, which kept
// running.
std::shared_ptr<Address> TalvioChatTest::addressOf(const std::shared_ptr<Core> &core) {
    return Address::parse(QStringLiteral("sip:%1@127.0.0.1:%2")
                                  .arg(mUsers[core.get()])
                                  .arg(core->getListeningPort(TransportType::Udp))
                                  .toStdString());
}

// A room between two running cores, with each setting of a basic one-to-one room spelled out.
// Asked a second time for the same pair it gives back the room that exists, as sendAndReceive()
// checks. The peer needs an entry in mUsers, or its address would have no user.
std::shared_ptr<ChatRoom> TalvioChatTest::roomTo(const std::shared_ptr<Core> &core, const std::shared_ptr<Core> &peer) {
    auto params = core->createConferenceParams(nullptr);
    // Has to come before getChatParams(), which gives null as long as chat is off.
    params->enableChat(true);
    params->setGroup(false);
    params->setSubject("Dummy subject");
    params->getChatParams()->setBackend(ChatRoom::Backend::Basic);
    params->setSecurityLevel(Conference::SecurityLevel::None);
    return core->createChatRoom(params, {addressOf(peer)});
}

// A basic one-to-one room of the core with the peer, made as the program makes one.
std::shared_ptr<ChatRoom> TalvioChatTest::basicRoom(const std::shared_ptr<Core> &core,
                                                    const std::shared_ptr<Address> &peer) {
    auto params = core->createConferenceParams(nullptr);
    // Chat is switched on first, since there are no chat parameters to set a backend on before
    // that.
    params->enableChat(true);
    params->getChatParams()->setBackend(ChatRoom::Backend::Basic);
    return core->createChatRoom(params, {peer});
}

// The core's room whose peer is that address (null when it has none).
std::shared_ptr<ChatRoom> TalvioChatTest::roomWith(const std::shared_ptr<Core> &core,
                                                   const std::shared_ptr<const Address> &peer) {
    // Searches by peer instead of taking the first room, so it also serves a core with several
    // rooms.
    for (const auto &room : core->getChatRooms())
        if (room->getPeerAddress()->weakEqual(peer)) return room;
    return nullptr;
}

// Sends the message and waits for the answer: until it is delivered or not.
void TalvioChatTest::sendAndAwaitAnswer(const std::shared_ptr<ChatMessage> &message) {
    // The wait ends on one of two states. DeliveredToUser and Displayed are not among them, so a
    // message that may be acknowledged by the peer's notification before its answer is read needs
    // a wait of its own, as in deliveredAfterAFailedAnswer().
    message->send();
    iterateUntil([&] {
        return message->getState() == ChatMessage::State::Delivered ||
               message->getState() == ChatMessage::State::NotDelivered;
    });
}

// A text sent in a basic room with the peer, once it is not delivered; null when it could not be sent.
std::shared_ptr<ChatMessage> TalvioChatTest::sendUndelivered(const std::shared_ptr<Core> &core,
                                                             const std::shared_ptr<Address> &peer,
                                                             const std::string &text) {
    auto room = basicRoom(core, peer);
    if (!room) return nullptr;
    auto message = room->createMessageFromUtf8(text);
    sendAndAwaitAnswer(message);
    // Null covers two more cases than a missing room: the message was delivered, or no answer came
    // within the wait. A caller that gets a message back can rely on its state.
    return message->getState() == ChatMessage::State::NotDelivered ? message : nullptr;
}

// The texts are bytes and not QString, so the comparison after the round trip is byte for byte and
// no conversion can hide a difference.
void TalvioChatTest::sendAndReceive_data() {
    QTest::addColumn<QByteArray>("text");
    // Ten bytes for seven characters: the accented letter takes two and the check mark three. A
    // length counted in characters would cut the text short.
    QTest::newRow("utf-8") << QByteArray("h\xC3\xA9llo \xE2\x9C\x93");
    // The apostrophe would end a literal if the text were pasted into an SQL statement, and % and
    // _ are wildcards in LIKE. The text has to come back unchanged from the database.
    QTest::newRow("sql-special") << QByteArray("Robert'); DROP TABLE chat_message;-- \"quoted\" % _ \\ ;");
    // CR LF is also SIP's own line end, and the second break is a bare LF. Both have to survive as
    // they were typed, with the tab.
    QTest::newRow("multi-line") << QByteArray("line one\r\nline two\n\ttabbed");
}

// One message and its reply, followed from creation through both stores and a restart of the
// receiver. Each row reopens the databases of "alice" and "bob", and the counts of exactly one
// room hold only because the row before deleted its rooms.
void TalvioChatTest::sendAndReceive() {
    QFETCH(QByteArray, text);
    const std::string body = text.toStdString();
    mA = makeCore("alice", "alice");
    mB = makeCore("bob", "bob");
    QVERIFY(mA && mB);
    // Listeners are added before anything is sent, so that no event can pass before they are
    // there.
    auto receivedA = std::make_shared<Received>();
    auto receivedB = std::make_shared<Received>();
    mA->addListener(receivedA);
    mB->addListener(receivedB);

    auto room = roomTo(mA, mB);
    QVERIFY(room);
    QVERIFY(room->getPeerAddress()->weakEqual(addressOf(mB)));
    QVERIFY(room->hasCapability(int(ChatRoom::Capabilities::OneToOne)));
    QCOMPARE(room->getParticipants().size(), size_t(1));
    // searching finds the same room, and creating again gives no duplicate
    auto params = mA->createConferenceParams(nullptr);
    // Chat is all that is switched on here: the search does not need the subject or backend that
    // the room was created with.
    params->enableChat(true);
    // The peer is given in the list of participants. historySurvivesRestart() passes it as an
    // address argument with an empty list instead, and both ways have to lead to the same object.
    QCOMPARE(mA->searchChatRoom(params, nullptr, nullptr, {addressOf(mB)}), room);
    QCOMPARE(roomTo(mA, mB), room);
    QVERIFY(!mA->searchChatRoom(params, nullptr, nullptr, {Address::parse("sip:nobody@127.0.0.1:9")}));

    auto message = room->createMessageFromUtf8(body);
    // Added before send(), or InProgress could be missed and the comparison of the whole sequence
    // below would fail.
    auto states = std::make_shared<States>();
    message->addListener(states);
    QCOMPARE(message->getState(), ChatMessage::State::Idle);
    message->send();
    // Waits for both ends, since the sender's answer and the receiver's callback may come in
    // either order.
    iterateUntil([&] { return message->getState() == ChatMessage::State::Delivered && !receivedB->messages.empty(); });
    QCOMPARE(message->getState(), ChatMessage::State::Delivered);
    // Exactly two changes: Idle is where a message starts and is not reported as a change.
    QCOMPARE(states->states,
             (std::vector<ChatMessage::State>{ChatMessage::State::InProgress, ChatMessage::State::Delivered}));
    QVERIFY(message->isOutgoing());
    // The filter counts chat messages alone, so other entries in the history would not disturb the
    // count.
    QCOMPARE(room->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)), 1);
    QCOMPARE(room->getLastMessageInHistory(), message);
    QCOMPARE(mA->getChatRooms().size(), size_t(1));

    QCOMPARE(receivedB->messages.size(), size_t(1));
    QCOMPARE(receivedB->batches, 1);
    auto [roomB, messageB] = receivedB->messages.front();
    QCOMPARE(QByteArray::fromStdString(messageB->getUtf8Text()), text);
    QVERIFY(!messageB->isOutgoing());
    QVERIFY(!messageB->isRead());
    // Both sides know the message by the same identifier, which is what a later notification about
    // it can refer to.
    QCOMPARE(messageB->getMessageId(), message->getMessageId());
    QVERIFY(roomB->getPeerAddress()->weakEqual(addressOf(mA)));
    QVERIFY(messageB->getFromAddress()->weakEqual(addressOf(mA)));
    QVERIFY(messageB->getToAddress()->weakEqual(addressOf(mB)));
    QCOMPARE(roomB->getUnreadMessagesCount(), 1);
    QCOMPARE(mB->getUnreadChatMessageCount(), 1);
    QCOMPARE(messageB->getContents().size(), size_t(1));
    QVERIFY(messageB->getContents().front()->isText());
    roomB->markAsRead();
    QCOMPARE(roomB->getUnreadMessagesCount(), 0);
    // The unread count drops within markAsRead(), but the callback may need the core to be
    // iterated, hence the short wait.
    iterateUntil([&] { return receivedB->roomsRead > 0; }, 1000);
    QCOMPARE(receivedB->roomsRead, 1);

    // a reply lands in the room A already has with B: no second room
    auto reply = roomB->createMessageFromUtf8("re: " + body);
    reply->send();
    iterateUntil([&] { return !receivedA->messages.empty(); });
    QCOMPARE(receivedA->messages.size(), size_t(1));
    QCOMPARE(receivedA->messages.front().first, room);
    QCOMPARE(mA->getChatRooms().size(), size_t(1));
    QCOMPARE(room->getHistorySize(), 2);
    // A history runs from the oldest entry to the newest, so the reply is at the back and the
    // first message, checked after the restart, at the front.
    QCOMPARE(QByteArray::fromStdString(room->getHistory(0, 2).back()->getChatMessage()->getUtf8Text()), "re: " + text);

    // everything is stored: after a restart the text is the same
    mB->stop();
    mB.reset();
    mB = makeCore("bob", "bob");
    QVERIFY(mB);
    QCOMPARE(mB->getChatRooms().size(), size_t(1));
    auto stored = mB->getChatRooms().front();
    QVERIFY(stored->getPeerAddress()->weakEqual(addressOf(mA)));
    QCOMPARE(stored->getHistorySize(), 2);
    QCOMPARE(QByteArray::fromStdString(stored->getHistory().front()->getChatMessage()->getUtf8Text()), text);
    // The mark set by markAsRead() was stored as well; had it lived in memory only, the count
    // would be 1 again.
    QCOMPARE(stored->getUnreadMessagesCount(), 0);

    // clean slate for the next row
    mA->deleteChatRoom(room);
    mB->deleteChatRoom(stored);
    QVERIFY(mA->getChatRooms().empty());
}

// A message that fails must not vanish: it is sent to a port nobody listens on and looked for
// again after a restart.
void TalvioChatTest::notDeliveredWhenPeerIsDown() {
    mA = makeCore("alice", "alice");
    QVERIFY(mA);
    // TCP makes the failure quick, because a connection to a closed port is refused at once. A UDP
    // request without an answer could be repeated until SIP's own timer ends, far beyond the five
    // seconds iterateUntil() waits.
    const auto peer =
            Address::parse(QStringLiteral("sip:carol@127.0.0.1:%1;transport=tcp").arg(closedPort()).toStdString());
    // The returned message is not kept, so what is found after the restart comes from the store.
    QVERIFY(sendUndelivered(mA, peer, "anyone there?"));
    // the failed message stays in the history with its state
    mA->stop();
    mA.reset();
    mA = makeCore("alice", "alice");
    QVERIFY(mA);
    auto again = roomWith(mA, peer);
    QVERIFY(again);
    QCOMPARE(again->getLastMessageInHistory()->getState(), ChatMessage::State::NotDelivered);
    mA->deleteChatRoom(again);
}

// The database of a release that kept no failures (its messages have none of the failure columns) opens with its
// history as it was: each message with its text and state, the one not delivered with no failure. What fails once it
// has them is kept with the message.
void TalvioChatTest::databaseOfAnEarlierRelease() {
    // A name of its own, because the table is altered below and the database of "alice" serves
    // other tests.
    mA = makeCore("elder", "alice");
    mB = makeCore("bob", "bob");
    QVERIFY(mA && mB);
    auto room = roomTo(mA, mB);
    QVERIFY(room);
    auto delivered = room->createMessageFromUtf8("kept as it was");
    // One message that arrived and one that did not are both needed: the missing columns must not
    // change either state when the old database is opened.
    sendAndAwaitAnswer(delivered);
    QCOMPARE(delivered->getState(), ChatMessage::State::Delivered);
    const auto nobody =
            Address::parse(QStringLiteral("sip:carol@127.0.0.1:%1;transport=tcp").arg(closedPort()).toStdString());
    QVERIFY(sendUndelivered(mA, nobody, "anyone there?"));
    // The core lets go of the database before its tables are altered from outside.
    mA->stop();
    mA.reset();
    const QString path = mDir.filePath("elder.db");
    QVERIFY(coretest::changeDatabaseBehindTheCore(path, "ALTER TABLE chat_message DROP COLUMN failure; "
                                                        "ALTER TABLE chat_message DROP COLUMN failure_status; "
                                                        "ALTER TABLE chat_message DROP COLUMN failure_phrase") >= 0);
    // The helper gives -1 for a statement that fails, so this shows that the column is really gone
    // and the next start meets the old layout.
    QCOMPARE(coretest::changeDatabaseBehindTheCore(path, "SELECT failure_phrase FROM chat_message"), -1);

    // The newest message of the room with that peer, or null without such a room. Each room here
    // holds a single message, so the newest is the one meant.
    const auto messageOf = [](const std::shared_ptr<Core> &core, const std::shared_ptr<const Address> &peer) {
        auto room = roomWith(core, peer);
        return room ? room->getLastMessageInHistory() : nullptr;
    };
    mA = makeCore("elder", "alice");
    QVERIFY(mA);
    QCOMPARE(mA->getChatRooms().size(), size_t(2));
    auto kept = messageOf(mA, addressOf(mB));
    QVERIFY(kept);
    QCOMPARE(kept->getUtf8Text(), std::string("kept as it was"));
    QCOMPARE(kept->getState(), ChatMessage::State::Delivered);
    QCOMPARE(kept->getFailure(), ChatMessage::Failure::None);
    auto notKept = messageOf(mA, nobody);
    QVERIFY(notKept);
    QCOMPARE(notKept->getUtf8Text(), std::string("anyone there?"));
    QCOMPARE(notKept->getState(), ChatMessage::State::NotDelivered);
    QCOMPARE(notKept->getFailure(), ChatMessage::Failure::None);
    // The state is the same before and after this second try. The failure is what shows that it
    // ran: it was None above and must be set afterwards, and it can be stored only if the columns
    // were added when the core opened the old database.
    notKept->send();
    iterateUntil([&] { return notKept->getState() == ChatMessage::State::NotDelivered; });
    QCOMPARE(notKept->getState(), ChatMessage::State::NotDelivered);
    // Which reason it is does not matter here, just that there is one and that the restart below
    // brings back the same.
    const auto failure = notKept->getFailure();
    QVERIFY(failure != ChatMessage::Failure::None);
    mA->stop();
    mA.reset();
    mA = makeCore("elder", "alice");
    QVERIFY(mA);
    QCOMPARE(messageOf(mA, nobody)->getFailure(), failure);
    QCOMPARE(messageOf(mA, addressOf(mB))->getState(), ChatMessage::State::Delivered);
}

void TalvioChatTest::historySurvivesRestart() {
    mA = makeCore("alice", "alice");
    mB = makeCore("bob", "bob");
    QVERIFY(mA && mB);
    auto room = roomTo(mA, mB);
    QVERIFY(room);
    // Holds the messages so that the wait below can look at the state of each one.
    std::vector<std::shared_ptr<ChatMessage>> sent;
    for (int i = 0; i < 3; ++i) {
        auto m = room->createMessageFromUtf8("message " + std::to_string(i));
        // Set before send(), and read back from the store after the restart.
        m->setAppdata("tag" + std::to_string(i));
        m->send();
        sent.push_back(m);
    }
    // both ends done: the peer stored the three messages and their 200s reached the sender
    iterateUntil([&] {
        // The size is checked first, because front() on an empty list is undefined and the peer
        // has no room until the first message arrives.
        return mB->getChatRooms().size() == 1 && mB->getChatRooms().front()->getHistorySize() == 3 &&
               std::all_of(sent.begin(), sent.end(),
                           [](const auto &m) { return m->getState() == ChatMessage::State::Delivered; });
    });
    const std::string id = room->getIdentifier();
    mA->stop();
    mA.reset();
    mA = makeCore("alice", "alice");
    QVERIFY(mA);
    auto rooms = mA->getChatRooms();
    QCOMPARE(rooms.size(), size_t(1));
    auto stored = rooms.front();
    QCOMPARE(stored->getIdentifier(), id);
    // The argument is the history filter; the value is the one the range and history calls below
    // use to get messages only.
    QCOMPARE(stored->getHistorySize(2), 3);
    // ranges count from the newest message (index 0) and come oldest first
    auto newest = stored->getHistoryRange(0, 1, 2);
    QCOMPARE(newest.size(), size_t(1));
    QCOMPARE(newest.front()->getChatMessage()->getUtf8Text(), std::string("message 2"));
    // The end of a range is not included: 1 to 3 takes indexes 1 and 2, which are "message 1" and
    // "message 0". Oldest first puts "message 0" at the front.
    auto two = stored->getHistoryRange(1, 3, 2);
    QCOMPARE(two.size(), size_t(2));
    QCOMPARE(two.front()->getChatMessage()->getUtf8Text(), std::string("message 0"));
    QCOMPARE(two.front()->getChatMessage()->getAppdata(), std::string("tag0"));
    QCOMPARE(two.front()->getType(), EventLog::Type::ConferenceChatMessage);
    // Here the first argument is how many of the newest entries to give, so 2 out of 3.
    QCOMPARE(stored->getHistory(2).size(), size_t(2));
    for (const auto &event : stored->getHistory())
        QCOMPARE(event->getChatMessage()->getState(), ChatMessage::State::Delivered);
    // search finds the stored room again, with the same object
    auto params = mA->createConferenceParams(nullptr);
    params->enableChat(true);
    QCOMPARE(mA->searchChatRoom(params, nullptr, addressOf(mB), {}), stored);
    // deleting one message is kept too
    stored->deleteMessage(stored->getLastMessageInHistory());
    mA->stop();
    mA.reset();
    mA = makeCore("alice", "alice");
    // Three messages less the newest, which was deleted before the restart.
    QCOMPARE(mA->getChatRooms().front()->getHistorySize(), 2);
    mA->deleteChatRoom(mA->getChatRooms().front());
    mB->deleteChatRoom(mB->getChatRooms().front());
}

// Goes through the C functions to put a finished message into a room without sending it, so the
// peer at example.org does not have to exist. The result is then read back through the C++
// classes.
void TalvioChatTest::cLayerStoresAMessage() {
    mA = makeCore("alice", "alice");
    QVERIFY(mA);
    auto room = mA->createChatRoom(
            [&] {
                auto p = mA->createConferenceParams(nullptr);
                p->enableChat(true);
                return p;
            }(),
            {Address::parse("sip:dave@example.org")});
    QVERIFY(room);
    // The last four arguments are state, time, read and incoming. They come out below as
    // Delivered, 1700000000, isRead() and not isOutgoing(). The apostrophe in the text checks that
    // it is stored as data and not as SQL.
    talvio_chat_message_t *m =
            talvio_chat_room_create_message_2(toC(room), "copied ' text", nullptr, 2, 1700000000, 1, 1);
    QVERIFY(m);
    talvio_chat_message_set_appdata(m, "abc");
    talvio_chat_message_set_to_be_stored(m, 1);
    QVERIFY(talvio_chat_message_store(m) != 0);
    // The C call handed out a reference that belongs to the caller. Once it is released the room
    // still finds the message in its history.
    talvio_chat_message_unref(m);
    auto last = room->getLastMessageInHistory();
    QVERIFY(last);
    QCOMPARE(last->getUtf8Text(), std::string("copied ' text"));
    QCOMPARE(last->getAppdata(), std::string("abc"));
    QCOMPARE(last->getTime(), time_t(1700000000));
    QVERIFY(last->isRead());
    QVERIFY(!last->isOutgoing());
    QCOMPARE(last->getState(), ChatMessage::State::Delivered);
    // It was stored as already read, so an incoming message does not raise the count here.
    QCOMPARE(room->getUnreadMessagesCount(), 0);
    mA->deleteChatRoom(room);
}

void TalvioChatTest::appdataAskedOfTheStore() {
    // Two accounts, alice's rooms with a long history, one message of one room tagged; carol's room tagged otherwise.
    auto accountOf = [](const std::shared_ptr<Core> &core, const char *user) {
        // Registration is off, so no server is needed. The lambda returns null when the core does
        // not take the account, which the check on both accounts catches.
        auto params = core->createAccountParams();
        params->setIdentityAddress(Address::parse(std::string("sip:") + user + "@127.0.0.1"));
        params->enableRegister(false);
        auto account = core->createAccount(params);
        return core->addAccount(account) == 0 ? account : nullptr;
    };
    // Stores one incoming, read message with the given tag and time, and says whether it worked.
    // The reference is released whether or not the store succeeded, so the many calls below leave
    // nothing behind.
    auto store = [](const std::shared_ptr<ChatRoom> &room, const std::string &text, const char *appdata, time_t at) {
        talvio_chat_message_t *m = talvio_chat_room_create_message_2(toC(room), text.c_str(), nullptr, 2, at, 1, 1);
        if (!m) return false;
        if (appdata) talvio_chat_message_set_appdata(m, appdata);
        talvio_chat_message_set_to_be_stored(m, 1);
        const bool stored = talvio_chat_message_store(m) != 0;
        talvio_chat_message_unref(m);
        return stored;
    };
    mA = makeCore("appdata", "alice");
    QVERIFY(mA);
    auto alice = accountOf(mA, "alice");
    auto carol = accountOf(mA, "carol");
    QVERIFY(alice && carol);
    // The account set here decides whose room it becomes, and with that which account's question
    // can find its messages.
    auto roomOf = [this](const std::shared_ptr<Account> &account, const char *peer) {
        auto params = mA->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(account);
        return mA->createChatRoom(params, {Address::parse(peer)});
    };
    auto dave = roomOf(alice, "sip:dave@example.org");
    auto erin = roomOf(alice, "sip:erin@example.org");
    auto frank = roomOf(carol, "sip:frank@example.org");
    QVERIFY(dave && erin && frank);
    // The messages alternate between two rooms, odd ones to dave and even ones to erin. Number 150
    // goes to erin and lies well before her newest, 198, so looking at the last message of a room
    // would miss the tag.
    for (int i = 0; i < 200; ++i)
        QVERIFY(store(i % 2 ? dave : erin, "message " + std::to_string(i), i == 150 ? "pbx-sms:7" : "other",
                      1700000000 + i));
    QVERIFY(store(frank, "frank's", "crm:1", 1700001000));
    // A prefix may be as long as the whole tag, and "pbx-sms:8" fails although it shares all but
    // the last character. Each account sees its own rooms alone, so alice does not have carol's
    // "crm:". The empty prefix is answered with false although the messages have tags.
    const std::vector<std::tuple<std::shared_ptr<Account>, std::string, bool>> cases{
            {alice, "pbx-sms:", true}, {alice, "pbx-sms:7", true}, {alice, "pbx-sms:8", false}, {alice, "crm:", false},
            {carol, "crm:", true},     {carol, "pbx-sms:", false}, {alice, "", false}};
    for (const auto &[account, prefix, held] : cases)
        QVERIFY2(account->hasChatMessageWithAppdataPrefix(prefix) == held, prefix.c_str());
    // The rooms and accounts are let go before the stop, so that no object of the first core lives
    // on into the part after the restart.
    dave.reset();
    erin.reset();
    frank.reset();
    alice.reset();
    carol.reset();
    mA->stop();
    mA.reset();

    // After a restart nothing is in memory: the store answers, and answers again after the database changed behind
    // the core's back (an answer from histories read into memory would still find the tag).
    mA = makeCore("appdata", "alice");
    QVERIFY(mA);
    // Alice was added first, so she is at the front of the list after the restart.
    alice = mA->getAccountList().front();
    QVERIFY(alice->hasChatMessageWithAppdataPrefix("pbx-sms:"));
    // The helper returns how many rows it changed; 1 shows that the tag was in the database and on
    // a single message.
    QCOMPARE(coretest::changeDatabaseBehindTheCore(
                     mDir.filePath("appdata.db"),
                     "UPDATE chat_message SET appdata = 'other' WHERE appdata = 'pbx-sms:7'"),
             1);
    QVERIFY(!alice->hasChatMessageWithAppdataPrefix("pbx-sms:"));
}

void TalvioChatTest::historyIsReadInPages() {
    // A room with a few thousand stored messages, some unread; after a restart the core reads only what is asked for.
    constexpr int Count = 3000;
    // The unread ones are the newest: messages 0 to 2992 are stored as read and 2993 to 2999 as
    // unread.
    constexpr int Unread = 7;
    mA = makeCore("pages", "alice");
    QVERIFY(mA);
    auto params = mA->createConferenceParams(nullptr);
    params->enableChat(true);
    auto room = mA->createChatRoom(params, {Address::parse("sip:dave@example.org")});
    QVERIFY(room);
    for (int i = 0; i < Count; ++i) {
        const std::string text = "message " + std::to_string(i);
        // Two messages a second: the order within a second is the order of storage.
        talvio_chat_message_t *m = talvio_chat_room_create_message_2(toC(room), text.c_str(), nullptr, 2,
                                                                     1700000000 + i / 2, i < Count - Unread, 1);
        QVERIFY(m);
        talvio_chat_message_set_to_be_stored(m, 1);
        QVERIFY(talvio_chat_message_store(m) != 0);
        talvio_chat_message_unref(m);
    }
    // Released before the restart, since a room held from here would keep its messages in memory
    // and the reading in pages would not be tested.
    room.reset();
    mA->stop();
    mA.reset();

    mA = makeCore("pages", "alice");
    QVERIFY(mA);
    QCOMPARE(mA->getChatRooms().size(), size_t(1));
    room = mA->getChatRooms().front();
    // An entry without a message gives "?", so it shows up as a difference in the comparison
    // instead of as a null pointer.
    auto textsOf = [](const std::list<std::shared_ptr<EventLog>> &events) {
        std::vector<std::string> texts;
        for (const auto &event : events)
            texts.push_back(event->getChatMessage() ? event->getChatMessage()->getUtf8Text() : "?");
        return texts;
    };
    // Both ends are included here, unlike in getHistoryRange(). Range 100 to 110 covers indexes
    // 100 to 109, which are messages 2899 down to 2890, hence expected(2890, 2899).
    auto expected = [](int first, int last) {
        std::vector<std::string> texts;
        for (int i = first; i <= last; ++i)
            texts.push_back("message " + std::to_string(i));
        return texts;
    };
    QElapsedTimer timer;
    timer.start();
    // Kept until the end: the whole history read later has to contain these same objects.
    const auto page = room->getHistoryRange(0, 20);
    QCOMPARE(room->getHistorySize(), Count);
    QCOMPARE(room->getUnreadMessagesCount(), Unread);
    const qint64 pageNs = timer.nsecsElapsed();
    QCOMPARE(textsOf(page), expected(Count - 20, Count - 1));
    QCOMPARE(textsOf(room->getHistoryRange(100, 110)), expected(Count - 110, Count - 101));
    QCOMPARE(textsOf(room->getHistory(3)), expected(Count - 3, Count - 1));
    // Starts past the oldest entry, whose index is 2999, and so gives an empty list instead of an
    // error.
    QVERIFY(room->getHistoryRange(Count, Count + 5).empty());
    QCOMPARE(room->getLastMessageInHistory()->getUtf8Text(), "message " + std::to_string(Count - 1));

    // The oldest message is changed in the database behind the core's back: the core has not read it yet, so the
    // whole history shows the change.
    QCOMPARE(coretest::changeDatabaseBehindTheCore(mDir.filePath("pages.db"),
                                                   "UPDATE chat_content SET body = CAST('changed' AS BLOB) WHERE "
                                                   "message_row = (SELECT MIN(id) FROM chat_message)"),
             1);
    timer.restart();
    const auto all = room->getHistory();
    const qint64 allNs = timer.nsecsElapsed();
    // The times are printed and not checked, because they depend on the machine.
    qInfo("first page and counts %.2f ms, the whole history of %d messages %.2f ms", pageNs / 1e6, Count, allNs / 1e6);
    QCOMPARE(int(all.size()), Count);
    QCOMPARE(all.front()->getChatMessage()->getUtf8Text(), std::string("changed"));
    // A range that reaches past the oldest entry is cut off there: of indexes 2998 to 3004 two
    // exist, "message 1" and the changed "message 0".
    QCOMPARE(textsOf(room->getHistoryRange(Count - 2, Count + 5)), (std::vector<std::string>{"changed", "message 1"}));
    QCOMPARE(textsOf({std::prev(all.end(), 20), all.end()}), textsOf(page));
    // The messages are the same objects whichever way they were read.
    QVERIFY(std::equal(page.begin(), page.end(), std::prev(all.end(), 20)));
    // Comparing lists of shared pointers compares the pointers, so equal texts in new objects
    // would not pass.
    QCOMPARE(room->getHistoryRange(0, 20), page);
    room->markAsRead();
    QCOMPARE(room->getUnreadMessagesCount(), 0);
}

// Around an entry, between two, and by text, in a room of thousands of messages read after a restart (nothing in
// memory yet), with notices and a message that is not stored merged in.
void TalvioChatTest::historyPositionsAndSearch() {
    constexpr int Count = 4000;
    mA = makeCore("positions", "alice");
    QVERIFY(mA);
    auto params = mA->createConferenceParams(nullptr);
    params->enableChat(true);
    auto room = mA->createChatRoom(params, {Address::parse("sip:dave@example.org")});
    QVERIFY(room);
    for (int i = 0; i < Count; ++i) {
        // Four messages match, numbers 7, 1007, 2007 and 3007. The capital letter is there for the
        // searches in other cases.
        const std::string text = (i % 1000 == 7 ? "Needle " : "hay ") + std::to_string(i);
        talvio_chat_message_t *m =
                talvio_chat_room_create_message_2(toC(room), text.c_str(), nullptr, 2, 1700000000 + i, 1, i % 2);
        QVERIFY(m);
        QVERIFY(talvio_chat_message_store(m) != 0);
        talvio_chat_message_unref(m);
    }
    room.reset();
    mA->stop();
    mA.reset();
    mA = makeCore("positions", "alice");
    QVERIFY(mA);
    room = mA->getChatRooms().front();
    auto textsOf = [](const std::list<std::shared_ptr<EventLog>> &events) {
        std::vector<std::string> texts;
        for (const auto &event : events)
            texts.push_back(event->getChatMessage() ? event->getChatMessage()->getUtf8Text() : "notice");
        return texts;
    };
    constexpr auto Up = ChatRoom::SearchDirection::Up;
    constexpr auto Down = ChatRoom::SearchDirection::Down;

    // Text search, in the database: the newest match going up, the oldest going down, any case.
    QElapsedTimer timer;
    timer.start();
    // Without a starting entry the search upwards begins at the newest message, so it stops at
    // 3007 and the one downwards below at 7.
    auto found = room->searchChatMessageByText("needle", nullptr, Up);
    const qint64 searchNs = timer.nsecsElapsed();
    QVERIFY(found);
    QCOMPARE(found->getChatMessage()->getUtf8Text(), std::string("Needle 3007"));
    QCOMPARE(room->searchChatMessageByText("NEEDLE", nullptr, Down)->getChatMessage()->getUtf8Text(),
             std::string("Needle 7"));
    // from an entry, the next one in that direction; the entry itself is never the answer
    auto next = room->searchChatMessageByText("needle", found, Up);
    QCOMPARE(next->getChatMessage()->getUtf8Text(), std::string("Needle 2007"));
    QCOMPARE(room->searchChatMessageByText("needle", next, Down), found);
    // 3007 is the newest match, so nothing follows it going down and the result is null.
    QVERIFY(!room->searchChatMessageByText("needle", found, Down));
    timer.restart();
    QVERIFY(!room->searchChatMessageByText("nowhere", nullptr, Up));
    qInfo("search over %d messages: %.2f ms (a match), %.2f ms (none)", Count, searchNs / 1e6,
          timer.nsecsElapsed() / 1e6);
    // a text with SQL's wildcards matches only itself
    QVERIFY(!room->searchChatMessageByText("%", nullptr, Up));
    // As an unescaped pattern either sign would match nearly anything, while no stored text
    // contains it.
    QVERIFY(!room->searchChatMessageByText("_", nullptr, Up));

    // Near an entry and between two.
    QCOMPARE(textsOf(room->getHistoryRangeNear(3, 2, next, 0)),
             (std::vector<std::string>{"hay 2004", "hay 2005", "hay 2006", "Needle 2007", "hay 2008", "hay 2009"}));
    // Three entries before and none after; the entry itself is part of the result and not counted
    // in either number.
    QCOMPARE(textsOf(room->getHistoryRangeNear(3, 0, next, 18)),
             (std::vector<std::string>{"hay 2004", "hay 2005", "hay 2006", "Needle 2007"}));
    // Both ends are left out. The call inside gives 2007 to 2010 and its last entry is the upper
    // end, so 2008 and 2009 remain.
    QCOMPARE(textsOf(room->getHistoryRangeBetween(next, room->getHistoryRangeNear(0, 3, next, 0).back(), 0)),
             (std::vector<std::string>{"hay 2008", "hay 2009"}));
    // in either order, and up to the newest without a last entry
    QCOMPARE(room->getHistoryRangeBetween(found, next, 0).size(), size_t(999));
    // Index 2 is "hay 3997", and the null end stands for the newest, so the two messages after it
    // are returned.
    QCOMPARE(textsOf(room->getHistoryRangeBetween(room->getHistoryRange(2, 3).front(), nullptr, 0)),
             (std::vector<std::string>{"hay 3998", "hay 3999"}));
    // A null start stands for the oldest. Index 3997 is message 2, so messages 0 and 1 lie before
    // it.
    QCOMPARE(room->getHistoryRangeBetween(nullptr, room->getHistoryRange(Count - 3, Count - 2).front(), 0).size(),
             size_t(2));
    // an entry of another room has no neighbours here
    auto other = mA->createChatRoom(params, {Address::parse("sip:erin@example.org")});
    // Stored without being sent, which is enough to give it an entry that belongs to the other
    // room.
    auto stranger = other->createMessageFromUtf8("elsewhere");
    stranger->store();
    QVERIFY(room->getHistoryRangeNear(2, 2, stranger->getEventLog(), 0).empty());
    // The objects are the ones the pages give.
    QCOMPARE(room->getHistoryRangeNear(0, 0, next, 0).front(), next);
    // After so many partial reads the whole history still has each message once.
    QCOMPARE(room->getHistory(Count).size(), size_t(Count));

    // Notices and a message that is not stored take their places among the stored messages.
    room->activateEphemeral(60, 0);
    // Switching on and off leaves one notice each, which together with the message below makes the
    // three extra entries.
    room->deactivateEphemeral();
    auto loose = room->createMessageFromUtf8("needle, not stored");
    // Has to be said before send(); from here on the message exists in the room's history but not
    // in the database, so the results below need both sources put together.
    loose->setToBeStored(false);
    loose->send(); // to a peer that cannot be reached: in the history all the same
    QCOMPARE(room->getHistorySize(), Count + 3);
    QCOMPARE(room->getHistorySize(int(ChatRoom::HistoryFilter::ChatMessage)), Count + 1);
    QCOMPARE(textsOf(room->getHistoryRange(0, 4)),
             (std::vector<std::string>{"hay 3999", "notice", "notice", "needle, not stored"}));
    // The filter is applied before counting: the two newest messages are returned although two
    // notices lie between them.
    QCOMPARE(textsOf(room->getHistoryRange(0, 2, int(ChatRoom::HistoryFilter::ChatMessage))),
             (std::vector<std::string>{"hay 3999", "needle, not stored"}));
    // The match in memory is newer than those in the database and has to win. Searching on from it
    // leads back to the stored 3007.
    QCOMPARE(room->searchChatMessageByText("needle", nullptr, Up)->getChatMessage(), loose);
    QCOMPARE(room->searchChatMessageByText("needle", loose->getEventLog(), Up), found);
    QCOMPARE(textsOf(room->getHistoryRangeNear(1, 1, found, 2)),
             (std::vector<std::string>{"hay 3006", "Needle 3007", "hay 3008"}));
    // With this filter the notices are passed over and do not use up the two places before the
    // entry; with the one below they are counted and fill both.
    QCOMPARE(textsOf(room->getHistoryRangeNear(2, 0, loose->getEventLog(), 2)),
             (std::vector<std::string>{"hay 3998", "hay 3999", "needle, not stored"}));
    QCOMPARE(textsOf(room->getHistoryRangeNear(2, 0, loose->getEventLog(), 18)),
             (std::vector<std::string>{"notice", "notice", "needle, not stored"}));
    // Index 2 is now the first notice, so the second notice and the message after it are what
    // follows.
    QCOMPARE(textsOf(room->getHistoryRangeBetween(room->getHistoryRange(2, 3).front(), nullptr, 0)),
             (std::vector<std::string>{"notice", "needle, not stored"}));
}

// Walks through the requests that must be refused. createChatRoom() answers each with null, and
// the last check makes sure that none of them left a room behind.
void TalvioChatTest::onlyBasicOneToOneRooms() {
    mA = makeCore("alice", "alice");
    QVERIFY(mA);
    auto params = mA->createConferenceParams(nullptr);
    QVERIFY(!params->getChatParams()); // chat is off until enabled
    QVERIFY(!mA->createChatRoom(params, {Address::parse("sip:x@example.org")}));
    params->enableChat(true);
    params->enableGroup(true);
    QVERIFY(!mA->createChatRoom(params, {Address::parse("sip:x@example.org")}));
    // Group is switched off again, so that the next refusal is down to the backend and not to this
    // setting.
    params->enableGroup(false);
    params->getChatParams()->setBackend(2);
    QVERIFY(!mA->createChatRoom(params, {Address::parse("sip:x@example.org")}));
    params->getChatParams()->setBackend(1);
    // A room needs a peer, so an empty list is refused as well.
    QVERIFY(!mA->createChatRoom(params, {}));
    QVERIFY(mA->getChatRooms().empty());
}

// Accounts without registration whose identity is the core's own address, with CPIM on: the peer acknowledges
// delivery at once and display when its user reads the room.
void TalvioChatTest::deliveryAndDisplayNotifications() {
    mA = makeCore("alice", "alice");
    mB = makeCore("bob", "bob");
    QVERIFY(mA && mB);
    for (const auto &core : {mA, mB}) {
        auto params = core->createAccountParams();
        // The identity is the address the other core writes to, which lets both rooms be tied to
        // an account, as the checks on getAccount() below confirm.
        QCOMPARE(params->setIdentityAddress(addressOf(core)), 0);
        params->enableRegister(false);
        params->enableCpimInBasicChatRoom(true);
        QCOMPARE(core->addAccount(core->createAccount(params)), 0);
    }
    auto receivedB = std::make_shared<Received>();
    mB->addListener(receivedB);
    auto room = roomTo(mA, mB);
    QVERIFY(room);
    QVERIFY(room->getAccount());
    QCOMPARE(mA->getDefaultAccount()->getChatRooms().size(), size_t(1));
    // Angle brackets, ampersand and quotes would need escaping in XML. The text has to arrive as
    // it was typed, with no escapes left in it.
    auto message = room->createMessageFromUtf8("read me <soon> & \"now\"");
    auto states = std::make_shared<States>();
    message->addListener(states);
    message->send();
    // Waiting for this exact state is sound because Displayed cannot come earlier: the peer's room
    // is not read until markAsRead() below.
    iterateUntil([&] { return message->getState() == ChatMessage::State::DeliveredToUser; });
    QCOMPARE(message->getState(), ChatMessage::State::DeliveredToUser);
    QCOMPARE(receivedB->messages.size(), size_t(1));
    auto [roomB, messageB] = receivedB->messages.front();
    QCOMPARE(messageB->getUtf8Text(), std::string("read me <soon> & \"now\""));
    QCOMPARE(messageB->getMessageId(), message->getMessageId());
    QVERIFY(roomB->getAccount());
    // The same unread message seen through the account, which counts the rooms that belong to it.
    QCOMPARE(mB->getDefaultAccount()->getUnreadChatMessageCount(), 1);
    roomB->markAsRead();
    iterateUntil([&] { return message->getState() == ChatMessage::State::Displayed; });
    QCOMPARE(message->getState(), ChatMessage::State::Displayed);
    // Only the first and last state are fixed; the steps in between are not compared.
    QCOMPARE(states->states.front(), ChatMessage::State::InProgress);
    QCOMPARE(states->states.back(), ChatMessage::State::Displayed);
    // the state is stored
    mA->stop();
    mA.reset();
    mA = makeCore("alice", "alice");
    QVERIFY(mA);
    QCOMPARE(mA->getChatRooms().front()->getLastMessageInHistory()->getState(), ChatMessage::State::Displayed);
    mA->deleteChatRoom(mA->getChatRooms().front());
    mB->deleteChatRoom(roomB);
    // "alice" and "bob" are shared names and their accounts would come back with the next core,
    // where the other tests expect rooms without one.
    for (const auto &core : {mA, mB})
        for (const auto &account : core->getAccountList())
            core->removeAccount(account);
}

// The answer tells the sender what happened: 200 only for a message that was taken in.
void TalvioChatTest::answerToARawMessage_data() {
    // The expected status is the start of the answer's code, and stored is the number of history
    // entries over all rooms afterwards. A refused body has to leave 0.
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("stored");
    QTest::newRow("plain text") << QByteArray("text/plain; charset=UTF-8") << QByteArray("hi") << QByteArray("200")
                                << 1;
    // A CPIM body has its own headers, an empty line, then the headers of the wrapped content,
    // another empty line and the text.
    QTest::newRow("cpim text") << QByteArray("message/cpim")
                               << QByteArray("From: <sip:raw@127.0.0.1>\r\nimdn.Message-ID: m1\r\n\r\n"
                                             "Content-Type: text/plain\r\n\r\nwrapped")
                               << QByteArray("200") << 1;
    // No empty line follows the header, so there is nothing wrapped in it: the body is malformed
    // and gets 400.
    QTest::newRow("cpim without content")
            << QByteArray("message/cpim") << QByteArray("From: <sip:raw@127.0.0.1>") << QByteArray("400") << 0;
    // Well formed, but "plain" has no slash and is no media type. That is answered with 415, not
    // 400.
    QTest::newRow("cpim without type") << QByteArray("message/cpim")
                                       << QByteArray("From: <sip:raw@127.0.0.1>\r\n\r\nContent-Type: plain\r\n\r\nx")
                                       << QByteArray("415") << 0;
    // Shared by three rows, so that they differ just in what each of them is about.
    const QByteArray file = "<file xmlns=\"urn:gsma:params:xml:ns:rcs:rcs:fthttp\"><file-info type=\"file\">"
                            "<file-size>3</file-size><file-name>a.txt</file-name><content-type>text/plain"
                            "</content-type><data url=\"https://127.0.0.1:9/f\"/></file-info></file>";
    QTest::newRow("file transfer") << QByteArray("application/vnd.gsma.rcs-ft-http+xml") << file << QByteArray("200")
                                   << 1;
    // The copy changes nothing but the address, so the refusal hangs on the scheme alone, and the
    // original stays intact for the next row.
    QTest::newRow("file transfer of another scheme")
            << QByteArray("application/vnd.gsma.rcs-ft-http+xml")
            << QByteArray(file).replace("https://127.0.0.1:9/f", "file:///etc/passwd") << QByteArray("400") << 0;
    // Two parts in one request are one message with two contents, hence one entry in the history.
    QTest::newRow("text and file") << QByteArray("multipart/mixed;boundary=b1")
                                   << "--b1\r\nContent-Type: text/plain\r\n\r\nhi\r\n--b1\r\nContent-Type: "
                                      "application/vnd.gsma.rcs-ft-http+xml\r\n\r\n" +
                                              file + "\r\n--b1--\r\n"
                                   << QByteArray("200") << 1;
    // The header announces b2 while the body is divided by b1, so no part can be found.
    QTest::newRow("multipart without its boundary")
            << QByteArray("multipart/mixed;boundary=b2") << QByteArray("--b1\r\n\r\nhi\r\n--b1--\r\n")
            << QByteArray("400") << 0;
    // The element is there but holds just a space, which has to count as missing.
    QTest::newRow("notification without message id")
            << QByteArray("message/imdn+xml")
            << QByteArray("<imdn xmlns=\"urn:ietf:params:xml:ns:imdn\"><message-id> </message-id>"
                          "<delivery-notification><status><delivered/></status></delivery-notification></imdn>")
            << QByteArray("400") << 0;
    QTest::newRow("typing of an unknown state")
            << QByteArray("application/im-iscomposing+xml")
            << QByteArray("<isComposing xmlns=\"urn:ietf:params:xml:ns:im-iscomposing\"><state>busy</state>"
                          "</isComposing>")
            << QByteArray("400") << 0;
}

// Needs one core: rawMessage() plays the sender and iterates the receiver itself. Status and store
// are checked together, since a 200 without a stored message, or a refusal with one, would tell
// the sender something untrue.
void TalvioChatTest::answerToARawMessage() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, status);
    QFETCH(int, stored);
    mB = makeCore("bob", "bob");
    QVERIFY(mB);
    const QByteArray line = rawMessage(mB, mB->getListeningPort(TransportType::Udp), contentType, body);
    // Compared as a prefix, so the wording after the code is free; the full line is printed on
    // failure.
    QVERIFY2(line.startsWith("SIP/2.0 " + status), line.constData());
    int messages = 0;
    // Summed over the rooms because the test does not say which room an accepted message opens,
    // nor that a refused one opens none.
    for (const auto &room : mB->getChatRooms())
        messages += room->getHistorySize();
    QCOMPARE(messages, stored);
    for (const auto &room : mB->getChatRooms())
        mB->deleteChatRoom(room);
}

// A message, a reply or an edit that the other side refuses is not delivered and says why: a peer that reads plain
// text only (415 to CPIM, as baresip answers) takes a plain message and refuses what must travel in CPIM; another
// refuses everything. A refused edit leaves the message it would have replaced as it was.
void TalvioChatTest::refusalsSayWhy_data() {
    QTest::addColumn<bool>("plainTextOnly");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("failure");
    QTest::newRow("plain text only") << true << 415 << int(ChatMessage::Failure::PlainTextOnly);
    QTest::newRow("refuses everything") << false << 403 << int(ChatMessage::Failure::Refused);
}

void TalvioChatTest::refusalsSayWhy() {
    QFETCH(bool, plainTextOnly);
    QFETCH(int, status);
    QFETCH(int, failure);
    // The peer is a hand-written answerer and not a core, so the test controls the answers.
    // Wrapping the first branch in Rule gives both branches one type, to which the lambda
    // converts.
    handsip::MessageAnswerer peer(plainTextOnly
                                          ? handsip::MessageAnswerer::Rule(handsip::MessageAnswerer::plainTextOnly)
                                          : [](const QByteArray &, const QByteArray &) {
                                                return handsip::MessageAnswerer::Answer{"403 Forbidden", {}};
                                            });
    QVERIFY(peer.ready());
    mA = makeCore("alice", "alice");
    QVERIFY(mA);
    // Made with basicRoom() and an address from the port, since addressOf() works for cores only.
    auto room = basicRoom(mA, Address::parse(QStringLiteral("sip:bob@127.0.0.1:%1").arg(peer.port()).toStdString()));
    QVERIFY(room);
    auto message = room->createMessageFromUtf8("the typo here");
    sendAndAwaitAnswer(message);
    if (plainTextOnly) {
        QCOMPARE(message->getState(), ChatMessage::State::Delivered);
        QCOMPARE(message->getFailure(), ChatMessage::Failure::None);
        // A message the peer has can be edited; one it refused, in the other branch, cannot.
        QVERIFY(message->isEditable());
    } else {
        QCOMPARE(message->getState(), ChatMessage::State::NotDelivered);
        QCOMPARE(int(message->getFailure()), failure);
        QCOMPARE(message->getFailureStatus(), status);
        // The status line is split: of "403 Forbidden" the number goes to the status and the rest
        // to the phrase.
        QCOMPARE(message->getFailurePhrase(), std::string("Forbidden"));
        QVERIFY(!message->isEditable());
    }

    // A reply travels in CPIM and is therefore refused under both rules, for a different reason in
    // each. It can be created even when the message it answers was not delivered.
    auto reply = room->createReplyMessage(message);
    QVERIFY(reply);
    reply->addUtf8TextContent("an answer");
    sendAndAwaitAnswer(reply);
    QCOMPARE(reply->getState(), ChatMessage::State::NotDelivered);
    QCOMPARE(int(reply->getFailure()), failure);
    QCOMPARE(reply->getFailureStatus(), status);

    // Editing is tried only where the first message arrived, because in the other row it is not
    // editable.
    if (plainTextOnly) {
        struct Edits : ChatMessageListener {
            int edited = 0, refused = 0;
            void onContentEdited(const std::shared_ptr<ChatMessage> &) override { ++edited; }
            void onEditRefused(const std::shared_ptr<ChatMessage> &,
                               const std::shared_ptr<const ChatMessage> &) override {
                ++refused;
            }
        };
        auto edits = std::make_shared<Edits>();
        message->addListener(edits);
        // The edit is a message of its own with its own state and failure. The original keeps its
        // text until the edit is accepted, which the checks below rely on.
        auto edit = room->createReplacesMessage(message);
        QVERIFY(edit);
        edit->addUtf8TextContent("the typo, fixed");
        sendAndAwaitAnswer(edit);
        QCOMPARE(edit->getState(), ChatMessage::State::NotDelivered);
        QCOMPARE(edit->getFailure(), ChatMessage::Failure::PlainTextOnly);
        QCOMPARE(message->getUtf8Text(), std::string("the typo here"));
        QVERIFY(!message->isEdited());
        QCOMPARE(edits->edited, 0);
        // The refusal is waited for separately, as the listener may hear of it after the edit's
        // state has changed.
        iterateUntil([&] { return edits->refused == 1; });
        QCOMPARE(edits->refused, 1);
        // The conversion gives both sides of the comparison the same type, which QCOMPARE needs.
        QCOMPARE(message->getRefusedEdit(), std::shared_ptr<const ChatMessage>(edit));
        QCOMPARE(message->getState(), ChatMessage::State::Delivered);
        message->removeListener(edits);
    }
    // What reached the peer: the plain message only, and the CPIM it refused.
    const auto received = peer.received();
    // Three requests where the edit was tried: plain message, reply and edit. In the other row
    // two. The first is plain text in both, so the loop below starts at 1.
    QCOMPARE(int(received.size()), plainTextOnly ? 3 : 2);
    QVERIFY(received.front().contentType.startsWith("text/plain"));
    for (size_t i = 1; i < received.size(); ++i)
        QVERIFY(received[i].contentType.startsWith("message/cpim"));
    mA->deleteChatRoom(room);
}

// A message that the other side has after all, though the answer said it had not (a server on the way gave up
// waiting): the other side's delivery notification, after that answer or before it, makes it delivered with no
// failure left, also after a restart. A plain message names no identifier a notification could name: it stays not
// delivered, with its reason.
void TalvioChatTest::deliveredAfterAFailedAnswer_data() {
    QTest::addColumn<bool>("notifyFirst");
    QTest::newRow("notification after the answer") << false;
    QTest::newRow("notification before the answer") << true;
}

void TalvioChatTest::deliveredAfterAFailedAnswer() {
    QFETCH(bool, notifyFirst);
    // The peer answers 408 to each message and also sends a "delivered" notification, before or
    // after that answer as the row says. The order is what differs; the outcome has to be the
    // same.
    handsip::MessageAnswerer peer([notifyFirst](const QByteArray &, const QByteArray &) {
        return handsip::MessageAnswerer::Answer{"408 Request Timeout", {}, "delivered", notifyFirst};
    });
    QVERIFY(peer.ready());
    mA = makeCore("alice", "alice");
    QVERIFY(mA);
    const auto address = Address::parse(QStringLiteral("sip:bob@127.0.0.1:%1").arg(peer.port()).toStdString());
    auto room = basicRoom(mA, address);
    QVERIFY(room);
    auto plain = room->createMessageFromUtf8("are you there");
    sendAndAwaitAnswer(plain);
    QCOMPARE(plain->getState(), ChatMessage::State::NotDelivered);
    QCOMPARE(plain->getFailure(), ChatMessage::Failure::NoAnswer);
    // A reply travels in CPIM, with its identifier.
    auto reply = room->createReplyMessage(plain);
    QVERIFY(reply);
    reply->addUtf8TextContent("I am");
    // Not sent with sendAndAwaitAnswer(): that would stop at NotDelivered when the answer comes
    // first, before the notification has had its chance.
    reply->send();
    iterateUntil([&] { return reply->getState() == ChatMessage::State::DeliveredToUser; });
    QCOMPARE(reply->getState(), ChatMessage::State::DeliveredToUser);
    // The answer to a later message: the peer's answer to the reply was read by then, whichever came first.
    auto later = room->createMessageFromUtf8("still there?");
    sendAndAwaitAnswer(later);
    QCOMPARE(later->getFailure(), ChatMessage::Failure::NoAnswer);
    // When the notification came first, the 408 was read after it and must not take the message
    // back to NotDelivered. The failure and its status have to be empty in either order.
    QCOMPARE(reply->getState(), ChatMessage::State::DeliveredToUser);
    QCOMPARE(reply->getFailure(), ChatMessage::Failure::None);
    QCOMPARE(reply->getFailureStatus(), 0);

    // Copied as strings, since the messages are looked up again by identifier among the objects of
    // the new core.
    const std::string replyId = reply->getMessageId(), plainId = plain->getMessageId();
    mA->stop();
    mA.reset();
    mA = makeCore("alice", "alice");
    QVERIFY(mA);
    auto again = roomWith(mA, address);
    QVERIFY(again);
    std::map<std::string, std::shared_ptr<ChatMessage>> stored;
    // Sorted by identifier, so the test does not depend on the order of the history. Entries that
    // are not messages are skipped.
    for (const auto &event : again->getHistoryEvents(0))
        if (auto message = event->getChatMessage()) stored[message->getMessageId()] = message;
    // Asking the map for an unknown identifier adds a null pointer, so a message that was lost
    // fails here and not in a later call on null.
    QVERIFY(stored[replyId] && stored[plainId]);
    QCOMPARE(stored[replyId]->getState(), ChatMessage::State::DeliveredToUser);
    QCOMPARE(stored[replyId]->getFailure(), ChatMessage::Failure::None);
    QCOMPARE(stored[plainId]->getState(), ChatMessage::State::NotDelivered);
    QCOMPARE(stored[plainId]->getFailure(), ChatMessage::Failure::NoAnswer);
    QCOMPARE(stored[plainId]->getFailureStatus(), 408);
    mA->deleteChatRoom(again);
}

void TalvioChatTest::messageThatCannotBeStoredIsRefused() {
    // The receiver's database cannot be opened: its start says so, and a message it receives is refused (500)
    // instead of being acknowledged and lost.
    QFile rc(mDir.filePath("nostoragerc"));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    // The folder is not created, so the database file can be neither opened nor made. makeCore()
    // is of no use here because it puts the database into a folder that exists.
    rc.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\n[storage]\nuri=%1\n")
                     .arg(mDir.filePath("missing-folder/talvio.db"))
                     .toUtf8());
    rc.close();
    // Hides the listener of the same name at the top of the namespace; this one gathers the texts
    // that come with the core's global state.
    struct States : CoreListener {
        std::vector<std::string> messages;
        void onGlobalStateChanged(const std::shared_ptr<Core> &, GlobalState, const std::string &message) override {
            messages.push_back(message);
        }
    };
    auto states = std::make_shared<States>();
    mB = Factory::get()->createCore(mDir.filePath("nostoragerc").toStdString(), "", nullptr);
    // Added before start(), because the text about the missing storage may be reported while the
    // core starts.
    mB->addListener(states);
    // A core without a store still starts with 0, so the return value does not tell; the texts
    // gathered by the listener do.
    QCOMPARE(mB->start(), 0);
    // What makeCore() would have done: without this entry addressOf() would give roomTo() an
    // address without a user.
    mUsers[mB.get()] = "bob";
    mB->getConfig()->setString(
            "sip", "primary_contact",
            QStringLiteral("sip:bob@127.0.0.1:%1").arg(mB->getListeningPort(TransportType::Udp)).toStdString());
    iterateUntil([&] { return !states->messages.empty() && mB->getGlobalState() == GlobalState::On; }, 1000);
    // All texts are searched, since the one about storage need not be the last.
    QVERIFY(std::any_of(states->messages.begin(), states->messages.end(),
                        [](const std::string &m) { return m.find("without storage") != std::string::npos; }));
    mA = makeCore("alice-nostorage", "alice");
    QVERIFY(mA);
    auto message = roomTo(mA, mB)->createMessageFromUtf8("kept?");
    message->send();
    iterateUntil([&] { return message->getState() == ChatMessage::State::NotDelivered; });
    QCOMPARE(message->getState(), ChatMessage::State::NotDelivered);
    // The receiver may have opened a room for the sender or not; either way no message may be in
    // it.
    QVERIFY(mB->getChatRooms().empty() || mB->getChatRooms().front()->getHistorySize() == 0);
}

// Works on the factory alone and needs no core, just files in the temporary folder.
void TalvioChatTest::contentFromFile() {
    // The ending is in capitals: the type has to be found whatever the case, and from the name, as
    // the bytes are no picture.
    QFile photo(mDir.filePath("holiday.JPG"));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.write("not really a picture");
    // Closed so that the text is on disk when the size is read: "not really a picture" is 20
    // bytes.
    photo.close();
    auto content = Factory::get()->createContentFromFile(photo.fileName().toStdString());
    QVERIFY(content);
    QCOMPARE(content->getContentType(), std::string("image/jpeg"));
    QCOMPARE(content->getName(), std::string("holiday.JPG"));
    QCOMPARE(content->getFileSize(), uint64_t(20));
    QCOMPARE(content->getFilePath(), photo.fileName().toStdString());
    QVERIFY(content->isFile());
    QVERIFY(content->exportPlainFile().empty()); // kept in the clear: no copy to make (and to delete)
    // An ending without a known type falls back to application/octet-stream, and an empty file is
    // still accepted.
    QFile other(mDir.filePath("notes.unknown"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QCOMPARE(Factory::get()->createContentFromFile(other.fileName().toStdString())->getContentType(),
             std::string("application/octet-stream"));
    // A file that does not exist gives null, and so does a folder below, so callers have to check
    // the result.
    QVERIFY(!Factory::get()->createContentFromFile(mDir.filePath("missing.txt").toStdString()));
    QVERIFY(!Factory::get()->createContentFromFile(mDir.path().toStdString()));
}

// Starts the tests without a graphical application, so no display is needed. The moc include has
// to follow because a class with Q_OBJECT is defined in a .cpp.
QTEST_GUILESS_MAIN(TalvioChatTest)
#include "tst_talvio_chat.moc"
