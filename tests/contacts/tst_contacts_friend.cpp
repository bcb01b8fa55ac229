// The contact core (FriendCore) with its model (FriendModel) over a real SIP core run by CoreModel on its own
// thread: a new contact saved, edits after that first save, labels of phone numbers, the star (saved alone), undo,
// a clash with an existing contact (overwritten only once confirmed), removal, a Save after a removal elsewhere, and
// the copies that save and undo hand over, released when their step is dropped.
#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "common/ThreadConnections.hpp"
#include "contacts/ContactsTestSupport.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/FriendModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/talvio.hh"

#include <atomic>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <QtTest>

class TestContactsFriend : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    contactstest::SipCoreThread mSip;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }

    // The application friend with that address, read on the SIP-core thread.
    struct Stored {
        bool found = false;
        QString name, job;
        bool starred = false;
        QStringList phones; // "label=number"
        int count = 0;      // friends of the application list
    };
    Stored stored(const char *address) {
        Stored out;
        runOnSipThread([&]() {
            auto list = ToolModel::getAppFriendList();
            out.count = int(list->getFriends().size());
            auto f = list->findFriendByAddress(talvio::Address::parse(address));
            if (!f) return;
            out.found = true;
            out.name = QString::fromStdString(f->getName());
            out.job = QString::fromStdString(f->getJobTitle());
            out.starred = f->getStarred();
            for (const auto &p : f->getPhoneNumbersWithLabel())
                out.phones << QString::fromStdString(p->getLabel() + "=" + p->getPhoneNumber());
        });
        return out;
    }

    static QStringList phones(FriendCore *core) {
        QStringList out;
        for (const QVariant &entry : core->getPhoneNumbers())
            out << entry.toMap().value("label").toString() + "=" + entry.toMap().value("address").toString();
        return out;
    }

    static bool saveAndWait(FriendCore *core) {
        QSignalSpy saved(core, &FriendCore::saved);
        core->save();
        return saved.wait(5000) || saved.count() > 0;
    }

    // How many times CoreModel announces a friend update while the function runs (and the SIP-core thread settles).
    template <class F> int friendUpdates(F function) {
        std::atomic<int> updates{0};
        coretest::ThreadConnections hooks(mSip.model().get());
        hooks << connect(mSip.model().get(), &CoreModel::friendUpdated, mSip.model().get(),
                         [&updates](const std::shared_ptr<talvio::Friend> &) { ++updates; });
        function();
        QTest::qWait(500);
        runOnSipThread([]() {});
        hooks.end();
        return updates.load();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(mSip.start(mDir));
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    // A new contact saved, then edited again: every later edit reaches the friend, labels included; the star
    // keeps them; undo brings back the saved values; removal tells the contact.
    void newContactLifecycle() {
        FriendGui gui;
        FriendCore *core = gui.getCore();
        QVERIFY(!core->getIsSaved());
        core->setGivenName("  Carl   Jr ");
        QCOMPARE(core->getGivenName(), QStringLiteral("Carl Jr"));
        core->setFamilyName("Lee");
        QSignalSpy addresses(core, &FriendCore::addressChanged);
        core->appendAddress("sip:carl@example.org");
        QVERIFY(addresses.wait(5000));
        QCOMPARE(core->getDefaultAddress(), QStringLiteral("sip:carl@example.org"));
        core->appendPhoneNumber("Mobile", "+33 6 11 11 11 11");
        core->appendPhoneNumber("", "+33 1 22 22 22 22");
        QVERIFY(saveAndWait(core));
        QVERIFY(core->getIsSaved());
        QVERIFY(core->getIsStored());
        QVERIFY(!core->getVCard().isEmpty());
        // What the stored friend then reports (its full name, addresses, numbers) leaves the core saved.
        QSignalSpy unsaved(core, &FriendCore::isSavedChanged);
        QTest::qWait(300);
        QVERIFY(core->getIsSaved());
        QCOMPARE(unsaved.count(), 0);
        Stored s = stored("sip:carl@example.org");
        QVERIFY(s.found);
        QCOMPARE(s.name, QStringLiteral("Carl Jr Lee"));
        QCOMPARE(s.phones, (QStringList{"Mobile=+33 6 11 11 11 11", "=+33 1 22 22 22 22"}));

        // Edits after the first save.
        core->setJob("Engineer");
        core->setPhoneNumberAt(0, "Work", "+33 6 99 99 99 99");
        QVERIFY(!core->getIsSaved());
        QVERIFY(saveAndWait(core));
        s = stored("sip:carl@example.org");
        QCOMPARE(s.job, QStringLiteral("Engineer"));
        QCOMPARE(s.phones.first(), QStringLiteral("Work=+33 6 99 99 99 99"));
        QTRY_COMPARE(phones(core).first(), QStringLiteral("Work=+33 6 99 99 99 99"));

        // The star goes through the SIP core: labels survive.
        QSignalSpy starred(core, &FriendCore::starredChanged);
        Q_EMIT core->lSetStarred(true);
        QVERIFY(starred.wait(5000));
        QVERIFY(core->getStarred());
        QTRY_VERIFY(core->getIsSaved());
        s = stored("sip:carl@example.org");
        QVERIFY(s.starred);
        QCOMPARE(s.phones.first(), QStringLiteral("Work=+33 6 99 99 99 99"));
        QCOMPARE(phones(core).first(), QStringLiteral("Work=+33 6 99 99 99 99"));

        // Undo after an edit.
        core->setOrganization("Elsewhere");
        core->removePhoneNumber(1);
        QSignalSpy numbers(core, &FriendCore::phoneNumberChanged);
        core->undo();
        QVERIFY(numbers.wait(5000));
        QCOMPARE(core->getOrganization(), QString());
        QCOMPARE(core->getPhoneNumbers().size(), 2);
        QVERIFY(core->getIsSaved());

        // Removal.
        QSignalSpy removed(core, &FriendCore::removed);
        core->remove();
        QVERIFY(removed.wait(5000));
        QVERIFY(!stored("sip:carl@example.org").found);
    }

    // A new contact with the address of an application friend does not overwrite that friend on save: the core
    // reports the clash (each time it is saved) and changes nothing. Only the confirmation writes it over that
    // friend (no second friend), and the contact stays linked to it: a later edit reaches it too.
    void existingContactOverwrittenOnlyWhenConfirmed() {
        runOnSipThread([]() {
            auto f = CoreModel::getInstance()->getCore()->createFriend();
            f->setName("Dana");
            f->setAddress(talvio::Address::parse("sip:dana@example.org"));
            f->setJobTitle("Pathologist");
            ToolModel::getAppFriendList()->addFriend(f);
        });
        const int before = stored("sip:dana@example.org").count;
        FriendGui gui;
        FriendCore *core = gui.getCore();
        core->setGivenName("Dana");
        core->setFamilyName("Scully");
        QSignalSpy addresses(core, &FriendCore::addressChanged);
        core->appendAddress("sip:other@example.org");
        QVERIFY(addresses.wait(5000));
        core->appendAddress("sip:dana@example.org");
        QVERIFY(addresses.wait(5000));

        QSignalSpy clash(core, &FriendCore::existingContactFound);
        QSignalSpy saved(core, &FriendCore::saved);
        for (int attempt = 0; attempt < 2; ++attempt) {
            core->save();
            QVERIFY(clash.wait(5000));
            QCOMPARE(clash.last().at(0).toString(), QStringLiteral("Dana"));
            QCOMPARE(clash.last().at(1).toString(), QStringLiteral("sip:dana@example.org"));
            QTest::qWait(200);
            QCOMPARE(saved.count(), 0);
            QVERIFY(!core->getIsSaved());
            Stored s = stored("sip:dana@example.org");
            QCOMPARE(s.count, before);
            QCOMPARE(s.name, QStringLiteral("Dana"));
            QCOMPARE(s.job, QStringLiteral("Pathologist"));
        }

        core->confirmOverwrite();
        QVERIFY(saved.wait(5000));
        QVERIFY(core->getIsSaved());
        QCOMPARE(clash.count(), 2);
        Stored s = stored("sip:dana@example.org");
        QCOMPARE(s.count, before);
        QCOMPARE(s.name, QStringLiteral("Dana Scully"));
        QCOMPARE(s.job, QString());
        core->setJob("Agent");
        QVERIFY(saveAndWait(core));
        QCOMPARE(stored("sip:dana@example.org").job, QStringLiteral("Agent"));
        QCOMPARE(clash.count(), 2);
    }

    // Starring a stored contact keeps the star in the SIP core and nothing else: edits not saved yet stay unsaved
    // (in the contact, not in the friend), and undo still brings back the stored values.
    void starSavesOnlyTheStar() {
        FriendGui gui;
        FriendCore *core = gui.getCore();
        core->setGivenName("Erin");
        QSignalSpy addresses(core, &FriendCore::addressChanged);
        core->appendAddress("sip:erin@example.org");
        QVERIFY(addresses.wait(5000));
        core->setJob("Nurse");
        QSignalSpy echoed(core, &FriendCore::friendUpdated);
        QVERIFY(saveAndWait(core));
        // The save's announcement comes back with the stored values: edits are made after it.
        QTRY_VERIFY(echoed.count() >= 1);

        core->setJob("Surgeon");
        core->appendPhoneNumber("Work", "+33 1 44 44 44 44");
        QVERIFY(!core->getIsSaved());
        QSignalSpy saved(core, &FriendCore::saved);
        QSignalSpy starred(core, &FriendCore::starredChanged);
        Q_EMIT core->lSetStarred(true);
        QVERIFY(starred.wait(5000));
        QVERIFY(core->getStarred());
        QTest::qWait(200);
        QCOMPARE(saved.count(), 0);
        QVERIFY(!core->getIsSaved());
        QCOMPARE(core->getJob(), QStringLiteral("Surgeon"));
        Stored s = stored("sip:erin@example.org");
        QVERIFY(s.starred);
        QCOMPARE(s.job, QStringLiteral("Nurse"));
        QVERIFY(s.phones.isEmpty());

        QSignalSpy jobs(core, &FriendCore::jobChanged);
        core->undo();
        QVERIFY(jobs.wait(5000));
        QCOMPARE(core->getJob(), QStringLiteral("Nurse"));
        QVERIFY(core->getPhoneNumbers().isEmpty());
        QVERIFY(core->getStarred());
        QVERIFY(stored("sip:erin@example.org").starred);
    }

    // A picture replaced: the old avatar file goes only when it is a plain file of the avatars folder; a photo
    // that names another place (as a card from a server may) deletes nothing.
    void avatarReplacement_data() {
        QTest::addColumn<QString>("oldPicture");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("avatar file") << "image://avatar/old.png" << true;
        QTest::newRow("parent reference") << "image://avatar/../victim.png" << false;
        QTest::newRow("nested path") << "image://avatar/sub/old.png" << false;
        QTest::newRow("file address") << QUrl::fromLocalFile(mDir.filePath("victim.png")).toString() << false;
    }
    void avatarReplacement() {
        QFETCH(QString, oldPicture);
        QFETCH(bool, deleted);
        const QString avatars = Paths::getAvatarsDirPath();
        QDir().mkpath(avatars + "sub");
        const QString target = oldPicture.startsWith("image://avatar/") ? QDir::cleanPath(avatars + oldPicture.mid(15))
                                                                        : QUrl(oldPicture).toLocalFile();
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        runOnSipThread([&]() {
            auto f = mSip.model()->getCore()->createFriend();
            f->setName("Pic");
            f->setPhoto(oldPicture.toStdString());
            auto model = Utils::makeQObject_ptr<FriendModel>(f);
            QSignalSpy changed(model.get(), &FriendModel::pictureUriChanged);
            model->setPictureUri("image://avatar/new.png");
            QCOMPARE(changed.count(), 1);
            QCOMPARE(QString::fromStdString(f->getPhoto()), QStringLiteral("image://avatar/new.png"));
        });
        QCOMPARE(QFile::exists(target), !deleted);
        QFile::remove(target);
    }

    // Save clicked again while a new contact's friend is being made: one friend, which gets what was typed in
    // between; later saves announce the contact's update once each.
    void secondSaveDuringTheFirst() {
        const int before = stored("sip:wren@example.org").count;
        FriendGui gui;
        FriendCore *core = gui.getCore();
        core->setGivenName("Wren");
        QSignalSpy addresses(core, &FriendCore::addressChanged);
        core->appendAddress("sip:wren@example.org");
        QVERIFY(addresses.wait(5000));
        QSignalSpy saved(core, &FriendCore::saved);
        core->save();
        core->setJob("Pilot");
        core->save();
        QVERIFY(saved.wait(5000));
        QTRY_COMPARE(stored("sip:wren@example.org").job, QStringLiteral("Pilot"));
        QTest::qWait(300);
        QCOMPARE(stored("sip:wren@example.org").count, before + 1);
        QVERIFY(core->getIsSaved());
        core->setJob("Captain");
        QCOMPARE(friendUpdates([&]() { QVERIFY(saveAndWait(core)); }), 1);
        QCOMPARE(stored("sip:wren@example.org").job, QStringLiteral("Captain"));
    }

    // A core goes on standing for its own friend once that friend is gone (removed, then released): friends made
    // afterwards, one of which may take the gone one's place in memory, are other contacts for it, as for the contact
    // list that compares its rows with a new contact.
    void goneFriendIsNoOtherFriend() {
        QSharedPointer<FriendCore> gone, same;
        QList<QSharedPointer<FriendCore>> later;
        runOnSipThread([&]() {
            auto f = CoreModel::getInstance()->getCore()->createFriend();
            gone = FriendCore::create(f);
            same = FriendCore::create(f);
            Q_EMIT CoreModel::getInstance()->friendRemoved(f); // the cores' models let it go
            f.reset();
            for (int i = 0; i < 50; ++i)
                later << FriendCore::create(CoreModel::getInstance()->getCore()->createFriend());
        });
        QVERIFY(gone->isSameFriend(*same));
        for (const auto &core : later) {
            QVERIFY(!gone->isSameFriend(*core));
            QVERIFY(core->isSameFriend(*core));
        }
        QVERIFY(!gone->isSameFriend(FriendCore(*gone))); // a snapshot stands for no friend
    }

    // A new contact saved while the SIP core is stopped (a provisioning refresh restarts it): nothing is made, the
    // contact stays unsaved, and once the SIP core runs again its Save makes it.
    void savedWhileTheCoreIsStopped() {
        FriendGui gui;
        FriendCore *core = gui.getCore();
        core->setGivenName("Nico");
        QSignalSpy addresses(core, &FriendCore::addressChanged);
        core->appendAddress("sip:nico@example.org");
        QVERIFY(addresses.wait(5000));
        runOnSipThread([this]() { mSip.model()->stop(); });
        QSignalSpy saved(core, &FriendCore::saved);
        core->save();
        runOnSipThread([]() {});
        QTest::qWait(300);
        runOnSipThread([]() {});
        QCoreApplication::processEvents();
        QCOMPARE(saved.count(), 0);
        QVERIFY(!core->getIsSaved());
        bool started = false;
        runOnSipThread([&]() { started = mSip.model()->start(); });
        QVERIFY(started);
        QVERIFY(saveAndWait(core));
        QVERIFY(stored("sip:nico@example.org").found);
    }

    // A contact edited while another view of it deletes it: its Save writes nothing and says it failed, instead of
    // the page reading saved with the edits gone; nothing is made again from it behind the user's back.
    void savedAfterItWasDeletedElsewhere() {
        QSharedPointer<FriendCore> editing, elsewhere;
        runOnSipThread([&]() {
            auto f = CoreModel::getInstance()->getCore()->createFriend();
            f->setName("Ivo");
            f->setAddress(talvio::Address::parse("sip:ivo@example.org"));
            ToolModel::getAppFriendList()->addFriend(f);
            editing = FriendCore::create(f);
            elsewhere = FriendCore::create(f);
        });
        QTRY_VERIFY(editing->getIsSaved());
        const int before = stored("sip:ivo@example.org").count;
        QSignalSpy removed(editing.get(), &FriendCore::removed);
        elsewhere->remove();
        QVERIFY(removed.wait(5000));
        QVERIFY(!stored("sip:ivo@example.org").found);
        editing->setJob("Diver");
        QSignalSpy saved(editing.get(), &FriendCore::saved);
        coretest::MessageLog::install();
        editing->save();
        QStringList log;
        QTRY_VERIFY_WITH_TIMEOUT((log += coretest::MessageLog::take(),
                                  coretest::MessageLog::contains(log, QStringLiteral("no window to show the popup"))),
                                 5000);
        coretest::MessageLog::uninstall();
        QVERIFY(coretest::MessageLog::contains(log, QStringLiteral("The contact was not saved: it no longer exists")));
        QCOMPARE(saved.count(), 0);
        QVERIFY(!editing->getIsSaved());
        QCOMPARE(editing->getJob(), QStringLiteral("Diver"));
        const Stored after = stored("sip:ivo@example.org");
        QVERIFY(!after.found);
        QCOMPARE(after.count, before - 1);
    }

    // Save and undo hand a copy of the contact to the SIP-core thread; a step that is dropped there (the model's
    // thread is gone, as the SIP-core thread once stopped) releases that copy all the same.
    void droppedStepReleasesItsCopy() {
        // The contact objects deleted on this thread (a copy is released with deleteLater).
        struct Releases : QObject {
            int count = 0;
            bool eventFilter(QObject *object, QEvent *event) override {
                if (event->type() == QEvent::DeferredDelete && qobject_cast<FriendCore *>(object)) ++count;
                return false;
            }
        } releases;
        QSharedPointer<FriendCore> core;
        runOnSipThread([&]() {
            auto f = CoreModel::getInstance()->getCore()->createFriend();
            f->setName("Una");
            core = FriendCore::create(f);
            core->getFriendModel()->moveToThread(nullptr); // no thread: every step posted to it is dropped
        });
        QCoreApplication::instance()->installEventFilter(&releases);
        core->setJob("Welder");
        core->save();
        core->undo();
        QTRY_COMPARE_WITH_TIMEOUT(releases.count, 2, 5000);
        QCoreApplication::instance()->removeEventFilter(&releases);
        QVERIFY(!core->getIsSaved());
        runOnSipThread([&]() { core->getFriendModel()->moveToThread(QThread::currentThread()); });
    }

    // A new contact written over an existing one (once confirmed) announces that friend's update once.
    void confirmedMergeAnnouncedOnce() {
        runOnSipThread([]() {
            auto f = CoreModel::getInstance()->getCore()->createFriend();
            f->setName("Faye");
            f->setAddress(talvio::Address::parse("sip:faye@example.org"));
            ToolModel::getAppFriendList()->addFriend(f);
        });
        FriendGui gui;
        FriendCore *core = gui.getCore();
        core->setGivenName("Faye");
        core->setFamilyName("Valentine");
        QSignalSpy addresses(core, &FriendCore::addressChanged);
        core->appendAddress("sip:faye@example.org");
        QVERIFY(addresses.wait(5000));
        QSignalSpy clash(core, &FriendCore::existingContactFound);
        core->save();
        QVERIFY(clash.wait(5000));
        QSignalSpy saved(core, &FriendCore::saved);
        QCOMPARE(friendUpdates([&]() {
                     core->confirmOverwrite();
                     QVERIFY(saved.wait(5000));
                 }),
                 1);
        QCOMPARE(stored("sip:faye@example.org").name, QStringLiteral("Faye Valentine"));
    }

    // Removing the address that is the default (held in its full form, with the display name) clears the default
    // at once, and says so.
    void removedDefaultAddress() {
        QSharedPointer<FriendCore> core;
        runOnSipThread([&]() {
            auto f = CoreModel::getInstance()->getCore()->createFriend();
            f->setName("Gil");
            f->addAddress(talvio::Address::parse("\"Gil Grissom\" <sip:gil@example.org>"));
            f->addAddress(talvio::Address::parse("sip:gil.desk@example.org"));
            f->setAddress(talvio::Address::parse("\"Gil Grissom\" <sip:gil@example.org>"));
            core = FriendCore::create(f);
        });
        QVERIFY(core);
        // The default as the page holds it: with the display name.
        core->setDefaultFullAddress(QStringLiteral("\"Gil Grissom\" <sip:gil@example.org>"));
        QCOMPARE(core->getDefaultAddress(), QStringLiteral("sip:gil@example.org"));
        int row = -1;
        for (int i = 0; i < core->getAddresses().size(); ++i)
            if (core->getAddresses()[i].toMap().value("address").toString() == "sip:gil@example.org") row = i;
        QVERIFY(row >= 0);
        QSignalSpy defaultChanged(core.get(), &FriendCore::defaultAddressChanged);
        QSignalSpy fullDefaultChanged(core.get(), &FriendCore::defaultFullAddressChanged);
        core->removeAddress(row);
        QCOMPARE(core->getDefaultFullAddress(), QString());
        QCOMPARE(core->getDefaultAddress(), QString());
        // Told, so that what shows the default (the avatar, the call buttons) no longer shows it.
        QCOMPARE(defaultChanged.count(), 1);
        QCOMPARE(fullDefaultChanged.count(), 1);
    }

    // A number stored without a label is shown labelled "Phone" in the interface's language, and stays without one:
    // a save of the contact (after another edit, or after the number itself was edited) writes no label of the
    // interface into it; a labelled number keeps its own; a new number is stored without one.
    void unlabelledNumberStaysUnlabelled() {
        runOnSipThread([]() {
            auto f = CoreModel::getInstance()->getCore()->createFriend();
            f->setName("Hank");
            f->setAddress(talvio::Address::parse("sip:hank@example.org"));
            f->addPhoneNumber("+33 1 44 44 44 44");
            f->addPhoneNumberWithLabel(talvio::Factory::get()->createFriendPhoneNumber("+33 6 55 55 55 55", "Work"));
            ToolModel::getAppFriendList()->addFriend(f);
        });
        QSharedPointer<FriendCore> core;
        runOnSipThread([&]() {
            core = FriendCore::create(
                    ToolModel::getAppFriendList()->findFriendByAddress(talvio::Address::parse("sip:hank@example.org")));
        });
        QVERIFY(core);
        const QString shown = FriendCore::tr("device_id");
        QCOMPARE(phones(core.get()), (QStringList{shown + "=+33 1 44 44 44 44", "Work=+33 6 55 55 55 55"}));
        core->setJob("Plumber");
        QVERIFY(saveAndWait(core.get()));
        QCOMPARE(stored("sip:hank@example.org").phones, (QStringList{"=+33 1 44 44 44 44", "Work=+33 6 55 55 55 55"}));
        // The numbers as the model reports them after the save, edited without a label, and a new one.
        QTRY_COMPARE(phones(core.get()), (QStringList{shown + "=+33 1 44 44 44 44", "Work=+33 6 55 55 55 55"}));
        core->setPhoneNumberAt(0, QString(), "+33 1 44 44 44 45");
        core->setPhoneNumberAt(1, QString(), "+33 6 55 55 55 56");
        core->appendPhoneNumber(QString(), "+33 7 66 66 66 66");
        QCOMPARE(phones(core.get()),
                 (QStringList{shown + "=+33 1 44 44 44 45", "Work=+33 6 55 55 55 56", shown + "=+33 7 66 66 66 66"}));
        QVERIFY(saveAndWait(core.get()));
        QCOMPARE(stored("sip:hank@example.org").phones,
                 (QStringList{"=+33 1 44 44 44 45", "Work=+33 6 55 55 55 56", "=+33 7 66 66 66 66"}));
        QSignalSpy removed(core.get(), &FriendCore::removed);
        core->remove();
        QVERIFY(removed.wait(5000));
    }

    // The types of a number as an address book or the PBX's phone book writes them ("work", "CELL,voice") are shown
    // in the interface's language (German here), a label of the user's own as written; a save writes back the
    // number's own label. ("work" stayed English in French and German.)
    void numberTypesShownInTheUsersLanguage() {
        QTranslator german;
        QVERIFY(german.load(QStringLiteral(":/data/languages/de.qm")));
        QCoreApplication::installTranslator(&german);
        const auto english = qScopeGuard([&]() { QCoreApplication::removeTranslator(&german); });
        const QList<QPair<QString, QString>> numbers = {{"work", "+49 30 1"},      {"CELL,voice", "+49 170 2"},
                                                        {"home", "+49 30 3"},      {"voice", "+49 30 4"},
                                                        {"Büro Nord", "+49 30 5"}, {"work,fax", "+49 30 6"}};
        runOnSipThread([&]() {
            auto f = CoreModel::getInstance()->getCore()->createFriend();
            f->setName("Ida");
            f->setAddress(talvio::Address::parse("sip:ida@example.org"));
            for (const auto &[label, number] : numbers)
                f->addPhoneNumberWithLabel(
                        talvio::Factory::get()->createFriendPhoneNumber(number.toStdString(), label.toStdString()));
            ToolModel::getAppFriendList()->addFriend(f);
        });
        QSharedPointer<FriendCore> core;
        runOnSipThread([&]() {
            core = FriendCore::create(
                    ToolModel::getAppFriendList()->findFriendByAddress(talvio::Address::parse("sip:ida@example.org")));
        });
        QVERIFY(core);
        const QStringList shown = {"Geschäftlich=+49 30 1", "Mobil=+49 170 2",    "Privat=+49 30 3",
                                   "Telefon=+49 30 4",      "Büro Nord=+49 30 5", "Geschäftlich, Fax=+49 30 6"};
        QCOMPARE(phones(core.get()), shown);
        core->setJob("Architect");
        QVERIFY(saveAndWait(core.get()));
        QStringList written;
        for (const auto &[label, number] : numbers)
            written << label + "=" + number;
        QCOMPARE(stored("sip:ida@example.org").phones, written);
        QTRY_COMPARE(phones(core.get()), shown);
        QSignalSpy removed(core.get(), &FriendCore::removed);
        core->remove();
        QVERIFY(removed.wait(5000));
    }

    // A bare user name given back for an address (the editor shows the user name alone while SIP addresses are
    // hidden) leaves the address as it is, with its own domain and port; another user name is completed.
    void shownUserNameKeepsTheAddress() {
        // The user's own account, whose domain completes a user name.
        std::shared_ptr<talvio::Account> own;
        runOnSipThread([&]() {
            auto sip = CoreModel::getInstance()->getCore();
            auto params = sip->createAccountParams();
            params->setIdentityAddress(sip->createAddress("sip:me@127.0.0.1"));
            params->enableRegister(false);
            own = sip->createAccount(params);
            sip->addAccount(own);
            sip->setDefaultAccount(own);
        });
        auto removeOwn = qScopeGuard(
                [&]() { runOnSipThread([&]() { CoreModel::getInstance()->getCore()->removeAccount(own); }); });
        QSharedPointer<FriendCore> core;
        runOnSipThread([&]() {
            auto f = CoreModel::getInstance()->getCore()->createFriend();
            f->setName("Ivy");
            f->setAddress(talvio::Address::parse("sip:ivy@other.example:5070"));
            core = FriendCore::create(f);
        });
        QVERIFY(core);
        QSignalSpy changed(core.get(), &FriendCore::addressChanged);
        core->setAddressAt(0, QString(), QStringLiteral("ivy"));
        core->setAddressAt(0, QString(), QStringLiteral("ivy"));
        // What the SIP core had to say has come by now.
        runOnSipThread([]() {});
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(core->getAddresses().first().toMap().value("address").toString(),
                 QStringLiteral("sip:ivy@other.example:5070"));
        QVERIFY(core->getIsSaved());
        core->setAddressAt(0, QString(), QStringLiteral("ivan"));
        QVERIFY(changed.wait(5000));
        QCOMPARE(core->getAddresses().first().toMap().value("address").toString(),
                 QStringLiteral("sip:ivan@127.0.0.1"));
    }

    // An address the SIP core cannot read is refused and changes nothing.
    void invalidAddressRefused() {
        FriendGui gui;
        FriendCore *core = gui.getCore();
        QSignalSpy addresses(core, &FriendCore::addressChanged);
        core->appendAddress("sip:");
        QTest::qWait(300);
        QCOMPARE(addresses.count(), 0);
        QVERIFY(core->getAddresses().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestContactsFriend)
#include "tst_contacts_friend.moc"
