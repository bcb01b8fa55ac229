// Presence of friends: SUBSCRIBE to each friend's address through the default account, NOTIFY bodies read into the
// friend's presence, refreshes, and the un-SUBSCRIBE when a friend, an address or a list goes, when subscriptions are
// switched off and when the core stops. The notifier is written with the SIP stack and runs on 127.0.0.1.
#include "common/KamailioRegistrar.hpp"
#include "common/WarningRecorder.hpp"
#include "features/events/event_channel.hh"
#include "talvio/PresenceNotifier.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <time.h>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_protos.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su.h>

using namespace talvio;
using talvio_test::Notifier;

namespace {

std::string pidf(const std::string &entity, bool open, const char *activity = nullptr, const char *note = nullptr) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-"
                      "model\" xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"" +
                      entity + "\"><tuple id=\"t1\"><status><basic>" + (open ? "open" : "closed") +
                      "</basic></status></tuple>";
    if (activity || note) {
        out += "<dm:person id=\"p1\">";
        if (activity) out += std::string("<rpid:activities><rpid:") + activity + "/></rpid:activities>";
        if (note) out += std::string("<dm:note>") + note + "</dm:note>";
        out += "</dm:person>";
    }
    return out + "</presence>";
}

// Records every presence callback and whether it ran inside Core::iterate.
struct Calls {
    bool insideIterate = false;
    bool outsideIterate = false; // a callback ran outside iterate
    int friendCalls = 0, listCalls = 0, coreCalls = 0, uriCalls = 0;
    std::string lastUri;
    std::shared_ptr<const PresenceModel> lastUriModel;
    void seen() {
        if (!insideIterate) outsideIterate = true;
    }
};

struct FriendRecorder : FriendListener {
    explicit FriendRecorder(Calls &c) : calls(c) {}
    Calls &calls;
    void onPresenceReceived(const std::shared_ptr<Friend> &) override {
        calls.seen();
        ++calls.friendCalls;
    }
};

struct ListRecorder : FriendListListener {
    explicit ListRecorder(Calls &c) : calls(c) {}
    Calls &calls;
    void onPresenceReceived(const std::shared_ptr<FriendList> &, const std::list<std::shared_ptr<Friend>> &f) override {
        calls.seen();
        calls.listCalls += int(f.size());
    }
};

struct CoreRecorder : CoreListener {
    explicit CoreRecorder(Calls &c) : calls(c) {}
    Calls &calls;
    void onNotifyPresenceReceived(const std::shared_ptr<Core> &, const std::shared_ptr<Friend> &) override {
        calls.seen();
        ++calls.coreCalls;
    }
    void onNotifyPresenceReceivedForUriOrTel(const std::shared_ptr<Core> &, const std::shared_ptr<Friend> &,
                                             const std::string &uri,
                                             const std::shared_ptr<const PresenceModel> &model) override {
        calls.seen();
        ++calls.uriCalls;
        calls.lastUri = uri;
        calls.lastUriModel = model;
    }
};

using LogRecorder = talviotest::WarningRecorder;

} // namespace

class TalvioPresenceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void subscribeAndNotify();
    void refusedBodies_data();
    void refusedBodies();
    void laterBodyApplied();
    void severalAddresses();
    void subscriptionsSwitchedOffAndOn();
    void refresh();
    void endedByNotifier();
    void sharedAddress();
    void listRemovedAndStop();
    void refusedBackOffGrows();
    void endedFewAtATime();
    void cleanupTestCase();

private:
    bool runUntil(const std::function<bool()> &done, int ms = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            mCalls.insideIterate = true;
            mCore->iterate();
            mCalls.insideIterate = false;
            mNotifier.step();
            QThread::msleep(2);
        }
        return done();
    }
    std::shared_ptr<Friend> addFriend(const std::string &name, const std::list<std::string> &users) {
        auto f = mCore->createFriend();
        f->setName(name);
        for (const auto &u : users)
            f->addAddress(Factory::get()->createAddress(u + "@" + mPeer));
        if (mList->addFriend(f) != FriendList::Status::OK) return nullptr;
        return f;
    }
    QTemporaryDir mDir;
    Notifier mNotifier;
    std::string mPeer;
    Calls mCalls;
    std::shared_ptr<LogRecorder> mLogs = std::make_shared<LogRecorder>();
    std::shared_ptr<Core> mCore;
    std::shared_ptr<FriendList> mList;
    std::shared_ptr<Friend> mBob;
};

void TalvioPresenceTest::initTestCase() {
    QVERIFY(mDir.isValid());
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("talviorc-factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_tcp_port=0\n");
    factory.close();
    QVERIFY(mNotifier.start()); // the notifier must run: without it the test fails
    mPeer = "127.0.0.1:" + std::to_string(mNotifier.port);
    mNotifier.bodies["bob"] = pidf("sip:bob@" + mPeer, true, "busy", "in a meeting");
    LoggingService::get()->addListener(mLogs);

    mCore = Factory::get()->createCore(mDir.filePath("talviorc").toStdString(),
                                       mDir.filePath("talviorc-factory").toStdString(), nullptr);
    mCore->addListener(std::make_shared<CoreRecorder>(mCalls));
    QCOMPARE(mCore->start(), 0);
    QVERIFY(runUntil([&] { return mCore->getGlobalState() == GlobalState::On; }));
    mCore->enableFriendListSubscription(true);
    auto params = mCore->createAccountParams();
    QCOMPARE(params->setIdentityAddress(Address::parse("sip:alice@" + mPeer)), 0);
    params->enableRegister(false); // no registrar here: the subscriptions start at once
    QCOMPARE(mCore->addAccount(mCore->createAccount(params)), 0);
    mList = mCore->getDefaultFriendList();
    mList->addListener(std::make_shared<ListRecorder>(mCalls));
}

void TalvioPresenceTest::subscribeAndNotify() {
    mBob = addFriend("Bob", {"sip:bob"});
    QVERIFY(mBob);
    mBob->addListener(std::make_shared<FriendRecorder>(mCalls));
    QVERIFY(!mBob->getPresenceModel());
    QCOMPARE(mBob->getConsolidatedPresence(), ConsolidatedPresence::Offline);

    QVERIFY(runUntil([&] { return mBob->getPresenceModel() != nullptr && mCalls.coreCalls == 1; }));
    QCOMPARE(mNotifier.count("bob", false), 1);
    const auto &request = mNotifier.subscribes.front();
    QCOMPARE(request.event, std::string("presence"));
    QCOMPARE(request.accept, std::string("application/pidf+xml"));
    QCOMPARE(request.from, std::string("alice"));
    QVERIFY(request.expires > 0);

    auto model = mBob->getPresenceModel();
    QCOMPARE(model->getBasicStatus(), PresenceBasicStatus::Open);
    QVERIFY(model->getActivity());
    QCOMPARE(model->getActivity()->getType(), PresenceActivity::Type::Busy);
    QCOMPARE(model->getNote("")->getContent(), std::string("in a meeting"));
    QCOMPARE(mBob->getConsolidatedPresence(), ConsolidatedPresence::Busy);
    QCOMPARE(mBob->getPresenceModelForUriOrTel("sip:bob@" + mPeer), model);

    QCOMPARE(mCalls.friendCalls, 1);
    QCOMPARE(mCalls.listCalls, 1);
    QCOMPARE(mCalls.uriCalls, 1);
    QCOMPARE(mCalls.lastUri, "sip:bob@" + mPeer);
    QCOMPARE(mCalls.lastUriModel, model);
    QVERIFY2(!mCalls.outsideIterate, "a presence callback ran outside iterate");
}

void TalvioPresenceTest::refusedBodies_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("body");
    const QString open = QString::fromStdString(pidf("sip:bob@x", true));
    QTest::newRow("not xml") << "application/pidf+xml"
                             << "open, honestly";
    QTest::newRow("cut document") << "application/pidf+xml" << open.left(open.size() / 2);
    QTest::newRow("other root") << "application/pidf+xml"
                                << "<status xmlns=\"urn:ietf:params:xml:ns:pidf\"><basic>open</basic></status>";
    QTest::newRow("other namespace") << "application/pidf+xml"
                                     << "<presence xmlns=\"urn:example:other\" entity=\"sip:bob@x\"/>";
    QTest::newRow("entity declaration")
            << "application/pidf+xml"
            << "<?xml version=\"1.0\"?><!DOCTYPE presence [<!ENTITY e \"open\">]>"
               "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" entity=\"sip:bob@x\"><tuple id=\"t\"><status>"
               "<basic>&e;</basic></status></tuple></presence>";
    QTest::newRow("wrong type") << "text/plain" << open;
}

// A body that is not well-formed PIDF is logged and refused: the friend keeps its presence, nobody is told.
void TalvioPresenceTest::refusedBodies() {
    QFETCH(QString, type);
    QFETCH(QString, body);
    QVERIFY(mBob);
    const auto before = mBob->getPresenceModel();
    const int calls = mCalls.friendCalls + mCalls.listCalls + mCalls.coreCalls + mCalls.uriCalls;
    const size_t warnings = mLogs->size();
    mNotifier.notify("bob", body.toStdString(), type.toUtf8().constData());
    QVERIFY(runUntil([&] { return mLogs->size() > warnings; }));
    QVERIFY2(QString::fromStdString(mLogs->last()).contains("presence notification"), mLogs->last().c_str());
    QVERIFY(QString::fromStdString(mLogs->last()).contains("refused"));
    runUntil([] { return false; }, 100);
    QCOMPARE(mBob->getPresenceModel(), before);
    QCOMPARE(mCalls.friendCalls + mCalls.listCalls + mCalls.coreCalls + mCalls.uriCalls, calls);
}

void TalvioPresenceTest::laterBodyApplied() {
    QVERIFY(mBob);
    const int calls = mCalls.friendCalls;
    mNotifier.notify("bob", pidf("sip:bob@" + mPeer, false));
    QVERIFY(runUntil([&] { return mCalls.friendCalls == calls + 1; }));
    QCOMPARE(mBob->getPresenceModel()->getBasicStatus(), PresenceBasicStatus::Closed);
    QCOMPARE(mBob->getConsolidatedPresence(), ConsolidatedPresence::Offline);
    mNotifier.notify("bob", pidf("sip:bob@" + mPeer, true));
    QVERIFY(runUntil([&] { return mCalls.friendCalls == calls + 2; }));
    QCOMPARE(mBob->getPresenceModel()->getBasicStatus(), PresenceBasicStatus::Open);
    QVERIFY(!mBob->getPresenceModel()->getActivity());
    QCOMPARE(mBob->getConsolidatedPresence(), ConsolidatedPresence::Online);
}

// Each address of a friend has its own subscription; removing an address or the friend ends its subscriptions.
void TalvioPresenceTest::severalAddresses() {
    mNotifier.bodies["carol"] = pidf("sip:carol@" + mPeer, false);
    mNotifier.bodies["carol.work"] = pidf("sip:carol.work@" + mPeer, true, "on-the-phone");
    auto carol = addFriend("Carol", {"sip:carol", "sip:carol.work"});
    QVERIFY(carol);
    QVERIFY(runUntil([&] {
        return carol->getPresenceModelForUriOrTel("sip:carol@" + mPeer) &&
               carol->getPresenceModelForUriOrTel("sip:carol.work@" + mPeer);
    }));
    QCOMPARE(mNotifier.count("carol", false), 1);
    QCOMPARE(mNotifier.count("carol.work", false), 1);
    // The first address's presence is the friend's; the summary sees the busy one.
    QCOMPARE(carol->getPresenceModel()->getBasicStatus(), PresenceBasicStatus::Closed);
    QCOMPARE(carol->getConsolidatedPresence(), ConsolidatedPresence::Busy);

    carol->removeAddress(Factory::get()->createAddress("sip:carol.work@" + mPeer));
    QVERIFY(runUntil([&] { return mNotifier.count("carol.work", true) == 1; }));
    QCOMPARE(mNotifier.count("carol", true), 0);
    QVERIFY(mList->removeFriend(carol) == FriendList::Status::OK);
    QVERIFY(runUntil([&] { return mNotifier.count("carol", true) == 1; }));
    runUntil([] { return false; }, 500);
    QCOMPARE(mNotifier.count("carol", false), 1); // not subscribed again
    QCOMPARE(mNotifier.count("bob", true), 0);    // the others stay
}

void TalvioPresenceTest::subscriptionsSwitchedOffAndOn() {
    mList->enableSubscriptions(false);
    QVERIFY(runUntil([&] { return mNotifier.count("bob", true) == 1; }));
    mList->enableSubscriptions(true);
    QVERIFY(runUntil([&] { return mNotifier.count("bob", false) == 2; }));
    mCore->enableFriendListSubscription(false);
    QVERIFY(runUntil([&] { return mNotifier.count("bob", true) == 2; }));
    mCore->enableFriendListSubscription(true);
    QVERIFY(runUntil([&] { return mNotifier.count("bob", false) == 3; }));
}

// The stack refreshes a subscription before the time the notifier granted runs out, in the same dialog, and again
// before the time granted by the refresh runs out.
void TalvioPresenceTest::refresh() {
    mNotifier.granted["dave"] = "6";
    mNotifier.bodies["dave"] = pidf("sip:dave@" + mPeer, true);
    auto dave = addFriend("Dave", {"sip:dave"});
    QVERIFY(dave);
    QVERIFY(runUntil([&] { return mNotifier.count("dave", false) == 1; }));
    const std::string callId = mNotifier.subscribes.back().callId;
    QVERIFY(runUntil([&] { return mNotifier.requests(callId) == 2; }, 8000));
    QVERIFY(runUntil([&] { return mNotifier.requests(callId) == 3; }, 8000));
    QCOMPARE(mNotifier.count("dave", false), 1); // refreshed in the same dialog, never ended meanwhile
    QCOMPARE(mNotifier.count("dave", true), 0);
    QVERIFY(dave->getPresenceModel());
    QVERIFY(mList->removeFriend(dave) == FriendList::Status::OK);
    QVERIFY(runUntil([&] { return mNotifier.count("dave", true) == 1; }));
}

// A subscription the notifier ends for a time-out is made again at once; one it rejects is not.
void TalvioPresenceTest::endedByNotifier() {
    const int bobs = mNotifier.count("bob", false);
    mNotifier.end("bob", "timeout");
    QVERIFY(runUntil([&] { return mNotifier.count("bob", false) == bobs + 1; }));
    QVERIFY(runUntil([&] { return mBob->getPresenceModel() != nullptr; }));

    mNotifier.bodies["frank"] = pidf("sip:frank@" + mPeer, true);
    auto frank = addFriend("Frank", {"sip:frank"});
    QVERIFY(runUntil([&] { return frank->getPresenceModel() != nullptr; }));
    mNotifier.end("frank", "rejected");
    runUntil([] { return false; }, 2500);
    QCOMPARE(mNotifier.count("frank", false), 1);
    QVERIFY(mList->removeFriend(frank) == FriendList::Status::OK);
}

// Friends that share an address share its subscription, and every one of them has the presence: those there when it
// came, one added later (without another SUBSCRIBE), and those left when one goes (the subscription stays).
void TalvioPresenceTest::sharedAddress() {
    mNotifier.bodies["grace"] = pidf("sip:grace@" + mPeer, true, "busy");
    Calls calls;
    auto listen = [&](const std::shared_ptr<Friend> &f) {
        f->addListener(std::make_shared<FriendRecorder>(calls));
        return f;
    };
    auto home = listen(addFriend("Grace", {"sip:grace"}));
    auto desk = listen(addFriend("Grace at the desk", {"sip:grace"}));
    QVERIFY(home && desk);
    QVERIFY(runUntil([&] { return home->getPresenceModel() && desk->getPresenceModel(); }));
    QCOMPARE(mNotifier.count("grace", false), 1);
    QCOMPARE(desk->getConsolidatedPresence(), ConsolidatedPresence::Busy);
    QVERIFY(runUntil([&] { return calls.friendCalls == 2; }));

    auto phone = listen(addFriend("Grace's phone", {"sip:grace"}));
    QVERIFY(runUntil([&] { return phone->getPresenceModel() != nullptr; }));
    QCOMPARE(phone->getConsolidatedPresence(), ConsolidatedPresence::Busy);

    QVERIFY(mList->removeFriend(home) == FriendList::Status::OK);
    mNotifier.notify("grace", pidf("sip:grace@" + mPeer, false));
    QVERIFY(runUntil([&] {
        return desk->getPresenceModel()->getBasicStatus() == PresenceBasicStatus::Closed &&
               phone->getPresenceModel()->getBasicStatus() == PresenceBasicStatus::Closed;
    }));
    QCOMPARE(mNotifier.count("grace", false), 1); // one subscription throughout, never ended meanwhile
    QCOMPARE(mNotifier.count("grace", true), 0);
    QCOMPARE(home->getPresenceModel()->getBasicStatus(), PresenceBasicStatus::Open); // gone: not told any more

    QVERIFY(mList->removeFriend(desk) == FriendList::Status::OK);
    QVERIFY(mList->removeFriend(phone) == FriendList::Status::OK);
    QVERIFY(runUntil([&] { return mNotifier.count("grace", true) == 1; }));
}

void TalvioPresenceTest::listRemovedAndStop() {
    const int bobEnds = mNotifier.count("bob", true);
    mCore->removeFriendList(mList);
    QVERIFY(runUntil([&] { return mNotifier.count("bob", true) == bobEnds + 1; }));

    // A new list with a friend, then the core stops: its subscription ends with the core.
    mList = mCore->createFriendList();
    mList->setDisplayName("second");
    mCore->addFriendList(mList);
    mNotifier.bodies["erin"] = pidf("sip:erin@" + mPeer, true);
    auto erin = addFriend("Erin", {"sip:erin"});
    QVERIFY(runUntil([&] { return erin->getPresenceModel() != nullptr; }));

    // The notifier answers from its own thread while the core stops: the stop waits for no time-out of its own.
    const auto stopped =
            talvio_test::loggedWhile([&] { mNotifier.answerWhile([&] { mNotifier.step(); }, [&] { mCore->stop(); }); });
    QCOMPARE(mCore->getGlobalState(), GlobalState::Off);
    const std::string waited = talvio_test::stopWaited(stopped);
    QVERIFY2(waited.empty(), ("stop waited for unanswered requests: " + waited).c_str());
    // Ended by our un-SUBSCRIBE (the stack's own shutdown may repeat it before the answer arrives).
    QVERIFY(mNotifier.count("erin", true) >= 1);
}

// A refused subscription waits longer after each refusal: 10 minutes, twice as long after each further refusal, up
// to 4 hours. The channels' clock is moved past each wait (nobody waits hours): the SUBSCRIBE comes neither a second
// before its time nor later than a moment after it.
void TalvioPresenceTest::refusedBackOffGrows() {
    kamailio::Registrar registrar;
    registrar.logSubscribes = true;
    QString error;
    QVERIFY2(registrar.start(error), qPrintable(error));
    QTemporaryDir dir;
    auto core = Factory::get()->createCore(QDir(dir.path()).filePath("talviorc").toStdString(),
                                           mDir.filePath("talviorc-factory").toStdString(), nullptr);
    core->getConfig()->setString("storage", "uri", QDir(dir.path()).filePath("talvio.db").toStdString());
    QCOMPARE(core->start(), 0);
    auto f = core->createFriend();
    f->setName("Nobody");
    f->addAddress(core->createAddress(registrar.aor("nobody").toStdString()));
    QCOMPARE(core->getDefaultFriendList()->addFriend(f), FriendList::Status::OK);
    auto account = registrar.addAccount(core, "owner");
    QVERIFY(account);
    core->enableFriendListSubscription(true);
    auto asked = [&] {
        size_t n = 0;
        for (const auto &[user, when] : registrar.subscribes())
            n += user == "nobody";
        return n;
    };
    auto runFor = [&](const std::function<bool()> &done, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            core->iterate();
            QThread::msleep(5);
        }
        return done();
    };
    QVERIFY(runFor([&] { return asked() == 1; }, 30000));
    const QString failed =
            talvio_test::sentAgainAfterEach({600, 1200, 2400, 4800, 9600, 14400, 14400}, asked, runFor,
                                            [](int s) { EventChannels::Clock::advance(std::chrono::seconds(s)); });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    core->stop();
}

// Many subscriptions that end at once (their list gone, the core stopping) are ended a few at a time, not all in one
// burst at the notifier (at the pace of the core's bulk requests: no 2 s carries more un-SUBSCRIBEs than that
// allows): every one of a list gone is ended; the stop ends the first ones and leaves the others to expire.
void TalvioPresenceTest::endedFewAtATime() {
    QTemporaryDir dir;
    auto core = Factory::get()->createCore(QDir(dir.path()).filePath("talviorc").toStdString(),
                                           mDir.filePath("talviorc-factory").toStdString(), nullptr);
    core->getConfig()->setString("storage", "uri", QDir(dir.path()).filePath("talvio.db").toStdString());
    QCOMPARE(core->start(), 0);
    auto params = core->createAccountParams();
    QCOMPARE(params->setIdentityAddress(Address::parse("sip:owner@" + mPeer)), 0);
    params->enableRegister(false);
    QCOMPARE(core->addAccount(core->createAccount(params)), 0);
    core->enableFriendListSubscription(true);
    auto run = [&](const std::function<bool()> &done, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            core->iterate();
            mNotifier.step();
            QThread::msleep(1);
        }
        return done();
    };
    constexpr int Friends = 100;
    auto fill = [&](const std::string &prefix) {
        auto list = core->createFriendList();
        list->setDisplayName(prefix);
        core->addFriendList(list);
        for (int i = 0; i < Friends; ++i) {
            auto f = core->createFriend();
            f->setName(prefix + std::to_string(i));
            f->addAddress(Factory::get()->createAddress("sip:" + prefix + "." + std::to_string(i) + "@" + mPeer));
            list->addFriend(f);
        }
        return list;
    };
    // The un-SUBSCRIBEs of the friends of a prefix that came since the moment (ms of the notifier's clock), by time.
    auto ends = [&](const std::string &prefix, qint64 since) {
        std::vector<qint64> at;
        std::set<std::string> dialogs;
        for (const auto &r : mNotifier.subscribes)
            if (r.expires == 0 && r.atMs >= since && r.to.rfind(prefix + ".", 0) == 0 &&
                dialogs.insert(r.callId).second)
                at.push_back(r.atMs);
        return at;
    };
    auto subscribed = [&](const std::string &prefix) {
        std::set<std::string> users;
        for (const auto &r : mNotifier.subscribes)
            if (r.expires != 0 && r.to.rfind(prefix + ".", 0) == 0) users.insert(r.to);
        return int(users.size());
    };
    // The most of them within 2 s, judged a little inside (the requests of two passes 2 s apart may come a moment less
    // than that apart).
    auto mostInTwoSeconds = [](const std::vector<qint64> &at) {
        size_t most = 0;
        for (size_t i = 0, j = 0; i < at.size(); ++i) {
            while (at[i] - at[j] >= 1800)
                ++j;
            most = std::max(most, i - j + 1);
        }
        return int(most);
    };

    auto first = fill("ann");
    QVERIFY2(run([&] { return subscribed("ann") == Friends; }, 120000),
             qPrintable(QStringLiteral("%1 subscribed").arg(subscribed("ann"))));
    const qint64 removed = mNotifier.clock.elapsed();
    core->removeFriendList(first);
    QVERIFY2(run([&] { return ends("ann", removed).size() == size_t(Friends); }, 120000),
             qPrintable(QStringLiteral("%1 ended").arg(ends("ann", removed).size())));
    QVERIFY2(mostInTwoSeconds(ends("ann", removed)) <= RequestPacing::BulkCeiling,
             qPrintable(QStringLiteral("%1 un-SUBSCRIBEs within 2 s").arg(mostInTwoSeconds(ends("ann", removed)))));

    fill("ben");
    QVERIFY(run([&] { return subscribed("ben") == Friends; }, 120000));
    const qint64 stopped = mNotifier.clock.elapsed();
    QElapsedTimer stopping;
    stopping.start();
    mNotifier.answerWhile([&] { mNotifier.step(); }, [&] { core->stop(); });
    const qint64 stopMs = stopping.elapsed();
    QCOMPARE(core->getGlobalState(), GlobalState::Off);
    // With a notifier that answers at once, the stop waits for the answers to what it sent, not for the pacing of
    // the others: well within its wait.
    qInfo("the stop took %lld ms", stopMs);
    QVERIFY2(stopMs < EventChannels::ClosingWaitMs / 2, qPrintable(QStringLiteral("the stop took %1 ms").arg(stopMs)));
    // The first ones ended by the stop itself, at the pace; the others are left to expire at the notifier (the stack
    // sends nothing for a released handle), where a hundred un-SUBSCRIBEs at once would be a flood.
    const auto stopEnds = ends("ben", stopped);
    QVERIFY(!stopEnds.empty());
    QVERIFY2(stopEnds.size() <= size_t(RequestPacing::BulkCeiling),
             qPrintable(QStringLiteral("%1 un-SUBSCRIBEs at the stop").arg(stopEnds.size())));
}

void TalvioPresenceTest::cleanupTestCase() {
    if (mCore) mCore->stop();
    mCore.reset();
    mNotifier.stop();
    LoggingService::get()->removeListener(mLogs);
}

QTEST_GUILESS_MAIN(TalvioPresenceTest)
#include "tst_talvio_presence.moc"
