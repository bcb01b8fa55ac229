// The cache of contacts by address: entries fed by remote parties stay bounded, the oldest leaving first, and a
// contact forgotten leaves under every key.
#include "utils/FriendsManager.hpp"

#include "talvio/address.hh"
#include "talvio/friend.hh"

#include <QtTest>

// The cache with its number of known friends in view.
class CountedFriendsManager : public FriendsManager {
public:
    qsizetype knownEntries() const { return mKnownFriends.size(); }
};

class TestFriendsManager : public QObject {
    Q_OBJECT

    static std::shared_ptr<const talvio::Address> address(int i) {
        return talvio::Address::parse("sip:caller" + std::to_string(i) + "@example.org");
    }
    static QString key(int i) { return QStringLiteral("sip:caller%1@example.org").arg(i); }

private Q_SLOTS:
    void boundedPeerEntries() {
        FriendsManager manager;
        const int total = FriendsManager::MaxPeerEntries + 10;
        for (int i = 0; i < total; ++i) {
            manager.appendOtherAddress(key(i));
            manager.appendUnknownFriend(address(i), std::make_shared<talvio::Friend>(std::weak_ptr<talvio::Core>()));
            manager.appendKnownFriend(address(i), std::make_shared<talvio::Friend>(std::weak_ptr<talvio::Core>()));
        }
        QVERIFY(!manager.isInKnownFriends(key(9)));
        QVERIFY(manager.isInKnownFriends(key(10)));
        QVERIFY(manager.isInKnownFriends(key(total - 1)));
        QVERIFY(!manager.isInOtherAddresses(key(9)));
        QVERIFY(manager.isInOtherAddresses(key(10)));
        QVERIFY(manager.isInOtherAddresses(key(total - 1)));
        QVERIFY(!manager.isInUnknownFriends(key(9)));
        QVERIFY(manager.isInUnknownFriends(key(10)));
        QVERIFY(manager.isInUnknownFriends(key(total - 1)));
    }

    // The known friends are keyed as the core's lookup matches an address (user, domain in any letter case, port or
    // its default), so that one caller under many variants of an address takes one entry.
    void knownFriendsKeyedAsTheLookupMatches() {
        CountedFriendsManager manager;
        auto f = std::make_shared<talvio::Friend>(std::weak_ptr<talvio::Core>());
        for (const char *variant : {"sip:caller1@example.org;transport=tcp", "sip:caller1@Example.ORG;user=phone",
                                    "sip:caller1@example.org:5060", "sip:caller1@example.org;gr=urn:uuid:1",
                                    "<sip:caller1@example.org;transport=udp>;tag=2"})
            manager.appendKnownFriend(talvio::Address::parse(variant), f);
        QCOMPARE(manager.knownEntries(), qsizetype(1));
        QVERIFY(manager.isInKnownFriends(key(1)));
        QVERIFY(manager.isInKnownFriends(QStringLiteral("sip:caller1@EXAMPLE.org;transport=tls")));
        // What the lookup tells apart stays apart: another port, another user.
        for (const char *other :
             {"sip:caller1@example.org:5070", "sips:caller1@example.org", "sip:Caller1@example.org"})
            QVERIFY2(!manager.isInKnownFriends(QString::fromLatin1(other)), other);
        manager.removeKnownFriend(QStringLiteral("sip:caller1@example.org;transport=tcp"));
        QVERIFY(!manager.isInKnownFriends(key(1)));
        QCOMPARE(manager.knownEntries(), qsizetype(0));
    }

    void forgottenUnderEveryKey() {
        FriendsManager manager;
        auto f = std::make_shared<talvio::Friend>(std::weak_ptr<talvio::Core>());
        f->addAddress(address(1));
        manager.appendUnknownFriend(address(1), f);
        manager.appendUnknownFriend(address(2), f);
        manager.appendKnownFriend(address(3), f);
        manager.appendUnknownFriend(address(4), std::make_shared<talvio::Friend>(std::weak_ptr<talvio::Core>()));
        manager.forgetFriend(f, false);
        QVERIFY(!manager.isInUnknownFriends(key(1)));
        QVERIFY(!manager.isInUnknownFriends(key(2)));
        QVERIFY(manager.isInKnownFriends(key(3)));
        QVERIFY(manager.isInUnknownFriends(key(4)));
        manager.forgetFriend(f, true);
        QVERIFY(!manager.isInKnownFriends(key(3)));
    }
};

QTEST_GUILESS_MAIN(TestFriendsManager)
#include "tst_friends_manager.moc"
