// The conversation and message cores over the program's SIP core and a peer core on 127.0.0.1: messages sent through
// the conversation's requests on the GUI thread reach the peer, its receipts change their delivery state, reactions
// are grouped, the peer's edits and retractions show here and ours there (one it refuses comes back and holds nothing
// after), an ephemeral message expires, the history is deleted, and the conversation list lists the rooms of the
// default account without the PBX's alias rooms.
#include "ChatFixture.hpp"
#include "common/HandWrittenSipPeer.hpp"
#include "common/ThreadConnections.hpp"

#include "bridge/Thread.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatModel.hpp"
#include "chat/ChatUtils.hpp"
#include "chat/EventLogCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include <QElapsedTimer>
#include <QMutex>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTranslator>
#include <ctime>
#include <sqlite3.h>

using namespace chattest;

// A window that records the information popups it is asked to show.
class PopupWindow : public QQuickWindow {
    Q_OBJECT
public:
    QList<QVariantList> popups;
    Q_INVOKABLE void showInformationPopup(QVariant title, QVariant description, QVariant isSuccess) {
        popups.append({title, description, isSuccess});
    }
};

namespace {
std::shared_ptr<talvio::ChatMessage> lastOf(const std::shared_ptr<talvio::ChatRoom> &room) {
    return room ? room->getLastMessageInHistory() : nullptr;
}
} // namespace

class TestChatCores : public QObject {
    Q_OBJECT
    Fixture mFixture;

    QSharedPointer<ChatCore> chatFor(const std::shared_ptr<talvio::ChatRoom> &room) {
        QSharedPointer<ChatCore> chat;
        mFixture.onSip([&]() { chat = ChatCore::create(room); });
        return chat;
    }
    // The message core of the entries that a conversation announced last.
    static QSharedPointer<ChatMessageCore> lastInserted(const QSignalSpy &spy) {
        if (spy.isEmpty()) return nullptr;
        const auto entries = spy.last().at(0).value<QList<QSharedPointer<EventLogCore>>>();
        return entries.isEmpty() || !entries.last() ? nullptr : entries.last()->getChatMessageCore();
    }
    // The peer's message that arrived last, from alice.
    std::shared_ptr<talvio::ChatMessage> bobLastReceived() { return lastOf(mFixture.bobRoom()); }
    // Bob sends a text; the message as alice's conversation announced it.
    QSharedPointer<ChatMessageCore> receive(ChatCore *chat, const QString &text) {
        QSignalSpy inserted(chat, &ChatCore::eventsInserted);
        auto message = mFixture.bobRoom()->createMessageFromUtf8(text.toStdString());
        message->send();
        if (!QTest::qWaitFor([&]() { return !inserted.isEmpty(); }, 8000)) return nullptr;
        return lastInserted(inserted);
    }

private Q_SLOTS:
    void initTestCase() {
        qRegisterMetaType<QList<QSharedPointer<EventLogCore>>>();
        auto translator = new QTranslator(this);
        QVERIFY(translator->load(QStringLiteral(":/data/languages/en.qm")));
        QCoreApplication::installTranslator(translator);
        QVERIFY(mFixture.start(QStringLiteral("[app]\ndomain_aliases=alias.example\n")));
    }
    void cleanupTestCase() { mFixture.stop(); }

    // A text sent through the conversation reaches the peer; its receipts make it delivered, then displayed, and the
    // conversation's last message follows, also the one it read when it was made.
    void sendAndReceipts() {
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        auto chat = chatFor(room);
        QVERIFY(chat);
        QCOMPARE(chat->getPeerAddress(), mFixture.mBobAddress);
        QVERIFY(chat->isBasic());
        QVERIFY(!chat->isGroupChat());
        QVERIFY(!chat->isReadOnly());
        QSignalSpy inserted(chat.get(), &ChatCore::eventsInserted);
        Q_EMIT chat->lSendTextMessage(QStringLiteral("   "));
        Q_EMIT chat->lSendTextMessage(QStringLiteral("hello bob"));
        QTRY_COMPARE(inserted.count(), 1);
        auto sent = lastInserted(inserted);
        QVERIFY(sent);
        QCOMPARE(sent->getText(), QStringLiteral("hello bob"));
        QVERIFY(sent->isOutgoing());
        QTRY_COMPARE(chat->getLastMessageText(), QStringLiteral("hello bob"));
        QTRY_VERIFY(bobLastReceived() && bobLastReceived()->getUtf8Text() == "hello bob");
        // Delivered to bob, per participant.
        QTRY_VERIFY(sent->getMessageState() == TalvioEnums::ChatMessageState::StateDeliveredToUser ||
                    sent->getMessageState() == TalvioEnums::ChatMessageState::StateDelivered);
        QTRY_VERIFY(!sent->getImdnStatusList().isEmpty());
        QCOMPARE(sent->getImdnStatusList().first().getAddress(), mFixture.mBobAddress);
        // A conversation made now reads this message as its last one, and follows its state changes.
        auto second = chatFor(room);
        QCOMPARE(second->getLastMessageText(), QStringLiteral("hello bob"));
        QSignalSpy lastChanged(second.get(), &ChatCore::lastMessageChanged);
        QSignalSpy receipts(sent.get(), &ChatMessageCore::imdnStatusListChanged);
        mFixture.bobRoom()->markAsRead();
        QTRY_VERIFY(sent->getMessageState() == TalvioEnums::ChatMessageState::StateDisplayed);
        QVERIFY(receipts.count() >= 1);
        QVERIFY(sent->getImdnStatusList().first().getState() == TalvioEnums::ChatMessageState::StateDisplayed);
        const auto summary = sent->getImdnStatusAsSingletons();
        QCOMPARE(summary.size(), 4);
        QCOMPARE(summary.first().toMap().value("count").toInt(), 1);
        QTRY_VERIFY(lastChanged.count() >= 1);
        QTRY_VERIFY(second->getLastMessageState() == TalvioEnums::ChatMessageState::StateDisplayed);
    }

    // The whole room read through the SIP core (another page, another device): every message core of that room
    // follows, those of another room do not.
    void roomReadReachesMessages() {
        auto chat = chatFor(mFixture.aliceRoomTo(mFixture.mBobAddress));
        auto first = receive(chat.get(), QStringLiteral("read me"));
        auto second = receive(chat.get(), QStringLiteral("and me"));
        QVERIFY(first && second);
        QVERIFY(!first->isRead() && !second->isRead());
        auto otherRoom = mFixture.aliceRoomTo(QStringLiteral("sip:elsewhere@127.0.0.1"));
        mFixture.onSip([&]() { otherRoom->markAsRead(); });
        QTest::qWait(200);
        QVERIFY(!first->isRead() && !second->isRead());
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        mFixture.onSip([&]() { room->markAsRead(); });
        QTRY_VERIFY(first->isRead() && second->isRead());
    }

    // Reactions of both sides to one message are grouped; removing ours leaves bob's.
    void reactionsGrouped() {
        auto chat = chatFor(mFixture.aliceRoomTo(mFixture.mBobAddress));
        auto received = receive(chat.get(), QStringLiteral("react to me"));
        QVERIFY(received);
        QVERIFY(received->isRemoteMessage());
        QCOMPARE(received->getReactionsSingletonAsStrings(), QStringList{QStringLiteral("Reactions 0")});
        Q_EMIT received->lSendReaction(QStringLiteral("\U0001F44D"));
        QTRY_COMPARE(received->getOwnReaction(), QStringLiteral("\U0001F44D"));
        auto bobMessage = lastOf(mFixture.bobRoom());
        QTRY_VERIFY(bobMessage->getReactions().size() == 1);
        bobMessage->createReaction("\U0001F44D")->send();
        QTRY_COMPARE(received->getReactions().size(), 2);
        QCOMPARE(received->getReactionsSingleton().size(), 1);
        const auto group = received->getReactionsSingleton().first().toMap();
        QCOMPARE(group.value("body").toString(), QStringLiteral("\U0001F44D"));
        QCOMPARE(group.value("count").toInt(), 2);
        QCOMPARE(received->getReactionsSingletonAsStrings(),
                 (QStringList{QStringLiteral("Reactions 2"), QStringLiteral("\U0001F44D 2")}));
        Q_EMIT received->lRemoveReaction();
        QTRY_COMPARE(received->getReactions().size(), 1);
        QCOMPARE(received->getOwnReaction(), QString());
        QCOMPARE(received->getReactions().first().getAddress(), mFixture.mBobAddress);
    }

    // Bob's edit and retraction show on alice's message; alice's edit reaches bob.
    void editAndRetract() {
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        auto chat = chatFor(room);
        auto received = receive(chat.get(), QStringLiteral("first version"));
        QVERIFY(received);
        QSignalSpy edited(received.get(), &ChatMessageCore::edited);
        auto bobRoom = mFixture.bobRoom();
        auto original = lastOf(bobRoom);
        QTRY_VERIFY(original->isEditable());
        auto replacement = bobRoom->createReplacesMessage(original);
        QVERIFY(replacement);
        replacement->addUtf8TextContent("second version");
        replacement->send();
        QTRY_COMPARE(edited.count(), 1);
        QVERIFY(received->isEdited());
        QCOMPARE(received->getText(), QStringLiteral("second version"));
        QSignalSpy retracted(received.get(), &ChatMessageCore::isRetractedChanged);
        bobRoom->retractMessage(original);
        QTRY_COMPARE(retracted.count(), 1);
        QVERIFY(received->isRetracted());
        QCOMPARE(received->getText(), QStringLiteral("This message has been deleted"));

        // Alice edits her own message: bob sees the new text.
        QSignalSpy inserted(chat.get(), &ChatCore::eventsInserted);
        Q_EMIT chat->lSendTextMessage(QStringLiteral("typo here"));
        QTRY_COMPARE(inserted.count(), 1);
        auto mine = lastInserted(inserted);
        QTRY_VERIFY(mine->getMessageState() != TalvioEnums::ChatMessageState::StateInProgress &&
                    mine->getMessageState() != TalvioEnums::ChatMessageState::StateIdle);
        auto gui = new ChatGui(chat);
        auto messageGui = new ChatMessageGui(mine);
        ChatUtils::sendReplaceMessage(messageGui, gui, QStringLiteral("no typo here"), {});
        QTRY_VERIFY(lastOf(bobRoom) && lastOf(bobRoom)->getUtf8Text() == "no typo here");
        delete messageGui;
        delete gui;
    }

    // An edit that the other side refuses comes back to its conversation, and once it has, what followed its outcome
    // holds neither the conversation nor the message it would have changed: they go when nothing else holds them.
    void refusedEditHoldsNothing() {
        handsip::MessageAnswerer peer([](const QByteArray &, const QByteArray &body) {
            return body.contains("Replaces-Message-ID") ? handsip::MessageAnswerer::Answer{"403 Forbidden", {}}
                                                        : handsip::MessageAnswerer::Answer{"200 OK", {}};
        });
        QVERIFY(peer.ready());
        auto room = mFixture.aliceRoomTo(QStringLiteral("sip:kim@127.0.0.1:%1").arg(peer.port()));
        auto chat = chatFor(room);
        QVERIFY(chat);
        QSharedPointer<ChatMessageCore> mine;
        {
            QSignalSpy inserted(chat.get(), &ChatCore::eventsInserted);
            Q_EMIT chat->lSendTextMessage(QStringLiteral("teh typo"));
            QTRY_COMPARE(inserted.count(), 1);
            mine = lastInserted(inserted);
        }
        QVERIFY(mine);
        QTRY_VERIFY(mine->isEditable());
        {
            QSignalSpy refused(chat.get(), &ChatCore::composedMessageRefused);
            ChatGui gui(chat);
            ChatMessageGui message(mine);
            QVERIFY(ChatUtils::sendReplaceMessage(&message, &gui, QStringLiteral("the typo"), {}));
            QTRY_COMPARE(refused.count(), 1);
        }
        const QVariantMap back = chat->takeRefusedComposition();
        QCOMPARE(back.value(QStringLiteral("text")).toString(), QStringLiteral("the typo"));
        QVERIFY(back.value(QStringLiteral("editing")).toBool());
        delete back.value(QStringLiteral("message")).value<ChatMessageGui *>();
        QCOMPARE(mine->getText(), QStringLiteral("teh typo"));
        const QWeakPointer<ChatCore> chatGone = chat;
        const QWeakPointer<ChatMessageCore> messageGone = mine;
        chat.reset();
        mine.reset();
        QTRY_VERIFY(chatGone.isNull());
        QTRY_VERIFY(messageGone.isNull());
    }

    // A received ephemeral message counts down once read, then goes from alice's history.
    void ephemeralExpiry() {
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        auto chat = chatFor(room);
        auto bobRoom = mFixture.bobRoom();
        // Long enough for the countdown's ticks (one a second) to come before the end on a busy machine.
        bobRoom->activateEphemeral(5, 0);
        auto received = receive(chat.get(), QStringLiteral("this goes away"));
        bobRoom->deactivateEphemeral();
        QVERIFY(received);
        QVERIFY(received->isEphemeral());
        QCOMPARE(received->getEphemeralDuration(), 5);
        QSignalSpy countdown(received.get(), &ChatMessageCore::ephemeralDurationChanged);
        QSignalSpy deleted(received.get(), &ChatMessageCore::deleted);
        Q_EMIT received->lMarkAsRead();
        QTRY_VERIFY(received->isRead());
        QTRY_COMPARE(deleted.count(), 1);
        QVERIFY(!countdown.isEmpty());
        bool gone = false;
        const QString id = received->getMessageId();
        mFixture.onSip([&]() { gone = !room->findMessage(id.toStdString()); });
        QVERIFY(gone);
    }

    // Marking as read waits while the window is not active, and happens once it is.
    void markAsReadWaitsForTheWindow() {
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        auto chat = chatFor(room);
        QVERIFY(receive(chat.get(), QStringLiteral("read me later")));
        QTRY_VERIFY(chat->getUnreadMessagesCount() > 0);
        QQuickWindow window;
        Utils::setLastActiveWindow(&window);
        QVERIFY(!window.isActive());
        Q_EMIT chat->lMarkAsRead();
        QTest::qWait(300);
        int unread = -1;
        mFixture.onSip([&]() { unread = room->getUnreadMessagesCount(); });
        QVERIFY(unread > 0);
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY([&]() {
            mFixture.onSip([&]() { unread = room->getUnreadMessagesCount(); });
            return unread == 0;
        }());
        QTRY_COMPARE(chat->getUnreadMessagesCount(), 0);
        Utils::setLastActiveWindow(nullptr);
    }

    // Composing goes both ways: the user's reaches the peer, the peer's names the peer here, and ends.
    void composingRelayed() {
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        auto chat = chatFor(room);
        auto bobRoom = mFixture.bobRoom();
        Q_EMIT chat->lCompose();
        QTRY_VERIFY(bobRoom->isRemoteComposing());
        bobRoom->composeTextMessage();
        QTRY_COMPARE(chat->getComposingName(), QStringLiteral("bob"));
        QVERIFY(chat->getComposingAddress().startsWith(QStringLiteral("sip:bob@127.0.0.1")));
        bobRoom->createMessageFromUtf8("done typing")->send();
        QTRY_COMPARE(chat->getComposingName(), QString());
    }

    // The title follows the contact of the peer: made, renamed, removed.
    void titleFollowsTheContact() {
        auto room = mFixture.aliceRoomTo(QStringLiteral("sip:olga@127.0.0.1"));
        auto chat = chatFor(room);
        QCOMPARE(chat->getTitle(), QStringLiteral("olga"));
        std::shared_ptr<talvio::Friend> contact;
        auto model = mFixture.mSip.model();
        mFixture.onSip([&]() {
            auto core = mFixture.mSip.core();
            contact = core->createFriend();
            contact->setName("Olga Contact");
            contact->addAddress(talvio::Address::parse("sip:olga@127.0.0.1"));
            core->getDefaultFriendList()->addFriend(contact);
            Q_EMIT model->friendCreated(contact);
        });
        QTRY_COMPARE(chat->getTitle(), QStringLiteral("Olga Contact"));
        QCOMPARE(chat->getAvatarUri(), QStringLiteral("Olga Contact"));
        mFixture.onSip([&]() {
            contact->setName("Olga Renamed");
            Q_EMIT model->friendUpdated(contact);
        });
        QTRY_COMPARE(chat->getTitle(), QStringLiteral("Olga Renamed"));
        mFixture.onSip([&]() {
            mFixture.mSip.core()->getDefaultFriendList()->removeFriend(contact);
            Q_EMIT model->friendRemoved(contact);
        });
        QTRY_COMPARE(chat->getTitle(), QStringLiteral("olga"));
    }

    // A contact's announcement reaches only the conversations of its addresses: with many conversations, a
    // synchronisation that changes thousands of contacts naming none of them keeps the SIP core busy for a moment at
    // most, and the one contact that names a conversation still names it, renamed, and un-names it when it goes.
    void contactAnnouncementsReachOnlyTheirConversations() {
        constexpr int conversations = 300;
        constexpr int strangers = 2000;
        constexpr int namedIndex = 7;
        auto model = mFixture.mSip.model();
        QList<QSharedPointer<ChatCore>> chats;
        std::vector<std::shared_ptr<talvio::Friend>> others;
        mFixture.onSip([&]() {
            auto core = mFixture.mSip.core();
            for (int i = 0; i < conversations; ++i) {
                auto params = core->createConferenceParams(nullptr);
                params->enableChat(true);
                params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
                auto peer = QStringLiteral("sip:many%1@127.0.0.1").arg(i).toStdString();
                chats.append(ChatCore::create(core->createChatRoom(params, {talvio::Address::parse(peer)})));
            }
            auto list = core->getDefaultFriendList();
            for (int i = 0; i < strangers; ++i) {
                auto contact = core->createFriend();
                contact->setName(QStringLiteral("Stranger %1").arg(i).toStdString());
                contact->addAddress(
                        talvio::Address::parse(QStringLiteral("sip:stranger%1@127.0.0.1").arg(i).toStdString()));
                list->addFriend(contact);
                others.push_back(contact);
            }
        });
        auto cleanup = qScopeGuard([&]() {
            mFixture.onSip([&]() {
                for (const auto &contact : others)
                    mFixture.mSip.core()->getDefaultFriendList()->removeFriend(contact);
            });
        });
        QCOMPARE(chats.size(), conversations);
        qint64 spentMs = 0;
        mFixture.onSip([&]() {
            QElapsedTimer timer;
            timer.start();
            for (const auto &contact : others)
                Q_EMIT model->friendUpdated(contact);
            spentMs = timer.elapsed();
        });
        qInfo().noquote() << QStringLiteral("%1 contacts changed beside %2 conversations: %3 ms on the SIP core")
                                     .arg(strangers)
                                     .arg(conversations)
                                     .arg(spentMs);
        // A few milliseconds by the index; every conversation hearing every contact took seconds.
        QVERIFY2(spentMs < 1000, qPrintable(QStringLiteral("%1 ms").arg(spentMs)));

        auto chat = chats.at(namedIndex);
        QCOMPARE(chat->getTitle(), QStringLiteral("many%1").arg(namedIndex));
        std::shared_ptr<talvio::Friend> contact;
        mFixture.onSip([&]() {
            auto core = mFixture.mSip.core();
            contact = core->createFriend();
            contact->setName("Many Named");
            contact->addAddress(
                    talvio::Address::parse(QStringLiteral("sip:many%1@127.0.0.1").arg(namedIndex).toStdString()));
            core->getDefaultFriendList()->addFriend(contact);
            Q_EMIT model->friendCreated(contact);
        });
        QTRY_COMPARE(chat->getTitle(), QStringLiteral("Many Named"));
        mFixture.onSip([&]() {
            contact->setName("Many Renamed");
            Q_EMIT model->friendUpdated(contact);
        });
        QTRY_COMPARE(chat->getTitle(), QStringLiteral("Many Renamed"));
        QCOMPARE(chat->getAvatarUri(), QStringLiteral("Many Renamed"));
        mFixture.onSip([&]() {
            mFixture.mSip.core()->getDefaultFriendList()->removeFriend(contact);
            Q_EMIT model->friendRemoved(contact);
        });
        QTRY_COMPARE(chat->getTitle(), QStringLiteral("many%1").arg(namedIndex));
        // Its neighbours were named by none of it.
        QCoreApplication::processEvents();
        QCOMPARE(chats.at(namedIndex + 1)->getTitle(), QStringLiteral("many%1").arg(namedIndex + 1));
    }

    // A negative lifetime is no lifetime (it would wrap into one of years): asked for, it changes nothing; a
    // configured not-read lifetime below -1 is none either: turning ephemeral messages on keeps the room's own.
    void negativeEphemeralLifetimes() {
        auto room = mFixture.aliceRoomTo(QStringLiteral("sip:ivy@127.0.0.1"));
        auto chat = chatFor(room);
        Q_EMIT chat->lSetEphemeralLifetime(-5);
        bool enabled = true;
        // The request has been carried out on the SIP-core thread once a later one has.
        mFixture.onSip([&]() { enabled = room->ephemeralEnabled(); });
        QVERIFY(!enabled);
        QVERIFY(!chat->isEphemeralEnabled());
        long own = -1;
        mFixture.onSip([&]() {
            own = room->getEphemeralNotReadLifetime();
            mFixture.mSip.core()->getConfig()->setInt("misc", "ephemeral_not_read_lifetime", -5);
        });
        Q_EMIT chat->lSetEphemeralLifetime(60);
        QTRY_VERIFY(chat->isEphemeralEnabled());
        long notRead = 0, lifetime = 0;
        mFixture.onSip([&]() {
            notRead = room->getEphemeralNotReadLifetime();
            lifetime = room->getEphemeralLifetime();
            room->deactivateEphemeral();
            mFixture.mSip.core()->getConfig()->setInt("misc", "ephemeral_not_read_lifetime", -1);
        });
        QCOMPARE(lifetime, 60L);
        QCOMPARE(notRead, own);
    }

    // Deleting the history clears the conversation's list, and its unread count and last message with it.
    void deleteHistory() {
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        auto chat = chatFor(room);
        QSignalSpy cleared(chat.get(), &ChatCore::eventListCleared);
        Q_EMIT chat->lDeleteHistory();
        QTRY_COMPARE(cleared.count(), 1);
        int size = -1;
        mFixture.onSip([&]() { size = room->getHistoryEventsSize(); });
        QCOMPARE(size, 0);
        QTRY_COMPARE(chat->getUnreadMessagesCount(), 0);
        QTRY_VERIFY(!chat->getLastMessageCore());
    }

    // A one-to-one room is titled with its peer's name (the display name of its address, else its user) and is not
    // secured; it is read-only while the account requires encrypted messages, whether it required them when the
    // conversation was opened or only later, and then nothing is sent from it and the user is told.
    void titleReadOnlyAndSecuredRules_data() {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("requiredFirst");
        QTest::addColumn<bool>("requiredLater");
        QTest::newRow("display name") << "\"Erin Example\" <sip:erin@127.0.0.1>"
                                      << "Erin Example" << false << false;
        QTest::newRow("user part") << "sip:frank@127.0.0.1"
                                   << "frank" << false << false;
        QTest::newRow("encryption required") << "sip:gina@127.0.0.1"
                                             << "gina" << true << false;
        QTest::newRow("encryption required later") << "sip:hugo@127.0.0.1"
                                                   << "hugo" << false << true;
    }
    void titleReadOnlyAndSecuredRules() {
        QFETCH(QString, peer);
        QFETCH(QString, title);
        QFETCH(bool, requiredFirst);
        QFETCH(bool, requiredLater);
        auto require = [this](bool required) {
            mFixture.onSip([&]() {
                auto account = mFixture.mSip.core()->getDefaultAccount();
                auto params = account->getParams()->clone();
                params->setInstantMessagingEncryptionMandatory(required);
                account->setParams(params);
            });
        };
        require(requiredFirst);
        auto room = mFixture.aliceRoomTo(peer);
        QVERIFY(room);
        auto chat = chatFor(room);
        QCOMPARE(chat->getTitle(), title);
        QCOMPARE(chat->isReadOnly(), requiredFirst);
        QVERIFY(!chat->isSecured());
        QVERIFY(!chat->property("isGroupChat").toBool());
        require(requiredLater);

        PopupWindow window;
        Utils::setLastActiveWindow(&window);
        QSignalSpy inserted(chat.get(), &ChatCore::eventsInserted);
        Q_EMIT chat->lSendTextMessage(QStringLiteral("plain words"));
        const bool refused = requiredFirst || requiredLater;
        if (refused) {
            QTRY_COMPARE(window.popups.size(), 1);
            QCOMPARE(window.popups[0][1].toString(), QStringLiteral("Messages cannot be sent in this conversation."));
            QTRY_VERIFY(chat->isReadOnly());
            QTest::qWait(200);
            QCOMPARE(inserted.count(), 0);
        } else {
            QTRY_COMPARE(inserted.count(), 1);
            QCOMPARE(window.popups.size(), 0);
        }
        int size = -1;
        mFixture.onSip([&]() { size = room->getHistorySize(); });
        QCOMPARE(size, refused ? 0 : 1);
        Utils::setLastActiveWindow(nullptr);
        require(false);
    }

    // A deletion that the SIP core's storage refuses keeps the conversation and tells the user with an error.
    void deleteHistoryRefused() {
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        auto chat = chatFor(room);
        QVERIFY(receive(chat.get(), QStringLiteral("kept")));
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(mFixture.mDir.filePath("alice.db").toUtf8().constData(), &db), SQLITE_OK);
            const int rc = sqlite3_exec(db,
                                        "CREATE TRIGGER keep_messages BEFORE DELETE ON chat_message "
                                        "BEGIN SELECT RAISE(ABORT, 'kept'); END;",
                                        nullptr, nullptr, nullptr);
            sqlite3_close(db);
            QCOMPARE(rc, SQLITE_OK);
        }
        PopupWindow window;
        Utils::setLastActiveWindow(&window);
        QSignalSpy cleared(chat.get(), &ChatCore::eventListCleared);
        Q_EMIT chat->lDeleteHistory();
        QTRY_COMPARE(window.popups.size(), 1);
        QCOMPARE(window.popups[0],
                 (QVariantList{QStringLiteral("Error"),
                               QStringLiteral("The history of this conversation could not be deleted: it is kept as "
                                              "it was."),
                               false}));
        QCOMPARE(cleared.count(), 0);
        int size = -1;
        mFixture.onSip([&]() { size = room->getHistoryEventsSize(); });
        QVERIFY(size > 0);
        Utils::setLastActiveWindow(nullptr);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(mFixture.mDir.filePath("alice.db").toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "DROP TRIGGER keep_messages;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Two conversations of one room (the list's and a call's, say): a message sent is told once, in the log and to the
    // program (the conversations list follows that telling).
    void sentMessageToldOnce() {
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        auto first = chatFor(room), second = chatFor(room);
        QVERIFY(first && second);
        QMutex mutex;
        QStringList told;
        coretest::ThreadConnections hooks(CoreModel::getInstance().get());
        hooks << QObject::connect(
                CoreModel::getInstance().get(), &CoreModel::messageSent, CoreModel::getInstance().get(),
                [&](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::ChatRoom> &,
                    const std::shared_ptr<const talvio::EventLog> &event) {
                    auto message = event ? event->getChatMessage() : nullptr;
                    QMutexLocker locker(&mutex);
                    told << (message ? QString::fromStdString(message->getUtf8Text()) : QString());
                },
                Qt::DirectConnection);
        static std::atomic<int> logged{0};
        logged = 0;
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (text.contains(QLatin1String("Chat message sent in chatroom"))) ++logged;
            if (previous) previous(type, context, text);
        });
        auto restore = qScopeGuard([&]() { qInstallMessageHandler(previous); });
        auto lastTold = [&]() {
            QMutexLocker locker(&mutex);
            return told.isEmpty() ? QString() : told.last();
        };
        Q_EMIT first->lSendTextMessage(QStringLiteral("once"));
        QTRY_COMPARE(lastTold(), QStringLiteral("once"));
        Q_EMIT second->lSendTextMessage(QStringLiteral("twice"));
        QTRY_COMPARE(lastTold(), QStringLiteral("twice"));
        QMutexLocker locker(&mutex);
        QCOMPARE(told, (QStringList{QStringLiteral("once"), QStringLiteral("twice")}));
        QCOMPARE(logged.load(), 2);
    }

    // A message sent moves the time of every conversation of its room (the list's row shows it) to the message's.
    void sentMessageMovesTheTime() {
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        auto writer = chatFor(room), row = chatFor(room);
        QVERIFY(writer && row);
        const QDateTime before = row->getLastUpdatedTime();
        // The times are whole seconds: the message is sent once the clock is past the conversation's time. The SIP
        // core stamps messages with time(), which follows the kernel's coarse clock and trails the precise one by up
        // to a tick just after a second begins: the wait reads the core's clock.
        QTRY_VERIFY(std::time(nullptr) > before.toSecsSinceEpoch());
        Q_EMIT writer->lSendTextMessage(QStringLiteral("what time is it"));
        QTRY_VERIFY(writer->getLastUpdatedTime() > before);
        QTRY_VERIFY(row->getLastUpdatedTime() > before);
        QCOMPARE(row->getLastUpdatedTime(), writer->getLastUpdatedTime());
    }

    // The list of the default account's conversations: a room of one of the PBX's alias domains whose user has a
    // room on the account's own domain is not listed; other domains are. A message sent in a new room adds it and
    // announces it.
    void chatListAliases() {
        auto home = mFixture.aliceRoomTo(QStringLiteral("sip:carol@127.0.0.1"));
        auto alias = mFixture.aliceRoomTo(QStringLiteral("sip:carol@alias.example"));
        auto other = mFixture.aliceRoomTo(QStringLiteral("sip:carol@other.example"));
        QVERIFY(home && alias && other);
        auto list = ChatList::create();
        QTRY_VERIFY(list->findChatByIdentifier(QString::fromStdString(home->getIdentifier())));
        QTRY_VERIFY(list->findChatByIdentifier(QString::fromStdString(other->getIdentifier())));
        QVERIFY(!list->findChatByIdentifier(QString::fromStdString(alias->getIdentifier())));
        // Refreshed again: the same rule.
        Q_EMIT list->lUpdate();
        QTest::qWait(300);
        QVERIFY(!list->findChatByIdentifier(QString::fromStdString(alias->getIdentifier())));
        QVERIFY(list->findChatByIdentifier(QString::fromStdString(home->getIdentifier())));
        // A new room with a message sent is added; a conversation already listed is not added twice.
        QSignalSpy added(list.get(), &ChatList::chatAdded);
        auto fresh = mFixture.aliceRoomTo(QStringLiteral("sip:dave@127.0.0.1:%1").arg(mFixture.mBobPort));
        auto freshChat = chatFor(fresh);
        Q_EMIT freshChat->lSendTextMessage(QStringLiteral("new room"));
        QTRY_VERIFY(list->findChatByIdentifier(freshChat->getIdentifier()));
        const int rows = list->rowCount();
        QVERIFY(!list->addChatInList(freshChat, true));
        QCOMPARE(list->rowCount(), rows);
        QCOMPARE(added.count(), 0);
    }
};

QTEST_MAIN(TestChatCores)
#include "tst_chat_cores.moc"
