// The sign-in page state against a real registrar (kamailio on 127.0.0.1 started by the test): a sign-in that
// registers, a wrong password with the refusal text and the bad-identifiers flag, a form the account manager refuses.

#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/HandWrittenSipPeer.hpp"
#include "common/KamailioRegistrar.hpp"

#include "accounts/AccountList.hpp"
#include "accounts/AccountManager.hpp"
#include "accounts/LoginPage.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using kamailio::Registrar;

// A registrar on 127.0.0.1 that answers when the test says: it keeps the REGISTER requests it receives and answers
// the last one with the status given.
class SlowRegistrar {
public:
    SlowRegistrar() : mSocket(handsip::boundUdpSocket(mPort)) {}
    ~SlowRegistrar() {
        if (mSocket >= 0) ::close(mSocket);
    }
    bool ready() const { return mSocket >= 0; }
    int port() const { return mPort; }
    // Whether a request came (without waiting).
    bool receive() {
        pollfd watched{mSocket, POLLIN, 0};
        while (::poll(&watched, 1, 0) > 0) {
            char buffer[8192];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t size =
                    ::recvfrom(mSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
            if (size <= 0) break;
            const QByteArray message(buffer, int(size));
            if (!message.startsWith("REGISTER ")) continue;
            mLast = message;
            mFrom = from;
        }
        return !mLast.isEmpty();
    }
    void answer(const QByteArray &status) {
        QByteArray response = "SIP/2.0 " + status + "\r\n";
        for (const QByteArray &line : mLast.split('\n')) {
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            if (name == "via" || name == "from" || name == "call-id" || name == "cseq")
                response += line.trimmed() + "\r\n";
            else if (name == "to")
                response += line.trimmed() + ";tag=slow\r\n";
        }
        response += "Content-Length: 0\r\n\r\n";
        ::sendto(mSocket, response.constData(), size_t(response.size()), 0, reinterpret_cast<sockaddr *>(&mFrom),
                 sizeof mFrom);
    }

private:
    int mPort = 0;
    int mSocket = -1;
    QByteArray mLast;
    sockaddr_in mFrom{};
};

// The application with its account list, as the main window reads it.
class AccountListContext : public EmptyAppContext {
public:
    QSharedPointer<AccountList> getAccountList() const override { return mList; }
    void setAccountList(QSharedPointer<AccountList> list) override { mList = list; }

private:
    QSharedPointer<AccountList> mList;
};

class LoginPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    Registrar mRegistrar;
    std::shared_ptr<CoreModel> mModel;

    std::shared_ptr<talvio::Core> core() { return mModel->getCore(); }
    QString configPath() { return mDir.filePath("talviorc"); }
    QString registrarUri() { return QStringLiteral("sip:127.0.0.1:%1;transport=udp").arg(mRegistrar.port); }

    static bool isFinal(talvio::RegistrationState state) {
        return state == talvio::RegistrationState::Ok || state == talvio::RegistrationState::Failed;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        mModel = CoreModel::create(configPath(), QThread::currentThread());
        QVERIFY(mModel);
        QVERIFY(mModel->start());
        QTRY_COMPARE(core()->getGlobalState(), talvio::GlobalState::On);
    }

    void cleanupTestCase() {
        mModel->stop();
        mRegistrar.stop();
    }

    void init() {
        for (const auto &account : core()->getAccountList())
            core()->removeAccount(account);
        core()->clearAllAuthInfo();
        QTest::qWait(300);
    }

    // Good and wrong passwords: the states the page goes through, its error text and the bad-identifiers flag.
    void signIn_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("finalState");
        QTest::addColumn<bool>("badIds");
        QTest::addColumn<QString>("error");
        QTest::newRow("registers") << "alice" << Registrar::Password << int(talvio::RegistrationState::Ok) << false
                                   << "";
        QTest::newRow("wrong password") << "bob"
                                        << "not-the-password" << int(talvio::RegistrationState::Failed) << true
                                        << "Username and password do not match";
    }
    void signIn() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, finalState);
        QFETCH(bool, badIds);
        QFETCH(QString, error);
        LoginPage page;
        // A text from an earlier attempt is cleared when a new one starts.
        page.setErrorMessage("earlier error");
        QSignalSpy errors(&page, &LoginPage::errorMessageChanged);
        QSignalSpy states(&page, &LoginPage::registrationStateChanged);
        QSignalSpy reasons(&page, &LoginPage::reasonChanged);
        QList<talvio::RegistrationState> seen;
        connect(&page, &LoginPage::registrationStateChanged, this, [&]() { seen << page.getRegistrationState(); });

        page.login(user, password, "", "127.0.0.1", TalvioEnums::TransportType::Udp, registrarUri(), "", "");
        QCOMPARE(errors.value(0).value(0).toString(), QString());
        QTRY_VERIFY(isFinal(page.getRegistrationState()));
        // Later reports of the ended attempt (the refused account's removal) change nothing.
        QTest::qWait(1500);

        QCOMPARE(int(page.getRegistrationState()), finalState);
        QCOMPARE(seen.first(), talvio::RegistrationState::Progress);
        QCOMPARE(page.getBadIds(), badIds);
        QCOMPARE(page.getErrorMessage(), error);
        QVERIFY(reasons.count() >= states.count());
        if (finalState == int(talvio::RegistrationState::Ok)) {
            QVERIFY(core()->getDefaultAccount());
            QCOMPARE(core()->getDefaultAccount()->getState(), talvio::RegistrationState::Ok);
            QCOMPARE(errors.count(), 1); // only the clearing at the start
        } else {
            QCOMPARE(errors.last().at(0).toString(), error);
            QTRY_VERIFY(core()->getAccountList().empty());
        }
    }

    // A sign-in whose registrar has not answered yet is given up (the form waited long enough), or ended by a new
    // one: its account goes from the SIP core at once, and its registrar's late refusal changes nothing on the page.
    void attemptGivenUp_data() {
        QTest::addColumn<bool>("byNewAttempt");
        QTest::newRow("given up") << false;
        QTest::newRow("a new attempt") << true;
    }
    void attemptGivenUp() {
        QFETCH(bool, byNewAttempt);
        SlowRegistrar slow;
        QVERIFY(slow.ready());
        LoginPage page;
        page.login("dave", "pw", "", "127.0.0.1", TalvioEnums::TransportType::Udp,
                   QStringLiteral("sip:127.0.0.1:%1;transport=udp").arg(slow.port()), "", "");
        QTRY_VERIFY(slow.receive());
        QTRY_COMPARE(page.getRegistrationState(), talvio::RegistrationState::Progress);
        QCOMPARE(core()->getAccountList().size(), size_t(1));
        if (byNewAttempt) {
            page.login("alice", Registrar::Password, "", "127.0.0.1", TalvioEnums::TransportType::Udp, registrarUri(),
                       "", "");
            QVERIFY(page.isSigningIn());
            QTRY_COMPARE(page.getRegistrationState(), talvio::RegistrationState::Ok);
            QVERIFY(!page.isSigningIn());
        } else {
            QVERIFY(page.isSigningIn());
            page.giveUp();
            QCOMPARE(page.getRegistrationState(), talvio::RegistrationState::None);
            QVERIFY(!page.isSigningIn());
        }
        // Only the account of the attempt that counts is left.
        QTRY_COMPARE(core()->getAccountList().size(), size_t(byNewAttempt ? 1 : 0));
        if (byNewAttempt)
            QCOMPARE(core()->getAccountList().front()->getParams()->getIdentityAddress()->getUsername(),
                     std::string("alice"));
        // The registrar of the first attempt refuses it now.
        slow.answer("403 Forbidden");
        QTest::qWait(1000);
        QCOMPARE(page.getRegistrationState(),
                 byNewAttempt ? talvio::RegistrationState::Ok : talvio::RegistrationState::None);
        QCOMPARE(page.getErrorMessage(), QString());
        QCOMPARE(page.getBadIds(), false);
        QCOMPARE(core()->getAccountList().size(), size_t(byNewAttempt ? 1 : 0));
    }

    // The form gives up (its 60 s are over) just as the registrar's 200 reaches the SIP core: on the SIP-core thread
    // the registration's Ok comes first (the account becomes the default), then the page's give-up, which crossed
    // the Ok's report on its way. The page told the user the sign-in did not succeed, so the give-up removes the
    // account all the same and the earlier default account is the default again: none is left signed in unseen,
    // and signing in again adds no second account of the same identity.
    void registeredAsItIsGivenUp() {
        auto params = core()->createAccountParams();
        params->setIdentityAddress(talvio::Address::parse("sip:earlier@127.0.0.1"));
        params->enableRegister(false);
        auto before = core()->createAccount(params);
        QCOMPARE(core()->addAccount(before), 0);
        core()->setDefaultAccount(before);
        SlowRegistrar slow;
        QVERIFY(slow.ready());
        AccountManager manager;
        QSignalSpy states(&manager, &AccountManager::registrationStateChanged);
        QString error;
        QVERIFY(manager.login("erin", "pw", "", "127.0.0.1", talvio::TransportType::Udp, &error,
                              QStringLiteral("sip:127.0.0.1:%1;transport=udp").arg(slow.port()), "", ""));
        QTRY_VERIFY(slow.receive());
        QCOMPARE(core()->getAccountList().size(), size_t(2));
        slow.answer("200 OK");
        QTRY_VERIFY(!states.isEmpty() &&
                    states.last().first().value<talvio::RegistrationState>() == talvio::RegistrationState::Ok);
        QCOMPARE(core()->getDefaultAccount()->getParams()->getIdentityAddress()->getUsername(), std::string("erin"));
        // The give-up that crossed the report.
        manager.giveUpLogin();
        QTRY_COMPARE(core()->getAccountList().size(), size_t(1));
        QCOMPARE(core()->getAccountList().front(), before);
        QCOMPARE(core()->getDefaultAccount(), before);
        QVERIFY(!core()->findAuthInfo("", "erin", "127.0.0.1"));
        core()->removeAccount(before);
    }

    // The account list hears of a refused account's removal after the refusal: the sign-in stays under way until the
    // list no longer holds that account, so that a window does not take it for a signed-in one.
    void refusedAccountLeavesTheAccountListFirst() {
        AccountListContext context;
        AppContext::install(&context);
        auto list = AccountList::create();
        context.setAccountList(list);
        QTRY_VERIFY(list->isInitialized());
        QVERIFY(!list->getHaveAccount());
        LoginPage page;
        bool listed = false;
        bool listedWhileOver = false;
        auto check = [&]() {
            const bool holds = list->getCount() > 0;
            listed = listed || holds;
            if (holds && !page.isSigningIn()) listedWhileOver = true;
        };
        QObject receiver; // the list goes later, on the loop
        connect(list.get(), &AccountList::haveAccountChanged, &receiver, check);
        connect(&page, &LoginPage::signingInChanged, &receiver, check);

        page.login("bob", "not-the-password", "", "127.0.0.1", TalvioEnums::TransportType::Udp, registrarUri(), "", "");
        QTRY_COMPARE(page.getRegistrationState(), talvio::RegistrationState::Failed);
        QTRY_VERIFY(!page.isSigningIn());
        QVERIFY(listed);
        QVERIFY(!listedWhileOver);
        QVERIFY(!list->getHaveAccount());
        page.giveUp();
        list.reset();
        AppContext::install(nullptr);
    }

    // While the SIP core is stopped (as during a restart), a sign-in is refused with the reason, and signs in once
    // the core is back.
    void signInWhileTheCoreIsAway() {
        mModel->stop();
        QVERIFY(!core());
        const auto restart = qScopeGuard([this]() {
            if (core()) return;
            QVERIFY(mModel->start());
            QTRY_COMPARE(core()->getGlobalState(), talvio::GlobalState::On);
        });
        LoginPage page;
        QSignalSpy states(&page, &LoginPage::registrationStateChanged);
        page.login("alice", Registrar::Password, "", "127.0.0.1", TalvioEnums::TransportType::Udp, registrarUri(), "",
                   "");
        QTRY_VERIFY(!page.getErrorMessage().isEmpty());
        QCOMPARE(page.getErrorMessage(), QStringLiteral("The phone service is not running (it is stopping or "
                                                        "restarting). Please sign in again in a moment."));
        QTRY_VERIFY(!page.isSigningIn());
        QCOMPARE(page.getRegistrationState(), talvio::RegistrationState::None);
        QCOMPARE(states.count(), 0);

        QVERIFY(mModel->start());
        QTRY_COMPARE(core()->getGlobalState(), talvio::GlobalState::On);
        page.login("alice", Registrar::Password, "", "127.0.0.1", TalvioEnums::TransportType::Udp, registrarUri(), "",
                   "");
        QTRY_COMPARE(page.getRegistrationState(), talvio::RegistrationState::Ok);
        QCOMPARE(page.getErrorMessage(), QString());
    }

    // A form the account manager refuses: its text at once, the state back to None, the flag false.
    void refusedForm() {
        LoginPage page;
        page.setBadIds(true);
        QSignalSpy reasons(&page, &LoginPage::reasonChanged);
        QSignalSpy states(&page, &LoginPage::registrationStateChanged);
        QSignalSpy signingIn(&page, &LoginPage::signingInChanged);
        page.login("carol", "pw", "", "127.0.0.1", TalvioEnums::TransportType::Udp, "sip:", "", "");
        QTRY_VERIFY(!page.getErrorMessage().isEmpty());
        // Under way from the start, over when the form was refused.
        QTRY_VERIFY(!page.isSigningIn());
        QCOMPARE(signingIn.count(), 2);
        QVERIFY(page.getErrorMessage().startsWith("Registrar uri is invalid"));
        QCOMPARE(page.getRegistrationState(), talvio::RegistrationState::None);
        QCOMPARE(states.count(), 0);
        QTRY_COMPARE(reasons.count(), 1);
        QCOMPARE(page.getBadIds(), false);
        QVERIFY(core()->getAccountList().empty());

        // Writing the flag with its value emits nothing.
        page.setBadIds(false);
        QCOMPARE(reasons.count(), 1);
    }
};

QTEST_GUILESS_MAIN(LoginPageTest)
#include "tst_login_page.moc"
