#pragma once
// The program's own cores for the view tests, made over a SIP core started by the test: the documents read the
// members the real classes have, and a page that calls a member no class has fails its test. Seen by QML as the
// context property "realCores".
//
// The SIP core runs on a thread of its own under CoreModel, with the account sip:me@127.0.0.1 (no registration); a
// peer core on 127.0.0.1 takes the calls placed to it and lets them ring. A test moves a core to the state it needs
// through the setters that the core's model calls when the SIP core reports a change (setCall, setAccount).

#include "ViewTestSupport.hpp"
#include "accounts/AccountCore.hpp"
#include "accounts/AccountGui.hpp"
#include "bridge/AppContext.hpp"
#include "bridge/Paths.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryGui.hpp"
#include "calls/CallList.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/HandWrittenSipPeer.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/LoopbackHttpServer.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceInfoCore.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/RemotePhonebookSync.hpp"
#include "crm/CrmModel.hpp"
#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"
#include "media/VideoSourceDescriptorCore.hpp"
#include "platform/ExternalUrl.hpp"
#include "settings/SettingsCore.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/talvio.hh"

#include <QBuffer>
#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJSEngine>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>
#include <QVariantMap>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <vector>

// The application as the lookups and popups of the utilities see it, while a test acts as one: the SIP core is
// started and the window given is the main window; nothing else is there.
class WindowContext : public EmptyAppContext {
public:
    QPointer<QQuickWindow> mWindow;
    // The calls window when the test gives one (the program makes it hidden, before any call).
    QPointer<QQuickWindow> mCallsWindow;
    // Whether the SIP core is there for the application (off while it restarts).
    bool mCoreStarted = true;
    bool getCoreStarted() const override { return mCoreStarted; }
    QQuickWindow *getMainWindow() const override { return mWindow; }
    QQuickWindow *getCallsWindow() const override { return mCallsWindow; }
    QQuickWindow *getOrCreateCallsWindow(QVariant) override { return mCallsWindow; }
    QSharedPointer<ChatList> getChatList() const override { return mChats; }
    QSharedPointer<ChatCore> findChat(const QString &identifier) const override {
        return mChats ? mChats->findChatByIdentifier(identifier) : nullptr;
    }
    QSharedPointer<ChatList> mChats;
    // The calendar date as the application tells it: turnDate tells the receivers that still exist that it changed.
    QMetaObject::Connection onCurrentDateChanged(QObject *receiver, std::function<void()> slot) override {
        mDateSlots.emplace_back(receiver, std::move(slot));
        return {};
    }
    void turnDate() {
        const auto told = mDateSlots;
        for (const auto &[receiver, slot] : told)
            if (receiver) slot();
    }
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> mDateSlots;
};

class RealCores : public QObject {
    Q_OBJECT
    // The address of the core's own account.
    Q_PROPERTY(QString localAddress READ localAddress CONSTANT)

public:
    // Made and destroyed in RealCores.cpp, compiled once: their code (every member's) is not the tests' to compile.
    explicit RealCores(QObject *parent = nullptr);
    ~RealCores() override;

    // Starts the SIP core (with its account, unless told otherwise) and the peer; false when either did not start.
    bool start(bool withAccount = true);

    // Adds the core's own account, sip:me@127.0.0.1, as its default account, or removes it.
    Q_INVOKABLE void setOwnAccount(bool present) {
        mSip.run([this, present]() {
            auto core = mSip.core();
            if (!present) {
                if (mOwnAccount) core->removeAccount(mOwnAccount);
                mOwnAccount = nullptr;
                return;
            }
            if (mOwnAccount) return;
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress("sip:me@127.0.0.1"));
            params->enableRegister(false);
            mOwnAccount = core->createAccount(params);
            core->addAccount(mOwnAccount);
            core->setDefaultAccount(mOwnAccount);
        });
    }

    // Leaves the core without a default account (the core makes another account the default when the default one
    // goes).
    Q_INVOKABLE void clearDefaultAccount() {
        mSip.run([this]() { mSip.core()->setDefaultAccount(nullptr); });
    }

    void stop();

    QString localAddress() const { return QStringLiteral("sip:me@127.0.0.1"); }

    // Runs the function on the SIP-core thread and waits for it; the core's model, for the runners' own set-up.
    template <class F> void run(F function) { mSip.run(function); }
    std::shared_ptr<CoreModel> model() const { return mSip.model(); }
    std::shared_ptr<talvio::Core> core() const { return mSip.core(); }

    // A call placed by the core to the user at the peer, once it rings there; the values are then set as setCall
    // sets them. Null when the call did not ring. Unless told otherwise, it has a record file in the program's
    // folder for recordings, as the program places its calls; without one it is a call placed while no such folder
    // was available.
    Q_INVOKABLE CallGui *call(const QString &user = QStringLiteral("carol"), const QVariantMap &values = {},
                              bool recordable = true) {
        std::shared_ptr<talvio::Call> call;
        std::shared_ptr<coretest::CallStates> states;
        mSip.run([&]() {
            auto core = mSip.core();
            auto address = core->createAddress(
                    QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(mPeer.port()).toStdString());
            auto params = core->createCallParams(nullptr);
            const QString folder = Paths::getCapturesDirPath();
            if (recordable && !folder.isEmpty())
                params->setRecordFile(
                        Utils::toCoreString(folder + QStringLiteral("%1-%2.mkv").arg(user).arg(++mCallCount)));
            call = core->inviteAddressWithParams(address, params);
            // Before the core's thread iterates again: every state it reports is heard.
            if (call) states = coretest::CallStates::follow(call);
        });
        if (!call || !states->waitFor(talvio::Call::State::OutgoingRinging)) return nullptr;
        return wrap(call, values);
    }

    // The names of the files in the program's folder for recordings.
    Q_INVOKABLE QStringList recordings() const {
        const QString folder = Paths::getCapturesDirPath();
        return folder.isEmpty() ? QStringList()
                                : QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A call from the peer ("Bob Peer") that rings at the core, from the user; null when none rang.
    Q_INVOKABLE CallGui *incomingCall(const QString &user = QStringLiteral("bob"), const QVariantMap &values = {}) {
        auto peerCall = mPeer.ring(user, mCorePort);
        if (!peerCall) return nullptr;
        std::shared_ptr<talvio::Call> call;
        QElapsedTimer timer;
        timer.start();
        while (!call && timer.elapsed() < 30000) {
            mSip.run([&]() {
                for (const auto &candidate : mSip.core()->getCalls())
                    if (candidate->getState() == talvio::Call::State::IncomingReceived && !isWrapped(candidate))
                        call = candidate;
            });
            if (!call) QTest::qWait(10);
        }
        return call ? wrap(call, values) : nullptr;
    }

    // A registrar (kamailio on 127.0.0.1) where a new default account of the core ("me") and an account of the peer
    // (the user) register, since the program places calls from a registered account only; the user's address there,
    // "" when either did not register. dropRegistrar() takes both accounts and the registrar away.
    Q_INVOKABLE QString registeredPeer(const QString &user) {
        QString error;
        if (!mRegistrar.start(error)) {
            qWarning("registeredPeer: %s", qPrintable(error));
            return {};
        }
        mSip.run([&]() {
            mDefaultBeforeRegistrar = mSip.core()->getDefaultAccount();
            mRegisteredAccount = mRegistrar.addAccount(mSip.core(), QStringLiteral("me"));
        });
        mPeerAccount = mRegistrar.addAccount(mPeer.core(), user);
        QElapsedTimer timer;
        timer.start();
        bool registered = false;
        while (!registered && timer.elapsed() < 30000) {
            mSip.run([&]() {
                registered = mRegisteredAccount && mRegisteredAccount->getState() == talvio::RegistrationState::Ok;
            });
            registered = registered && mPeerAccount && mPeerAccount->getState() == talvio::RegistrationState::Ok;
            if (!registered) QTest::qWait(10);
        }
        settle();
        return registered ? mRegistrar.aor(user) : QString();
    }

    // An account of the core, "user" at a registrar of its own (kamailio on 127.0.0.1, started when needed), that
    // registers there and, with publish, publishes its presence there: kamailio relays the publication to the
    // registered address, this core, which refuses it (405), as a registrar that takes no presence does. Null when it
    // did not register; the core's default account stays. dropAccountRegistrar() takes them away.
    Q_INVOKABLE AccountGui *registeredAccount(const QString &user, bool publish) {
        QString error;
        if (!mAccountRegistrarRunning && !(mAccountRegistrarRunning = mAccountRegistrar.start(error))) {
            qWarning("registeredAccount: %s", qPrintable(error));
            return nullptr;
        }
        std::shared_ptr<talvio::Account> account;
        QSharedPointer<AccountCore> core;
        mSip.run([&]() {
            auto sip = mSip.core();
            sip->addAuthInfo(talvio::Factory::get()->createAuthInfo(
                    user.toStdString(), "", kamailio::Registrar::Password, "", "", "127.0.0.1"));
            auto params = sip->createAccountParams();
            params->setIdentityAddress(sip->createAddress(mAccountRegistrar.aor(user).toStdString()));
            params->setServerAddress(
                    sip->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mAccountRegistrar.port).toStdString()));
            params->enablePublish(publish);
            auto previous = sip->getDefaultAccount();
            account = sip->createAccount(params);
            if (sip->addAccount(account) != 0) account = nullptr;
            sip->setDefaultAccount(previous);
            if (account) {
                mRegistrarAccounts.append(account);
                core = AccountCore::create(account);
            }
        });
        if (!core) return nullptr;
        QElapsedTimer timer;
        timer.start();
        bool registered = false;
        while (!registered && timer.elapsed() < 30000) {
            mSip.run([&]() { registered = account->getState() == talvio::RegistrationState::Ok; });
            if (!registered) QTest::qWait(10);
        }
        settle();
        return registered ? new AccountGui(core) : nullptr;
    }
    // An account of the core whose registration fails, not waited for: "refused" at the account registrar with a
    // password it does not take (403), "closed" at a port of 127.0.0.1 where nobody listens, "silent" at a server that
    // takes the REGISTER and never answers. dropAccountRegistrar() takes them away.
    Q_INVOKABLE AccountGui *failingAccount(const QString &user, const QString &kind) {
        QString error;
        if (kind == QLatin1String("refused") && !mAccountRegistrarRunning &&
            !(mAccountRegistrarRunning = mAccountRegistrar.start(error))) {
            qWarning("failingAccount: %s", qPrintable(error));
            return nullptr;
        }
        int port = mAccountRegistrar.port;
        if (kind == QLatin1String("closed")) port = kamailio::freePort();
        if (kind == QLatin1String("silent")) {
            if (mSilentSocket < 0) mSilentSocket = talvio_test::loopbackUdpSocket(mSilentPort);
            port = mSilentPort;
        }
        QSharedPointer<AccountCore> core;
        mSip.run([&]() {
            auto sip = mSip.core();
            sip->addAuthInfo(talvio::Factory::get()->createAuthInfo(user.toStdString(), "", "not-the-password", "", "",
                                                                    "127.0.0.1"));
            auto params = sip->createAccountParams();
            params->setIdentityAddress(
                    sip->createAddress(QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(port).toStdString()));
            params->setServerAddress(sip->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(port).toStdString()));
            params->enablePublish(false);
            auto previous = sip->getDefaultAccount();
            auto account = sip->createAccount(params);
            if (sip->addAccount(account) != 0) return;
            sip->setDefaultAccount(previous);
            mRegistrarAccounts.append(account);
            core = AccountCore::create(account);
        });
        return core ? new AccountGui(core) : nullptr;
    }
    Q_INVOKABLE void dropAccountRegistrar() {
        mSip.run([this]() {
            for (const auto &account : std::as_const(mRegistrarAccounts))
                mSip.core()->removeAccount(account);
        });
        mRegistrarAccounts.clear();
        if (mSilentSocket >= 0) ::close(mSilentSocket);
        mSilentSocket = -1;
        mAccountRegistrar.stop();
        mAccountRegistrarRunning = false;
        settle();
    }

    Q_INVOKABLE void dropRegistrar() {
        if (mRegisteredAccount)
            mSip.run([this]() {
                mSip.core()->removeAccount(mRegisteredAccount);
                mSip.core()->setDefaultAccount(mDefaultBeforeRegistrar);
            });
        if (mPeerAccount && mPeer.core()) {
            mPeer.core()->removeAccount(mPeerAccount);
            mPeer.core()->setDefaultAccount(nullptr);
        }
        mRegisteredAccount = mPeerAccount = mDefaultBeforeRegistrar = nullptr;
        mRegistrar.stop();
        settle();
    }

    // The call ringing at the peer: "to" (the address called, without parameters) and "encryption" (what its offer
    // asks, as TalvioEnums.MediaEncryption: Zrtp when it carries a=zrtp-hash); empty when none rings there.
    Q_INVOKABLE QVariantMap peerRinging() {
        if (!mPeer.core()) return {};
        for (const auto &call : mPeer.core()->getCalls()) {
            if (call->getState() != talvio::Call::State::IncomingReceived) continue;
            auto to = call->getToAddress() ? call->getToAddress()->clone() : nullptr;
            if (to) to->clean();
            return {{QStringLiteral("to"), to ? QString::fromStdString(to->asStringUriOnly()) : QString()},
                    {QStringLiteral("encryption"), int(call->getParams()->getMediaEncryption())}};
        }
        return {};
    }

    // The peer hangs up every call it placed or received (a call that rings here unanswered is then missed).
    Q_INVOKABLE void peerHangsUp() {
        if (mPeer.core()) mPeer.core()->terminateAllCalls();
    }

    // The peer answers every call that rings there.
    Q_INVOKABLE void peerAnswers() {
        for (const auto &call : mPeer.core()->getCalls())
            if (call->getState() == talvio::Call::State::IncomingReceived) call->accept();
    }

    // Sets values of the call's core through the setters its model uses for the SIP core's reports (and for the
    // user's edits that the model confirms). An unknown name is a fault of the test.
    Q_INVOKABLE bool setCall(QObject *gui, const QVariantMap &values) {
        auto callGui = qobject_cast<CallGui *>(gui);
        auto core = callGui ? callGui->getCore() : nullptr;
        if (!core) {
            qWarning("setCall: not a call");
            return false;
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            auto setter = callSetters().constFind(it.key());
            if (setter == callSetters().cend()) {
                qWarning("setCall: no setter for %s", qPrintable(it.key()));
                return false;
            }
            (*setter)(core, it.value());
        }
        return true;
    }

    // The program's list of the core's calls, as the application gives it to the pages (AppCpp.calls); made on the
    // first request, dropped by dropCallList().
    Q_INVOKABLE QObject *callList() {
        if (!mCallList) mCallList = CallList::create();
        return mCallList.get();
    }
    Q_INVOKABLE void dropCallList() {
        mCallList.reset();
        settle();
    }

    // The addresses the core's calls went to or came from, as its call history keeps them (the latest first), and
    // of the calls it has now.
    Q_INVOKABLE QStringList calledAddresses() {
        QStringList addresses;
        mSip.run([&]() {
            for (const auto &call : mSip.core()->getCalls())
                if (auto remote = call->getRemoteAddress())
                    addresses << QString::fromStdString(remote->asStringUriOnly());
            for (const auto &log : mSip.core()->getCallLogs())
                if (auto remote = log->getRemoteAddress())
                    addresses << QString::fromStdString(remote->asStringUriOnly());
        });
        return addresses;
    }

    // Sets values of the call's conference core as its model reports them ("participantDeviceCount"); the flags
    // that the pages may write themselves (screen sharing) are set from the test directly.
    Q_INVOKABLE bool setConference(QObject *gui, const QVariantMap &values) {
        auto callGui = qobject_cast<CallGui *>(gui);
        auto core = callGui ? callGui->getCore() : nullptr;
        auto conference = core ? core->getConferenceCore() : nullptr;
        if (!conference) {
            qWarning("setConference: not a call in a conference");
            return false;
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key() != QLatin1String("participantDeviceCount")) {
                qWarning("setConference: no setter for %s", qPrintable(it.key()));
                return false;
            }
            conference->setParticipantDeviceCount(it.value().toInt());
        }
        return true;
    }

    // Puts the call into a local conference of the core, made as the call list makes the three-way call's; false
    // when the conference refused it.
    Q_INVOKABLE bool joinLocalConference(QObject *gui, const QString &subject = QStringLiteral("Three-way call")) {
        auto callGui = qobject_cast<CallGui *>(gui);
        auto call = callGui ? mCalls.value(callGui->getCore()) : nullptr;
        if (!call) return false;
        bool joined = false;
        mSip.run([&]() {
            auto core = mSip.core();
            auto params = core->createConferenceParams(nullptr);
            params->setAccount(core->getDefaultAccount());
            params->setConferenceFactoryAddress(nullptr);
            params->enableAudio(true);
            params->enableVideo(false);
            params->enableChat(false);
            params->enableLocalParticipant(true);
            params->enableOneParticipantConference(true);
            params->setSecurityLevel(talvio::Conference::SecurityLevel::PointToPoint);
            params->setSubject(subject.toStdString());
            auto conference = core->createConferenceWithParams(params);
            joined = conference && conference->addParticipants({call}) > 0;
        });
        return joined;
    }

    // Holds the SIP-core thread, as a busy SIP core would: what the cores ask of it waits until the hold is
    // released (also by endCalls, settle and sync, which wait for that thread themselves).
    Q_INVOKABLE void holdCoreThread(bool hold) { mSip.hold(hold); }

    // Ends every call of the core and of the peer, and waits until the core has none left.
    Q_INVOKABLE void endCalls() {
        holdCoreThread(false);
        if (mPeer.core()) mPeer.core()->terminateAllCalls();
        if (!mSip.model()) return;
        int left = 0;
        QElapsedTimer timer;
        timer.start();
        do {
            mSip.run([&]() {
                mSip.core()->terminateAllCalls();
                left = mSip.core()->getCallsNb();
            });
            if (left > 0) QTest::qWait(10);
        } while (left > 0 && timer.elapsed() < 30000);
        if (left > 0) qWarning("endCalls: %d calls did not end", left);
        mCalls.clear();
        // What the calls' models reported on their way out reaches their cores.
        QTest::qWait(0);
    }

    // The program's texts in the language given ("fr", "de"), from its embedded catalogue, over the English ones;
    // in English again for an empty one. What is made afterwards reads them (the documents' texts, the contacts'
    // address labels); false when there is no catalogue of that language.
    Q_INVOKABLE bool useLanguage(const QString &language) {
        if (mLanguage) QCoreApplication::removeTranslator(mLanguage.get());
        mLanguage.reset();
        if (language.isEmpty()) return true;
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QStringLiteral(":/data/languages/%1.qm").arg(language)) ||
            !QCoreApplication::installTranslator(translator.get()))
            return false;
        mLanguage = std::move(translator);
        return true;
    }

    // Returns once the SIP-core thread has carried out what the cores asked of it until now, and what it reported
    // back has reached the cores.
    Q_INVOKABLE void settle() {
        sync();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    // Returns once the SIP-core thread has carried out what the cores asked of it until now.
    Q_INVOKABLE void sync() {
        holdCoreThread(false);
        mSip.run([]() {});
    }

    // A contact of the core with the name and SIP addresses given ("name", "address", "addresses", "phoneNumbers",
    // "pictureUri"), in no list, with the values of setContact.
    Q_INVOKABLE FriendGui *contact(const QVariantMap &values) {
        QSharedPointer<FriendCore> core;
        mSip.run([&]() {
            auto contact = mSip.core()->createFriend();
            contact->setName(values.value("name").toString().toStdString());
            QStringList addresses = values.value("addresses").toStringList();
            if (values.contains("address")) addresses.prepend(values.value("address").toString());
            for (const auto &address : addresses)
                contact->addAddress(mSip.core()->createAddress(address.toStdString()));
            for (const auto &number : values.value("phoneNumbers").toStringList())
                contact->addPhoneNumber(number.toStdString());
            if (values.contains("pictureUri")) contact->setPhoto(values.value("pictureUri").toString().toStdString());
            core = FriendCore::create(contact);
        });
        if (!core) return nullptr;
        settle();
        auto gui = new FriendGui(core);
        setContact(gui, values);
        return gui;
    }

    // A contact of the address book that comes from elsewhere (a book synchronised, an import, another device): put in
    // the program's list and announced as the SIP core announces such a contact, not as one the user made here.
    Q_INVOKABLE void addBookContact(const QString &name, const QString &address) {
        mSip.run([&]() {
            auto contact = mSip.core()->createFriend();
            contact->setName(name.toStdString());
            contact->setAddress(talvio::Address::parse(address.toStdString()));
            ToolModel::getAppFriendList()->addFriend(contact);
            Q_EMIT model()->friendCreated(contact);
        });
    }
    // Such a contact with the "name", SIP "addresses" and "phoneNumbers" given, none of them too.
    Q_INVOKABLE void addBookContactWith(const QVariantMap &values) {
        mSip.run([&]() {
            auto contact = mSip.core()->createFriend();
            contact->setName(values.value("name").toString().toStdString());
            for (const auto &address : values.value("addresses").toStringList())
                contact->addAddress(talvio::Address::parse(address.toStdString()));
            for (const auto &number : values.value("phoneNumbers").toStringList())
                contact->addPhoneNumber(number.toStdString());
            ToolModel::getAppFriendList()->addFriend(contact);
            Q_EMIT model()->friendCreated(contact);
        });
    }
    // The contacts of that name taken out of the program's list, as a synchronisation takes them out.
    Q_INVOKABLE void removeBookContactsNamed(const QString &name) {
        mSip.run([&]() {
            auto list = ToolModel::getAppFriendList();
            for (const auto &contact : list->getFriends()) {
                if (contact->getName() != name.toStdString()) continue;
                list->removeFriend(contact);
                Q_EMIT model()->friendRemoved(contact);
            }
        });
    }
    // The contact of the address taken out of the program's list, as a synchronisation takes one out.
    Q_INVOKABLE void removeBookContact(const QString &address) {
        mSip.run([&]() {
            auto list = ToolModel::getAppFriendList();
            auto contact = list->findFriendByAddress(talvio::Address::parse(address.toStdString()));
            if (!contact) return;
            list->removeFriend(contact);
            Q_EMIT model()->friendRemoved(contact);
        });
    }

    // Sets what the contact's model reports of the SIP core: the "presence" received (with its "presenceNote"), the
    // "devices" of the contact and how many of them are verified ("verifiedDeviceCount"). Other names are left to
    // contact().
    Q_INVOKABLE void setContact(QObject *gui, const QVariantMap &values) {
        auto friendGui = qobject_cast<FriendGui *>(gui);
        auto core = friendGui ? friendGui->getCore() : nullptr;
        if (!core) {
            qWarning("setContact: not a contact");
            return;
        }
        if (values.contains("presence"))
            core->setPresence(TalvioEnums::Presence(values.value("presence").toInt()),
                              values.value("presenceNote").toString());
        if (values.contains("devices")) core->setDevices(values.value("devices").toList());
        if (values.contains("verifiedDeviceCount"))
            core->setProperty("verifiedDeviceCount", values.value("verifiedDeviceCount"));
    }

    // An account added to the core (its identity address, with the display name it gives), with a registrar on
    // 127.0.0.1 but without registration; the values of setAccount are then set.
    Q_INVOKABLE AccountGui *account(const QString &address, const QVariantMap &values = {}) {
        QSharedPointer<AccountCore> core;
        mSip.run([&]() {
            auto sip = mSip.core();
            auto params = sip->createAccountParams();
            auto identity = sip->createAddress(address.toStdString());
            if (!identity) return;
            params->setIdentityAddress(identity);
            // A registrar as every account of the program has one; it registers only when a test asks.
            params->setServerAddress(sip->createAddress("sip:127.0.0.1"));
            params->enableRegister(false);
            auto account = sip->createAccount(params);
            sip->addAccount(account);
            mAccounts.append(account);
            core = AccountCore::create(account);
        });
        if (!core) return nullptr;
        settle();
        auto gui = new AccountGui(core);
        setAccount(gui, values);
        return gui;
    }

    // Sets values of the account's core through the setters of its model's reports.
    Q_INVOKABLE bool setAccount(QObject *gui, const QVariantMap &values) {
        auto accountGui = qobject_cast<AccountGui *>(gui);
        auto core = accountGui ? accountGui->getCore() : nullptr;
        if (!core) {
            qWarning("setAccount: not an account");
            return false;
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString name = it.key();
            const QVariant value = it.value();
            if (name == "unreadCallNotifications")
                core->setUnreadCallNotifications(value.toInt());
            else if (name == "unreadMessageNotifications")
                core->setUnreadMessageNotifications(value.toInt());
            else if (name == "unreadNotifications")
                core->setUnreadNotifications(value.toInt());
            else if (name == "registrationState")
                core->onRegistrationStateChanged(core->getAccount(), talvio::RegistrationState(value.toInt()), {});
            else if (name == "presence")
                core->onPresenceChanged(TalvioEnums::Presence(value.toInt()));
            else if (name == "voicemailAddress")
                core->setVoicemailAddress(value.toString());
            else if (name == "voicemailCount" || name == "showMwi")
                core->setProperty(qPrintable(name), value);
            else if (name == "isSaved")
                core->setIsSaved(value.toBool());
            else {
                qWarning("setAccount: no setter for %s", qPrintable(name));
                return false;
            }
        }
        return true;
    }

    // The registration period that the SIP account behind the account's core holds.
    Q_INVOKABLE int accountExpires(QObject *gui) {
        auto accountGui = qobject_cast<AccountGui *>(gui);
        auto account = accountGui && accountGui->getCore() ? accountGui->getCore()->getAccount() : nullptr;
        int expires = -1;
        if (account) mSip.run([&]() { expires = account->getParams()->getExpires(); });
        return expires;
    }

    // The STUN server that the SIP account behind the account's core holds (empty without one).
    Q_INVOKABLE QString accountStunServer(QObject *gui) {
        auto accountGui = qobject_cast<AccountGui *>(gui);
        auto account = accountGui && accountGui->getCore() ? accountGui->getCore()->getAccount() : nullptr;
        QString server;
        if (account)
            mSip.run([&]() {
                auto policy = account->getParams()->getNatPolicy();
                if (policy) server = QString::fromStdString(policy->getStunServer());
            });
        return server;
    }

    // The identity address of the SIP core's default account (URI only; empty without one).
    Q_INVOKABLE QString defaultAccountAddress() {
        QString address;
        mSip.run([&]() {
            auto account = mSip.core()->getDefaultAccount();
            auto identity = account ? account->getParams()->getIdentityAddress() : nullptr;
            if (identity) address = QString::fromStdString(identity->asStringUriOnly());
        });
        return address;
    }

    // Makes the account of that identity address the SIP core's default one, as another part of the program would.
    Q_INVOKABLE bool setDefaultAccount(const QString &address) {
        bool found = false;
        mSip.run([&]() {
            for (const auto &account : mSip.core()->getAccountList()) {
                auto identity = account->getParams()->getIdentityAddress();
                if (identity && QString::fromStdString(identity->asStringUriOnly()) == address) {
                    mSip.core()->setDefaultAccount(account);
                    found = true;
                }
            }
        });
        return found;
    }

    // A file in the test's folder: a small PNG picture, or a text that no image reader takes.
    Q_INVOKABLE QUrl pictureFile(const QString &name) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = mDir.filePath(name);
        return image.save(path, "PNG") ? QUrl::fromLocalFile(path) : QUrl();
    }
    // What a file of the program holds ("" when it cannot be read).
    Q_INVOKABLE QString fileContent(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Puts a folder in the place of a file of the program (which can then not be written), or takes it away.
    Q_INVOKABLE bool blockFile(const QString &path, bool block) {
        if (!block) return QDir().rmdir(path);
        QFile::remove(path);
        return QDir().mkdir(path);
    }
    Q_INVOKABLE QUrl textFile(const QString &name) {
        QFile file(mDir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write("not a picture\n") < 0) return {};
        return QUrl::fromLocalFile(file.fileName());
    }

    // A settings object of the program, made from the SIP core's settings as the application makes its own; it lives
    // until the test ends.
    Q_INVOKABLE SettingsCore *settings() {
        QSharedPointer<SettingsCore> settings;
        mSip.run([&]() { settings = SettingsCore::create(); });
        if (!settings) return nullptr;
        settle();
        mSettings.append(settings);
        QJSEngine::setObjectOwnership(settings.get(), QJSEngine::CppOwnership);
        return settings.get();
    }

    // The secret store's read failures said so far, counted on their way to the previous message handler.
    static std::atomic<int> &secretReadFailures() {
        static std::atomic<int> failures = 0;
        return failures;
    }
    static QtMessageHandler &previousHandler() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void countSecretReadFailures(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message.startsWith(QStringLiteral("[SecretStore] Reading"))) ++secretReadFailures();
        if (previousHandler()) previousHandler()(type, context, message);
    }
    // The program's CRM front with its five connectors (none signed in); owned by QML. crmMatch gives it the Zoho
    // connector's answer to a look-up of the call shown, crmCallerMatch to a caller's own.
    Q_INVOKABLE CrmModel *crm() {
        // The OpenCRM connector reads its credential from the desktop's secret store, which this runner has not
        // started (the CRM tests have one): it says so once, when the bus answers. That answer is awaited here, so
        // that the warning comes within the test that asked for it, not after it on a loaded machine.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[SecretStore\\] Reading .* failed")));
        const int failedReads = secretReadFailures();
        previousHandler() = qInstallMessageHandler(countSecretReadFailures);
        QList<CrmConnector *> connectors{new ZohoCrmModel(), new ReapitCrmModel(), new SalesforceCrmModel(),
                                         new JupixCrmModel(), new OpenCrmModel()};
        auto crm =
                new CrmModel(static_cast<ZohoCrmModel *>(connectors[0]), static_cast<ReapitCrmModel *>(connectors[1]),
                             static_cast<SalesforceCrmModel *>(connectors[2]),
                             static_cast<JupixCrmModel *>(connectors[3]), static_cast<OpenCrmModel *>(connectors[4]));
        for (auto connector : connectors)
            connector->setParent(crm);
        QJSEngine::setObjectOwnership(crm, QJSEngine::JavaScriptOwnership);
        (void)QTest::qWaitFor([failedReads]() { return secretReadFailures() > failedReads; }, 30000);
        qInstallMessageHandler(previousHandler());
        return crm;
    }
    Q_INVOKABLE void crmMatch(CrmModel *crm, const QString &address, const QString &recordId, const QString &name,
                              const QString &phone, const QString &module) {
        if (crm) crm->getZoho()->setMatch(module, recordId, name, phone, address);
    }
    // The Zoho connector's answer to the look-up of a caller for a call of its own.
    Q_INVOKABLE void crmCallerMatch(CrmModel *crm, const QString &address, const QString &recordId, const QString &name,
                                    const QString &phone, const QString &module) {
        if (crm) crm->getZoho()->keepCallerMatch(address, module, recordId, name, phone);
    }

    // A picture of one colour (a name QColor takes) served over plain HTTP on 127.0.0.1 at the path, in place of what
    // was served there; its address.
    Q_INVOKABLE QString servePicture(const QString &path, const QString &colour) {
        return web().set(path.toUtf8(), "image/png", png(colour));
    }
    // A picture of that colour in PNG, in base64 (a data URI's data).
    Q_INVOKABLE QString pngBase64(const QString &colour) { return QString::fromLatin1(png(colour).toBase64()); }
    // A document served so; its address.
    Q_INVOKABLE QString serveDocument(const QString &path, const QString &text) {
        return web().set(path.toUtf8(), "application/xml", text.toUtf8());
    }
    // A picture served so by another server of 127.0.0.1 (another origin: another port); its address.
    Q_INVOKABLE QString servePictureElsewhere(const QString &path, const QString &colour) {
        return otherWeb().set(path.toUtf8(), "image/png", png(colour));
    }
    // A 16x16 picture of one colour (a name QColor takes) in PNG.
    static QByteArray png(const QString &colour) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(colour));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // The path answered with a redirection (302) to the address; the path's address.
    Q_INVOKABLE QString serveRedirect(const QString &path, const QString &location) {
        return web().redirect(path.toUtf8(), location.toUtf8());
    }
    // How many requests the other server has had for the path.
    Q_INVOKABLE int requestsElsewhere(const QString &path) { return otherWeb().requests(path.toUtf8()); }
    // The program's PBX team directory as a provisioning sets it up, downloaded from the address (the members' call
    // states followed through subscriptions, which the peer core answers); owned by QML.
    Q_INVOKABLE QObject *downloadedTeamDirectory(const QString &address) {
        mSip.run([&]() {
            auto config = mSip.core()->getConfig();
            config->setBool("brevane_blf", "enabled", true);
            config->setString("brevane_blf", "directory_url", address.toStdString());
            config->setString("brevane_blf", "tenant_code", "test");
            config->setString("brevane_blf", "sip_domain",
                              QStringLiteral("127.0.0.1:%1").arg(mPeer.port()).toStdString());
        });
        auto service = new RemotePhonebookSync();
        service->onCoreStartedChanged(true);
        // Once the service has read them, the settings go: the next test's services start without a directory.
        (void)QTest::qWaitFor([service]() { return service->getBlfEnabled(); }, 30000);
        mSip.run([&]() { mSip.core()->getConfig()->cleanSection("brevane_blf"); });
        QJSEngine::setObjectOwnership(service, QJSEngine::JavaScriptOwnership);
        return service;
    }

    // The program's PBX team directory holding these members ("name", "extension", "address"; the addresses at one
    // domain, the extension as their user), as its download would fill it, without watching their call states; owned
    // by QML.
    Q_INVOKABLE QObject *teamDirectory(const QVariantList &members) {
        auto directory = new RemotePhonebookSync();
        QList<RemotePhonebookSync::PhonebookEntry> entries;
        QString domain;
        for (const auto &member : members) {
            const auto map = member.toMap();
            const QString address = map.value("address").toString();
            if (domain.isEmpty()) domain = address.mid(address.lastIndexOf(QLatin1Char('@')) + 1);
            entries.append({map.value("name").toString(), {map.value("extension").toString()}, {}});
        }
        directory->applyBlfDirectory(entries, QStringLiteral("test"), domain);
        QJSEngine::setObjectOwnership(directory, QJSEngine::JavaScriptOwnership);
        return directory;
    }

    // The program's PBX services with call parking as a provisioning sets it up (the park and pickup codes and the
    // slots in the SIP core's configuration), read as at start-up; owned by QML. Empty slots switch parking off again.
    Q_INVOKABLE QObject *parkingService(const QString &parkPrefix, const QString &pickupPrefix,
                                        const QString &slotList) {
        mSip.run([&]() {
            auto config = mSip.core()->getConfig();
            config->setBool("brevane_parking", "enabled", !slotList.isEmpty());
            config->setString("brevane_parking", "park_code_prefix", parkPrefix.toStdString());
            config->setString("brevane_parking", "pickup_code_prefix", pickupPrefix.toStdString());
            config->setString("brevane_parking", "slots", slotList.toStdString());
        });
        auto service = new RemotePhonebookSync();
        service->onCoreStartedChanged(true);
        QJSEngine::setObjectOwnership(service, QJSEngine::JavaScriptOwnership);
        return service;
    }

    // Removes the account of that identity address, whoever made it (a sign-in of a page, for instance); true when
    // there was one.
    Q_INVOKABLE bool removeAccountOf(const QString &address) {
        bool removed = false;
        mSip.run([&]() {
            for (const auto &account : mSip.core()->getAccountList()) {
                auto identity = account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
                if (!identity || QString::fromStdString(identity->asStringUriOnly()) != address) continue;
                mSip.core()->removeAccount(account);
                removed = true;
            }
        });
        return removed;
    }

    // Removes the accounts made by account().
    Q_INVOKABLE void removeAccounts() {
        mSip.run([this]() {
            const auto added = mSip.core()->getAccountList();
            for (const auto &account : mAccounts)
                if (std::find(added.cbegin(), added.cend(), account) != added.cend())
                    mSip.core()->removeAccount(account);
        });
        mAccounts.clear();
    }

    // The history entry of a call (the log the SIP core keeps of it), made as the history list makes its rows.
    Q_INVOKABLE CallHistoryGui *historyEntry(QObject *gui) {
        auto callGui = qobject_cast<CallGui *>(gui);
        auto callCore = callGui ? callGui->getCore() : nullptr;
        if (!callCore) return nullptr;
        auto call = mCalls.value(callCore);
        QSharedPointer<CallHistoryCore> core;
        mSip.run([&]() { core = CallHistoryCore::create(call ? call->getCallLog() : nullptr); });
        return core ? new CallHistoryGui(core) : nullptr;
    }

    // The conversation of the default account with the peer address.
    Q_INVOKABLE ChatGui *chat(const QString &peer) {
        QSharedPointer<ChatCore> core;
        mSip.run([&]() {
            core = ChatCore::create(ToolModel::createChat(mSip.core()->createAddress(peer.toStdString())));
        });
        return core ? new ChatGui(core) : nullptr;
    }

    // Conversations of the default account with those addresses as a user's history holds them (an earlier run, an
    // import): made in the SIP core, none asked for by the user, so that none opens in a view; true once all are, and
    // the program's lists made so far have them.
    Q_INVOKABLE bool existingChats(const QStringList &peers) {
        bool made = true;
        mSip.run([&]() {
            for (const auto &peer : peers)
                made = ToolModel::createChat(mSip.core()->createAddress(peer.toStdString()), false) && made;
            // What the core tells of them (each made) is told now.
            mSip.core()->iterate();
        });
        settle();
        return made;
    }

    // The files (local URLs, as pictureFile and textFile give) kept in a message of the conversation with the peer
    // address, made when there is none, as a sent message leaves them in the history; true once stored.
    Q_INVOKABLE bool storeFiles(const QString &peer, const QVariantList &files) {
        bool stored = false;
        mSip.run([&]() {
            auto room = ToolModel::createChat(mSip.core()->createAddress(peer.toStdString()));
            auto message = room ? room->createEmptyMessage() : nullptr;
            if (!message) return;
            for (const auto &file : files) {
                auto content = talvio::Factory::get()->createContentFromFile(file.toUrl().toLocalFile().toStdString());
                if (!content) return;
                message->addFileContent(content);
            }
            stored = message->store() != 0;
        });
        return stored;
    }

    // The address of a chat peer on 127.0.0.1 that answers every message at once ("sip:<user>@127.0.0.1:<port>"): with
    // "plain text only" it takes plain text and refuses CPIM (415, as baresip does), with a status ("403 Forbidden")
    // it answers everything so. With a notification ("delivered") it also sends one of each message back after its
    // answer (a message in CPIM names the identifier it needs). Lives as long as this object; "" when it could not
    // start.
    Q_INVOKABLE QString answeringPeer(const QString &user, const QString &answer, const QString &notification = {}) {
        using Answerer = handsip::MessageAnswerer;
        const QByteArray status = answer.toUtf8(), notice = notification.toUtf8();
        auto peer = std::make_unique<Answerer>(answer == QStringLiteral("plain text only")
                                                       ? Answerer::Rule(Answerer::plainTextOnly)
                                                       : [status, notice](const QByteArray &, const QByteArray &) {
                                                             return Answerer::Answer{status, {}, notice};
                                                         });
        if (!peer->ready()) return {};
        const QString address = QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(peer->port());
        mAnsweringPeers.push_back(std::move(peer));
        return address;
    }

    // A text of the user's to the peer as an earlier release left it when it did not get there: not delivered, no
    // reason kept. Written into the database behind the SIP core's back, which reads it when the history is shown
    // (the conversation is made when there is none); true once written.
    Q_INVOKABLE bool storeUndeliveredOfAnEarlierRelease(const QString &peer, const QString &text) {
        std::string local, remote;
        mSip.run([&]() {
            auto room = ToolModel::createChat(mSip.core()->createAddress(peer.toStdString()));
            if (!room || !room->getLocalAddress() || !room->getPeerAddress()) return;
            local = room->getLocalAddress()->asStringUriOnly();
            remote = room->getPeerAddress()->asStringUriOnly();
        });
        if (remote.empty()) return false;
        sqlite3 *db = nullptr;
        if (sqlite3_open(mDir.filePath(QStringLiteral("cores.db")).toUtf8().constData(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt *message = nullptr, *content = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO chat_message(room_id, message_id, outgoing, state, time, is_read) "
                           "SELECT id, ?1, 1, 3, ?2, 1 FROM chat_room WHERE local_address = ?3 AND peer_address = ?4",
                           -1, &message, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO chat_content(message_row, position, type, subtype, parameters, body) "
                           "VALUES (?1, 0, 'text', 'plain', 'charset=UTF-8', CAST(?2 AS BLOB))",
                           -1, &content, nullptr);
        const QByteArray id = "earlier-" + QByteArray::number(QRandomGenerator::global()->generate()),
                         body = text.toUtf8();
        sqlite3_bind_text(message, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(message, 2, static_cast<sqlite3_int64>(::time(nullptr)));
        sqlite3_bind_text(message, 3, local.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(message, 4, remote.c_str(), -1, SQLITE_TRANSIENT);
        bool written = sqlite3_step(message) == SQLITE_DONE && sqlite3_changes(db) == 1;
        sqlite3_bind_int64(content, 1, sqlite3_last_insert_rowid(db));
        sqlite3_bind_text(content, 2, body.constData(), -1, SQLITE_TRANSIENT);
        written = written && sqlite3_step(content) == SQLITE_DONE;
        sqlite3_finalize(message);
        sqlite3_finalize(content);
        sqlite3_close(db);
        return written;
    }

    // Whether the SIP core holds a conversation whose peer is that user at that domain (any port).
    Q_INVOKABLE bool hasChatWith(const QString &address) {
        bool found = false;
        mSip.run([&]() {
            auto wanted = talvio::Address::parse(address.toStdString());
            if (!wanted) return;
            for (const auto &room : mSip.core()->getChatRooms()) {
                auto peer = room ? room->getPeerAddress() : nullptr;
                if (peer && peer->getUsername() == wanted->getUsername() && peer->getDomain() == wanted->getDomain())
                    found = true;
            }
        });
        return found;
    }

    // The default account's conversation list, as the application keeps it; lives as long as this object.
    Q_INVOKABLE ChatList *chatList() {
        auto list = ChatList::create();
        mChatLists.append(list);
        return list.get();
    }
    // The calendar date changes, as the application tells it at midnight (while the test acts as the application).
    Q_INVOKABLE void turnDate() { mContext.turnDate(); }
    // The test acts as the application with the window as its main window; null ends it.
    // The application's SIP core away (as while it restarts), or back, for what the utilities ask of it.
    Q_INVOKABLE void setApplicationCoreStarted(bool started) { mContext.mCoreStarted = started; }
    Q_INVOKABLE void actAsApplication(QQuickWindow *window, QQuickWindow *callsWindow = nullptr) {
        mContext.mWindow = window;
        mContext.mCallsWindow = callsWindow;
        mContext.mCoreStarted = true;
        mContext.mChats = mChatLists.isEmpty() ? nullptr : mChatLists.first();
        ViewTestSupport::actAsApplication(&mContext, window);
    }
    // Puts a folder where the export of a meeting writes its calendar file (the export then fails), or removes it;
    // the meeting is named by each identity its export may take its file's name from (its UID, its address).
    Q_INVOKABLE bool blockMeetingExport(bool block, const QStringList &identities) {
        bool done = !identities.isEmpty();
        for (const QString &identity : identities) {
            const QString path = ConferenceInfoCore::exportFilePath(identity);
            if (!block) {
                done = QDir(path).removeRecursively() && done;
                continue;
            }
            QFile::remove(path);
            done = QDir().mkpath(path + QStringLiteral("/kept")) && done;
        }
        return done;
    }
    // Where the page tests save their pictures (BREVANE_CHAT_SNAPSHOT_DIR), empty for none.
    Q_INVOKABLE QString snapshotFolder() const { return qEnvironmentVariable("BREVANE_CHAT_SNAPSHOT_DIR"); }
    // The peer ("Bob Peer", user bob) writes a text to the core's own account; true once it is sent.
    Q_INVOKABLE bool peerWrites(const QString &text) {
        auto core = mPeer.core();
        if (!core) return false;
        preparePeerChat();
        auto room = basicChatRoom(core, mPeerChatAccount, talvio::Address::parse("sip:me@127.0.0.1"));
        if (!room) return false;
        auto message = room->createMessageFromUtf8(text.toStdString());
        if (!message) return false;
        message->send();
        return true;
    }

    // The history entry of the core's call to a meeting at uri (a call log of a conference the core knew the meeting
    // of): the peer invites the core's account first, with the subject, tomorrow at 10:00 for 30 minutes; with
    // withChat the core's account also has a conversation at the meeting's address. Null when the meeting did not
    // arrive.
    Q_INVOKABLE CallHistoryGui *meetingEntry(const QString &uri, const QString &subject, bool withChat) {
        QDateTime start = QDateTime::currentDateTimeUtc().addDays(1);
        start.setTime(QTime(10, 0));
        const QStringList ics = {QStringLiteral("BEGIN:VCALENDAR"),
                                 QStringLiteral("METHOD:REQUEST"),
                                 QStringLiteral("PRODID:-//Test//EN"),
                                 QStringLiteral("VERSION:2.0"),
                                 QStringLiteral("BEGIN:VEVENT"),
                                 QStringLiteral("X-CONFURI:") + uri,
                                 QStringLiteral("DTSTAMP:20260301T090000Z"),
                                 QStringLiteral("UID:") + QString::number(qHash(uri)),
                                 QStringLiteral("SEQUENCE:0"),
                                 QStringLiteral("ORGANIZER;CN=Bob:") + peerChatAddress(), // its sender
                                 QStringLiteral("ATTENDEE;CN=Me;ROLE=REQ-PARTICIPANT:sip:me@127.0.0.1"),
                                 QStringLiteral("DTSTART:") + start.toString(QStringLiteral("yyyyMMdd'T'hhmmss'Z'")),
                                 QStringLiteral("DURATION:PT30M"),
                                 QStringLiteral("SUMMARY:") + subject,
                                 QStringLiteral("END:VEVENT"),
                                 QStringLiteral("END:VCALENDAR")};
        if (!peerInvites(ics.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) return nullptr;
        const auto address = talvio::Address::parse(uri.toStdString());
        const bool known = QTest::qWaitFor(
                [&]() {
                    bool found = false;
                    mSip.run([&]() { found = mSip.core()->findConferenceInformationFromUri(address) != nullptr; });
                    return found;
                },
                10000);
        if (!known) return nullptr;
        QSharedPointer<CallHistoryCore> core;
        mSip.run([&]() {
            auto sip = mSip.core();
            if (withChat) {
                basicChatRoom(sip, mOwnAccount, address);
            }
            // The log a meeting call leaves: a conference's, to the meeting's address.
            auto log = std::make_shared<talvio::CallLog>(
                    "meeting-" + std::to_string(qHash(uri)), talvio::Call::Dir::Outgoing,
                    talvio::Address::parse("sip:me@127.0.0.1"), address->clone(), std::time(nullptr));
            log->setWasConference(true);
            log->setDuration(95);
            log->setCore(sip);
            core = CallHistoryCore::create(log);
        });
        return core ? new CallHistoryGui(core) : nullptr;
    }

    // The basic (one to one) conversation of the account of core with peer, made when missing.
    static std::shared_ptr<talvio::ChatRoom> basicChatRoom(const std::shared_ptr<talvio::Core> &core,
                                                           const std::shared_ptr<talvio::Account> &account,
                                                           const std::shared_ptr<talvio::Address> &peer) {
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->setAccount(account);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        return core->createChatRoom(params, {peer});
    }

    // Gives the peer the account through which it writes to the core's own account.
    void preparePeerChat() {
        auto core = mPeer.core();
        // The message goes to sip:me@127.0.0.1, the identity of the core's account, through a route to its port; the
        // peer's account for it is not its default one, so that its calls go on as before.
        if (!mPeerChatAccount) {
            auto accountParams = core->createAccountParams();
            accountParams->setIdentityAddress(
                    talvio::Address::parse(QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeer.port()).toStdString()));
            accountParams->enableRegister(false);
            accountParams->setRoutesAddresses(
                    {talvio::Address::parse(QStringLiteral("sip:127.0.0.1:%1").arg(mCorePort).toStdString())});
            auto previous = core->getDefaultAccount();
            mPeerChatAccount = core->createAccount(accountParams);
            core->addAccount(mPeerChatAccount);
            core->setDefaultAccount(previous);
        }
    }

    // The newest message that the peer received from the core's own account (its text and whether it came marked
    // as a forward); empty when none came.
    Q_INVOKABLE QVariantMap peerLastReceived() {
        auto core = mPeer.core();
        if (!core) return {};
        std::shared_ptr<talvio::ChatMessage> last;
        for (const auto &room : core->getChatRooms()) {
            auto message = room ? room->getLastMessageInHistory() : nullptr;
            if (!message || message->isOutgoing() || !room->getPeerAddress() ||
                room->getPeerAddress()->getUsername() != "me")
                continue;
            if (!last || message->getTime() > last->getTime()) last = message;
        }
        if (!last) return {};
        return {{QStringLiteral("text"), QString::fromStdString(last->getUtf8Text())},
                {QStringLiteral("isForward"), last->isForward()}};
    }

    // The peer sends a meeting invitation (a calendar content of the iCalendar text) to the core's own account, in the
    // conversation of peerWrites; true once it is sent.
    Q_INVOKABLE bool peerInvites(const QString &ics) {
        auto core = mPeer.core();
        if (!core) return false;
        preparePeerChat();
        auto room = basicChatRoom(core, mPeerChatAccount, talvio::Address::parse("sip:me@127.0.0.1"));
        auto message = room ? room->createEmptyMessage() : nullptr;
        if (!message) return false;
        auto content = std::make_shared<talvio::Content>();
        content->setType("text");
        content->setSubtype("calendar");
        content->setUtf8Text(ics.toStdString());
        message->addContent(content);
        message->send();
        return true;
    }

    // A text content of a chat message, as a message of the SIP core holds it.
    Q_INVOKABLE ChatMessageContentGui *textContent(const QString &text) {
        auto content = std::make_shared<talvio::Content>();
        content->setType("text");
        content->setSubtype("plain");
        content->setUtf8Text(text.toStdString());
        QSharedPointer<ChatMessageContentCore> core;
        mSip.run([&]() { core = ChatMessageContentCore::create(content, nullptr); });
        return core ? new ChatMessageContentGui(core) : nullptr;
    }
    // What the core's calls and voice messages capture from: "file", a WAV file of silence made here (read over and
    // over); "missing", a sound file that is not there (nothing can be read from it); "none", the Null device the SIP
    // core stands in with when nothing captures sound. False when it could not be set.
    Q_INVOKABLE bool useCaptureDevice(const QString &kind) {
        QString path;
        if (kind == QStringLiteral("file")) {
            path = mDir.filePath(QStringLiteral("capture.wav"));
            if (!writeSilence(path, 2)) return false;
        } else if (kind == QStringLiteral("missing")) {
            path = mDir.filePath(QStringLiteral("no-such-capture.wav"));
        } else if (kind != QStringLiteral("none")) {
            return false;
        }
        bool set = false;
        mSip.run([&]() {
            auto core = mSip.core();
            if (!path.isEmpty()) {
                core->getConfig()->setString("sound", "file_capture_device", path.toStdString());
                core->reloadSoundDevices();
            }
            const std::string wanted = path.isEmpty() ? std::string("Null: Null") : "File: " + path.toStdString();
            for (const auto &device : core->getExtendedAudioDevices())
                if (device->getId() == wanted &&
                    device->hasCapability(talvio::AudioDevice::Capabilities::CapabilityRecord)) {
                    core->setInputAudioDevice(device);
                    set = core->getInputAudioDevice() && core->getInputAudioDevice()->getId() == wanted;
                }
        });
        return set;
    }

    // A voice message's content, its recording kept in a WAV file of silence made here (a second by default).
    Q_INVOKABLE ChatMessageContentGui *voiceContent(int seconds = 1) {
        const QString path = mDir.filePath(QStringLiteral("voice-%1.wav").arg(seconds));
        if (!writeSilence(path, seconds)) return nullptr;
        auto content = std::make_shared<talvio::Content>();
        content->setType("audio");
        content->setSubtype("wav");
        content->setParameters("voice-recording=yes");
        content->setName("voice.wav");
        content->setFilePath(path.toStdString());
        QSharedPointer<ChatMessageContentCore> core;
        mSip.run([&]() { core = ChatMessageContentCore::create(content, nullptr); });
        return core ? new ChatMessageContentGui(core) : nullptr;
    }
    // An animated picture received in a message: a GIF of two frames in a file made here.
    Q_INVOKABLE ChatMessageContentGui *animatedContent() {
        const QString path = mDir.filePath(QStringLiteral("anim #1.gif"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return nullptr;
        const QByteArray frame = QByteArray::fromHex("21f904000a00000"
                                                     "02c000000000100010000"
                                                     "0202440100");
        file.write(QByteArray::fromHex("474946383961010001008000000000"
                                       "00ffffff") +
                   frame + frame + QByteArray::fromHex("3b"));
        file.close();
        auto content = std::make_shared<talvio::Content>();
        content->setType("image");
        content->setSubtype("gif");
        content->setName("anim #1.gif");
        content->setFilePath(path.toStdString());
        QSharedPointer<ChatMessageContentCore> core;
        mSip.run([&]() { core = ChatMessageContentCore::create(content, nullptr); });
        return core ? new ChatMessageContentGui(core) : nullptr;
    }
    // A meeting invitation of a chat message: a calendar content of the iCalendar text.
    Q_INVOKABLE ChatMessageContentGui *invitationContent(const QString &ics) {
        auto content = std::make_shared<talvio::Content>();
        content->setType("text");
        content->setSubtype("calendar");
        content->setUtf8Text(ics.toStdString());
        QSharedPointer<ChatMessageContentCore> core;
        mSip.run([&]() { core = ChatMessageContentCore::create(content, nullptr); });
        return core ? new ChatMessageContentGui(core) : nullptr;
    }
    // The address that the peer writes from (peerWrites): its conversation in the core is realCores.chat of it.
    Q_INVOKABLE QString peerChatAddress() const { return QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeer.port()); }
    // An animated picture of two frames of one pixel whose header claims a canvas of 20000 x 20000 pixels; its path.
    Q_INVOKABLE QString hugeAnimatedPicture() {
        const QString path = mDir.filePath(QStringLiteral("huge.gif"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        const QByteArray frame = QByteArray::fromHex("21f904000a00000"
                                                     "02c000000000100010000"
                                                     "0202440100");
        file.write(QByteArray::fromHex("474946383961204e204e8000000000"
                                       "00ffffff") +
                   frame + frame + QByteArray::fromHex("3b"));
        return path;
    }
    // A file content of a chat message: its name and size, kept in the file path given (may be empty).
    Q_INVOKABLE ChatMessageContentGui *fileContent(const QString &name, int size, const QString &filePath = {}) {
        auto content = std::make_shared<talvio::Content>();
        content->setType("application");
        content->setSubtype("octet-stream");
        content->setName(name.toStdString());
        content->setSize(size_t(size));
        content->setFilePath(filePath.toStdString());
        QSharedPointer<ChatMessageContentCore> core;
        mSip.run([&]() { core = ChatMessageContentCore::create(content, nullptr); });
        return core ? new ChatMessageContentGui(core) : nullptr;
    }

    // A video received in a message, kept in a small file made here (never decoded by the views).
    Q_INVOKABLE ChatMessageContentGui *videoContent() {
        const QString path = mDir.filePath(QStringLiteral("clip.mp4"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return nullptr;
        file.write(QByteArray(4096, '\0'));
        file.close();
        auto content = std::make_shared<talvio::Content>();
        content->setType("video");
        content->setSubtype("mp4");
        content->setName("clip.mp4");
        content->setSize(4096);
        content->setFilePath(path.toStdString());
        QSharedPointer<ChatMessageContentCore> core;
        mSip.run([&]() { core = ChatMessageContentCore::create(content, nullptr); });
        return core ? new ChatMessageContentGui(core) : nullptr;
    }
    // Takes the local files that the program gives the desktop to open (instead of the desktop's opener), or gives
    // them back to it; the list of those taken starts empty.
    Q_INVOKABLE void catchOpenedFiles(bool on) {
        {
            QMutexLocker lock(&mOpenedMutex);
            mOpenedFiles.clear();
        }
        if (on)
            QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "recordOpenedFile");
        else
            QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    Q_INVOKABLE QStringList openedFiles() {
        QMutexLocker lock(&mOpenedMutex);
        return mOpenedFiles;
    }
    // Takes the web addresses that the program hands to the desktop's opener (a CRM record, or a document's
    // Qt.openUrlExternally) instead of it, or gives the opener back; the list of those taken starts empty.
    Q_INVOKABLE void catchLaunchedUrls(bool on) {
        {
            QMutexLocker lock(&mOpenedMutex);
            mLaunchedUrls.clear();
        }
        for (const QString scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
            if (on)
                QDesktopServices::setUrlHandler(scheme, this, "recordLaunchedUrl");
            else
                QDesktopServices::unsetUrlHandler(scheme);
        }
        if (!on) {
            Brevane::setExternalUrlLauncher({});
            return;
        }
        Brevane::setExternalUrlLauncher([this](const QUrl &url) {
            QMutexLocker lock(&mOpenedMutex); // the launch runs on a thread of the pool
            mLaunchedUrls << url.toString(QUrl::FullyEncoded);
        });
    }
    Q_INVOKABLE QStringList launchedUrls() {
        QMutexLocker lock(&mOpenedMutex);
        return mLaunchedUrls;
    }
    // Takes the mails that the program asks the desktop's mail program to write (mailto: addresses) instead of it, or
    // gives them back; the list of those taken starts empty.
    Q_INVOKABLE void catchMails(bool on) {
        {
            QMutexLocker lock(&mOpenedMutex);
            mMails.clear();
        }
        if (on)
            QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "recordMail");
        else
            QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }
    Q_INVOKABLE QStringList mails() {
        QMutexLocker lock(&mOpenedMutex);
        return mMails;
    }

    // Moves a content's core to the message state its model reports when the SIP core changes the message's state.
    Q_INVOKABLE void setContentMsgState(ChatMessageContentGui *content, int state) {
        if (content && content->getCore()) content->getCore()->setMsgState(TalvioEnums::ChatMessageState(state));
    }

    // A screen-sharing source as a call of the SIP core makes its own, sharing nothing yet; owned by QML.
    Q_INVOKABLE VideoSourceDescriptorGui *videoSource() {
        QSharedPointer<VideoSourceDescriptorCore> core;
        mSip.run([&]() { core = VideoSourceDescriptorCore::create(nullptr); });
        return core ? new VideoSourceDescriptorGui(core) : nullptr;
    }

public Q_SLOTS:
    void recordLaunchedUrl(const QUrl &url) {
        QMutexLocker lock(&mOpenedMutex);
        mLaunchedUrls << url.toString(QUrl::FullyEncoded);
    }
    // The desktop opener's stand-in (catchOpenedFiles); called on the thread that opens the file.
    // The mail program's stand-in (catchMails).
    void recordMail(const QUrl &url) {
        QMutexLocker lock(&mOpenedMutex);
        mMails << url.toString(QUrl::FullyEncoded);
    }
    void recordOpenedFile(const QUrl &url) {
        QMutexLocker lock(&mOpenedMutex);
        mOpenedFiles.append(url.toLocalFile());
    }

private:
    // A WAV file of that many seconds of silence (8 kHz, mono, 16 bits).
    static bool writeSilence(const QString &path, int seconds) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return false;
        const quint32 rate = 8000, bytes = rate * 2 * quint32(qMax(1, seconds));
        QByteArray header;
        auto put = [&header](quint32 value, int size) {
            for (int i = 0; i < size; ++i)
                header.append(char((value >> (8 * i)) & 0xff));
        };
        header.append("RIFF");
        put(36 + bytes, 4);
        header.append("WAVEfmt ");
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(rate, 4);
        put(rate * 2, 4);
        put(2, 2);
        put(16, 2);
        header.append("data");
        put(bytes, 4);
        return file.write(header) == header.size() && file.write(QByteArray(int(bytes), '\0')) == qint64(bytes);
    }

    using CallSetter = std::function<void(CallCore *, const QVariant &)>;
    static const QHash<QString, CallSetter> &callSetters() {
        static const QHash<QString, CallSetter> setters{
                {"state", [](CallCore *c, const QVariant &v) { c->setState(TalvioEnums::CallState(v.toInt())); }},
                {"dir", [](CallCore *c, const QVariant &v) { c->setDir(TalvioEnums::CallDir(v.toInt())); }},
                {"status", [](CallCore *c, const QVariant &v) { c->setStatus(TalvioEnums::CallStatus(v.toInt())); }},
                {"lastErrorMessage", [](CallCore *c, const QVariant &v) { c->setLastErrorMessage(v.toString()); }},
                {"duration", [](CallCore *c, const QVariant &v) { c->setDuration(v.toInt()); }},
                {"paused", [](CallCore *c, const QVariant &v) { c->setPaused(v.toBool()); }},
                {"microphoneMuted", [](CallCore *c, const QVariant &v) { c->setMicrophoneMuted(v.toBool()); }},
                {"speakerMuted", [](CallCore *c, const QVariant &v) { c->setSpeakerMuted(v.toBool()); }},
                {"remoteName", [](CallCore *c, const QVariant &v) { c->setRemoteName(v.toString()); }},
                {"tokenVerified", [](CallCore *c, const QVariant &v) { c->setTokenVerified(v.toBool()); }},
                {"isMismatch", [](CallCore *c, const QVariant &v) { c->setIsMismatch(v.toBool()); }},
                {"tokenCheckFailed", [](CallCore *c, const QVariant &v) { c->setTokenCheckFailed(v.toBool()); }},
                {"encryption",
                 [](CallCore *c, const QVariant &v) { c->setEncryption(TalvioEnums::MediaEncryption(v.toInt())); }},
                {"localToken", [](CallCore *c, const QVariant &v) { c->setLocalToken(v.toString()); }},
                {"remoteTokens", [](CallCore *c, const QVariant &v) { c->setRemoteTokens(v.toStringList()); }},
                {"remoteVideoEnabled", [](CallCore *c, const QVariant &v) { c->setRemoteVideoEnabled(v.toBool()); }},
                {"localVideoEnabled", [](CallCore *c, const QVariant &v) { c->setLocalVideoEnabled(v.toBool()); }},
                {"cameraEnabled", [](CallCore *c, const QVariant &v) { c->setCameraEnabled(v.toBool()); }},
                {"recording", [](CallCore *c, const QVariant &v) { c->setRecording(v.toBool()); }},
                {"remoteRecording", [](CallCore *c, const QVariant &v) { c->setRemoteRecording(v.toBool()); }},
                {"recordable", [](CallCore *c, const QVariant &v) { c->setRecordable(v.toBool()); }},
                {"transferState",
                 [](CallCore *c, const QVariant &v) { c->setTransferState(TalvioEnums::CallState(v.toInt())); }},
                {"isConference", [](CallCore *c, const QVariant &v) { c->setIsConference(v.toBool()); }},
                {"isScreenSharing", [](CallCore *c, const QVariant &v) { c->setIsScreenSharing(v.toBool()); }},
                {"conferenceVideoLayout",
                 [](CallCore *c, const QVariant &v) {
                     c->setConferenceVideoLayout(TalvioEnums::ConferenceLayout(v.toInt()));
                 }},
                {"isStarted", [](CallCore *c, const QVariant &v) { c->setIsStarted(v.toBool()); }},
                {"zrtpStats",
                 [](CallCore *c, const QVariant &v) {
                     const auto map = v.toMap();
                     ZrtpStats stats;
                     stats.isPostQuantum = map.value("isPostQuantum").toBool();
                     stats.cipherAlgo = map.value("cipherAlgo").toString();
                     stats.keyAgreementAlgo = map.value("keyAgreementAlgo").toString();
                     stats.hashAlgo = map.value("hashAlgo").toString();
                     stats.authenticationAlgo = map.value("authenticationAlgo").toString();
                     stats.sasAlgo = map.value("sasAlgo").toString();
                     c->setZrtpStats(stats);
                 }},
                {"audioStats",
                 [](CallCore *c, const QVariant &v) {
                     const auto map = v.toMap();
                     AudioStats stats;
                     stats.codec = map.value("codec").toString();
                     stats.bandwidth = map.value("bandwidth").toString();
                     stats.lossRate = map.value("lossRate").toString();
                     stats.jitterBufferSize = map.value("jitterBufferSize").toString();
                     c->setAudioStats(stats);
                 }},
                {"videoStats", [](CallCore *c, const QVariant &v) {
                     const auto map = v.toMap();
                     VideoStats stats;
                     stats.codec = map.value("codec").toString();
                     stats.bandwidth = map.value("bandwidth").toString();
                     stats.resolution = map.value("resolution").toString();
                     stats.fps = map.value("fps").toString();
                     stats.lossRate = map.value("lossRate").toString();
                     c->setVideoStats(stats);
                 }}};
        return setters;
    }

    // What the tests serve over plain HTTP on 127.0.0.1, by path (made at its first use).
    class WebDocuments {
    public:
        WebDocuments() {
            mServer.start([this](int connection) {
                const loopback::HttpRequest request = loopback::readHttpRequest(connection);
                QPair<QByteArray, QByteArray> document;
                QByteArray location;
                bool found = false;
                {
                    std::lock_guard lock(mMutex);
                    ++mRequests[request.path];
                    found = mDocuments.contains(request.path);
                    document = mDocuments.value(request.path);
                    location = mRedirects.value(request.path);
                }
                if (!location.isEmpty())
                    loopback::sendHttpResponse(connection, "HTTP/1.1", "302 Found", "Location: " + location + "\r\n",
                                               "text/plain", {});
                else
                    loopback::sendHttpResponse(connection, "HTTP/1.1", found ? "200 OK" : "404 Not Found", "",
                                               found ? document.first : QByteArray("text/plain"), document.second);
            });
        }
        ~WebDocuments() { mServer.stop(); }
        QString set(const QByteArray &path, const QByteArray &type, const QByteArray &body) {
            std::lock_guard lock(mMutex);
            mRedirects.remove(path);
            mDocuments.insert(path, {type, body});
            return address(path);
        }
        QString redirect(const QByteArray &path, const QByteArray &location) {
            std::lock_guard lock(mMutex);
            mDocuments.remove(path);
            mRedirects.insert(path, location);
            return address(path);
        }
        int requests(const QByteArray &path) {
            std::lock_guard lock(mMutex);
            return mRequests.value(path);
        }

    private:
        QString address(const QByteArray &path) const {
            return QStringLiteral("http://127.0.0.1:%1").arg(mServer.port()) + QString::fromUtf8(path);
        }
        std::mutex mMutex;
        QHash<QByteArray, QPair<QByteArray, QByteArray>> mDocuments;
        QHash<QByteArray, QByteArray> mRedirects;
        QHash<QByteArray, int> mRequests;
        // Last: it stops, its connections' threads joined, before the documents go.
        loopback::TcpServer mServer;
    };
    WebDocuments &web() {
        if (!mWeb) mWeb = std::make_unique<WebDocuments>();
        return *mWeb;
    }
    WebDocuments &otherWeb() {
        if (!mOtherWeb) mOtherWeb = std::make_unique<WebDocuments>();
        return *mOtherWeb;
    }

    CallGui *wrap(const std::shared_ptr<talvio::Call> &call, const QVariantMap &values) {
        QSharedPointer<CallCore> core;
        mSip.run([&]() { core = CallCore::create(call); });
        if (!core) return nullptr;
        mCalls.insert(core.get(), call);
        auto gui = new CallGui(core);
        setCall(gui, values);
        return gui;
    }

    QTemporaryDir mDir;
    QMutex mOpenedMutex;
    QStringList mLaunchedUrls;
    QStringList mOpenedFiles;
    QStringList mMails;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeer;
    kamailio::Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mRegisteredAccount, mPeerAccount, mDefaultBeforeRegistrar;
    kamailio::Registrar mAccountRegistrar;
    bool mAccountRegistrarRunning = false;
    QList<std::shared_ptr<talvio::Account>> mRegistrarAccounts;
    int mSilentSocket = -1; // failingAccount's server that never answers
    int mSilentPort = 0;
    int mCorePort = 0;
    int mCallCount = 0;
    bool isWrapped(const std::shared_ptr<talvio::Call> &call) const {
        for (const auto &wrapped : mCalls)
            if (wrapped == call) return true;
        return false;
    }

    // The calls made into cores, by core.
    QHash<const CallCore *, std::shared_ptr<talvio::Call>> mCalls;
    QList<std::shared_ptr<talvio::Account>> mAccounts;
    std::shared_ptr<talvio::Account> mOwnAccount;
    QList<QSharedPointer<SettingsCore>> mSettings;
    QList<QSharedPointer<ChatList>> mChatLists;
    std::vector<std::unique_ptr<handsip::MessageAnswerer>> mAnsweringPeers;
    QSharedPointer<CallList> mCallList;
    std::shared_ptr<talvio::Account> mPeerChatAccount;
    WindowContext mContext;
    std::unique_ptr<WebDocuments> mWeb;
    std::unique_ptr<WebDocuments> mOtherWeb;
    std::unique_ptr<QTranslator> mLanguage;
};
