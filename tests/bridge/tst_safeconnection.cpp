#include "bridge/SafeConnection.hpp"

#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Shared between the test and the objects, outliving both.
struct Tracker {
    std::atomic<bool> coreDestroyed{false};
    std::atomic<bool> modelDestroyed{false};
    std::atomic<bool> usedAfterFree{false};
    std::atomic<QThread *> modelDestroyedOn{nullptr};
};
} // namespace

class CoreObject : public QObject {
    Q_OBJECT
public:
    explicit CoreObject(std::shared_ptr<Tracker> tracker) : mTracker(tracker) {}
    ~CoreObject() override {
        // As a core does first in its destructor.
        if (cutOnDestruction) cutOnDestruction();
        mTracker->coreDestroyed = true;
    }
    std::vector<int> received;
    std::shared_ptr<Tracker> mTracker;
    std::function<void()> cutOnDestruction;
Q_SIGNALS:
    void coreSignal(int value);
};

class ModelObject : public QObject {
    Q_OBJECT
public:
    explicit ModelObject(std::shared_ptr<Tracker> tracker) : mTracker(tracker) {}
    ~ModelObject() override {
        mTracker->modelDestroyedOn = QThread::currentThread();
        mTracker->modelDestroyed = true;
    }
    std::vector<int> received;
    std::shared_ptr<Tracker> mTracker;
Q_SIGNALS:
    void modelSignal(int value);
};

using Connection = SafeConnection<CoreObject, ModelObject>;

class TestSafeConnection : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<Tracker> tracker;
    QThread *modelThread = nullptr;
    QSharedPointer<CoreObject> core;
    std::shared_ptr<ModelObject> model;
    QSharedPointer<Connection> connection;

private Q_SLOTS:
    void init() {
        tracker = std::make_shared<Tracker>();
        modelThread = new QThread();
        modelThread->start();
        core = QSharedPointer<CoreObject>(new CoreObject(tracker), &QObject::deleteLater);
        model = std::shared_ptr<ModelObject>(new ModelObject(tracker), [](ModelObject *m) { m->deleteLater(); });
        model->moveToThread(modelThread);
        connection = Connection::create(core, model);
    }

    void cleanup() {
        connection.reset();
        core.reset();
        model.reset();
        QTRY_VERIFY(tracker->coreDestroyed);
        QTRY_VERIFY(tracker->modelDestroyed);
        modelThread->quit();
        modelThread->wait();
        delete modelThread;
        modelThread = nullptr;
        QVERIFY(!tracker->usedAfterFree);
    }

    void postsRunOnTargetThreadInPostingOrder() {
        const int posts = 2000;
        ModelObject *modelObject = model.get();
        QThread *thread = modelThread;
        std::atomic<bool> wrongThread{false};
        for (int i = 0; i < posts; ++i) {
            connection->invokeToModel([modelObject, thread, i, &wrongThread, c = connection]() {
                if (QThread::currentThread() != thread) wrongThread = true;
                modelObject->received.push_back(i);
                // Reply from the model thread to the core, in the same order.
                CoreObject *coreObject = c->getCoreObject();
                c->invokeToCore([coreObject, i, &wrongThread]() {
                    if (QThread::currentThread() != QCoreApplication::instance()->thread()) wrongThread = true;
                    coreObject->received.push_back(i);
                });
            });
        }
        QTRY_COMPARE(int(core->received.size()), posts);
        QVERIFY(!wrongThread);
        QCOMPARE(int(model->received.size()), posts);
        for (int i = 0; i < posts; ++i) {
            QCOMPARE(model->received[i], i);
            QCOMPARE(core->received[i], i);
        }
        QTRY_COMPARE(connection->getModelLockCount(), 0);
        QCOMPARE(connection->getCoreLockCount(), 0);
    }

    void postOnOwnThreadRunsAtOnce() {
        bool ran = false;
        connection->invokeToCore([&ran]() { ran = true; });
        QVERIFY(ran);
        QCOMPARE(connection->getCoreLockCount(), 0);
        QCOMPARE(connection->getModelLockCount(), 0);

        // The same from the model's own thread.
        std::atomic<int> state{0}; // 1: inner ran before invokeToModel returned
        QSemaphore done;
        connection->invokeToModel([c = connection, &state, &done]() {
            bool innerRan = false;
            c->invokeToModel([&innerRan]() { innerRan = true; });
            state = innerRan ? 1 : 2;
            done.release();
        });
        QVERIFY(done.tryAcquire(1, 5000));
        QCOMPARE(state.load(), 1);
    }

    void pendingPostKeepsReleasedModelAlive() {
        QSemaphore gate;
        QSemaphore started;
        std::atomic<bool> secondRan{false};
        connection->invokeToModel([&gate, &started]() {
            started.release();
            gate.acquire();
        });
        QVERIFY(started.tryAcquire(1, 5000));
        auto t = tracker;
        connection->invokeToModel([t, &secondRan]() {
            if (t->modelDestroyed) t->usedAfterFree = true;
            secondRan = true;
        });
        QCOMPARE(connection->getModelLockCount(), 2);
        model.reset(); // The owner lets go while two posts are pending.
        QVERIFY(!tracker->modelDestroyed);
        gate.release();
        QTRY_VERIFY(secondRan);
        QTRY_VERIFY(tracker->modelDestroyed);
        QCOMPARE(tracker->modelDestroyedOn.load(), modelThread);
        QVERIFY(!tracker->usedAfterFree);
        QCOMPARE(connection->getModelLockCount(), 0);
        QCOMPARE(connection->getCoreLockCount(), 0);
    }

    void pendingReplyKeepsReleasedCoreAlive() {
        QSemaphore replyPosted;
        std::atomic<bool> replyRan{false};
        auto t = tracker;
        connection->invokeToModel([c = connection, t, &replyPosted, &replyRan]() {
            c->invokeToCore([t, &replyRan]() {
                if (t->coreDestroyed) t->usedAfterFree = true;
                replyRan = true;
            });
            replyPosted.release();
        });
        // Block the GUI thread until the reply is queued, then drop the core's owner.
        QVERIFY(replyPosted.tryAcquire(1, 5000));
        core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!tracker->coreDestroyed);
        QTRY_VERIFY(replyRan);
        QTRY_VERIFY(tracker->coreDestroyed);
        QVERIFY(!tracker->usedAfterFree);
    }

    void postToGoneEndIsDropped() {
        model.reset();
        QTRY_VERIFY(tracker->modelDestroyed);
        bool ran = false;
        connection->invokeToModel([&ran]() { ran = true; });
        connection->invokeToCore([&ran]() { ran = true; });
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        QVERIFY(!connection->tryLock());
        QCOMPARE(connection->getCoreLockCount(), 0);
        QCOMPARE(connection->getModelLockCount(), 0);
    }

    void concurrentPostsWhileCoreIsReleased() {
        // The model thread keeps replying while the GUI thread drops the core: every reply either runs
        // with the core alive or is dropped.
        std::atomic<int> ran{0};
        std::atomic<bool> finished{false};
        auto t = tracker;
        connection->invokeToModel([c = connection, t, &ran, &finished]() {
            for (int i = 0; i < 5000; ++i) {
                c->invokeToCore([t, &ran]() {
                    if (t->coreDestroyed) t->usedAfterFree = true;
                    ++ran;
                });
                if (i % 500 == 0) QThread::usleep(200);
            }
            finished = true;
        });
        QTest::qWait(2);
        core.reset();
        QTRY_VERIFY(finished);
        QTRY_VERIFY(tracker->coreDestroyed);
        QVERIFY(!tracker->usedAfterFree);
        QVERIFY(ran.load() <= 5000);
    }

    void destroyedWhileLockedReportsSurvivorsAfterASecond() {
        QVERIFY(connection->tryLock());
        QTest::ignoreMessage(
                QtCriticalMsg,
                QRegularExpression("^\\[SafeConnection\\] Destroyed 1s ago but a Core is still in memory\\. "
                                   "Core: .*CoreObject Model: .*ModelObject$"));
        QTest::ignoreMessage(
                QtCriticalMsg,
                QRegularExpression("^\\[SafeConnection\\] Destroyed 1s ago but a Model is still in memory\\."));
        connection.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(1300);
        // Both objects are still owned by the test; releasing them now frees them normally.
    }

    void bothEndsQtOwned() {
        auto other = QSharedPointer<CoreObject>(new CoreObject(std::make_shared<Tracker>()), &QObject::deleteLater);
        auto pair = SafeConnection<CoreObject, CoreObject>::create(core, other);
        bool ran = false;
        pair->invokeToModel([&ran]() { ran = true; });
        QVERIFY(ran);
        other.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pair->tryLock());
    }

    void unlockWithoutLockWarnsForEachEnd() {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[SafeConnection\\] too much unlocking on .*pointer$"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[SafeConnection\\] too much unlocking on .*pointer$"));
        connection->unlock();
        QCOMPARE(connection->getCoreLockCount(), 0);
    }

    // The core goes while a function connected to its model runs on the model's thread: the core's destructor cuts
    // the connection first, which waits for that function; no function starts afterwards and nothing is posted.
    void cutFromTheCoreDestructorWaitsForTheRunningFunction() {
        QSemaphore started;
        std::atomic<int> runs{0};
        auto t = tracker;
        connection->makeConnectToModel(&ModelObject::modelSignal, [t, &started, &runs](int) {
            ++runs;
            started.release();
            QThread::msleep(150);
            // What a core's function reads of the core after some work on the model's thread.
            if (t->coreDestroyed) t->usedAfterFree = true;
        });
        Connection *raw = connection.data();
        core->cutOnDestruction = [raw]() { raw->cut(); };
        ModelObject *modelObject = model.get();
        QMetaObject::invokeMethod(modelObject, [modelObject]() { Q_EMIT modelObject->modelSignal(1); });
        QVERIFY(started.tryAcquire(1, 5000));
        core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tracker->coreDestroyed);
        QVERIFY(!tracker->usedAfterFree);

        bool ran = false;
        connection->invokeToCore([&ran]() { ran = true; });
        connection->invokeToModel([&ran]() { ran = true; });
        QSemaphore emitted;
        QMetaObject::invokeMethod(modelObject, [modelObject, &emitted]() {
            Q_EMIT modelObject->modelSignal(2);
            emitted.release();
        });
        QVERIFY(emitted.tryAcquire(1, 5000));
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        QCOMPARE(runs.load(), 1);
    }

    // A step that never runs (its events are removed unrun) still lets both ends go: nothing stays locked, and both
    // objects are destroyed when released.
    void droppedPostUnlocksBothEnds() {
        ModelObject *modelObject = model.get();
        QSemaphore hold, held;
        // The model's thread is kept busy while the post waits in its queue, then the post is removed unrun.
        QMetaObject::invokeMethod(modelObject, [&hold, &held]() {
            held.release();
            hold.acquire();
        });
        QVERIFY(held.tryAcquire(1, 5000));
        bool ran = false;
        connection->invokeToModel([&ran]() { ran = true; });
        QCOMPARE(connection->getModelLockCount(), 1);
        QCoreApplication::removePostedEvents(modelObject);
        hold.release();
        QTRY_COMPARE(connection->getModelLockCount(), 0);
        QCOMPARE(connection->getCoreLockCount(), 0);
        QVERIFY(!ran);
    }

    // A post to an object whose thread has ended (the SIP-core thread once the core is stopped) is dropped at once:
    // nothing stays locked, the step is destroyed, and it does not run later either.
    void postToAFinishedThreadIsDropped() {
        modelThread->quit();
        QVERIFY(modelThread->wait(5000));
        auto token = std::make_shared<int>(0);
        bool ran = false;
        connection->invokeToModel([&ran, token]() { ran = true; });
        QCOMPARE(connection->getModelLockCount(), 0);
        QCOMPARE(connection->getCoreLockCount(), 0);
        QCOMPARE(token.use_count(), 1);
        // Posts run in posting order: once a later one has run, a held one would have run first.
        modelThread->start();
        bool later = false;
        connection->invokeToModel([&later]() { later = true; });
        QTRY_VERIFY(later);
        QVERIFY(!ran);
    }

    // Closing waits for a function running on another thread, but not for ever: one that never ends (it waits for
    // the closing thread) is reported and left after the bound.
    void closeWaitsForARunningFunctionWithinItsBound() {
        const int bound = SafeConnectionGate::getCloseTimeoutMs();
        QCOMPARE(bound, 10000);
        SafeConnectionGate::setCloseTimeoutMs(300);
        QSemaphore started, release;
        connection->makeConnectToModel(&ModelObject::modelSignal, [&started, &release](int) {
            started.release();
            release.acquire();
        });
        ModelObject *modelObject = model.get();
        QMetaObject::invokeMethod(modelObject, [modelObject]() { Q_EMIT modelObject->modelSignal(1); });
        QVERIFY(started.tryAcquire(1, 5000));
        std::atomic<bool> closed{false};
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("still runs on another thread after 300 ms"));
        std::thread closer([&]() {
            connection->cut();
            closed = true;
        });
        QElapsedTimer timer;
        timer.start();
        while (!closed && timer.elapsed() < 5000)
            QThread::msleep(10);
        const bool bounded = closed;
        release.release();
        closer.join();
        SafeConnectionGate::setCloseTimeoutMs(bound);
        QVERIFY(bounded);
    }

    // A core released while a function connected to its model runs longer than the bound: the core stays until that
    // function has ended (the function reads it throughout), and its thread goes on with its events meanwhile, as
    // a function waiting for that thread needs.
    void releasedCoreOutlivesAFunctionPastTheBound() {
        const int bound = SafeConnectionGate::getCloseTimeoutMs();
        SafeConnectionGate::setCloseTimeoutMs(200);
        auto released = std::make_shared<Tracker>();
        QSharedPointer<CoreObject> held(new CoreObject(released), &deleteLaterWhileRunning);
        auto pair = Connection::create(held, model);
        Connection *raw = pair.data();
        held->cutOnDestruction = [raw]() { raw->cut(); };
        QSemaphore started, release;
        pair->makeConnectToModel(&ModelObject::modelSignal, [released, &started, &release](int) {
            started.release();
            // Reads the core now and then until told to stop, well past the bound.
            while (!release.tryAcquire(1, 20))
                if (released->coreDestroyed) released->usedAfterFree = true;
            if (released->coreDestroyed) released->usedAfterFree = true;
        });
        ModelObject *modelObject = model.get();
        QMetaObject::invokeMethod(modelObject, [modelObject]() { Q_EMIT modelObject->modelSignal(1); });
        QVERIFY(started.tryAcquire(1, 5000));
        held.reset();
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks]() { ++ticks; });
        ticker.start(10);
        QTest::qWait(600);
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(!released->coreDestroyed);
        release.release();
        QTRY_VERIFY(released->coreDestroyed);
        QVERIFY(!released->usedAfterFree);
        pair.reset();
        SafeConnectionGate::setCloseTimeoutMs(bound);
    }

    // A cut stops both sides' functions while both objects live on; a cut from inside one of them (the function
    // leads to its own core's end) does not wait for itself.
    void cutStopsFunctionsAndMayComeFromOneOfThem() {
        std::atomic<int> fromModel{0};
        int fromCore = 0;
        connection->makeConnectToCore(&CoreObject::coreSignal, [&fromCore](int) { ++fromCore; });
        connection->makeConnectToModel(&ModelObject::modelSignal, [&fromModel, c = connection.data()](int value) {
            ++fromModel;
            if (value == 1) c->cut();
        });
        ModelObject *modelObject = model.get();
        QSemaphore emitted;
        QMetaObject::invokeMethod(modelObject, [modelObject, &emitted]() {
            Q_EMIT modelObject->modelSignal(1);
            Q_EMIT modelObject->modelSignal(2);
            emitted.release();
        });
        QVERIFY(emitted.tryAcquire(1, 5000));
        QCOMPARE(fromModel.load(), 1);
        Q_EMIT core->coreSignal(3);
        QCOMPARE(fromCore, 0);
        QCOMPARE(connection->getCoreLockCount(), 0);
        QCOMPARE(connection->getModelLockCount(), 0);
    }

    // A function connected to the model stops as soon as the core is let go, even when the core does not cut the
    // connection and the model keeps emitting.
    void modelFunctionsStopOnceTheCoreIsReleased() {
        std::atomic<int> fromModel{0};
        connection->makeConnectToModel(&ModelObject::modelSignal, [&fromModel](int) { ++fromModel; });
        ModelObject *modelObject = model.get();
        const auto emitOnModelThread = [modelObject]() {
            QSemaphore emitted;
            QMetaObject::invokeMethod(modelObject, [modelObject, &emitted]() {
                Q_EMIT modelObject->modelSignal(1);
                emitted.release();
            });
            return emitted.tryAcquire(1, 5000);
        };
        QVERIFY(emitOnModelThread());
        QCOMPARE(fromModel.load(), 1);
        core.reset(); // its deletion is still pending
        QVERIFY(!tracker->coreDestroyed);
        QVERIFY(emitOnModelThread());
        QCOMPARE(fromModel.load(), 1);
    }

    // The functions end with the connection that made them, even while both objects live on.
    void functionsEndWithTheirConnection() {
        int fromCore = 0;
        connection->makeConnectToCore(&CoreObject::coreSignal, [&fromCore]() { ++fromCore; });
        Q_EMIT core->coreSignal(1);
        QCOMPARE(fromCore, 1);
        connection.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Q_EMIT core->coreSignal(2);
        QCOMPARE(fromCore, 1);
    }

    // A function takes the leading arguments of the signal that it wants, as with QObject::connect.
    void functionsTakeTheLeadingArguments() {
        int none = 0;
        int value = 0;
        int generic = 0;
        connection->makeConnectToCore(&CoreObject::coreSignal, [&none]() { ++none; });
        connection->makeConnectToCore(&CoreObject::coreSignal, [&value](int v) { value = v; });
        connection->makeConnectToCore(&CoreObject::coreSignal,
                                      [&generic](auto &&...args) { generic = sizeof...(args); });
        Q_EMIT core->coreSignal(5);
        QCOMPARE(none, 1);
        QCOMPARE(value, 5);
        QCOMPARE(generic, 1);
    }

    void signalConnectionsRunInEmitterThreadAndStopWithContext() {
        int seen = -1;
        connection->makeConnectToCore(&CoreObject::coreSignal, [&seen](int value) { seen = value; });
        Q_EMIT core->coreSignal(7);
        QCOMPARE(seen, 7); // Direct: ran inside the emission.

        // The model's signals come on its own thread, as the SIP core's do: a signal emitted on another thread
        // while the model's thread removes the connection (disconnect lets its context go there) may call a
        // function already destroyed.
        std::atomic<int> fromModel{0};
        std::atomic<QThread *> ranOn{nullptr};
        connection->makeConnectToModel(&ModelObject::modelSignal, [&fromModel, &ranOn](int value) {
            fromModel = value;
            ranOn = QThread::currentThread();
        });
        ModelObject *modelObject = model.get();
        const auto emitOnModelThread = [modelObject](int value) {
            QMetaObject::invokeMethod(
                    modelObject, [modelObject, value]() { Q_EMIT modelObject->modelSignal(value); },
                    Qt::BlockingQueuedConnection);
        };
        emitOnModelThread(3);
        QCOMPARE(fromModel.load(), 3);
        QCOMPARE(ranOn.load(), modelThread);
        connection->disconnect();
        emitOnModelThread(4);
        QCOMPARE(fromModel.load(), 3);
    }
};

QTEST_GUILESS_MAIN(TestSafeConnection)
#include "tst_safeconnection.moc"
