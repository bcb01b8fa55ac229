// Sign-in with a SIP account against a real registrar (kamailio on 127.0.0.1 started by the test): success, wrong
// password, unreachable server, refused forms; a sign-in that does not succeed leaves the configuration file
// byte for byte as it was.

#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"

#include "accounts/AccountManager.hpp"
#include "accounts/AccountModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

// Drives AccountManager::login against a live registrar and judges each attempt by the signal it
// emits, the accounts and auth infos left in the core, and the bytes of the configuration file on
// disk. One core and one registrar serve the whole run, while the accounts are cleared before each
// test function and data row. The core is created for the test's own thread, so registration
// advances while a test waits in the event loop. Checks on the file first sync the configuration,
// because a value set in memory need not be on disk yet.
Q_DECLARE_METATYPE(talvio::RegistrationState)
Q_DECLARE_METATYPE(talvio::Reason)

using kamailio::Registrar;

class AccountSignInTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    Registrar mRegistrar;
    std::shared_ptr<CoreModel> mModel;

    std::shared_ptr<talvio::Core> core() { return mModel->getCore(); }
    QString configPath() { return mDir.filePath("talviorc"); }
    // A file that cannot be opened gives the same empty result as an empty file, so two failed
    // reads would compare equal; failedSignInLeavesConfiguration therefore checks that its first
    // reading is not empty.
    QByteArray configBytes() {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString registrarUri(const QString &transport = "udp") {
        return QStringLiteral("sip:127.0.0.1:%1;transport=%2").arg(mRegistrar.port).arg(transport);
    }
    // Configuration values are not reset here, only accounts and auth infos: a test that changes a
    // setting has to put it back itself.
    void removeAllAccounts() {
        for (const auto &account : core()->getAccountList())
            core()->removeAccount(account);
        core()->clearAllAuthInfo();
        // Runs the event loop so that work following the removal is done before the sync;
        // otherwise it could reach the file in the middle of the next test.
        QTest::qWait(300);
        core()->getConfig()->sync();
    }

    // Signs in and waits for the final registration state; returns the reported (state, reason, message).
    struct Outcome {
        bool started = false;
        QString error;
        // Stays None when no final state came within the time allowed, so a time-out shows up as a
        // mismatch against Ok or Failed.
        talvio::RegistrationState state = talvio::RegistrationState::None;
        talvio::Reason reason = talvio::Reason::None;
        QString message;
    };
    Outcome signIn(AccountManager &manager, const QString &user, const QString &password, const QString &registrar,
                   int timeoutMs = 15000) {
        Outcome outcome;
        // The spy exists before login() is called, so a state reported during the call itself is
        // recorded too.
        QSignalSpy spy(&manager, &AccountManager::registrationStateChanged);
        outcome.started = manager.login(user, password, "", "127.0.0.1", talvio::TransportType::Udp, &outcome.error,
                                        registrar, "", "");
        // A refused form starts no registration, so there is nothing to wait for; the reason is
        // already in outcome.error.
        if (!outcome.started) return outcome;
        // Searches all recorded signals, not just the last, because a further state may follow the
        // final one before the next look.
        auto isFinal = [&]() {
            for (const auto &args : spy) {
                auto state = args.at(0).value<talvio::RegistrationState>();
                if (state == talvio::RegistrationState::Ok || state == talvio::RegistrationState::Failed) return true;
            }
            return false;
        };
        QElapsedTimer timer;
        timer.start();
        while (!isFinal() && timer.elapsed() < timeoutMs)
            QTest::qWait(20);
        // The first Ok or Failed decides the outcome. For Progress, Failed, None the result is
        // Failed, with the reason and message that came with it.
        for (const auto &args : spy) {
            auto state = args.at(0).value<talvio::RegistrationState>();
            if (state == talvio::RegistrationState::Ok || state == talvio::RegistrationState::Failed) {
                outcome.state = state;
                outcome.reason = args.at(1).value<talvio::Reason>();
                outcome.message = args.at(2).toString();
                break;
            }
        }
        return outcome;
    }

private Q_SLOTS:
    void initTestCase() {
        // QSignalSpy stores signal arguments as QVariants by their registered type; without this
        // the states and reasons could not be read back from it.
        qRegisterMetaType<talvio::RegistrationState>();
        qRegisterMetaType<talvio::Reason>();
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, QByteArray(coretest::LoopbackSip) +
                                                      "[sound]\nmic_gain_db=4.5\n[video]\nshow_local=1\n"));
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        // The registrar is started first because its port goes into the URIs the tests build.
        mModel = CoreModel::create(configPath(), QThread::currentThread());
        QVERIFY(mModel);
        QVERIFY(mModel->start());
        QTRY_COMPARE(core()->getGlobalState(), talvio::GlobalState::On);
    }

    void cleanupTestCase() {
        // The core stops while the registrar is still running, so anything it sends on its way out
        // still has a receiver.
        mModel->stop();
        mRegistrar.stop();
    }

    void init() { removeAllAccounts(); }

    void signInRegisters() {
        AccountManager manager;
        auto outcome = signIn(manager, "sip:alice@somewhere.example", Registrar::Password, registrarUri());
        QVERIFY2(outcome.started, qPrintable(outcome.error));
        QCOMPARE(outcome.state, talvio::RegistrationState::Ok);
        QCOMPARE(outcome.reason, talvio::Reason::None);
        const auto accounts = core()->getAccountList();
        QCOMPARE(int(accounts.size()), 1);
        auto account = accounts.front();
        QCOMPARE(core()->getDefaultAccount(), account);
        QCOMPARE(account->getState(), talvio::RegistrationState::Ok);
        // The user part only, at the domain given in the form.
        QCOMPARE(account->getParams()->getIdentityAddress()->getUsername(), std::string("alice"));
        QCOMPARE(account->getParams()->getDomain(), std::string("127.0.0.1"));
        // The registrar knows the binding.
        QCOMPARE(kamailio::optionsStatus(mRegistrar.port, QStringLiteral("sip:alice@127.0.0.1:%1").arg(mRegistrar.port),
                                         {core()}),
                 200);

        // Same user and domain in other letter case: refused, the configuration untouched.
        core()->getConfig()->sync();
        const QByteArray before = configBytes();
        // A new manager has no attempt of its own under way, so the refusal must come from the
        // account already in the core.
        AccountManager second;
        QString error;
        QVERIFY(!second.login("ALICE", Registrar::Password, "", "127.0.0.1", talvio::TransportType::Udp, &error,
                              registrarUri(), "", ""));
        QCOMPARE(error, QStringLiteral("The account is already connected"));
        QCOMPARE(configBytes(), before);
    }

    void failedSignInLeavesConfiguration_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "not-the-password" << false << "Username and password do not match";
        QTest::newRow("server unreachable") << Registrar::Password << true << "Error during connection";
    }
    void failedSignInLeavesConfiguration() {
        QFETCH(QString, password);
        QFETCH(bool, unreachable);
        QFETCH(QString, message);
        core()->getConfig()->sync();
        const QByteArray before = configBytes();
        QVERIFY(!before.isEmpty());
        core()->getConfig()->setFloat("sound", "mic_gain_db", 4.5f);
        core()->getConfig()->sync();
        // This reading is the baseline, taken after the gain is written, so the way the
        // configuration formats 4.5 is the same on both sides of the comparison.
        const QByteArray withGain = configBytes();
        // Over TCP a port without a listener refuses the connection, which gives an error to
        // report; UDP has no connection to refuse.
        const QString registrar = unreachable
                                          ? QStringLiteral("sip:127.0.0.1:%1;transport=tcp").arg(kamailio::freePort())
                                          : registrarUri();
        AccountManager manager;
        QSignalSpy removedSpy(&manager, &AccountManager::registrationStateChanged);
        auto outcome = signIn(manager, "bob", password, registrar, 40000);
        QVERIFY2(outcome.started, qPrintable(outcome.error));
        QCOMPARE(outcome.state, talvio::RegistrationState::Failed);
        QCOMPARE(outcome.message, message);
        if (!unreachable) QCOMPARE(outcome.reason, talvio::Reason::Forbidden);
        // The account may leave the core only after Failed was reported, hence the retry instead
        // of a single check.
        QTRY_VERIFY(core()->getAccountList().empty());
        QVERIFY(core()->getAuthInfoList().empty());
        QTest::qWait(300);
        core()->getConfig()->sync();
        QCOMPARE(QString::fromUtf8(configBytes()), QString::fromUtf8(withGain));
        // The assistant file's values did not stay in the configuration.
        QCOMPARE(core()->getConfig()->getFloat("sound", "mic_gain_db", 0), 4.5f);
    }

    // A failed attempt takes back what it wrote itself, not what the rest of the program wrote meanwhile; a second
    // sign-in asked of the same manager while the first runs is refused with its reason.
    void failedSignInKeepsWhatOthersWrote() {
        core()->getConfig()->setFloat("sound", "mic_gain_db", 4.5f);
        core()->getConfig()->sync();
        AccountManager manager;
        QSignalSpy spy(&manager, &AccountManager::registrationStateChanged);
        QString error;
        QVERIFY2(manager.login("bob", "not-the-password", "", "127.0.0.1", talvio::TransportType::Udp, &error,
                               registrarUri(), "", ""),
                 qPrintable(error));
        // Both writes fall between the start of the attempt and its failure. Putting back a copy
        // of the earlier configuration would lose the new key and turn 2.0 into 4.5 again, which
        // the checks at the end would catch.
        core()->getConfig()->setString("ui", "written_meanwhile", "kept");
        core()->getConfig()->setFloat("sound", "mic_gain_db", 2.0f);
        QString second;
        // No wait separates this call from the first login, so that attempt is still open.
        QVERIFY(!manager.login("carol", "pw", "", "127.0.0.1", talvio::TransportType::Udp, &second, registrarUri(), "",
                               ""));
        QCOMPARE(second, QStringLiteral("A sign-in is already in progress."));
        QTRY_VERIFY(std::any_of(spy.cbegin(), spy.cend(), [](const QList<QVariant> &args) {
            return args.at(0).value<talvio::RegistrationState>() == talvio::RegistrationState::Failed;
        }));
        QTRY_VERIFY(core()->getAccountList().empty());
        QCOMPARE(core()->getConfig()->getString("ui", "written_meanwhile", ""), std::string("kept"));
        QCOMPARE(core()->getConfig()->getFloat("sound", "mic_gain_db", 0), 2.0f);
        // Later tests share this configuration, so the extra key goes and the gain returns to 4.5.
        core()->getConfig()->cleanEntry("ui", "written_meanwhile");
        core()->getConfig()->setFloat("sound", "mic_gain_db", 4.5f);
        core()->getConfig()->sync();
    }

    // Each row spoils one address and leaves the other empty, so the expected text also shows
    // which field was refused. "sip:" has a scheme but no host.
    void refusedFormsLeaveConfiguration_data() {
        QTest::addColumn<QString>("registrar");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("error");
        QTest::newRow("registrar") << "sip:"
                                   << ""
                                   << "Registrar uri is invalid. Please make sure it matches the following format: "
                                      "sip:host>:<port>;transport=<transport> (:<port> is optional)";
        QTest::newRow("outbound proxy")
                << ""
                << "sip:"
                << "Outbound proxy uri is invalid. Please make sure it matches the following format: "
                   "sip:host>:<port>;transport=<transport> (:<port> is optional)";
    }
    void refusedFormsLeaveConfiguration() {
        QFETCH(QString, registrar);
        QFETCH(QString, proxy);
        QFETCH(QString, error);
        core()->getConfig()->sync();
        const QByteArray before = configBytes();
        AccountManager manager;
        QString text;
        QVERIFY(!manager.login("carol", "pw", "", "127.0.0.1", talvio::TransportType::Udp, &text, registrar, proxy,
                               ""));
        QCOMPARE(text, error);
        QVERIFY(core()->getAccountList().empty());
        QVERIFY(core()->getAuthInfoList().empty());
        core()->getConfig()->sync();
        QCOMPARE(QString::fromUtf8(configBytes()), QString::fromUtf8(before));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(AccountSignInTest)
#include "tst_account_signin.moc"
