// The unread badge: what it counts on the SIP-core thread (missed calls, unread messages while chat is enabled) over a
// real core that a second core on 127.0.0.1 writes to, and how it is drawn and blinks on a tray icon.
#include "common/CoreModelFixture.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "notifications/EventCountNotifier.hpp"
#include "platform/TrayIcon.hpp"

#include "talvio/talvio.hh"

#include <QtTest>

class TestEventCountNotifier : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeer;
    int mPort = 0;
    platform::TrayIcon mTray{QStringLiteral("Brevane"), QStringLiteral("Brevane")};
    EventCountNotifier *mNotifier = nullptr;
    std::shared_ptr<talvio::Account> mAccount;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }

    int count() {
        int n = -1;
        runOnSipThread([&]() { n = mNotifier->getCurrentEventCount(); });
        return n;
    }
    void setUi(const char *key, int value) {
        runOnSipThread([&]() { mSip.core()->getConfig()->setInt("ui", key, value); });
    }
    QImage trayImage() { return mTray.icon().pixmap(QSize(256, 256)).toImage(); }
    QImage badge(int n) {
        return EventCountNotifier::drawBadge(mNotifier->getPlainIcon(), n, QColor("#F2F2F2"), QColor("#000000"))
                .toImage();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        runOnSipThread([&]() { mPort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
        QVERIFY(mPeer.start(mDir));
        mNotifier = new EventCountNotifier(this);
        mNotifier->setTrayIconProvider([this]() { return &mTray; });
    }
    void cleanupTestCase() {
        mPeer.stop();
        QVERIFY(mSip.stop());
    }

    // Missed calls and unread messages of the accounts' conversations; messages only while a chat kind is enabled.
    // A conversation of an address that is no account's (an account removed since) counts nothing: the user cannot
    // open it to read it.
    void counts() {
        runOnSipThread([&]() { mSip.core()->getConfig()->setInt("misc", "missed_calls_count", 2); });
        QCOMPARE(count(), 2);
        auto params = mPeer.core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        const QString alice = QStringLiteral("sip:alice@127.0.0.1:%1").arg(mPort);
        auto room = mPeer.core()->createChatRoom(params, {talvio::Address::parse(alice.toStdString())});
        QVERIFY(room);
        room->createMessageFromUtf8("unread")->send();
        auto unreadInCore = [&]() {
            int n = 0;
            runOnSipThread([&]() { n = mSip.core()->getUnreadChatMessageCount(); });
            return n;
        };
        QTRY_COMPARE(unreadInCore(), 1);
        QCOMPARE(count(), 2);
        runOnSipThread([&]() {
            auto accountParams = mSip.core()->createAccountParams();
            accountParams->setIdentityAddress(mSip.core()->createAddress(alice.toStdString()));
            accountParams->enableRegister(false);
            mAccount = mSip.core()->createAccount(accountParams);
            mSip.core()->addAccount(mAccount);
        });
        QCOMPARE(count(), 3);
        setUi("standard_chat_enabled", 0);
        QCOMPARE(count(), 2);
        setUi("standard_chat_enabled", 1);
        QCOMPARE(count(), 3);
    }

    // The conversation of one of the PBX's alias domains is hidden (its messages are copied into the home-domain
    // conversation of the same extension): its unread messages would keep a badge nobody can clear.
    void hiddenAliasConversationIsNotCounted() {
        QVERIFY(mAccount);
        auto addUnread = [](const std::shared_ptr<talvio::ChatRoom> &room) {
            auto message = talvio_chat_room_create_message_2(talvio::toC(room), "waiting", nullptr,
                                                             int(talvio::ChatMessage::State::Delivered),
                                                             ::time(nullptr), 0, 1);
            talvio_chat_message_set_to_be_stored(message, 1);
            talvio_chat_message_store(message);
            talvio_chat_message_unref(message);
        };
        std::shared_ptr<talvio::ChatRoom> home, alias;
        runOnSipThread([&]() {
            auto core = mSip.core();
            core->getConfig()->setString("app", "domain_aliases", "alias.test");
            auto make = [&](const char *peer) {
                auto params = core->createConferenceParams(nullptr);
                params->enableChat(true);
                params->setAccount(mAccount);
                params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
                return core->createChatRoom(params, {talvio::Address::parse(peer)});
            };
            home = make("sip:bob@127.0.0.1");
            alias = make("sip:bob@alias.test");
        });
        QVERIFY(home && alias);
        const int before = count();
        runOnSipThread([&]() { addUnread(alias); });
        QCOMPARE(count(), before);
        runOnSipThread([&]() { addUnread(home); });
        QCOMPARE(count(), before + 1);
        // Without the alias setting the conversation is an ordinary one, shown and counted.
        runOnSipThread([&]() { mSip.core()->getConfig()->setString("app", "domain_aliases", ""); });
        QCOMPARE(count(), before + 2);
    }

    // The count in a disc over the brand icon, capped at 99; blinking every second, beginning with the badge.
    void drawing() {
        setUi("systray_notification_blink", 1);
        count();
        mNotifier->notifyEventCount(7);
        QVERIFY(mNotifier->isBlinking());
        QCOMPARE(trayImage(), badge(7));
        QVERIFY(trayImage() != mNotifier->getPlainIcon().toImage());
        QTRY_COMPARE_WITH_TIMEOUT(trayImage(), mNotifier->getPlainIcon().toImage(), 1500);
        QTRY_COMPARE_WITH_TIMEOUT(trayImage(), badge(7), 1500);
        for (int n : {99, 100, 5000}) {
            mNotifier->notifyEventCount(n);
            QCOMPARE(trayImage(), badge(99));
        }
        mNotifier->notifyEventCount(0);
        QVERIFY(!mNotifier->isBlinking());
        QCOMPARE(trayImage(), mNotifier->getPlainIcon().toImage());
    }

    // With the blink setting off and the core started the badge stays on steadily.
    void steadyBadge() {
        setUi("systray_notification_blink", 0);
        count();
        QVERIFY(!mNotifier->getBlink());
        mNotifier->notifyEventCount(4);
        QVERIFY(!mNotifier->isBlinking());
        QTest::qWait(1200);
        QCOMPARE(trayImage(), badge(4));
        setUi("systray_notification_blink", 1);
        count();
        mNotifier->notifyEventCount(4);
        QVERIFY(mNotifier->isBlinking());
    }

    // Nothing is drawn before there is a tray icon.
    void withoutTrayIcon() {
        EventCountNotifier notifier;
        notifier.setTrayIconProvider([]() { return nullptr; });
        notifier.notifyEventCount(5);
        QVERIFY(!notifier.isBlinking());
        QVERIFY(notifier.getOverlayIcon().isNull());
    }
};

QTEST_MAIN(TestEventCountNotifier)
#include "tst_event_count_notifier.moc"
