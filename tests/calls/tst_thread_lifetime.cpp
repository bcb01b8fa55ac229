// Cores, lists and proxies destroyed on the GUI thread while their models keep reporting on the SIP-core thread. A
// "storm" runs on the SIP-core thread what the SIP core runs when it reports (the models' listener callbacks and the
// core model's signals), over and over, in slices between which the thread does its other work; meanwhile the GUI
// thread drops the objects those reports are about: an account list rebuilt while its accounts change registration,
// calls ending, a call history reloaded, contacts and address-book lists let go. Nothing may then read an object that
// is gone: the test is built with AddressSanitizer by scripts/test-sanitize, which reports any such read.
#include "accounts/AccountCore.hpp"
#include "accounts/AccountList.hpp"
#include "accounts/AccountModel.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallHistoryList.hpp"
#include "calls/CallModel.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/PeerCore.hpp"
#include "common/SipCoreThread.hpp"
#include "contacts/CarddavList.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendModel.hpp"
#include "contacts/MagicSearchList.hpp"
#include "contacts/MagicSearchProxy.hpp"
#include "contacts/PhoneNumberList.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/talvio.hh"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {
// Debug and information lines (every report logs one) are dropped; warnings and worse reach the test's output.
QtMessageHandler gPreviousHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}

// Runs a function over and over on the SIP-core thread, in slices of about two milliseconds, until stopped. Between
// two slices the thread does its other work: the SIP core's iteration, requests posted to it, deferred deletions.
class Storm {
public:
    Storm(QObject *sipObject, std::function<void()> fire) : mTarget(sipObject), mFire(std::move(fire)) { post(); }
    ~Storm() { stop(); }

    // Ends the storm once its running slice is over; false when it did not end within ten seconds.
    bool stop() {
        if (mStopped) return true;
        mStop = true;
        mStopped = mEnded.tryAcquire(1, 10000);
        return mStopped;
    }
    int slices() const { return mSlices; }

private:
    void post() {
        QMetaObject::invokeMethod(
                mTarget, [this]() { slice(); }, Qt::QueuedConnection);
    }
    void slice() {
        if (mStop) {
            mEnded.release();
            return;
        }
        QElapsedTimer timer;
        timer.start();
        while (timer.nsecsElapsed() < 2000000)
            mFire();
        ++mSlices;
        post();
    }

    QObject *mTarget;
    std::function<void()> mFire;
    std::atomic<bool> mStop{false};
    std::atomic<int> mSlices{0};
    QSemaphore mEnded;
    bool mStopped = false;
};

// Objects the storm reports about, replaced by the GUI thread while the storm runs.
template <class T> class Targets {
public:
    void set(std::vector<std::shared_ptr<T>> targets) {
        QMutexLocker locker(&mMutex);
        mTargets.swap(targets);
    }
    std::vector<std::shared_ptr<T>> get() const {
        QMutexLocker locker(&mMutex);
        return mTargets;
    }

private:
    mutable QMutex mMutex;
    std::vector<std::shared_ptr<T>> mTargets;
};

// Counts the destruction of objects on the GUI thread.
class DestroyedCounter {
public:
    void watch(QObject *object) {
        QObject::connect(object, &QObject::destroyed, [this]() { ++mCount; });
    }
    int count() const { return mCount; }

private:
    std::atomic<int> mCount{0};
};

std::shared_ptr<talvio::Friend> makeFriend(const std::shared_ptr<talvio::Core> &core, const QString &user) {
    auto contact = core->createFriend();
    contact->setName(user.toStdString());
    contact->setAddress(talvio::Address::parse(QStringLiteral("sip:%1@example.org").arg(user).toStdString()));
    contact->addAddress(talvio::Address::parse(QStringLiteral("sip:%1@example.net").arg(user).toStdString()));
    contact->addPhoneNumber("+33 1 23 45 67 89");
    return contact;
}
} // namespace

class TestThreadLifetime : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    coretest::PeerCore mPeerCore;
    int mCorePort = 0;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }
    QObject *sipObject() const { return mSip.model().get(); }

private Q_SLOTS:
    void initTestCase() {
        gPreviousHandler = qInstallMessageHandler(quietHandler);
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        runOnSipThread([&]() { mCorePort = mSip.core()->getListeningPort(talvio::TransportType::Udp); });
        QVERIFY(mCorePort > 0);
        QVERIFY(mPeerCore.start(mDir));
    }

    void cleanupTestCase() {
        mPeerCore.stop();
        QVERIFY(mSip.stop());
        qInstallMessageHandler(gPreviousHandler);
    }

    // The account list is rebuilt again and again while every account reports registration and default-account
    // changes: the account objects of each rebuild are destroyed while their models report.
    void accountListRebuiltWhileAccountsChange() {
        std::vector<std::shared_ptr<talvio::Account>> accounts;
        runOnSipThread([&]() {
            auto core = mSip.core();
            for (int i = 0; i < 4; ++i) {
                auto params = core->createAccountParams();
                // No display name: each report looks the name up again.
                params->setIdentityAddress(
                        core->createAddress(QStringLiteral("sip:user%1@127.0.0.1").arg(i).toStdString()));
                params->enableRegister(false);
                auto account = core->createAccount(params);
                if (account && core->addAccount(account) == 0) accounts.push_back(account);
            }
        });
        QCOMPARE(int(accounts.size()), 4);
        auto list = AccountList::create();
        QTRY_COMPARE(list->getCount(), 4);

        Targets<AccountModel> models;
        std::atomic<int> fired{0};
        Storm storm(sipObject(), [&models, &fired]() {
            static const talvio::RegistrationState states[] = {talvio::RegistrationState::Progress,
                                                               talvio::RegistrationState::Cleared};
            for (const auto &model : models.get()) {
                model->onRegistrationStateChanged(model->getMonitor(), states[fired % 2], "changed");
                model->onDefaultAccountChanged();
                ++fired;
            }
        });
        DestroyedCounter destroyed;
        int dropped = 0;
        for (int rebuild = 0; rebuild < 60; ++rebuild) {
            std::vector<std::shared_ptr<AccountModel>> current;
            for (const auto &account : list->itemsAs<AccountCore>()) {
                current.push_back(account->getModel());
                destroyed.watch(account.get());
                ++dropped;
            }
            models.set(current);
            QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);
            emit list->lUpdate(false);
            QVERIFY(reset.wait(10000) || reset.count() > 0);
            // The previous objects go while their models keep reporting.
            QTRY_COMPARE(destroyed.count(), dropped);
        }
        QVERIFY(storm.stop());
        QVERIFY(fired > 0);
        list.reset();
        runOnSipThread([&]() {
            for (const auto &account : accounts)
                mSip.core()->removeAccount(account);
        });
    }

    // Calls end while their models report statistics and encryption: each call has several call objects (as the
    // windows showing it do), dropped once the call is released.
    void callsEndWhileTheirModelsReport() {
        for (int round = 0; round < 8; ++round) {
            auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort);
            QVERIFY(peerCall);
            std::shared_ptr<talvio::Call> call;
            QList<QSharedPointer<CallCore>> cores;
            runOnSipThread([&]() {
                auto calls = mSip.core()->getCalls();
                if (calls.empty()) return;
                call = calls.front();
                for (int i = 0; i < 8; ++i)
                    cores << CallCore::create(call);
                call->accept();
            });
            QVERIFY(call);
            QTRY_VERIFY(cores.first()->getState() == TalvioEnums::CallState::StreamsRunning);

            std::shared_ptr<const talvio::CallStats> stats;
            runOnSipThread([&]() { stats = call->getAudioStats(); });
            Targets<CallModel> models;
            std::vector<std::shared_ptr<CallModel>> current;
            DestroyedCounter destroyed;
            for (const auto &core : cores) {
                current.push_back(core->getModel());
                destroyed.watch(core.get());
            }
            models.set(current);
            Storm storm(sipObject(), [&models, call, stats]() {
                for (const auto &model : models.get()) {
                    if (stats) model->onStatsUpdated(call, stats);
                    model->onEncryptionChanged(call, false, std::string());
                }
            });
            // The call ends; its objects go once they show it released, as the call list lets them go.
            peerCall->terminate();
            QTRY_VERIFY(cores.first()->getState() == TalvioEnums::CallState::Released);
            const int count = cores.size();
            cores.clear();
            QTRY_COMPARE(destroyed.count(), count);
            QVERIFY(storm.stop());
            QVERIFY(storm.slices() > 0);
        }
    }

    // The call history is reloaded again and again while the core model reports contact changes that concern
    // its entries.
    void callHistoryReloadedWhileContactsChange() {
        // A contact with the peer's address: every report concerns every entry.
        std::shared_ptr<talvio::Friend> contact;
        const std::string peer = QStringLiteral("sip:bob@127.0.0.1:%1").arg(mPeerCore.port()).toStdString();
        runOnSipThread([&]() {
            contact = makeFriend(mSip.core(), QStringLiteral("bob"));
            contact->addAddress(talvio::Address::parse(peer));
        });
        // The history shows the default account's calls: one at least, from the peer.
        std::shared_ptr<talvio::Account> alice;
        runOnSipThread([&]() {
            auto core = mSip.core();
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mCorePort).toStdString()));
            params->enableRegister(false);
            alice = core->createAccount(params);
            if (core->addAccount(alice) != 0) alice.reset();
            if (alice) core->setDefaultAccount(alice);
        });
        QVERIFY(alice);
        auto peerCall = mPeerCore.ring(QStringLiteral("alice"), mCorePort);
        QVERIFY(peerCall);
        peerCall->terminate();
        QTRY_COMPARE(mPeerCore.core()->getCallsNb(), 0);

        auto history = CallHistoryList::create();
        QTRY_VERIFY(history->getCount() > 0);
        auto coreModel = mSip.model();
        Storm storm(sipObject(), [coreModel, contact]() { emit coreModel->friendUpdated(contact); });
        for (int reload = 0; reload < 60; ++reload) {
            QSignalSpy reset(history.get(), &QAbstractItemModel::modelReset);
            emit history->lUpdate(false);
            QVERIFY(reset.wait(10000) || reset.count() > 0);
            QTest::qWait(1);
        }
        QVERIFY(storm.stop());
        history.reset();
        runOnSipThread([&]() { mSip.core()->removeAccount(alice); });
    }

    // Contact objects are let go while their models report presence, addresses and numbers.
    void contactsLetGoWhileTheirModelsReport() {
        std::shared_ptr<talvio::Friend> contact;
        runOnSipThread([&]() {
            contact = makeFriend(mSip.core(), QStringLiteral("carol"));
            ToolModel::getAppFriendList()->addFriend(contact);
        });
        Targets<FriendModel> models;
        Storm storm(sipObject(), [&models, contact]() {
            for (const auto &model : models.get()) {
                model->onPresenceReceived(contact);
                emit model->addressesChanged();
                emit model->phoneNumbersChanged();
            }
        });
        DestroyedCounter destroyed;
        int dropped = 0;
        for (int round = 0; round < 40; ++round) {
            QList<QSharedPointer<FriendCore>> cores;
            runOnSipThread([&]() {
                for (int i = 0; i < 6; ++i)
                    cores << FriendCore::create(contact, true, 0);
            });
            std::vector<std::shared_ptr<FriendModel>> current;
            for (const auto &core : cores) {
                current.push_back(core->getFriendModel());
                destroyed.watch(core.get());
                ++dropped;
            }
            models.set(current);
            QTest::qWait(3);
            cores.clear();
            QTRY_COMPARE(destroyed.count(), dropped);
        }
        QVERIFY(storm.stop());
    }

    // Lists are let go while the core model reports what they follow: a removed address book, a new default
    // account, an updated call log. Each report makes posts that keep a list for their time, so the reports come
    // in bursts, each over once its lists are dropped.
    void listsLetGoWhileTheCoreModelReports() {
        auto coreModel = mSip.model();
        std::shared_ptr<talvio::FriendList> book;
        std::shared_ptr<talvio::CallLog> callLog;
        runOnSipThread([&]() {
            book = mSip.core()->createFriendList();
            const auto logs = mSip.core()->getCallLogs();
            if (!logs.empty()) callLog = logs.front();
        });
        const auto report = [coreModel, book, callLog]() {
            auto core = coreModel->getCore();
            emit coreModel->friendListRemoved(core, book);
            emit coreModel->defaultAccountChanged(core, core->getDefaultAccount());
            if (callLog) emit coreModel->callLogUpdated(core, callLog);
        };
        DestroyedCounter destroyed;
        int dropped = 0;
        for (int round = 0; round < 40; ++round) {
            QList<QSharedPointer<QObject>> lists{CarddavList::create(), PhoneNumberList::create(),
                                                 AccountList::create(), CallHistoryList::create()};
            for (const auto &list : lists) {
                destroyed.watch(list.get());
                ++dropped;
            }
            QTest::qWait(3);
            Storm storm(sipObject(), report);
            QTest::qWait(2);
            lists.clear();
            QTest::qWait(5);
            QVERIFY(storm.stop());
            QTRY_COMPARE(destroyed.count(), dropped);
        }
    }

    // A proxy that shares its parent's results dies first; a contact of the shared results is then starred.
    void childSearchProxyGoneBeforeAStarChange() {
        runOnSipThread([&]() {
            auto contact = makeFriend(mSip.core(), QStringLiteral("dave"));
            contact->setName("Dave Starred");
            ToolModel::getAppFriendList()->addFriend(contact);
        });
        MagicSearchProxy parent;
        QSignalSpy ready(&parent, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        auto child = new MagicSearchProxy();
        child->setParentProxy(&parent);
        child->setFilterType(int(MagicSearchProxy::FilteringTypes::Favorites));
        QSignalSpy done(&parent, &MagicSearchProxy::resultsProcessed);
        parent.setSearchText(QStringLiteral("dave"));
        QVERIFY(done.wait(10000) || done.count() > 0);
        auto list = parent.getList();
        QVERIFY(list->getCount() > 0);
        delete child;
        auto row = list->getAt(0).objectCast<FriendCore>();
        QVERIFY(row);
        emit row->starredChanged();
        QTest::qWait(50);
        QCOMPARE(parent.getList(), list);
    }
};

QTEST_MAIN(TestThreadLifetime)
#include "tst_thread_lifetime.moc"
