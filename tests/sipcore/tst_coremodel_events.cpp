// Core events relayed by CoreModel, from real SIP traffic: accounts registering against a kamailio on 127.0.0.1,
// then one removed. Every signal must arrive on the SIP-core thread.
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/QueuedSignalSpy.hpp"
#include "common/ThreadConnections.hpp"

#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/talvio.hh"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using kamailio::Registrar;

// Qt Test runs the slots in the order they are declared, and they build on one another: the first
// slot leaves alice and bob registered, the second removes alice, lookups works on the bob that
// remains, and the last one judges the threads collected during the whole run. A slot run on its
// own by name would not find the accounts it expects.
class TestCoreModelEvents : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    Registrar mRegistrar;
    std::shared_ptr<CoreModel> mModel;
    QSet<QThread *> mEmittingThreads;
    // Guards mEmittingThreads, which is filled on whatever thread emits a signal and read on the
    // test thread.
    QMutex mThreadsMutex;

    // Blocks until the function has run on the model's thread, so callers may capture locals by
    // reference and read the results straight afterwards. It needs that thread's event loop to be
    // running, and calling it from that same thread would deadlock.
    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

    // Notes the thread each signal of the model is emitted on.
    template <class Signal> void watchThread(Signal signal) {
        // The direct connection is what makes this work: the lambda runs on the emitting thread,
        // so currentThread() names it. A queued connection would run it on the thread of this
        // object and record that one instead.
        connect(
                mModel.get(), signal, this,
                [this]() {
                    QMutexLocker locker(&mThreadsMutex);
                    mEmittingThreads.insert(QThread::currentThread());
                },
                Qt::DirectConnection);
    }

    // Runs on the SIP-core thread, from within runOnSipThread. The identity and the server address
    // carry the registrar's port, while the credentials are given for the bare host.
    std::shared_ptr<talvio::Account> addAccount(const std::shared_ptr<talvio::Core> &core, const QString &user) {
        const QString domain = QStringLiteral("127.0.0.1:%1").arg(mRegistrar.port);
        core->addAuthInfo(talvio::Factory::get()->createAuthInfo(user.toStdString(), "", Registrar::Password, "", "",
                                                                 "127.0.0.1"));
        auto params = core->createAccountParams();
        params->setIdentityAddress(core->createAddress(QStringLiteral("sip:%1@%2").arg(user, domain).toStdString()));
        params->setServerAddress(core->createAddress(QStringLiteral("sip:%1").arg(domain).toStdString()));
        params->setExpires(60);
        auto account = core->createAccount(params);
        // Zero from the core means the account was accepted; any other result becomes null, which
        // the caller tests as false.
        return core->addAccount(account) == 0 ? account : nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        // The watchers are attached before start(), so signals emitted while the core starts are
        // recorded too.
        watchThread(&CoreModel::accountAdded);
        watchThread(&CoreModel::accountRemoved);
        watchThread(&CoreModel::accountRegistrationStateChanged);
        watchThread(&CoreModel::defaultAccountChanged);
        watchThread(&CoreModel::authenticationRequested);
        bool started = false;
        runOnSipThread([&]() { started = mModel->start(); });
        QVERIFY(started);
    }

    // Two accounts register with the registrar's digest challenge: added, made default (the first), registered.
    void registrationReachesTheSignals() {
        coretest::QueuedSignalSpy added(mModel.get(), &CoreModel::accountAdded);
        coretest::QueuedSignalSpy defaults(mModel.get(), &CoreModel::defaultAccountChanged);
        // Incremented on the SIP-core thread while the test thread polls it, hence atomic.
        std::atomic<int> registered{0};
        coretest::ThreadConnections hooks(mModel.get());
        // The lambda refers to a local counter, so this connection must not outlive the slot; the
        // context object, this, lives longer and would not end it.
        hooks << connect(
                mModel.get(), &CoreModel::accountRegistrationStateChanged, this,
                [&](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &,
                    talvio::RegistrationState state, const std::string &) {
                    if (state == talvio::RegistrationState::Ok) ++registered;
                },
                Qt::DirectConnection);
        bool ok = false;
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            // A failure for alice skips bob, and ok is then false.
            ok = addAccount(core, "alice") && addAccount(core, "bob");
        });
        QVERIFY(ok);
        // The wait runs the event loop until both accounts have reached Ok; other registration
        // states are not counted.
        QTRY_COMPARE(registered.load(), 2);
        QCOMPARE(added.count(), 2);
        QVERIFY(defaults.count() >= 1);
    }

    // Removing the default account: the first remaining account becomes the default before accountRemoved.
    void removingTheDefaultAccountElectsTheFirstRemaining() {
        // Written on the SIP-core thread, where the default must be read at the removal, and read here.
        QMutex seenMutex;
        std::shared_ptr<talvio::Account> defaultAtRemoval, removed, expected;
        // Copies both pointers under one lock, so the pair comes from the same removal.
        const auto seen = [&]() {
            QMutexLocker locker(&seenMutex);
            return std::make_pair(removed, defaultAtRemoval);
        };
        coretest::ThreadConnections hooks(mModel.get());
        hooks << connect(
                mModel.get(), &CoreModel::accountRemoved, this,
                [&](const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Account> &account) {
                    // Read inside the direct handler, at the moment of the signal; a later read
                    // could not tell whether the new default was chosen before or after it.
                    auto defaultNow = core->getDefaultAccount();
                    QMutexLocker locker(&seenMutex);
                    removed = account;
                    defaultAtRemoval = defaultNow;
                },
                Qt::DirectConnection);
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            auto accounts = core->getAccountList();
            // A failed check leaves only this lambda, not the slot, which then goes on to the wait
            // below.
            QCOMPARE(int(accounts.size()), 2);
            // With the list [alice, bob] and alice as default, removing alice must elect bob, the
            // last entry. No lock is needed for expected, because the blocking call ends before
            // the test thread reads it.
            expected = accounts.back();
            core->removeAccount(core->getDefaultAccount());
        });
        QTRY_VERIFY(seen().first != nullptr);
        // No second wait is needed: the handler sets both pointers under the same lock.
        QVERIFY(seen().second);
        QCOMPARE(seen().second.get(), expected.get());
    }

    // Lookups over the remaining account (bob, now the only and default one).
    void lookups() {
        const QString domain = QStringLiteral("127.0.0.1:%1").arg(mRegistrar.port);
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            auto bob = core->getDefaultAccount();
            QVERIFY(bob);
            // Bob was added second, yet his section has index 0 now that alice is gone.
            QCOMPARE(ToolModel::getAccountConfigSection(bob), std::string("proxy_0"));
            QCOMPARE(ToolModel::getAccountConfigSection(nullptr), std::string("account"));
            QCOMPARE(ToolModel::findAccount("sip:bob@" + domain), bob);
            QVERIFY(!ToolModel::findAccount("sip:nobody@" + domain));
            QVERIFY(!ToolModel::findAccount(QString()));
            QVERIFY(!ToolModel::isMe("sip:stranger@" + domain));
            QVERIFY(!ToolModel::isLocal("sip:stranger@" + domain));
            // Display names: the address's own, else the user part; an unreadable text comes back as it is.
            QCOMPARE(ToolModel::getDisplayName(QStringLiteral("\"Carol C\" <sip:carol@example.test>")),
                     QStringLiteral("Carol C"));
            QCOMPARE(ToolModel::getDisplayName(QStringLiteral("sip:dave@example.test")), QStringLiteral("dave"));
            QCOMPARE(ToolModel::getDisplayName(QStringLiteral("sip:")), QStringLiteral("sip:"));
            // The directory-contacts list is created once, as an application cache, then found again.
            auto ldap = ToolModel::getLdapFriendList();
            QVERIFY(ldap);
            QCOMPARE(ldap->getType(), talvio::FriendList::Type::ApplicationCache);
            QCOMPARE(ToolModel::getLdapFriendList(), ldap);
            QVERIFY(ToolModel::getAppFriendList() != ldap);
            QVERIFY(!ToolModel::friendIsInFriendList(nullptr, nullptr));
        });
    }

    void signalsCameFromTheSipThread() {
        QMutexLocker locker(&mThreadsMutex);
        // The set must match exactly, so the check also fails if no watched signal was ever
        // emitted.
        QCOMPARE(mEmittingThreads, QSet<QThread *>{&mSipThread});
        QCOMPARE(Thread::getViolationCount(), 0);
    }

    void cleanupTestCase() {
        // The model is stopped while its thread still has an event loop; after quit() the blocking
        // call would never return. The pointer is null if initTestCase gave up before creating the
        // model.
        if (mModel) runOnSipThread([&]() { mModel->stop(); });
        mSipThread.quit();
        mSipThread.wait();
        mModel.reset();
        mRegistrar.stop();
    }
};

QTEST_GUILESS_MAIN(TestCoreModelEvents)
#include "tst_coremodel_events.moc"
