// Registration of accounts against a real registrar: a kamailio started by the test on 127.0.0.1 with a
// configuration of its own (digest authentication against a password the test sets; a wrong password is answered
// 403). Requests to a registered user are relayed to its contact, so an OPTIONS request from the test through the
// registrar shows whether a binding exists on the server (200 from the core) or not (404).

#include "common/HandWrittenSipPeer.hpp"
#include "common/KamailioRegistrar.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <arpa/inet.h>
#include <csignal>
#include <functional>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

using namespace talvio;

using namespace kamailio;

namespace {

struct AccountRecorder : AccountListener {
    std::vector<RegistrationState> states;
    std::vector<std::string> messages;
    void onRegistrationStateChanged(const std::shared_ptr<Account> &, RegistrationState state,
                                    const std::string &message) override {
        states.push_back(state);
        messages.push_back(message);
    }
    bool has(RegistrationState state) const { return std::find(states.begin(), states.end(), state) != states.end(); }
    RegistrationState last() const { return states.empty() ? RegistrationState::None : states.back(); }
};

struct CoreRecorder : CoreListener {
    std::vector<std::shared_ptr<AuthInfo>> authRequests;
    std::vector<RegistrationState> accountStates;
    std::vector<std::shared_ptr<Account>> added, removed, defaults;
    void onAuthenticationRequested(const std::shared_ptr<Core> &, const std::shared_ptr<AuthInfo> &info,
                                   AuthMethod method) override {
        QCOMPARE(method, AuthMethod::HttpDigest);
        authRequests.push_back(info);
    }
    void onAccountRegistrationStateChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Account> &,
                                           RegistrationState state, const std::string &) override {
        accountStates.push_back(state);
    }
    void onAccountAdded(const std::shared_ptr<Core> &, const std::shared_ptr<Account> &a) override {
        added.push_back(a);
    }
    void onAccountRemoved(const std::shared_ptr<Core> &, const std::shared_ptr<Account> &a) override {
        removed.push_back(a);
    }
    void onDefaultAccountChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Account> &a) override {
        defaults.push_back(a);
    }
};

// Stops the core; the lines it logged meanwhile.
std::vector<std::string> stopLogged(const std::shared_ptr<Core> &core) {
    return talvio_test::loggedWhile([&] { core->stop(); });
}

// A UDP socket on the loopback address at the port given (any port for 0, which `bound` then tells), taking the
// datagrams sent there and never answering them; -1 when the port cannot be had.
int silentSocket(int port, int *bound = nullptr) {
    const int sink = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (sink < 0 || ::bind(sink, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::getsockname(sink, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        if (sink >= 0) ::close(sink);
        return -1;
    }
    if (bound) *bound = ntohs(a.sin_port);
    return sink;
}

QString joined(const std::vector<std::string> &lines) {
    QStringList all;
    for (const auto &line : lines)
        all << QString::fromStdString(line);
    return all.join(QLatin1Char('\n'));
}

} // namespace

class TalvioRegistrationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void registerAndUnregisterOnStop_data();
    void registerAndUnregisterOnStop();
    void rejectedCredentialsThenRetry_data();
    void rejectedCredentialsThenRetry();
    void sharedCredentialGoesOnceEachAccountHasItsOwn();
    void provisionedCredentialsKeepTheirSectionsOnceTheSharedOneGoes();
    void storedAccountRegistersWithDigestOnly();
    void refreshAnswersNewChallenges();
    void refreshFailureGivesFailed();
    void failedRegistrationTriedAgainNow();
    void stopWaitsBoundedlyForSilentRegistrar();
    void stopWaitsOnceForSilentRegistrarAndPeer();
    void stopDuringAttempt();
    void twoCoresReachableThroughRegistrar();
    void inviteChallengeAnsweredFromHa1_data();
    void inviteChallengeAnsweredFromHa1();
    void eventRequestsAnsweredFromHa1_data();
    void eventRequestsAnsweredFromHa1();
    void removeAccountUnregisters();

private:
    std::shared_ptr<Core> makeCore(const QString &name);
    // A registrar that challenges more than REGISTER (as the caller sets it), a receiver "mona" registered there with
    // the password and a sender "nick" that holds only the HA1 digest of its password in the algorithm and does not
    // register (its requests go through the registrar); the sender's account is its default one.
    struct DigestOnlyPair {
        Registrar registrar;
        std::shared_ptr<Core> receiver, sender;
        std::shared_ptr<Account> account; // the sender's
        std::shared_ptr<CoreRecorder> requests = std::make_shared<CoreRecorder>();
    };
    void startDigestOnlyPair(DigestOnlyPair &pair, const QString &name, const QString &algorithm,
                             const std::function<void(AccountParams &)> &adjust = {});
    std::shared_ptr<Account> addAccount(const std::shared_ptr<Core> &core, const QString &user, const QString &server,
                                        int expires = 60);
    // The core started with the user's password and an account of that user at the registrar on the port given,
    // registered there; null if it did not register.
    std::shared_ptr<Account> registeredAt(const std::shared_ptr<Core> &core, const QString &user, int port);
    QString aor(const QString &user) const {
        return QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(mRegistrar.port);
    }

    QTemporaryDir mDir;
    Registrar mRegistrar;
};

void TalvioRegistrationTest::initTestCase() {
    QVERIFY(mDir.isValid());
    talvio_test::logToStandardErrorWhenAsked();
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("talviorc-factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    factory.write("[sip]\nbind_address=127.0.0.1\n");
    factory.close();
    QString error;
    QVERIFY2(mRegistrar.start(error), qPrintable(error));
}

void TalvioRegistrationTest::cleanupTestCase() { mRegistrar.stop(); }

std::shared_ptr<Core> TalvioRegistrationTest::makeCore(const QString &name) {
    auto core = Factory::get()->createCore(mDir.filePath(name).toStdString(),
                                           mDir.filePath("talviorc-factory").toStdString(), nullptr);
    core->setUserAgent("BrevanePBX", name.toStdString());
    return core;
}

void TalvioRegistrationTest::startDigestOnlyPair(DigestOnlyPair &pair, const QString &name, const QString &algorithm,
                                                 const std::function<void(AccountParams &)> &adjust) {
    Registrar &registrar = pair.registrar;
    registrar.digestAlgorithm = algorithm;
    QString error;
    QVERIFY2(registrar.start(error), qPrintable(error));
    pair.receiver = makeCore("rc-ha1-" + name + "-receiver-" + algorithm);
    pair.sender = makeCore("rc-ha1-" + name + "-sender-" + algorithm);
    pair.receiver->addAuthInfo(Factory::get()->createAuthInfo("mona", "", Registrar::Password, "", "", "127.0.0.1"));
    auto digestOnly = Factory::get()->createAuthInfo("nick", "", "", "", "127.0.0.1", "127.0.0.1");
    digestOnly->setAlgorithm(algorithm.toStdString());
    const QByteArray a1 = QByteArray("nick:127.0.0.1:") + Registrar::Password;
    digestOnly->setHa1(
            QCryptographicHash::hash(a1, algorithm == "MD5" ? QCryptographicHash::Md5 : QCryptographicHash::Sha256)
                    .toHex()
                    .toStdString());
    pair.sender->addAuthInfo(digestOnly);
    pair.sender->addListener(pair.requests);
    QCOMPARE(pair.receiver->start(), 0);
    QCOMPARE(pair.sender->start(), 0);
    const auto server = QStringLiteral("sip:127.0.0.1:%1").arg(registrar.port);
    auto mona = addAccount(pair.receiver, "mona", server);
    QVERIFY(mona);
    auto params = pair.sender->createAccountParams();
    params->setIdentityAddress(
            pair.sender->createAddress(QStringLiteral("sip:nick@127.0.0.1:%1").arg(registrar.port).toStdString()));
    params->setServerAddress(pair.sender->createAddress(server.toStdString()));
    params->enableRegister(false);
    if (adjust) adjust(*params);
    pair.account = pair.sender->createAccount(params);
    QCOMPARE(pair.sender->addAccount(pair.account), 0);
    pair.sender->setDefaultAccount(pair.account);
    QVERIFY(iterateUntil({pair.receiver, pair.sender}, [&] { return mona->getState() == RegistrationState::Ok; }));
}

std::shared_ptr<Account> TalvioRegistrationTest::registeredAt(const std::shared_ptr<Core> &core, const QString &user,
                                                              int port) {
    core->addAuthInfo(Factory::get()->createAuthInfo(user.toStdString(), "", Registrar::Password, "", "", "127.0.0.1"));
    if (core->start() != 0) return nullptr;
    auto params = core->createAccountParams();
    params->setIdentityAddress(
            core->createAddress(QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(port).toStdString()));
    params->setServerAddress(core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(port).toStdString()));
    auto account = core->createAccount(params);
    if (core->addAccount(account) != 0 ||
        !iterateUntil({core}, [&] { return account->getState() == RegistrationState::Ok; }))
        return nullptr;
    return account;
}

std::shared_ptr<Account> TalvioRegistrationTest::addAccount(const std::shared_ptr<Core> &core, const QString &user,
                                                            const QString &server, int expires) {
    auto params = core->createAccountParams();
    params->setIdentityAddress(core->createAddress(aor(user).toStdString()));
    params->setServerAddress(core->createAddress(server.toStdString()));
    params->setExpires(expires);
    auto account = core->createAccount(params);
    if (core->addAccount(account) != 0) return nullptr;
    return account;
}

void TalvioRegistrationTest::registerAndUnregisterOnStop_data() {
    QTest::addColumn<QString>("server"); // %1: registrar port
    QTest::addColumn<QString>("route");  // outbound proxy, empty for none
    QTest::newRow("udp") << "sip:127.0.0.1:%1"
                         << "";
    QTest::newRow("tcp") << "sip:127.0.0.1:%1;transport=tcp"
                         << "";
    // Nothing listens at the server address's port: the REGISTER can only arrive through the route.
    QTest::newRow("outbound proxy") << "sip:127.0.0.1:9"
                                    << "sip:127.0.0.1:%1;transport=tcp";
}

void TalvioRegistrationTest::registerAndUnregisterOnStop() {
    QFETCH(QString, server);
    QFETCH(QString, route);
    auto core = makeCore("rc-register-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    auto coreRecorder = std::make_shared<CoreRecorder>();
    core->addListener(coreRecorder);
    core->addAuthInfo(Factory::get()->createAuthInfo("alice", "", Registrar::Password, "", "", "127.0.0.1"));
    QCOMPARE(core->start(), 0);

    auto params = core->createAccountParams();
    QCOMPARE(params->setIdentityAddress(core->createAddress(aor("alice").toStdString())), 0);
    const QString port = QString::number(mRegistrar.port);
    QCOMPARE(params->setServerAddress(core->createAddress(QString(server).replace("%1", port).toStdString())), 0);
    if (!route.isEmpty())
        params->setRoutesAddresses({core->createAddress(QString(route).replace("%1", port).toStdString())});
    params->setExpires(60);
    auto account = core->createAccount(params);
    auto recorder = std::make_shared<AccountRecorder>();
    account->addListener(recorder);
    QCOMPARE(account->getState(), RegistrationState::None);
    QCOMPARE(core->addAccount(account), 0);
    QCOMPARE(core->addAccount(account), -1); // once only
    QCOMPARE(core->getAccountList().size(), size_t(1));
    QCOMPARE(core->getDefaultAccount(), account); // the first account is the default one

    QVERIFY2(iterateUntil({core}, [&] { return recorder->last() == RegistrationState::Ok; }),
             qPrintable(mRegistrar.log()));
    QCOMPARE(recorder->states, (std::vector<RegistrationState>{RegistrationState::Progress, RegistrationState::Ok}));
    QCOMPARE(coreRecorder->accountStates, recorder->states);
    QCOMPARE(coreRecorder->added, std::vector<std::shared_ptr<Account>>{account});
    QCOMPARE(coreRecorder->defaults, std::vector<std::shared_ptr<Account>>{account});
    QVERIFY(coreRecorder->authRequests.empty());
    QCOMPARE(account->getState(), RegistrationState::Ok);
    QCOMPARE(account->getError(), Reason::None);
    QVERIFY(account->getContactAddress());
    QCOMPARE(account->getContactAddress()->getUsername(), std::string("alice"));

    // The credentials were given without realm: once accepted they are kept with the realm, and only the HA1
    // digest is written to the configuration.
    const auto credentials = core->getAuthInfoList();
    QCOMPARE(credentials.size(), size_t(1));
    QCOMPARE(credentials.front()->getRealm(), std::string("127.0.0.1"));
    QVERIFY(!credentials.front()->getHa1().empty());
    QVERIFY(!QString::fromStdString(core->getConfig()->dump()).contains(Registrar::Password));

    // The registrar knows the binding: a request to alice reaches the core.
    QCOMPARE(optionsStatus(mRegistrar.port, aor("alice"), {core}), 200);

    core->stop(); // un-REGISTER, answered before the stack goes down
    QCOMPARE(recorder->last(), RegistrationState::Cleared);
    QCOMPARE(account->getState(), RegistrationState::Cleared);
    QCOMPARE(optionsStatus(mRegistrar.port, aor("alice"), {}), 404);
    core->removeListener(coreRecorder);
}

void TalvioRegistrationTest::rejectedCredentialsThenRetry_data() {
    QTest::addColumn<QString>("password"); // empty: no credentials at all
    QTest::addColumn<int>("reason");
    QTest::newRow("wrong password") << "not-the-password" << int(Reason::Forbidden);
    QTest::newRow("no credentials") << "" << int(Reason::Unauthorized);
}

void TalvioRegistrationTest::rejectedCredentialsThenRetry() {
    QFETCH(QString, password);
    QFETCH(int, reason);
    auto core = makeCore("rc-retry-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    auto coreRecorder = std::make_shared<CoreRecorder>();
    core->addListener(coreRecorder);
    if (!password.isEmpty())
        core->addAuthInfo(Factory::get()->createAuthInfo("bob", "", password.toStdString(), "", "", "127.0.0.1"));
    QCOMPARE(core->start(), 0);
    auto account = addAccount(core, "bob", QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port));
    QVERIFY(account);
    auto recorder = std::make_shared<AccountRecorder>();
    account->addListener(recorder);

    QVERIFY(iterateUntil({core}, [&] { return recorder->last() == RegistrationState::Failed; }));
    QCOMPARE(account->getState(), RegistrationState::Failed);
    QCOMPARE(int(account->getError()), reason);
    QVERIFY(!recorder->messages.back().empty());
    QVERIFY(!recorder->has(RegistrationState::Ok));
    QCOMPARE(coreRecorder->authRequests.size(), size_t(1));
    const auto request = coreRecorder->authRequests.front();
    QCOMPARE(request->getUsername(), std::string("bob"));
    QCOMPARE(request->getDomain(), std::string("127.0.0.1"));
    QVERIFY(request->getPassword().empty());
    QCOMPARE(optionsStatus(mRegistrar.port, aor("bob"), {core}), 404);

    // The application answers the request with the right password and asks for a new attempt.
    request->setPassword(Registrar::Password);
    core->addAuthInfo(request);
    recorder->states.clear();
    core->refreshRegisters();
    QVERIFY(iterateUntil({core}, [&] { return recorder->last() == RegistrationState::Ok; }));
    QCOMPARE(account->getError(), Reason::None);
    QCOMPARE(coreRecorder->authRequests.size(), size_t(1));
    QCOMPARE(optionsStatus(mRegistrar.port, aor("bob"), {core}), 200);
    core->stop();
    QCOMPARE(optionsStatus(mRegistrar.port, aor("bob"), {}), 404);
}

// A credential without a domain that two accounts of its user name on two domains register with: each gets one of its
// domain with the realm its registrar names, and the shared one goes, its password from the file with it. A realm that
// the registrar names later, which neither account's own credential has, is answered with none of them: the core asks
// for each account's password in that realm, and neither registers with another realm's.
void TalvioRegistrationTest::sharedCredentialGoesOnceEachAccountHasItsOwn() {
    Registrar registrar;
    QString error;
    QVERIFY2(registrar.start(error), qPrintable(error));
    auto core = makeCore("rc-shared-credential");
    auto requests = std::make_shared<CoreRecorder>();
    core->addListener(requests);
    core->addAuthInfo(Factory::get()->createAuthInfo("dora", "", Registrar::Password, "", "", ""));
    QCOMPARE(core->start(), 0);
    const std::string server = QStringLiteral("sip:127.0.0.1:%1").arg(registrar.port).toStdString();
    std::vector<std::shared_ptr<Account>> accounts;
    for (const QString &domain : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(
                core->createAddress(QStringLiteral("sip:dora@%1:%2").arg(domain).arg(registrar.port).toStdString()));
        params->setServerAddress(core->createAddress(server));
        params->setExpires(60);
        accounts.push_back(core->createAccount(params));
        QCOMPARE(core->addAccount(accounts.back()), 0);
    }
    QVERIFY2(iterateUntil({core},
                          [&] {
                              return accounts[0]->getState() == RegistrationState::Ok &&
                                     accounts[1]->getState() == RegistrationState::Ok;
                          }),
             qPrintable(registrar.log()));
    std::set<std::string> kept;
    for (const auto &info : core->getAuthInfoList()) {
        QVERIFY(!info->getHa1().empty());
        kept.insert(info->getDomain() + " " + info->getRealm());
    }
    QCOMPARE(kept, (std::set<std::string>{"127.0.0.1 127.0.0.1", "localhost localhost"}));
    QVERIFY(!QString::fromStdString(core->getConfig()->dump()).contains(Registrar::Password));

    // Started again with a realm of its own, the registrar challenges each account's next REGISTER in it.
    registrar.stop();
    registrar.realm = QStringLiteral("elsewhere");
    QVERIFY2(registrar.start(error, registrar.port), qPrintable(error));
    core->refreshRegisters();
    const auto askedFor = [&](const std::string &domain) {
        return std::any_of(requests->authRequests.begin(), requests->authRequests.end(), [&](const auto &info) {
            return info->getUsername() == "dora" && info->getDomain() == domain && info->getRealm() == "elsewhere";
        });
    };
    QVERIFY2(iterateUntil({core},
                          [&] {
                              return askedFor("127.0.0.1") && askedFor("localhost") &&
                                     accounts[0]->getState() == RegistrationState::Failed &&
                                     accounts[1]->getState() == RegistrationState::Failed;
                          }),
             qPrintable(registrar.log()));
    core->stop();
}

// A provisioning document gives the shared credential and, after it, another user's: once the shared one is gone,
// the same document fetched again leaves it gone, and a later one that changes the other user's password changes
// that user's credential alone (each section of the document is the credential it was), the accounts of the shared
// one registering on with their own.
void TalvioRegistrationTest::provisionedCredentialsKeepTheirSectionsOnceTheSharedOneGoes() {
    const QString name = "rc-shared-provisioned";
    const QString document = mDir.filePath(name + ".xml");
    const auto provide = [&](const QByteArray &erinPassword) {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const auto entry = [](const char *key, const QByteArray &value) {
            return "<entry name=\"" + QByteArray(key) + "\" overwrite=\"true\">" + value + "</entry>";
        };
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config xmlns=\"" + QByteArray(Config::XmlNamespace) +
                   "\">\n<section name=\"auth_info_0\">" + entry("username", "dora") +
                   entry("passwd", Registrar::Password) + "</section>\n<section name=\"auth_info_1\">" +
                   entry("username", "erin") + entry("passwd", erinPassword) + entry("domain", "pbx.example.org") +
                   "</section>\n</config>\n");
    };
    const auto startWith = [&](const QByteArray &erinPassword) {
        provide(erinPassword);
        auto core = makeCore(name);
        if (core->setProvisioningUri(QUrl::fromLocalFile(document).toString().toStdString()) != 0 || core->start() != 0)
            return std::shared_ptr<Core>();
        return core;
    };
    const auto registered = [](const std::shared_ptr<Core> &core) {
        const auto accounts = core->getAccountList();
        return accounts.size() == 2 && std::all_of(accounts.begin(), accounts.end(), [](const auto &account) {
                   return account->getState() == RegistrationState::Ok;
               });
    };
    // The user and domain of each credential, with its password where the core holds it as it is, sorted.
    const auto credentials = [](const std::shared_ptr<Core> &core) {
        QStringList kept;
        for (const auto &info : core->getAuthInfoList())
            kept << QString::fromStdString(info->getUsername() + "@" + info->getDomain() +
                                           (info->getPassword().empty() ? std::string() : " " + info->getPassword()));
        kept.sort();
        return kept;
    };
    const std::string server = QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port).toStdString();
    {
        auto core = startWith("erin-first");
        QVERIFY(core);
        QVERIFY(iterateUntil({core}, [&] { return core->getGlobalState() == GlobalState::On; }));
        for (const QString &domain : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress(
                    QStringLiteral("sip:dora@%1:%2").arg(domain).arg(mRegistrar.port).toStdString()));
            params->setServerAddress(core->createAddress(server));
            params->setExpires(60);
            QCOMPARE(core->addAccount(core->createAccount(params)), 0);
        }
        QVERIFY2(iterateUntil({core}, [&] { return registered(core); }), qPrintable(mRegistrar.log()));
        const QString password = QString::fromLatin1(Registrar::Password);
        QCOMPARE(credentials(core), (QStringList{"dora@127.0.0.1 " + password, "dora@localhost " + password,
                                                 "erin@pbx.example.org erin-first"}));
        core->stop();
    }
    // Started again on the same document, then on one with erin's password changed.
    for (const QByteArray &erinPassword : {QByteArray("erin-first"), QByteArray("erin-second")}) {
        auto core = startWith(erinPassword);
        QVERIFY(core);
        QVERIFY(iterateUntil({core}, [&] { return core->getGlobalState() == GlobalState::On; }));
        QCOMPARE(credentials(core), (QStringList{"dora@127.0.0.1", "dora@localhost",
                                                 "erin@pbx.example.org " + QString::fromLatin1(erinPassword)}));
        QVERIFY2(iterateUntil({core}, [&] { return registered(core); }), qPrintable(mRegistrar.log()));
        QVERIFY(!QString::fromStdString(core->getConfig()->dump()).contains(Registrar::Password));
        core->stop();
    }
}

void TalvioRegistrationTest::storedAccountRegistersWithDigestOnly() {
    const QString name = "rc-stored";
    {
        auto core = makeCore(name);
        // New parameters always hold an identity, also when the defaults only give a template.
        QVERIFY(core->getConfig()->setString("proxy_default_values", "reg_identity", "sip:?@pbx.example.org"));
        QVERIFY(core->getConfig()->setInt("proxy_default_values", "reg_expires", 600));
        auto defaults = core->createAccountParams();
        QVERIFY(defaults->getIdentityAddress());
        QCOMPARE(defaults->getDomain(), std::string("pbx.example.org"));
        QCOMPARE(defaults->getExpires(), 600);
        core->getConfig()->cleanSection("proxy_default_values");
        // A known realm: only the HA1 digest of the password reaches the file.
        core->addAuthInfo(
                Factory::get()->createAuthInfo("carol", "", Registrar::Password, "", "127.0.0.1", "127.0.0.1"));
        auto params = core->createAccountParams();
        params->setIdentityAddress(core->createAddress(aor("carol").toStdString()));
        params->setServerAddress(core->createAddress(
                QStringLiteral("sip:127.0.0.1:%1;transport=tcp").arg(mRegistrar.port).toStdString()));
        params->setExpires(120);
        auto policy = core->createNatPolicy();
        policy->setStunServer("stun.example.org");
        policy->enableStun(true);
        policy->enableIce(true);
        params->setNatPolicy(policy);
        params->enablePublish(true);
        params->setLimeServerUrl("https://lime.example.org");
        params->setConferenceFactoryAddress(core->createAddress("sip:conference-factory@example.org"));
        auto account = core->createAccount(params);
        QCOMPARE(core->addAccount(account), 0); // the core is off: it registers at start
        QCOMPARE(account->getState(), RegistrationState::None);
        QCOMPARE(core->getConfig()->sync(), 0);
    }
    QFile file(mDir.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.contains("[proxy_0]"));
    QVERIFY(!content.contains(Registrar::Password));
    QVERIFY(content.contains("ha1="));

    auto core = makeCore(name);
    QCOMPARE(core->getAccountList().size(), size_t(1));
    auto account = core->getDefaultAccount();
    QVERIFY(account);
    QCOMPARE(account->getCore(), core);
    const auto params = account->getParams();
    QCOMPARE(params->getIdentityAddress()->getUsername(), std::string("carol"));
    QCOMPARE(params->getTransport(), TransportType::Tcp);
    QCOMPARE(params->getExpires(), 120);
    QVERIFY(params->publishEnabled());
    QVERIFY(params->getNatPolicy());
    QCOMPARE(params->getNatPolicy()->getStunServer(), std::string("stun.example.org"));
    QVERIFY(params->getNatPolicy()->stunEnabled());
    QVERIFY(params->getNatPolicy()->iceEnabled());
    QVERIFY(!params->getNatPolicy()->turnEnabled());
    QCOMPARE(params->getLimeServerUrl(), std::string("https://lime.example.org"));
    QCOMPARE(params->getConferenceFactoryUri(), std::string("sip:conference-factory@example.org"));
    const auto stored = account->findAuthInfo();
    QVERIFY(stored);
    QVERIFY(stored->getPassword().empty()); // only the digest is known now

    auto recorder = std::make_shared<AccountRecorder>();
    account->addListener(recorder);
    // The configuration changes beneath the loaded account before the start (as provisioning does): it wins, and
    // the account object (with its listeners) stays.
    QVERIFY(core->getConfig()->setInt("proxy_0", "reg_expires", 90));
    QCOMPARE(core->start(), 0);
    QCOMPARE(core->getAccountList(), std::list<std::shared_ptr<Account>>{account});
    QCOMPARE(account->getParams()->getExpires(), 90);
    QVERIFY2(iterateUntil({core}, [&] { return recorder->last() == RegistrationState::Ok; }),
             qPrintable(mRegistrar.log()));
    QCOMPARE(optionsStatus(mRegistrar.port, aor("carol"), {core}), 200);
    core->stop();
    QCOMPARE(recorder->last(), RegistrationState::Cleared);
}

void TalvioRegistrationTest::refreshAnswersNewChallenges() {
    // Nonces that expire before each refresh: every refresh is challenged again and must be answered, by one core
    // holding the password and by one holding only its HA1 digest (as read back from disk).
    Registrar registrar;
    registrar.nonceExpiry = 1;
    QString error;
    QVERIFY2(registrar.start(error), qPrintable(error));
    const auto uri = [&](const QString &user) {
        return QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(registrar.port);
    };
    Cores cores;
    std::vector<std::shared_ptr<Account>> accounts;
    std::vector<std::shared_ptr<AccountRecorder>> recorders;
    for (const QString user : {"kate", "liam"}) {
        auto core = makeCore("rc-rechallenge-" + user);
        core->addAuthInfo(Factory::get()->createAuthInfo(user.toStdString(), "", Registrar::Password, "", "127.0.0.1",
                                                         "127.0.0.1"));
        if (user == "liam") { // digest only
            auto stored = core->findAuthInfo("127.0.0.1", "liam", "127.0.0.1")->clone();
            stored->setPassword("");
            core->clearAllAuthInfo();
            core->addAuthInfo(stored);
            QVERIFY(core->findAuthInfo("127.0.0.1", "liam", "127.0.0.1")->getPassword().empty());
        }
        QCOMPARE(core->start(), 0);
        auto params = core->createAccountParams();
        params->setIdentityAddress(core->createAddress(uri(user).toStdString()));
        params->setServerAddress(
                core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(registrar.port).toStdString()));
        params->setExpires(4);
        auto account = core->createAccount(params);
        auto recorder = std::make_shared<AccountRecorder>();
        account->addListener(recorder);
        QCOMPARE(core->addAccount(account), 0);
        cores.push_back(core);
        accounts.push_back(account);
        recorders.push_back(recorder);
    }
    QVERIFY(iterateUntil(cores, [&] {
        return accounts[0]->getState() == RegistrationState::Ok && accounts[1]->getState() == RegistrationState::Ok;
    }));
    // Past the first lifetime the bindings are still there: refreshed before expiry, and the state stayed Ok.
    QElapsedTimer timer;
    timer.start();
    iterateUntil(
            cores, [&] { return timer.elapsed() > 6000; }, 6500);
    for (size_t i = 0; i < cores.size(); ++i) {
        QCOMPARE(recorders[i]->states,
                 (std::vector<RegistrationState>{RegistrationState::Progress, RegistrationState::Ok}));
        QCOMPARE(optionsStatus(registrar.port, uri(i == 0 ? "kate" : "liam"), cores), 200);
        // A longer lifetime updates the same binding in place (withdrawing and adding it again would race).
        auto longer = accounts[i]->getParams()->clone();
        longer->setExpires(60);
        QCOMPARE(accounts[i]->setParams(longer), 0);
    }
    timer.restart();
    iterateUntil(
            cores, [&] { return timer.elapsed() > 500; }, 1000);
    for (size_t i = 0; i < cores.size(); ++i) {
        QCOMPARE(accounts[i]->getState(), RegistrationState::Ok);
        QCOMPARE(optionsStatus(registrar.port, uri(i == 0 ? "kate" : "liam"), cores), 200);
    }
    for (size_t i = 0; i < cores.size(); ++i) {
        cores[i]->stop();
        QCOMPARE(accounts[i]->getState(), RegistrationState::Cleared);
        QCOMPARE(accounts[i]->getError(), Reason::None);
        QCOMPARE(optionsStatus(registrar.port, uri(i == 0 ? "kate" : "liam"), {}), 404);
    }
}

void TalvioRegistrationTest::refreshFailureGivesFailed() {
    // A registrar of its own, stopped while the account is registered: the next refresh over TCP cannot connect.
    Registrar registrar;
    QString error;
    QVERIFY2(registrar.start(error), qPrintable(error));
    auto core = makeCore("rc-refresh-failure");
    QVERIFY(core->getConfig()->setInt("sip", "register_retry_delay", 1));
    core->addAuthInfo(Factory::get()->createAuthInfo("erin", "", Registrar::Password, "", "", "127.0.0.1"));
    QCOMPARE(core->start(), 0);
    auto params = core->createAccountParams();
    params->setIdentityAddress(
            core->createAddress(QStringLiteral("sip:erin@127.0.0.1:%1").arg(registrar.port).toStdString()));
    params->setServerAddress(
            core->createAddress(QStringLiteral("sip:127.0.0.1:%1;transport=tcp").arg(registrar.port).toStdString()));
    params->setExpires(2);
    auto account = core->createAccount(params);
    auto recorder = std::make_shared<AccountRecorder>();
    account->addListener(recorder);
    QCOMPARE(core->addAccount(account), 0);
    QVERIFY(iterateUntil({core}, [&] { return recorder->last() == RegistrationState::Ok; }));
    registrar.stop();
    QVERIFY(iterateUntil(
            {core}, [&] { return recorder->last() == RegistrationState::Failed; }, 6000));
    QCOMPARE(account->getState(), RegistrationState::Failed);
    QVERIFY(account->getError() != Reason::None);
    // The registrar comes back: the account registers again by itself after the retry delay.
    QVERIFY2(registrar.start(error, registrar.port), qPrintable(error));
    QVERIFY(iterateUntil(
            {core}, [&] { return recorder->last() == RegistrationState::Ok; }, 5000));
    registrar.stop();
    // The un-REGISTER cannot reach the registrar: the registration is over locally, and the reason says the
    // registrar did not confirm it.
    core->stop();
    QCOMPARE(account->getState(), RegistrationState::Cleared);
    QVERIFY(account->getError() != Reason::None);
}

void TalvioRegistrationTest::failedRegistrationTriedAgainNow() {
    // Nothing listens at the registrar's port yet: each attempt over TCP fails at once, the next one 30 s later.
    const int port = freePort();
    auto core = makeCore("rc-retry-now");
    core->addAuthInfo(Factory::get()->createAuthInfo("fay", "", Registrar::Password, "", "", "127.0.0.1"));
    core->addAuthInfo(Factory::get()->createAuthInfo("gus", "", "not-the-password", "", "", "127.0.0.1"));
    QCOMPARE(core->start(), 0);
    auto account = [&](const char *user) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(
                core->createAddress(QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(port).toStdString()));
        params->setServerAddress(
                core->createAddress(QStringLiteral("sip:127.0.0.1:%1;transport=tcp").arg(port).toStdString()));
        auto made = core->createAccount(params);
        return core->addAccount(made) == 0 ? made : nullptr;
    };
    auto fay = account("fay");
    QVERIFY(fay);
    QCOMPARE(fay->retryRegistrationNow(), false); // its first attempt goes on
    QVERIFY(iterateUntil({core}, [&] { return fay->getState() == RegistrationState::Failed; }));
    QCOMPARE(fay->retryRegistrationNow(), true);
    QCOMPARE(fay->getState(), RegistrationState::Progress);
    QCOMPARE(fay->retryRegistrationNow(), false);
    QVERIFY(iterateUntil({core}, [&] { return fay->getState() == RegistrationState::Failed; }));
    // The registrar is there: tried now, the account registers, long before its own retry time.
    Registrar registrar;
    QString error;
    QVERIFY2(registrar.start(error, port), qPrintable(error));
    QCOMPARE(fay->retryRegistrationNow(), true);
    QVERIFY(iterateUntil({core}, [&] { return fay->getState() == RegistrationState::Ok; }));
    QCOMPARE(fay->retryRegistrationNow(), false);
    // Refused credentials wait for the user: not tried again.
    auto gus = account("gus");
    QVERIFY(gus);
    QVERIFY(iterateUntil({core}, [&] { return gus->getState() == RegistrationState::Failed; }));
    QCOMPARE(gus->getError(), Reason::Forbidden);
    QCOMPARE(gus->retryRegistrationNow(), false);
    core->stop();
    QCOMPARE(fay->retryRegistrationNow(), false);
}

void TalvioRegistrationTest::stopWaitsBoundedlyForSilentRegistrar() {
    Registrar registrar;
    QString error;
    QVERIFY2(registrar.start(error), qPrintable(error));
    auto core = makeCore("rc-silent");
    auto account = registeredAt(core, "ivan", registrar.port);
    QVERIFY(account);
    registrar.stop();
    // A socket that takes the datagrams and never answers: the un-REGISTER gets no answer at all.
    const int sink = silentSocket(registrar.port);
    QVERIFY(sink >= 0);
    const std::vector<std::string> logged = stopLogged(core);
    ::close(sink);
    QCOMPARE(core->getGlobalState(), GlobalState::Off);
    QCOMPARE(account->getState(), RegistrationState::Cleared);
    QCOMPARE(account->getError(), Reason::NoResponse);
    // The un-REGISTER was given up at the end of its own wait, and the stack's shutdown completed after it (it is
    // not held up by the unanswered request until its own limit).
    const auto at = [&](const std::string &text) {
        return std::find(logged.begin(), logged.end(), text) - logged.begin();
    };
    const auto given = at("Core: no answer to the un-REGISTER in time");
    QVERIFY2(given < qsizetype(logged.size()) && at("Core: SIP stack shut down") > given, qPrintable(joined(logged)));
}

void TalvioRegistrationTest::stopWaitsOnceForSilentRegistrarAndPeer() {
    // Registered, in a call (from a peer written by hand: a core of this thread would answer while this one stops,
    // the stack's sockets of a thread being served together); then the network goes: the registrar's port takes the
    // datagrams and never answers, nor does the peer.
    Registrar registrar;
    QString error;
    QVERIFY2(registrar.start(error), qPrintable(error));
    auto core = makeCore("rc-silent-call");
    auto account = registeredAt(core, "kim", registrar.port);
    QVERIFY(account);
    handsip::Peer peer(core->getListeningPort(TransportType::Udp), "kim");
    QVERIFY(peer.ready());
    const auto iterate = [&] { core->iterate(); };
    peer.invite({});
    QVERIFY(iterateUntil({core}, [&] { return core->getCallsNb() == 1; }));
    const auto call = core->getCalls().front();
    QCOMPARE(call->accept(), 0);
    const QByteArray answer = peer.await("SIP/2.0 200", iterate);
    QVERIFY(!answer.isEmpty());
    peer.ack(answer);
    QVERIFY(iterateUntil({core}, [&] { return call->getState() == Call::State::StreamsRunning; }));
    registrar.stop();
    const int sink = silentSocket(registrar.port);
    QVERIFY(sink >= 0);
    auto closeSink = qScopeGuard([&] { ::close(sink); });

    // The BYE and the un-REGISTER go together and are waited for together: the stop waits for the longer of the two
    // (the un-REGISTER's 3 s), where it waited for the BYE (2 s), then sent the un-REGISTER and waited for it.
    QElapsedTimer stopping;
    stopping.start();
    core->stop();
    const qint64 stopMs = stopping.elapsed();
    QCOMPARE(account->getState(), RegistrationState::Cleared);
    QCOMPARE(account->getError(), Reason::NoResponse);
    QVERIFY2(stopMs < 4500, qPrintable(QStringLiteral("the stop took %1 ms").arg(stopMs)));
    // Both were sent: the BYE reached the peer, the un-REGISTER the registrar's port.
    QVERIFY(!peer.await("BYE ", {}, 1000).isEmpty());
    bool unregistered = false;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(sink, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
        const std::string datagram(buffer, size_t(n));
        unregistered = unregistered ||
                       (datagram.rfind("REGISTER ", 0) == 0 && datagram.find("Expires: 0") != std::string::npos);
    }
    QVERIFY(unregistered);
}

void TalvioRegistrationTest::stopDuringAttempt() {
    // A registrar address that takes the REGISTER and never answers.
    int port = 0;
    const int sink = silentSocket(0, &port);
    QVERIFY(sink >= 0);
    auto core = makeCore("rc-attempt");
    QCOMPARE(core->start(), 0);
    auto params = core->createAccountParams();
    params->setIdentityAddress(core->createAddress("sip:judy@127.0.0.1"));
    params->setServerAddress(core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(port).toStdString()));
    auto account = core->createAccount(params);
    QCOMPARE(core->addAccount(account), 0);
    char buffer[2048];
    bool received = false;
    QVERIFY(iterateUntil({core},
                         [&] { return received = received || ::recv(sink, buffer, sizeof buffer, MSG_DONTWAIT) > 0; }));
    QCOMPARE(account->getState(), RegistrationState::Progress);
    // Nothing is registered: no un-REGISTER is sent or waited for, and the attempt cut short does not hold up the
    // stack's shutdown.
    const std::vector<std::string> logged = stopLogged(core);
    QCOMPARE(account->getState(), RegistrationState::Cleared);
    const std::string waited = talvio_test::stopWaited(logged);
    QVERIFY2(waited.empty(), waited.c_str());
    std::string sent;
    for (ssize_t n; (n = ::recv(sink, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
        sent += std::string(buffer, size_t(std::min<ssize_t>(n, 60))) + "\n";
    QVERIFY2(sent.empty(), sent.c_str());
    ::close(sink);
}

void TalvioRegistrationTest::twoCoresReachableThroughRegistrar() {
    auto first = makeCore("rc-two-a");
    auto second = makeCore("rc-two-b");
    for (const auto &core : {first, second}) {
        core->addAuthInfo(Factory::get()->createAuthInfo("frank", "", Registrar::Password, "", "", "127.0.0.1"));
        core->addAuthInfo(Factory::get()->createAuthInfo("grace", "", Registrar::Password, "", "", "127.0.0.1"));
        QCOMPARE(core->start(), 0);
    }
    QVERIFY(first->getListeningPort(TransportType::Udp) != second->getListeningPort(TransportType::Udp));
    auto frank = addAccount(first, "frank", QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port));
    auto grace = addAccount(second, "grace", QStringLiteral("sip:127.0.0.1:%1;transport=tcp").arg(mRegistrar.port));
    QVERIFY(frank && grace);
    QVERIFY(iterateUntil({first, second}, [&] {
        return frank->getState() == RegistrationState::Ok && grace->getState() == RegistrationState::Ok;
    }));
    // The TCP account asks to be reached back over TCP.
    QCOMPARE(grace->getContactAddress()->getTransport(), TransportType::Tcp);
    QCOMPARE(frank->getContactAddress()->getTransport(), TransportType::Udp);
    // Each user is reached at its own core through the registrar: the answer carries that core's user agent.
    QByteArray answer;
    QCOMPARE(optionsStatus(mRegistrar.port, aor("frank"), {first, second}, &answer), 200);
    QVERIFY2(answer.contains("BrevanePBX/rc-two-a"), answer.constData());
    QCOMPARE(optionsStatus(mRegistrar.port, aor("grace"), {first, second}, &answer), 200);
    QVERIFY2(answer.contains("BrevanePBX/rc-two-b"), answer.constData());
    first->stop();
    QCOMPARE(optionsStatus(mRegistrar.port, aor("frank"), {second}), 404);
    QCOMPARE(optionsStatus(mRegistrar.port, aor("grace"), {second}), 200);
    second->stop();
}

void TalvioRegistrationTest::inviteChallengeAnsweredFromHa1() {
    // A registrar that challenges calls too; the caller holds only the HA1 digest of its password, MD5 (answered by
    // the stack) or SHA-256 (answered with a header of our own in a new INVITE).
    QFETCH(QString, algorithm);
    DigestOnlyPair pair;
    pair.registrar.authenticateCalls = true;
    startDigestOnlyPair(pair, "invite", algorithm);
    if (QTest::currentTestFailed()) return;
    Registrar &registrar = pair.registrar;
    auto callee = pair.receiver, caller = pair.sender;
    auto nick = pair.account;
    auto requests = pair.requests;

    auto callParams = caller->createCallParams(nullptr);
    callParams->setAccount(nick);
    auto call = caller->inviteAddressWithParams(
            caller->createAddress(QStringLiteral("sip:mona@127.0.0.1:%1").arg(registrar.port).toStdString()),
            callParams);
    QVERIFY(call);
    QVERIFY2(iterateUntil(
                     {callee, caller}, [&] { return callee->getCallsNb() == 1; }, 8000),
             qPrintable(registrar.log()));
    QVERIFY(iterateUntil({callee, caller}, [&] { return call->getState() == Call::State::OutgoingRinging; }));
    QVERIFY(requests->authRequests.empty());
    call->terminate();
    QVERIFY(iterateUntil({callee, caller}, [&] { return callee->getCallsNb() == 0 && caller->getCallsNb() == 0; }));
    caller->stop();
    callee->stop();
}

void TalvioRegistrationTest::inviteChallengeAnsweredFromHa1_data() {
    QTest::addColumn<QString>("algorithm");
    QTest::newRow("MD5") << QStringLiteral("MD5");
    QTest::newRow("SHA-256") << QStringLiteral("SHA-256");
}

void TalvioRegistrationTest::eventRequestsAnsweredFromHa1() {
    // A registrar that challenges MESSAGE, SUBSCRIBE and PUBLISH; the sender holds only the HA1 digest of its
    // password. Each request is answered and accepted, and nobody is asked for credentials.
    QFETCH(QString, algorithm);
    DigestOnlyPair pair;
    pair.registrar.authenticateEvents = true;
    // The sender subscribes to its message summary at the registrar and publishes its presence.
    startDigestOnlyPair(pair, "events", algorithm, [&pair](AccountParams &params) {
        params.setMwiServerAddress(
                Address::parse(QStringLiteral("sip:127.0.0.1:%1").arg(pair.registrar.port).toStdString()));
        params.enablePublish(true);
    });
    if (QTest::currentTestFailed()) return;
    Registrar &registrar = pair.registrar;
    auto receiver = pair.receiver, sender = pair.sender;
    QVERIFY2(iterateUntil(
                     {receiver, sender},
                     [&] {
                         const auto log = registrar.log();
                         return log.contains("accepted SUBSCRIBE of nick") && log.contains("accepted PUBLISH of nick");
                     },
                     8000),
             qPrintable(registrar.log()));

    auto roomParams = sender->createConferenceParams(nullptr);
    roomParams->enableChat(true);
    roomParams->setGroup(false);
    roomParams->getChatParams()->setBackend(ChatRoom::Backend::Basic);
    roomParams->setSecurityLevel(Conference::SecurityLevel::None);
    auto room = sender->createChatRoom(
            roomParams,
            {sender->createAddress(QStringLiteral("sip:mona@127.0.0.1:%1").arg(registrar.port).toStdString())});
    QVERIFY(room);
    auto message = room->createMessageFromUtf8("signed with a digest");
    message->send();
    QVERIFY2(iterateUntil(
                     {receiver, sender}, [&] { return message->getState() == ChatMessage::State::Delivered; }, 8000),
             qPrintable(registrar.log()));
    QVERIFY(registrar.log().contains("accepted MESSAGE of nick"));
    QVERIFY(pair.requests->authRequests.empty());
    sender->stop();
    receiver->stop();
}

void TalvioRegistrationTest::eventRequestsAnsweredFromHa1_data() { inviteChallengeAnsweredFromHa1_data(); }

void TalvioRegistrationTest::removeAccountUnregisters() {
    auto core = makeCore("rc-remove");
    auto coreRecorder = std::make_shared<CoreRecorder>();
    core->addListener(coreRecorder);
    core->addAuthInfo(Factory::get()->createAuthInfo("heidi", "", Registrar::Password, "", "", "127.0.0.1"));
    QCOMPARE(core->start(), 0);
    auto account = addAccount(core, "heidi", QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port));
    QVERIFY(account);
    auto recorder = std::make_shared<AccountRecorder>();
    account->addListener(recorder);
    QVERIFY(iterateUntil({core}, [&] { return recorder->last() == RegistrationState::Ok; }));
    QVERIFY(core->getConfig()->hasSection("proxy_0"));

    core->removeAccount(account);
    QVERIFY(core->getAccountList().empty());
    QVERIFY(!core->getDefaultAccount());
    QVERIFY(!core->getConfig()->hasSection("proxy_0"));
    QVERIFY(iterateUntil({core}, [&] { return recorder->last() == RegistrationState::Cleared; }));
    QCOMPARE(coreRecorder->removed, std::vector<std::shared_ptr<Account>>{account});
    QCOMPARE(coreRecorder->defaults.back(), nullptr);
    QCOMPARE(optionsStatus(mRegistrar.port, aor("heidi"), {core}), 404);

    // Switching registration off un-registers too; switching it on again registers.
    auto again = addAccount(core, "heidi", QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port));
    QVERIFY(again);
    QVERIFY(iterateUntil({core}, [&] { return again->getState() == RegistrationState::Ok; }));
    auto params = again->getParams()->clone();
    params->enableRegister(false);
    QCOMPARE(again->setParams(params), 0);
    QVERIFY(iterateUntil({core}, [&] { return again->getState() == RegistrationState::Cleared; }));
    QCOMPARE(optionsStatus(mRegistrar.port, aor("heidi"), {core}), 404);
    params = again->getParams()->clone();
    params->enableRegister(true);
    QCOMPARE(again->setParams(params), 0);
    QVERIFY(iterateUntil({core}, [&] { return again->getState() == RegistrationState::Ok; }));
    QCOMPARE(optionsStatus(mRegistrar.port, aor("heidi"), {core}), 200);
    core->stop();
}

QTEST_GUILESS_MAIN(TalvioRegistrationTest)
#include "tst_talvio_registration.moc"
