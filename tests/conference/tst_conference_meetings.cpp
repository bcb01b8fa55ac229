// Meetings scheduled from the program's meeting record: the program's SIP core (registered at a kamailio registrar)
// books them at the conference server of the tests (TestFocus.hpp), a second core receives the invitations and
// keeps them, the record updates and cancels them, and the meeting list shows and drops them. Also the creation
// stopped while the server allocates the conference, a save refused without a registered account, and the
// iCalendar export read back by the SIP core's own iCalendar reader.
#include "bridge/AppAccess.hpp"
#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/FileSizeLimit.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/LiveObjects.hpp"
#include "common/SipCoreThread.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceIcs.hpp"
#include "conference/ConferenceInfoCore.hpp"
#include "conference/ConferenceInfoGui.hpp"
#include "conference/ConferenceInfoList.hpp"
#include "conference/ConferenceInfoModel.hpp"
#include "conference/ConferenceInfoProxy.hpp"
#include "conference/ConferenceSchedulerModel.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "conference/ParticipantDeviceList.hpp"
#include "conference/ParticipantList.hpp"
#include "conference/TimeZoneList.hpp"
#include "conference/TimeZoneModel.hpp"
#include "conference/TimeZoneProxy.hpp"
#include "platform/ExternalUrl.hpp"
#include "settings/SettingsModel.hpp"
#include "talvio/ChatTestSupport.hpp"
#include "talvio/TestFocus.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/call.hh"
#include "talvio/conference.hh"
#include "talvio/content.hh"
#include "talvio/participant.hh"
#include "talvio/talvio.hh"

#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using kamailio::Registrar;

// Holds a conference for the device list, as the call handle does in the calls window.
class HeldConference : public QObject, public ConferenceHolder {
public:
    explicit HeldConference(QSharedPointer<ConferenceCore> conference) : mConference(std::move(conference)) {}
    QSharedPointer<ConferenceCore> getConferenceCore() const override { return mConference; }

private:
    QSharedPointer<ConferenceCore> mConference;
};

namespace {
// A window that records the information popups asked of it, as the program's windows show them.
class PopupWindow : public QQuickWindow {
    Q_OBJECT
public:
    QStringList descriptions;
    Q_INVOKABLE void showInformationPopup(QVariant, QVariant description, QVariant) {
        descriptions << description.toString();
    }
};
} // namespace

class TestConferenceMeetings : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    Registrar mRegistrar;
    std::unique_ptr<focus_test::Focus> mFocus;
    std::unique_ptr<chat_test::Cores> mCores;
    std::shared_ptr<talvio::Core> mB;
    std::shared_ptr<talvio::Account> mAccount;
    QTimer mStepper;
    bool mFocusRuns = true;
    bool mSipStopped = false; // by the last test
    QSharedPointer<ConferenceInfoList> mList;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }

    QString identity() const { return QStringLiteral("sip:alice@127.0.0.1:%1").arg(mRegistrar.port); }
    QString bobAddress() const { return mRegistrar.aor(QStringLiteral("bob")); }

    std::list<std::shared_ptr<talvio::ConferenceInfo>> meetingsOfBob() {
        return mB->getDefaultAccount()->getConferenceInformationList();
    }
    std::shared_ptr<talvio::ConferenceInfo> bobMeeting(const QString &uri) {
        for (const auto &info : meetingsOfBob())
            if (info->getUri() && QString::fromStdString(info->getUri()->asStringUriOnly()) == uri) return info;
        return nullptr;
    }
    QSharedPointer<ConferenceInfoCore> listed(const QString &uri) {
        for (const auto &record : mList->itemsAs<ConferenceInfoCore>())
            if (record && record->getUri() == uri) return record;
        return nullptr;
    }
    bool storedAtAlice(const QString &uri) {
        bool found = false;
        runOnSipThread([&]() {
            auto address = talvio::Address::parse(uri.toStdString());
            found = address && mSip.core()->findConferenceInformationFromUri(address);
        });
        return found;
    }
    // The meeting an invitation file holds, read by the SIP core's iCalendar reader; null when it reads none.
    static std::shared_ptr<talvio::ConferenceInfo> readIcs(const QByteArray &text) {
        auto content = std::make_shared<talvio::Content>();
        content->setType("text");
        content->setSubtype("calendar");
        content->setUtf8Text(text.toStdString());
        return talvio::Factory::get()->createConferenceInfoFromIcalendarContent(content);
    }
    // A new meeting of Alice with Bob, tomorrow at 10:00 local time, 30 minutes.
    QSharedPointer<ConferenceInfoCore> newMeeting(const QString &subject) {
        auto record = ConferenceInfoCore::create(nullptr);
        if (!QTest::qWaitFor([&]() { return !record->getOrganizerAddress().isEmpty(); }, 5000)) return nullptr;
        record->setSubject(subject);
        record->setDescription(QStringLiteral("Budget; rooms, dates\nSecond line"));
        record->setDateTime(QDateTime(QDate::currentDate().addDays(1), QTime(10, 0)));
        record->setDuration(30);
        record->addParticipant(bobAddress());
        return record;
    }

private Q_SLOTS:
    void initTestCase() {
        // The meeting times are read in a zone east of UTC, and the texts in English.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        // The conference server behind the registrar, as the accounts' requests go through it: its factory and
        // conferences are users of the registrar's domain.
        mFocus = std::make_unique<focus_test::Focus>();
        mFocus->registrar = "127.0.0.1:" + std::to_string(mRegistrar.port);
        mFocus->password = Registrar::Password;
        QVERIFY(mFocus->start());
        QVERIFY(mFocus->registerUser("conference-factory", [] {}));
        QVERIFY(QDir().mkpath(mDir.filePath("peers")));
        mCores = std::make_unique<chat_test::Cores>(mDir.filePath("peers"));
        mB = mCores->start(QStringLiteral("b"), QStringLiteral("bob"), {}, false);
        QVERIFY(mB);
        auto bob = mRegistrar.addAccount(mB, QStringLiteral("bob"));
        QVERIFY(bob);
        QVERIFY(talvio_test::iterateUntil(
                {mB}, [&] { return bob->getState() == talvio::RegistrationState::Ok; }, 10000));
        connect(&mStepper, &QTimer::timeout, this, [this]() {
            if (mFocusRuns) mFocus->step();
            mB->iterate();
        });
        mStepper.start(5);

        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        const std::string factory = mFocus->conferenceFactory();
        runOnSipThread([&]() { mAccount = mRegistrar.addAccount(mSip.core(), QStringLiteral("alice"), factory); });
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        mList = ConferenceInfoList::create();
        // Registered, without meetings: the current-date row alone.
        QTRY_COMPARE(mList->getAccountConnected(), true);
        QTRY_COMPARE(mList->getCount(), 1);
        QVERIFY(!mList->getAt(0));
    }

    void cleanupTestCase() {
        mList = nullptr;
        mStepper.stop();
        if (!mSipStopped) {
            runOnSipThread([&]() { mAccount.reset(); });
            QVERIFY(mSip.stop());
        }
        if (mB) mFocus->answerWhile([this] { mFocus->step(); }, [this] { mB->stop(); });
        mB.reset();
        mFocus.reset();
        mRegistrar.stop();
    }

    // Scheduled from the record: the server books it, Bob is invited and keeps it, Alice's list shows it; edited (a
    // new revision reaches Bob), cancelled (Bob keeps it as cancelled), deleted (the row goes).
    void scheduleEditCancelDelete() {
        auto record = newMeeting(QStringLiteral("Planning, Q3; rooms"));
        QVERIFY(record);
        QCOMPARE(record->getOrganizerAddress(), identity());
        QSignalSpy saved(record.get(), &ConferenceInfoCore::dataSaved);
        QSignalSpy haveModel(record.get(), &ConferenceInfoCore::haveModelChanged);
        QSignalSpy inserted(mList.get(), &ConferenceInfoList::confInfoInserted);
        record->save();
        QTRY_COMPARE(record->getConferenceSchedulerState(), TalvioEnums::ConferenceSchedulerState::Ready);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(haveModel.count(), 1);
        QVERIFY(record->getHaveModel());
        const QString uri = record->getUri();
        QVERIFY(!uri.isEmpty());
        QVERIFY(mFocus->room(uri.toStdString()));

        // Bob's account keeps the invitation as it was sent.
        QTRY_VERIFY(bobMeeting(uri));
        auto atBob = bobMeeting(uri);
        QCOMPARE(QString::fromStdString(atBob->getSubject()), QStringLiteral("Planning, Q3; rooms"));
        QCOMPARE(QString::fromStdString(atBob->getDescription()), QStringLiteral("Budget; rooms, dates\nSecond line"));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(atBob->getDateTime()),
                 QDateTime(QDate::currentDate().addDays(1), QTime(10, 0)));
        QCOMPARE(atBob->getDuration(), 30u);
        QVERIFY(atBob->getOrganizer()->weakEqual(talvio::Address::parse(identity().toStdString())));

        // Alice's list has a row for it, a new record of the stored meeting, in the sections of its day.
        QTRY_VERIFY(listed(uri));
        auto row = listed(uri);
        QCOMPARE(row->getSubject(), QStringLiteral("Planning, Q3; rooms"));
        // Announced once as a new meeting of the user's (the meetings page selects it).
        QTRY_COMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().first().value<QSharedPointer<ConferenceInfoCore>>()->getUri(), uri);
        QCOMPARE(row->getDuration(), 30);
        QCOMPARE(row->getParticipantAddressAt(0), bobAddress());
        QCOMPARE(row->getConferenceInfoState(), TalvioEnums::ConferenceInfoState::New);
        int index = -1;
        mList->get(row.get(), &index);
        const QDate day = QDate::currentDate().addDays(1);
        QCOMPARE(mList->data(mList->index(index, 0), 1).toString(),
                 ConferenceInfoList::monthSection(QDateTime(day, QTime(10, 0))));

        // Edited from the list's record: a new revision, received by Bob.
        QSignalSpy rowSaved(row.get(), &ConferenceInfoCore::dataSaved);
        row->setSubject(QStringLiteral("Planning, v2"));
        row->setDuration(45);
        row->save();
        QTRY_COMPARE(rowSaved.count(), 1);
        QTRY_VERIFY(bobMeeting(uri) && bobMeeting(uri)->getIcalendarSequence() == 1);
        QCOMPARE(QString::fromStdString(bobMeeting(uri)->getSubject()), QStringLiteral("Planning, v2"));
        QCOMPARE(bobMeeting(uri)->getDuration(), 45u);
        QCOMPARE(bobMeeting(uri)->getState(), talvio::ConferenceInfo::State::Updated);
        QTRY_COMPARE(listed(uri)->getSubject(), QStringLiteral("Planning, v2"));

        // Cancelled by its organizer: Bob keeps it as cancelled.
        row = listed(uri);
        Q_EMIT row->lCancelConferenceInfo();
        QTRY_VERIFY(bobMeeting(uri) && bobMeeting(uri)->getState() == talvio::ConferenceInfo::State::Cancelled);
        QTRY_VERIFY(listed(uri) &&
                    listed(uri)->getConferenceInfoState() == TalvioEnums::ConferenceInfoState::Cancelled);

        // Deleted: the row goes, and the meeting is no longer stored.
        row = listed(uri);
        QSignalSpy removed(row.get(), &ConferenceInfoCore::removed);
        Q_EMIT row->lDeleteConferenceInfo();
        QTRY_COMPARE(removed.count(), 1);
        QTRY_VERIFY(!listed(uri));
        QVERIFY(!storedAtAlice(uri));
    }

    // A meeting entered in another zone than this computer's: picking the zone keeps the clock times entered; the
    // stored meeting and its record keep that zone, show its clock times, and an edition or an undo moves nothing.
    void meetingInItsZone() {
        auto record = newMeeting(QStringLiteral("Zoned meeting"));
        QVERIFY(record);
        const QDate day = QDate::currentDate().addDays(1);
        const QTimeZone newYork("America/New_York"), tokyo("Asia/Tokyo");
        const QDateTime instant(day, QTime(10, 0), newYork);
        TimeZoneModel zone(newYork);
        record->setTimeZoneModel(&zone);
        QCOMPARE(record->getDateTime(), instant);
        QCOMPARE(record->getDuration(), 30);
        QCOMPARE(record->toZoneClock(record->getDateTime()), QDateTime(day, QTime(10, 0), Qt::UTC));
        QCOMPARE(record->fromZoneClock(QDateTime(day, QTime(10, 0), Qt::UTC)), instant);
        record->save();
        QTRY_COMPARE(record->getConferenceSchedulerState(), TalvioEnums::ConferenceSchedulerState::Ready);
        const QString uri = record->getUri();
        QTRY_VERIFY(listed(uri));
        auto row = listed(uri);
        QCOMPARE(row->getTimeZoneModel()->getTimeZone(), newYork);
        QCOMPARE(row->getDateTime(), instant);
        QCOMPARE(row->toZoneClock(row->getDateTime()), QDateTime(day, QTime(10, 0), Qt::UTC));
        QCOMPARE(row->toZoneClock(row->getEndDateTime()), QDateTime(day, QTime(10, 30), Qt::UTC));

        // Another zone picked, then undone: back to the stored zone and instant.
        TimeZoneModel other(tokyo);
        row->setTimeZoneModel(&other);
        QCOMPARE(row->getDateTime(), QDateTime(day, QTime(10, 0), tokyo));
        row->undo();
        QTRY_COMPARE(row->getTimeZoneModel()->getTimeZone(), newYork);
        QTRY_COMPARE(row->getDateTime(), instant);
        QCOMPARE(row->getDuration(), 30);

        // Edited: the stored start and zone stay.
        QSignalSpy rowSaved(row.get(), &ConferenceInfoCore::dataSaved);
        row->setSubject(QStringLiteral("Zoned meeting, v2"));
        row->save();
        QTRY_COMPARE(rowSaved.count(), 1);
        QTRY_VERIFY(bobMeeting(uri) && bobMeeting(uri)->getIcalendarSequence() == 1);
        qint64 stored = 0;
        std::string storedZone;
        runOnSipThread([&]() {
            auto info = mSip.core()->findConferenceInformationFromUri(talvio::Address::parse(uri.toStdString()));
            if (!info) return;
            stored = qint64(info->getDateTime());
            storedZone = info->getTimeZone();
        });
        QCOMPARE(QDateTime::fromSecsSinceEpoch(stored), instant);
        QCOMPARE(QString::fromStdString(storedZone), QStringLiteral("America/New_York"));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(bobMeeting(uri)->getDateTime()), instant);
        QTRY_COMPARE(listed(uri)->getSubject(), QStringLiteral("Zoned meeting, v2"));
        QCOMPARE(listed(uri)->getDateTime(), instant);

        row = listed(uri);
        QSignalSpy removed(row.get(), &ConferenceInfoCore::removed);
        Q_EMIT row->lDeleteConferenceInfo();
        QTRY_COMPARE(removed.count(), 1);
    }

    // A meeting deleted from a record of an earlier load of the list (a cancellation reloads the list before the
    // deletion that follows it comes back): the list's row of that meeting goes, without a complaint.
    // Clock times are converted in the meeting's zone alone. This computer's zone (Berlin) skips 02:00 to 03:00 on
    // 30 March 2031, when New York keeps its clocks: 02:30 there that day stays 02:30 both ways, and when New York's
    // zone is picked for a meeting entered in another zone. An hour that the meeting's own zone skips (New York's,
    // on 9 March) is read as its clocks not yet moved show it: 02:30 is 03:30 of its summer time.
    void zoneClockWhereAZoneSkipsAnHour() {
        const QTimeZone newYork("America/New_York"), tokyo("Asia/Tokyo");
        const QDate berlinSkips(2031, 3, 30), newYorkSkips(2031, 3, 9);
        auto record = ConferenceInfoCore::create(nullptr);
        TimeZoneModel tokyoZone(tokyo), newYorkZone(newYork);
        record->setTimeZoneModel(&tokyoZone);
        record->setDateTime(QDateTime(berlinSkips, QTime(2, 30), tokyo));
        record->setDuration(60);
        record->setTimeZoneModel(&newYorkZone);
        const QDateTime instant(berlinSkips, QTime(2, 30), newYork);
        QCOMPARE(record->getDateTime(), instant);
        QCOMPARE(record->getDuration(), 60);
        const QDateTime clock(berlinSkips, QTime(2, 30), Qt::UTC);
        QCOMPARE(record->toZoneClock(instant), clock);
        QCOMPARE(record->fromZoneClock(clock), instant);
        QCOMPARE(record->toZoneClock(record->getEndDateTime()), QDateTime(berlinSkips, QTime(3, 30), Qt::UTC));
        QCOMPARE(record->fromZoneClock(QDateTime(newYorkSkips, QTime(2, 30), Qt::UTC)),
                 QDateTime(newYorkSkips, QTime(3, 30), newYork));
        QCOMPARE(record->fromZoneClock(QDateTime(newYorkSkips, QTime(1, 30), Qt::UTC)),
                 QDateTime(newYorkSkips, QTime(1, 30), newYork));
    }

    void deletedAfterReload() {
        auto record = newMeeting(QStringLiteral("Reloaded"));
        QVERIFY(record);
        record->save();
        QTRY_COMPARE(record->getConferenceSchedulerState(), TalvioEnums::ConferenceSchedulerState::Ready);
        const QString uri = record->getUri();
        QTRY_VERIFY(listed(uri));
        auto old = listed(uri);
        Q_EMIT mList->lUpdate();
        QTRY_VERIFY(listed(uri) && listed(uri) != old);
        const int count = mList->getCount();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to remove")));
        QSignalSpy removed(old.get(), &ConferenceInfoCore::removed);
        Q_EMIT old->lDeleteConferenceInfo();
        QTRY_COMPARE(removed.count(), 1);
        QCOMPARE(mList->getCount(), count - 1);
        QVERIFY(!listed(uri));
        QVERIFY(!storedAtAlice(uri));
    }

    // Cancel while the server allocates the conference: the scheduling is really stopped. The conference that the
    // server allocates meanwhile is cancelled there, nobody is invited and nothing is stored; the record says so.
    // The SIP-core thread drops the scheduler then, so no other thread reads it, whenever it does (a read of it
    // elsewhere is a thread violation, whatever the timing).
    void cancelWhileAllocating() {
        const int violations = Thread::getViolationCount();
        const size_t before = meetingsOfBob().size();
        auto record = newMeeting(QStringLiteral("Stopped"));
        QVERIFY(record);
        QSignalSpy cancelled(record.get(), &ConferenceInfoCore::creationCancelled);
        QSignalSpy removed(record.get(), &ConferenceInfoCore::removed);
        mFocusRuns = false; // the server does not answer yet
        record->save();
        QTRY_COMPARE(record->getConferenceSchedulerState(), TalvioEnums::ConferenceSchedulerState::AllocationPending);
        Q_EMIT record->lCancelCreation();
        QTest::qWait(200);
        mFocusRuns = true;
        QTRY_COMPARE(cancelled.count(), 1);
        QCOMPARE(cancelled.first().first().toBool(), true);
        QTRY_COMPARE(removed.count(), 1);
        // Its scheduling is gone: saving it again fails, and books nothing.
        QSignalSpy saveFailed(record.get(), &ConferenceInfoCore::saveFailed);
        record->save();
        QTRY_COMPARE(saveFailed.count(), 1);
        QTest::qWait(500);
        QCOMPARE(meetingsOfBob().size(), before);
        bool stored = true;
        runOnSipThread([&]() {
            stored = false;
            for (const auto &info : mAccount->getConferenceInformationList())
                if (info->getSubject() == "Stopped") stored = true;
        });
        QVERIFY(!stored);
        for (const auto &record : mList->itemsAs<ConferenceInfoCore>())
            QVERIFY(!record || record->getSubject() != QStringLiteral("Stopped"));

        // Cancelled before the save's steps reached the SIP core: nothing is booked at all.
        auto early = newMeeting(QStringLiteral("Stopped early"));
        QVERIFY(early);
        QSignalSpy earlyCancelled(early.get(), &ConferenceInfoCore::creationCancelled);
        early->save();
        Q_EMIT early->lCancelCreation();
        QTRY_COMPARE(earlyCancelled.count(), 1);
        QTest::qWait(300);
        QCOMPARE(early->getConferenceSchedulerState(), TalvioEnums::ConferenceSchedulerState::Idle);
        QCOMPARE(meetingsOfBob().size(), before);
        QCOMPARE(Thread::getViolationCount(), violations);
    }

    // Without a registered default account a new meeting is not saved: saveFailed, and the record stays new.
    void unregisteredAccountRefused() {
        std::shared_ptr<talvio::Account> offline;
        runOnSipThread([&]() {
            auto core = mSip.core();
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress("sip:offline@127.0.0.1"));
            params->enableRegister(false);
            offline = core->createAccount(params);
            core->addAccount(offline);
            core->setDefaultAccount(offline);
        });
        // The list follows the default account: not registered, no rows at all.
        QTRY_COMPARE(mList->getAccountConnected(), false);
        QTRY_COMPARE(mList->getCount(), 0);
        auto record = ConferenceInfoCore::create(nullptr);
        record->setSubject(QStringLiteral("Offline"));
        record->addParticipant(bobAddress());
        QSignalSpy failed(record.get(), &ConferenceInfoCore::saveFailed);
        QSignalSpy saved(record.get(), &ConferenceInfoCore::dataSaved);
        record->save();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(saved.count(), 0);
        QVERIFY(!record->getHaveModel());
        runOnSipThread([&]() {
            mSip.core()->setDefaultAccount(mAccount);
            mSip.core()->removeAccount(offline);
            offline.reset();
        });
        QTRY_COMPARE(mList->getAccountConnected(), true);
    }

    // A booked meeting joined by the program's core and by Bob: the conference the server hosts lists the user's own
    // device among its devices, and the program counts and shows it once, next to Bob's; the participant rows put
    // Bob first and the user (admin, organizer) last.
    void joinHostedMeeting() {
        auto record = newMeeting(QStringLiteral("Joined meeting"));
        QVERIFY(record);
        record->save();
        QTRY_COMPARE(record->getConferenceSchedulerState(), TalvioEnums::ConferenceSchedulerState::Ready);
        const std::string uri = record->getUri().toStdString();
        std::shared_ptr<talvio::Call> call;
        runOnSipThread([&]() {
            auto core = mSip.core();
            auto params = core->createCallParams(nullptr);
            params->setAccount(mAccount);
            call = core->inviteAddressWithParams(talvio::Address::parse(uri), params);
        });
        QVERIFY(call);
        auto bobParams = mB->createCallParams(nullptr);
        bobParams->setAccount(mB->getDefaultAccount());
        auto bobCall = mB->inviteAddressWithParams(talvio::Address::parse(uri), bobParams);
        QVERIFY(bobCall);
        bool joined = false;
        size_t listedDevices = 0;
        QTRY_VERIFY((runOnSipThread([&]() {
                         auto conference = call->getConference();
                         joined = conference && conference->getState() == talvio::Conference::State::Created &&
                                  conference->getParticipantList().size() == 1 &&
                                  conference->getParticipantDeviceList().size() == 2;
                         if (joined) listedDevices = conference->getParticipantDeviceList().size();
                     }),
                     joined));
        QCOMPARE(listedDevices, size_t(2)); // the server lists Alice's device and Bob's

        QSharedPointer<ConferenceCore> conference;
        runOnSipThread([&]() { conference = ConferenceCore::create(call->getConference()); });
        QVERIFY(conference);
        QCOMPARE(conference->getSubject(), QStringLiteral("Joined meeting"));
        QCOMPARE(conference->getParticipantDeviceCount(), 2);

        HeldConference held(conference);
        auto devices = ParticipantDeviceList::create();
        devices->setCurrentCall(&held);
        QTRY_COMPARE(devices->getCount(), 2);
        QTest::qWait(300); // no later build adds a third row
        QCOMPARE(devices->getCount(), 2);
        int own = 0;
        QStringList others;
        for (const auto &device : devices->itemsAs<ParticipantDeviceCore>()) {
            if (device->isMe())
                ++own;
            else
                others << device->getAddress();
        }
        QCOMPARE(own, 1);
        QCOMPARE(others.size(), 1);
        QVERIFY2(others.first().contains(QStringLiteral("bob")), qPrintable(others.first()));

        auto participants = ParticipantList::create();
        participants->setConferenceCore(conference);
        QTRY_COMPARE(participants->getCount(), 2);
        auto rows = participants->itemsAs<ParticipantCore>();
        QVERIFY(rows.first()->getSipAddress().contains(QStringLiteral("bob")));
        QVERIFY(!rows.first()->isAdmin());
        QVERIFY(!rows.first()->isMe());
        QVERIFY(rows.last()->isMe());
        QVERIFY(rows.last()->isAdmin());

        runOnSipThread([&]() { call->terminate(); });
        bobCall->terminate();
        QTest::qWait(500);
        participants = nullptr;
        devices = nullptr;
        conference = nullptr;
    }

    // A meeting Bob books and invites Alice to: Alice's list shows it in the sections of its day, not as hers (no
    // right to edit or cancel it, whatever the record's organizer says), and follows Bob's update and cancellation.
    void receivedMeeting() {
        // Bob books at the same conference server.
        auto bobParams = mB->getDefaultAccount()->getParams()->clone();
        bobParams->setAudioVideoConferenceFactoryAddress(talvio::Address::parse(mFocus->conferenceFactory()));
        QCOMPARE(mB->getDefaultAccount()->setParams(bobParams), 0);
        auto scheduler = mB->createConferenceScheduler(mB->getDefaultAccount());
        auto info = talvio::Factory::get()->createConferenceInfo();
        info->setOrganizer(talvio::Address::parse(bobAddress().toStdString()));
        info->setSubject("Bob's review");
        const QDateTime start(QDate::currentDate().addDays(2), QTime(15, 0));
        info->setDateTime(start.toSecsSinceEpoch());
        info->setDuration(60);
        info->addParticipant(
                talvio::Factory::get()->createParticipantInfo(talvio::Address::parse(identity().toStdString())));
        scheduler->setInfo(info);
        QTRY_VERIFY(scheduler->getState() == talvio::ConferenceScheduler::State::Ready);
        const QString uri = QString::fromStdString(scheduler->getInfo()->getUri()->asStringUriOnly());
        auto invite = [&]() {
            auto params = mB->createConferenceParams(nullptr);
            params->enableChat(true);
            params->enableGroup(false);
            params->setSubject("Meeting invitation");
            params->getChatParams()->deactivateEphemeral();
            params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
            scheduler->sendInvitations(params);
        };
        QSignalSpy inserted(mList.get(), &ConferenceInfoList::confInfoInserted);
        invite();

        QTRY_VERIFY(listed(uri));
        QCOMPARE(inserted.count(), 0); // not the user's: not selected for her
        auto row = listed(uri);
        QCOMPARE(row->getSubject(), QStringLiteral("Bob's review"));
        QCOMPARE(row->getDuration(), 60);
        QCOMPARE(row->getDateTime(), start);
        bool mine = true;
        runOnSipThread([&]() { mine = ToolModel::isMe(row->getOrganizerAddress()); });
        QVERIFY(!mine); // the details offer no Edit or Cancel
        int index = -1;
        mList->get(row.get(), &index);
        QCOMPARE(mList->data(mList->index(index, 0), 1).toString(), ConferenceInfoList::monthSection(start));

        // Not Alice's: a save is refused even with her address written as the record's organizer, and a cancel
        // does nothing.
        QSignalSpy failed(row.get(), &ConferenceInfoCore::saveFailed);
        QSignalSpy saved(row.get(), &ConferenceInfoCore::dataSaved);
        row->setOrganizerAddress(identity());
        row->setSubject(QStringLiteral("Taken over"));
        row->save();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(saved.count(), 0);
        Q_EMIT row->lCancelConferenceInfo();
        QTest::qWait(500);
        QString storedSubject, storedOrganizer;
        bool cancelled = true;
        runOnSipThread([&]() {
            auto stored = mSip.core()->findConferenceInformationFromUri(talvio::Address::parse(uri.toStdString()));
            storedSubject = stored ? QString::fromStdString(stored->getSubject()) : QString();
            storedOrganizer = stored && stored->getOrganizer()
                                      ? QString::fromStdString(stored->getOrganizer()->asStringUriOnly())
                                      : QString();
            cancelled = stored && stored->getState() == talvio::ConferenceInfo::State::Cancelled;
        });
        QCOMPARE(storedSubject, QStringLiteral("Bob's review"));
        QVERIFY2(storedOrganizer.contains(QStringLiteral("bob")), qPrintable(storedOrganizer));
        QVERIFY(!cancelled);
        QCOMPARE(scheduler->getInfo()->getIcalendarSequence(), 0u);

        // Bob moves it: Alice's row follows.
        auto changed = scheduler->getInfo()->clone();
        changed->setSubject("Bob's review, moved");
        changed->setDateTime(start.addSecs(3600).toSecsSinceEpoch());
        scheduler->setInfo(changed);
        QTRY_VERIFY(scheduler->getState() == talvio::ConferenceScheduler::State::Ready &&
                    scheduler->getInfo()->getIcalendarSequence() == 1);
        invite();
        QTRY_VERIFY(listed(uri) && listed(uri)->getSubject() == QStringLiteral("Bob's review, moved"));
        QCOMPARE(listed(uri)->getDateTime(), start.addSecs(3600));
        QCOMPARE(listed(uri)->getConferenceInfoState(), TalvioEnums::ConferenceInfoState::Updated);

        // Its export carries the identifier and revision Alice's SIP core keeps, not a first revision.
        QList<QUrl> opened;
        Brevane::setExternalUrlLauncher([&](const QUrl &url) { opened.append(url); });
        listed(uri)->exportConferenceToICS();
        QTRY_COMPARE(opened.size(), 1);
        Brevane::setExternalUrlLauncher({});
        QFile file(opened.first().toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QString storedUid;
        runOnSipThread([&]() {
            auto stored = mSip.core()->findConferenceInformationFromUri(talvio::Address::parse(uri.toStdString()));
            storedUid = stored ? QString::fromStdString(stored->getIcalendarUid()) : QString();
        });
        QVERIFY(!storedUid.isEmpty());
        QVERIFY2(written.contains(("UID:" + storedUid + "\r\n").toUtf8()), written.constData());
        QVERIFY2(written.contains("SEQUENCE:1\r\n"), written.constData());

        // Bob cancels it: Alice's row says so.
        scheduler->cancelConference(scheduler->getInfo());
        QTRY_VERIFY(scheduler->getState() == talvio::ConferenceScheduler::State::Ready &&
                    scheduler->getInfo()->getState() == talvio::ConferenceInfo::State::Cancelled);
        invite();
        QTRY_VERIFY(listed(uri) &&
                    listed(uri)->getConferenceInfoState() == TalvioEnums::ConferenceInfoState::Cancelled);
    }

    // A participant address that is no SIP address fails the save (new or stored meeting) instead of being dropped.
    void unreadableParticipantRefused() {
        auto record = newMeeting(QStringLiteral("Unreadable"));
        QVERIFY(record);
        record->addParticipant(QStringLiteral("sip:@@"));
        QSignalSpy failed(record.get(), &ConferenceInfoCore::saveFailed);
        QSignalSpy saved(record.get(), &ConferenceInfoCore::dataSaved);
        record->save();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(saved.count(), 0);
        QVERIFY(!record->getHaveModel());

        // Booked with Bob alone, then edited with the unreadable address: refused, Bob's meeting unchanged.
        record->removeParticipant(1);
        record->save();
        QTRY_COMPARE(saved.count(), 1);
        QTRY_COMPARE(record->getConferenceSchedulerState(), TalvioEnums::ConferenceSchedulerState::Ready);
        const QString uri = record->getUri();
        QTRY_VERIFY(bobMeeting(uri));
        record->addParticipant(QStringLiteral("sip:@@"));
        record->setSubject(QStringLiteral("Unreadable, v2"));
        record->save();
        QTRY_COMPARE(failed.count(), 2);
        QCOMPARE(saved.count(), 1);
        QTest::qWait(300);
        QCOMPARE(bobMeeting(uri)->getIcalendarSequence(), 0u);
    }

    // The participants of a record: added, found, read by row, removed, replaced and cleared, each change told.
    void participantOperations() {
        auto record = ConferenceInfoCore::create(nullptr);
        QSignalSpy changed(record.get(), &ConferenceInfoCore::participantsChanged);
        record->addParticipant(QStringLiteral("sip:ann@pbx.test"));
        record->addParticipants({QStringLiteral("sip:ben@pbx.test"), QStringLiteral("sip:cid@pbx.test")});
        QCOMPARE(record->getParticipantCount(), 3);
        QCOMPARE(record->getParticipantIndex(QStringLiteral("sip:ben@pbx.test")), 1);
        QCOMPARE(record->getParticipantIndex(QStringLiteral("sip:nobody@pbx.test")), -1);
        QCOMPARE(record->getParticipantAddressAt(2), QStringLiteral("sip:cid@pbx.test"));
        QCOMPARE(record->getParticipantAddressAt(3), QString());
        QCOMPARE(record->getParticipantAddressAt(-1), QString());
        record->removeParticipant(QStringLiteral("sip:ann@pbx.test"));
        QCOMPARE(record->getParticipantAddressAt(0), QStringLiteral("sip:ben@pbx.test"));
        record->removeParticipant(1);
        QCOMPARE(record->getParticipantCount(), 1);
        record->resetParticipants({QStringLiteral("sip:dee@pbx.test"), QStringLiteral("sip:eve@pbx.test")});
        QCOMPARE(record->getParticipantCount(), 2);
        QCOMPARE(record->getParticipantIndex(QStringLiteral("sip:ben@pbx.test")), -1);
        record->clearParticipants();
        QCOMPARE(record->getParticipantCount(), 0);
        QVERIFY(changed.count() >= 6);
    }

    // The day and hours of a meeting as the pages show them (the minutes left out); a meeting over midnight names
    // both days. All day: from midnight to 23:59.
    void startEndTextAndAllDay_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allDay");
        const QDate monday(2026, 2, 2);
        QTest::newRow("within a day") << QDateTime(monday, QTime(9, 30)) << 60 << "Mon 2 Feb - 09h - 10h" << false;
        QTest::newRow("over midnight") << QDateTime(monday, QTime(23, 0)) << 120 << "Mon 2 Feb - 23h - Tue 3 Feb - 01h"
                                       << false;
        QTest::newRow("all day") << QDateTime(monday, QTime(0, 0)) << 23 * 60 + 59 << "Mon 2 Feb - 00h - 23h" << true;
        QTest::newRow("a minute short") << QDateTime(monday, QTime(0, 0)) << 23 * 60 + 58 << "Mon 2 Feb - 00h - 23h"
                                        << false;
    }
    void startEndTextAndAllDay() {
        QFETCH(QDateTime, start);
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QFETCH(bool, allDay);
        auto record = ConferenceInfoCore::create(nullptr);
        record->setDateTime(start);
        record->setDuration(minutes);
        QCOMPARE(record->getStartEndDateString(), text);
        QCOMPARE(record->isAllDayConf(), allDay);
    }

    // The list as the pages see it: meetings of 0 minutes never, those of past days only while the setting shows
    // them, and with the Future filter only those that have not ended; requests to read the list again while it is
    // being read make one more reading, not one each.
    void listFiltersAndReloads() {
        auto book = [this](const QString &subject, const QDateTime &start, int minutes) {
            auto record = newMeeting(subject);
            if (!record) return false;
            record->enableInvite(false);
            record->setDateTime(start);
            record->setDuration(minutes);
            record->save();
            return QTest::qWaitFor(
                    [&]() {
                        return record->getConferenceSchedulerState() == TalvioEnums::ConferenceSchedulerState::Ready;
                    },
                    10000);
        };
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(book(QStringLiteral("Filters: yesterday"), now.addDays(-1), 30));
        QVERIFY(book(QStringLiteral("Filters: tomorrow"), now.addDays(1), 30));
        QVERIFY(book(QStringLiteral("Filters: no time"), now.addDays(1), 0));
        const bool endedToday = now.addSecs(-30 * 60).date() == now.date();
        if (endedToday) QVERIFY(book(QStringLiteral("Filters: ended today"), now.addSecs(-30 * 60), 10));
        ConferenceInfoProxy proxy;
        auto subjects = [&proxy]() {
            QStringList out;
            for (int row = 0; row < proxy.getCount(); ++row) {
                std::unique_ptr<ConferenceInfoGui> gui(proxy.getAt(row).value<ConferenceInfoGui *>());
                auto core = gui ? gui->getCore() : nullptr;
                if (core && core->getSubject().startsWith(QStringLiteral("Filters: "))) out << core->getSubject();
            }
            return out;
        };
        QTRY_VERIFY(subjects().contains(QStringLiteral("Filters: tomorrow")));
        QVERIFY(!subjects().contains(QStringLiteral("Filters: no time")));
        QVERIFY(!subjects().contains(QStringLiteral("Filters: yesterday")));
        QCOMPARE(subjects().contains(QStringLiteral("Filters: ended today")), endedToday);
        proxy.setFilterType(ConferenceInfoProxy::Future);
        QTRY_VERIFY(!subjects().contains(QStringLiteral("Filters: ended today")));
        QVERIFY(subjects().contains(QStringLiteral("Filters: tomorrow")));
        proxy.setFilterType(ConferenceInfoProxy::None);
        runOnSipThread([]() { SettingsModel::getInstance()->setShowPastMeetings(true); });
        QTRY_VERIFY(subjects().contains(QStringLiteral("Filters: yesterday")));
        QVERIFY(!subjects().contains(QStringLiteral("Filters: no time")));
        runOnSipThread([]() { SettingsModel::getInstance()->setShowPastMeetings(false); });
        QTRY_VERIFY(!subjects().contains(QStringLiteral("Filters: yesterday")));

        // Five requests at once make two readings: the one running (that of the first request, or one the setting
        // asked for, whose end is queued behind this code), and one more.
        auto list = proxy.getList();
        QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
        for (int i = 0; i < 5; ++i)
            Q_EMIT list->lUpdate();
        QTRY_VERIFY(resets.count() >= 2);
        QTest::qWait(800);
        QCOMPARE(resets.count(), 2);
    }

    // Start, end and duration move together on a new record.
    void startEndDuration() {
        auto record = ConferenceInfoCore::create(nullptr);
        QCOMPARE(record->getDuration(), 60);
        const QDateTime start(QDate(2026, 4, 1), QTime(10, 0));
        record->setDateTime(start);
        record->setEndDateTime(start.addSecs(3600));
        QCOMPARE(record->getDuration(), 60);
        record->setDateTime(start.addSecs(30 * 60));
        QCOMPARE(record->getDuration(), 30);
        record->setDuration(45);
        QCOMPARE(record->getStoredEndDateTime(), start.addSecs(75 * 60));
        record->setEndDateTime(record->getDateTime().addSecs(-90));
        QCOMPARE(record->getDuration(), -1);
        record->setDateTime(QDateTime());
        QCOMPARE(record->getDuration(), 60);
        QVERIFY(!record->isScheduled());
    }

    // The week sections are cut at the month's boundaries; the month section names the year when it is not this
    // year's.
    void sections_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("week");
        QTest::newRow("Wednesday 1 April") << QDate(2026, 4, 1) << QStringLiteral("1-5 Apr");
        QTest::newRow("Monday 30 March") << QDate(2026, 3, 30) << QStringLiteral("30-31 Mar");
        QTest::newRow("Sunday 1 March") << QDate(2026, 3, 1) << QStringLiteral("1-1 Mar");
        QTest::newRow("Friday 1 January") << QDate(2027, 1, 1) << QStringLiteral("1-3 Jan");
    }
    void sections() {
        QFETCH(QDate, date);
        QFETCH(QString, week);
        QCOMPARE(ConferenceInfoList::weekSection(date), week);
        const QDate thisYear(QDate::currentDate().year(), date.month(), date.day());
        QCOMPARE(ConferenceInfoList::monthSection(QDateTime(thisYear, QTime(9, 0))), QLocale().monthName(date.month()));
        const QDate nextYear = thisYear.addYears(1);
        QCOMPARE(ConferenceInfoList::monthSection(QDateTime(nextYear, QTime(9, 0))),
                 QLocale().monthName(date.month()) + QLatin1Char(' ') + QString::number(nextYear.year()));
    }

    // The time zones, built off the GUI thread: labelled by whole standard hours and country, the system zone found.
    void timeZones() {
        QCOMPARE(TimeZoneList::label(TimeZoneModel(QTimeZone("Asia/Kolkata"))).left(18),
                 QStringLiteral("(GMT+05:00) India "));
        QCOMPARE(TimeZoneList::label(TimeZoneModel(QTimeZone("America/St_Johns"))).left(19),
                 QStringLiteral("(GMT-03:00) Canada "));
        QVERIFY(TimeZoneList::label(TimeZoneModel(QTimeZone("Africa/Abidjan"))).startsWith("(GMT+00:00) "));
        TimeZoneProxy proxy;
        QCOMPARE(proxy.getIndex(), -1); // not built yet
        QTRY_VERIFY(proxy.getCount() > 100);
        const int row = proxy.getIndex();
        QVERIFY(row >= 0);
        auto *model = proxy.data(proxy.index(row, 0), 1).value<TimeZoneModel *>();
        QVERIFY(model);
        QCOMPARE(model->getTimeZone(), QTimeZone::systemTimeZone());
        // West first.
        auto *first = proxy.data(proxy.index(0, 0), 1).value<TimeZoneModel *>();
        auto *last = proxy.data(proxy.index(proxy.getCount() - 1, 0), 1).value<TimeZoneModel *>();
        QVERIFY(first->getStandardHours() < 0 && last->getStandardHours() > 0);
        // A list dropped before its build ends is not reached by it.
        delete new TimeZoneProxy();
        QTest::qWait(300);
    }

    // The computer's zone as the meeting form finds it: UTC under either name is the UTC row; a zone without a
    // territory finds one that keeps its time all year (not one with summer time); a listed zone is its own row.
    void systemZoneRow_data() {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QString>("label");
        QTest::newRow("UTC") << QByteArray("UTC") << QStringLiteral("(GMT+00:00) UTC");
        QTest::newRow("Etc/UTC") << QByteArray("Etc/UTC") << QStringLiteral("(GMT+00:00) UTC");
        QTest::newRow("Etc/GMT") << QByteArray("Etc/GMT") << QStringLiteral("(GMT+00:00) UTC");
        QTest::newRow("Etc/GMT-2") << QByteArray("Etc/GMT-2") << QString();
        QTest::newRow("Europe/London") << QByteArray("Europe/London") << QStringLiteral("(GMT+00:00) United Kingdom ");
    }
    void systemZoneRow() {
        QFETCH(QByteArray, system);
        QFETCH(QString, label);
        qputenv("TZ", system);
        tzset();
        auto restore = qScopeGuard([]() {
            qputenv("TZ", "Europe/Berlin");
            tzset();
        });
        QCOMPARE(QTimeZone::systemTimeZone().id(), system);
        TimeZoneProxy proxy;
        QTRY_VERIFY(proxy.getCount() > 100);
        const int row = proxy.getIndex();
        QVERIFY(row >= 0);
        auto *model = proxy.data(proxy.index(row, 0), 1).value<TimeZoneModel *>();
        QVERIFY(model);
        const QDateTime now = QDateTime::currentDateTime();
        for (const QDateTime &when : {now, now.addDays(182)})
            QCOMPARE(model->getTimeZone().offsetFromUtc(when), QTimeZone(system).offsetFromUtc(when));
        if (!label.isEmpty()) QCOMPARE(proxy.data(proxy.index(row, 0), 0).toString(), label);
    }

    // A meeting across the end of daylight saving time, in a zone a calendar reads from the file's own VTIMEZONE
    // (its name is none the calendar knows): the block gives the zone's offsets around the meeting, so the end
    // after the change is read at its true instant, and so is a time of the year after.
    void icsZoneAcrossAChangeOfOffset() {
        ConferenceIcs::Meeting meeting;
        meeting.uri = QStringLiteral("sip:conf-43@127.0.0.1:5070");
        meeting.organizerAddress = identity();
        meeting.subject = QStringLiteral("Night shift");
        const QTimeZone zone("America/New_York");
        meeting.start = QDateTime(QDate(2026, 11, 1), QTime(0, 30), zone); // 04:30 UTC, summer time
        meeting.end = QDateTime(QDate(2026, 11, 1), QTime(2, 30), zone);   // 07:30 UTC, standard time
        meeting.timeZone = QStringLiteral("America/New_York");
        QCOMPARE(meeting.start.secsTo(meeting.end), 3 * 3600);
        QByteArray text = ConferenceIcs::build(meeting);
        QVERIFY2(text.contains("BEGIN:STANDARD\r\nDTSTART:20261101T020000\r\nTZOFFSETFROM:-0400\r\n"
                               "TZOFFSETTO:-0500\r\n"),
                 text.constData());
        text.replace("America/New_York", "Test/Unlisted");
        auto info = readIcs(text);
        QVERIFY(info);
        QCOMPARE(QDateTime::fromSecsSinceEpoch(info->getDateTime(), Qt::UTC), meeting.start.toUTC());
        QCOMPARE(info->getDuration(), 180u);

        // A later use of the zone as the block defines it (an event of the next winter read with this block): read
        // with the winter offset, not the one of the meeting's start.
        ConferenceIcs::Meeting later = meeting;
        later.start = QDateTime(QDate(2027, 1, 15), QTime(9, 0), zone);
        later.end = later.start.addSecs(3600);
        const QByteArray blockEnd = "END:VTIMEZONE\r\n";
        const QByteArray event = ConferenceIcs::build(later);
        QByteArray laterText =
                text.left(text.indexOf(blockEnd) + blockEnd.size()) + event.mid(event.indexOf("BEGIN:VEVENT"));
        laterText.replace("America/New_York", "Test/Unlisted");
        auto laterInfo = readIcs(laterText);
        QVERIFY(laterInfo);
        QCOMPARE(QDateTime::fromSecsSinceEpoch(laterInfo->getDateTime(), Qt::UTC), later.start.toUTC());
    }

    // The invitation file, read back by the SIP core's iCalendar reader: subject, times, organizer and a
    // description with commas, semicolons and line ends; lines end in CR LF and are folded at 75 octets; nothing
    // the texts carry starts a property of its own.
    void icsRoundTrip() {
        ConferenceIcs::Meeting meeting;
        meeting.uri = QStringLiteral("sip:conf-42@127.0.0.1:5070");
        meeting.organizerAddress = identity();
        meeting.organizerName = QStringLiteral("Alice \"Boss\"; Smith, Jr.");
        meeting.subject = QStringLiteral("Review, part 1; budget \\ plans");
        meeting.description = QStringLiteral("Line one, with commas; and semicolons\r\nATTACH:file:///etc/passwd\n"
                                             "Third line with a long tail that goes on past seventy-five octets "
                                             "éèà to fold inside the text");
        meeting.start = QDateTime(QDate(2026, 7, 14), QTime(14, 30), QTimeZone("Europe/Berlin"));
        meeting.end = meeting.start.addSecs(90 * 60);
        meeting.attendees = {{bobAddress(), QStringLiteral("Bob, the peer")}};
        const QByteArray text = ConferenceIcs::build(meeting);

        QVERIFY(text.endsWith("\r\n"));
        QVERIFY(!text.contains("\r\nATTACH"));
        QVERIFY(text.contains("DTSTART:20260714T123000Z\r\n"));
        const QList<QByteArray> lines = text.split('\n');
        for (const QByteArray &line : lines) {
            if (line.isEmpty()) continue;
            QVERIFY2(line.endsWith('\r'), line.constData());
            QVERIFY2(line.size() - 1 <= 75, line.constData());
            QVERIFY(!line.chopped(1).contains('\r'));
            // A folded line's text is valid UTF-8 on its own.
            QCOMPARE(QString::fromUtf8(line).toUtf8(), line);
        }

        auto info = readIcs(text);
        QVERIFY(info);
        QCOMPARE(QString::fromStdString(info->getSubject()), meeting.subject);
        QCOMPARE(QString::fromStdString(info->getDescription()),
                 QStringLiteral("Line one, with commas; and semicolons\nATTACH:file:///etc/passwd\n"
                                "Third line with a long tail that goes on past seventy-five octets "
                                "éèà to fold inside the text"));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(info->getDateTime(), Qt::UTC), meeting.start.toUTC());
        QCOMPARE(info->getDuration(), 90u);
        QVERIFY(info->getUri()->weakEqual(talvio::Address::parse(meeting.uri.toStdString())));
        QVERIFY(info->getOrganizer()->weakEqual(talvio::Address::parse(identity().toStdString())));
        QCOMPARE(info->getParticipantInfos().size(), size_t(1));

        // In the meeting's zone, with the identifier and revision it has: read back in that zone, at the same instant.
        ConferenceIcs::Meeting zoned = meeting;
        zoned.timeZone = QStringLiteral("America/New_York");
        zoned.uid = QStringLiteral("meeting-42@127.0.0.1");
        zoned.sequence = 3;
        const QByteArray zonedText = ConferenceIcs::build(zoned);
        QVERIFY2(zonedText.contains("DTSTART;TZID=America/New_York:20260714T083000\r\n"), zonedText.constData());
        QVERIFY(zonedText.contains("BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"));
        QVERIFY(zonedText.contains("TZOFFSETTO:-0400\r\n"));
        QVERIFY(zonedText.contains("UID:meeting-42@127.0.0.1\r\n"));
        QVERIFY(zonedText.contains("SEQUENCE:3\r\n"));
        auto zonedInfo = readIcs(zonedText);
        QVERIFY(zonedInfo);
        QCOMPARE(QString::fromStdString(zonedInfo->getTimeZone()), QStringLiteral("America/New_York"));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(zonedInfo->getDateTime(), Qt::UTC), meeting.start.toUTC());
        QCOMPARE(zonedInfo->getDuration(), 90u);
        QCOMPARE(QString::fromStdString(zonedInfo->getIcalendarUid()), zoned.uid);
        QCOMPARE(zonedInfo->getIcalendarSequence(), 3u);

        // The record's export writes the file and has the desktop open it once written.
        QList<QUrl> opened;
        Brevane::setExternalUrlLauncher([&](const QUrl &url) { opened.append(url); });
        auto record = newMeeting(meeting.subject);
        QVERIFY(record);
        QSignalSpy exported(record.get(), &ConferenceInfoCore::exported);
        record->exportConferenceToICS();
        QTRY_COMPARE(exported.count(), 1);
        const QString path = exported.first().first().toString();
        QVERIFY(!path.isEmpty());
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), QUrl::fromLocalFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written.contains("SUMMARY:Review\\, part 1\\; budget \\\\ plans\r\n"));
        QVERIFY(written.contains("ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=TRUE"));

        // Two meetings exported one right after the other: each has its file, which the desktop opens with the
        // meeting's own invitation; the same meeting exported again writes its file again.
        opened.clear();
        auto first = newMeeting(QStringLiteral("First export"));
        auto second = newMeeting(QStringLiteral("Second export"));
        QVERIFY(first && second);
        first->setUri(QStringLiteral("sip:first-export@127.0.0.1"));
        second->setUri(QStringLiteral("sip:second-export@127.0.0.1"));
        QSignalSpy firstExported(first.get(), &ConferenceInfoCore::exported);
        QSignalSpy secondExported(second.get(), &ConferenceInfoCore::exported);
        first->exportConferenceToICS();
        second->exportConferenceToICS();
        QTRY_COMPARE(firstExported.count() + secondExported.count(), 2);
        const QString firstPath = firstExported.first().first().toString();
        const QString secondPath = secondExported.first().first().toString();
        QVERIFY(!firstPath.isEmpty() && !secondPath.isEmpty());
        QVERIFY(firstPath != secondPath);
        QTRY_COMPARE(opened.size(), 2);
        for (const auto &[exportedPath, subject] : {std::pair{firstPath, QByteArray("SUMMARY:First export")},
                                                    {secondPath, QByteArray("SUMMARY:Second export")}}) {
            QFile exportedFile(exportedPath);
            QVERIFY(exportedFile.open(QIODevice::ReadOnly));
            QVERIFY(exportedFile.readAll().contains(subject));
            QVERIFY(opened.contains(QUrl::fromLocalFile(exportedPath)));
        }
        first->exportConferenceToICS();
        QTRY_COMPARE(firstExported.count(), 2);
        QCOMPARE(firstExported.last().first().toString(), firstPath);
        // An invitation that cannot be written whole (a disk that fills up) is no export: the file written before
        // stays whole, and the desktop opens nothing.
        const auto contentOf = [](const QString &path) {
            QFile kept(path);
            return kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray();
        };
        const QByteArray whole = contentOf(firstPath);
        QVERIFY(whole.size() > 256);
        const int openedBefore = int(opened.size());
        {
            testfiles::FileSizeLimit full(256);
            QVERIFY(full.isSet());
            first->exportConferenceToICS();
            QTRY_COMPARE(firstExported.count(), 3);
        }
        QCOMPARE(firstExported.last().first().toString(), QString());
        QCOMPARE(contentOf(firstPath), whole);
        QCoreApplication::processEvents();
        QCOMPARE(int(opened.size()), openedBefore);
        Brevane::setExternalUrlLauncher({});
    }

    // The outcome of a booking waits for its invitations' report a bounded time: when none comes (the SIP core held
    // here, as when it stops between the booking and the sending), the user is told that the invitations were not
    // confirmed and the record is no longer held for it; the report that comes later tells nothing more. Each
    // save's outcome goes with its own save's report, not with an earlier save's.
    void invitationsReportWaitIsBounded() {
        PopupWindow window;
        AppAccess access;
        access.mainWindow = [&window]() -> QQuickWindow * { return &window; };
        AppAccess::install(access);
        auto unset = qScopeGuard([]() { AppAccess::reset(); });
        // (The test runs without catalogues: the text is its id.)
        const QString notConfirmed =
                QCoreApplication::translate("ConferenceInfoCore", "meeting_info_invitations_not_confirmed_toast");
        const QString failed = QStringLiteral("not invited: %1");
        auto record = newMeeting(QStringLiteral("Unconfirmed"));
        QVERIFY(record);
        QSignalSpy reported(record.get(), &ConferenceInfoCore::invitationsSent);
        QSemaphore entered, held;
        auto holdSipThread = [&]() {
            QMetaObject::invokeMethod(
                    CoreModel::getInstance().get(),
                    [&]() {
                        entered.release();
                        held.acquire();
                    },
                    Qt::QueuedConnection);
            entered.acquire();
        };
        holdSipThread();
        record->save();
        record->reportOutcome(QStringLiteral("Saved"), QStringLiteral("booked"), QStringLiteral("Error"), failed);
        auto *timer = record->findChild<QTimer *>(QStringLiteral("invitationReportTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(window.descriptions, QStringList());
        timer->start(0);
        QTRY_COMPARE(window.descriptions, QStringList{notConfirmed});
        held.release();
        QTRY_COMPARE(record->getConferenceSchedulerState(), TalvioEnums::ConferenceSchedulerState::Ready);
        QTRY_COMPARE(reported.count(), 1);
        QTest::qWait(50);
        QCOMPARE(window.descriptions, QStringList{notConfirmed});
        QVERIFY(!timer->isActive());

        // Two saves, each with its outcome: the first report tells the first save's, the second the second's.
        window.descriptions.clear();
        reported.clear();
        holdSipThread();
        record->save();
        record->reportOutcome(QStringLiteral("Saved"), QStringLiteral("first"), QStringLiteral("Error"), failed);
        record->save();
        record->reportOutcome(QStringLiteral("Saved"), QStringLiteral("second"), QStringLiteral("Error"), failed);
        held.release();
        QTRY_COMPARE(reported.count(), 1);
        QCOMPARE(window.descriptions, QStringList{QStringLiteral("first")});
        // The second save's invitations went with the first's sending, or not at all: no report of its own comes, and
        // its wait ends bounded too.
        QVERIFY(timer->isActive());
        timer->start(0);
        QTRY_COMPARE(window.descriptions, (QStringList{QStringLiteral("first"), notConfirmed}));
        QVERIFY(!timer->isActive());

        // The SIP core stops between a save and its sending (its stop announced right after the save's step): the
        // outcome is told as not confirmed at once, without waiting out the time.
        window.descriptions.clear();
        reported.clear();
        holdSipThread();
        record->save();
        record->reportOutcome(QStringLiteral("Saved"), QStringLiteral("third"), QStringLiteral("Error"), failed);
        QMetaObject::invokeMethod(
                CoreModel::getInstance().get(),
                []() {
                    auto model = CoreModel::getInstance();
                    Q_EMIT model->globalStateChanged(model->getCore(), talvio::GlobalState::Shutdown, "stopping");
                },
                Qt::QueuedConnection);
        held.release();
        QTRY_COMPARE(window.descriptions, QStringList{notConfirmed});
        QVERIFY(!timer->isActive());
        QTRY_COMPARE(reported.count(), 1);
        QTest::qWait(50);
        QCOMPARE(window.descriptions, QStringList{notConfirmed});

        // A meeting with no invitations to send (nobody invited, or invitations off) has nothing to confirm: its
        // outcome is told as booked at once.
        for (const bool nobodyInvited : {true, false}) {
            window.descriptions.clear();
            auto alone = newMeeting(QStringLiteral("No invitations"));
            QVERIFY(alone);
            if (nobodyInvited)
                alone->clearParticipants();
            else
                alone->enableInvite(false);
            alone->reportOutcome(QStringLiteral("Saved"), QStringLiteral("booked alone"), QStringLiteral("Error"),
                                 failed);
            QCOMPARE(window.descriptions, QStringList{QStringLiteral("booked alone")});
        }
    }

    // A meeting booked while the program's SIP core has stopped (it stops here, so this test comes last): no
    // invitation can go, and each invitee is told as not invited instead of the booking waiting for an outcome.
    void invitationsWithoutTheSipCoreAreToldFailed() {
        // Before the models: what they tell goes into these until the models have gone.
        QList<QStringList> outcomes;
        bool toldWithinReady = false;
        std::shared_ptr<ConferenceInfoModel> model;
        std::shared_ptr<ConferenceSchedulerModel> scheduler;
        // The models go on the SIP-core thread, where they were made.
        auto release = qScopeGuard([&]() {
            runOnSipThread([&]() {
                model.reset();
                scheduler.reset();
            });
        });
        runOnSipThread([&]() {
            auto core = mSip.core();
            auto info = talvio::Factory::get()->createConferenceInfo();
            info->setOrganizer(talvio::Address::parse(identity().toStdString()));
            info->addParticipant(talvio::Address::parse(identity().toStdString()));
            info->addParticipant(talvio::Address::parse(bobAddress().toStdString()));
            model = std::make_shared<ConferenceInfoModel>(info);
            scheduler = std::make_shared<ConferenceSchedulerModel>(core->createConferenceScheduler(mAccount));
            model->setConferenceScheduler(scheduler);
            connect(model.get(), &ConferenceInfoModel::invitationsSent, model.get(),
                    [&](const std::list<std::shared_ptr<talvio::Address>> &failed) {
                        QStringList addresses;
                        for (const auto &address : failed)
                            addresses << QString::fromStdString(address->asStringUriOnly());
                        outcomes << addresses;
                    });
            mSip.model()->stop();
            // The scheduler reports the booking ready.
            Q_EMIT scheduler->stateChanged(talvio::ConferenceScheduler::State::Ready);
            toldWithinReady = !outcomes.isEmpty();
        });
        // The outcome comes after the Ready, not within it; the list is read on the thread that writes it.
        QVERIFY(!toldWithinReady);
        const auto told = [&]() {
            QList<QStringList> copy;
            runOnSipThread([&]() { copy = outcomes; });
            return copy;
        };
        QTRY_COMPARE(told().size(), 1);
        QCOMPARE(told().first(), QStringList{bobAddress()});
    }

    // The SIP-core thread ends (it ends here, so this test comes last) while records and the list still exist: the
    // steps they post from now on are dropped unrun. The snapshot a save or an undo made for its step goes all the
    // same, and the list does not stay loading for good: a later load is still asked for and ends.
    void stepsDroppedWithTheSipCoreThread() {
        QSharedPointer<ConferenceInfoCore> stored;
        runOnSipThread([&]() {
            auto info = talvio::Factory::get()->createConferenceInfo();
            info->setOrganizer(talvio::Address::parse(identity().toStdString()));
            info->setSubject("Kept");
            stored = ConferenceInfoCore::create(info);
            mAccount.reset();
        });
        QVERIFY(stored && stored->getHaveModel());
        auto fresh = ConferenceInfoCore::create(nullptr);
        // The model stays, its thread ends.
        const auto model = CoreModel::getInstance();
        QVERIFY(mSip.stop());
        mSipStopped = true;

        livetest::LiveObjects live;
        QVERIFY(live.installed());
        QSignalSpy updating(mList.get(), &ConferenceInfoList::isUpdatingChanged);
        // Nothing can save them any more: both saves fail at once, so that nobody waits for them.
        QSignalSpy storedFailed(stored.get(), &ConferenceInfoCore::saveFailed);
        QSignalSpy freshFailed(fresh.get(), &ConferenceInfoCore::saveFailed);
        stored->save();
        QCOMPARE(storedFailed.count(), 1);
        stored->undo();
        fresh->save();
        QCOMPARE(freshFailed.count(), 1);
        Q_EMIT mList->lUpdate();
        QTRY_COMPARE(live.count("ConferenceInfoCore"), 0);
        // Each load that started has ended (the ends of the core announced meanwhile ask for loads of their own);
        // one more asked for now starts and ends too.
        QTRY_VERIFY(updating.count() >= 2 && updating.count() % 2 == 0);
        const int changes = int(updating.count());
        Q_EMIT mList->lUpdate();
        QTRY_COMPARE(updating.count(), changes + 2);
    }
};

QTEST_MAIN(TestConferenceMeetings)
#include "tst_conference_meetings.moc"
