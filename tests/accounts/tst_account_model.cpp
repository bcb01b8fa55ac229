// Account model on a running SIP core (no registrar: registration is off): each parameter setter writes its value
// into the account's parameters and announces it only then; an unreadable address is refused with its text; the
// transport survives the registrar write that follows it; removal, message waiting and presence.

#include "accounts/AccountCore.hpp"
#include "accounts/AccountList.hpp"
#include "accounts/AccountModel.hpp"
#include "bridge/Paths.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/dial_plan.hh"
#include "talvio/factory.hh"
#include "talvio/message_waiting.hh"
#include "talvio/nat_policy.hh"
#include "talvio/presence.hh"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <sys/stat.h>

// Makes the enum storable in a QVariant. transportSurvivesRegistrarWrite() needs this to read the
// announced transport back from the spy with value<talvio::TransportType>().
Q_DECLARE_METATYPE(talvio::TransportType)

using Params = std::shared_ptr<const talvio::AccountParams>;

// One SIP core serves the whole run, while the account and its model are made anew around each
// test by init() and cleanup(). Whatever a test writes elsewhere, above all in the core's
// configuration, outlives it unless the test takes it back. The helpers read the account itself
// rather than the model, so a setter is judged by what reached the SIP account.
class AccountModelTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    // Lives from initTestCase() to cleanupTestCase(), and its configuration file with it.
    std::shared_ptr<CoreModel> mModel;
    std::shared_ptr<talvio::Account> mAccount;
    // The model under test for mAccount. A test may drop it early, as
    // messageWaitingKeptBesideTheAccount() does, since resetting it again in cleanup() does
    // nothing.
    std::shared_ptr<AccountModel> mAccountModel;

    std::shared_ptr<talvio::Core> core() { return mModel->getCore(); }
    // Fetched again at each call, so a check after a setter sees the parameters now in force. They
    // are const: a test that wants to change them clones them, edits the clone and hands it to
    // setParams(). A pointer kept from before a call tells whether the parameters object was
    // replaced.
    Params params() { return mAccount->getParams(); }
    // A missing address becomes a null QString, which compares equal to "". That lets the rows of
    // setters() that clear an address use the same comparison as the rows that set one.
    static QString uri(const std::shared_ptr<const talvio::Address> &a) {
        return a ? QString::fromStdString(a->asStringUriOnly()) : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        // The run-time registration has to come before any QSignalSpy on a signal with this
        // argument type, otherwise the spy cannot record the argument.
        qRegisterMetaType<talvio::TransportType>();
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        // presence() looks at this same talviorc path to see whether the configuration was
        // written, so the two names must stay equal.
        mModel = CoreModel::create(mDir.filePath("talviorc"), QThread::currentThread());
        QVERIFY(mModel->start());
        // Runs the event loop until the core is up. A failure here makes Qt Test skip the test
        // functions, so none of them has to check the core's state.
        QTRY_COMPARE(core()->getGlobalState(), talvio::GlobalState::On);
    }

    // Each test starts from one account, dave, with registration off and a server on port 5999.
    // The tests of server address and transport rely on these starting values: a port other than
    // 5080, and UDP as the transport.
    void init() {
        auto p = core()->createAccountParams();
        p->setIdentityAddress(core()->createAddress("sip:dave@127.0.0.1"));
        p->setServerAddress(core()->createAddress("sip:127.0.0.1:5999"));
        p->enableRegister(false);
        mAccount = core()->createAccount(p);
        QCOMPARE(core()->addAccount(mAccount), 0);
        mAccountModel = Utils::makeQObject_ptr<AccountModel>(mAccount);
        // The model can get the shared pointer to itself only after makeQObject_ptr() has
        // returned, hence a separate call, made before a test uses the model.
        mAccountModel->setSelf(mAccountModel);
    }

    // Runs after a failed test too. The model goes first, then the accounts in the core, then the
    // test's own reference to the account.
    void cleanup() {
        mAccountModel.reset();
        // Goes through the core's list instead of removing mAccount alone: a test that stopped at
        // a failed check may have left a second account behind, which would upset the row counts
        // and the "proxy_0" section name that later tests expect.
        for (const auto &account : core()->getAccountList())
            core()->removeAccount(account);
        mAccount.reset();
    }

    void cleanupTestCase() { mModel->stop(); }

    // The program's account list is filled from the SIP core and follows it: accounts that come and go, the default
    // account. Every change of the accounts builds new objects, in the core's order.
    void accountListFollowsTheCore() {
        auto list = AccountList::create();
        QTRY_COMPARE(list->rowCount(), 1);
        QVERIFY(list->isInitialized());
        QVERIFY(list->getHaveAccount());
        const auto first = list->itemsAs<AccountCore>().first();
        // Rows are identified by their SIP account, not by the AccountCore object, because the
        // list builds new objects at each change. For the same reason first() is asked again below
        // instead of reusing this pointer.
        QCOMPARE(first->getAccount(), mAccount);
        QVERIFY(first->getModel());

        auto p = core()->createAccountParams();
        p->setIdentityAddress(core()->createAddress("sip:erin@127.0.0.1"));
        p->enableRegister(false);
        auto second = core()->createAccount(p);
        QCOMPARE(core()->addAccount(second), 0);
        QTRY_COMPARE(list->rowCount(), 2);
        QCOMPARE(list->itemsAs<AccountCore>().first()->getAccount(), mAccount);
        QCOMPARE(list->itemsAs<AccountCore>().last()->getAccount(), second);

        core()->setDefaultAccount(second);
        // The list catches up with the core through the event loop, so the default may still be
        // null or the former one at first. The null test has to come before the dereference on
        // each retry.
        QTRY_VERIFY(list->getDefaultAccountCore() && list->getDefaultAccountCore()->getAccount() == second);

        core()->removeAccount(second);
        QTRY_COMPARE(list->rowCount(), 1);
        QCOMPARE(list->itemsAs<AccountCore>().first()->getAccount(), mAccount);
        // Once the default account is gone, either no default or the remaining account is
        // accepted. What fails is a default that still points at the removed account.
        QVERIFY(!list->getDefaultAccountCore() || list->getDefaultAccountCore()->getAccount() == mAccount);
    }

    // A presence the user chose is published again by a new list only when the SIP core does not hold it: rebuilding
    // the list (every account change does) sends nothing more. The PUBLISH requests are counted at a registrar.
    void rebuiltListPublishesNoHeldPresence() {
        kamailio::Registrar registrar;
        registrar.authenticateEvents = true; // a log line for each PUBLISH accepted
        QString error;
        QVERIFY2(registrar.start(error), qPrintable(error));
        auto account = registrar.addAccount(core(), QStringLiteral("dana"));
        QVERIFY(account);
        // Publishing is switched on in a clone of the account's parameters, and the wait for Ok
        // below lets the registration finish before any PUBLISH is counted.
        auto p = account->getParams()->clone();
        p->enablePublish(true);
        QCOMPARE(account->setParams(p), 0);
        QTRY_COMPARE(account->getState(), talvio::RegistrationState::Ok);
        // Counts over the registrar's whole log, so the figure only grows. The checks therefore
        // compare with a value taken beforehand: before + 1 after the user's choice, before + 2
        // after the return to automatic.
        const auto publishes = [&registrar]() { return int(registrar.log().count("accepted PUBLISH of dana")); };
        auto list = AccountList::create();
        QTRY_COMPARE(list->rowCount(), 2);
        // Looks the row up anew at each call, since a rebuild replaces the AccountCore objects. It
        // gives null while the account has no row, which is why the wait after the rebuild tests
        // the pointer before comparing it.
        const auto coreOf = [&list, &account]() -> QSharedPointer<AccountCore> {
            for (const auto &each : list->itemsAs<AccountCore>())
                if (each && each->getAccount() == account) return each;
            return nullptr;
        };
        auto first = coreOf();
        QVERIFY(first);
        const int before = publishes();
        coretest::MessageLog::install();
        // The flags are those of AccountModel::setPresence(): true marks a choice of the user, and
        // the last one, false here, would ask for the return to automatic presence.
        emit first->lSetPresence(TalvioEnums::Presence::DoNotDisturb, true, false);
        QTRY_VERIFY(first->getExplicitPresence() == TalvioEnums::Presence::DoNotDisturb);
        QTRY_COMPARE(publishes(), before + 1);
        // Drops the messages gathered so far. The user's own request just above may be among them
        // and would otherwise be taken for one made by the rebuild.
        coretest::MessageLog::take();
        emit list->lUpdate(false);
        // A different object shows that the rebuild has happened. The comparison is reliable
        // because first still holds the old object, so its address cannot be given to the new one.
        QTRY_VERIFY(coreOf() && coreOf() != first);
        // Lets events already queued by the new objects run before the log is read, so that a
        // presence request posted during the rebuild would still be seen.
        QCoreApplication::processEvents();
        const QStringList log = coretest::MessageLog::take();
        coretest::MessageLog::uninstall();
        QVERIFY2(!coretest::MessageLog::contains(log, "presence set request"), qPrintable(log.join('\n')));
        QVERIFY(coreOf()->getExplicitPresence() == TalvioEnums::Presence::DoNotDisturb);
        // Nothing reaches the registrar over a span in which a publish would long have arrived; then the user's own
        // change does, alone.
        QTest::qWait(1500);
        QCOMPARE(publishes(), before + 1);
        emit coreOf()->lSetPresence(TalvioEnums::Presence::Online, false, true);
        QTRY_COMPARE(publishes(), before + 2);
        // The wait above ends as soon as the count reaches before + 2. This further span gives a
        // surplus PUBLISH time to show up.
        QTest::qWait(500);
        QCOMPARE(publishes(), before + 2);
        core()->removeAccount(account);
    }

    // Whether a new list publishes a chosen presence again is judged on each account's own presence, not on the
    // default account's: an account whose choice only the configuration holds (an earlier run) publishes it even
    // when the default account holds the same; one that holds its choice sends nothing, whatever the default holds.
    void rebuiltListComparesEachAccountWithItsOwnPresence_data() {
        QTest::addColumn<bool>("accountHoldsItsChoice");
        QTest::newRow("the default account holds the same choice: published") << false;
        QTest::newRow("the account holds its choice, the default another: nothing sent") << true;
    }
    void rebuiltListComparesEachAccountWithItsOwnPresence() {
        QFETCH(bool, accountHoldsItsChoice);
        auto p = params()->clone();
        p->enablePublish(true);
        QCOMPARE(mAccount->setParams(p), 0);
        // The default is set explicitly because both cases turn on which account is the default;
        // it is checked again before the list is built.
        core()->setDefaultAccount(mAccount);
        auto q = core()->createAccountParams();
        q->setIdentityAddress(core()->createAddress("sip:erin@127.0.0.1"));
        q->setServerAddress(core()->createAddress("sip:127.0.0.1:5999"));
        q->enableRegister(false);
        q->enablePublish(true);
        auto other = core()->createAccount(q);
        QCOMPARE(core()->addAccount(other), 0);
        auto otherModel = Utils::makeQObject_ptr<AccountModel>(other);
        otherModel->setSelf(otherModel);
        auto config = core()->getConfig();
        const std::string otherSection = AccountModel::getAccountConfigSection(other);
        // Runs at every exit, including the early return of a failed check. The configuration is
        // shared by all tests, so a leftover explicit_presence would be read as a user's choice by
        // a later account that gets the same section. The section of the other account was taken
        // while that account was still in the core.
        const auto restore = qScopeGuard([&]() {
            config->cleanEntry(AccountModel::getAccountConfigSection(mAccount), "explicit_presence");
            config->cleanEntry(otherSection, "explicit_presence");
            core()->removeAccount(other);
        });
        // Each case is built so that a comparison with the default account gives the wrong answer.
        // True: the other account holds Busy and the default Online, so comparing with the default
        // would find a difference and publish. False: the default holds Busy and the other account
        // has Busy in the configuration alone, so comparing with the default would find them equal
        // and send nothing.
        if (accountHoldsItsChoice) {
            otherModel->setPresence(TalvioEnums::Presence::Busy, true, false, "");
            mAccountModel->setPresence(TalvioEnums::Presence::Online, false, false, "");
        } else {
            mAccountModel->setPresence(TalvioEnums::Presence::Busy, true, false, "");
            // Written straight to the configuration, past the model, so the SIP account itself has
            // no presence yet. This stands for a choice left by an earlier run.
            config->setString(otherSection, "explicit_presence", "Busy");
        }
        QCOMPARE(core()->getDefaultAccount(), mAccount);
        // Setting a presence gives the account another presence model object, so pointer equality
        // later means that nothing was set again.
        const auto before = other->getPresenceModel();
        auto list = AccountList::create();
        QTRY_COMPARE(list->rowCount(), 2);
        if (accountHoldsItsChoice) {
            // An absence cannot be waited for, so the test lets a fixed span pass after the list
            // is filled and then checks that the object is still the same.
            QTest::qWait(500);
            QCOMPARE(other->getPresenceModel(), before);
        } else {
            QVERIFY(!before);
            QTRY_VERIFY(other->getPresenceModel() && other->getPresenceModel()->getActivity());
            QCOMPARE(other->getPresenceModel()->getActivity()->getType(), talvio::PresenceActivity::Type::Busy);
        }
    }

    // Each row names a key of the table in setters(), the text to set and the expected refusal.
    // Values are text for all types: setters() turns "1" into true and "1200" into a number. A
    // refusal text is compared in full, so rewording a message in the model means changing it here
    // too.
    void setters_data() {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("failure"); // empty: the value is taken
        QTest::newRow("registrar") << "registrar"
                                   << "sip:127.0.0.1:5080"
                                   << "";
        QTest::newRow("registrar unreadable") << "registrar"
                                              << "sip:"
                                              << "Unable to set server address, failed creating address from sip:";
        // An empty registrar is refused, unlike an empty voicemail or conference factory address,
        // which clears the value. The expected text ends in a space because the empty address is
        // appended to it.
        QTest::newRow("registrar empty") << "registrar"
                                         << ""
                                         << "Unable to set server address, failed creating address from ";
        QTest::newRow("outbound proxy") << "proxy"
                                        << "sip:proxy.example.org;transport=tcp"
                                        << "";
        QTest::newRow("outbound proxy unreadable")
                << "proxy"
                << "sip:"
                << "Unable to set outbound proxy uri from address sip:. Please make sure it matches the following "
                   "format: sip:host>:<port>;transport=<transport> (:<port> is optional)";
        QTest::newRow("mwi server") << "mwi"
                                    << "sip:mwi@example.org"
                                    << "";
        QTest::newRow("mwi server unreadable")
                << "mwi"
                << "sip:"
                << "Unable to set voicemail server address, failed creating address from sip:";
        QTest::newRow("voicemail") << "voicemail"
                                   << "sip:vm@example.org"
                                   << "";
        QTest::newRow("voicemail empty") << "voicemail"
                                         << ""
                                         << "";
        QTest::newRow("voicemail unreadable") << "voicemail"
                                              << "sip:"
                                              << "Unable to set voicemail address, failed creating address from sip:";
        QTest::newRow("conference factory") << "conference"
                                            << "sip:conf@example.org"
                                            << "";
        QTest::newRow("conference factory empty") << "conference"
                                                  << ""
                                                  << "";
        QTest::newRow("conference factory unreadable")
                << "conference"
                << "sip:"
                << "Unable to set the conversation server address, failed creating address from sip:";
        QTest::newRow("video conference factory") << "avconference"
                                                  << "sip:vconf@example.org"
                                                  << "";
        QTest::newRow("video conference factory unreadable")
                << "avconference"
                << "sip:"
                << "Unable to set the meeting server address, failed creating address from sip:";
        QTest::newRow("stun") << "stun"
                              << "stun.example.org"
                              << "";
        // Clearing the server must also switch STUN off: the check wants a NAT policy whose server
        // is empty and whose stunEnabled() is false.
        QTest::newRow("stun off") << "stun"
                                  << ""
                                  << "";
        QTest::newRow("lime") << "lime"
                              << "https://lime.example.org"
                              << "";
        QTest::newRow("ccmp") << "ccmp"
                              << "https://ccmp.example.org"
                              << "";
        QTest::newRow("expire") << "expire"
                                << "1200"
                                << "";
        QTest::newRow("ice on") << "ice"
                                << "1"
                                << "";
        QTest::newRow("avpf on") << "avpf"
                                 << "1"
                                 << "";
        QTest::newRow("avpf off") << "avpf"
                                  << "0"
                                  << "";
        QTest::newRow("bundle on") << "bundle"
                                   << "1"
                                   << "";
        QTest::newRow("outbound proxy on") << "proxyon"
                                           << "1"
                                           << "";
        QTest::newRow("register on") << "register"
                                     << "1"
                                     << "";
    }
    // Runs one row: it finds the setter by name, watches its change signal and setValueFailed,
    // calls it once and expects exactly one of the two signals. Success is read from the account's
    // parameters, not from the model's getters.
    void setters() {
        QFETCH(QString, setter);
        QFETCH(QString, value);
        QFETCH(QString, failure);
        // True for "1" alone. For rows such as "1200" it is false and unused, since those lambdas
        // read value or text instead.
        const bool on = value == "1";
        const std::string text = value.toStdString();
        struct Row {
            std::function<void()> set;
            std::function<bool()> taken; // the account's parameters hold the value
            // Kept as a SIGNAL() string because the signals carry different argument types
            // (QString, int, bool), and a plain string lets a single field and a single spy
            // constructor serve them all.
            const char *signal;
        };
        // The lambdas below capture this pointer and the other locals by reference, so they must
        // not be kept beyond this function.
        AccountModel *m = mAccountModel.get();
        const QHash<QString, Row> rows = {
                {"registrar",
                 {[&] { m->setRegistrarUri(value); }, [&] { return uri(params()->getServerAddress()) == value; },
                  SIGNAL(registrarUriChanged(QString))}},
                {"proxy",
                 {[&] { m->setOutboundProxyUri(value); },
                  [&] {
                      // Exactly one route is expected, compared with its parameters: for the row
                      // with ";transport=tcp" the transport has to come back as well.
                      auto routes = params()->getRoutesAddresses();
                      return routes.size() == 1 && routes.front()->asString() == text;
                  },
                  SIGNAL(outboundProxyUriChanged(QString))}},
                {"mwi",
                 {[&] { m->setMwiServerAddress(value); }, [&] { return uri(params()->getMwiServerAddress()) == value; },
                  SIGNAL(mwiServerAddressChanged(QString))}},
                {"voicemail",
                 {[&] { m->setVoicemailAddress(value); }, [&] { return uri(params()->getVoicemailAddress()) == value; },
                  SIGNAL(voicemailAddressChanged(QString))}},
                {"conference",
                 {[&] { m->setConferenceFactoryAddress(value); },
                  [&] { return uri(params()->getConferenceFactoryAddress()) == value; },
                  SIGNAL(conferenceFactoryAddressChanged(QString))}},
                {"avconference",
                 {[&] { m->setAudioVideoConferenceFactoryAddress(value); },
                  [&] { return uri(params()->getAudioVideoConferenceFactoryAddress()) == value; },
                  SIGNAL(audioVideoConferenceFactoryAddressChanged(QString))}},
                {"stun",
                 {[&] { m->setStunServer(value); },
                  [&] {
                      auto policy = params()->getNatPolicy();
                      return policy && policy->getStunServer() == text && policy->stunEnabled() == !value.isEmpty();
                  },
                  SIGNAL(stunServerChanged(QString))}},
                {"lime",
                 {[&] { m->setLimeServerUrl(value); }, [&] { return params()->getLimeServerUrl() == text; },
                  SIGNAL(limeServerUrlChanged(QString))}},
                {"ccmp",
                 {[&] { m->setCcmpServerUrl(value); }, [&] { return params()->getCcmpServerUrl() == text; },
                  SIGNAL(ccmpServerUrlChanged(QString))}},
                {"expire",
                 {[&] { m->setExpire(value.toInt()); }, [&] { return params()->getExpires() == value.toInt(); },
                  SIGNAL(expireChanged(int))}},
                {"ice",
                 {[&] { m->setIceEnabled(on); },
                  [&] { return params()->getNatPolicy() && params()->getNatPolicy()->iceEnabled() == on; },
                  SIGNAL(iceEnabledChanged(bool))}},
                {"avpf",
                 {[&] { m->setAvpfEnabled(on); }, [&] { return params()->getAvpfMode() == (on ? 1 : 0); },
                  SIGNAL(avpfEnabledChanged(bool))}},
                {"bundle",
                 {[&] { m->setBundleModeEnabled(on); }, [&] { return params()->rtpBundleEnabled() == on; },
                  SIGNAL(bundleModeEnabledChanged(bool))}},
                {"proxyon",
                 {[&] { m->setOutboundProxyEnabled(on); }, [&] { return params()->outboundProxyEnabled() == on; },
                  SIGNAL(outboundProxyEnabledChanged(bool))}},
                {"register",
                 {[&] { m->setRegisterEnabled(on); }, [&] { return params()->registerEnabled() == on; },
                  SIGNAL(registerEnabledChanged(bool))}},
        };
        // Must precede the lookup: for an unknown key QHash gives a default-made Row, whose empty
        // set function would throw when called.
        QVERIFY(rows.contains(setter));
        const Row &row = rows[setter];
        QSignalSpy changed(m, row.signal);
        QSignalSpy failed(m, &AccountModel::setValueFailed);
        // Holding the old parameters keeps their address from being reused, so the pointer
        // comparison in the refusal branch proves that no new parameters were put in place.
        const Params before = params();
        row.set();
        if (failure.isEmpty()) {
            QVERIFY(row.taken());
            QCOMPARE(failed.count(), 0);
            // "voicemail empty" on an account without voicemail address changes nothing visible but is announced.
            QCOMPARE(changed.count(), 1);
        } else {
            QCOMPARE(params(), before); // nothing applied
            QCOMPARE(changed.count(), 0);
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.at(0).at(0).toString(), failure);
        }
    }

    void mwiServerUnchangedIsSilent() {
        QSignalSpy changed(mAccountModel.get(), &AccountModel::mwiServerAddressChanged);
        mAccountModel->setMwiServerAddress(""); // none set, none asked
        QCOMPARE(changed.count(), 0);
        mAccountModel->setMwiServerAddress("sip:mwi@example.org");
        // The same address a second time must not be announced. Of the three calls only the middle
        // one changes the value, hence a count of 1.
        mAccountModel->setMwiServerAddress("sip:mwi@example.org");
        QCOMPARE(changed.count(), 1);
    }

    void transportSurvivesRegistrarWrite() {
        QSignalSpy transport(mAccountModel.get(), &AccountModel::transportChanged);
        // The second argument decides whether the transport is written to the account at once.
        // With false, UDP stays in the parameters and no signal is sent.
        mAccountModel->setTransport(talvio::TransportType::Tcp, false);
        QCOMPARE(params()->getTransport(), talvio::TransportType::Udp); // not applied, not announced
        QCOMPARE(transport.count(), 0);
        mAccountModel->setTransport(talvio::TransportType::Tcp, true);
        QCOMPARE(params()->getTransport(), talvio::TransportType::Tcp);
        // The account core writes the registrar text right after the transport.
        mAccountModel->setRegistrarUri("sip:127.0.0.1:5080");
        QCOMPARE(params()->getTransport(), talvio::TransportType::Tcp);
        // The port shows that the registrar text really was applied, 5999 having become 5080, so
        // the TCP found above was kept through a real change of address.
        QCOMPARE(params()->getServerAddress()->getPort(), 5080);
        // Looks at the last announcement and not at the number of them: the registrar write may
        // announce the transport again, provided it is still TCP.
        QCOMPARE(transport.last().at(0).value<talvio::TransportType>(), talvio::TransportType::Tcp);
        // A registrar text that names its own transport wins.
        mAccountModel->setRegistrarUri("sip:127.0.0.1:5080;transport=udp");
        QCOMPARE(params()->getTransport(), talvio::TransportType::Udp);
    }

    void dialPlans() {
        auto p = params()->clone();
        // Starts from a known French plan, so that a refused index which still cleared or replaced
        // the prefix would be noticed.
        p->setInternationalPrefix("33");
        p->setInternationalPrefixIsoCountryCode("FR");
        mAccount->setParams(p);
        QSignalSpy spy(mAccountModel.get(), &AccountModel::dialPlanChanged);
        const auto plans = talvio::Factory::get()->getDialPlans();
        // An index outside the list is refused and changes nothing.
        for (int index : {-2, int(plans.size()), 100000})
            mAccountModel->setDialPlan(index);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(params()->getInternationalPrefix(), std::string("33"));
        // A position in the list gives that country's calling code and ISO code.
        int german = 0;
        // The position is found by ISO code, so the test does not depend on the order of the list.
        // Without a "DE" entry the counter ends at plans.size(), and the check after the loop
        // stops the test before that index is used.
        for (const auto &plan : plans) {
            if (plan->getIsoCountryCode() == "DE") break;
            ++german;
        }
        QVERIFY(german < int(plans.size()));
        mAccountModel->setDialPlan(german);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toInt(), german);
        QCOMPARE(params()->getInternationalPrefix(), std::string("49"));
        QCOMPARE(params()->getInternationalPrefixIsoCountryCode(), std::string("DE"));
        // section(' ', 1) drops everything up to the first space, so the text in front of the
        // country name is not checked.
        QCOMPARE(AccountModel::dialPlanAsString(*std::next(plans.begin(), german)).section(' ', 1),
                 QStringLiteral("Germany | +49"));
        // -1 clears both.
        mAccountModel->setDialPlan(-1);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(params()->getInternationalPrefix(), std::string());
        QCOMPARE(params()->getInternationalPrefixIsoCountryCode(), std::string());
    }

    void messageWaitingKeptBesideTheAccount() {
        std::string error;
        auto mwi = talvio::MessageWaitingIndication::parse(
                "Messages-Waiting: yes\r\nVoice-Message: 3/1 (1/0)\r\nFax-Message: 2/0\r\n", error);
        QVERIFY2(mwi, error.c_str());
        QSignalSpy count(mAccountModel.get(), &AccountModel::voicemailCountChanged);
        QSignalSpy show(mAccountModel.get(), &AccountModel::showMwiChanged);
        mAccountModel->onMessageWaitingIndicationChanged(mAccount, mwi);
        // The body has two message lines, voice and fax, and the count is announced twice, while
        // the change of the waiting flag is announced once.
        QCOMPARE(count.count(), 2);
        QCOMPARE(show.count(), 1);
        QVERIFY(mAccountModel->getShowMwi());
        const int last = count.last().at(0).toInt();
        // A model made again for the same account sees the same values.
        mAccountModel.reset();
        // The new model has received no notification of its own, so its values can come only from
        // the record kept beside the account. Removing that record makes the same live model
        // report 0.
        auto again = Utils::makeQObject_ptr<AccountModel>(mAccount);
        QCOMPARE(again->getVoicemailCount(), last);
        QVERIFY(again->getShowMwi());
        AccountModel::removeUserData(mAccount);
        QCOMPARE(again->getVoicemailCount(), 0);
    }

    // The voicemail counts kept beside an account do not keep it alive once the core and the program let it go
    // without removing it through this model (provisioning replaces the accounts).
    void messageWaitingDoesNotKeepARemovedAccount() {
        auto p = core()->createAccountParams();
        p->setIdentityAddress(core()->createAddress("sip:erin@127.0.0.1"));
        p->enableRegister(false);
        auto account = core()->createAccount(p);
        QCOMPARE(core()->addAccount(account), 0);
        std::string error;
        auto mwi = talvio::MessageWaitingIndication::parse("Messages-Waiting: yes\r\nVoice-Message: 2/0\r\n", error);
        QVERIFY2(mwi, error.c_str());
        {
            // The inner block ends the model's life before the account is released; a model still
            // alive could hold the account and hide what is being tested.
            auto model = Utils::makeQObject_ptr<AccountModel>(account);
            model->onMessageWaitingIndicationChanged(account, mwi);
            QCOMPARE(model->getVoicemailCount(), 2);
        }
        // A weak pointer, so that the test itself does not keep the record alive. The shared
        // pointer returned by getUserData() is gone at the end of this statement.
        const std::weak_ptr<AccountUserData> record = AccountModel::getUserData(account);
        QVERIFY(!record.expired());
        std::weak_ptr<talvio::Account> gone = account;
        core()->removeAccount(account);
        account.reset();
        // After the core's removal and the reset of the test's own reference, the wait lets the
        // event loop drop references still held there. If the record kept the account alive, this
        // would time out.
        QTRY_VERIFY(gone.expired());
        // The record went with the account's removal, before any further write.
        QVERIFY(record.expired());
        // The next write forgets the entry of the account that went.
        mAccountModel->onMessageWaitingIndicationChanged(mAccount, mwi);
        QCOMPARE(mAccountModel->getVoicemailCount(), 2);
        AccountModel::removeUserData(mAccount);
    }

    void registrationStatesAndRemoval() {
        QSignalSpy states(mAccountModel.get(), &AccountModel::registrationStateChanged);
        QSignalSpy removed(mAccountModel.get(), &AccountModel::removed);
        // The handler is called directly, as if the core had reported the state. Cleared counts as
        // a plain state change here because removeAccount() has not been called yet.
        mAccountModel->onRegistrationStateChanged(mAccount, talvio::RegistrationState::Cleared, "");
        QCOMPARE(removed.count(), 0); // no removal asked
        QCOMPARE(states.count(), 1);
        // A disabled account is completed by the core's account-removed report.
        mAccountModel->removeAccount();
        QTRY_COMPARE(removed.count(), 1);
        QVERIFY(core()->getAccountList().empty());
    }

    void presence() {
        auto p = params()->clone();
        p->enablePublish(true);
        QCOMPARE(mAccount->setParams(p), 0);
        auto config = core()->getConfig();
        const std::string section = AccountModel::getAccountConfigSection(mAccount);
        // The number is the account's place in the core, so 0 holds only because cleanup() left no
        // other account behind.
        QCOMPARE(section, std::string("proxy_0"));
        QSignalSpy spy(mAccountModel.get(), &AccountModel::presenceChanged);
        mAccountModel->setPresence(TalvioEnums::Presence::Busy, true, false, "in a meeting");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(config->getString(section, "explicit_presence", ""), std::string("Busy"));
        QCOMPARE(config->getString(section, "presence_note", ""), std::string("in a meeting"));
        QCOMPARE(mAccount->getPresenceModel()->getActivity()->getType(), talvio::PresenceActivity::Type::Busy);
        // An automatic update does not override the user's choice.
        mAccountModel->setPresence(TalvioEnums::Presence::Away, false, false, "");
        QCOMPARE(spy.count(), 1);
        // Offline: no notifications, no subscriptions.
        mAccountModel->setPresence(TalvioEnums::Presence::Offline, true, false, "");
        QVERIFY(!mAccountModel->getNotificationsAllowed());
        QVERIFY(!core()->isFriendListSubscriptionEnabled());
        // Back to automatic.
        mAccountModel->setPresence(TalvioEnums::Presence::Online, false, true, "");
        QVERIFY(!config->hasEntry(section, "explicit_presence"));
        QVERIFY(mAccountModel->getNotificationsAllowed());
        QVERIFY(core()->isFriendListSubscriptionEnabled());
        QCOMPARE(spy.count(), 3);
        // The presence held asked again (the calls ask at every state of a call): nothing published, the file not
        // written again (it is replaced whole when it is); another note is a change.
        const auto held = mAccount->getPresenceModel();
        // A file that is replaced whole gets another inode number, so comparing the numbers shows
        // a rewrite even when the content and the time stamp would not. A failed stat gives 0,
        // which the check below rules out for the starting value.
        const auto fileInode = [this]() {
            struct stat status {};
            return ::stat(QFile::encodeName(mDir.filePath("talviorc")).constData(), &status) == 0 ? status.st_ino
                                                                                                  : ino_t(0);
        };
        const ino_t written = fileInode();
        QVERIFY(written != 0);
        mAccountModel->setPresence(TalvioEnums::Presence::Online, false, false, "");
        QCOMPARE(mAccount->getPresenceModel(), held);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(fileInode(), written);
        mAccountModel->setPresence(TalvioEnums::Presence::Online, false, false, "back soon");
        QVERIFY(mAccount->getPresenceModel() != held);
        QCOMPARE(mAccount->getPresenceModel()->getNote("")->getContent(), std::string("back soon"));
        QCOMPARE(spy.count(), 4);
        // Checked without waiting: the file must have been written by the time setPresence()
        // returns.
        QVERIFY(fileInode() != written);
        // Publishing off: nothing at all.
        p = params()->clone();
        p->enablePublish(false);
        mAccount->setParams(p);
        mAccountModel->setPresence(TalvioEnums::Presence::Busy, true, false, "x");
        QCOMPARE(spy.count(), 4);
        QVERIFY(config->getString(section, "presence_note", "") != "x");
    }

    void pictureFileRemovedOnlyInsideAvatars() {
        // The path is expected to end with a separator, since file names are appended to it
        // directly below.
        const QString avatars = Paths::getAvatarsDirPath();
        QVERIFY(QDir().mkpath(avatars));
        auto touch = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly);
        };
        const QString outside = mDir.filePath("outside.png");
        QVERIFY(touch(outside));
        QVERIFY(touch(avatars + "a.png"));
        // A previous picture outside the avatars folder is never removed, nor one reached through "..".
        mAccountModel->setPictureUri(outside);
        // The file at risk in each call is the picture set before it. This call puts the outside
        // file at risk, and the next one the path with "..", so the outside file is checked only
        // after both.
        mAccountModel->setPictureUri("image://avatar/../../outside.png");
        mAccountModel->setPictureUri("image://avatar/a.png");
        QVERIFY(QFile::exists(outside));
        // Setting the same URI again keeps the file the account points at.
        mAccountModel->setPictureUri("image://avatar/a.png");
        QVERIFY(QFile::exists(avatars + "a.png"));
        QCOMPARE(params()->getPictureUri(), std::string("image://avatar/a.png"));
        // A new picture replaces the old file.
        mAccountModel->setPictureUri("image://avatar/b.png");
        QVERIFY(!QFile::exists(avatars + "a.png"));
    }
};

// Supplies a main() with a QCoreApplication: the waits above need an event loop but no display.
// The .moc include after it is needed because a class with Q_OBJECT is defined in this source
// file.
QTEST_GUILESS_MAIN(AccountModelTest)
#include "tst_account_model.moc"
