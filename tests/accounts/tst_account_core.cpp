// The account core, list and proxy against a real registration: kamailio on 127.0.0.1 registers an account of the
// core that CoreModel runs on its own thread. Requests leave AccountCore as signals and come back as its properties,
// on the GUI thread; edits are saved into the account only when it takes them.
#include "accounts/AccountCore.hpp"
#include "accounts/AccountGui.hpp"
#include "accounts/AccountList.hpp"
#include "accounts/AccountModel.hpp"
#include "accounts/AccountProxy.hpp"
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/SipCoreThread.hpp"
#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/talvio.hh"

#include <QMetaProperty>
#include <QMutex>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

using kamailio::Registrar;

namespace {
// A window that records the information popups asked of it, as the program's windows show them.
class PopupWindow : public QQuickWindow {
    Q_OBJECT
public:
    QStringList descriptions;
    Q_INVOKABLE void showInformationPopup(QVariant, QVariant description, QVariant) {
        descriptions << description.toString();
    }
};
} // namespace

class TestAccountCore : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    Registrar mRegistrar;
    coretest::SipCoreThread mSip;
    std::shared_ptr<talvio::Account> mAlice;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }

    // The account object of the proxy's default account (the proxy keeps its list alive).
    QSharedPointer<AccountCore> defaultAccount(AccountProxy &proxy) {
        std::unique_ptr<AccountGui> gui(proxy.getDefaultAccount());
        return gui->mCore;
    }

    talvio::TransportType aliceTransport() {
        talvio::TransportType transport = talvio::TransportType::Udp;
        runOnSipThread([&]() { transport = mAlice->getParams()->getTransport(); });
        return transport;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QString error;
        mRegistrar.logRegisters = true;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        runOnSipThread([&]() { mAlice = mRegistrar.addAccount(mSip.core(), QStringLiteral("alice")); });
        QVERIFY(mAlice);
    }

    void cleanupTestCase() {
        runOnSipThread([this]() { mAlice.reset(); });
        QVERIFY(mSip.stop());
        mRegistrar.stop();
    }

    // The list the proxy reads is filled from the core; the registration reaches the account's properties on the
    // GUI thread, with its texts, colour and icon.
    void registrationReachesTheAccount() {
        AccountProxy proxy;
        QTRY_VERIFY(proxy.isInitialized());
        QVERIFY(proxy.getHaveAccount());
        QCOMPARE(proxy.getCount(), 1);
        auto account = defaultAccount(proxy);
        QVERIFY(account);
        QCOMPARE(account->thread(), QThread::currentThread());
        QCOMPARE(account->getIdentityAddress(), mRegistrar.aor(QStringLiteral("alice")));
        QVERIFY(account->isDefaultAccount());
        QCOMPARE(account->getDisplayName(), QStringLiteral("alice"));
        QCOMPARE(account->getTransports(), (QStringList{"UDP", "TCP", "TLS", "DTLS"}));
        QCOMPARE(account->getDialPlan().value("text").toString(), QStringLiteral(" "));
        QVERIFY(account->getDialPlans().size() > 200);
        QTRY_VERIFY(account->getRegistrationState() == TalvioEnums::RegistrationState::Ok);
        QCOMPARE(account->getHumaneReadableRegistrationState(), QStringLiteral("Connected"));
        QCOMPARE(account->getHumaneReadableRegistrationStateExplained(),
                 QStringLiteral("You are online and reachable."));

        // Switching registration off is a request: the property follows the model, then the state.
        QSet<QThread *> threads;
        QList<TalvioEnums::RegistrationState> states;
        QObject receiver; // the account outlives this test
        connect(account.get(), &AccountCore::registrationStateChanged, &receiver, [&]() {
            threads << QThread::currentThread();
            states << account->getRegistrationState();
        });
        QVERIFY(account->setProperty("registerEnabled", false));
        QVERIFY(account->getRegisterEnabled());
        QTRY_VERIFY(!account->getRegisterEnabled());
        QTRY_VERIFY(account->getRegistrationState() == TalvioEnums::RegistrationState::Cleared);
        QCOMPARE(account->getHumaneReadableRegistrationState(), QStringLiteral("Disabled"));
        emit account->lSetRegisterEnabled(true);
        QTRY_VERIFY(account->getRegistrationState() == TalvioEnums::RegistrationState::Ok);
        QCOMPARE(states.last(), TalvioEnums::RegistrationState::Ok);
        QVERIFY(states.contains(TalvioEnums::RegistrationState::Progress));
        QCOMPARE(threads, QSet<QThread *>{QThread::currentThread()});

        // The display name is the model's once it took it.
        QVERIFY(account->setProperty("displayName", QStringLiteral("Alice Example")));
        QCOMPARE(account->getDisplayName(), QStringLiteral("alice"));
        QTRY_COMPARE(account->getDisplayName(), QStringLiteral("Alice Example"));
    }

    // A save reports success only when the account took every value; a transport chosen with a new registrar
    // address is kept.
    void saveReportsOnlyWhatTheAccountTook() {
        AccountProxy proxy;
        QTRY_VERIFY(proxy.isInitialized());
        auto account = defaultAccount(proxy);
        QVERIFY(account);
        QSignalSpy saved(account.get(), &AccountCore::isSavedChanged);
        const int expire = account->getExpire();
        account->setExpire(expire + 60);
        account->setExpire(expire + 60);
        QVERIFY(!account->isSaved());
        QCOMPARE(saved.count(), 1);
        account->save();
        QTRY_VERIFY(account->isSaved());
        int stored = 0;
        runOnSipThread([&]() { stored = mAlice->getParams()->getExpires(); });
        QCOMPARE(stored, expire + 60);

        QSignalSpy failed(account.get(), &AccountCore::setValueFailed);
        const QString registrar = account->getRegistrarUri();
        account->setRegistrarUri(QStringLiteral("sip:"));
        account->save();
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(failed[0][0].toString().contains(QStringLiteral("Unable to set server address")));
        QTest::qWait(200);
        QVERIFY(!account->isSaved());
        QCOMPARE(account->getRegistrarUri(), QStringLiteral("sip:")); // kept on screen to be mended

        // The registrar text names UDP, the transport chosen is TCP: the choice wins.
        account->setRegistrarUri(QStringLiteral("sip:127.0.0.1:%1;transport=udp").arg(mRegistrar.port));
        account->setTransport(QStringLiteral("TCP"));
        account->save();
        QTRY_VERIFY(account->isSaved());
        QCOMPARE(aliceTransport(), talvio::TransportType::Tcp);
        QTRY_COMPARE(account->getTransport(), QStringLiteral("TCP"));

        account->setTransport(QStringLiteral("UDP"));
        account->save();
        QTRY_VERIFY(account->isSaved());
        QCOMPARE(aliceTransport(), talvio::TransportType::Udp);
        Q_UNUSED(registrar)

        // An edit made while a save runs is not reported as saved.
        account->setExpire(expire);
        account->save();
        account->setStunServer(QStringLiteral("stun.example.org"));
        QTest::qWait(300);
        QVERIFY(!account->isSaved());
        QCOMPARE(account->getStunServer(), QStringLiteral("stun.example.org"));
        account->setStunServer(QString());
        account->save();
        QTRY_VERIFY(account->isSaved());
    }

    // A save writes the values the user edited, not the page's copies of the others: a value the account took
    // meanwhile (as an applied configuration gives it, while the page shows edits) stays.
    void saveLeavesWhatTheUserDidNotEdit() {
        AccountProxy proxy;
        QTRY_VERIFY(proxy.isInitialized());
        auto account = defaultAccount(proxy);
        QVERIFY(account);
        const int expire = account->getExpire();
        const auto restore = qScopeGuard([&]() {
            runOnSipThread([&]() {
                auto params = mAlice->getParams()->clone();
                params->setExpires(expire);
                mAlice->setParams(params);
            });
        });
        account->setStunServer(QStringLiteral("stun.example.org"));
        QVERIFY(!account->isSaved());
        runOnSipThread([&]() {
            auto params = mAlice->getParams()->clone();
            params->setExpires(expire + 120);
            QCOMPARE(mAlice->setParams(params), 0);
        });
        account->save();
        QTRY_VERIFY(account->isSaved());
        int expires = 0;
        QString stun;
        runOnSipThread([&]() {
            expires = mAlice->getParams()->getExpires();
            auto policy = mAlice->getParams()->getNatPolicy();
            stun = policy ? QString::fromStdString(policy->getStunServer()) : QString();
        });
        QCOMPARE(expires, expire + 120);
        QCOMPARE(stun, QStringLiteral("stun.example.org"));
        QTRY_COMPARE(account->getExpire(), expire + 120);
        account->setStunServer(QString());
        account->save();
        QTRY_VERIFY(account->isSaved());
    }

    // A new meeting server of the default account tells the settings, from the GUI thread, to work out again whether
    // meetings are offered; the settings object works it out on the SIP-core thread from the default account (no
    // thread check fails) and shows it: offered with the server, not without it.
    void meetingServerChangeIsToldFromTheGuiThread() {
        AccountProxy proxy;
        QTRY_VERIFY(proxy.isInitialized());
        auto account = defaultAccount(proxy);
        QVERIFY(account);
        QSharedPointer<SettingsCore> settings;
        runOnSipThread([&]() { settings = SettingsCore::create(); });
        QVERIFY(settings);
        QTRY_VERIFY(settings->getDisableMeetingsFeature());
        const int violations = Thread::getViolationCount();
        QMutex lock;
        QList<QThread *> threads;
        auto connection = connect(
                SettingsModel::getInstance().get(), &SettingsModel::disableMeetingsFeatureChanged, this,
                [&]() {
                    QMutexLocker locker(&lock);
                    threads << QThread::currentThread();
                },
                Qt::DirectConnection);
        const auto disconnectAtEnd = qScopeGuard([&]() { disconnect(connection); });
        auto told = [&]() {
            QMutexLocker locker(&lock);
            return threads.size();
        };
        const QString server = QStringLiteral("sip:conference@127.0.0.1");
        account->setAudioVideoConferenceFactoryAddress(server);
        account->save();
        QTRY_VERIFY(account->isSaved());
        QTRY_COMPARE(account->getAudioVideoConferenceFactoryAddress(), server);
        QTRY_VERIFY(told() >= 1);
        QTRY_VERIFY(!settings->getDisableMeetingsFeature());
        account->setAudioVideoConferenceFactoryAddress(QString());
        account->save();
        QTRY_VERIFY(account->isSaved());
        QTRY_VERIFY(told() >= 2);
        QTRY_VERIFY(settings->getDisableMeetingsFeature());
        QCOMPARE(Thread::getViolationCount(), violations);
        QMutexLocker locker(&lock);
        for (auto thread : threads)
            QCOMPARE(thread, QThread::currentThread());
    }

    // The account's badge counts the unread messages the user can read and clear: a conversation of one of the PBX's
    // alias domains is hidden (its messages are copied into the home-domain conversation of the same extension), so
    // its unread messages count neither on the account's card nor in a new account object.
    void badgeLeavesHiddenAliasConversationsOut() {
        AccountProxy proxy;
        QTRY_VERIFY(proxy.isInitialized());
        auto account = defaultAccount(proxy);
        QTRY_VERIFY_WITH_TIMEOUT(account->getRegistrationState() == TalvioEnums::RegistrationState::Ok, 10000);
        auto addUnread = [](const std::shared_ptr<talvio::ChatRoom> &room) {
            auto message = talvio_chat_room_create_message_2(talvio::toC(room), "waiting", nullptr,
                                                             int(talvio::ChatMessage::State::Delivered),
                                                             ::time(nullptr), 0, 1);
            talvio_chat_message_set_to_be_stored(message, 1);
            talvio_chat_message_store(message);
            talvio_chat_message_unref(message);
        };
        // What a received message tells the accounts.
        auto announce = [this]() {
            runOnSipThread([]() { Q_EMIT CoreModel::getInstance()->unreadNotificationsChanged(); });
        };
        std::shared_ptr<talvio::ChatRoom> home, alias;
        runOnSipThread([&]() {
            auto core = mSip.core();
            core->getConfig()->setString("app", "domain_aliases", "alias.test");
            const std::string domain = mAlice->getParams()->getIdentityAddress()->getDomain();
            auto make = [&](const std::string &peer) {
                auto params = core->createConferenceParams(nullptr);
                params->enableChat(true);
                params->setAccount(mAlice);
                params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
                return core->createChatRoom(params, {talvio::Address::parse(peer)});
            };
            home = make("sip:bob@" + domain);
            alias = make("sip:bob@alias.test");
        });
        QVERIFY(home && alias);
        const int before = account->getUnreadMessageNotifications();
        runOnSipThread([&]() { addUnread(alias); });
        announce();
        runOnSipThread([&]() { addUnread(home); });
        announce();
        QTRY_COMPARE(account->getUnreadMessageNotifications(), before + 1);
        // A new account object counts as the card does.
        QSharedPointer<AccountCore> fresh;
        runOnSipThread([&]() { fresh = AccountCore::create(mAlice); });
        QCOMPARE(fresh->getUnreadNotifications(), account->getUnreadNotifications());
        fresh.reset();
        // Without the alias setting it is an ordinary conversation, shown and counted.
        runOnSipThread([&]() { mSip.core()->getConfig()->setString("app", "domain_aliases", ""); });
        announce();
        QTRY_COMPARE(account->getUnreadMessageNotifications(), before + 2);
        runOnSipThread([&]() {
            home->markAsRead();
            alias->markAsRead();
            mSip.core()->deleteChatRoom(home);
            mSip.core()->deleteChatRoom(alias);
        });
    }

    // The proxy filters literally on the identity address, in any case, and sorts it case-sensitively.
    void proxyFiltersAndSorts() {
        std::shared_ptr<talvio::Account> bob;
        runOnSipThread([&]() {
            auto core = mSip.core();
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress("sip:Bob@example.org"));
            params->enableRegister(false);
            bob = core->createAccount(params);
            QCOMPARE(core->addAccount(bob), 0);
        });
        AccountProxy proxy;
        QTRY_COMPARE(proxy.getCount(), 2);
        auto first = proxy.getAt(0).value<AccountGui *>();
        QCOMPARE(first->getCore()->getIdentityAddress(), QStringLiteral("sip:Bob@example.org"));
        delete first;
        std::unique_ptr<AccountGui> listFirst(proxy.firstAccount());
        QCOMPARE(listFirst->getCore()->getIdentityAddress(), mRegistrar.aor(QStringLiteral("alice")));
        struct Case {
            QString filter;
            int count;
        };
        for (const Case &c : {Case{"ALICE", 1}, Case{"*", 2}, Case{"", 2}, Case{".*", 0}, Case{"example.org", 1}}) {
            proxy.setFilterText(c.filter);
            QVERIFY2(proxy.getCount() == c.count, qPrintable(c.filter));
        }
        runOnSipThread([&]() { mSip.core()->removeAccount(bob); });
        proxy.setFilterText(QString());
        QTRY_COMPARE(proxy.getCount(), 1);
    }

    // Requests that carry a value out of range ask nothing; the note is limited to its size.
    void requestsOutOfRange() {
        AccountProxy proxy;
        QTRY_VERIFY(proxy.isInitialized());
        auto account = defaultAccount(proxy);
        QVERIFY(account);
        coretest::MessageLog::install();
        emit account->lSetDialPlan(QVariantMap{{"flag", ""}, {"text", "Nowhere | +999999"}});
        QTest::qWait(100);
        QVERIFY(coretest::MessageLog::contains(coretest::MessageLog::take(), "Not one of the dial plans offered"));
        coretest::MessageLog::uninstall();
        const QVariantMap france =
                account->getDialPlans().at(AccountCore::dialPlanIndex(account->getDialPlans(), "33")).toMap();
        QVERIFY(france.value("text").toString().endsWith(" | +33"));
        emit account->lSetDialPlan(france);
        QTRY_COMPARE(account->getDialPlan(), france);

        QSignalSpy presence(account.get(), &AccountCore::lSetPresence);
        QCOMPARE(account->getMaxPresenceNoteSize(), 140);
        account->setPresenceNote(QString(200, QLatin1Char('n')));
        QCOMPARE(account->getPresenceNote().size(), 140);
        QCOMPARE(presence.count(), 1);
        account->setPresenceNote(QString(150, QLatin1Char('n'))); // the same note once limited
        QCOMPARE(presence.count(), 1);
    }

    // A note whose publication is refused (publishing is off for the account) is not kept: the saved note comes
    // back on screen and the window in use says so. A refusal that comes after a newer note changes nothing.
    void refusedPresenceNoteGoesBack() {
        AccountProxy proxy;
        QTRY_VERIFY(proxy.isInitialized());
        auto account = defaultAccount(proxy);
        QVERIFY(account);
        bool publishing = true;
        std::string saved;
        runOnSipThread([&]() {
            publishing = mAlice->getParams()->publishEnabled();
            saved = mSip.core()->getConfig()->getString(AccountModel::getAccountConfigSection(mAlice), "presence_note",
                                                        "");
        });
        QVERIFY(!publishing);
        QCOMPARE(account->getPresenceNote(), QString::fromStdString(saved));
        PopupWindow window;
        Utils::setLastActiveWindow(&window);
        QSignalSpy changed(account.get(), &AccountCore::presenceChanged);
        account->setPresenceNote(QStringLiteral("Out for lunch"));
        QCOMPARE(account->getPresenceNote(), QStringLiteral("Out for lunch"));
        QTRY_COMPARE(account->getPresenceNote(), QString::fromStdString(saved));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(window.descriptions,
                 QStringList{"Your presence note could not be published: the saved note is shown again."});

        // The refusal of an older note leaves a newer one alone (its own refusal follows).
        account->setPresenceNote(QStringLiteral("newer"));
        account->onPresenceNoteRefused(QStringLiteral("older"), QString::fromStdString(saved));
        QCOMPARE(account->getPresenceNote(), QStringLiteral("newer"));
        QTRY_COMPARE(account->getPresenceNote(), QString::fromStdString(saved));
        Utils::setLastActiveWindow(nullptr);
    }

    // The lines of the registrar's log that tell a REGISTER of the user, each with its Expires header.
    QList<int> registersOf(const QString &user) {
        static const QRegularExpression line(
                QStringLiteral("REGISTER over \\w+ from \\S+ contact (.*) expires (\\S*)"));
        QList<int> expires;
        for (const QString &text : mRegistrar.log().split(QLatin1Char('\n'))) {
            const auto match = line.match(text);
            if (match.hasMatch() && match.captured(1).contains(QStringLiteral("sip:%1@").arg(user)))
                expires << match.captured(2).toInt();
        }
        return expires;
    }
    // Gives the account a new registration lifetime, which it sends at once in a REGISTER of its binding.
    void setExpires(const std::shared_ptr<talvio::Account> &account, int expires) {
        runOnSipThread([&]() {
            auto params = account->getParams()->clone();
            params->setExpires(expires);
            account->setParams(params);
        });
    }

    // A new name of the default account is announced as a change of the default account. With the desk phone
    // unused every account already registers as that mode wants, and the other accounts are left alone: no new
    // parameters, no REGISTER. Between two REGISTERs of another account with lifetimes of their own (3601, then 3602
    // seconds) the registrar sees none of that account.
    void nameEditLeavesTheOtherAccountsAlone() {
        std::shared_ptr<talvio::Account> bob;
        runOnSipThread([&]() {
            bob = mRegistrar.addAccount(mSip.core(), QStringLiteral("bob"));
            mSip.core()->setDefaultAccount(mAlice);
        });
        QVERIFY(bob);
        const auto removeBob = qScopeGuard([&]() {
            runOnSipThread([&]() {
                mSip.core()->removeAccount(bob);
                bob.reset();
            });
        });
        setExpires(bob, 3601);
        QTRY_VERIFY_WITH_TIMEOUT(registersOf(QStringLiteral("bob")).contains(3601), 10000);
        std::shared_ptr<const talvio::AccountParams> before;
        runOnSipThread([&]() { before = bob->getParams(); });

        AccountProxy proxy;
        QTRY_VERIFY(proxy.isInitialized());
        auto alice = defaultAccount(proxy);
        QVERIFY(alice);
        QCOMPARE(alice->getIdentityAddress(), mRegistrar.aor(QStringLiteral("alice")));
        const QString name = alice->getDisplayName();
        const auto restoreName = qScopeGuard([&]() { alice->setProperty("displayName", name); });
        QVERIFY(alice->setProperty("displayName", QStringLiteral("Alice Renamed")));
        QTRY_COMPARE(alice->getDisplayName(), QStringLiteral("Alice Renamed"));
        bool same = false;
        runOnSipThread([&]() { same = bob->getParams() == before; });
        QVERIFY(same);

        setExpires(bob, 3602);
        QTRY_VERIFY_WITH_TIMEOUT(registersOf(QStringLiteral("bob")).contains(3602), 10000);
        const QList<int> seen = registersOf(QStringLiteral("bob"));
        const QList<int> between =
                seen.mid(seen.lastIndexOf(3601) + 1, seen.indexOf(3602) - seen.lastIndexOf(3601) - 1);
        QVERIFY2(between.isEmpty(),
                 qPrintable(QStringLiteral("%1 REGISTER(s) of bob after the edit").arg(between.size())));
    }

    // The server refuses the account's first publication of its presence before any object shows the account (as a
    // window makes its accounts' objects after the core has started, or later): the object made then says the
    // refusal all the same (the account's listeners heard it only once, before it was there), and its own listener
    // keeps what comes later.
    void publicationAnsweredBeforeTheAccountIsShown() {
        Registrar refusing;
        refusing.refusePublish = true;
        QString error;
        QVERIFY2(refusing.start(error), qPrintable(error));
        struct Published : talvio::AccountListener {
            std::atomic<int> refusals{0};
            void onPresencePublished(const std::shared_ptr<talvio::Account> &, bool accepted,
                                     const std::string &) override {
                if (!accepted) ++refusals;
            }
        };
        auto heard = std::make_shared<Published>();
        std::shared_ptr<talvio::Account> carol;
        runOnSipThread([&]() {
            auto core = mSip.core();
            core->addAuthInfo(
                    talvio::Factory::get()->createAuthInfo("carol", "", Registrar::Password, "", "", "127.0.0.1"));
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress(refusing.aor(QStringLiteral("carol")).toStdString()));
            params->setServerAddress(
                    core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(refusing.port).toStdString()));
            params->enablePublish(true);
            carol = core->createAccount(params);
            carol->addListener(heard);
            QCOMPARE(core->addAccount(carol), 0);
        });
        auto forget = qScopeGuard([&]() {
            runOnSipThread([&]() {
                carol->removeListener(heard);
                mSip.core()->removeAccount(carol);
                carol.reset();
            });
        });
        QTRY_COMPARE(heard->refusals.load(), 1);
        QSharedPointer<AccountCore> shown;
        runOnSipThread([&]() { shown = AccountCore::create(carol); });
        QVERIFY(shown);
        QCOMPARE(shown->property("presenceRefusal").toString(), QStringLiteral("405 Method Not Allowed"));
        QCOMPARE(shown->getRegistrationState(), TalvioEnums::RegistrationState::Ok);
    }

    // The QML interface of an account, of its handle and of the proxy.
    void qmlInterface() {
        const QStringList properties{"contactAddress",
                                     "identityAddress",
                                     "pictureUri",
                                     "registrationState",
                                     "isDefaultAccount",
                                     "unreadNotifications",
                                     "unreadCallNotifications",
                                     "unreadMessageNotifications",
                                     "displayName",
                                     "dialPlans",
                                     "dialPlan",
                                     "humaneReadableRegistrationState",
                                     "humaneReadableRegistrationStateExplained",
                                     "registerEnabled",
                                     "devices",
                                     "notificationsAllowed",
                                     "mwiServerAddress",
                                     "transports",
                                     "transport",
                                     "registrarUri",
                                     "outboundProxyUri",
                                     "stunServer",
                                     "iceEnabled",
                                     "avpfEnabled",
                                     "bundleModeEnabled",
                                     "expire",
                                     "conferenceFactoryAddress",
                                     "audioVideoConferenceFactoryAddress",
                                     "limeServerUrl",
                                     "isSaved",
                                     "voicemailAddress",
                                     "presence",
                                     "presenceColor",
                                     "presenceIcon",
                                     "presenceStatus",
                                     "registrationColor",
                                     "registrationIcon",
                                     "explicitPresence",
                                     "presenceNote",
                                     "maxPresenceNoteSize",
                                     "presenceRefusal",
                                     "publishEnabled",
                                     "ccmpServerUrl",
                                     "voicemailCount",
                                     "showMwi"};
        const QMetaObject &meta = AccountCore::staticMetaObject;
        QStringList found;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            found << QString::fromLatin1(meta.property(i).name());
        QCOMPARE(found, properties);
        for (const char *method : {"removeAccount()", "save()", "undo()", "resetToAutomaticPresence()",
                                   "lSetPresence(TalvioEnums::Presence)", "lResetToAutomaticPresence()"})
            QVERIFY2(meta.indexOfMethod(method) >= 0, method);

        AccountCore account;
        QSignalSpy reset(&account, &AccountCore::lResetToAutomaticPresence);
        account.resetToAutomaticPresence();
        QCOMPARE(reset[0][0].toBool(), false);
        QCOMPARE(reset[0][1].toBool(), true);
        QSignalSpy request(&account, &AccountCore::lSetPresence);
        QMetaObject::invokeMethod(&account, "lSetPresence", Q_ARG(TalvioEnums::Presence, TalvioEnums::Presence::Busy));
        QCOMPARE(request[0][1].toBool(), true);
        QCOMPARE(request[0][2].toBool(), false);

        AccountGui empty(nullptr);
        QVERIFY(!empty.getCore());
        for (const char *property : {"defaultAccount", "haveAccount", "isInitialized"})
            QVERIFY2(AccountProxy::staticMetaObject.indexOfProperty(property) >= 0, property);
        QVERIFY(AccountProxy::staticMetaObject.indexOfMethod("firstAccount()") >= 0);
    }
};

QTEST_MAIN(TestAccountCore)
#include "tst_account_core.moc"
