// The account-creation page state against an account-manager service run by the test on 127.0.0.1: the whole road
// by e-mail with the browser check, the creation token kept for a retry with the same address (letter case aside)
// and forgotten after a refusal or a confirmation, per-field errors, phone numbers formatted by the dial plan, and
// the confirmation by code.

#include "accounts/AccountManager.hpp"
#include "accounts/RegisterPage.hpp"
#include "common/AccountManagerService.hpp"
#include "common/CoreModelFixture.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

using namespace accounttest;
using Service = accounttest::AccountManagerService;

class RegisterPageTest : public QObject {
    Q_OBJECT

    // The browser check is polled every PollMs here instead of every 2 s: the same steps, sooner.
    static constexpr int PollMs = 200;
    QTemporaryDir mDir;
    std::shared_ptr<CoreModel> mModel;
    std::unique_ptr<Service> mService;
    QList<QUrl> mOpened;

    std::shared_ptr<talvio::Core> core() { return mModel->getCore(); }
    QString configPath() { return mDir.filePath("talviorc"); }

    // The service's answers for a creation that goes through: a request token whose check is passed at the second
    // poll, the creation token, the account and the code sent.
    void answerCreation(const QByteArray &creationToken = "creation-1",
                        const QByteArray &sipAddress = "sip:newuser@service.example") {
        mService->answer(RequestTokens, 201,
                         "{\"token\":\"rq-1\",\"validation_url\":\"https://127.0.0.1:1/check/rq-1\"}");
        mService->answer(CreationTokens, 403, "{\"message\":\"not validated yet\"}");
        mService->answer(CreationTokens, 201, "{\"token\":\"" + creationToken + "\"}");
        mService->answer(Accounts, 201, "{\"sip_address\":\"" + sipAddress + "\"}");
        mService->answer(EmailCode, 200, "{}");
        mService->answer(PhoneCode, 200, "{}");
    }
    QByteArray configurationFile() {
        core()->getConfig()->sync();
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

public Q_SLOTS:
    void browse(const QUrl &url) { mOpened << url; }

private Q_SLOTS:
    void initTestCase() {
        AccountManager::setTokenPollInterval(PollMs);
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        mModel = CoreModel::create(configPath(), QThread::currentThread());
        QVERIFY(mModel);
        QVERIFY(mModel->start());
        QTRY_COMPARE(core()->getGlobalState(), talvio::GlobalState::On);
        QDesktopServices::setUrlHandler("https", this, "browse");
    }

    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler("https");
        mModel->stop();
    }

    void init() {
        mService = std::make_unique<Service>();
        QVERIFY(mService->start());
        core()->getConfig()->setString("account_creator", "url", mService->base());
        mOpened.clear();
    }

    // By e-mail: browser check, token, account, code; then a retry for the same address in other letter case
    // reuses the token (no second check); a refusal forgets it; a confirmation by code forgets it too.
    void creationByEmailAndTokenReuse() {
        RegisterPage page;
        QSignalSpy token(&page, &RegisterPage::tokenConversionSucceed);
        QSignalSpy created(&page, &RegisterPage::newAccountCreationSucceed);
        QSignalSpy failed(&page, &RegisterPage::registerNewAccountFailed);
        QSignalSpy fields(&page, &RegisterPage::errorInField);
        answerCreation();
        page.registerNewAccount("newuser", "secret-pw", "New.User@Mail.example");
        QTRY_COMPARE(created.count(), 1);
        QCOMPARE(token.count(), 1);
        QCOMPARE(mOpened.size(), 1);
        QCOMPARE(mService->last(CreationTokens).value("account_creation_request_token").toString(),
                 QStringLiteral("rq-1"));
        QCOMPARE(mService->last(Accounts).value("account_creation_token").toString(), QStringLiteral("creation-1"));
        QCOMPARE(mService->last(EmailCode).value("email").toString(), QStringLiteral("New.User@Mail.example"));
        QCOMPARE(created.first().at(0).toBool(), true);
        QCOMPARE(created.first().at(1).toString(), QStringLiteral("New.User@Mail.example"));
        QCOMPARE(created.first().at(2).toString(), QStringLiteral("sip:newuser@service.example"));

        // The service refuses two fields: one signal per field; the token stays.
        mService->answers.clear();
        mService->answer(Accounts, 422,
                         "{\"message\":\"invalid\",\"errors\":{\"username\":[\"taken\"],\"password\":\"short\"}}");
        page.registerNewAccount("newuser", "pw", "new.user@mail.EXAMPLE");
        QTRY_COMPARE(fields.count(), 2);
        QCOMPARE(token.count(), 2); // reused at once
        QCOMPARE(mService->count(RequestTokens), 1);
        QCOMPARE(mService->last(Accounts).value("account_creation_token").toString(), QStringLiteral("creation-1"));
        QStringList names{fields.at(0).at(0).toString(), fields.at(1).at(0).toString()};
        names.sort();
        QCOMPARE(names, (QStringList{"password", "username"}));

        // Another address: a new browser check.
        mService->answers.clear();
        answerCreation("creation-2");
        page.registerNewAccount("other", "secret-pw", "other@mail.example");
        QTRY_COMPARE(created.count(), 2);
        QCOMPARE(mService->count(RequestTokens), 2);
        QCOMPARE(mOpened.size(), 2);

        // A refusal without fields forgets the token: the next attempt for that address checks again.
        mService->answers.clear();
        mService->answer(Accounts, 500, "{\"message\":\"service down\"}");
        page.registerNewAccount("other", "secret-pw", "other@mail.example");
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("service down"));
        mService->answers.clear();
        answerCreation("creation-3");
        page.registerNewAccount("other", "secret-pw", "other@mail.example");
        QTRY_COMPARE(created.count(), 3);
        QCOMPARE(mService->count(RequestTokens), 3);
    }

    // A browser check that never passes: giving the request up, or starting another one, ends its polling, and the
    // given-up request reports nothing more.
    void givenUpRequestStopsPolling() {
        RegisterPage page;
        QSignalSpy token(&page, &RegisterPage::tokenConversionSucceed);
        QSignalSpy failed(&page, &RegisterPage::registerNewAccountFailed);
        mService->answer(RequestTokens, 201,
                         "{\"token\":\"rq-1\",\"validation_url\":\"https://127.0.0.1:1/check/rq-1\"}");
        mService->answer(CreationTokens, 403, "{\"message\":\"not validated yet\"}");

        const auto pollsStopAfter = [&](const std::function<void()> &giveUp) {
            const int before = mService->count(CreationTokens);
            QTRY_VERIFY(mService->count(CreationTokens) >= before + 1);
            giveUp();
            QTest::qWait(2 * PollMs); // a poll already on the wire may still arrive
            const int polls = mService->count(CreationTokens);
            QTest::qWait(3 * PollMs); // more than two poll intervals
            QCOMPARE(mService->count(CreationTokens), polls);
        };

        page.registerNewAccount("newuser", "secret-pw", "a@mail.example");
        pollsStopAfter([&]() { page.cancelRegistration(); });

        // A second request ends the first: only the second one polls, and it stops when given up too.
        const int polled = mService->count(CreationTokens);
        page.registerNewAccount("newuser", "secret-pw", "b@mail.example");
        QTRY_VERIFY(mService->count(CreationTokens) > polled);
        page.registerNewAccount("newuser", "secret-pw", "c@mail.example");
        pollsStopAfter([&]() { page.cancelRegistration(); });
        QCOMPARE(mService->last(CreationTokens).value("account_creation_request_token").toString(),
                 QStringLiteral("rq-1"));
        QCOMPARE(mService->count(RequestTokens), 3);
        QCOMPARE(token.count(), 0);
        QCOMPARE(failed.count(), 0);
    }

    // A request that has ended (created, refused, or refused for its fields) is no longer under way: leaving the
    // page afterwards gives nothing up.
    void endedRequestIsNotGivenUp_data() {
        QTest::addColumn<int>("ending"); // 0: created, 1: refused, 2: a field refused
        QTest::newRow("created") << 0;
        QTest::newRow("refused") << 1;
        QTest::newRow("a field refused") << 2;
    }
    void endedRequestIsNotGivenUp() {
        QFETCH(int, ending);
        RegisterPage page;
        QSignalSpy created(&page, &RegisterPage::newAccountCreationSucceed);
        QSignalSpy failed(&page, &RegisterPage::registerNewAccountFailed);
        QSignalSpy fields(&page, &RegisterPage::errorInField);
        answerCreation();
        if (ending == 1) mService->answers[Accounts] = {{500, "{\"message\":\"service down\"}"}};
        if (ending == 2) mService->answers[Accounts] = {{422, "{\"errors\":{\"username\":[\"taken\"]}}"}};
        page.registerNewAccount("newuser", "secret-pw", "ended@mail.example");
        QTRY_COMPARE(created.count() + failed.count() + fields.count(), 1);
        coretest::MessageLog::install();
        coretest::MessageLog::take();
        page.cancelRegistration();
        const QStringList log = coretest::MessageLog::take();
        coretest::MessageLog::uninstall();
        QVERIFY2(!coretest::MessageLog::contains(log, "Account creation request given up"), qPrintable(log.join('\n')));
    }

    // By phone: the number formatted by the dial plan of the calling code; a service that cannot send text
    // messages says so.
    void creationByPhone() {
        RegisterPage page;
        QSignalSpy created(&page, &RegisterPage::newAccountCreationSucceed);
        QSignalSpy noPhone(&page, &RegisterPage::phoneNumberValidationNotAvailable);
        QCOMPARE(RegisterPage::formatPhoneNumber("33", "06 12 34 56 78"), QStringLiteral("+33612345678"));
        answerCreation();
        page.registerNewAccount("phoneuser", "secret-pw", "", "33", "06 12 34 56 78");
        QTRY_COMPARE(created.count(), 1);
        QCOMPARE(created.first().at(0).toBool(), false);
        QCOMPARE(created.first().at(1).toString(), QStringLiteral("+33612345678"));
        QCOMPARE(mService->last(PhoneCode).value("phone").toString(), QStringLiteral("+33612345678"));

        mService->answers.clear();
        mService->answer(Accounts, 201, "{\"sip_address\":\"sip:phoneuser2@service.example\"}");
        mService->answer(PhoneCode, 422, "{\"message\":\"no sms\"}");
        page.registerNewAccount("phoneuser2", "secret-pw", "", "+33", "0612345678");
        QTRY_COMPARE(noPhone.count(), 1);
        QCOMPARE(mService->count(RequestTokens), 1); // the token of that number was reused
    }

    // Confirmation by code: success and refusal with the service's text.
    void confirmationByCode() {
        RegisterPage page;
        QSignalSpy linked(&page, &RegisterPage::linkingNewAccountWithCodeSucceed);
        QSignalSpy refused(&page, &RegisterPage::linkingNewAccountWithCodeFailed);
        mService->answer(EmailLink, 400, "{\"message\":\"wrong code\"}");
        mService->answer(EmailLink, 200, "{}");
        page.linkNewAccountUsingCode("1111", true, "sip:newuser@service.example");
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(refused.first().at(0).toString(), QStringLiteral("wrong code"));
        page.linkNewAccountUsingCode("1234", true, "sip:newuser@service.example");
        QTRY_COMPARE(linked.count(), 1);
        QCOMPARE(mService->last(EmailLink).value("code").toString(), QStringLiteral("1234"));
    }

    // The credential that a creation adds to the SIP core (and so to its configuration) serves the linking only: it
    // goes when the user leaves the code page, or quits, before linking. Nothing else goes with it: another
    // account's credential, nor one of an address that no creation of this run made.
    void credentialLeftBeforeLinking() {
        RegisterPage page;
        QSignalSpy created(&page, &RegisterPage::newAccountCreationSucceed);
        core()->addAuthInfo(
                talvio::Factory::get()->createAuthInfo("keeper", "", "keeper-pw", "", "", "service.example"));
        answerCreation("creation-4", "sip:leaver@service.example");
        page.registerNewAccount("leaver", "leaver-pw", "leaver@mail.example");
        QTRY_COMPARE(created.count(), 1);
        const QString leaver = created.first().at(2).toString();
        QCOMPARE(leaver, QStringLiteral("sip:leaver@service.example"));
        QVERIFY(core()->findAuthInfo("", "leaver", "service.example"));
        QVERIFY(configurationFile().contains("leaver-pw"));

        // The code page left: the credential goes, from the file too; the other one stays.
        page.leaveLinking(QStringLiteral("sip:keeper@service.example"));
        page.leaveLinking(leaver);
        QTRY_VERIFY(!core()->findAuthInfo("", "leaver", "service.example"));
        QVERIFY(!configurationFile().contains("leaver-pw"));
        QVERIFY(core()->findAuthInfo("", "keeper", "service.example"));

        // Quitting before the linking (the program does this while the SIP core stops).
        mService->answers.clear();
        answerCreation("creation-5", "sip:quitter@service.example");
        page.registerNewAccount("quitter", "quitter-pw", "quitter@mail.example");
        QTRY_COMPARE(created.count(), 2);
        QVERIFY(configurationFile().contains("quitter-pw"));
        AccountManager::forgetUnlinkedAccounts();
        QVERIFY(!core()->findAuthInfo("", "quitter", "service.example"));
        QVERIFY(!configurationFile().contains("quitter-pw"));
        QVERIFY(core()->findAuthInfo("", "keeper", "service.example"));
        core()->removeAuthInfo(core()->findAuthInfo("", "keeper", "service.example"));
    }
};

QTEST_MAIN(RegisterPageTest)
#include "tst_register_page.moc"
