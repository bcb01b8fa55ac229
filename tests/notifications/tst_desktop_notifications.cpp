// Desktop notifications end to end: a session bus started by the test with a notification service that records what
// it is asked to show and sends clicks back; the notifier and the back end on it; real calls and messages from a
// second SIP core on 127.0.0.1 reaching the core that CoreModel runs on its own thread.
#include "common/CoreModelFixture.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "notifications/NotificationBackend.hpp"
#include "notifications/NotificationServer.hpp"
#include "notifications/Notifier.hpp"
#include "notifications/ToastDocuments.hpp"

#include "talvio/talvio.hh"

#include <QImage>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records what would go to the tray icon.
class TrayRecordingBackend : public NotificationBackend {
public:
    using NotificationBackend::NotificationBackend;
    QList<QPair<QString, QString>> trayMessages;

protected:
    bool showTrayMessage(const QString &title, const QString &message) override {
        trayMessages.append({title, message});
        return true;
    }
};
} // namespace

class TestDesktopNotifications : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    notificationtest::SessionBus mBus;
    notificationtest::NotificationServer mServer;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeer;
    int mPort = 0;
    Notifier *mNotifier = nullptr;
    NotificationBackend *mBackend = nullptr;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }

    std::shared_ptr<talvio::Call> callHere() {
        std::shared_ptr<talvio::Call> call;
        runOnSipThread([&]() {
            for (const auto &each : mSip.core()->getCalls())
                call = each;
        });
        return call;
    }

    // Sends the texts from the peer, one message each, and hands what arrived here to the notifier as one batch;
    // the first `read` of them are marked read before.
    bool receiveBatch(const QStringList &texts, int read = 0) {
        auto params = mPeer.core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        auto room = mPeer.core()->createChatRoom(
                params, {talvio::Address::parse(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mPort).toStdString())});
        if (!room) return false;
        for (const QString &text : texts) {
            auto message = room->createMessageFromUtf8(text.toStdString());
            message->send();
            if (!QTest::qWaitFor([&]() { return message->getState() != talvio::ChatMessage::State::InProgress; },
                                 8000) ||
                message->getState() != talvio::ChatMessage::State::Delivered)
                return false;
        }
        bool found = false;
        runOnSipThread([&]() {
            for (const auto &here : mSip.core()->getChatRooms()) {
                std::list<std::shared_ptr<talvio::ChatMessage>> batch;
                for (const auto &event : here->getHistory(int(texts.size()))) {
                    auto message = event ? event->getChatMessage() : nullptr;
                    if (!message || message->isOutgoing()) continue;
                    if (!texts.contains(QString::fromStdString(message->getUtf8Text()))) continue;
                    if (int(batch.size()) < read) message->markAsRead();
                    batch.push_back(message);
                }
                if (int(batch.size()) != texts.size()) continue;
                mNotifier->notifyReceivedMessages(here, batch);
                found = true;
            }
        });
        return found;
    }

    void markEveryRoomRead() {
        runOnSipThread([&]() {
            for (const auto &room : mSip.core()->getChatRooms())
                room->markAsRead();
        });
    }

    // The call notifications shown that the service has not been asked to close.
    QList<uint> callNotificationsOpen() const {
        QList<uint> open;
        for (const auto &shown : mServer.shown)
            if (shown.hints.value("category").toString() == QLatin1String("call.incoming") &&
                !mServer.closed.contains(shown.id))
                open << shown.id;
        return open;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        qputenv("XDG_CACHE_HOME", mDir.filePath("cache").toUtf8());
        QVERIFY2(mBus.start(mDir), "dbus-daemon (package dbus) is needed for this test");
        QVERIFY(mServer.start(mBus));
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        runOnSipThread([&]() { mPort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
        QVERIFY(mPort > 0);
        QVERIFY(mPeer.start(mDir));
        // Its messages come from its own name.
        mPeer.core()->getConfig()->setString(
                "sip", "primary_contact",
                QStringLiteral("\"Bob Peer\" <sip:bob@127.0.0.1:%1>").arg(mPeer.port()).toStdString());

        mBackend = new NotificationBackend(mBus.connect(QStringLiteral("program")), QCoreApplication::instance());
        mNotifier = new Notifier(this);
        // What the application does with a call the core model asks to announce, on the SIP-core thread.
        connect(
                mSip.model().get(), &CoreModel::incomingCallToAnnounce, mSip.model().get(),
                [this](const std::shared_ptr<talvio::Call> &call) { mNotifier->notifyReceivedCall(call); },
                Qt::DirectConnection);
    }

    void cleanupTestCase() {
        delete mBackend;
        mPeer.stop();
        QVERIFY(mSip.stop());
        delete mNotifier;
        mServer.stop();
        mBus.stop();
    }

    void cleanup() {
        mPeer.core()->terminateAllCalls();
        runOnSipThread([&]() { mSip.core()->terminateAllCalls(); });
        QTRY_COMPARE(mPeer.core()->getCallsNb(), 0);
        QTRY_COMPARE(mBackend->callNotificationCount(), 0);
        // The program's request to close a call's notification reaches the service over the bus after the program
        // has let it go: the next test starts once the service has it, so that it records nothing of this one.
        QTRY_COMPARE(callNotificationsOpen(), QList<uint>());
        markEveryRoomRead();
        mBackend->setSessionLocked(false);
        QCoreApplication::processEvents();
        mServer.shown.clear();
        mServer.closed.clear();
    }

    // The call document: every value escaped, the exact layout, and what it shows read back as typed.
    void callDocument() {
        const QVariantMap data{{"displayName", "Ann & <Bob>"}, {"remoteAddress", "sip:\"x\"@example.org"}};
        const QList<ToastDocuments::ToastAction> actions{{"Acc\"ept", "accept", "/icons/a&b.png"},
                                                         {"Decline", "decline", ""}};
        const QString document = ToastDocuments::callToast(data, "Incoming call", "/icons/logo.png", actions);
        QCOMPARE(document,
                 QString("<toast scenario=\"reminder\">    <visual>        <binding template=\"ToastGeneric\">"
                         "            <image src=\"file:///icons/logo.png\" placement=\"appLogoOverride\"/>"
                         "            <text hint-style=\"header\">Ann &amp; &lt;Bob&gt;</text>"
                         "            <text hint-style=\"base\">sip:&quot;x&quot;@example.org</text>"
                         "            <text hint-style=\"body\">Incoming call</text>        </binding>    </visual>"
                         "<actions><action content=\"Acc&quot;ept\" arguments=\"accept\" "
                         "imageUri=\"/icons/a&amp;b.png\"/>"
                         "<action content=\"Decline\" arguments=\"decline\" imageUri=\"\"/></actions>"
                         "    <audio silent=\"true\"/></toast>"));
        const auto toast = ToastDocuments::parse(document);
        QVERIFY(toast.valid);
        QCOMPARE(toast.scenario, QString("reminder"));
        QCOMPARE(toast.logo, QString("/icons/logo.png"));
        QCOMPARE(toast.texts, QStringList({"Ann & <Bob>", "sip:\"x\"@example.org", "Incoming call"}));
        QCOMPARE(toast.actions, actions);
        QVERIFY(toast.silent);

        // Without a logo the source names no file.
        QVERIFY(ToastDocuments::callToast(data, "t", QString(), {}).contains("<image src=\"file:///\""));
        QVERIFY(ToastDocuments::parse(ToastDocuments::callToast(data, "t", QString(), {})).logo.isEmpty());
        // The program's own buttons: accept first, whatever the language of the labels.
        const auto own = ToastDocuments::callActions();
        QCOMPARE(own.size(), 2);
        QCOMPARE(own[0].arguments, QString("accept"));
        QCOMPARE(own[1].arguments, QString("decline"));
    }

    // The chat document: every text in CDATA, a terminator split, the second line only in a group conversation.
    void chatDocument_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one-to-one") << "hello" << false << QStringList{"Team", "", "hello"};
        QTest::newRow("group shows the sender") << "hello" << true << QStringList{"Team", "Bob", "hello"};
        QTest::newRow("markup and a terminator stay text")
                << "a]]><b>x</b>]]>&amp;" << false << QStringList{"Team", "", "a]]><b>x</b>]]>&amp;"};
        QTest::newRow("characters XML cannot carry are dropped")
                << QString("bell\x07 and tab\t") << false << QStringList{"Team", "", "bell and tab\t"};
    }
    void chatDocument() {
        QFETCH(QString, message);
        QFETCH(bool, group);
        QFETCH(QStringList, texts);
        const QString document = ToastDocuments::chatToast(
                {{"message", message}, {"remoteAddress", "Bob"}, {"chatRoomName", "Team"}, {"isGroupChat", group}},
                "/icons/logo.png");
        QVERIFY(document.startsWith("<toast>    <visual>        <binding template=\"ToastGeneric\">"
                                    "            <image src=\"file:///icons/logo.png\" placement=\"appLogoOverride\"/>"
                                    "            <text><![CDATA[Team]]></text>            <text><![CDATA["));
        QVERIFY(document.endsWith("]]></text>                </subgroup>            </group>        </binding>"
                                  "    </visual>    <audio silent=\"true\"/></toast>"));
        QVERIFY(!document.contains("scenario"));
        const auto toast = ToastDocuments::parse(document);
        QVERIFY(toast.valid);
        QCOMPARE(toast.texts, texts);
        QVERIFY(toast.actions.isEmpty());
    }

    // The icons are rendered once into the user's own cache folder, never into the shared temporary folder, and an
    // existing file is used as it is.
    void iconFiles() {
        const QString logo = ToastDocuments::iconFile("logo");
        QVERIFY(!logo.isEmpty());
        QVERIFY(logo.startsWith(mDir.filePath("cache")));
        QVERIFY(!logo.startsWith(QDir::tempPath() + "/talvio_"));
        QVERIFY(logo.endsWith("/talvio_brand-icon.png"));
        QCOMPARE(QImage(logo).size(), QSize(64, 64));
        QFile file(logo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
        file.close();
        QCOMPARE(ToastDocuments::iconFile("logo"), logo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
        QFile::remove(logo);
        // An icon that cannot be rendered has no file; the documents are built without it.
        for (const auto &[name, file] : {std::pair{"phone", "phone"}, std::pair{"endCall", "phone-disconnect"}}) {
            const QString path = ToastDocuments::iconFile(name);
            if (QFile::exists(QStringLiteral(":/data/image/%1.svg").arg(file)))
                QVERIFY(path.endsWith(QStringLiteral("/talvio_%1.png").arg(file)));
            else
                QVERIFY(path.isEmpty());
        }
    }

    // An incoming call raises a notification with accept and decline; "accept" answers it without video and the
    // notification goes; a click after that, or one sent by anyone but the service, does nothing.
    void acceptFromTheNotification() {
        auto peerCall = mPeer.ring("alice", mPort);
        QVERIFY(peerCall);
        QTRY_COMPARE(mServer.shown.size(), 1);
        const auto shown = mServer.shown.first();
        QCOMPARE(shown.appName, QString("Brevane"));
        QCOMPARE(shown.summary, QString("Bob Peer"));
        QCOMPARE(shown.body, QStringLiteral("sip:bob@127.0.0.1:%1\nIncoming call").arg(mPeer.port()));
        QCOMPARE(shown.actions, QStringList({"default", "", "accept", "Accept", "decline", "Decline"}));
        QCOMPARE(shown.timeout, 0);
        QCOMPARE(shown.hints.value("category").toString(), QString("call.incoming"));
        QVERIFY(QUrl(shown.appIcon).isLocalFile());
        QVERIFY(QFileInfo::exists(QUrl(shown.appIcon).toLocalFile()));
        QCOMPARE(mBackend->callNotificationCount(), 1);

        // Another program on the bus cannot answer the call.
        QDBusConnection spoof = mBus.connect("spoof");
        spoof.send(QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                              "ActionInvoked")
                   << shown.id << QString("accept"));
        QTest::qWait(500);
        QCOMPARE(peerCall->getState(), talvio::Call::State::OutgoingRinging);

        mServer.invokeAction(shown.id, "accept");
        QTRY_COMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
        QTRY_COMPARE(mServer.closed, QList<uint>{shown.id});
        QCOMPARE(mBackend->callNotificationCount(), 0);

        mServer.invokeAction(shown.id, "decline");
        QTest::qWait(500);
        QCOMPARE(peerCall->getState(), talvio::Call::State::StreamsRunning);
    }

    void declineFromTheNotification() {
        auto peerCall = mPeer.ring("alice", mPort);
        QVERIFY(peerCall);
        QTRY_COMPARE(mServer.shown.size(), 1);
        mServer.invokeAction(mServer.shown.first().id, "decline");
        QTRY_VERIFY(peerCall->getState() == talvio::Call::State::End ||
                    peerCall->getState() == talvio::Call::State::Released ||
                    peerCall->getState() == talvio::Call::State::Error);
        QTRY_COMPARE(mServer.closed, QList<uint>{mServer.shown.first().id});
    }

    // The service reports the click while it shows the notification, before its answer that names the notification
    // has reached the program (as a busy machine reads them): the click is the call's all the same, once; a click on
    // another notification reported then is not.
    void clickReportedBeforeTheAnswer_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<uint>("idOffset");
        QTest::addColumn<int>("outcomeValue");
        QTest::newRow("accept") << QStringLiteral("accept") << 0u << int(talvio::Call::State::StreamsRunning);
        QTest::newRow("decline") << QStringLiteral("decline") << 0u << int(talvio::Call::State::End);
        QTest::newRow("another notification's")
                << QStringLiteral("decline") << 7u << int(talvio::Call::State::OutgoingRinging);
    }
    void clickReportedBeforeTheAnswer() {
        QFETCH(QString, action);
        QFETCH(uint, idOffset);
        QFETCH(int, outcomeValue);
        const auto outcome = talvio::Call::State(outcomeValue);
        mServer.clickWhileShowing = action;
        mServer.clickWhileShowingOffset = idOffset;
        // The call rang (the program may answer or decline it before the peer reads that it rings); judged by the
        // states it reports.
        auto peerCall = mPeer.ring("alice", mPort);
        QVERIFY(peerCall);
        const auto states = mPeer.states(peerCall);
        QVERIFY(states);
        QTRY_COMPARE(mServer.shown.size(), 1);
        const auto answered = [&]() { return states->saw(talvio::Call::State::Connected); };
        if (outcome == talvio::Call::State::StreamsRunning) {
            QTRY_VERIFY(states->saw(talvio::Call::State::StreamsRunning));
        } else if (outcome == talvio::Call::State::End) {
            QTRY_VERIFY(states->ended());
            QVERIFY(!answered());
        }
        if (outcome != talvio::Call::State::OutgoingRinging)
            QTRY_COMPARE(mServer.closed, QList<uint>{mServer.shown.first().id});
        // A span for a click taken late, or twice: an answered call goes on, a declined one was never answered, the
        // other notification's click neither answered nor ended the call.
        QTest::qWait(500);
        QCOMPARE(states->ended(), outcome == talvio::Call::State::End);
        QCOMPARE(answered(), outcome == talvio::Call::State::StreamsRunning);
        if (outcome != talvio::Call::State::End) QCOMPARE(peerCall->getState(), outcome);
        QCOMPARE(mServer.closed.size(), outcome == talvio::Call::State::OutgoingRinging ? 0 : 1);
    }

    // A call that stops ringing without the notification (the caller gave up) takes it away.
    void callerHangsUp() {
        auto peerCall = mPeer.ring("alice", mPort);
        QVERIFY(peerCall);
        QTRY_COMPARE(mServer.shown.size(), 1);
        peerCall->terminate();
        QTRY_COMPARE(mServer.closed, QList<uint>{mServer.shown.first().id});
        QTRY_COMPARE(mBackend->callNotificationCount(), 0);
    }

    // Messages of one conversation: one shows its text (escaped, never markup); a batch shows the count text.
    void messages() {
        QVERIFY(receiveBatch({"<b>Lunch</b> & tea?"}));
        QTRY_COMPARE(mServer.shown.size(), 1);
        QCOMPARE(mServer.shown[0].summary, QString("Bob Peer"));
        QCOMPARE(mServer.shown[0].body, QString("&lt;b&gt;Lunch&lt;/b&gt; &amp; tea?"));
        QCOMPARE(mServer.shown[0].actions, QStringList({"default", ""}));
        QCOMPARE(mServer.shown[0].hints.value("category").toString(), QString("im.received"));

        QVERIFY(receiveBatch({"one", "two", "three"}, 1));
        QTRY_COMPARE(mServer.shown.size(), 2);
        QCOMPARE(mServer.shown[1].summary, QString("Bob Peer"));
        QCOMPARE(mServer.shown[1].body, QString("New messages received!"));

        QVERIFY(receiveBatch({"four", "five"}, 1));
        QTRY_COMPARE(mServer.shown.size(), 3);
        QCOMPARE(mServer.shown[2].body, QString("New message received!"));

        // All read: nothing.
        QVERIFY(receiveBatch({"six", "seven"}, 2));
        QTest::qWait(500);
        QCOMPARE(mServer.shown.size(), 3);
    }

    // While the session is locked nothing is shown; at unlock what is still current is shown in order: a message
    // read meanwhile and a call that stopped ringing are not.
    void lockedThenUnlocked() {
        mBackend->setSessionLocked(true);
        QVERIFY(receiveBatch({"read while locked"}));
        QTRY_COMPARE(mBackend->heldCount(), 1);
        markEveryRoomRead();
        QVERIFY(receiveBatch({"still unread"}));
        QTRY_COMPARE(mBackend->heldCount(), 2);
        auto peerCall = mPeer.ring("alice", mPort);
        QVERIFY(peerCall);
        QTRY_COMPARE(mBackend->heldCount(), 3);
        QVERIFY(receiveBatch({"after the call"}));
        QTRY_COMPARE(mBackend->heldCount(), 4);
        peerCall->terminate();
        QTRY_VERIFY(!callHere());
        QTest::qWait(300);
        QCOMPARE(mServer.shown.size(), 0);

        mBackend->setSessionLocked(false);
        QTRY_COMPARE(mServer.shown.size(), 2);
        QTest::qWait(300);
        QCOMPARE(mServer.shown.size(), 2);
        QCOMPARE(mServer.shown[0].body, QString("still unread"));
        QCOMPARE(mServer.shown[1].body, QString("after the call"));
        QCOMPARE(mBackend->heldCount(), 0);
    }

    // At unlock the SIP core is asked which held messages are still unread; a core that does not answer (its thread
    // busy, or stopped) leaves nothing waiting: past the check's time limit everything held shows, and the answer
    // that comes at last shows nothing twice.
    void unansweredCheckExpires() {
        mBackend->setSessionLocked(true);
        QVERIFY(receiveBatch({"held while the core is busy"}));
        QTRY_COMPARE_WITH_TIMEOUT(mBackend->heldCount(), 1, 8000);
        // The SIP-core thread waits on the gate until it is opened; the gate outlives whichever side lets it go last.
        auto gate = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
                mSip.model().get(), [gate]() { gate->acquire(); }, Qt::QueuedConnection);
        bool opened = false;
        const auto open = qScopeGuard([gate, &opened]() {
            if (!opened) gate->release();
        });
        mBackend->setSessionLocked(false);
        QCOMPARE(mBackend->heldCount(), 0);
        QCOMPARE(mBackend->checkingCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(mServer.shown.size(), 1, NotificationBackend::CheckTimeoutMs + 10000);
        QCOMPARE(mServer.shown[0].body, QString("held while the core is busy"));
        QCOMPARE(mBackend->checkingCount(), 0);

        // The core answers now: its answer is on this thread's queue once the call below returns, and whatever it
        // would show goes to the service before the next message does.
        opened = true;
        gate->release();
        runOnSipThread([]() {});
        QCoreApplication::sendPostedEvents();
        QVERIFY(receiveBatch({"after the answer"}));
        QTRY_COMPARE_WITH_TIMEOUT(mServer.shown.size(), 2, 8000);
        QCOMPARE(mServer.shown[1].body, QString("after the answer"));
        QCOMPARE(mBackend->checkingCount(), 0);
    }

    // A call held while locked and still ringing at unlock is shown then.
    void ringingCallShownAtUnlock() {
        mBackend->setSessionLocked(true);
        auto peerCall = mPeer.ring("alice", mPort);
        QVERIFY(peerCall);
        QTRY_COMPARE(mBackend->heldCount(), 1);
        QCOMPARE(mServer.shown.size(), 0);
        mBackend->setSessionLocked(false);
        QTRY_COMPARE(mServer.shown.size(), 1);
        QCOMPARE(mServer.shown[0].summary, QString("Bob Peer"));
    }

    // Without a notification service the tray icon shows the text, as typed, and says so (a click on the tray's
    // message is then this one's, not the desk phone's ringing notice's before it).
    void withoutServiceTheTrayShowsIt() {
        mServer.stop();
        TrayRecordingBackend backend(mBus.connect("tray"));
        QSignalSpy shown(&backend, &NotificationBackend::trayMessageShown);
        backend.send(AbstractNotificationBackend::ReceivedMessage,
                     {{"message", "<i>hi</i>"}, {"remoteAddress", "Bob"}, {"chatRoomName", "Team"}});
        QTRY_COMPARE(backend.trayMessages.size(), 1);
        QCOMPARE(backend.trayMessages[0].first, QString("Team"));
        QCOMPARE(backend.trayMessages[0].second, QString("<i>hi</i>"));
        QCOMPARE(shown.size(), 1);
        QVERIFY(mServer.start(mBus));
    }
};

QTEST_MAIN(TestDesktopNotifications)
#include "tst_desktop_notifications.moc"
