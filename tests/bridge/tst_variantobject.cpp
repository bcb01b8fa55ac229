// Values computed on the SIP-core thread and delivered to the GUI thread through VariantObject.
#include "bridge/VariantObject.hpp"
#include "sipcore/CoreModel.hpp"

#include <QJSEngine>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>

class Emitter : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed(int what);
};

class TestVariantObject : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mModel;

    // Runs on the SIP-core thread and waits for it.
    template <class F> void onSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        QVERIFY(mModel);
    }

    void cleanupTestCase() {
        mModel.reset();
        mSipThread.quit();
        mSipThread.wait();
    }

    // Default A first; the computation runs on the SIP-core thread and B arrives once, on the GUI thread.
    void defaultThenComputedValue() {
        auto object = new VariantObject("test", QStringLiteral("A"));
        QCOMPARE(object->mModelObject->thread(), &mSipThread);
        std::atomic<QThread *> computedOn{nullptr};
        QThread *deliveredOn = nullptr;
        QObject receiver; // the object stays when a check fails before its deletion
        connect(object, &VariantObject::valueChanged, &receiver, [&]() { deliveredOn = QThread::currentThread(); });
        QSignalSpy spy(object, &VariantObject::valueChanged);
        object->makeRequest([&computedOn]() {
            computedOn = QThread::currentThread();
            return QVariant(QStringLiteral("B"));
        });
        object->requestValue();
        QCOMPARE(object->getValue().toString(), QStringLiteral("A")); // nothing delivered synchronously
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(object->getValue().toString(), QStringLiteral("B"));
        QCOMPARE(object->property("value").toString(), QStringLiteral("B"));
        QCOMPARE(computedOn.load(), &mSipThread);
        QCOMPARE(deliveredOn, QThread::currentThread());
        delete object;
    }

    // A handle made for each value (as the contact and account look-ups make them) goes when the next one replaces it,
    // when the object goes, and when it is never delivered: none is left behind, read by QML or not.
    void handlesDoNotOutliveTheirValue() {
        auto object = new VariantObject("handles");
        QList<QPointer<QObject>> made;
        QMutex lock;
        object->makeRequest([&made, &lock]() {
            auto handle = new QObject();
            handle->moveToThread(QCoreApplication::instance()->thread());
            QMutexLocker locker(&lock);
            made << handle;
            return QVariant::fromValue(handle);
        });
        QSignalSpy spy(object, &VariantObject::valueChanged);
        object->requestValue();
        QTRY_COMPARE(spy.count(), 1);
        object->requestValue();
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(made.size(), 2);
        QTRY_VERIFY(made[0].isNull());
        QVERIFY(!made[1].isNull());
        QCOMPARE(object->getValue().value<QObject *>(), made[1].data());
        delete object;
        QTRY_VERIFY(made[1].isNull());

        // Asked for, then the object goes before the value arrives.
        auto early = new VariantObject("early");
        QSemaphore computing, finish;
        QPointer<QObject> undelivered;
        early->makeRequest([&computing, &finish, &undelivered]() {
            computing.release();
            finish.acquire();
            auto handle = new QObject();
            handle->moveToThread(QCoreApplication::instance()->thread());
            undelivered = handle;
            return QVariant::fromValue(handle);
        });
        early->requestValue();
        QVERIFY(computing.tryAcquire(1, 5000));
        delete early;
        finish.release();
        onSipThread([]() {});
        QTRY_VERIFY(undelivered.isNull());
    }

    // In QML's hands (returned to QML by a look-up), a handle stays as long as QML refers to it: a page that took
    // the contact keeps it after the look-up found a newer one and after the look-up itself went; once nothing
    // refers to them, the engine frees them all.
    void handlesQmlHoldsStay() {
        QJSEngine engine;
        auto object = new VariantObject("held");
        QList<QPointer<QObject>> made;
        QMutex lock;
        object->makeRequest([&made, &lock]() {
            auto handle = new QObject();
            handle->moveToThread(QCoreApplication::instance()->thread());
            QMutexLocker locker(&lock);
            made << handle;
            return QVariant::fromValue(handle);
        });
        QPointer<VariantObject> lookup = object;
        engine.globalObject().setProperty("lookup", engine.newQObject(object));
        QSignalSpy spy(object, &VariantObject::valueChanged);
        object->requestValue();
        QTRY_COMPARE(spy.count(), 1);
        // A page takes the contact, then the look-up finds a newer one.
        QVERIFY(engine.evaluate("var page = { contact: lookup.value }; page.contact !== null").toBool());
        object->requestValue();
        QTRY_COMPARE(spy.count(), 2);
        const auto collect = [&engine]() {
            engine.collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        };
        collect();
        QCOMPARE(made.size(), 2);
        QVERIFY(!made[0].isNull());
        QVERIFY(!made[1].isNull());
        QVERIFY(!engine.evaluate("page.contact === lookup.value").toBool());
        QVERIFY(engine.evaluate("page.contact.objectName !== undefined").toBool());

        // The look-up goes (nothing refers to it any more): the page's contact stays.
        engine.evaluate("lookup = null");
        engine.globalObject().deleteProperty("lookup");
        for (int i = 0; i < 5 && lookup; ++i)
            collect();
        QVERIFY(lookup.isNull());
        QVERIFY(!made[0].isNull());
        QVERIFY(engine.evaluate("page.contact.objectName !== undefined").toBool());

        // The page goes too: nothing is left.
        engine.evaluate("page = null");
        for (int i = 0; i < 5 && (made[0] || made[1]); ++i)
            collect();
        QVERIFY(made[0].isNull());
        QVERIFY(made[1].isNull());

        // The engine goes (the program ends) while a look-up still holds its handle: both go with it.
        QPointer<QObject> last;
        {
            QJSEngine ending;
            auto held = new VariantObject("ending");
            held->makeRequest([&last]() {
                auto handle = new QObject();
                handle->moveToThread(QCoreApplication::instance()->thread());
                last = handle;
                return QVariant::fromValue(handle);
            });
            ending.globalObject().setProperty("lookup", ending.newQObject(held));
            QSignalSpy delivered(held, &VariantObject::valueChanged);
            held->requestValue();
            QTRY_COMPARE(delivered.count(), 1);
            QVERIFY(ending.evaluate("var kept = lookup.value; kept !== null").toBool());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(last.isNull());
    }

    // An equal result emits nothing; setDefaultValue emits nothing either.
    void equalValueIsNotAChange() {
        auto object = new VariantObject("test", 5);
        QSignalSpy spy(object, &VariantObject::valueChanged);
        std::atomic<int> runs{0};
        object->makeRequest([&runs]() {
            ++runs;
            return QVariant(5);
        });
        object->requestValue();
        QTRY_COMPARE(runs.load(), 1);
        onSipThread([]() {}); // the delivery has been posted by now
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        object->setDefaultValue(7);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(object->getValue().toInt(), 7);
        delete object;
    }

    // Two requests in a row both compute and deliver; the last delivery wins.
    void twoRequestsLastWins() {
        auto object = new VariantObject("test");
        QSignalSpy spy(object, &VariantObject::valueChanged);
        std::atomic<int> counter{0};
        object->makeRequest([&counter]() { return QVariant(++counter); });
        object->requestValue();
        object->requestValue();
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(object->getValue().toInt(), 2);
        delete object;
    }

    // Destroyed while its computation waits on the SIP-core thread: the computation may run, nothing is delivered,
    // and both value carriers are released on their threads.
    void destroyedWhileQueued() {
        auto object = new VariantObject("test", 1);
        QPointer<SafeObject> core = object->mCoreObject.get();
        QPointer<SafeObject> model = object->mModelObject.get();
        QSemaphore gate;
        std::atomic<int> runs{0};
        object->makeRequest([&runs]() {
            ++runs;
            return QVariant(2);
        });
        QMetaObject::invokeMethod(
                mModel.get(), [&gate]() { gate.acquire(); }, Qt::QueuedConnection);
        object->requestValue();
        bool delivered = false;
        QObject receiver; // the core goes later, on the loop
        connect(core.data(), &SafeObject::valueChanged, &receiver, [&delivered]() { delivered = true; });
        delete object;
        gate.release();
        QTRY_COMPARE(runs.load(), 1);
        onSipThread([]() {});
        QTRY_VERIFY(core.isNull());
        QTRY_VERIFY(model.isNull());
        QVERIFY(!delivered);
    }

    // A signal wired with makeUpdate asks for a new computation when its check says so, and starts nothing
    // once the object is gone.
    void updateSignalRecomputes() {
        Emitter emitter;
        emitter.moveToThread(&mSipThread);
        auto object = new VariantObject("test", 0);
        std::atomic<int> runs{0};
        object->makeRequest([&runs]() { return QVariant(++runs); });
        std::atomic<QThread *> checkedOn{nullptr};
        object->makeUpdate(&emitter, &Emitter::changed, [&checkedOn](int what) {
            checkedOn = QThread::currentThread();
            return what == 1;
        });
        onSipThread([&emitter]() { Q_EMIT emitter.changed(0); });
        onSipThread([]() {});
        QCoreApplication::processEvents();
        QCOMPARE(runs.load(), 0);
        QCOMPARE(checkedOn.load(), &mSipThread);
        onSipThread([&emitter]() { Q_EMIT emitter.changed(1); });
        QTRY_COMPARE(object->getValue().toInt(), 1);
        delete object;
        QCoreApplication::processEvents();
        onSipThread([&emitter]() { Q_EMIT emitter.changed(1); });
        QTest::qWait(50);
        onSipThread([]() {});
        QCOMPARE(runs.load(), 1);
        onSipThread([&emitter]() { emitter.moveToThread(QCoreApplication::instance()->thread()); });
    }
};

QTEST_MAIN(TestVariantObject)
#include "tst_variantobject.moc"
