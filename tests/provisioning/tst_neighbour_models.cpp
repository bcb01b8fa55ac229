/*
 * Checks the state and signals of the calls, PBX, provisioning, phonebook, CRM, account and
 * conference objects when they are built directly, with no SIP core started. Each test builds its
 * own objects and the class has no data members, so the tests share nothing and can run in any
 * order. Where a method has a _data partner, Qt Test runs it once per row and QFETCH picks the
 * row's values up by column name. Signals are counted with QSignalSpy, mostly to show that
 * repeating a call with the same value is silent.
 */
#include "accounts/AccountCore.hpp"
#include "accounts/AccountGui.hpp"
#include "accounts/AccountList.hpp"
#include "calls/CallHistoryList.hpp"
#include "calls/CallHistoryProxy.hpp"
#include "conference/ConferenceInfoList.hpp"
#include "conference/ConferenceInfoProxy.hpp"
#include "contacts/RemotePhonebookSync.hpp"
#include "crm/CrmModel.hpp"
#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"
#include "pbx/PbxCallHistoryModel.hpp"
#include "pbx/PbxChatSyncModel.hpp"
#include "pbx/PbxRecordingModel.hpp"
#include "pbx/PbxReportingModel.hpp"
#include "pbx/PbxVoicemailModel.hpp"
#include "provisioning/ProvisioningManager.hpp"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

// The objects that the application creates at start-up must not start any
// timer or request before the SIP core has started.
class TstNeighbourModels : public QObject {
    Q_OBJECT

    // Intervals of the object's timers, in ms (negative for a single-shot timer);
    // fails when one of them runs.
    static QList<int> idleTimers(QObject *object) {
        // A single list carries both results: the intervals when all timers are idle, or {0} as
        // soon as one is active. No row expects {0}, so a running timer fails the comparison, even
        // for the reporting model, whose expected list is empty.
        QList<int> intervals;
        // Direct children only, so timers inside a nested child object are not counted.
        for (QTimer *timer : object->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (timer->isActive()) return {0};
            intervals << (timer->isSingleShot() ? -timer->interval() : timer->interval());
        }
        // Sorting makes the result independent of the order in which the timers were created.
        // Single-shot timers, being negative, come first, and expected lists must be written in
        // that order: {-1500, 300000}.
        std::sort(intervals.begin(), intervals.end());
        return intervals;
    }

private Q_SLOTS:
    void timersCreatedNotStarted_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("intervals");
        QTest::newRow("call history") << "PbxCallHistoryModel" << QList<int>{300000};
        QTest::newRow("chat sync") << "PbxChatSyncModel" << QList<int>{300000};
        QTest::newRow("voicemail") << "PbxVoicemailModel" << QList<int>{300000};
        // One single-shot timer of 1.5 s and one repeating timer of 5 minutes.
        QTest::newRow("recordings") << "PbxRecordingModel" << QList<int>{-1500, 300000};
        QTest::newRow("reporting") << "PbxReportingModel" << QList<int>{};
        // Before a configuration is applied the second timer stands at one hour;
        // provisioningPeriod checks how applyConfiguration changes it.
        QTest::newRow("provisioning") << "ProvisioningManager" << QList<int>{2000, 3600000};
    }
    void timersCreatedNotStarted() {
        QFETCH(QString, name);
        QFETCH(QList<int>, intervals);
        std::unique_ptr<QObject> object;
        // A new row in the data needs its branch here as well: a name that matches none leaves the
        // pointer null, and the QVERIFY after the chain stops the test.
        if (name == "PbxCallHistoryModel")
            object.reset(new PbxCallHistoryModel());
        else if (name == "PbxChatSyncModel")
            object.reset(new PbxChatSyncModel());
        else if (name == "PbxVoicemailModel")
            object.reset(new PbxVoicemailModel());
        else if (name == "PbxRecordingModel")
            object.reset(new PbxRecordingModel());
        else if (name == "PbxReportingModel")
            object.reset(new PbxReportingModel());
        else if (name == "ProvisioningManager")
            object.reset(new ProvisioningManager());
        QVERIFY(object);
        QCOMPARE(idleTimers(object.get()), intervals);
        // The wait runs the event loop, so a start that the constructor only queued would happen
        // now and show in the second comparison.
        QTest::qWait(50);
        QCOMPARE(idleTimers(object.get()), intervals);
    }

    void provisioningPeriod_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("intervalMs");
        // The period is given in seconds and held between 300 and 86400 before it becomes the
        // interval: 10 gives 300 s, that is 300000 ms, and 1000000 gives one day, 86400000 ms.
        QTest::newRow("below") << "https://prov.example.test/c.xml" << 10 << true << 300000;
        QTest::newRow("above") << "https://prov.example.test/c.xml" << 1000000 << true << 86400000;
        QTest::newRow("inside") << "https://prov.example.test/c.xml" << 7200 << true << 7200000;
        // An empty address leaves the timer stopped, yet the period is still taken over: 7200 s
        // sets 7200000 ms.
        QTest::newRow("no address") << "" << 7200 << false << 7200000;
    }
    void provisioningPeriod() {
        QFETCH(QString, url);
        QFETCH(int, period);
        QFETCH(bool, running);
        QFETCH(int, intervalMs);
        ProvisioningManager manager;
        QSignalSpy changed(&manager, &ProvisioningManager::changed);
        manager.applyConfiguration(url, period, QString(), QStringLiteral("brevanepbx"));
        QCOMPARE(manager.getUrl(), url);
        // One call sets several values but is announced once.
        QCOMPARE(changed.size(), 1);
        QTimer *refresh = nullptr;
        // The manager has two repeating timers and the refresh timer has no name to find it by, so
        // the one of 2000 ms is ruled out. The refresh interval cannot be mistaken for it, as its
        // lower limit is 300000 ms.
        for (QTimer *timer : manager.findChildren<QTimer *>())
            if (!timer->isSingleShot() && timer->interval() != 2000) refresh = timer;
        QVERIFY(refresh);
        QCOMPARE(refresh->isActive(), running);
        QCOMPARE(refresh->interval(), intervalMs);
    }

    void phonebookTimersIdle() {
        RemotePhonebookSync sync;
        QVERIFY(!sync.phonebookTimer.isActive());
        QVERIFY(!sync.blfTimer.isActive());
        QVERIFY(!sync.phonebookTimer.isSingleShot());
        sync.fetchPhonebook(true); // nothing configured: no effect, no crash
    }

    // The team search that the contact forms and the in-call keypad ask: name and extension in any case (as the team
    // list's own filter), the extension at the directory's SIP domain (tenant code left out), name order, at most 20.
    void teamSearch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Text of spaces only counts as no search and gives nothing, rather than matching
        // everyone.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringList{};
        QTest::newRow("name or extension any case")
                << QStringLiteral(" ann ") << QStringList{QStringLiteral("Annex Desk"), QStringLiteral("Front Desk")};
        QTest::newRow("extension any case") << QStringLiteral("ann1") << QStringList{QStringLiteral("Front Desk")};
        // Zoe Park is entered before Bob Stone in the directory, so this row also shows that the
        // result is ordered by name.
        QTest::newRow("extension digits")
                << QStringLiteral("20") << QStringList{QStringLiteral("Bob Stone"), QStringLiteral("Zoe Park")};
    }
    void teamSearch() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        RemotePhonebookSync sync;
        // Two entries are there for their form: "ANN1" is found by lower-case text, and " 202 "
        // has spaces that must be gone from the extension and the address.
        sync.applyBlfDirectory({{QStringLiteral("Zoe Park"), {QStringLiteral("201")}, {}},
                                {QStringLiteral("Annex Desk"), {QStringLiteral("300")}, {}},
                                {QStringLiteral("Front Desk"), {QStringLiteral("ANN1")}, {}},
                                {QStringLiteral("Bob Stone"), {QStringLiteral(" 202 ")}, {}}},
                               QStringLiteral("acme"), QStringLiteral("pbx.test"));
        QStringList found;
        for (const QVariant &entry : sync.searchTeam(text))
            found << entry.toMap().value(QStringLiteral("name")).toString();
        QCOMPARE(found, names);
        // Only this row has Bob Stone as its first result; on the blank row first() would be
        // called on an empty list.
        if (text == QStringLiteral("20")) {
            const QVariantMap bob = sync.searchTeam(text).first().toMap();
            QCOMPARE(bob.value(QStringLiteral("extension")).toString(), QStringLiteral("202"));
            QCOMPARE(bob.value(QStringLiteral("address")).toString(), QStringLiteral("sip:202@pbx.test"));
        }
    }
    void teamSearchStopsAtTwenty() {
        RemotePhonebookSync sync;
        QVERIFY(sync.searchTeam(QStringLiteral("a")).isEmpty()); // nothing downloaded
        QList<RemotePhonebookSync::PhonebookEntry> entries;
        // Added from 30 down to 1, so the order of entry is the reverse of the name order. The
        // two-digit padding makes text order equal number order.
        for (int i = 30; i > 0; --i)
            entries.append(
                    {QStringLiteral("Agent %1").arg(i, 2, 10, QLatin1Char('0')), {QString::number(100 + i)}, {}});
        sync.applyBlfDirectory(entries, QStringLiteral("acme"), QStringLiteral("pbx.test"));
        const QVariantList found = sync.searchTeam(QStringLiteral("agent"));
        QCOMPARE(found.size(), 20);
        // Sorting has to come before the cut at 20: cutting first would keep Agent 30 to Agent 11
        // and put Agent 11 here.
        QCOMPARE(found.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Agent 01"));
        QCOMPARE(found.last().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Agent 20"));
    }

    void crmFront() {
        QObject parent;
        auto *zoho = new ZohoCrmModel(&parent);
        auto *reapit = new ReapitCrmModel(&parent);
        auto *salesforce = new SalesforceCrmModel(&parent);
        auto *jupix = new JupixCrmModel(&parent);
        auto *opencrm = new OpenCrmModel(&parent);
        // The five models are owned by the parent, while this one is on the stack. Being declared
        // after the parent, it is destroyed first and leaves the parent's children, so it is not
        // deleted twice.
        CrmModel crm(zoho, reapit, salesforce, jupix, opencrm, &parent);
        QCOMPARE(crm.getZoho(), zoho);
        QCOMPARE(crm.getReapit(), reapit);
        QCOMPARE(crm.getSalesforce(), salesforce);
        QCOMPARE(crm.getJupix(), jupix);
        QCOMPARE(crm.getOpenCrm(), opencrm);
        // With no choice made, the first model passed is the current one.
        QCOMPARE(crm.getCurrent(), zoho);
    }

    void accountListRelaysAndResets() {
        auto list = AccountList::create();
        QSignalSpy initialized(list.get(), &AccountList::initializedChanged);
        list->setInitialized(true);
        list->setInitialized(true);
        QCOMPARE(initialized.size(), 1);
        QCOMPARE(initialized[0][0].toBool(), true);

        QCOMPARE(list->getDefaultAccount(), nullptr);
        // Released through deleteLater, so the accounts are deleted by the event loop and not at
        // the moment the last pointer goes.
        auto first = QSharedPointer<AccountCore>(new AccountCore(), &QObject::deleteLater);
        auto second = QSharedPointer<AccountCore>(new AccountCore(), &QObject::deleteLater);
        list->setAccounts({first, second});
        QCOMPARE(list->getCount(), 2);

        QSignalSpy defaultChanged(list.get(), &AccountList::defaultAccountChanged);
        list->setDefaultAccount(second);
        list->setDefaultAccount(second);
        QCOMPARE(defaultChanged.size(), 1);
        QCOMPARE(list->getDefaultAccountCore(), second);
        // A new wrapper is returned by each call and belongs to the caller, hence the unique_ptr.
        // The wrappers share the same core.
        std::unique_ptr<AccountGui> gui(list->getDefaultAccount());
        QVERIFY(gui);
        QCOMPARE(gui->getCore(), second.get());
        std::unique_ptr<AccountGui> other(list->getDefaultAccount());
        // Both wrappers are alive here, so different pointers prove two objects and not a reused
        // address.
        QVERIFY(other.get() != gui.get());

        QSignalSpy unread(list.get(), &AccountList::unreadNotificationsChanged);
        first->setUnreadNotifications(3);
        QCOMPARE(unread.size(), 1);
        // A rebuild with the same account relays each change once.
        list->setAccounts({first, second});
        first->setUnreadNotifications(4);
        // Had the connection from the first setAccounts stayed beside the new one, this change
        // would be relayed twice and the count would be 3.
        QCOMPARE(unread.size(), 2);

        // The list passes a reset on as a signal of its accounts. The spy on the messages shows
        // that resetting missed calls leaves unread messages alone.
        QSignalSpy missedFirst(first.get(), &AccountCore::lResetMissedCalls);
        QSignalSpy missedSecond(second.get(), &AccountCore::lResetMissedCalls);
        QSignalSpy messagesFirst(first.get(), &AccountCore::lResetUnreadMessages);
        list->resetAllMissedCalls();
        QCOMPARE(missedFirst.size(), 1);
        QCOMPARE(missedSecond.size(), 1);
        QCOMPARE(messagesFirst.size(), 0);
        list->resetAllUnreadMessages();
        QCOMPARE(messagesFirst.size(), 1);
    }

    void presenceWriteIsARequest() {
        AccountCore account;
        QSignalSpy request(&account, &AccountCore::lSetPresence);
        QSignalSpy changed(&account, &AccountCore::presenceChanged);
        // setProperty goes through the property system, as a QML binding would, and returns true
        // only for a declared, writable property.
        QVERIFY(account.setProperty("presence", QVariant::fromValue(TalvioEnums::Presence::Away)));
        QCOMPARE(request.size(), 1);
        QVERIFY(request[0][0].value<TalvioEnums::Presence>() == TalvioEnums::Presence::Away);
        QCOMPARE(request[0][1].toBool(), true);
        QCOMPARE(request[0][2].toBool(), false);
        // Writing sends the request but does not touch the stored value: the presence stays
        // Undefined and no change is announced.
        QCOMPARE(changed.size(), 0);
        QVERIFY(account.getPresence() == TalvioEnums::Presence::Undefined);
    }

    void proxiesWithoutApplication() {
        // Without an application object each proxy keeps a list of its own.
        CallHistoryProxy history;
        QVERIFY(history.getList());
        // lUpdate is overloaded, so the bool form has to be chosen explicitly.
        QSignalSpy reload(history.getList().get(), qOverload<bool>(&CallHistoryList::lUpdate));
        history.reload();
        QCOMPARE(reload.size(), 1);
        QCOMPARE(reload[0][0].toBool(), true);
        ConferenceInfoProxy meetings;
        QVERIFY(meetings.getList());
        QSignalSpy connected(meetings.getList().get(), &ConferenceInfoList::accountConnectedChanged);
        meetings.getList()->setAccountConnected(true);
        meetings.getList()->setAccountConnected(true);
        QCOMPARE(connected.size(), 1);
    }
};

// Provides main() with a Qt application object, whose event loop the wait and deleteLater rely on.
// The .moc include after it is needed because a class with Q_OBJECT is defined in this source
// file.
QTEST_MAIN(TstNeighbourModels)
#include "tst_neighbour_models.moc"
