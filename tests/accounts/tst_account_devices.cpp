// Devices of an account: the SIP core runs on a thread of its own (as in the application) and asks a small
// account-manager service that the test runs on 127.0.0.1 for the devices of an account; the list, its records and
// the proxy live on the GUI (test) thread. Listing, deleting, failures, missing service URL, binding rules, the
// proxy's order and the thread each object lives and dies on.
#include "accounts/FakeAccountManager.hpp"
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"

#include "accounts/AccountCore.hpp"
#include "accounts/AccountDeviceCore.hpp"
#include "accounts/AccountDeviceGui.hpp"
#include "accounts/AccountDeviceList.hpp"
#include "accounts/AccountDeviceModel.hpp"
#include "accounts/AccountDeviceProxy.hpp"
#include "accounts/AccountGui.hpp"
#include "accounts/AccountModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/account_device.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Every log line of the process, with the thread that wrote it.
struct LogLine {
    QtMsgType type;
    QString text;
};
static QMutex gLogMutex;
static QList<LogLine> gLog;
static QtMessageHandler gPreviousHandler = nullptr;
static void collectMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    {
        QMutexLocker locker(&gLogMutex);
        gLog.append({type, text});
    }
    if (gPreviousHandler) gPreviousHandler(type, context, text);
}
static int countLog(QtMsgType type, const QString &part) {
    QMutexLocker locker(&gLogMutex);
    int n = 0;
    for (const auto &line : gLog)
        if (line.type == type && line.text.contains(part)) ++n;
    return n;
}

class TestAccountDevices : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QThread mSipThread;
    std::shared_ptr<CoreModel> mModel;
    FakeAccountManager mService;
    // alice has three devices, bob none.
    QSharedPointer<AccountCore> mAlice, mBob;
    std::shared_ptr<AccountModel> mAliceModel, mBobModel;
    const QByteArray mAliceFrom = "sip:alice@127.0.0.1";
    const QByteArray mBobFrom = "sip:bob@127.0.0.1";

    static void bind(AccountDeviceProxy &proxy, const QSharedPointer<AccountCore> &account) {
        AccountGui gui(account);
        proxy.setAccount(&gui);
    }

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

    std::shared_ptr<AccountModel> addAccount(const QString &identity) {
        std::shared_ptr<AccountModel> model;
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress(identity.toStdString()));
            params->setServerAddress(core->createAddress("sip:127.0.0.1:5999"));
            params->enableRegister(false);
            auto account = core->createAccount(params);
            if (core->addAccount(account) != 0) return;
            model = Utils::makeQObject_ptr<AccountModel>(account);
            model->setSelf(model);
        });
        return model;
    }

    void resetService() {
        mService.devices.clear();
        mService.devices[mAliceFrom] = {{"uuid-a", "Desk A", "Brevane/1.0 (Linux)", 1760000000},
                                        {"uuid-b", "Phone B", "Brevane/1.0 (Android 14)", 1760086400},
                                        {"uuid-c", QString(), QString(), 1760172800}};
        mService.requests.clear();
        mService.getFailure = {};
        mService.deleteFailure = {};
    }

    void setServiceUrl(const QString &url) {
        runOnSipThread(
                [&]() { mModel->getCore()->getConfig()->setString("account_creator", "url", url.toStdString()); });
    }

    // The device list's rows, in list order.
    static QStringList names(QAbstractItemModel *model) {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row) {
            auto gui = model->data(model->index(row, 0), 0).value<AccountDeviceGui *>();
            out << (gui && gui->getCore() ? gui->getCore()->getDeviceName() : QStringLiteral("?"));
            delete gui;
        }
        return out;
    }

    // A device record built where the application builds them: on the SIP-core thread.
    QSharedPointer<AccountDeviceCore> recordOnSipThread(const std::shared_ptr<talvio::AccountDevice> &device) {
        QSharedPointer<AccountDeviceCore> core;
        runOnSipThread([&]() { core = AccountDeviceCore::create(device); });
        return core;
    }

    static std::shared_ptr<talvio::AccountDevice> device(const char *name, const char *agent, time_t when) {
        return std::make_shared<talvio::AccountDevice>(std::string("id-") + name, name, agent, when);
    }

private Q_SLOTS:
    void initTestCase() {
        gPreviousHandler = qInstallMessageHandler(collectMessage);
        QVERIFY(mDir.isValid());
        QVERIFY(mService.listen());
        QVERIFY(coretest::prepareFolder(mDir, QByteArray(coretest::LoopbackSip) +
                                                      "[account_creator]\nurl=" + mService.url().toUtf8() + "\n"));
        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        bool started = false;
        runOnSipThread([&]() { started = mModel->start(); });
        QVERIFY(started);
        mAliceModel = addAccount(QString::fromUtf8(mAliceFrom));
        mBobModel = addAccount(QString::fromUtf8(mBobFrom));
        QVERIFY(mAliceModel && mBobModel);
        mAlice = QSharedPointer<AccountCore>(new AccountCore(), &QObject::deleteLater);
        mBob = QSharedPointer<AccountCore>(new AccountCore(), &QObject::deleteLater);
        AccountDeviceList::setAccountModel(mAlice, mAliceModel);
        AccountDeviceList::setAccountModel(mBob, mBobModel);
    }

    void init() { resetService(); }

    void cleanupTestCase() {
        mAlice.reset();
        mBob.reset();
        runOnSipThread([&]() {
            mAliceModel.reset();
            mBobModel.reset();
            mModel->stop();
        });
        mSipThread.quit();
        mSipThread.wait();
        qInstallMessageHandler(gPreviousHandler);
    }

    // The model keeps the very device it was built with; built off the SIP-core thread it logs the thread line
    // once and works all the same; a record released on the GUI thread has its model deleted on the SIP-core
    // thread, and removal work that still holds the model keeps it (and its device) alive until it is done.
    void deviceModelLifetime() {
        auto d = device("Desk", "Brevane/1.0", 1000);
        const int violations = Thread::getViolationCount();
        brevane::test::expectThreadCheckFailures(violations + 1);
        {
            auto model = Utils::makeQObject_ptr<AccountDeviceModel>(d);
            QCOMPARE(Thread::getViolationCount() - violations, 1);
            QCOMPARE(countLog(QtCriticalMsg, "[Thread] Not processing in Talvio thread from AccountDeviceModel"), 1);
            QCOMPARE(model->getDevice().get(), d.get());
            QCOMPARE(model->getClassName(), QStringLiteral("AccountDeviceModel"));
        }

        auto record = recordOnSipThread(d);
        QCOMPARE(Thread::getViolationCount() - violations, 1); // built on the right thread: no new line
        QCOMPARE(record->thread(), QThread::currentThread());
        auto model = record->getModel();
        QCOMPARE(model->thread(), &mSipThread);
        QCOMPARE(model->getDevice().get(), d.get());
        // Shared with the functions, which run on the SIP-core thread, also after a check here failed.
        auto destroyedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        connect(
                model.get(), &QObject::destroyed, model.get(),
                [destroyedOn]() { *destroyedOn = QThread::currentThread(); }, Qt::DirectConnection);

        // Removal work holds its own reference: the record goes first, the work still reaches the device.
        QSemaphore workMayRun, workDone;
        std::atomic<bool> reached{false};
        QMetaObject::invokeMethod(mModel.get(), [&workMayRun, &workDone, &reached, work = model, d]() mutable {
            workMayRun.acquire();
            reached = work->getDevice().get() == d.get();
            work.reset();
            workDone.release();
        });
        model.reset();
        record.reset(); // released on the GUI thread
        QVERIFY(!destroyedOn->load());
        workMayRun.release();
        QVERIFY(workDone.tryAcquire(1, 5000));
        QVERIFY(reached);
        QTRY_COMPARE(destroyedOn->load(), &mSipThread);

        // A record alone, released on the GUI thread: its model still goes on the SIP-core thread.
        auto alone = recordOnSipThread(d);
        auto aloneDestroyedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        connect(
                alone->getModel().get(), &QObject::destroyed, alone->getModel().get(),
                [aloneDestroyedOn]() { *aloneDestroyedOn = QThread::currentThread(); }, Qt::DirectConnection);
        alone.reset();
        QTRY_VERIFY(aloneDestroyedOn->load());
        QCOMPARE(aloneDestroyedOn->load(), &mSipThread);
    }

    // Record fields from the device, seconds since the epoch, empty texts; handles share the record.
    void deviceRecord_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<qint64>("when");
        QTest::newRow("desktop") << "Desk A"
                                 << "Brevane/1.0 (Linux)" << qint64(1760000000);
        QTest::newRow("empty texts") << ""
                                     << "" << qint64(0);
        QTest::newRow("utf-8 name") << QString::fromUtf8("T\xc3\xa9l\xc3\xa9phone \xe2\x98\x8e") << "x"
                                    << qint64(86400);
    }
    void deviceRecord() {
        QFETCH(QString, name);
        QFETCH(QString, agent);
        QFETCH(qint64, when);
        auto d = std::make_shared<talvio::AccountDevice>("id", name.toStdString(), agent.toStdString(), time_t(when));
        auto record = recordOnSipThread(d);
        QCOMPARE(record->getDeviceName(), name);
        QCOMPARE(record->getUserAgent(), agent);
        QCOMPARE(record->getLastUpdateTimestamp(), QDateTime::fromSecsSinceEpoch(when));
        QCOMPARE(record->getLastUpdateTimestamp().timeSpec(), Qt::LocalTime);
        QCOMPARE(record->property("deviceName").toString(), name);
        QCOMPARE(QJSEngine::objectOwnership(record.get()), QJSEngine::CppOwnership);

        // One day more is exactly one day later: the count is read as seconds.
        auto later = recordOnSipThread(std::make_shared<talvio::AccountDevice>("id", "n", "a", time_t(when + 86400)));
        QCOMPARE(record->getLastUpdateTimestamp().secsTo(later->getLastUpdateTimestamp()), 86400);

        // Two handles share one record; it lives until the last of them and the list are gone.
        QPointer<AccountDeviceCore> watch = record.get();
        auto first = new AccountDeviceGui(record);
        auto second = new AccountDeviceGui(record);
        QCOMPARE(QJSEngine::objectOwnership(first), QJSEngine::JavaScriptOwnership);
        QCOMPARE(first->getCore(), second->getCore());
        record.reset();
        delete first;
        QVERIFY(watch);
        delete second;
        QVERIFY(!watch);
    }

    // The service's three devices: rows in the service's order in the list, reversed in the proxy; the request
    // names the account; records are new objects at every fetch.
    void listsDevicesOfTheAccount() {
        AccountDeviceProxy proxy;
        proxy.setQmlName("settings");
        auto list = proxy.getList();
        QSignalSpy devicesSet(&proxy, &AccountDeviceProxy::devicesSet);
        QSignalSpy errors(&proxy, &AccountDeviceProxy::requestError);
        const int added = countLog(QtDebugMsg, "[AccountDeviceList]: Add 3 devices");
        bind(proxy, mAlice);
        QTRY_COMPARE(devicesSet.count(), 1);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(names(list.get()), (QStringList{"Desk A", "Phone B", ""}));
        QCOMPARE(names(&proxy), (QStringList{"", "Phone B", "Desk A"}));
        QCOMPARE(proxy.getCount(), 3);
        QCOMPARE(countLog(QtDebugMsg, "[AccountDeviceList]: Add 3 devices") - added, 1);
        QCOMPARE(mService.count("GET"), 1);
        QCOMPARE(mService.requests.first().from, mAliceFrom);
        // One model per record, holding the very device the record was read from.
        for (const auto &record : list->itemsAs<AccountDeviceCore>())
            QCOMPARE(Utils::fromCoreString(record->getModel()->getDevice()->getName()), record->getDeviceName());

        auto phone = proxy.getAt(1).value<AccountDeviceGui *>();
        QVERIFY(phone);
        QCOMPARE(phone->getCore()->getUserAgent(), QStringLiteral("Brevane/1.0 (Android 14)"));
        QCOMPARE(phone->getCore()->getLastUpdateTimestamp(), QDateTime::fromSecsSinceEpoch(1760086400));
        const auto firstModel = list->itemsAs<AccountDeviceCore>().at(0)->getModel();
        delete phone;

        // A refresh builds new records and new models for the same devices.
        list->refreshDevices();
        QCOMPARE(list->rowCount(), 0); // emptied at once
        QTRY_COMPARE(devicesSet.count(), 2);
        QCOMPARE(list->rowCount(), 3);
        QVERIFY(list->itemsAs<AccountDeviceCore>().at(0)->getModel() != firstModel);
        QCOMPARE(errors.count(), 0);
    }

    // An account without devices: devicesSet, no row.
    void emptyAnswer() {
        AccountDeviceProxy proxy;
        QSignalSpy devicesSet(&proxy, &AccountDeviceProxy::devicesSet);
        bind(proxy, mBob);
        QTRY_COMPARE(devicesSet.count(), 1);
        QCOMPARE(proxy.getCount(), 0);
        QCOMPARE(mService.requests.value(0).from, mBobFrom);
    }

    // Deleting a device: the service gets the device's identifier for the account; the row stays until the list
    // is fetched again, which the success triggers.
    void deleteDevice() {
        AccountDeviceProxy proxy;
        QSignalSpy devicesSet(&proxy, &AccountDeviceProxy::devicesSet);
        QSignalSpy errors(&proxy, &AccountDeviceProxy::requestError);
        bind(proxy, mAlice);
        QTRY_COMPARE(devicesSet.count(), 1);

        auto phone = proxy.getAt(1).value<AccountDeviceGui *>();
        QCOMPARE(phone->getCore()->getDeviceName(), QStringLiteral("Phone B"));
        proxy.deleteDevice(phone);
        delete phone;
        QCOMPARE(proxy.getCount(), 3); // not removed locally
        QTRY_COMPARE(devicesSet.count(), 2);
        QCOMPARE(names(&proxy), (QStringList{"", "Desk A"}));
        QCOMPARE(mService.count("DELETE"), 1);
        QCOMPARE(mService.requests.at(1).path, QByteArray("/accounts/me/devices/uuid-b"));
        QCOMPARE(mService.requests.at(1).from, mAliceFrom);
        QCOMPARE(mService.count("GET"), 2);
        QCOMPARE(errors.count(), 0);
    }

    // A failed request reaches the proxy once, on the GUI thread, after the list emitted it on the SIP-core
    // thread; a failed fetch gets the list's text around the service's message and leaves the list empty, a failed
    // deletion gives the service's message as it is and fetches nothing.
    void requestErrors_data() {
        QTest::addColumn<bool>("deletion");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("rows");
        QTest::newRow("fetch refused") << false << 500 << QByteArray(R"({"message":"Service down"})")
                                       << "Error retrieving devices: Service down" << 0;
        QTest::newRow("fetch unreadable")
                << false << 200 << QByteArray("not json")
                << "Error retrieving devices: the account manager's answer cannot be read" << 0;
        QTest::newRow("deletion refused")
                << true << 404 << QByteArray(R"({"message":"Device not found"})") << "Device not found" << 3;
        QTest::newRow("deletion forbidden")
                << true << 403 << QByteArray(R"({"message":"Forbidden"})") << "Forbidden" << 3;
    }
    void requestErrors() {
        QFETCH(bool, deletion);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QFETCH(int, rows);
        AccountDeviceProxy proxy;
        auto list = proxy.getList();
        QSignalSpy devicesSet(&proxy, &AccountDeviceProxy::devicesSet);
        QSignalSpy errors(&proxy, &AccountDeviceProxy::requestError);
        // Shared with the function, which runs on the SIP-core thread: the list outlives this test.
        auto emittedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
        connect(
                list.get(), &AccountDeviceList::requestError, list.get(),
                [emittedOn]() { *emittedOn = QThread::currentThread(); }, Qt::DirectConnection);
        QThread *receivedOn = nullptr;
        connect(&proxy, &AccountDeviceProxy::requestError, &proxy, [&]() { receivedOn = QThread::currentThread(); });
        if (deletion) {
            bind(proxy, mAlice);
            QTRY_COMPARE(devicesSet.count(), 1);
            mService.deleteFailure = {status, body};
            auto gui = proxy.getAt(0).value<AccountDeviceGui *>();
            proxy.deleteDevice(gui);
            delete gui;
        } else {
            mService.getFailure = {status, body};
            bind(proxy, mAlice);
        }
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), expected);
        QCOMPARE(emittedOn->load(), &mSipThread);
        QCOMPARE(receivedOn, QThread::currentThread());
        QTest::qWait(200);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(devicesSet.count(), deletion ? 1 : 0);
        QCOMPARE(proxy.getCount(), rows);
        QCOMPARE(mService.count("GET"), 1); // a failed deletion does not fetch again
    }

    // Without a service URL: one info line, ready, nothing sent, no signal but componentReady.
    void withoutServiceUrl() {
        setServiceUrl(QString());
        const int infos = countLog(QtInfoMsg, "Account manager services are disabled because no service URL");
        auto list = AccountDeviceList::create();
        QSignalSpy ready(list.get(), &AccountDeviceList::componentReady);
        QSignalSpy devicesSet(list.get(), &AccountDeviceList::devicesSet);
        QSignalSpy errors(list.get(), &AccountDeviceList::requestError);
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(countLog(QtInfoMsg, "Account manager services are disabled because no service URL") - infos, 1);
        list->setAccount(mAlice);
        auto record = recordOnSipThread(device("Desk", "", 1));
        list->setDevices({record});
        QCOMPARE(list->rowCount(), 1);
        list->refreshDevices();
        QCOMPARE(list->rowCount(), 0);
        AccountDeviceGui gui(record);
        list->deleteDevice(&gui);
        QTest::qWait(300);
        QCOMPARE(mService.requests.size(), 0);
        QCOMPARE(devicesSet.count(), 1); // the setDevices call above only
        QCOMPARE(errors.count(), 0);
        setServiceUrl(mService.url());
    }

    // Binding: one request when an account is bound before the set-up ended; the same account again does
    // nothing; another account empties the list and fetches its devices; no account empties the list and sends
    // nothing.
    void binding() {
        auto list = AccountDeviceList::create();
        QSignalSpy devicesSet(list.get(), &AccountDeviceList::devicesSet);
        QVERIFY(!list->isComponentReady());
        list->setAccount(mAlice);
        QTRY_COMPARE(devicesSet.count(), 1);
        QCOMPARE(mService.count("GET"), 1);
        QCOMPARE(list->rowCount(), 3);

        const int logs = countLog(QtDebugMsg, "Set account model");
        list->setAccount(mAlice);
        QTest::qWait(200);
        QCOMPARE(mService.count("GET"), 1);
        QCOMPARE(countLog(QtDebugMsg, "Set account model"), logs);

        list->setAccount(mBob);
        QCOMPARE(list->rowCount(), 0); // at once
        QTRY_COMPARE(devicesSet.count(), 2);
        QCOMPARE(mService.requests.last().from, mBobFrom);

        list->setAccount(mAlice);
        QTRY_COMPARE(devicesSet.count(), 3);
        QCOMPARE(list->rowCount(), 3);
        list->setAccount(nullptr);
        QCOMPARE(list->rowCount(), 0);
        QTest::qWait(200);
        QCOMPARE(mService.count("GET"), 3);
        QCOMPARE(devicesSet.count(), 3);
    }

    // setDevices replaces the rows (a list that comes twice is shown once); data() gives a new handle per call for
    // role 0 on a row.
    void rowsAndData() {
        auto list = AccountDeviceList::create();
        QSignalSpy devicesSet(list.get(), &AccountDeviceList::devicesSet);
        list->setDevices({recordOnSipThread(device("Zero", "", 0))});
        list->setDevices({});
        QCOMPARE(list->rowCount(), 0);
        const QList<QSharedPointer<AccountDeviceCore>> three = {recordOnSipThread(device("One", "", 1)),
                                                                recordOnSipThread(device("Two", "", 2)),
                                                                recordOnSipThread(device("Three", "", 3))};
        list->setDevices(three);
        list->setDevices(three);
        QCOMPARE(devicesSet.count(), 4);
        QCOMPARE(names(list.get()), (QStringList{"One", "Two", "Three"}));

        const QModelIndex row = list->index(1, 0);
        auto first = list->data(row, 0).value<AccountDeviceGui *>();
        auto second = list->data(row, 0).value<AccountDeviceGui *>();
        QVERIFY(first && second && first != second);
        QCOMPARE(first->getCore(), second->getCore());
        QCOMPARE(QByteArray(list->data(row, 0).typeName()), QByteArray("AccountDeviceGui*"));
        delete first;
        delete second;
        QVERIFY(!list->data(row, 1).isValid());
        QVERIFY(!list->data(list->index(3, 0), 0).isValid());
        QVERIFY(!list->data(QModelIndex(), 0).isValid());
        QVERIFY(!list->data(list->index(-1, 0), 0).isValid());
    }

    // What the account settings page does: a proxy made in QML on an account, rows read through
    // modelData.core, one of them removed, an error shown.
    void fromQml() {
        qmlRegisterType<AccountDeviceProxy>("DevicesTest", 1, 0, "AccountDeviceProxy");
        qmlRegisterType<AccountDeviceGui>("DevicesTest", 1, 0, "AccountDeviceGui");
        AccountGui alice(mAlice);
        QJSEngine::setObjectOwnership(&alice, QJSEngine::CppOwnership);
        QQmlEngine engine;
        engine.rootContext()->setContextProperty("aliceAccount", &alice);
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQml
import QtQml.Models
import DevicesTest
QtObject {
    property int sets: 0
    property string error
    property AccountDeviceProxy proxy: AccountDeviceProxy {
        qmlName: "page"
        account: aliceAccount
        onDevicesSet: sets++
        onRequestError: (message) => error = message
    }
    property Instantiator rows: Instantiator {
        model: proxy
        delegate: QtObject {
            property var device: modelData
            property string name: modelData.core.deviceName
            property bool mobile: /ios|android/.test(modelData.core.userAgent.toLowerCase())
            property date updated: modelData.core.lastUpdateTimestamp
        }
    }
    function names() {
        var out = []
        for (var i = 0; i < rows.count; ++i) out.push(rows.objectAt(i).name)
        return out
    }
    function remove(row) { proxy.deleteDevice(rows.objectAt(row).device) }
}
)",
                          QUrl());
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        QTRY_COMPARE(page->property("sets").toInt(), 1);
        QVariant names;
        QMetaObject::invokeMethod(page.get(), "names", Q_RETURN_ARG(QVariant, names));
        QCOMPARE(names.toStringList(), (QStringList{"", "Phone B", "Desk A"}));
        auto rows = page->property("rows").value<QObject *>();
        QVERIFY(rows);
        QCOMPARE(rows->property("count").toInt(), 3);
        QMetaObject::invokeMethod(rows, "objectAt", Q_RETURN_ARG(QObject *, rows), Q_ARG(int, 1));
        QVERIFY(rows->property("mobile").toBool());
        QCOMPARE(rows->property("updated").toDateTime(), QDateTime::fromSecsSinceEpoch(1760086400));

        QMetaObject::invokeMethod(page.get(), "remove", Q_ARG(QVariant, 1));
        QTRY_COMPARE(page->property("sets").toInt(), 2);
        QMetaObject::invokeMethod(page.get(), "names", Q_RETURN_ARG(QVariant, names));
        QCOMPARE(names.toStringList(), (QStringList{"", "Desk A"}));
        QCOMPARE(mService.requests.at(1).path, QByteArray("/accounts/me/devices/uuid-b"));

        mService.deleteFailure = {404, R"({"message":"Device not found"})"};
        QMetaObject::invokeMethod(page.get(), "remove", Q_ARG(QVariant, 0));
        QTRY_COMPARE(page->property("error").toString(), QStringLiteral("Device not found"));
    }

    // The proxy's own properties.
    void proxyProperties() {
        AccountDeviceProxy proxy;
        QSignalSpy nameChanged(&proxy, &AccountDeviceProxy::qmlNameChanged);
        QSignalSpy accountChanged(&proxy, &AccountDeviceProxy::accountChanged);
        QVERIFY(!proxy.getAccount());
        proxy.setQmlName(QString());
        QCOMPARE(nameChanged.count(), 0);
        proxy.setQmlName("devices");
        proxy.setQmlName("devices");
        QCOMPARE(nameChanged.count(), 1);
        QCOMPARE(proxy.log().arg("x"), QStringLiteral("[AccountDeviceProxy]: devices x"));

        QSignalSpy devicesSet(&proxy, &AccountDeviceProxy::devicesSet);
        bind(proxy, mAlice);
        auto one = proxy.getAccount();
        auto two = proxy.getAccount();
        QVERIFY(one && two && one != two);
        QCOMPARE(one->getCore(), mAlice.get());
        QCOMPARE(two->getCore(), mAlice.get());
        QCOMPARE(QJSEngine::objectOwnership(one), QJSEngine::JavaScriptOwnership);
        delete one;
        delete two;
        QTRY_COMPARE(devicesSet.count(), 1);
        proxy.setAccount(nullptr);
        QVERIFY(!proxy.getAccount());
        QCOMPARE(proxy.getCount(), 0);
        QCOMPARE(accountChanged.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAccountDevices)
#include "tst_account_devices.moc"
