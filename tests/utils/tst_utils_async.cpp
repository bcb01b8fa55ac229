// Values that QML binds to while the SIP core computes them: the application object's SIP-core thread runs a real
// core; every answer must reach the value holder on the GUI thread. Also the contact cache in front of the core's
// friend lookup, and how contact announcements of the core model empty it.
#include "app/App.hpp"
#include "bridge/Thread.hpp"
#include "bridge/VariantObject.hpp"
#include "contacts/ContactUtils.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/FriendModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ContactFollowers.hpp"
#include "utils/FriendsManager.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/talvio.hh"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

class TestUtilsAsync : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    std::shared_ptr<CoreModel> mModel;

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(mModel.get(), function, Qt::BlockingQueuedConnection);
    }

    static std::shared_ptr<talvio::Friend> makeFriend(const std::shared_ptr<talvio::Core> &core, const char *name,
                                                      const char *address) {
        auto f = core->createFriend();
        f->setName(name);
        f->setAddress(talvio::Address::parse(address));
        return f;
    }

    // Follows one value holder: the threads its answers arrived on and the last answer.
    struct Watch {
        QList<QThread *> threads;
        QVariant last;
        int count = 0;
    };
    std::shared_ptr<Watch> watch(VariantObject *object) {
        auto w = std::make_shared<Watch>();
        connect(
                object, &VariantObject::valueChanged, object,
                [w](QVariant value) {
                    w->threads.append(QThread::currentThread());
                    w->last = value;
                    ++w->count;
                },
                Qt::DirectConnection);
        return w;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(App::getInstance());
        QVERIFY(App::getThread() && App::getThread()->isRunning());
        QFile config(mDir.filePath("talviorc"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n");
        config.close();
        mModel = CoreModel::create(mDir.filePath("talviorc"), App::getThread());
        QVERIFY(mModel);
        QCOMPARE(mModel->thread(), App::getThread());
        bool started = false;
        runOnSipThread([&]() {
            started = mModel->start();
            FriendsManager::getInstance(); // made once the core model exists, so it follows its announcements
            auto core = mModel->getCore();
            auto list = ToolModel::getAppFriendList();
            auto alice = makeFriend(core, "Alice Martin", "sip:alice@example.org");
            alice->setPhoto("file:///tmp/alice.png");
            alice->addPhoneNumberWithLabel(talvio::FriendPhoneNumber::create("alice", ""));
            alice->addPhoneNumberWithLabel(talvio::FriendPhoneNumber::create("+33 1 23 45 67 89", "work"));
            list->addFriend(alice);
            list->addFriend(makeFriend(core, "Bob Stone", "sip:bob@example.org"));
        });
        QVERIFY(started);
        App::getInstance()->setCoreStarted(true);
    }

    void cleanupTestCase() {
        App::getInstance()->setCoreStarted(false);
        runOnSipThread([this]() { FriendsManager::getInstance()->clearMaps(); });
        mModel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Before the core has started every request answers null and creates nothing.
    void nullWhileCoreNotStarted_data() {
        QTest::addColumn<QString>("operation");
        for (const char *name :
             {"getDisplayName", "interpretUrl", "findFriendByAddress", "findAvatarByAddress", "isMe", "isLocal"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void nullWhileCoreNotStarted() {
        QFETCH(QString, operation);
        const QString address = QStringLiteral("sip:alice@example.org");
        const QHash<QString, std::function<VariantObject *()>> operations = {
                {"getDisplayName", [&] { return Utils::getDisplayName(address); }},
                {"interpretUrl", [&] { return Utils::interpretUrl(address); }},
                {"findFriendByAddress", [&] { return ContactUtils::findFriendByAddress(address); }},
                {"findAvatarByAddress", [&] { return ContactUtils::findAvatarByAddress(address); }},
                {"isMe", [&] { return Utils::isMe(address); }},
                {"isLocal", [&] { return Utils::isLocal(address); }},
        };
        App::getInstance()->setCoreStarted(false);
        VariantObject *object = operations.value(operation)();
        App::getInstance()->setCoreStarted(true);
        QCOMPARE(object, nullptr);
        QVERIFY(operations.value(operation)() != nullptr);
    }

    // Answers computed on the SIP-core thread arrive on the GUI thread, as values QML can read there.
    void answersArriveOnGuiThread_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QVariant>("expected");
        // The default value is what the text shows before the core answered; the answer is the display-name part.
        QTest::newRow("display name part")
                << "getDisplayName"
                << "\"Carol Jones\" <sip:carol@example.net>" << QVariant(QStringLiteral("Carol Jones"));
        QTest::newRow("avatar of a friend")
                << "findAvatarByAddress"
                << "sip:alice@example.org" << QVariant(QStringLiteral("file:///tmp/alice.png"));
    }
    void answersArriveOnGuiThread() {
        QFETCH(QString, operation);
        QFETCH(QString, address);
        QFETCH(QVariant, expected);
        QScopedPointer<VariantObject> object(operation == "getDisplayName"
                                                     ? Utils::getDisplayName(address)
                                                     : ContactUtils::findAvatarByAddress(address));
        QVERIFY(object);
        QVERIFY(object->getValue() != expected);
        auto w = watch(object.get());
        QTRY_COMPARE(object->getValue(), expected);
        QCOMPARE(w->count, 1);
        QCOMPARE(w->threads.first(), QCoreApplication::instance()->thread());
        QCOMPARE(w->last, expected);
    }

    // The friend lookup answers a contact handle whose core holds the friend's data; handle and core belong to the
    // GUI thread although they were made on the SIP-core thread.
    void friendLookupGivesAContactOnGuiThread() {
        QScopedPointer<VariantObject> object(
                ContactUtils::findFriendByAddress(QStringLiteral("sip:alice@example.org")));
        QVERIFY(object);
        auto w = watch(object.get());
        QTRY_COMPARE(w->count, 1);
        QCOMPARE(w->threads.first(), QCoreApplication::instance()->thread());
        auto gui = qvariant_cast<FriendGui *>(object->getValue());
        QVERIFY(gui);
        QScopedPointer<FriendGui> guiOwner(gui);
        QCOMPARE(gui->thread(), QCoreApplication::instance()->thread());
        FriendCore *core = gui->getCore();
        QVERIFY(core);
        QCOMPARE(core->thread(), QCoreApplication::instance()->thread());
        QCOMPARE(core->getFullName(), QStringLiteral("Alice Martin"));
        QCOMPARE(core->getDefaultAddress(), QStringLiteral("sip:alice@example.org"));
        QCOMPARE(core->getPictureUri(), QStringLiteral("file:///tmp/alice.png"));
        QVERIFY(gui->getIsStored());
        QVERIFY(core->getIsSaved());
        QVERIFY(core->getIsAppFriend());
        QVERIFY(!core->getIsLdap());
        QVERIFY(!core->getReadOnly());
        // The phone number that is only the SIP user part is not offered twice; an unlabelled one is a "phone".
        const QVariantList phones = core->getPhoneNumbers();
        QCOMPARE(phones.size(), 2);
        QCOMPARE(phones.at(0).toMap().value("label").toString(), FriendCore::tr("device_id"));
        // A vCard's type is shown in the user's language and saved back as it was written.
        QCOMPARE(phones.at(1).toMap().value("label").toString(), QStringLiteral("Work"));
        QCOMPARE(phones.at(1).toMap().value("storedLabel").toString(), QStringLiteral("work"));
        const QVariantList all = core->getAllAddresses();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(0).toMap().value("address").toString(), QStringLiteral("+33 1 23 45 67 89"));
        QCOMPARE(all.at(1).toMap().value("address").toString(), QStringLiteral("sip:alice@example.org"));
    }

    // An unknown address answers nothing; once a friend of that address is announced the open lookup answers it,
    // although the address had been recorded as unknown. A friend of another address changes nothing.
    void friendLookupFollowsCreatedFriends() {
        QScopedPointer<VariantObject> object(ContactUtils::findFriendByAddress(QStringLiteral("sip:dave@example.org")));
        QVERIFY(object);
        auto w = watch(object.get());
        bool recorded = false;
        QTRY_VERIFY([&]() {
            runOnSipThread(
                    [&]() { recorded = FriendsManager::getInstance()->isInOtherAddresses("sip:dave@example.org"); });
            return recorded;
        }());
        QVERIFY(!object->getValue().isValid());

        runOnSipThread([&]() {
            auto other = makeFriend(mModel->getCore(), "Erin", "sip:erin@example.org");
            ToolModel::getAppFriendList()->addFriend(other);
            Q_EMIT mModel->friendCreated(other);
        });
        QTest::qWait(300);
        QCOMPARE(w->count, 0);

        runOnSipThread([&]() {
            auto dave = makeFriend(mModel->getCore(), "Dave Brook", "sip:dave@example.org");
            ToolModel::getAppFriendList()->addFriend(dave);
            Q_EMIT mModel->friendCreated(dave);
        });
        QTRY_VERIFY(w->count >= 1);
        QTest::qWait(200); // the core's own announcements may ask once more
        for (QThread *thread : w->threads)
            QCOMPARE(thread, QCoreApplication::instance()->thread());
        auto gui = qvariant_cast<FriendGui *>(object->getValue());
        QVERIFY(gui);
        QScopedPointer<FriendGui> guiOwner(gui);
        QCOMPARE(gui->getCore()->getFullName(), QStringLiteral("Dave Brook"));
    }

    // The look-ups of the pages' rows (a contact and an avatar each) hear of the contacts of their own address only: a
    // synchronisation that changes thousands of contacts of other addresses keeps the SIP core busy for a moment at
    // most, where each look-up read every contact's addresses; a look-up still follows its own contact (renamed,
    // its picture changed, removed), and one that goes leaves the index.
    void lookupsHearOnlyTheirContacts() {
        constexpr int rows = 300;
        constexpr int strangers = 4000;
        const auto followed = [this]() {
            size_t size = 0;
            runOnSipThread([&]() { size = ContactFollowers::get()->size(); });
            return size;
        };
        const size_t followedBefore = followed();
        std::vector<std::unique_ptr<VariantObject>> lookups;
        for (int i = 0; i < rows; ++i) {
            const QString address = QStringLiteral("sip:row%1@example.org").arg(i);
            lookups.emplace_back(ContactUtils::findFriendByAddress(address));
            lookups.emplace_back(ContactUtils::findAvatarByAddress(address));
        }
        QTRY_COMPARE(followed(), followedBefore + 2 * rows);
        std::vector<std::shared_ptr<talvio::Friend>> others;
        std::shared_ptr<talvio::Friend> named;
        runOnSipThread([&]() {
            auto list = ToolModel::getAppFriendList();
            for (int i = 0; i < strangers; ++i) {
                auto contact = makeFriend(mModel->getCore(), "Stranger",
                                          QStringLiteral("sip:stranger%1@example.org").arg(i).toUtf8().constData());
                list->addFriend(contact);
                others.push_back(contact);
            }
            named = makeFriend(mModel->getCore(), "Rowena Seven", "sip:row7@example.org");
            named->setPhoto("file:///tmp/rowena.png");
            list->addFriend(named);
            Q_EMIT mModel->friendCreated(named);
        });
        auto *contactOf7 = lookups[2 * 7].get(), *avatarOf7 = lookups[2 * 7 + 1].get();
        const auto nameOf = [](VariantObject *lookup) {
            auto gui = qvariant_cast<FriendGui *>(lookup->getValue());
            return gui && gui->getCore() ? gui->getCore()->getFullName() : QString();
        };
        QTRY_COMPARE(nameOf(contactOf7), QStringLiteral("Rowena Seven"));
        QTRY_COMPARE(avatarOf7->getValue().toString(), QStringLiteral("file:///tmp/rowena.png"));

        qint64 spentMs = 0;
        runOnSipThread([&]() {
            QElapsedTimer timer;
            timer.start();
            for (const auto &contact : others)
                Q_EMIT mModel->friendUpdated(contact);
            spentMs = timer.elapsed();
        });
        qInfo().noquote() << QStringLiteral("%1 contacts changed beside %2 look-ups: %3 ms on the SIP core")
                                     .arg(strangers)
                                     .arg(lookups.size())
                                     .arg(spentMs);
        // A few milliseconds by the index; every look-up hearing every contact took seconds.
        QVERIFY2(spentMs < 1000, qPrintable(QStringLiteral("%1 ms").arg(spentMs)));

        runOnSipThread([&]() {
            named->edit();
            named->setName("Rowena Renamed");
            named->setPhoto("file:///tmp/rowena-2.png");
            named->done();
            Q_EMIT mModel->friendUpdated(named);
        });
        QTRY_COMPARE(nameOf(contactOf7), QStringLiteral("Rowena Renamed"));
        QTRY_COMPARE(avatarOf7->getValue().toString(), QStringLiteral("file:///tmp/rowena-2.png"));
        runOnSipThread([&]() {
            ToolModel::getAppFriendList()->removeFriend(named);
            Q_EMIT mModel->friendRemoved(named);
        });
        QTRY_VERIFY(!qvariant_cast<FriendGui *>(contactOf7->getValue()));
        QTRY_COMPARE(avatarOf7->getValue().toString(), QString());
        // The neighbours' look-ups found nobody all along.
        QVERIFY(!qvariant_cast<FriendGui *>(lookups[2 * 8]->getValue()));

        lookups.clear();
        QTRY_COMPARE(followed(), followedBefore);
        runOnSipThread([&]() {
            for (const auto &contact : others)
                ToolModel::getAppFriendList()->removeFriend(contact);
        });
    }

    // Where a contact comes from decides its flags and whether it may be edited.
    void contactOrigins_data() {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<int>("sourceFlags");
        QTest::addColumn<bool>("isAppFriend");
        QTest::addColumn<bool>("isLdap");
        QTest::addColumn<bool>("isCardDAV");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("own address book") << "app_friends" << 0 << true << false << false << false;
        QTest::newRow("local copy of the directory") << "ldap_friends" << 0 << false << true << false << true;
        QTest::newRow("directory search result") << "" << 4 << false << true << false << true;
        QTest::newRow("CardDAV search result") << "" << 128 << false << false << true << true;
        QTest::newRow("PBX phonebook") << "remote_phonebook" << 0 << false << false << false << true;
        QTest::newRow("no contact") << "-" << 132 << false << false << false << false;
    }
    void contactOrigins() {
        QFETCH(QString, listName);
        QFETCH(int, sourceFlags);
        QFETCH(bool, isAppFriend);
        QFETCH(bool, isLdap);
        QFETCH(bool, isCardDAV);
        QFETCH(bool, readOnly);
        QSharedPointer<FriendCore> core;
        runOnSipThread([&]() {
            std::shared_ptr<talvio::Friend> f;
            if (listName != "-") {
                f = makeFriend(mModel->getCore(), "Gail", "sip:gail@example.org");
                if (!listName.isEmpty()) ToolModel::getFriendList(listName.toStdString())->addFriend(f);
            }
            core = FriendCore::create(f, true, sourceFlags);
        });
        QVERIFY(core);
        QCOMPARE(core->thread(), QCoreApplication::instance()->thread());
        QCOMPARE(core->getIsAppFriend(), isAppFriend);
        QCOMPARE(core->getIsLdap(), isLdap);
        QCOMPARE(core->getIsCardDAV(), isCardDAV);
        QCOMPARE(core->getReadOnly(), readOnly);
        // Only a contact read from the core is stored and saved.
        QCOMPARE(core->getIsStored(), listName != "-");
        QCOMPARE(core->getIsSaved(), listName != "-");
        runOnSipThread([&]() {
            auto f = core->getFriendModel() ? core->getFriendModel()->getFriend() : nullptr;
            if (f && f->getFriendList()) f->getFriendList()->removeFriend(f);
        });
    }

    // The contact a search makes of each of its rows knows which of the program's lists holds its friend from the
    // friend: with the user's contacts in the program's local book (as a user who imported a vCard file has them),
    // the rows of a search over 20,000 contacts are made on the SIP core's thread in about the time the same rows take
    // over a book of those rows alone (judged within three times, beside other work), where each row copied the local
    // book and looked for its friend in it and in the directory's list (4 s against 0.7 s).
    void contactsOfALargeLocalBook() {
        constexpr int Rows = 2000;
        constexpr int Book = 20000;
        std::vector<std::shared_ptr<talvio::Friend>> book;
        runOnSipThread([&]() {
            auto list = ToolModel::getAppFriendList();
            for (int i = 0; i < Book; ++i) {
                auto f = makeFriend(mModel->getCore(), "Local",
                                    QStringLiteral("sip:local%1@example.org").arg(i).toUtf8().constData());
                list->addFriend(f);
                book.push_back(f);
            }
        });
        auto cleanup = qScopeGuard([&]() {
            runOnSipThread([&]() {
                auto list = ToolModel::getAppFriendList();
                for (const auto &f : book)
                    if (f->getFriendList() == list) list->removeFriend(f);
            });
        });
        // The rows of the first friends, made as a search's results make them; the milliseconds they took.
        const auto rowsMs = [&]() {
            QList<QSharedPointer<FriendCore>> rows;
            double spent = 0;
            runOnSipThread([&]() {
                QElapsedTimer timer;
                timer.start();
                for (int i = 0; i < Rows; ++i)
                    rows.append(FriendCore::create(book[size_t(i)], true, 0));
                spent = double(timer.nsecsElapsed()) / 1e6;
            });
            for (const auto &row : rows)
                if (!row->getIsAppFriend()) return -1.0;
            return spent;
        };
        const double large = rowsMs();
        QVERIFY2(large >= 0, "a row of the local book not known as one");
        runOnSipThread([&]() {
            auto list = ToolModel::getAppFriendList();
            for (size_t i = Rows; i < book.size(); ++i)
                list->removeFriend(book[i]);
        });
        const double small = rowsMs();
        QVERIFY2(small >= 0, "a row of the local book not known as one");
        qInfo().noquote() << QStringLiteral("%1 rows: %2 ms over a book of %3, %4 ms over a book of %1")
                                     .arg(Rows)
                                     .arg(large, 0, 'f', 1)
                                     .arg(Book)
                                     .arg(small, 0, 'f', 1);
        QVERIFY2(large < 3 * small + 100, qPrintable(QStringLiteral("%1 ms, where %2 ms").arg(large).arg(small)));
    }

    // A value holder dropped before its answer came produces no answer and no crash.
    void droppedHolderGetsNoAnswer() {
        for (int i = 0; i < 20; ++i)
            delete ContactUtils::findFriendByAddress(QStringLiteral("sip:bob@example.org"));
        QTest::qWait(300);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QScopedPointer<VariantObject> object(ContactUtils::findFriendByAddress(QStringLiteral("sip:bob@example.org")));
        QTRY_VERIFY(qvariant_cast<FriendGui *>(object->getValue()) != nullptr);
        QScopedPointer<FriendGui> gui(qvariant_cast<FriendGui *>(object->getValue()));
        QCOMPARE(gui->getCore()->getFullName(), QStringLiteral("Bob Stone"));
    }

    // The cache in front of the core: known friends, then directory-found friends, then the core; unknown
    // addresses are recorded once.
    void lookupCache() {
        runOnSipThread([&]() {
            auto manager = FriendsManager::getInstance();
            manager->clearMaps();
            auto core = mModel->getCore();
            auto bobAddress = talvio::Address::parse("sip:bob@example.org");
            auto bob = core->findFriend(bobAddress);
            QVERIFY(bob);

            // Found by the core: kept as a known friend.
            QCOMPARE(ToolModel::findFriendByAddress(QStringLiteral("sip:bob@example.org")), bob);
            QVERIFY(manager->isInKnownFriends("sip:bob@example.org"));

            // A directory result for an address wins over the core's own friend for it.
            auto directory = makeFriend(core, "Alice from the directory", "sip:alice@example.org");
            manager->appendUnknownFriend(directory->getAddress(), directory);
            QCOMPARE(ToolModel::findFriendByAddress(QStringLiteral("sip:alice@example.org")), directory);
            QVERIFY(!manager->isInKnownFriends("sip:alice@example.org"));

            // Unknown everywhere: recorded once, nothing found.
            QVERIFY(!ToolModel::findFriendByAddress(QStringLiteral("sip:nobody@example.org")));
            QVERIFY(!ToolModel::findFriendByAddress(QStringLiteral("sip:nobody@example.org")));
            QVERIFY(manager->isInOtherAddresses("sip:nobody@example.org"));
            QVERIFY(!ToolModel::findFriendByAddress(QStringLiteral("not an address at all \x01")));
            manager->clearMaps();
        });
    }

    // Contact announcements of the core model empty the cache: a removed or changed contact leaves under every key
    // that holds it; a created one leaves the directory results and the unknown addresses only; a reset empties all.
    void cacheInvalidation_data() {
        QTest::addColumn<QString>("announcement");
        QTest::addColumn<bool>("knownKept");
        QTest::addColumn<bool>("unknownKept");
        QTest::addColumn<bool>("otherKept");
        QTest::addColumn<bool>("strangerKept");
        QTest::newRow("removed") << "removed" << false << false << false << true;
        QTest::newRow("updated") << "updated" << false << false << false << true;
        QTest::newRow("created") << "created" << true << false << false << true;
        QTest::newRow("reset") << "reset" << false << false << false << false;
    }
    void cacheInvalidation() {
        QFETCH(QString, announcement);
        QFETCH(bool, knownKept);
        QFETCH(bool, unknownKept);
        QFETCH(bool, otherKept);
        QFETCH(bool, strangerKept);
        runOnSipThread([&]() {
            auto manager = FriendsManager::getInstance();
            manager->clearMaps();
            auto core = mModel->getCore();
            auto f = makeFriend(core, "Frank", "sip:frank@example.org");
            auto twin = makeFriend(core, "Frank", "sip:frank@example.org"); // equal, not the same object
            // The same contact under two keys, the second sorting after the first.
            manager->appendKnownFriend(talvio::Address::parse("sip:frank@example.org"), f);
            manager->appendKnownFriend(talvio::Address::parse("sip:frank.work@example.org"), f);
            manager->appendUnknownFriend(talvio::Address::parse("sip:frank@example.org"), f);
            manager->appendOtherAddress("sip:frank@example.org");
            manager->appendKnownFriend(talvio::Address::parse("sip:twin@example.org"), twin);
            if (announcement == "removed")
                Q_EMIT mModel->friendRemoved(f);
            else if (announcement == "updated")
                Q_EMIT mModel->friendUpdated(f);
            else if (announcement == "created")
                Q_EMIT mModel->friendCreated(f);
            else
                Q_EMIT mModel->friendsReset();
            QCOMPARE(manager->isInKnownFriends("sip:frank@example.org"), knownKept);
            QCOMPARE(manager->isInKnownFriends("sip:frank.work@example.org"), knownKept);
            QCOMPARE(manager->isInUnknownFriends("sip:frank@example.org"), unknownKept);
            QCOMPARE(manager->isInOtherAddresses("sip:frank@example.org"), otherKept);
            QCOMPARE(manager->isInKnownFriends("sip:twin@example.org"), strangerKept);
            manager->clearMaps();
        });
    }
};

static int runTest(int argc, char *argv[]) {
    QTemporaryDir sandbox;
    for (const char *sub : {"home", "runtime", "config", "data", "tmp"})
        QDir(sandbox.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(sandbox.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (sandbox.path() + "/home").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (sandbox.path() + "/runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", (sandbox.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (sandbox.path() + "/data").toUtf8());
    qputenv("TMPDIR", (sandbox.path() + "/tmp").toUtf8());

    // The application object reads its own command line; the test runner gets the rest.
    QByteArray program = argc > 0 ? QByteArray(argv[0]) : QByteArray("tst_utils_async");
    char *appArgv[] = {program.data(), nullptr};
    int appArgc = 1;
    auto app = App::create(appArgc, appArgv);
    int result = 0;
    {
        TestUtilsAsync test;
        result = QTest::qExec(&test, argc, argv);
    }
    app->clean(); // ends the SIP-core thread
    app.reset();
    return result;
}
BREVANE_TEST_ENTRY(runTest)

#include "tst_utils_async.moc"
