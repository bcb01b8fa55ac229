// The lists and proxies of the conversations over the program's SIP core and a peer core on 127.0.0.1: the
// conversations newest first with the filter text handed to the list, the list's refreshes coalesced, the contents of
// a message by kind, the shared files of a conversation split into media and documents, the receipts and the reactions
// of a message by state and by body.
#include "ChatFixture.hpp"

#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "chat/ChatMessageContentList.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatMessageFileList.hpp"
#include "chat/ChatProxy.hpp"
#include "chat/ImdnStatus.hpp"
#include "chat/Reaction.hpp"
#include "common/LoopbackHttpServer.hpp"

#include <QDeadlineTimer>
#include <QImage>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStringListModel>

#include <atomic>
#include <chrono>
#include <thread>

using namespace chattest;
using State = TalvioEnums::ChatMessageState;

namespace {
// A file server for uploads: each file is answered with its description (its own name and type) and served back.
class FileServer {
public:
    FileServer() {
        const int port = mServer.port();
        mServer.start([this, port](int connection) {
            const auto request = loopback::readHttpRequest(connection);
            if (request.method != "POST") {
                std::lock_guard<std::mutex> lock(mMutex);
                const QByteArray data = mFiles.value(request.path);
                loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", {}, "application/octet-stream", data);
                return;
            }
            if (request.body.isEmpty()) {
                loopback::sendHttpResponse(connection, "HTTP/1.1", "204 No Content", {}, "text/plain", {});
                return;
            }
            const int head = request.body.indexOf("\r\n\r\n");
            const QByteArray partHead = request.body.left(head);
            const int nameAt = partHead.indexOf("filename=\"") + 10;
            const QByteArray name = partHead.mid(nameAt, partHead.indexOf('"', nameAt) - nameAt);
            QByteArray type = "application/octet-stream";
            for (const QByteArray &line : partHead.split('\n'))
                if (line.toLower().startsWith("content-type:")) type = line.mid(13).trimmed();
            const QByteArray boundary = request.body.left(request.body.indexOf("\r\n"));
            QByteArray data = request.body.mid(head + 4);
            data.truncate(data.lastIndexOf("\r\n" + boundary));
            QByteArray path;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                path = "/files/" + QByteArray::number(mFiles.size() + 1);
                mFiles.insert(path, data);
            }
            const QByteArray description =
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<file xmlns=\"urn:gsma:params:xml:ns:rcs:rcs:fthttp\">"
                    "<file-info type=\"file\"><file-size>" +
                    QByteArray::number(data.size()) + "</file-size><file-name>" + name + "</file-name><content-type>" +
                    type + "</content-type><data url=\"http://127.0.0.1:" + QByteArray::number(port) + path +
                    "\" until=\"2099-01-01T00:00:00Z\"/></file-info></file>\n";
            loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", {}, "application/vnd.gsma.rcs-ft-http+xml",
                                       description);
        });
    }
    ~FileServer() { mServer.stop(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/upload").arg(mServer.port()); }

private:
    std::mutex mMutex;
    QHash<QByteArray, QByteArray> mFiles;
    loopback::TcpServer mServer;
};

QStringList bodiesOf(const QAbstractItemModel &model) {
    QStringList bodies;
    for (int row = 0; row < model.rowCount(); ++row)
        bodies << model.data(model.index(row, 0)).value<Reaction>().getBody();
    return bodies;
}
} // namespace

class TestChatLists : public QObject {
    Q_OBJECT
    Fixture mFixture;

    QSharedPointer<ChatCore> chatFor(const std::shared_ptr<talvio::ChatRoom> &room) {
        QSharedPointer<ChatCore> chat;
        mFixture.onSip([&]() { chat = ChatCore::create(room); });
        return chat;
    }

    // The identifiers of a proxy's conversations, in its order.
    static QStringList identifiersOf(const ChatProxy &proxy) {
        QStringList identifiers;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            auto gui = proxy.getAt(row).value<ChatGui *>();
            identifiers << (gui && gui->mCore ? gui->mCore->getIdentifier() : QString());
            delete gui;
        }
        return identifiers;
    }

    // A room of alice's with the peer made on the SIP-core thread and announced as created there, as a new peer's
    // first message makes one; whether it was made.
    bool announceNewRoom(const QString &peer) {
        bool made = false;
        mFixture.onSip([&]() {
            auto core = mFixture.mSip.core();
            auto params = core->createConferenceParams(nullptr);
            params->enableChat(true);
            params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
            auto room = core->createChatRoom(params, {talvio::Address::parse(peer.toStdString())});
            if (!room) return;
            made = true;
            Q_EMIT CoreModel::getInstance()->chatRoomStateChanged(core, room, talvio::ChatRoom::State::Created);
        });
        return made;
    }

    static void waitSettled(ChatList *list) {
        QTRY_VERIFY(!list->property("isUpdating").toBool());
        QTest::qWait(100);
        QTRY_VERIFY(!list->property("isUpdating").toBool());
    }

private Q_SLOTS:
    void initTestCase() {
        qRegisterMetaType<QList<QSharedPointer<EventLogCore>>>();
        QVERIFY(mFixture.start());
    }
    void cleanupTestCase() { mFixture.stop(); }

    // Reactions shown by exactly their body (a reaction's tab lists what its count counts, so "aB" is not in the tab
    // of "B"); an empty filter shows them all, in the message's order; the count follows every change of the filter.
    void emojiProxyFilter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty filter") << "" << QStringList{"A", "B", "A", "aB"};
        QTest::newRow("one body") << "A" << QStringList{"A", "A"};
        QTest::newRow("not contained") << "B" << QStringList{"B"};
        QTest::newRow("letter case") << "a" << QStringList{};
        QTest::newRow("no body") << "C" << QStringList{};
    }
    void emojiProxyFilter() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        EmojiProxy proxy;
        QSignalSpy reactionsChanged(&proxy, &EmojiProxy::reactionsChanged);
        const QList<Reaction> reactions{{"A", "sip:x@127.0.0.1"},
                                        {"B", "sip:y@127.0.0.1"},
                                        {"A", "sip:z@127.0.0.1"},
                                        {"aB", "sip:w@127.0.0.1"}};
        proxy.setReactions(reactions);
        QCOMPARE(reactionsChanged.count(), 1);
        QCOMPARE(proxy.getReactions(), reactions);
        QCOMPARE(proxy.property("count").toInt(), 4);
        QSignalSpy filterChanged(&proxy, &EmojiProxy::filterChanged);
        QSignalSpy countChanged(&proxy, &LimitProxy::countChanged);
        proxy.setFilter(filter);
        QCOMPARE(filterChanged.count(), filter.isEmpty() ? 0 : 1);
        QCOMPARE(bodiesOf(proxy), shown);
        QCOMPARE(proxy.property("count").toInt(), int(shown.size()));
        // A view bound to the count learns of every change.
        if (shown.size() != 4) QVERIFY(countChanged.count() > 0);
        proxy.setFilter(filter);
        QCOMPARE(filterChanged.count(), filter.isEmpty() ? 0 : 1);
        // The same list again still resets the rows.
        proxy.setReactions(reactions);
        QCOMPARE(reactionsChanged.count(), 2);
        QCOMPARE(bodiesOf(proxy), shown);
    }

    // Receipts shown by exact state, in the list's order; the same list written again still resets it.
    void imdnStatusProxyFilter_data() {
        QTest::addColumn<State>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("displayed") << State::StateDisplayed << QStringList{"sip:a@127.0.0.1", "sip:b@127.0.0.1"};
        QTest::newRow("not delivered") << State::StateNotDelivered << QStringList{"sip:c@127.0.0.1"};
        QTest::newRow("delivered to user") << State::StateDeliveredToUser << QStringList{};
    }
    void imdnStatusProxyFilter() {
        QFETCH(State, filter);
        QFETCH(QStringList, shown);
        const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000);
        const QList<ImdnStatus> receipts{{"sip:a@127.0.0.1", State::StateDisplayed, time},
                                         {"sip:c@127.0.0.1", State::StateNotDelivered, time},
                                         {"sip:b@127.0.0.1", State::StateDisplayed, time.addSecs(5)}};
        ImdnStatusProxy proxy;
        QSignalSpy listChanged(&proxy, &ImdnStatusProxy::imdnStatusListChanged);
        proxy.setImdnStatusList(receipts);
        QCOMPARE(listChanged.count(), 1);
        QCOMPARE(proxy.property("count").toInt(), 0); // no receipt is idle
        QSignalSpy filterChanged(&proxy, &ImdnStatusProxy::filterChanged);
        QSignalSpy countChanged(&proxy, &LimitProxy::countChanged);
        proxy.setFilter(filter);
        proxy.setFilter(filter);
        QCOMPARE(filterChanged.count(), 1);
        QStringList addresses;
        for (int row = 0; row < proxy.rowCount(); ++row)
            addresses << proxy.data(proxy.index(row, 0)).value<ImdnStatus>().getAddress();
        QCOMPARE(addresses, shown);
        QCOMPARE(proxy.property("count").toInt(), int(shown.size()));
        // A view bound to the count learns of every change.
        if (!shown.isEmpty()) QVERIFY(countChanged.count() > 0);
        proxy.setImdnStatusList(receipts);
        QCOMPARE(listChanged.count(), 2);
        // Only the record's own role answers.
        auto list = ImdnStatusList::create();
        list->resetData(receipts);
        QVERIFY(list->data(list->index(0, 0)).isValid());
        QVERIFY(!list->data(list->index(0, 0), Qt::UserRole).isValid());
        QVERIFY(!list->data(list->index(3, 0)).isValid());
    }

    // The contents of one message by kind: a voice recording is never a file, a file being received is one.
    void contentProxyFilter_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("shown");
        using Type = ChatMessageContentProxy::FilterContentType;
        QTest::newRow("never written") << int(Type::Unknown) << QStringList{};
        QTest::newRow("files") << int(Type::File) << QStringList{"photo.png", "report.pdf"};
        QTest::newRow("text") << int(Type::Text) << QStringList{"hello"};
        QTest::newRow("voice") << int(Type::Voice) << QStringList{"voice.mkv"};
        QTest::newRow("meeting") << int(Type::Conference) << QStringList{"invite.ics"};
        QTest::newRow("all") << int(Type::All)
                             << QStringList{"hello", "photo.png", "voice.mkv", "invite.ics", "report.pdf"};
        QTest::newRow("out of range") << 9 << QStringList{};
    }
    void contentProxyFilter() {
        QFETCH(int, filter);
        QFETCH(QStringList, shown);
        const QString photo = mFixture.mDir.filePath("photo.png");
        QImage(4, 4, QImage::Format_RGB32).save(photo);
        const QString voice = mFixture.mDir.filePath("voice.mkv");
        QFile(voice).open(QIODevice::WriteOnly);
        auto room = mFixture.aliceRoomTo(mFixture.mBobAddress);
        QSharedPointer<ChatMessageCore> messageCore;
        mFixture.onSip([&]() {
            auto message = room->createMessageFromUtf8("hello");
            message->getContents().front()->setName("hello");
            auto image = talvio::Factory::get()->createContentFromFile(photo.toStdString());
            image->setName("photo.png");
            message->addFileContent(image);
            auto recording = talvio::Factory::get()->createContentFromFile(voice.toStdString());
            recording->setType("audio");
            recording->setSubtype("x-matroska");
            recording->setParameters("voice-recording=yes");
            recording->setName("voice.mkv");
            message->addContent(recording);
            auto invitation = std::make_shared<talvio::Content>();
            invitation->setType("text");
            invitation->setSubtype("calendar");
            invitation->setName("invite.ics");
            invitation->setUtf8Text("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
            message->addContent(invitation);
            auto transfer = std::make_shared<talvio::Content>();
            transfer->setType("application");
            transfer->setSubtype("pdf");
            transfer->setName("report.pdf");
            transfer->setSize(10);
            transfer->setFileTransfer(true);
            message->addContent(transfer);
            messageCore = ChatMessageCore::create(message);
        });
        QVERIFY(messageCore);
        QCOMPARE(messageCore->getChatMessageContentList().size(), 5);
        ChatMessageContentProxy proxy;
        auto gui = new ChatMessageGui(messageCore);
        proxy.setChatMessageGui(gui);
        QCOMPARE(proxy.property("count").toInt(), 0);
        proxy.setFilterType(filter);
        QStringList names;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            auto content = proxy.getChatMessageContentAtIndex(row);
            QVERIFY(content && content->mCore);
            names << content->mCore->getName();
            delete content;
        }
        QCOMPARE(names, shown);
        QCOMPARE(proxy.property("count").toInt(), int(shown.size()));
        QVERIFY(!proxy.getChatMessageContentAtIndex(-1));
        QVERIFY(!proxy.getChatMessageContentAtIndex(proxy.rowCount()));
        delete gui;
    }

    // The files shared in a conversation: media first, then documents, voice recordings never; the filter keeps the
    // media or the documents; the same conversation again loads nothing.
    void sharedFiles_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("shown");
        using Type = ChatMessageFileProxy::FilterContentType;
        QTest::newRow("all") << int(Type::All) << QStringList{"shared.png", "shared.pdf"};
        QTest::newRow("media") << int(Type::Medias) << QStringList{"shared.png"};
        QTest::newRow("documents") << int(Type::Documents) << QStringList{"shared.pdf"};
    }
    void sharedFiles() {
        QFETCH(int, filter);
        QFETCH(QStringList, shown);
        static FileServer server;
        auto room = mFixture.aliceRoomTo(QStringLiteral("sip:files@127.0.0.1:%1").arg(mFixture.mBobPort));
        static bool sent = false;
        if (!sent) {
            sent = true;
            const QString document = mFixture.mDir.filePath("shared.pdf");
            QFile pdf(document);
            QVERIFY(pdf.open(QIODevice::WriteOnly));
            pdf.write("%PDF-1.4\n%%EOF\n");
            pdf.close();
            const QString image = mFixture.mDir.filePath("shared.png");
            QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(image));
            const QString voice = mFixture.mDir.filePath("shared-voice.wav");
            QFile(voice).open(QIODevice::WriteOnly);
            std::shared_ptr<talvio::ChatMessage> message;
            mFixture.onSip([&]() {
                mFixture.mSip.core()->setFileTransferServer(server.url().toStdString());
                message = room->createEmptyMessage();
                for (const QString &path : {document, image, voice}) {
                    auto content = talvio::Factory::get()->createContentFromFile(path.toStdString());
                    if (path == voice) {
                        content->setType("audio");
                        content->setSubtype("wav");
                        content->setParameters("voice-recording=yes");
                    }
                    message->addFileContent(content);
                }
                message->send();
            });
            QTRY_VERIFY([&]() {
                talvio::ChatMessage::State state{};
                mFixture.onSip([&]() { state = message->getState(); });
                return state != talvio::ChatMessage::State::Idle &&
                       state != talvio::ChatMessage::State::FileTransferInProgress &&
                       state != talvio::ChatMessage::State::InProgress;
            }());
        }
        auto chat = chatFor(room);
        ChatMessageFileProxy proxy;
        QSignalSpy chatChanged(&proxy, &ChatMessageFileProxy::chatGuiChanged);
        QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);
        ChatGui gui(chat);
        proxy.setFilterType(filter);
        proxy.setChat(&gui);
        QTRY_COMPARE(proxy.property("count").toInt(), int(shown.size()));
        QStringList names;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            auto content = proxy.getAt(row).value<ChatMessageContentGui *>();
            QVERIFY(content && content->mCore);
            names << QFileInfo(content->mCore->getName()).fileName();
            delete content;
        }
        QCOMPARE(names, shown);
        // Filtering again reads no file: the picture, now unreadable on disk, still counts as one.
        {
            const QString image = mFixture.mDir.filePath("shared.png");
            QFile file(image);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("no longer a picture");
            file.close();
            proxy.setFilterType(filter == int(ChatMessageFileProxy::FilterContentType::All)
                                        ? int(ChatMessageFileProxy::FilterContentType::Medias)
                                        : int(ChatMessageFileProxy::FilterContentType::All));
            proxy.setFilterType(filter);
            const int count = proxy.property("count").toInt();
            QVERIFY(QFile::remove(image));
            QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(image));
            QCOMPARE(count, int(shown.size()));
        }
        // The same conversation through another wrapper: nothing is loaded again.
        const int loads = resets.count();
        ChatGui again(chat);
        proxy.setChat(&again);
        QTest::qWait(200);
        QCOMPARE(resets.count(), loads);
        QCOMPARE(chatChanged.count(), 1);
        // No conversation: no rows at once, and none when the load asked before comes late.
        proxy.setChat(nullptr);
        QCOMPARE(proxy.property("count").toInt(), 0);
        proxy.setChat(&again);
        proxy.setChat(nullptr);
        QTest::qWait(500);
        QCOMPARE(proxy.property("count").toInt(), 0);
    }

    // Refreshes asked while one runs are coalesced into one more, however many were asked.
    void chatListCoalescesRefreshes() {
        mFixture.aliceRoomTo(QStringLiteral("sip:listed@127.0.0.1"));
        auto list = ChatList::create();
        waitSettled(list.get());
        QSignalSpy updating(list.get(), &ListProxy::isUpdatingChanged);
        for (int i = 0; i < 5; ++i)
            Q_EMIT list->lUpdate();
        waitSettled(list.get());
        QCOMPARE(updating.count(), 4); // two refreshes: on, off, on, off
        QVERIFY(list->rowCount() > 0);
    }

    // A full refresh keeps the conversation objects of the rooms it lists: the open view and the list's row share
    // one, and count its unread messages once.
    void chatListKeepsItsConversations() {
        mFixture.aliceRoomTo(QStringLiteral("sip:kept@127.0.0.1"));
        auto list = ChatList::create();
        QTRY_VERIFY(list->rowCount() > 0);
        waitSettled(list.get());
        const auto before = list->itemsAs<ChatCore>();
        QSignalSpy updating(list.get(), &ListProxy::isUpdatingChanged);
        Q_EMIT list->lUpdate();
        QTRY_COMPARE(updating.count(), 2);
        const auto after = list->itemsAs<ChatCore>();
        QCOMPARE(after.size(), before.size());
        for (const auto &chat : before)
            QVERIFY(after.contains(chat));
    }

    // A room that the SIP core announces as created while a full refresh is asked gets one conversation object: the
    // refresh runs on the SIP-core thread after the announcement has made the room's object, but before the GUI
    // thread has listed it, and takes that same object (a second one left the open view and the row apart, and the
    // view's unsent text behind).
    void roomAnnouncedDuringARefreshGetsOneObject() {
        const QString peer = QStringLiteral("sip:raced@127.0.0.1");
        auto list = ChatList::create();
        waitSettled(list.get());
        QSet<ChatCore *> objects;
        auto look = [&]() {
            for (const auto &chat : list->itemsAs<ChatCore>())
                if (chat && chat->getPeerAddress() == peer) objects.insert(chat.get());
        };
        QObject context;
        connect(list.get(), &QAbstractItemModel::rowsInserted, &context, look);
        connect(list.get(), &QAbstractItemModel::modelReset, &context, look);
        QVERIFY(announceNewRoom(peer));
        Q_EMIT list->lUpdate();
        // The refresh's step on the SIP-core thread has run, and the GUI thread has not listed the room yet.
        mFixture.onSip([]() {});
        QTRY_VERIFY_WITH_TIMEOUT(!objects.isEmpty(), 8000);
        waitSettled(list.get());
        bool listed = false;
        for (const auto &chat : list->itemsAs<ChatCore>())
            listed = listed || (chat && chat->getPeerAddress() == peer);
        QVERIFY(listed);
        QCOMPARE(objects.size(), 1);
    }

    // A room that comes while a full refresh is made, after the refresh took the list of rooms (a message of a new
    // peer, as the conversations tab opens on a user's hundreds of conversations, made a page at a time), stays
    // listed once the refresh is applied: the list took it at once, and the refresh's rows replaced it.
    void roomComingWhileARefreshIsMadeStaysListed() {
        for (int i = 0; i < 60; ++i)
            mFixture.aliceRoomTo(QStringLiteral("sip:paged%1@127.0.0.1").arg(i));
        const QString peer = QStringLiteral("sip:newcomer@127.0.0.1");
        auto list = ChatList::create();
        waitSettled(list.get());
        QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
        Q_EMIT list->lUpdate();
        // After the refresh's first step on the SIP-core thread (the list of rooms, the first page), before its
        // next one.
        QVERIFY(announceNewRoom(peer));
        QTRY_VERIFY(resets.count() > 0);
        waitSettled(list.get());
        QStringList peers;
        for (const auto &chat : list->itemsAs<ChatCore>())
            if (chat) peers << chat->getPeerAddress();
        QVERIFY2(peers.contains(peer), qPrintable(QString::number(peers.size()) + " rows, without " + peer));
        QCOMPARE(peers.count(peer), 1);
    }

    // A conversation's identifier is looked up on the SIP-core thread while the GUI thread changes it: the change
    // waits for the read under way, every time. The look-up is held at its read of the conversation's identifier
    // while the GUI thread writes; a write that did not wait would change the text being copied (and free it).
    void identifierReadAcrossThreads() {
        mFixture.aliceRoomTo(QStringLiteral("sip:renamed@127.0.0.1"));
        auto list = ChatList::create();
        QTRY_VERIFY(list->rowCount() > 0);
        waitSettled(list.get());
        auto chat = list->itemsAs<ChatCore>().first();
        const QString original = chat->getIdentifier();
        static std::atomic<const ChatCore *> held{nullptr};
        static QSemaphore reached, goOn;
        held = chat.get();
        ChatCore::setIdentifierReadObserver([](const ChatCore *read) {
            if (read != held.load() || QThread::currentThread() == QCoreApplication::instance()->thread()) return;
            held = nullptr; // once
            reached.release();
            goOn.acquire();
        });
        auto unset = qScopeGuard([]() {
            ChatCore::setIdentifierReadObserver(nullptr);
            held = nullptr;
        });
        QSharedPointer<ChatCore> found;
        QSemaphore lookedUp;
        QMetaObject::invokeMethod(
                mFixture.mSip.model().get(),
                [&]() {
                    found = list->findChatByIdentifier(original);
                    lookedUp.release();
                },
                Qt::QueuedConnection);
        QVERIFY(reached.tryAcquire(1, 10000));
        // The read goes on a little later, from another thread; the write of this thread has to wait for it.
        std::atomic<bool> released{false};
        std::thread releaser([&]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            released = true;
            goOn.release();
        });
        chat->setIdentifier(QStringLiteral("changed identifier"));
        const bool waited = released;
        releaser.join();
        QVERIFY(lookedUp.tryAcquire(1, 10000));
        QVERIFY2(waited, "the identifier was written while it was being read");
        QCOMPARE(found, chat);
        QCOMPARE(chat->getIdentifier(), QStringLiteral("changed identifier"));
        chat->setIdentifier(original);
        QCOMPARE(list->findChatByIdentifier(original), chat);
    }

    // Newest first by last update while no filter text is set; equal times keep the list's order; a later time
    // moves a conversation up once the list reports its row.
    void chatProxyOrder() {
        for (const char *user : {"ann", "ben", "cat"})
            mFixture.aliceRoomTo(QStringLiteral("sip:%1@127.0.0.1").arg(QLatin1String(user)));
        ChatProxy proxy;
        auto list = qobject_cast<ChatList *>(proxy.sourceModel());
        QVERIFY(list);
        QTRY_VERIFY(list->rowCount() >= 3);
        waitSettled(list);
        const auto chats = list->itemsAs<ChatCore>();
        const QDateTime base = QDateTime::currentDateTime().addYears(1);
        // Every conversation of the list gets a time; three of them the times of the table.
        for (int i = 0; i < chats.size(); ++i)
            chats[i]->setLastUpdatedTime(base.addDays(-10 - i));
        chats[0]->setLastUpdatedTime(base.addSecs(10 * 3600));
        chats[1]->setLastUpdatedTime(base.addSecs(12 * 3600));
        chats[2]->setLastUpdatedTime(base.addSecs(11 * 3600));
        QTRY_COMPARE(identifiersOf(proxy).mid(0, 3),
                     (QStringList{chats[1]->getIdentifier(), chats[2]->getIdentifier(), chats[0]->getIdentifier()}));
        chats[0]->setLastUpdatedTime(base.addSecs(13 * 3600));
        QTRY_COMPARE(identifiersOf(proxy).first(), chats[0]->getIdentifier());
        // Equal times: the list's order.
        chats[1]->setLastUpdatedTime(base.addSecs(20 * 3600));
        chats[2]->setLastUpdatedTime(base.addSecs(20 * 3600));
        QTRY_COMPARE(identifiersOf(proxy).mid(0, 2),
                     (QStringList{chats[1]->getIdentifier(), chats[2]->getIdentifier()}));
        // findChatIndex answers the proxy's row.
        ChatGui third(chats[0]);
        QCOMPARE(proxy.findChatIndex(&third), 2);
        QCOMPARE(proxy.findChatIndex(nullptr), -1);
    }

    // The filter text goes to the list on every change, once; the list's announcement of a new conversation comes
    // out as a wrapper of it; a listed conversation is not added again; another model leaves the proxy empty.
    void chatProxyForwarding() {
        mFixture.aliceRoomTo(QStringLiteral("sip:dora@127.0.0.1"));
        ChatProxy proxy;
        auto list = qobject_cast<ChatList *>(proxy.sourceModel());
        QVERIFY(list);
        QTRY_VERIFY(list->rowCount() > 0);
        waitSettled(list);
        QSignalSpy forwarded(list, &ChatList::filterChanged);
        for (const QString &text : {"d", "do", "do", "", ""})
            proxy.setFilterText(text);
        QCOMPARE(forwarded.count(), 3);
        QCOMPARE(forwarded.at(1).at(0).toString(), QStringLiteral("do"));
        QCOMPARE(forwarded.at(2).at(0).toString(), QString());
        QTRY_VERIFY(list->rowCount() > 0);
        waitSettled(list);

        QSignalSpy added(&proxy, &ChatProxy::chatAdded);
        auto listed = list->itemsAs<ChatCore>().first();
        ChatGui listedGui(listed);
        QVERIFY(!proxy.addChatInList(&listedGui));
        QVERIFY(!proxy.addChatInList(nullptr));
        QCOMPARE(added.count(), 0);
        Q_EMIT list->chatAdded(nullptr);
        QCOMPARE(added.count(), 0);
        Q_EMIT list->chatAdded(listed);
        QCOMPARE(added.count(), 1);
        auto announced = added.first().first().value<ChatGui *>();
        QVERIFY(announced && announced->mCore == listed);
        delete announced;

        QSignalSpy modelChanged(&proxy, &ChatProxy::modelChanged);
        QStringListModel other(QStringList{"x"});
        proxy.setSourceModel(&other);
        QCOMPARE(modelChanged.count(), 1);
        QCOMPARE(proxy.rowCount(), 0);
        QCOMPARE(proxy.findChatIndex(&listedGui), -1);
        QVERIFY(!proxy.addChatInList(&listedGui));
        QSignalSpy refresh(list, &ChatList::lUpdate);
        proxy.setSourceModel(list);
        QCOMPARE(modelChanged.count(), 2);
        QCOMPARE(refresh.count(), 1);
        QTRY_VERIFY(proxy.rowCount() > 0);
        // Rewired once: the filter text reaches the list once.
        forwarded.clear();
        proxy.setFilterText(QStringLiteral("x"));
        QCOMPARE(forwarded.count(), 1);
    }
};

QTEST_MAIN(TestChatLists)
#include "tst_chat_lists.moc"
