#pragma once

// The setup of the programs that run the documents reading the SIP core (tst_qml_search, tst_qml_search_chat,
// tst_qml_search_chat_list, tst_qml_search_chat_history): a SIP core run by CoreModel on its own thread, without
// account, with a few contacts in its local address book, and the documents loaded as in tst_qml; its calls go to a
// peer core, its conversations are made by RealCores.hpp. objectsMade counts the objects a step of the interface makes.
#include "../RealCores.hpp"
#include "../ViewTestSupport.hpp"
#include "bridge/proxy/VariantList.hpp"
#include "common/LiveObjects.hpp"
#include "common/QueuedSignalSpy.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/talvio.hh"

#include <QQmlContext>
#include <QQmlEngine>

// How many objects a step of the interface makes: those made from start() to made() (objectsMade).
class ObjectsMade : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void start() {
        mCounter.reset(new livetest::MadeObjects());
        if (!mCounter->installed()) qFatal("Qt's hooks for counting objects are missing");
    }
    Q_INVOKABLE int made() const { return mCounter ? mCounter->count() : -1; }
    Q_INVOKABLE void stop() { mCounter.reset(); }

private:
    std::unique_ptr<livetest::MadeObjects> mCounter;
};

class SearchSetup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        ViewTestSupport::registerTypes();
        ViewTestSupport::registerAccountTypes();
        ViewTestSupport::registerLoginStandIn();
        // The contact editor's rows.
        qmlRegisterType<VariantList>("Talvio", 1, 0, "VariantList");
        if (!mCores.start(false)) qFatal("The SIP core did not start");
        coretest::QueuedSignalSpy announced(mCores.model().get(), &CoreModel::friendListCreated);
        mCores.run([this]() {
            auto core = mCores.core();
            auto list = ToolModel::getAppFriendList();
            const char *contacts[][2] = {{"Alice Martin", "sip:alice@127.0.0.1"},
                                         {"Bob Stone", "sip:bob@127.0.0.1"},
                                         {"Carla Alvarez", "sip:carla@127.0.0.1"}};
            for (const auto &contact : contacts) {
                auto f = core->createFriend();
                f->setName(contact[0]);
                f->setAddress(talvio::Address::parse(contact[1]));
                list->addFriend(f);
            }
        });
        // The core announces a new friend list with its friends a moment later, and search lists take announced
        // friends in: the tests start once that is over, so that every search sees the contacts alike.
        while (announced.wait(1500)) {
        }
        // An account of the SIP core that publishes its presence without registering (nobody answers its
        // publications), as the account card shows it.
        QSharedPointer<AccountCore> accountCore;
        mCores.run([this, &accountCore]() {
            auto core = mCores.core();
            auto params = core->createAccountParams();
            params->setIdentityAddress(talvio::Address::parse("\"Me Myself\" <sip:me@127.0.0.1:9>"));
            params->enableRegister(false);
            params->enablePublish(true);
            auto account = core->createAccount(params);
            core->addAccount(account);
            // Not the default account: the contact searches of the other tests stay without a domain of their own.
            core->setDefaultAccount(nullptr);
            accountCore = AccountCore::create(account);
        });
        if (!accountCore) qFatal("No account");
        mAccount = new AccountGui(accountCore);
        // An account that publishes no presence.
        QSharedPointer<AccountCore> quietCore;
        mCores.run([this, &quietCore]() {
            auto core = mCores.core();
            auto params = core->createAccountParams();
            params->setIdentityAddress(talvio::Address::parse("\"Quiet\" <sip:quiet@127.0.0.1:9>"));
            params->enableRegister(false);
            params->enablePublish(false);
            auto account = core->createAccount(params);
            core->addAccount(account);
            core->setDefaultAccount(nullptr);
            quietCore = AccountCore::create(account);
        });
        if (!quietCore) qFatal("No account");
        mQuietAccount = new AccountGui(quietCore);
        // The PBX team directory, as a directory download leaves it.
        mTeam = new RemotePhonebookSync();
        mTeam->applyBlfDirectory({{"Zoe Park", {"201"}, {}}, {"Zack Moore", {"202"}, {}}, {"Anna Bell", {"203"}, {}}},
                                 "acme", "pbx.test");
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("realCores"), &mCores);
        // Made before the engine: the engine does not own them.
        QQmlEngine::setObjectOwnership(mAccount, QQmlEngine::CppOwnership);
        engine->rootContext()->setContextProperty(QStringLiteral("meAccount"), mAccount);
        QQmlEngine::setObjectOwnership(mQuietAccount, QQmlEngine::CppOwnership);
        engine->rootContext()->setContextProperty(QStringLiteral("quietAccount"), mQuietAccount);
        QQmlEngine::setObjectOwnership(mTeam, QQmlEngine::CppOwnership);
        engine->rootContext()->setContextProperty(QStringLiteral("teamDirectory"), mTeam);
        engine->rootContext()->setContextProperty(QStringLiteral("objectsMade"), &mObjectsMade);
        // Where the tests save pictures of what they show, when asked (BREVANE_QML_SNAPSHOT_DIR).
        engine->rootContext()->setContextProperty(QStringLiteral("snapshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("BREVANE_QML_SNAPSHOT_DIR")));
    }
    void cleanupTestCase() {
        delete mAccount;
        delete mQuietAccount;
        delete mTeam;
        mCores.stop();
    }

protected:
    RealCores mCores;

private:
    AccountGui *mAccount = nullptr;
    AccountGui *mQuietAccount = nullptr;
    RemotePhonebookSync *mTeam = nullptr;
    ObjectsMade mObjectsMade;
};
