// Contact search (MagicSearchModel), the contact caches it feeds, and the audio-device and presence helpers of
// ToolModel, against a real SIP core run by CoreModel on its own thread.
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/QueuedSignalSpy.hpp"

#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/MagicSearchModel.hpp"
#include "utils/FriendsManager.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using coretest::MessageLog;

// Starts one core with three known friends before the first test, and every test then works on
// that same core. The tests pass their work to the SIP thread as blocking calls and judge the
// outcome from signals, log lines or values copied out by reference. Tests that configure a search
// make their own through makeSearch, while the cache test goes through the search shared by the
// core model. Settings, friend lists and caches outlast a single test, so a test sets what it
// depends on before it acts.
class TestCoreModelSearch : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    // Runs the event loop that executes the blocking calls, so it must be started before the first
    // of them and may quit only after the last.
    QThread mSipThread;
    std::shared_ptr<CoreModel> mModel;
    // Created and released on the SIP thread, within calls that need mModel to be still there.
    std::shared_ptr<SettingsModel> mSettings;

    // Blocks the test thread until the function has run, which is why lambdas may capture locals
    // by reference and their results can be read on the next line. Calling it from the SIP thread
    // itself would deadlock, and mModel must not be null. A QVERIFY or QCOMPARE that fails inside
    // the function returns from that function only, not from the test slot.
    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

    // Builds a friend that belongs to no list yet; the caller adds it where the test needs it. A
    // null address or phone is skipped, so the friend is then found by its other data only.
    std::shared_ptr<talvio::Friend> makeFriend(const std::shared_ptr<talvio::Core> &core, const char *name,
                                               const char *address, const char *phone = nullptr) {
        auto f = core->createFriend();
        f->setName(name);
        if (address) f->setAddress(talvio::Address::parse(address));
        if (phone) f->addPhoneNumber(phone);
        return f;
    }

    // A new search model on the core, registered as its search's listener (SIP-core thread).
    std::shared_ptr<MagicSearchModel> makeSearch(bool limited) {
        auto search = mModel->getCore()->createMagicSearch();
        search->setLimitedSearch(limited);
        auto model = mModel->createMagicSearchModel(search);
        // The listener pointer shares ownership with the model instead of starting a second
        // reference count for the same object, which would delete it twice.
        model->setListener(std::shared_ptr<talvio::MagicSearchListener>(model, model.get()));
        return model;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        mSipThread.start();
        mModel = CoreModel::create(mDir.filePath("talviorc"), &mSipThread);
        bool started = false;
        // The core has to be started before the settings model and the friends are made, since the
        // friends come from that core. All of it happens on the SIP thread, and the outcome of the
        // start is carried out in a flag so that a failure stops the test program's setup and not
        // just the lambda.
        runOnSipThread([&]() {
            started = mModel->start();
            mSettings = SettingsModel::create();
            auto core = mModel->getCore();
            auto list = ToolModel::getAppFriendList();
            list->addFriend(makeFriend(core, "Alice Martin", "sip:alice@example.org", "+33 1 23 45 67 89"));
            list->addFriend(makeFriend(core, "Bob Alistair", "sip:bob@example.org"));
            list->addFriend(makeFriend(core, "Carol", "sip:carol@example.net"));
        });
        QVERIFY(started);
        MessageLog::install();
    }

    void cleanupTestCase() {
        MessageLog::uninstall();
        // The order matters: the settings go first, then the core stops, both while mModel can
        // still receive the call. Only then is the model released and the thread's loop ended;
        // with the loop gone, a blocking call would never return.
        runOnSipThread([this]() {
            mSettings.reset();
            mModel->stop();
        });
        mModel.reset();
        mSipThread.quit();
        QVERIFY(mSipThread.wait(10000));
    }

    // Directory sources are dropped for list-everything filters unless their settings allow them, and CardDAV for
    // filters shorter than its minimum; the filter goes lower-cased to the library, "*" as an empty filter.
    void sourcePruning_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("syncLdap");
        QTest::addColumn<int>("cardDavMinimum");
        QTest::addColumn<int>("expectedFlags");
        QTest::addColumn<QString>("expectedLastSearch");
        // Source flags are single bits that are combined with OR: LDAP and CardDAV together are
        // 132, CardDAV and friends 129.
        const int ldap = 4, cardDav = 128, friends = 1;
        // Both directory sources fall away, 132 becoming 0, yet a search with no source left must
        // still deliver a result. The remembered filter stays "*".
        QTest::newRow("* without sync, minimum 3") << "*" << (ldap | cardDav) << false << 3 << 0 << "*";
        QTest::newRow("empty with sync, minimum 0") << "" << (ldap | cardDav) << true << 0 << (ldap | cardDav) << "";
        // Two characters are below the minimum of 3, so 129 loses 128 and only friends (1) remain.
        // The next row has exactly 3 characters and keeps both, so the minimum itself is enough.
        QTest::newRow("short filter drops CardDAV") << "AB" << (cardDav | friends) << false << 3 << friends << "ab";
        QTest::newRow("long enough keeps CardDAV")
                << "Abc" << (cardDav | friends) << false << 3 << (cardDav | friends) << "abc";
        // The LDAP setting is off here too, but it counts only for filters that list everything;
        // one character is already a real filter.
        QTest::newRow("ldap kept for a real filter") << "x" << ldap << false << 0 << ldap << "x";
    }

    void sourcePruning() {
        QFETCH(QString, filter);
        QFETCH(int, flags);
        QFETCH(bool, syncLdap);
        QFETCH(int, cardDavMinimum);
        QFETCH(int, expectedFlags);
        QFETCH(QString, expectedLastSearch);
        std::shared_ptr<MagicSearchModel> search;
        runOnSipThread([&]() {
            // Both settings are written for each row, so no row inherits the values of the one
            // before.
            mSettings->setSyncLdapContacts(syncLdap);
            mSettings->setCardDAVMinCharResearch(cardDavMinimum);
            search = makeSearch(true);
        });
        // Throws away what was logged up to here, so that the line looked for below comes from
        // this row's search.
        MessageLog::take();
        // The spy is connected before the search starts; otherwise a quick result could be missed.
        coretest::QueuedSignalSpy results(search.get(), &MagicSearchModel::searchResultsReceived);
        runOnSipThread([&]() { search->search(filter, flags, TalvioEnums::MagicSearchAggregation::Friend, 50); });
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(search->mLastSearch, expectedLastSearch);
        // The flags left after pruning are read from the log line. The filter part may be empty,
        // and the spaces required around the number keep an expected 1 from matching 129.
        const QRegularExpression line(
                QStringLiteral("Searching\\s+\\S*\\s+from\\s+%1\\s+with limit\\s+50").arg(expectedFlags));
        bool found = false;
        for (const QString &entry : MessageLog::take())
            found = found || line.match(entry).hasMatch();
        QVERIFY2(found, "the search line with the remaining flags");
        // Gives up the test's reference on the thread where the model was made and used.
        runOnSipThread([&]() { search.reset(); });
    }

    // Friends of the core are found; the results fill the unknown-friends cache, and the shared search of the core
    // model announces the filter of its last search.
    void resultsFeedTheCaches() {
        coretest::QueuedSignalSpy announced(mModel.get(), &CoreModel::magicSearchResultReceived);
        runOnSipThread([&]() {
            // Puts Alice among the other addresses first, so that her absence afterwards shows
            // that the search results removed her.
            FriendsManager::getInstance()->appendOtherAddress("sip:alice@example.org");
            mModel->searchInMagicSearch("ALI", 1, TalvioEnums::MagicSearchAggregation::Friend, 50);
        });
        QTRY_COMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).toString(), QString("ali"));
        // Each flag starts at the opposite of what is expected, so a check that never ran cannot
        // pass.
        bool alice = false, bob = false, carol = true, otherGone = false, sameFriend = false;
        runOnSipThread([&]() {
            auto manager = FriendsManager::getInstance();
            alice = manager->isInUnknownFriends("sip:alice@example.org");
            bob = manager->isInUnknownFriends("sip:bob@example.org");
            carol = manager->isInUnknownFriends("sip:carol@example.net");
            otherGone = !manager->isInOtherAddresses("sip:alice@example.org");
            auto core = mModel->getCore();
            // Compares pointers: the cache must hold the core's own friend object, not an equal
            // copy.
            sameFriend = manager->getUnknownFriendAtKey("sip:alice@example.org") ==
                         core->findFriend(talvio::Address::parse("sip:alice@example.org"));
        });
        QVERIFY(alice);
        QVERIFY(bob); // "Alistair" matches at the start of a word
        QVERIFY(!carol);
        QVERIFY(otherGone);
        QVERIFY(sameFriend);
    }

    void maxResults() {
        runOnSipThread([&]() {
            auto search = makeSearch(false);
            // A plain spy is enough here, because it lives on the thread that emits and counts at
            // once.
            QSignalSpy changed(search.get(), &MagicSearchModel::maxResultsChanged);
            QCOMPARE(search->getMaxResults(), -1);
            search->setMaxResults(50);
            // Setting the same value again must not signal, so the count stays at 1.
            search->setMaxResults(50);
            QCOMPARE(changed.count(), 1);
            QCOMPARE(search->getMaxResults(), 50);
            // The calls with 0 and -1 together add exactly one signal, from 1 to 2, and leave the
            // limit at -1, the value a new search starts with.
            search->setMaxResults(0);
            search->setMaxResults(-1);
            QCOMPARE(changed.count(), 2);
            QCOMPARE(search->getMaxResults(), -1);
        });
    }

    // The local copy of directory contacts: a friend with an address or number of an entry replaces it silently;
    // a new one is added and announced once; the very same friend changes nothing.
    void directoryCopy() {
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            auto ldap = ToolModel::getLdapFriendList();
            auto search = makeSearch(true);
            QSignalSpy created(mModel.get(), &CoreModel::friendCreated);
            auto first = makeFriend(core, "Dir One", "sip:one@dir.example", "+44 1234");
            search->updateFriendListWithFriend(first, ldap);
            QCOMPARE(created.count(), 1);
            search->updateFriendListWithFriend(first, ldap);
            QCOMPARE(created.count(), 1);
            auto sameAddress = makeFriend(core, "Dir One again", "sip:one@dir.example");
            search->updateFriendListWithFriend(sameAddress, ldap);
            QCOMPARE(created.count(), 1);
            // The lookup returns the newer object although nothing was announced, so the
            // replacement really took place.
            QCOMPARE(ldap->findFriendByAddress(talvio::Address::parse("sip:one@dir.example")), sameAddress);
            auto second = makeFriend(core, "Dir Two", "sip:two@dir.example");
            search->updateFriendListWithFriend(second, ldap);
            QCOMPARE(created.count(), 2);
            // Four updates leave two friends: the replacement for the first entry and the second
            // one. A third would mean that the replaced friend had stayed in the list.
            QCOMPARE(int(ldap->getFriends().size()), 2);
        });
    }

    void audioDevices() {
        runOnSipThread([&]() {
            // A null device still gives a usable map, with an empty id and a placeholder name.
            const QVariantMap none = ToolModel::audioDeviceToVariantMap(nullptr);
            QCOMPARE(none.value("id").toString(), QString());
            QCOMPARE(none.value("display_name").toString(), QStringLiteral("Unknown device name"));
            const auto devices = mModel->getCore()->getExtendedAudioDevices();
            QVERIFY(!devices.empty());
            for (const auto &device : devices) {
                const QVariantMap map = ToolModel::audioDeviceToVariantMap(device);
                const QString id = map.value("id").toString();
                QCOMPARE(id, QString::fromStdString(device->getId()));
                QCOMPARE(map.value("display_name").toString(),
                         QString::fromStdString(device->getDriverName() + ": " + device->getDeviceName()));
                for (auto capability : {talvio::AudioDevice::Capabilities::CapabilityRecord,
                                        talvio::AudioDevice::Capabilities::CapabilityPlay}) {
                    auto found = ToolModel::findAudioDevice(id, capability);
                    // A device with the capability must be found under its id. For one without it,
                    // the lookup may find nothing, another device, or an entry with the same id
                    // that does have the capability.
                    if (device->hasCapability(capability))
                        QVERIFY(found && found->getId() == device->getId());
                    else
                        QVERIFY(!found || found->getId() != device->getId() || found->hasCapability(capability));
                }
                // An altered id must find nothing rather than fall back to some device.
                QVERIFY(!ToolModel::findAudioDevice(id.toUpper() + "x",
                                                    talvio::AudioDevice::Capabilities::CapabilityPlay));
            }
        });
    }

    void presenceMapping_data() {
        QTest::addColumn<int>("presence");
        QTest::addColumn<int>("activity"); // -1: none
        QTest::addColumn<QString>("description");
        QTest::newRow("online") << int(TalvioEnums::Presence::Online) << -1 << "";
        QTest::newRow("busy") << int(TalvioEnums::Presence::Busy) << 3 << "busy";
        QTest::newRow("do not disturb") << int(TalvioEnums::Presence::DoNotDisturb) << 12 << "dnd";
        QTest::newRow("offline") << int(TalvioEnums::Presence::Offline) << 14 << "offline";
        QTest::newRow("away") << int(TalvioEnums::Presence::Away) << 1 << "away";
    }

    // Each presence is written with its activity and read back as itself.
    void presenceMapping() {
        QFETCH(int, presence);
        QFETCH(int, activity);
        QFETCH(QString, description);
        runOnSipThread([&]() {
            auto model = ToolModel::appPresenceToCorePresenceModel(TalvioEnums::Presence(presence), QString());
            QVERIFY(model);
            // The basic status is Open even for Offline and Away; only the activity tells the
            // presences apart.
            QCOMPARE(model->getBasicStatus(), talvio::PresenceBasicStatus::Open);
            if (activity < 0) {
                QVERIFY(!model->getActivity());
            } else {
                QVERIFY(model->getActivity());
                QCOMPARE(int(model->getActivity()->getType()), activity);
                QCOMPARE(QString::fromStdString(model->getActivity()->getDescription()), description);
            }
            // The empty note passed in must not become a note with empty text.
            QCOMPARE(model->getNthService(0)->getNbNotes(), 0u);
            QCOMPARE(int(ToolModel::corePresenceModelToAppPresence(model)), int(TalvioEnums::Presence(presence)));
        });
    }

    void presenceEdges() {
        runOnSipThread([&]() {
            auto core = mModel->getCore();
            // Undefined has no core counterpart, so no model is made even when a note is given; a
            // null model reads back as Undefined.
            QVERIFY(!ToolModel::appPresenceToCorePresenceModel(TalvioEnums::Presence::Undefined, "note"));
            QCOMPARE(int(ToolModel::corePresenceModelToAppPresence(nullptr)), int(TalvioEnums::Presence::Undefined));
            auto closed = core->createPresenceModel();
            // A Closed status outweighs the activity: Busy does not come through here.
            closed->setBasicStatus(talvio::PresenceBasicStatus::Closed);
            closed->setActivity(talvio::PresenceActivity::Type::Busy, "busy");
            QCOMPARE(int(ToolModel::corePresenceModelToAppPresence(closed)), int(TalvioEnums::Presence::Undefined));
            auto meal = core->createPresenceModel();
            meal->setActivity(talvio::PresenceActivity::Type::Meal, "meal");
            QCOMPARE(int(ToolModel::corePresenceModelToAppPresence(meal)), int(TalvioEnums::Presence::Undefined));
            // The note's language is taken from the default locale, so French must be set while
            // the model is built. The locale applies to the whole process and is set to C again
            // before the checks, because a failing check leaves the lambda at once.
            QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
            auto dnd = ToolModel::appPresenceToCorePresenceModel(TalvioEnums::Presence::DoNotDisturb, "En réunion");
            QLocale::setDefault(QLocale::c());
            QVERIFY(dnd);
            auto service = dnd->getNthService(0);
            QCOMPARE(service->getNbNotes(), 1u);
            QCOMPARE(QString::fromStdString(service->getNthNote(0)->getContent()), QString("En réunion"));
            QCOMPARE(QString::fromStdString(service->getNthNote(0)->getLang()), QString("fr"));
        });
    }
};

QTEST_GUILESS_MAIN(TestCoreModelSearch)
#include "tst_coremodel_search.moc"
