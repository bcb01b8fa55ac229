// Incoming messages relayed by CoreModel, from real SIP traffic: a core registered at a kamailio on 127.0.0.1
// receives messages from other cores; messages of an alias domain of the tenant land in the home-domain
// conversation with the same extension, messages of any other domain stay where they arrived.
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/QueuedSignalSpy.hpp"

#include "chat/ChatCore.hpp"
#include "chat/ChatList.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/chat.h"
#include "talvio/talvio.hh"

#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

using kamailio::Registrar;

class TestCoreModelMessages : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    Registrar mRegistrar;
    std::shared_ptr<CoreModel> mModel;
    std::shared_ptr<talvio::Account> mAccount;
    std::shared_ptr<talvio::ChatRoom> mHomeRoom;
    QList<std::shared_ptr<talvio::Core>> mSenders;
    QTimer mSenderTimer;
    int mSenderCount = 0;

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

    QString accountAddress() const { return QStringLiteral("sip:alice@127.0.0.1:%1").arg(mRegistrar.port); }

    // A core without account whose messages come from the given address.
    std::shared_ptr<talvio::Core> makeSender(const QString &from) {
        const QString name = QStringLiteral("sender%1").arg(++mSenderCount);
        QFile rc(mDir.filePath(name + ".rc"));
        if (!rc.open(QIODevice::WriteOnly)) return nullptr;
        rc.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\nprimary_contact=%1\n"
                                "[storage]\nuri=%2\n")
                         .arg(from, mDir.filePath(name + ".db"))
                         .toUtf8());
        rc.close();
        auto core = talvio::Factory::get()->createCore(rc.fileName().toStdString(), "", nullptr);
        if (!core || core->start() != 0) return nullptr;
        mSenders.append(core);
        return core;
    }

    // Sends a text from the sender to the address; true once delivered.
    bool send(const std::shared_ptr<talvio::Core> &sender, const QString &to, const QString &text) {
        auto params = sender->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        auto room = sender->createChatRoom(params, {talvio::Address::parse(to.toStdString())});
        if (!room) return false;
        auto message = room->createMessageFromUtf8(text.toStdString());
        message->send();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 8000 && message->getState() == talvio::ChatMessage::State::InProgress)
            QTest::qWait(10);
        return message->getState() == talvio::ChatMessage::State::Delivered;
    }

    int historySize(const std::shared_ptr<talvio::ChatRoom> &room) {
        int size = -1;
        runOnSipThread([&]() { size = room->getHistorySize(2); });
        return size;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QVERIFY(coretest::prepareFolder(mDir, QByteArray(coretest::LoopbackSip) +
                                                      "[app]\ndomain_aliases=Alias.Test; second.alias\n"));
        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        bool started = false;
        runOnSipThread([&]() {
            started = mModel->start();
            auto core = mModel->getCore();
            core->addAuthInfo(
                    talvio::Factory::get()->createAuthInfo("alice", "", Registrar::Password, "", "", "127.0.0.1"));
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress(accountAddress().toStdString()));
            params->setServerAddress(
                    core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port).toStdString()));
            params->setExpires(60);
            mAccount = core->createAccount(params);
            core->addAccount(mAccount);
            core->setDefaultAccount(mAccount);
            // The conversation with extension 101 on the home domain.
            auto conference = core->createConferenceParams(nullptr);
            conference->enableChat(true);
            conference->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
            mHomeRoom = core->createChatRoom(conference, {talvio::Address::parse("sip:101@127.0.0.1")});
        });
        QVERIFY(started);
        QVERIFY(mHomeRoom);
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        connect(&mSenderTimer, &QTimer::timeout, this, [this]() {
            for (const auto &core : mSenders)
                core->iterate();
        });
        mSenderTimer.start(10);
    }

    void cleanupTestCase() {
        mSenderTimer.stop();
        for (const auto &core : mSenders)
            core->stop();
        mSenders.clear();
        runOnSipThread([this]() {
            mHomeRoom.reset();
            mAccount.reset();
            mModel->stop();
        });
        mModel.reset();
        mSipThread.quit();
        QVERIFY(mSipThread.wait(10000));
    }

    // Who sends decides where the message is announced: an alias domain of the tenant lands in the home-domain
    // conversation with the same extension (as a stored copy marked with the message id), any other domain or an
    // extension without a home conversation stays in its own conversation.
    void aliasMergeTable_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("merged");
        QTest::newRow("alias domain, any case") << "sip:101@alias.test" << true;
        QTest::newRow("second alias domain") << "sip:101@SECOND.alias" << true;
        QTest::newRow("foreign domain keeps its conversation") << "sip:101@evil.test" << false;
        QTest::newRow("home domain itself") << "sip:101@127.0.0.1" << false;
        QTest::newRow("alias without home conversation") << "sip:102@alias.test" << false;
    }

    void aliasMergeTable() {
        QFETCH(QString, from);
        QFETCH(bool, merged);
        auto sender = makeSender(from);
        QVERIFY(sender);
        coretest::QueuedSignalSpy received(mModel.get(), &CoreModel::messageReceived);
        coretest::QueuedSignalSpy unread(mModel.get(), &CoreModel::unreadNotificationsChanged);
        const int homeBefore = historySize(mHomeRoom);
        const QString text = QStringLiteral("hello ünïcode from %1").arg(from);
        QVERIFY(send(sender, accountAddress(), text));
        QTRY_COMPARE(received.count(), 1);
        QVERIFY(unread.count() >= 1);
        auto room = received.at(0).at(1).value<std::shared_ptr<talvio::ChatRoom>>();
        auto message = received.at(0).at(2).value<std::shared_ptr<talvio::ChatMessage>>();
        QVERIFY(room && message);
        QCOMPARE(QString::fromStdString(message->getUtf8Text()), text);
        if (merged) {
            QCOMPARE(room, mHomeRoom);
            QCOMPARE(historySize(mHomeRoom), homeBefore + 1);
            QVERIFY(QString::fromStdString(message->getAppdata()).startsWith("domain-alias:"));
            QVERIFY(message->getAppdata().size() > std::string("domain-alias:").size());
            QVERIFY(!message->isOutgoing());
            // The copy is what the user reads (the alias conversation is hidden): unread, so it is notified.
            QVERIFY(!message->isRead());
            // The copy is recognised as already there; another id is not.
            bool again = false, other = true;
            runOnSipThread([&]() {
                QHash<const talvio::ChatRoom *, CoreModel::DomainAliasHistoryIndex> index;
                again = mModel->isDomainAliasRetransmission(index, mHomeRoom, message->getAppdata(), "", 0, false);
                other = mModel->isDomainAliasRetransmission(index, mHomeRoom, "domain-alias:other", "", 0, false);
            });
            QVERIFY(again);
            QVERIFY(!other);
        } else {
            // Announced as received, in the conversation of the sender's own address.
            QCOMPARE(QString::fromStdString(room->getPeerAddress()->getDomain()).toLower(),
                     QString::fromStdString(talvio::Address::parse(from.toStdString())->getDomain()).toLower());
            QCOMPARE(historySize(mHomeRoom), room == mHomeRoom ? homeBefore + 1 : homeBefore);
            QVERIFY(message->getAppdata().empty());
        }
    }

    // A message to an address that is none of the accounts' is stored by the core but neither signalled nor
    // counted.
    void messageForNoAccountIsNotAnnounced() {
        auto sender = makeSender("sip:103@alias.test");
        QVERIFY(sender);
        int port = 0;
        runOnSipThread([&]() { port = mModel->getCore()->getListeningPort(talvio::TransportType::Udp); });
        coretest::QueuedSignalSpy received(mModel.get(), &CoreModel::messageReceived);
        coretest::QueuedSignalSpy unread(mModel.get(), &CoreModel::unreadNotificationsChanged);
        QVERIFY(send(sender, QStringLiteral("sip:nobody@127.0.0.1:%1").arg(port), "not for an account"));
        QTest::qWait(500);
        QCOMPARE(received.count(), 0);
        QCOMPARE(unread.count(), 0);
    }

    // The retransmission index follows the history: it reads only what was added when the history grew, and
    // rebuilds when it shrank; texts without id count as retransmissions within 2 seconds.
    void retransmissionIndexFollowsTheHistory() {
        bool results[8] = {};
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            auto conference = core->createConferenceParams(nullptr);
            conference->enableChat(true);
            conference->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
            auto room = core->createChatRoom(conference, {talvio::Address::parse("sip:200@127.0.0.1")});
            auto add = [&](const char *text, time_t time, const char *appData) {
                auto message = talvio_chat_room_create_message_2(talvio::toC(room), text, nullptr, 2, time, 1, 1);
                if (appData) talvio_chat_message_set_appdata(message, appData);
                talvio_chat_message_set_to_be_stored(message, 1);
                talvio_chat_message_store(message);
                talvio_chat_message_unref(message);
            };
            QHash<const talvio::ChatRoom *, CoreModel::DomainAliasHistoryIndex> index;
            add("first", 1000, "domain-alias:a");
            results[0] = mModel->isDomainAliasRetransmission(index, room, "domain-alias:a", "", 0, false);
            add("second", 2000, "domain-alias:b");
            results[1] = mModel->isDomainAliasRetransmission(index, room, "domain-alias:b", "", 0, false);
            results[2] = mModel->isDomainAliasRetransmission(index, room, "", "second", 2002, true);
            results[3] = !mModel->isDomainAliasRetransmission(index, room, "", "second", 2003, true);
            results[4] = !mModel->isDomainAliasRetransmission(index, room, "", "second", 2000, false);
            room->deleteMessage(room->getLastMessageInHistory());
            results[5] = !mModel->isDomainAliasRetransmission(index, room, "domain-alias:b", "", 0, false);
            results[6] = mModel->isDomainAliasRetransmission(index, room, "domain-alias:a", "", 0, false);
            core->deleteChatRoom(room);
            room.reset();
            results[7] = !mModel->isDomainAliasRetransmission(index, mHomeRoom, "domain-alias:none", "", 0, false);
        });
        for (int i = 0; i < 8; ++i)
            QVERIFY2(results[i], qPrintable(QString::number(i)));
    }

    // A mention of a participant of the conversation becomes a mention link; one of somebody else stays text.
    void mentionsOfTheRoomsParticipants() {
        QString rendered;
        runOnSipThread([&]() {
            rendered =
                    ToolModel::encodeTextToQmlRichFormat(QStringLiteral("hi @101 and @999"), QString(), {}, mHomeRoom);
        });
        QVERIFY2(rendered.contains(QStringLiteral("href=\"mention:sip:101@127.0.0.1\"")), qPrintable(rendered));
        QVERIFY2(!rendered.contains(QStringLiteral("mention:sip:999")), qPrintable(rendered));
    }

    // The program's conversation list is filled from the SIP core: the conversations of the default account.
    void chatListFollowsTheCore() {
        auto list = ChatList::create();
        QString identifier;
        runOnSipThread([&]() { identifier = QString::fromStdString(mHomeRoom->getIdentifier()); });
        QTRY_VERIFY(list->findChatByIdentifier(identifier));
        QCOMPARE(list->findChatByIdentifier(identifier)->thread(), QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(TestCoreModelMessages)
#include "tst_coremodel_messages.moc"
