// Group conversations of the program through a conference server: the test's focus (TestFocus.hpp) behind kamailio,
// the program's SIP core run by CoreModel on its own thread and two (then three) peer cores, each registered at the
// registrar. The program creates the group as the conversations tab does; the peers receive it; the subject changed
// by the program and by a peer is seen on every side; a participant is added and another removed through the
// conversation's requests; the administrator right is granted; the program leaves and its conversation becomes
// read-only. The participants the composer's mention picker lists follow the conversation.
#include "GroupFixture.hpp"

#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatModel.hpp"
#include "chat/EventLogCore.hpp"
#include "chat/EventLogList.hpp"
#include "chat/EventLogProxy.hpp"
#include "chat/ParticipantInfoList.hpp"
#include "conference/ParticipantCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/talvio.hh"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <set>

namespace {

QSet<QString> addressesOf(const QSharedPointer<ChatCore> &chat) {
    QSet<QString> out;
    for (const auto &participant : chat->getParticipants())
        if (participant) out.insert(participant->getSipAddress());
    return out;
}

// The state a message's receipts give for one participant; Idle when the list has none for it.
TalvioEnums::ChatMessageState receiptOf(const QSharedPointer<ChatMessageCore> &message, const QString &address) {
    for (const auto &status : message->getImdnStatusList())
        if (status.getAddress() == address) return status.getState();
    return TalvioEnums::ChatMessageState::StateIdle;
}

// The message core of the entries that a conversation announced last.
QSharedPointer<ChatMessageCore> lastInserted(const QSignalSpy &spy) {
    if (spy.isEmpty()) return nullptr;
    const auto entries = spy.last().at(0).value<QList<QSharedPointer<EventLogCore>>>();
    return entries.isEmpty() || !entries.last() ? nullptr : entries.last()->getChatMessageCore();
}

// The notice of that kind in a conversation's history whose text names the given word; null when there is none.
QSharedPointer<EventLogCore> noticeIn(EventLogProxy &history, TalvioEnums::EventLogType type, const QString &word) {
    for (int row = 0; row < history.getCount(); ++row) {
        auto entry = history.getList()->getEventCoreAt(row);
        if (entry && entry->getType() == type && entry->getEventDetails().contains(word, Qt::CaseInsensitive))
            return entry;
    }
    return nullptr;
}

bool isAdminIn(const QSharedPointer<ChatCore> &chat, const QString &address) {
    for (const auto &participant : chat->getParticipants())
        if (participant && participant->getSipAddress() == address) return participant->isAdmin();
    return false;
}

} // namespace

class TestChatGroups : public QObject {
    Q_OBJECT

private:
    groupstest::Environment mEnv;
    coretest::SipCoreThread &mSip = mEnv.mSip;
    QString mAlice;

    static bool created(const std::shared_ptr<talvio::ChatRoom> &room) {
        return room && room->getState() == talvio::ChatRoom::State::Created;
    }
    QString aor(const QString &user) const { return mEnv.aor(user); }

private Q_SLOTS:
    void initTestCase() {
        qRegisterMetaType<QList<QSharedPointer<EventLogCore>>>();
        // The notices' texts, in English.
        auto translator = new QTranslator(this);
        QVERIFY(translator->load(QStringLiteral(":/data/languages/en.qm")));
        QCoreApplication::installTranslator(translator);
        QString error;
        QVERIFY2(mEnv.start(error), qPrintable(error));
        mAlice = aor("alice");
    }

    void cleanupTestCase() { mEnv.stop(); }

    // Made, received, renamed on both sides, grown, shrunk, an administrator more, left.
    void groupConversation() {
        auto list = ChatList::create();
        std::shared_ptr<talvio::ChatRoom> room;
        QSharedPointer<ChatCore> chat;
        mSip.run([&]() {
            room = ToolModel::createGroupChat(QStringLiteral("Trip"),
                                              {talvio::Address::parse(aor("bob").toStdString()),
                                               talvio::Address::parse(aor("carol").toStdString())});
            // As the conversations tab does: the conversation shown at once is the list's object of the room.
            if (room) chat = list->chatOfRoom(room);
        });
        // A plain group of the conference server: the SIP core has no end-to-end encryption to offer.
        QVERIFY2(room, "the SIP core refused the group");
        QVERIFY(chat);
        QVERIFY(chat->isGroupChat());
        QVERIFY(!chat->isEncrypted());
        QTRY_COMPARE(chat->getState(), TalvioEnums::ChatRoomState::Created);
        QCOMPARE(chat->getTitle(), QStringLiteral("Trip"));
        QVERIFY(!chat->isReadOnly());
        QTRY_VERIFY(chat->getMeAdmin());
        QTRY_COMPARE(addressesOf(chat), (QSet<QString>{aor("bob"), aor("carol"), mAlice}));
        // The local user comes last in the conversation's list.
        QCOMPARE(chat->getParticipants().last()->getSipAddress(), mAlice);
        const QString at = chat->getChatRoomAddress();
        QVERIFY(!at.isEmpty());
        // The conversation shown carries the room's final identifier, and the list holds that same conversation.
        QString identifier;
        mSip.run([&]() { identifier = QString::fromStdString(room->getIdentifier()); });
        QVERIFY(identifier.endsWith(at));
        QCOMPARE(chat->getIdentifier(), identifier);
        QTRY_COMPARE(list->findChatByIdentifier(identifier), chat);

        // The participants of the mention picker: the conversation's, reversed (the local user first).
        ChatGui chatGui(chat);
        ParticipantInfoProxy mentions;
        QSignalSpy chatChanged(&mentions, &ParticipantInfoProxy::chatChanged);
        mentions.setChat(&chatGui);
        mentions.setChat(&chatGui);
        QCOMPARE(chatChanged.count(), 1);
        QCOMPARE(mentions.getCount(), 3);
        auto firstRow = mentions.getAt(0).value<ParticipantGui *>();
        QVERIFY(firstRow && firstRow->getCore());
        QCOMPARE(firstRow->getCore()->getSipAddress(), mAlice);
        // Each read makes a wrapper of its own over the same participant; other roles give nothing.
        auto again = mentions.getAt(0).value<ParticipantGui *>();
        QVERIFY(again && again != firstRow && again->getCore() == firstRow->getCore());
        QVERIFY(!mentions.data(mentions.index(0, 0), Qt::UserRole).isValid());
        delete firstRow;
        delete again;

        // The two peers receive it, with its subject and the program's user as its administrator.
        std::shared_ptr<talvio::ChatRoom> bobRoom, carolRoom;
        QTRY_VERIFY(created(bobRoom = mEnv.roomAt("bob", at)) && created(carolRoom = mEnv.roomAt("carol", at)));
        QCOMPARE(bobRoom->getSubject(), std::string("Trip"));
        QVERIFY(!bobRoom->getMe()->isAdmin());
        QVERIFY(bobRoom->findParticipant(talvio::Address::parse(mAlice.toStdString()))->isAdmin());

        // A new subject from the program, seen by the peers.
        QSignalSpy titles(chat.get(), &ChatCore::titleChanged);
        Q_EMIT chat->lSetSubject(QStringLiteral("Road trip"));
        QTRY_VERIFY(bobRoom->getSubject() == "Road trip" && carolRoom->getSubject() == "Road trip");
        QTRY_COMPARE(chat->getTitle(), QStringLiteral("Road trip"));

        // Bob becomes an administrator; as such, his subject reaches the program's title.
        Q_EMIT chat->lToggleParticipantAdminStatus(aor("bob"));
        QTRY_VERIFY(bobRoom->getMe()->isAdmin());
        QTRY_VERIFY(isAdminIn(chat, aor("bob")));
        bobRoom->setSubject("Bob's trip");
        QTRY_COMPARE(chat->getTitle(), QStringLiteral("Bob's trip"));

        // Dave is added through the whole list, as the participant management panel sends it.
        QSignalSpy addressesChanged(chat.get(), &ChatCore::participantAddressesChanged);
        Q_EMIT chat->lSetParticipantsAddresses({aor("bob"), aor("carol"), mAlice, aor("dave")});
        QTRY_COMPARE(addressesChanged.count(), 1);
        QCOMPARE(addressesChanged.first().first().toBool(), true);
        QTRY_COMPARE(addressesOf(chat), (QSet<QString>{aor("bob"), aor("carol"), aor("dave"), mAlice}));
        std::shared_ptr<talvio::ChatRoom> daveRoom;
        QTRY_VERIFY(created(daveRoom = mEnv.roomAt("dave", at)));
        QTRY_COMPARE(mentions.getCount(), 4);

        // Carol is removed: her room ends, and the others no longer list her.
        Q_EMIT chat->lRemoveParticipant(aor("carol"));
        QTRY_COMPARE(addressesOf(chat), (QSet<QString>{aor("bob"), aor("dave"), mAlice}));
        QTRY_VERIFY(carolRoom->getState() == talvio::ChatRoom::State::Terminated || carolRoom->isReadOnly());
        QTRY_COMPARE(mentions.getCount(), 3);

        // The program leaves: its conversation becomes read-only and refuses to send; the others see it go.
        QSignalSpy readOnly(chat.get(), &ChatCore::readOnlyChanged);
        Q_EMIT chat->lLeave();
        QTRY_VERIFY(chat->isReadOnly());
        QVERIFY(readOnly.count() >= 1);
        QTRY_VERIFY(!bobRoom->findParticipant(talvio::Address::parse(mAlice.toStdString())));
        const auto before = bobRoom->getHistorySize();
        Q_EMIT chat->lSendTextMessage(QStringLiteral("after leaving"));
        QTest::qWait(500);
        QCOMPARE(bobRoom->getHistorySize(), before);

        mentions.setChat(nullptr);
        QCOMPARE(mentions.getCount(), 0);
        list.reset();
        mSip.run([&]() {
            chat.reset();
            room.reset();
        });
    }

    // Messages of a group through the program's conversation: sent to both peers, read by one of them (the receipts
    // are per participant, the overall state waits for everyone), a peer's message counted as unread, and the room's
    // notices (subject, administrator, a participant added) in the conversation's history.
    void groupMessages() {
        std::shared_ptr<talvio::ChatRoom> room;
        QSharedPointer<ChatCore> chat;
        mSip.run([&]() {
            room = ToolModel::createGroupChat(QStringLiteral("Lunch"),
                                              {talvio::Address::parse(aor("bob").toStdString()),
                                               talvio::Address::parse(aor("carol").toStdString())});
            if (room) chat = ChatCore::create(room);
        });
        QVERIFY(room && chat);
        QTRY_COMPARE(chat->getState(), TalvioEnums::ChatRoomState::Created);
        const QString at = chat->getChatRoomAddress();
        std::shared_ptr<talvio::ChatRoom> bobRoom, carolRoom;
        QTRY_VERIFY(created(bobRoom = mEnv.roomAt("bob", at)) && created(carolRoom = mEnv.roomAt("carol", at)));

        // The history as the conversation view opens it; the notices arrive in it live.
        ChatGui chatGui(chat);
        EventLogProxy history;
        QSignalSpy updated(&history, &EventLogProxy::modelUpdated);
        history.setInitialDisplayItems(50);
        history.setChatGui(&chatGui);
        QVERIFY(updated.wait(10000));
        Q_EMIT chat->lSetSubject(QStringLiteral("Lunch at noon"));
        Q_EMIT chat->lToggleParticipantAdminStatus(aor("bob"));
        QTRY_VERIFY(noticeIn(history, TalvioEnums::EventLogType::ConferenceSubjectChanged,
                             QStringLiteral("Lunch at noon")));
        QTRY_VERIFY(noticeIn(history, TalvioEnums::EventLogType::ConferenceParticipantSetAdmin, QStringLiteral("bob")));

        // Sent from the program: both peers receive it, and each has a receipt of his own.
        QSignalSpy inserted(chat.get(), &ChatCore::eventsInserted);
        Q_EMIT chat->lSendTextMessage(QStringLiteral("soup or salad?"));
        QTRY_VERIFY(!inserted.isEmpty());
        auto sent = lastInserted(inserted);
        QVERIFY(sent && sent->isOutgoing());
        QCOMPARE(sent->getText(), QStringLiteral("soup or salad?"));
        const auto lastText = [](const std::shared_ptr<talvio::ChatRoom> &peerRoom) {
            auto message = peerRoom->getLastMessageInHistory();
            return message ? message->getUtf8Text() : std::string();
        };
        QTRY_VERIFY(lastText(bobRoom) == "soup or salad?" && lastText(carolRoom) == "soup or salad?");
        QTRY_VERIFY(sent->getMessageState() == TalvioEnums::ChatMessageState::StateDeliveredToUser);
        QTRY_COMPARE(sent->getImdnStatusList().size(), 2);
        QVERIFY(receiptOf(sent, aor("bob")) == TalvioEnums::ChatMessageState::StateDeliveredToUser);
        QVERIFY(receiptOf(sent, aor("carol")) == TalvioEnums::ChatMessageState::StateDeliveredToUser);

        // Bob reads it: displayed for bob only, the message as a whole still waits for carol.
        bobRoom->markAsRead();
        QTRY_VERIFY(receiptOf(sent, aor("bob")) == TalvioEnums::ChatMessageState::StateDisplayed);
        QVERIFY(receiptOf(sent, aor("carol")) == TalvioEnums::ChatMessageState::StateDeliveredToUser);
        QCOMPARE(sent->getImdnStatusList().size(), 2);
        QVERIFY(sent->getMessageState() == TalvioEnums::ChatMessageState::StateDeliveredToUser);
        // Carol reads it too: now it is displayed.
        carolRoom->markAsRead();
        QTRY_VERIFY(sent->getMessageState() == TalvioEnums::ChatMessageState::StateDisplayed);

        // A message of carol reaches the conversation and counts as unread.
        const int unread = chat->getUnreadMessagesCount();
        carolRoom->createMessageFromUtf8("salad")->send();
        QTRY_VERIFY(lastInserted(inserted) && lastInserted(inserted)->getText() == QStringLiteral("salad"));
        QVERIFY(!lastInserted(inserted)->isOutgoing());
        QTRY_COMPARE(chat->getUnreadMessagesCount(), unread + 1);

        // Dave joins: his notice reaches the history.
        Q_EMIT chat->lSetParticipantsAddresses({aor("bob"), aor("carol"), mAlice, aor("dave")});
        QTRY_VERIFY(noticeIn(history, TalvioEnums::EventLogType::ConferenceParticipantAdded, QStringLiteral("dave")));

        history.setChatGui(nullptr);
        mSip.run([&]() {
            chat.reset();
            room.reset();
        });
    }

    // A group made by a peer reaches the program's conversation list with its subject and participants, the
    // program's user no administrator; removed by the peer, the program's conversation becomes read-only.
    void groupReceived() {
        auto list = ChatList::create();
        auto bob = mEnv.peer("bob");
        auto params = bob->createConferenceParams(nullptr);
        params->enableChat(true);
        params->enableGroup(true);
        params->setSubject("From Bob");
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Server);
        auto bobRoom = bob->createChatRoom(params, {talvio::Address::parse(mAlice.toStdString()),
                                                    talvio::Address::parse(aor("carol").toStdString())});
        QVERIFY(bobRoom);
        QSharedPointer<ChatCore> chat;
        QTRY_VERIFY([&]() {
            for (const auto &item : list->itemsAs<ChatCore>())
                if (item && item->isGroupChat() && item->getTitle() == QStringLiteral("From Bob")) chat = item;
            return !chat.isNull();
        }());
        QVERIFY(!chat->getMeAdmin());
        // Listed as soon as it is known, the group is written to once the program has joined it.
        QTRY_COMPARE(chat->getState(), TalvioEnums::ChatRoomState::Created);
        QVERIFY(!chat->isReadOnly());
        QTRY_COMPARE(addressesOf(chat), (QSet<QString>{aor("bob"), aor("carol"), mAlice}));
        QVERIFY(isAdminIn(chat, aor("bob")));
        // Only an administrator changes the group: removed by one, the program can no longer write. Bob's own room
        // has its state and members from his own notifications, which may come after the program's.
        const auto alice = talvio::Address::parse(mAlice.toStdString());
        QTRY_VERIFY(bobRoom->getState() == talvio::ChatRoom::State::Created && bobRoom->findParticipant(alice));
        bobRoom->removeParticipant(bobRoom->findParticipant(alice));
        QTRY_VERIFY(chat->isReadOnly());
        list.reset();
        mSip.run([&]() { chat.reset(); });
    }

    // A one-to-one room of the conference server, made by a peer: once the program has joined it, the conversation
    // is titled after the peer, its avatar follows the title, and its peer address is the peer's. A conversation
    // made for the room as soon as it comes (before the joining, when the room has no participant yet) learns the
    // peer's address by the joining, and says so (what shows it in the pages follows).
    void serverBackedOneToOne() {
        auto list = ChatList::create();
        QSharedPointer<ChatCore> early;
        QString earlyPeer = QStringLiteral("unset");
        std::atomic<int> earlyPeerChanges{0};
        QObject counting; // the early conversation may outlive this test
        const auto seen = connect(
                mSip.model().get(), &CoreModel::chatRoomStateChanged, mSip.model().get(),
                [&](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::ChatRoom> &room,
                    talvio::ChatRoom::State) {
                    if (early || !room || room->hasCapability(ChatModel::CapabilityBasic) ||
                        !room->getParticipants().empty())
                        return;
                    early = ChatCore::create(room);
                    earlyPeer = early->getPeerAddress();
                    connect(
                            early.get(), &ChatCore::peerAddressChanged, &counting, [&]() { ++earlyPeerChanges; },
                            Qt::DirectConnection);
                },
                Qt::DirectConnection);
        // Unhooked on the SIP-core thread, where it runs, also when the test stops half-way.
        const auto unhook = qScopeGuard([&]() { mSip.run([&]() { disconnect(seen); }); });
        auto bob = mEnv.peer("bob");
        auto params = bob->createConferenceParams(nullptr);
        params->enableChat(true);
        params->enableGroup(false);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Server);
        auto bobRoom = bob->createChatRoom(params, {talvio::Address::parse(mAlice.toStdString())});
        QVERIFY(bobRoom);
        QSharedPointer<ChatCore> chat;
        QTRY_VERIFY([&]() {
            for (const auto &item : list->itemsAs<ChatCore>())
                if (item && !item->isGroupChat() && !item->isBasic()) chat = item;
            return !chat.isNull();
        }());
        QSignalSpy peerChanged(chat.get(), &ChatCore::peerAddressChanged);
        const QString before = chat->getPeerAddress();
        QTRY_COMPARE(chat->getState(), TalvioEnums::ChatRoomState::Created);
        QTRY_COMPARE(chat->getPeerAddress(), aor("bob"));
        // A peer address that the joining brings is told (QML bindings show it), once; one known before is not.
        QCOMPARE(peerChanged.count(), before == aor("bob") ? 0 : 1);
        const QMetaObject *meta = chat->metaObject();
        QVERIFY(meta->property(meta->indexOfProperty("peerAddress")).hasNotifySignal());
        QCOMPARE(chat->getTitle(), QStringLiteral("bob"));
        QCOMPARE(chat->getAvatarUri(), chat->getTitle());
        QTRY_COMPARE(addressesOf(chat), (QSet<QString>{aor("bob"), mAlice}));

        QSharedPointer<ChatCore> made;
        QString madePeer;
        mSip.run([&]() {
            made = early;
            madePeer = earlyPeer;
        });
        QVERIFY(made);
        QCOMPARE(madePeer, QString());
        QTRY_COMPARE(made->getPeerAddress(), aor("bob"));
        QCOMPARE(earlyPeerChanges.load(), 1);
        QCOMPARE(made->getTitle(), QStringLiteral("bob"));
        list.reset();
        mSip.run([&]() {
            chat.reset();
            made.reset();
            early.reset();
        });
    }

    // Without a conference server the group is refused at once (and the page says so), not left waiting.
    void refusedWithoutConferenceServer() {
        std::shared_ptr<talvio::ChatRoom> room;
        mSip.run([&]() {
            auto account = mSip.core()->getDefaultAccount();
            auto params = account->getParams()->clone();
            auto factory = params->getConferenceFactoryAddress();
            params->setConferenceFactoryAddress(nullptr);
            account->setParams(params);
            room = ToolModel::createGroupChat(QStringLiteral("Nowhere"),
                                              {talvio::Address::parse(aor("bob").toStdString())});
            params = account->getParams()->clone();
            params->setConferenceFactoryAddress(factory);
            account->setParams(params);
        });
        QVERIFY(!room);
    }
};

QTEST_MAIN(TestChatGroups)
#include "tst_chat_groups.moc"
