// What the core does while its server does not take its registration: a refresh that fails is tried again, soon
// and then less and less often, whatever the failure; the account's presence subscriptions stay as they are through
// such a lapse (no un-SUBSCRIBE, none made again once it is registered); and un-SUBSCRIBEs, however many wait, leave
// only behind what the user waits for (a team's lamps, the presence of a new list). The server is a presence server
// and registrar written with the SIP stack on 127.0.0.1 (talvio/PresenceNotifier.hpp), its answers to REGISTER of the
// test's choice.
#include "talvio/PresenceNotifier.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <algorithm>
#include <set>

using namespace talvio;
using talvio_test::Notifier;

namespace {

struct StateRecorder : AccountListener {
    std::vector<RegistrationState> states;
    std::vector<std::string> messages;
    void onRegistrationStateChanged(const std::shared_ptr<Account> &, RegistrationState state,
                                    const std::string &message) override {
        states.push_back(state);
        messages.push_back(message);
    }
};

} // namespace

class TalvioReachabilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refreshFailuresTriedAgain_data();
    void refreshFailuresTriedAgain();
    void lapseKeepsSubscriptions_data();
    void lapseKeepsSubscriptions();
    void serverNamedByName();
    void refreshChallengedAfresh();
    void lostStateToldAfterTheRegistrationRenewed();
    void lostStateToldToARequestResentAfterTheRegistration();
    void closesBehindWhatTheUserWaitsFor();
    void challengedAgainAndAgain();
    void requestsChallengedAgainAndAgain();
    void cleanupTestCase();

private:
    // A core of its own with the default account "user" at the notifier (registered there or not), or at the server
    // given (its identity at its host and port, without parameters).
    std::shared_ptr<Core> makeCore(const QString &user, bool registering, std::shared_ptr<Account> &account,
                                   const std::string &server = {}) {
        const std::string peer = server.empty() ? mPeer : server;
        auto core =
                Factory::get()->createCore(mDir.filePath(user + ".rc").toStdString(), mFactory.toStdString(), nullptr);
        core->getConfig()->setString("storage", "uri", mDir.filePath(user + ".db").toStdString());
        core->getConfig()->setInt("sip", "register_retry_delay", 1);
        if (core->start() != 0) return nullptr;
        auto params = core->createAccountParams();
        params->setIdentityAddress(Address::parse("sip:" + user.toStdString() + "@" + peer.substr(0, peer.find(';'))));
        params->setServerAddress(Address::parse("sip:" + peer));
        params->setExpires(60);
        params->enableRegister(registering);
        account = core->createAccount(params);
        if (core->addAccount(account) != 0) return nullptr;
        core->setDefaultAccount(account);
        return core;
    }
    std::shared_ptr<FriendList> addList(const std::shared_ptr<Core> &core, const std::string &prefix, int friends,
                                        const std::string &server = {}) {
        auto list = core->createFriendList();
        list->setDisplayName(prefix);
        core->addFriendList(list);
        for (int i = 0; i < friends; ++i) {
            auto f = core->createFriend();
            f->setName(prefix + std::to_string(100 + i));
            f->addAddress(Address::parse("sip:" + prefix + "." + std::to_string(i) + "@" +
                                         (server.empty() ? mPeer : server)));
            list->addFriend(f);
        }
        return list;
    }
    // A list of contacts of the prefix whose subscriptions the notifier grants for 10 s (refreshed by the core 5 to 7
    // s after each grant), subscribed once the account is registered: empty when all were made, else what is missing.
    QString subscribedForShortTerms(const std::shared_ptr<Core> &core, const std::shared_ptr<Account> &account,
                                    const std::string &prefix, int friends, const std::string &server = {}) {
        for (int i = 0; i < friends; ++i)
            mNotifier.granted[prefix + "." + std::to_string(i)] = "10";
        addList(core, prefix, friends, server);
        core->enableFriendListSubscription(true);
        if (!run(core, 5000, [&] { return account->getState() == RegistrationState::Ok; }))
            return QStringLiteral("not registered");
        if (!run(core, 20000, [&] { return dialogs(prefix, false) == friends; }))
            return QStringLiteral("%1 subscribed").arg(dialogs(prefix, false));
        run(core, 300, [] { return false; });
        return {};
    }
    // The core alone runs on for 8 s, the notifier not stepped (what comes to it waits for it): every subscription
    // granted for 10 s has its refresh leave meanwhile.
    static void runAloneThroughAnOutage(const std::shared_ptr<Core> &core) {
        QElapsedTimer outage;
        outage.start();
        while (outage.elapsed() < 8000) {
            core->iterate();
            QThread::msleep(2);
        }
    }
    bool run(const std::shared_ptr<Core> &core, int ms, const std::function<bool()> &done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            core->iterate();
            mNotifier.step();
            QThread::msleep(2);
        }
        return done();
    }
    // The users of the prefix with a subscription made (ending false) or ended (ending true), each dialog once.
    int dialogs(const std::string &prefix, bool ending) const {
        int n = 0;
        for (const auto &[user, at] : usersOf(prefix))
            n += mNotifier.count(user, ending);
        return n;
    }
    // The SUBSCRIBEs (first ones and refreshes, no un-SUBSCRIBE) of the prefix's users that came since the moment.
    int subscribesSince(const std::string &prefix, qint64 since) const {
        int n = 0;
        for (const auto &r : mNotifier.subscribes)
            n += r.to.rfind(prefix + ".", 0) == 0 && r.expires != 0 && r.atMs >= since;
        return n;
    }
    std::map<std::string, qint64> usersOf(const std::string &prefix) const {
        std::map<std::string, qint64> out;
        for (const auto &r : mNotifier.subscribes)
            if (r.to.rfind(prefix + ".", 0) == 0 && !out.count(r.to)) out[r.to] = r.atMs;
        return out;
    }

    QTemporaryDir mDir;
    QString mFactory;
    Notifier mNotifier;
    std::string mPeer;
};

void TalvioReachabilityTest::initTestCase() {
    QVERIFY(mDir.isValid());
    talvio_test::logToStandardErrorWhenAsked();
    mFactory = talvio_test::writeLoopbackFactory(mDir.path());
    QVERIFY(!mFactory.isEmpty());
    QVERIFY(mNotifier.start());
    mPeer = "127.0.0.1:" + std::to_string(mNotifier.port);
}

void TalvioReachabilityTest::refreshFailuresTriedAgain_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("a server error") << 503;
    QTest::newRow("a refusal") << 404;
}

// A registration whose refresh the server refuses is tried again after the retry delay (1 s here, 30 s by default)
// four times, then after twice as long at each further failure, each attempt told and asking the account's lifetime;
// it registers once the server takes it again.
void TalvioReachabilityTest::refreshFailuresTriedAgain() {
    QFETCH(int, status);
    const QString user = QStringLiteral("retried%1").arg(status);
    std::shared_ptr<Account> account;
    auto core = makeCore(user, true, account);
    QVERIFY(core);
    auto states = std::make_shared<StateRecorder>();
    account->addListener(states);
    mNotifier.registerStatus = 200;
    QVERIFY(run(core, 5000, [&] { return account->getState() == RegistrationState::Ok; }));
    mNotifier.registerStatus = status;
    const size_t before = mNotifier.registers.size();
    account->refreshRegister();
    QVERIFY(run(core, 5000, [&] { return account->getState() == RegistrationState::Failed; }));
    QCOMPARE(account->getErrorStatus(), status);
    // The refresh and five attempts after it: 1, 1, 1, 1 and 2 s apart. (The stack sends a REGISTER answered 503
    // once more at once, to the server's other address if it has one: one attempt.)
    auto attempts = [&] {
        std::vector<qint64> at;
        for (size_t i = before; i < mNotifier.registers.size(); ++i)
            if (at.empty() || mNotifier.registers[i] - at.back() > 300) at.push_back(mNotifier.registers[i]);
        return at;
    };
    QVERIFY2(run(core, 20000, [&] { return attempts().size() >= 6; }),
             qPrintable(QStringLiteral("%1 attempts").arg(attempts().size())));
    std::vector<qint64> gaps;
    const auto at = attempts();
    for (size_t i = 1; i < 6; ++i)
        gaps.push_back(at[i] - at[i - 1]);
    QStringList shown;
    for (const auto gap : gaps)
        shown << QString::number(gap);
    const std::vector<qint64> expected{1000, 1000, 1000, 1000, 2000};
    for (size_t i = 0; i < gaps.size(); ++i)
        QVERIFY2(gaps[i] >= expected[i] - 100 && gaps[i] < expected[i] + 800,
                 qPrintable(QStringLiteral("attempts %1 ms apart").arg(shown.join(", "))));
    // The refresh and each attempt ask the account's lifetime, as its first REGISTER did (a refresh without one was
    // granted whatever the server grants by default, and the stack's next refresh came at that server's time). The
    // un-REGISTER the stack sends as the handle of a refresh answered 503 goes asks 0.
    for (size_t i = before; i < mNotifier.registers.size(); ++i)
        QVERIFY2(mNotifier.registerAsked[i] == 60 || (status == 503 && mNotifier.registerAsked[i] == 0),
                 qPrintable(QStringLiteral("REGISTER %1 asked %2").arg(i - before).arg(mNotifier.registerAsked[i])));
    // Each attempt is told ("Connecting", then why it failed).
    QVERIFY(std::count(states->states.begin(), states->states.end(), RegistrationState::Progress) >= 5);
    // The server takes it again: registered at the next attempt (asked now rather than in 4 s).
    mNotifier.registerStatus = 200;
    QVERIFY(run(core, 5000, [&] { return account->getState() == RegistrationState::Failed; }));
    QVERIFY(account->retryRegistrationNow());
    QVERIFY(run(core, 5000, [&] { return account->getState() == RegistrationState::Ok; }));
    core->stop();
}

void TalvioReachabilityTest::lapseKeepsSubscriptions_data() {
    QTest::addColumn<int>("lapse");
    QTest::addColumn<bool>("lost");
    QTest::newRow("refused by the server") << 0 << false;
    QTest::newRow("its port refusing, the server keeping its state") << 1 << false;
    QTest::newRow("its port refusing, the server restarted, its state lost") << 2 << true;
}

// The registration lapses for a few seconds (its refresh and each attempt refused by the server, or failing in the
// transport as the server's port refuses every datagram, the server keeping its state or restarting): the presence
// subscriptions made through the account stay as they are, none ended. Once it is registered again, one refresh asks
// the server whether it still holds them: a server that kept its state keeps them all (none made again; a network's
// short loss made every one again, before) and its news still reach the friends; one that restarted answers 481, and
// they are made again.
void TalvioReachabilityTest::lapseKeepsSubscriptions() {
    QFETCH(int, lapse);
    QFETCH(bool, lost);
    const std::string prefix = "keep" + std::to_string(lapse);
    std::shared_ptr<Account> account;
    auto core = makeCore(QString::fromStdString("keeper" + std::to_string(lapse)), true, account);
    QVERIFY(core);
    mNotifier.registerStatus = 200;
    constexpr int Friends = 10;
    auto list = addList(core, prefix, Friends);
    core->enableFriendListSubscription(true);
    QVERIFY(run(core, 5000, [&] { return account->getState() == RegistrationState::Ok; }));
    QVERIFY2(run(core, 20000, [&] { return dialogs(prefix, false) == Friends; }),
             qPrintable(QStringLiteral("%1 subscribed").arg(dialogs(prefix, false))));
    run(core, 300, [] { return false; }); // the last NOTIFY answered

    const size_t before = mNotifier.registers.size();
    if (lapse == 0)
        mNotifier.registerStatus = 503;
    else
        QVERIFY(mNotifier.refuse(true));
    account->refreshRegister();
    // The refresh and three attempts failed, 3 s without a registration.
    QVERIFY(run(core, 5000, [&] { return account->getState() == RegistrationState::Failed; }));
    run(core, 3200, [] { return false; });
    QVERIFY(account->getState() != RegistrationState::Ok);
    if (lapse == 0) {
        QVERIFY(mNotifier.registers.size() >= before + 4);
        mNotifier.registerStatus = 200;
    } else {
        if (lost) mNotifier.forget();
        QVERIFY(mNotifier.refuse(false));
    }
    const qint64 back = mNotifier.clock.elapsed();
    QVERIFY(run(core, 10000, [&] { return account->getState() == RegistrationState::Ok; }));
    if (lost) {
        // The server's 481 to the refresh that asked (not seen by the test: the server's stack answers it): every
        // subscription made again.
        QVERIFY2(run(core, 20000, [&] { return dialogs(prefix, false) == 2 * Friends; }),
                 qPrintable(QStringLiteral("%1 subscriptions made in all").arg(dialogs(prefix, false))));
    } else {
        QVERIFY2(run(core, 5000, [&] { return subscribesSince(prefix, back) >= 1; }),
                 "no refresh asked the server whether it holds the subscriptions");
        run(core, 2000, [] { return false; }); // what the core would send once registered
        QCOMPARE(subscribesSince(prefix, back), 1);
        QCOMPARE(dialogs(prefix, false), Friends);
    }
    QCOMPARE(dialogs(prefix, true), 0);
    // Subscribed: a change of presence reaches the friend.
    const std::string user = prefix + ".3";
    auto buddy = list->findFriendByAddress(Address::parse("sip:" + user + "@" + mPeer));
    QVERIFY(buddy);
    QVERIFY(run(core, 5000, [&] { return mNotifier.dialogs.count(user) != 0; }));
    mNotifier.notify(user, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presence "
                           "xmlns=\"urn:ietf:params:xml:ns:pidf\" entity=\"sip:" +
                                   user + "@" + mPeer +
                                   "\"><tuple id=\"t\"><status><basic>closed</basic></status></tuple>"
                                   "</presence>");
    QVERIFY(run(core, 5000, [&] {
        return buddy->getPresenceModel() && buddy->getPresenceModel()->getBasicStatus() == PresenceBasicStatus::Closed;
    }));
    core->stop();
}

// An account that names its server by a name (pbx.invalid, reached at 127.0.0.1 as its maddr says: no look-up), whose
// answers and Contacts carry its address (127.0.0.1): a refresh of a
// subscription that the restarted server no longer knows (481) has the account registered again at once, as its own
// server's, and every subscription made again, where it was taken for another server's (no REGISTER until the
// registration's own refresh).
void TalvioReachabilityTest::serverNamedByName() {
    const std::string named = "pbx.invalid:" + std::to_string(mNotifier.port) + ";maddr=127.0.0.1";
    std::shared_ptr<Account> account;
    auto core = makeCore(QStringLiteral("named"), true, account, named);
    QVERIFY(core);
    mNotifier.registerStatus = 200;
    constexpr int Friends = 4;
    const QString missing = subscribedForShortTerms(core, account, "named", Friends, named.substr(0, named.find(';')));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    std::set<std::string> made;
    for (const auto &r : mNotifier.subscribes)
        made.insert(r.callId);
    mNotifier.forget();
    const size_t before = mNotifier.registers.size();
    QVERIFY2(run(core, 20000, [&] { return dialogs("named", false) == 2 * Friends; }),
             qPrintable(QStringLiteral("%1 subscriptions made in all").arg(dialogs("named", false))));
    qint64 firstAgain = -1;
    for (const auto &r : mNotifier.subscribes)
        if (r.to.rfind("named.", 0) == 0 && !made.count(r.callId) && firstAgain < 0) firstAgain = r.atMs;
    QVERIFY2(mNotifier.registers.size() > before && mNotifier.registers[before] <= firstAgain,
             "not registered again before the subscriptions were made again");
    QCOMPARE(account->getState(), RegistrationState::Ok);
    core->stop();
}

// A server that restarted answers the registration's own refresh with a new challenge (the nonce it gave before is
// unknown to it, not stale): once the refresh is accepted, whether it still holds the subscriptions is asked of it, and
// they are made again at its 481 (at their own refresh, ten minutes later, before).
void TalvioReachabilityTest::refreshChallengedAfresh() {
    std::shared_ptr<Account> account;
    auto core = makeCore(QStringLiteral("afresh"), true, account);
    QVERIFY(core);
    core->addAuthInfo(Factory::get()->createAuthInfo("afresh", "", "secret", "", "tests", ""));
    mNotifier.registerStatus = 200;
    mNotifier.authenticateRegister = true;
    auto cleanup = qScopeGuard([&] { mNotifier.authenticateRegister = false; });
    constexpr int Friends = 4;
    addList(core, "afresh", Friends);
    core->enableFriendListSubscription(true);
    QVERIFY(run(core, 5000, [&] { return account->getState() == RegistrationState::Ok; }));
    QVERIFY2(run(core, 20000, [&] { return dialogs("afresh", false) == Friends; }),
             qPrintable(QStringLiteral("%1 subscribed").arg(dialogs("afresh", false))));
    run(core, 300, [] { return false; });
    mNotifier.forget();
    const size_t before = mNotifier.registers.size();
    account->refreshRegister();
    QVERIFY(run(core, 5000, [&] { return mNotifier.registers.size() >= before + 2; })); // challenged, then accepted
    QVERIFY2(run(core, 10000, [&] { return dialogs("afresh", false) == 2 * Friends; }),
             qPrintable(QStringLiteral("%1 subscriptions made in all").arg(dialogs("afresh", false))));
    QCOMPARE(account->getState(), RegistrationState::Ok);
    core->stop();
}

// The server restarts, its state lost, and answers nothing for a few seconds. The registration's refresh sent as the
// outage began is accepted at its return, then the refreshes of the subscriptions sent during the outage are answered
// 481: the subscriptions are made again, and the account is not registered once more for it (those requests left
// before the registration was renewed, which made it again at the server): one REGISTER since the outage, and the
// account told registered throughout, where a second REGISTER had it told Connecting and registered again.
void TalvioReachabilityTest::lostStateToldAfterTheRegistrationRenewed() {
    std::shared_ptr<Account> account;
    auto core = makeCore(QStringLiteral("outage"), true, account);
    QVERIFY(core);
    mNotifier.registerStatus = 200;
    constexpr int Friends = 4;
    const QString missing = subscribedForShortTerms(core, account, "outage", Friends);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    auto states = std::make_shared<StateRecorder>();
    account->addListener(states);
    // The outage: the notifier restarted is not stepped, what comes to it waits for it (the REGISTER first). The core
    // alone runs on until every subscription's refresh left (7 s after its grant at the latest).
    const size_t before = mNotifier.registers.size();
    mNotifier.forget();
    account->refreshRegister();
    runAloneThroughAnOutage(core);
    QVERIFY2(run(core, 20000, [&] { return dialogs("outage", false) == 2 * Friends; }),
             qPrintable(QStringLiteral("%1 subscriptions made in all").arg(dialogs("outage", false))));
    run(core, 2000, [] { return false; }); // a REGISTER the 481s would start
    QCOMPARE(int(mNotifier.registers.size() - before), 1);
    QVERIFY2(std::find(states->states.begin(), states->states.end(), RegistrationState::Progress) ==
                     states->states.end(),
             "told Connecting after the outage");
    QCOMPARE(account->getState(), RegistrationState::Ok);
    core->stop();
}

// As above, but the server, back, asks credentials of the subscriptions' refreshes before it answers them, and
// restarts once more after it accepted the registration, before their resends come: those resends left after the
// registration was renewed, and their 481s tell that the server lost it since. The account is registered again at
// once, before the subscriptions are made again, where the refreshes were taken for requests of before the
// registration (as they first left) and the account stayed unregistered at the server until its next refresh.
void TalvioReachabilityTest::lostStateToldToARequestResentAfterTheRegistration() {
    std::shared_ptr<Account> account;
    auto core = makeCore(QStringLiteral("resent"), true, account);
    QVERIFY(core);
    core->addAuthInfo(Factory::get()->createAuthInfo("resent", "", "secret", "", "tests", ""));
    mNotifier.registerStatus = 200;
    constexpr int Friends = 4;
    const QString missing = subscribedForShortTerms(core, account, "resent", Friends);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    std::set<std::string> made;
    for (const auto &r : mNotifier.subscribes)
        made.insert(r.callId);
    auto cleanup = qScopeGuard([&] { mNotifier.authenticateSubscribe = false; });
    // The outage, as above: the REGISTER leaves first, the refreshes meanwhile.
    const size_t before = mNotifier.registers.size();
    const size_t subscribesBefore = mNotifier.subscribes.size();
    mNotifier.forget();
    mNotifier.authenticateSubscribe = true;
    account->refreshRegister();
    runAloneThroughAnOutage(core);
    // The server back alone: the REGISTER accepted, each refresh challenged; then it restarts again.
    QElapsedTimer back;
    back.start();
    while ((mNotifier.registers.size() == before || mNotifier.subscribes.size() < subscribesBefore + Friends) &&
           back.elapsed() < 5000) {
        mNotifier.step();
        QThread::msleep(2);
    }
    QCOMPARE(int(mNotifier.registers.size() - before), 1);
    QVERIFY2(mNotifier.subscribes.size() >= subscribesBefore + Friends,
             qPrintable(QStringLiteral("%1 refreshes came").arg(mNotifier.subscribes.size() - subscribesBefore)));
    mNotifier.forget();
    QVERIFY2(run(core, 20000, [&] { return dialogs("resent", false) == 2 * Friends; }),
             qPrintable(QStringLiteral("%1 subscriptions made in all").arg(dialogs("resent", false))));
    qint64 firstAgain = -1;
    for (const auto &r : mNotifier.subscribes)
        if (r.to.rfind("resent.", 0) == 0 && !made.count(r.callId) && firstAgain < 0) firstAgain = r.atMs;
    QVERIFY2(mNotifier.registers.size() >= before + 2 && mNotifier.registers[before + 1] <= firstAgain,
             qPrintable(QStringLiteral("%1 REGISTERs since the outage, none before the subscriptions were made again")
                                .arg(mNotifier.registers.size() - before)));
    QCOMPARE(account->getState(), RegistrationState::Ok);
    core->stop();
}

// Forty subscriptions end at once (their list gone); while their un-SUBSCRIBEs go, the user asks for a team's lamp and
// a list of ten contacts comes: the lamp's SUBSCRIBE and the new list's first leave at once, the rest of the new list
// at the pace of the presence requests, none behind the un-SUBSCRIBEs, which all leave in the end.
void TalvioReachabilityTest::closesBehindWhatTheUserWaitsFor() {
    std::shared_ptr<Account> account;
    auto core = makeCore(QStringLiteral("closer"), false, account);
    QVERIFY(core);
    constexpr int Ended = 40, Added = 10;
    auto gone = addList(core, "gone", Ended);
    core->enableFriendListSubscription(true);
    QVERIFY2(run(core, 60000, [&] { return dialogs("gone", false) == Ended; }),
             qPrintable(QStringLiteral("%1 subscribed").arg(dialogs("gone", false))));
    core->removeFriendList(gone);
    QVERIFY(run(core, 5000, [&] { return dialogs("gone", true) >= 2; })); // the un-SUBSCRIBEs go

    const qint64 asked = mNotifier.clock.elapsed();
    auto lamp = core->createSubscribe(Address::parse("sip:lamp@" + mPeer), "dialog", 600);
    QVERIFY(lamp);
    QCOMPARE(lamp->sendSubscribe(nullptr), 0);
    addList(core, "added", Added);
    auto lampAt = [&]() -> qint64 {
        for (const auto &r : mNotifier.subscribes)
            if (r.to == "lamp" && r.atMs >= asked) return r.atMs;
        return -1;
    };
    QVERIFY(run(core, 40000, [&] { return lampAt() >= 0 && dialogs("added", false) == Added; }));
    std::vector<qint64> added;
    for (const auto &[user, at] : usersOf("added"))
        added.push_back(at - asked);
    std::sort(added.begin(), added.end());
    const qint64 lampMs = lampAt() - asked;
    const int ended = dialogs("gone", true);
    qInfo("the lamp after %lld ms, the new list's first after %lld ms and all %d after %lld ms, %d of %d "
          "un-SUBSCRIBEs by then",
          lampMs, added.front(), Added, added.back(), ended, Ended);
    QVERIFY2(lampMs < 1000, qPrintable(QStringLiteral("the lamp left %1 ms after it was asked").arg(lampMs)));
    QVERIFY2(added.front() < 1000,
             qPrintable(QStringLiteral("the new list's first SUBSCRIBE left after %1 ms").arg(added.front())));
    // Ten at six in 2 s, beside the lamp and what the un-SUBSCRIBEs took of the window before they were asked.
    QVERIFY2(added.back() < 6000,
             qPrintable(QStringLiteral("the new list's last SUBSCRIBE left after %1 ms").arg(added.back())));
    QVERIFY2(run(core, 60000, [&] { return dialogs("gone", true) == Ended; }),
             qPrintable(QStringLiteral("%1 ended").arg(dialogs("gone", true))));
    core->stop();
}

// A server that challenges the refresh of a registration again and again (its nonce stale each time): the stack
// answers from its cache until its tries are over, then gives the request up and its refresh timer with it. The account
// says that it failed and tries again after the retry delay, and registers once the server takes it, where it kept
// saying registered while no REGISTER went any more.
void TalvioReachabilityTest::challengedAgainAndAgain() {
    std::shared_ptr<Account> account;
    auto core = makeCore(QStringLiteral("challenged"), true, account);
    QVERIFY(core);
    core->addAuthInfo(Factory::get()->createAuthInfo("challenged", "", "secret", "", "tests", ""));
    mNotifier.registerStatus = 200;
    QVERIFY(run(core, 5000, [&] { return account->getState() == RegistrationState::Ok; }));
    mNotifier.registerStatus = 401;
    const size_t before = mNotifier.registers.size();
    account->refreshRegister();
    QVERIFY2(run(core, 5000, [&] { return account->getState() == RegistrationState::Failed; }),
             qPrintable(QStringLiteral("%1 REGISTERs, the account's state %2")
                                .arg(mNotifier.registers.size() - before)
                                .arg(int(account->getState()))));
    QCOMPARE(account->getErrorStatus(), 401);
    const size_t tries = mNotifier.registers.size() - before;
    QVERIFY(run(core, 5000, [&] { return mNotifier.registers.size() > before + tries; })); // tried again
    mNotifier.registerStatus = 200;
    QVERIFY(run(core, 10000, [&] { return account->getState() == RegistrationState::Ok; }));
    core->stop();
}

// A server that challenges every SUBSCRIBE and MESSAGE with a stale nonce: the stack answers from its cache until its
// tries are over, then gives each request up. The presence subscriptions fail and leave their places among the
// SUBSCRIBEs awaiting an answer, so that every friend is asked (the first four held them for good, before), and a
// message is not delivered, with the challenge's status (it stayed in progress).
void TalvioReachabilityTest::requestsChallengedAgainAndAgain() {
    std::shared_ptr<Account> account;
    auto core = makeCore(QStringLiteral("stale"), false, account);
    QVERIFY(core);
    core->addAuthInfo(Factory::get()->createAuthInfo("stale", "", "secret", "", "tests", ""));
    mNotifier.challengeRequests = true;
    auto cleanup = qScopeGuard([&] { mNotifier.challengeRequests = false; });
    constexpr int Friends = 6;
    addList(core, "stale", Friends);
    core->enableFriendListSubscription(true);
    auto params = core->createConferenceParams(nullptr);
    params->enableChat(true);
    params->getChatParams()->setBackend(ChatRoom::Backend::Basic);
    auto room = core->createChatRoom(params, {Address::parse("sip:someone@" + mPeer)});
    QVERIFY(room);
    auto message = room->createMessageFromUtf8("hello");
    message->send();
    QVERIFY2(run(core, 30000, [&] { return int(usersOf("stale").size()) == Friends; }),
             qPrintable(QStringLiteral("%1 friends asked").arg(usersOf("stale").size())));
    QVERIFY2(run(core, 10000, [&] { return message->getState() == ChatMessage::State::NotDelivered; }),
             qPrintable(QStringLiteral("%1 MESSAGEs, the message's state %2")
                                .arg(mNotifier.messages.size())
                                .arg(int(message->getState()))));
    QCOMPARE(message->getFailureStatus(), 401);
    core->stop();
}

void TalvioReachabilityTest::cleanupTestCase() { mNotifier.stop(); }

QTEST_GUILESS_MAIN(TalvioReachabilityTest)
#include "tst_talvio_reachability.moc"
