// Meetings and conferences a server hosts: three cores on 127.0.0.1 with file devices, each with an account of its own
// address whose audio/video conference factory is the test's focus (TestFocus.hpp). A meeting scheduled by one core,
// its invitation received by the two others as conference information, updated (a new revision), joined at its time
// through the focus with every side listing the participants, their devices, the administrator, the active speaker,
// muting and screen sharing, the sound of the others mixed in what each hears; cancelled; booked through CCMP
// instead; a conference made at the factory with participants called in, removed and promoted; the chat its focus
// offers, a room of each participant at the conference's address; video through the focus; the time zones of
// invitations; the whole conference recorded and its sound devices.
#include "common/KamailioRegistrar.hpp"
#include "sip/request_pacing.hh"
#include "talvio/AudioTestSupport.hpp"
#include "talvio/ChatTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/TestFocus.hpp"
#include "talvio/VideoTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace talvio;

namespace {

constexpr double ToneA = 660, ToneB = 440, ToneC = 1000;

struct SchedulerLog : ConferenceSchedulerListener {
    std::vector<ConferenceScheduler::State> states;
    std::vector<std::list<std::shared_ptr<Address>>> sent; // the failed invitations of each sending
    void onStateChanged(const std::shared_ptr<ConferenceScheduler> &, ConferenceScheduler::State state) override {
        states.push_back(state);
    }
    void onInvitationsSent(const std::shared_ptr<ConferenceScheduler> &,
                           const std::list<std::shared_ptr<Address>> &failed) override {
        sent.push_back(failed);
    }
};

struct MeetingLog : CoreListener, AccountListener {
    int received = 0, updated = 0;
    std::shared_ptr<const ConferenceInfo> last;
    void onConferenceInfoReceived(const std::shared_ptr<Core> &,
                                  const std::shared_ptr<const ConferenceInfo> &info) override {
        ++received;
        last = info;
    }
    void onConferenceInformationUpdated(const std::shared_ptr<Account> &,
                                        const std::list<std::shared_ptr<ConferenceInfo>> &) override {
        ++updated;
    }
};

struct ConferenceLog : ConferenceListener {
    std::vector<Conference::State> states;
    int added = 0, removed = 0, admin = 0, devicesAdded = 0, muted = 0, speaker = 0, sharing = 0;
    std::vector<std::string> audioDevices;
    void onAudioDeviceChanged(const std::shared_ptr<Conference> &,
                              const std::shared_ptr<const AudioDevice> &device) override {
        audioDevices.push_back(device->getId());
    }
    void onStateChanged(const std::shared_ptr<Conference> &, Conference::State state) override {
        states.push_back(state);
    }
    void onParticipantAdded(const std::shared_ptr<Conference> &, const std::shared_ptr<Participant> &) override {
        ++added;
    }
    void onParticipantRemoved(const std::shared_ptr<Conference> &,
                              const std::shared_ptr<const Participant> &) override {
        ++removed;
    }
    void onParticipantAdminStatusChanged(const std::shared_ptr<Conference> &,
                                         const std::shared_ptr<const Participant> &) override {
        ++admin;
    }
    void onParticipantDeviceAdded(const std::shared_ptr<Conference> &,
                                  const std::shared_ptr<ParticipantDevice> &) override {
        ++devicesAdded;
    }
    void onParticipantDeviceIsMuted(const std::shared_ptr<Conference> &,
                                    const std::shared_ptr<const ParticipantDevice> &, bool) override {
        ++muted;
    }
    void onActiveSpeakerParticipantDevice(const std::shared_ptr<Conference> &,
                                          const std::shared_ptr<const ParticipantDevice> &) override {
        ++speaker;
    }
    void onParticipantDeviceScreenSharingChanged(const std::shared_ptr<Conference> &,
                                                 const std::shared_ptr<const ParticipantDevice> &, bool) override {
        ++sharing;
    }
};

// The share of a received file's 100 ms blocks, between two moments (ms), in which the frequency stands out.
double share(const QString &path, double frequency, int fromMs, int toMs) {
    talvio::PcmData data;
    std::string error;
    if (!talvio::readSoundFile(path.toStdString(), data, error) || data.channels != 1) return 0;
    const size_t block = static_cast<size_t>(data.rate / 10);
    int blocks = 0, with = 0;
    for (size_t at = static_cast<size_t>(fromMs) * block / 100;
         at + block <= std::min(data.samples.size(), static_cast<size_t>(toMs) * block / 100); at += block) {
        ++blocks;
        const double power = talvio_test::powerAt(data.samples.data() + at, block, data.rate, frequency);
        if (2 * std::sqrt(power) / static_cast<double>(block) > 0.05) ++with;
    }
    return blocks ? double(with) / blocks : 0;
}

std::set<std::string> usersOf(const std::list<std::shared_ptr<Participant>> &participants) {
    std::set<std::string> out;
    for (const auto &p : participants)
        out.insert(p->getAddress()->getUsername());
    return out;
}

} // namespace

class TalvioMeetingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void libicalLoadedByTheFirstZone();
    void scheduleInviteUpdateJoinCancel();
    void invitationsOfAMeetingOfManyPaced();
    void callsOfAGroupCallOfManyPaced();
    void delayedCallsOfAGroupCallJoin_data();
    void delayedCallsOfAGroupCallJoin();
    void bookedThroughCcmp();
    void conferenceMadeAtTheFactory();
    void chatOfAConference();
    void focusOutOfReachForAWhile();
    void timeZonesOfInvitations_data();
    void timeZonesOfInvitations();
    void timeZoneWrittenAndReadBack();
    void videoThroughTheFocus();
    void deviceVideoThroughTheFocus_data();
    void deviceVideoThroughTheFocus();
    void screenSharedThroughTheFocus();
    void deviceVideoLinesBounded();
    void deviceVideoOnlyFromAConference();

private:
    bool run(const std::function<bool()> &done, int timeoutMs = 8000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() >= timeoutMs) return false;
            mFocus->step();
            for (const auto &core : {mA, mB, mC})
                if (core) core->iterate();
            for (const auto &core : mMore)
                core->iterate();
            QThread::msleep(3);
        }
        return true;
    }
    void runFor(int ms) {
        run([] { return false; }, ms);
    }
    std::shared_ptr<Core> start(const QString &name, const QString &tone) {
        const QString out = mDir.filePath(QStringLiteral("heard-by-%1-%2.wav").arg(name).arg(mRun));
        mOut[name] = out;
        auto core = mCores->start(name, name,
                                  QStringLiteral("[sound]\nfile_capture_device=%1\nfile_playback_device=%2\n"
                                                 "tone_indications=0\n")
                                          .arg(tone, out));
        if (!core) return nullptr;
        for (const auto &d : core->getExtendedAudioDevices()) {
            if (d->getId() == "File: " + tone.toStdString()) core->setInputAudioDevice(d);
            if (d->getId() == "File: " + out.toStdString()) core->setOutputAudioDevice(d);
        }
        for (const auto &pt : core->getAudioPayloadTypes())
            pt->enable(pt->getMimeType() == "PCMU" || pt->getMimeType() == "telephone-event");
        auto account = core->getDefaultAccount();
        auto params = account->getParams()->clone();
        params->setAudioVideoConferenceFactoryAddress(Address::parse(mFocus->conferenceFactory()));
        account->setParams(params);
        auto log = std::make_shared<MeetingLog>();
        mLogs[name] = log;
        core->addListener(log);
        account->addListener(log);
        return core;
    }
    std::shared_ptr<ConferenceParams> invitationParams(const std::shared_ptr<Core> &core) {
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->enableGroup(false);
        params->setSubject("Meeting invitation");
        params->getChatParams()->deactivateEphemeral();
        params->getChatParams()->setBackend(ChatRoom::Backend::Basic);
        return params;
    }
    std::shared_ptr<ConferenceInfo> meetingOf(const std::shared_ptr<Core> &core) {
        const auto list = core->getDefaultAccount()->getConferenceInformationList();
        return list.size() == 1 ? list.front() : nullptr;
    }
    // Schedules the meeting at A; its scheduler, Ready.
    std::shared_ptr<ConferenceScheduler> schedule(const std::shared_ptr<SchedulerLog> &log, time_t start) {
        auto scheduler = mA->createConferenceScheduler(mA->getDefaultAccount());
        scheduler->addListener(log);
        auto info = Factory::get()->createConferenceInfo();
        auto organizer = mCores->addressOf(mA);
        organizer->setDisplayName("Alice");
        info->setOrganizer(organizer);
        info->setSubject("Planning");
        info->setDescription("Third quarter; rooms, budget");
        info->setDateTime(start);
        info->setTimeZone("America/New_York");
        info->setDuration(30);
        info->addParticipant(Factory::get()->createParticipantInfo(mCores->addressOf(mB)));
        info->addParticipant(Factory::get()->createParticipantInfo(mCores->addressOf(mC)));
        scheduler->setInfo(info);
        return scheduler;
    }
    std::shared_ptr<Call> join(const std::shared_ptr<Core> &core, const std::shared_ptr<const Address> &uri) {
        auto params = core->createCallParams(nullptr);
        params->setAccount(core->getDefaultAccount());
        return core->inviteAddressWithParams(uri, params);
    }
    static bool running(const std::shared_ptr<Call> &call) {
        return call && call->getState() == Call::State::StreamsRunning;
    }

    QTemporaryDir mDir;
    std::unique_ptr<chat_test::Cores> mCores;
    std::unique_ptr<focus_test::Focus> mFocus;
    std::shared_ptr<Core> mA, mB, mC;
    std::vector<std::shared_ptr<Core>> mMore; // the parties a test needs beside B and C
    std::map<QString, QString> mOut;
    std::map<QString, std::shared_ptr<MeetingLog>> mLogs;
    int mRun = 0;
};

void TalvioMeetingsTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY(!talvio_test::writeLoopbackFactory(mDir.path()).isEmpty());
    // A speaks loudest: the focus makes it the active speaker.
    QVERIFY(talvio_test::writeTone(mDir.filePath("a.wav"), 8000, ToneA, 0.6, 1.0));
    QVERIFY(talvio_test::writeTone(mDir.filePath("b.wav"), 8000, ToneB, 0.2, 1.0));
    QVERIFY(talvio_test::writeTone(mDir.filePath("c.wav"), 8000, ToneC, 0.2, 1.0));
}

void TalvioMeetingsTest::init() {
    mCores = std::make_unique<chat_test::Cores>(mDir.filePath(QString::number(++mRun)));
    QVERIFY(QDir().mkpath(mDir.filePath(QString::number(mRun))));
    mFocus = std::make_unique<focus_test::Focus>();
    QVERIFY(mFocus->start());
    mA = start("a", mDir.filePath("a.wav"));
    mB = start("b", mDir.filePath("b.wav"));
    mC = start("c", mDir.filePath("c.wav"));
    QVERIFY(mA && mB && mC);
}

void TalvioMeetingsTest::cleanup() {
    for (auto &core : mMore)
        core->stop();
    mMore.clear();
    for (auto *core : {&mA, &mB, &mC}) {
        if (*core) mFocus->answerWhile([this] { mFocus->step(); }, [core] { (*core)->stop(); });
        core->reset();
    }
    mFocus.reset();
    mCores.reset();
    mLogs.clear();
}

void TalvioMeetingsTest::scheduleInviteUpdateJoinCancel() {
    // Scheduled: AllocationPending, then Ready with the conference's address; kept by A's account.
    auto log = std::make_shared<SchedulerLog>();
    const time_t start = ::time(nullptr) + 2;
    auto scheduler = schedule(log, start);
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    QCOMPARE(log->states.front(), ConferenceScheduler::State::AllocationPending);
    const auto uri = scheduler->getInfo()->getUri();
    QVERIFY(uri);
    auto *room = mFocus->room(uri->asStringUriOnly());
    QVERIFY(room);
    QCOMPARE(room->subject, std::string("Planning"));
    QCOMPARE(room->meeting.start, start);
    auto mine = meetingOf(mA);
    QVERIFY(mine && mine->getUri()->weakEqual(uri));
    QCOMPARE(mine->getTimeZone(), std::string("America/New_York"));
    QCOMPARE(mine->getState(), ConferenceInfo::State::New);
    QVERIFY(mA->findConferenceInformationFromUri(uri));

    // Invitations: each participant's account keeps the meeting as sent.
    scheduler->sendInvitations(invitationParams(mA));
    QVERIFY(run([&] { return log->sent.size() == 1; }));
    QVERIFY(log->sent.front().empty());
    QVERIFY(run([&] { return meetingOf(mB) && meetingOf(mC); }));
    for (const auto &core : {mB, mC}) {
        auto info = meetingOf(core);
        QVERIFY(info->getUri()->weakEqual(uri));
        QCOMPARE(info->getSubject(), std::string("Planning"));
        QCOMPARE(info->getDescription(), std::string("Third quarter; rooms, budget"));
        QCOMPARE(info->getDateTime(), start);
        QCOMPARE(info->getTimeZone(), std::string("America/New_York"));
        QCOMPARE(info->getDuration(), 30u);
        QCOMPARE(info->getOrganizer()->getDisplayName(), std::string("Alice"));
        QVERIFY(info->getOrganizer()->weakEqual(mCores->addressOf(mA)));
        QCOMPARE(info->getParticipantInfos().size(), size_t(2));
        QCOMPARE(info->getState(), ConferenceInfo::State::New);
        QCOMPARE(info->getIcalendarSequence(), 0u);
    }
    QVERIFY(run([&] { return mLogs["b"]->received >= 1 && mLogs["b"]->updated >= 1; }));
    // The invitation is a chat message whose content reads as the same meeting.
    auto bRoom = chat_test::Cores::onlyRoom(mB);
    QVERIFY(bRoom);
    const auto content = bRoom->getLastMessageInHistory()->getContents().front();
    QVERIFY(content->isIcalendar());
    QVERIFY(Factory::get()->createConferenceInfoFromIcalendarContent(content)->getUri()->weakEqual(uri));

    // B's search finds the meeting's organizer and the other participant, never B itself; the organizer, also the
    // peer of the invitation's room, is one result of both sources.
    {
        const int meetings = static_cast<int>(MagicSearch::Source::ConferencesInfo);
        const int rooms = static_cast<int>(MagicSearch::Source::ChatRooms);
        auto search = mB->createMagicSearch();
        auto found = search->getContactsList("", "", meetings, MagicSearch::Aggregation::Friend);
        std::set<std::string> users;
        for (const auto &r : found) {
            users.insert(r->getAddress()->getUsername());
            QCOMPARE(r->getSourceFlags(), meetings);
        }
        QCOMPARE(users, (std::set<std::string>{"a", "c"}));
        QCOMPARE(search->getContactsList("c@", "", meetings, MagicSearch::Aggregation::Friend).size(), size_t(1));
        QVERIFY(search->getContactsList("b@", "", meetings, MagicSearch::Aggregation::Friend).empty());
        QCOMPARE(search->getContactsList("alice", "", meetings, MagicSearch::Aggregation::Friend).size(), size_t(1));
        found = search->getContactsList("", "", meetings | rooms, MagicSearch::Aggregation::Friend);
        QCOMPARE(found.size(), size_t(2));
        for (const auto &r : found)
            QCOMPARE(r->getSourceFlags(), r->getAddress()->getUsername() == "a" ? meetings | rooms : meetings);
    }

    // Encrypted invitations cannot be sent: every participant is reported.
    auto secure = invitationParams(mA);
    secure->setSecurityLevel(Conference::SecurityLevel::EndToEnd);
    scheduler->sendInvitations(secure);
    QVERIFY(run([&] { return log->sent.size() == 2; }));
    QCOMPARE(log->sent.back().size(), size_t(2));

    // Updated: a new revision, sent again; both participants take it.
    auto changed = scheduler->getInfo()->clone();
    changed->setSubject("Planning (moved)");
    changed->setDateTime(start + 1);
    scheduler->setInfo(changed);
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    QCOMPARE(log->states[log->states.size() - 2], ConferenceScheduler::State::Updating);
    QCOMPARE(scheduler->getInfo()->getIcalendarSequence(), 1u);
    QCOMPARE(mFocus->room(uri->asStringUriOnly())->subject, std::string("Planning (moved)"));
    scheduler->sendInvitations(invitationParams(mA));
    QVERIFY(run([&] { return log->sent.size() == 3; }));
    QVERIFY(run([&] { return meetingOf(mB)->getState() == ConferenceInfo::State::Updated; }));
    QCOMPARE(meetingOf(mB)->getSubject(), std::string("Planning (moved)"));
    QCOMPARE(meetingOf(mB)->getIcalendarSequence(), 1u);
    QCOMPARE(meetingOf(mB)->getDateTime(), start + 1);
    // C is no organizer: the focus refuses its change, and B refuses C's "update" of the meeting.
    auto cScheduler = mC->createConferenceScheduler(mC->getDefaultAccount());
    auto forged = meetingOf(mC);
    forged->setSubject("Cancelled, go home");
    cScheduler->setInfo(forged);
    QVERIFY(run([&] { return cScheduler->getState() == ConferenceScheduler::State::Error; }));
    forged->setIcalendarSequence(9);
    auto toB = mCores->roomTo(mC, mB);
    auto message = toB->createEmptyMessage();
    auto calendar = std::make_shared<Content>();
    calendar->setType("text");
    calendar->setSubtype("calendar");
    calendar->setBody(forged->getIcalendarString());
    message->addContent(calendar);
    message->send();
    QVERIFY(run([&] {
        for (const auto &r : mB->getChatRooms())
            if (r->getPeerAddress()->weakEqual(mCores->addressOf(mC)) && r->getHistorySize() == 1) return true;
        return false;
    }));
    QCOMPARE(meetingOf(mB)->getSubject(), std::string("Planning (moved)"));
    QCOMPARE(meetingOf(mB)->getIcalendarSequence(), 1u);
    // Nor does C make B a new meeting that claims A as its organizer: B keeps only the real one.
    auto impostor = forged->clone();
    impostor->setUri(Address::parse(mFocus->uriOf("no-such-meeting")));
    impostor->setIcalendarUid("impostor");
    impostor->setIcalendarSequence(0);
    auto claim = toB->createEmptyMessage();
    auto claimed = std::make_shared<Content>();
    claimed->setType("text");
    claimed->setSubtype("calendar");
    claimed->setBody(impostor->getIcalendarString());
    claim->addContent(claimed);
    claim->send();
    QVERIFY(run([&] {
        for (const auto &r : mB->getChatRooms())
            if (r->getPeerAddress()->weakEqual(mCores->addressOf(mC)) && r->getHistorySize() == 2) return true;
        return false;
    }));
    QCOMPARE(mB->getDefaultAccount()->getConferenceInformationList().size(), size_t(1));
    QVERIFY(!mB->findConferenceInformationFromUri(impostor->getUri()));

    // Joined at its time: every side lists the others, their devices, the organizer as administrator.
    QVERIFY(run([&] { return ::time(nullptr) >= start + 1; }, 5000));
    auto aCall = join(mA, meetingOf(mA)->getUri());
    auto bCall = join(mB, meetingOf(mB)->getUri());
    auto cCall = join(mC, meetingOf(mC)->getUri());
    QVERIFY(aCall && bCall && cCall);
    QVERIFY(run([&] { return running(aCall) && running(bCall) && running(cCall); }));
    std::map<std::string, std::shared_ptr<ConferenceLog>> logs;
    QVERIFY(run([&] { return aCall->getConference() && bCall->getConference() && cCall->getConference(); }));
    for (const auto &[name, call] : {std::pair{"a", aCall}, std::pair{"b", bCall}, std::pair{"c", cCall}}) {
        logs[name] = std::make_shared<ConferenceLog>();
        call->getConference()->addListener(logs[name]);
    }
    auto conferences = {aCall->getConference(), bCall->getConference(), cCall->getConference()};
    QVERIFY(run([&] {
        for (const auto &c : conferences)
            if (c->getParticipantList().size() != 2 || c->getParticipantDeviceList().size() != 3) return false;
        return true;
    }));
    for (const auto &c : conferences) {
        QCOMPARE(c->getState(), Conference::State::Created);
        QVERIFY(c->getConferenceAddress()->weakEqual(uri));
        QCOMPARE(c->getSubject(), std::string("Planning (moved)"));
        QVERIFY(c->findParticipant(mCores->addressOf(mA))->isAdmin());
        QVERIFY(!c->findParticipant(mCores->addressOf(mB))->isAdmin());
        QCOMPARE(c->findParticipant(mCores->addressOf(mB))->getDevices().size(), size_t(1));
        QCOMPARE(c->getParticipantDeviceList().front()->getParticipant(), c->getMe());
    }
    QCOMPARE(usersOf(bCall->getConference()->getParticipantList()), (std::set<std::string>{"a", "c"}));
    {
        // A device of a conference a server hosts keeps the window it is given, without a stream of its pictures yet.
        auto sink = VideoSink::create();
        auto device = bCall->getConference()->getParticipantDeviceList().back();
        device->setNativeVideoWindowId(sink->windowId());
        QCOMPARE(device->getNativeVideoWindowId(), sink->windowId());
        device->setNativeVideoWindowId(nullptr);
        QCOMPARE(device->getNativeVideoWindowId(), nullptr);
    }
    QVERIFY(aCall->getConference()->getMe()->isAdmin());
    // A, the loudest, is the active speaker everywhere.
    QVERIFY(run([&] {
        for (const auto &c : conferences) {
            auto speaker = c->getActiveSpeakerParticipantDevice();
            if (!speaker || speaker->getParticipant()->getAddress()->getUsername() != "a") return false;
        }
        return true;
    }));
    QVERIFY(bCall->getConference()->getActiveSpeakerParticipantDevice()->getIsSpeaking());
    // The focus mutes C and B shares its screen: every side says so.
    mFocus->muteByFocus(*mFocus->room(uri->asStringUriOnly()), mCores->addressOf(mC)->asStringUriOnly(), true);
    mFocus->setScreenSharing(*mFocus->room(uri->asStringUriOnly()),
                             bCall->getConference()->getMe()->getDevices().front()->getAddress()->asStringUriOnly());
    QVERIFY(run([&] {
        for (const auto &c : conferences) {
            auto cDevice = c->findParticipant(mCores->addressOf(mC))->getDevices().front();
            auto sharing = c->getScreenSharingParticipant();
            if (!cDevice->getIsMuted() || cDevice->getState() != ParticipantDevice::State::MutedByFocus || !sharing ||
                sharing->getAddress()->getUsername() != "b")
                return false;
        }
        return true;
    }));
    QVERIFY(run([&] { return logs["a"]->muted >= 1 && logs["a"]->sharing >= 1 && logs["b"]->speaker >= 1; }));
    // A meeting call knows its meeting, and so does the room of the meeting's chat.
    QVERIFY(bCall->getCallLog()->getConferenceInfo());
    QVERIFY(bCall->getCallLog()->getConferenceInfo()->getUri()->weakEqual(uri));
    QVERIFY(run([&] {
        auto room = bCall->getConference()->getChatRoom();
        return room && room->getState() == ChatRoom::State::Created;
    }));
    QVERIFY(bCall->getConference()->getChatRoom()->getConferenceInfo());
    QVERIFY(bCall->getConference()->getChatRoom()->getConferenceInfo()->getUri()->weakEqual(uri));
    // Its log is a conference's, with the meeting's chat room.
    QVERIFY(bCall->getCallLog()->wasConference());
    QCOMPARE(bCall->getCallLog()->getChatRoom(), bCall->getConference()->getChatRoom());
    QCOMPARE(bCall->getCallLog()->getConferenceInfo()->getSubject(), meetingOf(mB)->getSubject());

    // The sound: each hears the two others through the focus, never itself. B records the whole conference.
    auto bConference = bCall->getConference();
    const QString recording = mDir.filePath(QStringLiteral("conference-%1.wav").arg(mRun));
    QVERIFY(!bConference->isRecording());
    QCOMPARE(bConference->startRecording(), -1); // no record file
    bConference->setRecordFile(recording.toStdString());
    QCOMPARE(bConference->getRecordFile(), recording.toStdString());
    QCOMPARE(bConference->startRecording(), 0);
    QVERIFY(bConference->isRecording());
    QVERIFY(bCall->getCurrentParams()->isRecording());
    runFor(3000);
    QCOMPARE(bConference->stopRecording(), 0);
    QVERIFY(!bConference->isRecording());
    // The conference's devices are its call's: C's microphone moves to the Null device.
    auto cConference = cCall->getConference();
    QCOMPARE(cConference->getInputAudioDevice()->getId(), cCall->getInputAudioDevice()->getId());
    for (const auto &d : mC->getExtendedAudioDevices())
        if (d->getId() == "Null: Null" && d->hasCapability(AudioDevice::Capabilities::CapabilityRecord))
            cConference->setInputAudioDevice(d);
    QCOMPARE(cCall->getInputAudioDevice()->getId(), std::string("Null: Null"));
    QCOMPARE(cConference->getInputAudioDevice()->getId(), std::string("Null: Null"));
    QVERIFY(run([&] { return logs["c"]->audioDevices == std::vector<std::string>{"Null: Null"}; }));
    for (const auto &call : {aCall, bCall, cCall})
        call->terminate();
    QVERIFY(run([&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0 && mC->getCallsNb() == 0; }));
    // The streams' threads end (and their files are closed) during later iterations.
    QVERIFY(run([&] {
        talvio::PcmData data;
        std::string error;
        return std::all_of(mOut.begin(), mOut.end(), [&](const auto &o) {
            return talvio::readSoundFile(o.second.toStdString(), data, error) && data.samples.size() > 8000 * 3;
        });
    }));
    for (const auto &[name, own, others] :
         {std::tuple{"a", ToneA, std::pair{ToneB, ToneC}}, std::tuple{"b", ToneB, std::pair{ToneA, ToneC}},
          std::tuple{"c", ToneC, std::pair{ToneA, ToneB}}}) {
        const QString file = mOut[name];
        QVERIFY2(share(file, others.first, 1500, 3500) > 0.8, name);
        QVERIFY2(share(file, others.second, 1500, 3500) > 0.8, name);
        QVERIFY2(share(file, own, 1500, 3500) < 0.1, name);
    }
    // B's recording holds the whole conference: the two others through the focus and B itself.
    for (double tone : {ToneA, ToneB, ToneC})
        QVERIFY2(share(recording, tone, 500, 2800) > 0.8,
                 qPrintable(QString::number(share(recording, tone, 500, 2800))));
    // The call leaves its conference once the focus has answered its BYE (its streams stopped at the end already).
    QVERIFY(run([&] { return aCall->getConference() == nullptr; }));
    QVERIFY(run([&] {
        return std::all_of(logs.begin(), logs.end(), [](const auto &l) {
            return !l.second->states.empty() && l.second->states.back() == Conference::State::Terminated;
        });
    }));

    // Cancelled: a new revision again, the participants' meetings cancelled; the conference takes no call.
    scheduler->cancelConference(scheduler->getInfo());
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    QCOMPARE(scheduler->getInfo()->getState(), ConferenceInfo::State::Cancelled);
    QCOMPARE(scheduler->getInfo()->getIcalendarSequence(), 2u);
    QCOMPARE(meetingOf(mA)->getState(), ConferenceInfo::State::Cancelled);
    scheduler->sendInvitations(invitationParams(mA));
    QVERIFY(run([&] {
        return meetingOf(mB)->getState() == ConferenceInfo::State::Cancelled &&
               meetingOf(mC)->getState() == ConferenceInfo::State::Cancelled;
    }));
    auto late = join(mB, uri);
    QVERIFY(late);
    QVERIFY(run([&] { return late->getState() == Call::State::Released; }));
    // What C knows is kept across a restart; B deletes it.
    mFocus->answerWhile([this] { mFocus->step(); }, [this] { mC->stop(); });
    mC.reset();
    mC = mCores->start("c", "c");
    QVERIFY(mC && meetingOf(mC) && meetingOf(mC)->getState() == ConferenceInfo::State::Cancelled);
    QCOMPARE(meetingOf(mC)->getSubject(), std::string("Planning (moved)"));
    mB->deleteConferenceInformation(meetingOf(mB));
    QVERIFY(!meetingOf(mB));
    QVERIFY(!mB->findConferenceInformationFromUri(uri));
}

// The invitations of a meeting of many participants leave at the pace of the core's bulk requests, never more within
// 2 s (judged a little inside) than that share of what a proxy's stock anti-flood takes: the participants' server
// (kamailio, logging each request; it answers 404 for nobody is registered there) receives every one of them, and the
// sending ends with each told. They all left at once before, as many MESSAGEs as participants within a moment.
void TalvioMeetingsTest::invitationsOfAMeetingOfManyPaced() {
    constexpr int Participants = 30;
    kamailio::Registrar server;
    server.logRequests = true;
    QString error;
    QVERIFY2(server.start(error), qPrintable(error));
    auto log = std::make_shared<SchedulerLog>();
    auto scheduler = mA->createConferenceScheduler(mA->getDefaultAccount());
    scheduler->addListener(log);
    auto info = Factory::get()->createConferenceInfo();
    info->setOrganizer(mCores->addressOf(mA));
    info->setSubject("All hands");
    info->setDateTime(::time(nullptr) + 3600);
    info->setDuration(30);
    for (int i = 0; i < Participants; ++i)
        info->addParticipant(Factory::get()->createParticipantInfo(
                Address::parse(server.aor(QStringLiteral("guest.%1").arg(i)).toStdString())));
    scheduler->setInfo(info);
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    scheduler->sendInvitations(invitationParams(mA));
    QVERIFY(run([&] { return !log->sent.empty(); }, Participants * 1000 + 30000));
    QCOMPARE(log->sent.front().size(), size_t(Participants)); // refused by the server, each told
    std::vector<double> at;
    std::set<QString> invited;
    for (const auto &r : server.requests())
        if (r.method == QLatin1String("MESSAGE") && r.to.startsWith(QLatin1String("guest."))) {
            at.push_back(r.at);
            invited.insert(r.to);
        }
    QCOMPARE(invited.size(), size_t(Participants));
    const int most = kamailio::densest(at, 1.8);
    QVERIFY2(most <= RequestPacing::BulkCeiling, qPrintable(QStringLiteral("%1 invitations within 1.8 s").arg(most)));
}

// A group call mixed here, of many participants through a proxy that challenges each INVITE (kamailio, logging each
// request; it answers 404 once the credentials are given, for nobody is registered there), never sends more of the
// program's requests within 2 s (judged a little inside) than the proxy's stock anti-flood takes: every participant
// is called, with credentials, and the conference ends once the last call was refused. Every INVITE left at once
// before, about four requests for each participant within a moment, and the user was banned.
void TalvioMeetingsTest::callsOfAGroupCallOfManyPaced() {
    constexpr int Participants = 16;
    kamailio::Registrar server;
    server.logRequests = true;
    server.authenticateCalls = true;
    QString error;
    QVERIFY2(server.start(error), qPrintable(error));
    auto account = server.addAccount(mA, QStringLiteral("host"));
    QVERIFY(account);
    QVERIFY(run([&] { return account->getState() == RegistrationState::Ok; }));
    auto conference = mA->createConferenceWithParams(mA->createConferenceParams(nullptr));
    QVERIFY(conference);
    QCOMPARE(conference->getState(), Conference::State::Created);
    std::list<std::shared_ptr<Address>> addresses;
    for (int i = 0; i < Participants; ++i)
        addresses.push_back(Address::parse(server.aor(QStringLiteral("guest.%1").arg(i)).toStdString()));
    auto params = mA->createCallParams(nullptr);
    params->setAccount(account);
    QCOMPARE(conference->inviteParticipants(addresses, params), 0);
    QVERIFY(run([&] { return conference->getState() == Conference::State::Terminated; }, Participants * 2000 + 30000));
    QVERIFY(run([&] { return mA->getCallsNb() == 0; }));
    std::vector<double> at;
    std::map<QString, int> invites; // of each participant: the first INVITE and the one with credentials
    for (const auto &r : server.requests()) {
        if (r.from != QLatin1String("host")) continue;
        at.push_back(r.at);
        if (r.method == QLatin1String("INVITE") && r.to.startsWith(QLatin1String("guest."))) ++invites[r.to];
    }
    QCOMPARE(invites.size(), size_t(Participants));
    for (const auto &[to, count] : invites)
        QVERIFY2(count == 2, qPrintable(QStringLiteral("%1 INVITEs to %2").arg(count).arg(to)));
    const int most = kamailio::densest(at, 1.8);
    QVERIFY2(most <= RequestPacing::ProxyLimit, qPrintable(QStringLiteral("%1 requests within 1.8 s").arg(most)));
}

void TalvioMeetingsTest::delayedCallsOfAGroupCallJoin_data() {
    QTest::addColumn<bool>("firstAnswer");
    QTest::newRow("the first called answer") << true;
    QTest::newRow("the first called decline") << false;
}

// A group call of 4 made here while the window of the core's requests is full (a burst of calls placed and ended
// just before): the first two are called at once, the other two wait for their turn. The caller keeps no hold of the
// conference, as the application does once it asked for the group call. Whether the first ones answer or decline
// meanwhile, the ones that waited are called once the window has room, and their calls join the conference.
void TalvioMeetingsTest::delayedCallsOfAGroupCallJoin() {
    QFETCH(bool, firstAnswer);
    for (const char *name : {"d", "e"}) {
        auto core = start(QString::fromLatin1(name), mDir.filePath("b.wav"));
        QVERIFY(core);
        mMore.push_back(core);
    }
    const std::vector<std::shared_ptr<Core>> parties{mB, mC, mMore[0], mMore[1]};
    // The burst: calls to B placed and ended at once, each an INVITE and a CANCEL.
    for (int i = 0; i < 3; ++i) {
        auto call = join(mA, mCores->addressOf(mB));
        QVERIFY(call);
        QVERIFY(run([&] { return !mB->getCalls().empty(); }));
        QCOMPARE(call->terminate(), 0);
        QVERIFY(run([&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }));
    }
    std::weak_ptr<Conference> weak;
    {
        auto conference = mA->createConferenceWithParams(mA->createConferenceParams(nullptr));
        QVERIFY(conference);
        std::list<std::shared_ptr<Address>> addresses;
        for (const auto &party : parties)
            addresses.push_back(mCores->addressOf(party)->clone());
        QCOMPARE(conference->inviteParticipants(addresses, nullptr), 0);
        weak = conference;
    }
    QCOMPARE(mA->getCallsNb(), 2); // the other two wait for their turn
    auto ringing = [](const std::shared_ptr<Core> &core) {
        return !core->getCalls().empty() && core->getCalls().front()->getState() == Call::State::IncomingReceived;
    };
    QVERIFY(run([&] { return ringing(mB) && ringing(mC); }));
    for (const auto &core : {mB, mC}) {
        auto call = core->getCalls().front();
        QCOMPARE(firstAnswer ? call->accept() : call->decline(Reason::Declined), 0);
    }
    if (!firstAnswer) QVERIFY(run([&] { return mB->getCallsNb() == 0 && mC->getCallsNb() == 0; }));
    QVERIFY2(run([&] { return ringing(mMore[0]) && ringing(mMore[1]); }, 10000),
             "the parties that waited for their turn were never called");
    for (const auto &core : mMore)
        QCOMPARE(core->getCalls().front()->accept(), 0);
    const std::set<std::string> joined =
            firstAnswer ? std::set<std::string>{"b", "c", "d", "e"} : std::set<std::string>{"d", "e"};
    std::shared_ptr<Conference> conference;
    QVERIFY(run([&] {
        const auto calls = mA->getCalls();
        conference = calls.empty() ? nullptr : calls.front()->getConference();
        if (!conference || calls.size() != joined.size()) return false;
        for (const auto &call : calls)
            if (!running(call) || call->getConference() != conference) return false;
        return usersOf(conference->getParticipantList()) == joined;
    }));
    QCOMPARE(conference, weak.lock());
    QCOMPARE(conference->getState(), Conference::State::Created);
    QVERIFY(conference->isIn());
    QCOMPARE(conference->terminate(), 0);
    QVERIFY(run([&] { return mA->getCallsNb() == 0; }));
}

void TalvioMeetingsTest::bookedThroughCcmp() {
    QVERIFY(mFocus->startCcmp());
    auto account = mA->getDefaultAccount();
    auto params = account->getParams()->clone();
    params->setCcmpServerUrl(mFocus->ccmpUrl());
    params->setAudioVideoConferenceFactoryAddress(nullptr); // CCMP alone
    account->setParams(params);
    auto log = std::make_shared<SchedulerLog>();
    auto scheduler = schedule(log, ::time(nullptr) + 3600);
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    QCOMPARE(mFocus->ccmpRequests, 1);
    const auto uri = scheduler->getInfo()->getUri();
    QVERIFY(uri && mFocus->room(uri->asStringUriOnly()));
    QVERIFY(!scheduler->getInfo()->getCcmpUri().empty());
    QCOMPARE(mFocus->room(uri->asStringUriOnly())->subject, std::string("Planning"));
    // Kept with its conference object: an update after a restart still reaches it.
    mFocus->answerWhile([this] { mFocus->step(); }, [this] { mA->stop(); });
    mA.reset();
    mA = mCores->start("a", "a");
    QVERIFY(mA);
    auto stored = meetingOf(mA);
    QVERIFY(stored && stored->getCcmpUri() == scheduler->getInfo()->getCcmpUri());
    auto again = mA->createConferenceScheduler(mA->getDefaultAccount());
    again->addListener(log);
    stored->setSubject("Planning, by CCMP");
    again->setInfo(stored);
    QVERIFY(run([&] { return again->getState() == ConferenceScheduler::State::Ready; }));
    QCOMPARE(mFocus->ccmpRequests, 2);
    QCOMPARE(mFocus->room(uri->asStringUriOnly())->subject, std::string("Planning, by CCMP"));
    again->sendInvitations(invitationParams(mA));
    QVERIFY(run([&] { return meetingOf(mB) && meetingOf(mB)->getSubject() == "Planning, by CCMP"; }));
    again->cancelConference(again->getInfo());
    QVERIFY(run([&] { return again->getState() == ConferenceScheduler::State::Ready; }));
    QCOMPARE(mFocus->ccmpRequests, 3);
    QVERIFY(mFocus->room(uri->asStringUriOnly())->cancelled);
    // A server that refuses: Error.
    params = mA->getDefaultAccount()->getParams()->clone();
    params->setCcmpServerUrl("http://127.0.0.1:" + std::to_string(loopback::unusedPort(SOCK_STREAM)) + "/ccmp");
    mA->getDefaultAccount()->setParams(params);
    auto refused = mA->createConferenceScheduler(mA->getDefaultAccount());
    auto info = Factory::get()->createConferenceInfo();
    info->setSubject("Nowhere");
    refused->setInfo(info);
    QVERIFY(run([&] { return refused->getState() == ConferenceScheduler::State::Error; }, 20000));
}

void TalvioMeetingsTest::conferenceMadeAtTheFactory() {
    auto params = mA->createConferenceParams(nullptr);
    params->setSubject("Standup");
    params->setConferenceFactoryAddress(Address::parse(mFocus->conferenceFactory()));
    auto conference = mA->createConferenceWithParams(params);
    QVERIFY(conference);
    auto aLog = std::make_shared<ConferenceLog>();
    conference->addListener(aLog);
    QCOMPARE(conference->getState(), Conference::State::CreationPending);
    QVERIFY(conference->getCall());
    // B invited before the focus gave the address: called in once it did.
    QCOMPARE(conference->inviteParticipants({mCores->addressOf(mB)}, nullptr), 0);
    QVERIFY(run([&] { return conference->getState() == Conference::State::Created; }));
    QVERIFY(conference->getConferenceAddress());
    QCOMPARE(conference->getCall()->getConference(), conference);
    QCOMPARE(conference->getSubject(), std::string("Standup"));
    std::shared_ptr<Call> bCall;
    QVERIFY(run([&] {
        return (bCall = mB->getCurrentCall() ? mB->getCurrentCall() : nullptr) ||
               (!mB->getCalls().empty() && (bCall = mB->getCalls().front()));
    }));
    QVERIFY(run([&] { return bCall->getState() == Call::State::IncomingReceived; }));
    QCOMPARE(bCall->accept(), 0);
    QVERIFY(run([&] { return running(bCall) && bCall->getConference(); }));
    // C joins by the conference's address.
    auto cCall = join(mC, conference->getConferenceAddress());
    QVERIFY(run([&] { return running(cCall) && cCall->getConference(); }));
    QVERIFY(run([&] { return conference->getParticipantList().size() == 2; }));
    QCOMPARE(usersOf(conference->getParticipantList()), (std::set<std::string>{"b", "c"}));
    QVERIFY(conference->getMe()->isAdmin());
    QVERIFY(run([&] { return aLog->added == 2 && aLog->devicesAdded >= 2; }));
    auto bConference = bCall->getConference();
    QVERIFY(run([&] { return bConference->getParticipantList().size() == 2; }));
    // The administrator promotes B and removes C: C's call ends, every side sees it.
    QCOMPARE(conference->setParticipantAdminStatus(conference->findParticipant(mCores->addressOf(mB)), true), 0);
    QVERIFY(run([&] { return bConference->getMe()->isAdmin(); }));
    QVERIFY(run([&] { return aLog->admin >= 1; }));
    QCOMPARE(conference->removeParticipant(conference->findParticipant(mCores->addressOf(mC))), 0);
    QVERIFY(run([&] { return mC->getCallsNb() == 0; }));
    QVERIFY(run([&] {
        return conference->getParticipantList().size() == 1 && bConference->getParticipantList().size() == 1;
    }));
    QVERIFY(aLog->removed >= 1);
    // B cannot remove A (no longer: B is administrator now, but a participant who is not cannot).
    // A leaves: its conference ends, B stays with the focus.
    QCOMPARE(conference->terminate(), 0);
    QVERIFY(run([&] { return conference->getState() == Conference::State::Terminated; }));
    QVERIFY(run([&] { return bConference->getParticipantList().empty(); }));
    QCOMPARE(bConference->getState(), Conference::State::Created);
    // A factory that answers as a plain call (not a focus) gives no conference.
    params->setConferenceFactoryAddress(mCores->addressOf(mC));
    auto plain = mA->createConferenceWithParams(params);
    QVERIFY(plain);
    QVERIFY(run([&] { return !mC->getCalls().empty(); }));
    mC->getCalls().front()->accept();
    QVERIFY(run([&] { return plain->getState() == Conference::State::CreationFailed; }));
}

void TalvioMeetingsTest::chatOfAConference() {
    auto params = mA->createConferenceParams(nullptr);
    params->setSubject("Retro");
    params->setConferenceFactoryAddress(Address::parse(mFocus->conferenceFactory()));
    auto conference = mA->createConferenceWithParams(params);
    QVERIFY(conference);
    QCOMPARE(conference->getChatRoom(), nullptr);
    QVERIFY(run([&] { return conference->getState() == Conference::State::Created; }));
    auto bCall = join(mB, conference->getConferenceAddress());
    auto cCall = join(mC, conference->getConferenceAddress());
    QVERIFY(run([&] { return running(bCall) && running(cCall) && bCall->getConference() && cCall->getConference(); }));
    // The focus offers a chat: every side has its room at the conference's address, with the two others in it.
    const std::vector<std::shared_ptr<Conference>> conferences{conference, bCall->getConference(),
                                                               cCall->getConference()};
    QVERIFY(run([&] {
        return std::all_of(conferences.begin(), conferences.end(), [](const auto &c) {
            auto room = c->getChatRoom();
            return room && room->getState() == ChatRoom::State::Created && room->getNbParticipants() == 2;
        });
    }));
    for (const auto &c : conferences) {
        auto room = c->getChatRoom();
        QVERIFY(c->getCurrentParams()->chatEnabled());
        QCOMPARE(room->getBackend(), ChatRoom::Backend::Server);
        QVERIFY(room->getConferenceAddress()->weakEqual(conference->getConferenceAddress()));
        QCOMPARE(room->getSubject(), std::string("Retro"));
        QCOMPARE(room->getConferenceInfo(), nullptr); // no meeting at that address
    }
    // A message of each reaches the two others, from its sender, through the focus.
    auto lastText = [](const std::shared_ptr<Conference> &c) {
        auto message = c->getChatRoom()->getLastMessageInHistory();
        return message ? message->getUtf8Text() : std::string();
    };
    conference->getChatRoom()->createMessageFromUtf8("Went well: the demo")->send();
    QVERIFY(run([&] {
        return lastText(conferences[1]) == "Went well: the demo" &&
               lastText(conferences[2]) == lastText(conferences[1]);
    }));
    QCOMPARE(conferences[1]->getChatRoom()->getLastMessageInHistory()->getFromAddress()->getUsername(),
             std::string("a"));
    conferences[2]->getChatRoom()->createMessageFromUtf8("Went badly: the coffee")->send();
    QVERIFY(run([&] {
        return lastText(conferences[0]) == "Went badly: the coffee" &&
               lastText(conferences[1]) == lastText(conferences[0]);
    }));
    QCOMPARE(conference->getChatRoom()->getLastMessageInHistory()->getFromAddress()->getUsername(), std::string("c"));
    QCOMPARE(conference->getChatRoom()->getHistorySize(static_cast<int>(ChatRoom::HistoryFilter::ChatMessage)), 2);
    // The focus's messages went to that room: B has no other (no one-to-one room with the conference's address).
    QCOMPARE(mB->getChatRooms().size(), size_t(1));
    // The focus stops offering the chat: the parameters say so, the room and its history stay.
    auto *room = mFocus->room(conference->getConferenceAddress()->asStringUriOnly());
    room->chatOffered = false;
    mFocus->notifyAll(*room);
    QVERIFY(run([&] {
        return std::none_of(conferences.begin(), conferences.end(),
                            [](const auto &c) { return c->getCurrentParams()->chatEnabled(); });
    }));
    QVERIFY(conferences[1]->getChatRoom());
    // C leaves the conference: out of its chat too.
    auto cRoom = conferences[2]->getChatRoom();
    cCall->terminate();
    QVERIFY(run([&] { return cRoom->getState() == ChatRoom::State::Terminated; }));
    QCOMPARE(cRoom->getHistorySize(static_cast<int>(ChatRoom::HistoryFilter::ChatMessage)), 2);
    // The ended call's log is a conference's, with the conference's room, and no meeting (none at that address).
    QVERIFY(run([&] { return cCall->getState() == Call::State::Released; }));
    auto log = cCall->getCallLog();
    QVERIFY(log->wasConference());
    QCOMPARE(log->getChatRoom(), cRoom);
    QCOMPARE(log->getConferenceInfo(), nullptr);
    auto stored = mC->getCallLogs();
    QVERIFY(!stored.empty() && stored.front()->wasConference());
}

void TalvioMeetingsTest::focusOutOfReachForAWhile() {
    // The focus takes calls but answers its subscriptions "480 Temporarily Unavailable" (Retry-After: 1) eight times:
    // the conference asks again until it follows it.
    mFocus->unavailableSubscriptions = 8;
    auto params = mA->createConferenceParams(nullptr);
    params->setConferenceFactoryAddress(Address::parse(mFocus->conferenceFactory()));
    auto conference = mA->createConferenceWithParams(params);
    QVERIFY(conference);
    QVERIFY(run([&] { return conference->getState() == Conference::State::Created; }));
    auto bCall = join(mB, conference->getConferenceAddress());
    QVERIFY(run([&] { return running(bCall); }));
    QVERIFY(run([&] { return conference->getParticipantList().size() == 1; }, 30000));
    QCOMPARE(mFocus->unavailableSubscriptions, 0);
    QCOMPARE(conference->getParticipantList().front()->getAddress()->getUsername(), std::string("b"));
}

namespace {

std::shared_ptr<ConferenceInfo> meetingFromCalendar(const std::string &text) {
    auto content = std::make_shared<Content>();
    content->setType("text");
    content->setSubtype("calendar");
    content->setBody(text);
    return Factory::get()->createConferenceInfoFromIcalendarContent(content);
}

std::string calendar(const std::string &event, const std::string &components = {}) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\n" + components +
           "BEGIN:VEVENT\r\nUID:zone-test\r\nX-CONFURI:sip:meeting@127.0.0.1\r\n" + event +
           "SUMMARY:Zones\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A zone another writer defines by its rules only, under a name of its own (one hour east of UTC, two in summer).
const char *WesternEurope = "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
                            "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                            "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                            "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                            "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

} // namespace

// The iCalendar library is loaded by the first meeting that needs a time zone, not with the cores: a core that reads
// none (in a call, most of its life) does not map it, nor the ICU libraries it brings. First: no zone read before.
void TalvioMeetingsTest::libicalLoadedByTheFirstZone() {
    auto mapped = []() {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libical.so");
    };
    QVERIFY(!mapped());
    auto utc = meetingFromCalendar(calendar("DTSTART:20261218T143000Z\r\nDURATION:PT45M\r\n"));
    QVERIFY(utc);
    QVERIFY(!mapped());
    auto paris = meetingFromCalendar(calendar("DTSTART;TZID=Europe/Paris:20261218T143000\r\nDURATION:PT45M\r\n"));
    QVERIFY(paris);
    QCOMPARE(paris->getDateTime(), time_t(1797600600));
    QVERIFY(mapped());
}

// A received invitation's start read at the instant its zone gives: a zone of the system's database by its name
// (kept as the meeting's zone), the calendar's own VTIMEZONE for a name the system does not know, this machine's
// clock for a floating time; a zone nothing defines (or a name that points out of the database) read as UTC.
void TalvioMeetingsTest::timeZonesOfInvitations_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("components");
    QTest::addColumn<qlonglong>("start");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<int>("minutes");
    const QString end = QStringLiteral("DURATION:PT45M\r\n");
    QTest::newRow("UTC") << "DTSTART:20261218T143000Z\r\n" + end << "" << 1797604200LL << "" << 45;
    QTest::newRow("Paris in winter") << "DTSTART;TZID=Europe/Paris:20261218T143000\r\n" + end << "" << 1797600600LL
                                     << "Europe/Paris" << 45;
    QTest::newRow("Paris in summer") << "DTSTART;TZID=Europe/Paris:20260718T143000\r\n" + end << "" << 1784377800LL
                                     << "Europe/Paris" << 45;
    QTest::newRow("half an hour off") << "DTSTART;TZID=\"Asia/Kolkata\":20261218T143000\r\n" + end << "" << 1797584400LL
                                      << "Asia/Kolkata" << 45;
    QTest::newRow("the calendar's zone in winter") << "DTSTART;TZID=W. Europe Standard Time:20261218T143000\r\n" + end
                                                   << WesternEurope << 1797600600LL << "" << 45;
    QTest::newRow("the calendar's zone in summer") << "DTSTART;TZID=W. Europe Standard Time:20260718T143000\r\n" + end
                                                   << WesternEurope << 1784377800LL << "" << 45;
    QTest::newRow("end in another zone") << "DTSTART;TZID=Europe/Paris:20261218T143000\r\n"
                                            "DTEND;TZID=Europe/London:20261218T140000\r\n"
                                         << "" << 1797600600LL << "Europe/Paris" << 30;
    QTest::newRow("floating, read in Tokyo") << "DTSTART:20261218T143000\r\n" + end << "" << 1797571800LL << "" << 45;
    // Rules no zone has (a change every minute since 1601) would take hours to work out: the zone is left aside.
    const QString everyMinute =
            QString::fromLatin1(WesternEurope).replace("FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10", "FREQ=MINUTELY");
    QTest::newRow("the calendar's zone changing every minute")
            << "DTSTART;TZID=W. Europe Standard Time:20261218T143000\r\n" + end << everyMinute << 1797604200LL << ""
            << 45;
    QTest::newRow("zone nothing defines")
            << "DTSTART;TZID=Mars/Olympus:20261218T143000\r\n" + end << "" << 1797604200LL << "" << 45;
    QTest::newRow("name out of the database")
            << "DTSTART;TZID=../../../../etc/localtime:20261218T143000\r\n" + end << "" << 1797604200LL << "" << 45;
}

void TalvioMeetingsTest::timeZonesOfInvitations() {
    QFETCH(QString, event);
    QFETCH(QString, components);
    QFETCH(qlonglong, start);
    QFETCH(QString, zone);
    QFETCH(int, minutes);
    // A floating time is the reader's clock: this machine reads in Tokyo for the test.
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Asia/Tokyo");
    ::tzset();
    auto info = meetingFromCalendar(calendar(event.toStdString(), components.toStdString()));
    if (hadZone)
        qputenv("TZ", oldZone);
    else
        qunsetenv("TZ");
    ::tzset();
    QVERIFY(info);
    QCOMPARE(static_cast<qlonglong>(info->getDateTime()), start);
    QCOMPARE(QString::fromStdString(info->getTimeZone()), zone);
    QCOMPARE(info->getDuration(), static_cast<unsigned int>(minutes));
}

// A meeting set in a zone is sent with its start in that zone (with the zone's VTIMEZONE) and read back at the same
// instant in the same zone, also by a reader that knows the zone only from the invitation; a zone the system does not
// have is refused, and the meeting stored keeps its zone across a restart.
void TalvioMeetingsTest::timeZoneWrittenAndReadBack() {
    auto info = Factory::get()->createConferenceInfo();
    info->setUri(Address::parse("sip:meeting@127.0.0.1"));
    info->setSubject("Zones");
    info->setDateTime(1797584400); // 2026-12-18 09:00 UTC, 14:30 in Kolkata
    info->setDuration(60);
    QVERIFY(!info->setTimeZone("Mars/Olympus"));
    QVERIFY(!info->setTimeZone("../etc/passwd"));
    QCOMPARE(info->getTimeZone(), std::string());
    QVERIFY(info->setTimeZone("Asia/Kolkata"));
    const std::string text = info->getIcalendarString();
    QVERIFY2(text.find("DTSTART;TZID=Asia/Kolkata:20261218T143000\r\n") != std::string::npos, text.c_str());
    QVERIFY2(text.find("TZOFFSETTO:+0530\r\n") != std::string::npos, text.c_str());
    auto back = meetingFromCalendar(text);
    QVERIFY(back);
    QCOMPARE(back->getDateTime(), time_t(1797584400));
    QCOMPARE(back->getTimeZone(), std::string("Asia/Kolkata"));
    QCOMPARE(back->getDuration(), 60u);
    // A reader without that name in its database takes the invitation's VTIMEZONE.
    std::string renamed = text;
    for (size_t at; (at = renamed.find("Asia/Kolkata")) != std::string::npos;)
        renamed.replace(at, 12, "India Standard");
    auto byRules = meetingFromCalendar(renamed);
    QVERIFY(byRules);
    QCOMPARE(byRules->getDateTime(), time_t(1797584400));
    QCOMPARE(byRules->getTimeZone(), std::string());

    // Stored with A's meetings: the zone comes back after a restart.
    auto scheduler = mA->createConferenceScheduler(mA->getDefaultAccount());
    auto log = std::make_shared<SchedulerLog>();
    scheduler->addListener(log);
    info->setUri(nullptr);
    info->setOrganizer(mCores->addressOf(mA));
    info->addParticipant(Factory::get()->createParticipantInfo(mCores->addressOf(mB)));
    scheduler->setInfo(info);
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    // The conference server reads the booking in the meeting's zone.
    QCOMPARE(mFocus->room(scheduler->getInfo()->getUri()->asStringUriOnly())->meeting.start, time_t(1797584400));
    QCOMPARE(mFocus->room(scheduler->getInfo()->getUri()->asStringUriOnly())->meeting.timeZone,
             std::string("Asia/Kolkata"));
    mFocus->answerWhile([this] { mFocus->step(); }, [this] { mA->stop(); });
    mA->start();
    auto stored = meetingOf(mA);
    QVERIFY(stored);
    QCOMPARE(stored->getTimeZone(), std::string("Asia/Kolkata"));
    QCOMPARE(stored->getDateTime(), time_t(1797584400));
}

namespace {

struct Yuv {
    int y, u, v;
};
constexpr Yuv Red{81, 90, 240}, Green{145, 54, 34}, Blue{41, 240, 110};

// The mean colour of a rectangle of the window's newest picture.
Yuv colourAt(const talvio_test::FrameWatch &window, int x0, int y0, int x1, int y1) {
    auto frame = window.sink()->frame();
    if (!frame || frame->width() < x1 || frame->height() < y1) return {0, 0, 0};
    long sums[3] = {0, 0, 0}, counts[3] = {0, 0, 0};
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        for (int y = y0 >> shift; y < y1 >> shift; ++y)
            for (int x = x0 >> shift; x < x1 >> shift; ++x) {
                sums[plane] += frame->plane(plane)[static_cast<size_t>(y) * frame->stride(plane) + x];
                ++counts[plane];
            }
    }
    return {int(sums[0] / counts[0]), int(sums[1] / counts[1]), int(sums[2] / counts[2])};
}
bool near(const Yuv &c, const Yuv &wanted) {
    return std::abs(c.y - wanted.y) < 25 && std::abs(c.u - wanted.u) < 25 && std::abs(c.v - wanted.v) < 25;
}

bool writePicture(const QString &path, const QByteArray &rgb) {
    QFile ppm(path);
    if (!ppm.open(QIODevice::WriteOnly)) return false;
    ppm.write("P6\n64 48\n255\n");
    for (int i = 0; i < 64 * 48; ++i)
        ppm.write(rgb);
    return true;
}

} // namespace

// Video through the focus: three cores join a meeting with video, each sending a picture of its own colour; the focus
// sends each its grid of the two others (its own picture never), and every side's conference lists the devices'
// video as available.
void TalvioMeetingsTest::videoThroughTheFocus() {
    auto log = std::make_shared<SchedulerLog>();
    auto scheduler = schedule(log, ::time(nullptr));
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    const auto uri = scheduler->getInfo()->getUri();
    const std::map<std::string, std::pair<QByteArray, Yuv>> colours = {{"a", {QByteArray("\xff\x00\x00", 3), Red}},
                                                                       {"b", {QByteArray("\x00\xff\x00", 3), Green}},
                                                                       {"c", {QByteArray("\x00\x00\xff", 3), Blue}}};
    std::map<std::string, std::shared_ptr<Call>> calls;
    for (const auto &[name, core] : {std::pair{"a", mA}, std::pair{"b", mB}, std::pair{"c", mC}}) {
        QCOMPARE(core->setVideoDevice("StaticImage: Static picture"), 0);
        auto params = core->createCallParams(nullptr);
        params->setAccount(core->getDefaultAccount());
        params->enableVideo(true);
        calls[name] = core->inviteAddressWithParams(uri, params);
        QVERIFY(calls[name]);
    }
    QVERIFY(run(
            [&] { return std::all_of(calls.begin(), calls.end(), [](const auto &c) { return running(c.second); }); }));
    std::map<std::string, std::unique_ptr<talvio_test::FrameWatch>> windows;
    for (const auto &[name, call] : calls) {
        QVERIFY2(call->getCurrentParams()->videoEnabled(), name.c_str());
        const QString picture = mDir.filePath(QStringLiteral("%1-%2.ppm").arg(QString::fromStdString(name)).arg(mRun));
        QVERIFY(writePicture(picture, colours.at(name).first));
        auto source = Factory::get()->createVideoSourceDescriptor();
        source->setImage(picture.toStdString());
        QCOMPARE(call->setVideoSource(source), 0);
        windows[name] = std::make_unique<talvio_test::FrameWatch>(call->createNativeVideoWindowId());
        call->setNativeVideoWindowId(windows[name]->id());
    }
    // Each grid: the two others side by side (in the order they joined), each in its half.
    const auto sees = [&](const std::string &name) {
        const auto &window = *windows[name];
        const Yuv left = colourAt(window, 100, 200, 220, 280), right = colourAt(window, 420, 200, 540, 280);
        std::vector<Yuv> others;
        for (const auto &[other, colour] : colours)
            if (other != name) others.push_back(colour.second);
        return (near(left, others[0]) && near(right, others[1])) || (near(left, others[1]) && near(right, others[0]));
    };
    QVERIFY(run([&] { return sees("a") && sees("b") && sees("c"); }, 20000));
    for (const auto &[name, window] : windows) {
        const Yuv own = colours.at(name).second;
        QVERIFY2(!near(colourAt(*window, 100, 200, 220, 280), own) && !near(colourAt(*window, 420, 200, 540, 280), own),
                 name.c_str());
        QCOMPARE(window->width(), 640);
    }
    // Every side's conference: each device's video available.
    QVERIFY(run([&] {
        for (const auto &[name, call] : calls) {
            auto conference = call->getConference();
            if (!conference || conference->getParticipantDeviceList().size() != 3) return false;
            for (const auto &device : conference->getParticipantDeviceList())
                if (!device->getStreamAvailability(StreamType::Video)) return false;
        }
        return true;
    }));
    for (const auto &[name, call] : calls)
        call->terminate();
    QVERIFY(run([&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0 && mC->getCallsNb() == 0; }));
}

// Each device's own pictures through a focus that forwards them: every side's window of each other device shows
// that device's colour (never the grid, never its own), the call's window keeps the grid, a side on hold has no
// video of the others, and when a member stops its video the focus takes its line away while the others' pictures go
// on. Directly, and with the cores and the focus behind kamailio (every call challenged and routed).
void TalvioMeetingsTest::deviceVideoThroughTheFocus_data() {
    QTest::addColumn<bool>("behindRegistrar");
    QTest::newRow("direct") << false;
    QTest::newRow("through kamailio") << true;
}

void TalvioMeetingsTest::deviceVideoThroughTheFocus() {
    QFETCH(bool, behindRegistrar);
    std::unique_ptr<kamailio::Registrar> registrar;
    if (behindRegistrar) {
        registrar = std::make_unique<kamailio::Registrar>();
        registrar->authenticateCalls = true;
        QString error;
        QVERIFY2(registrar->start(error), qPrintable(error));
        mFocus = std::make_unique<focus_test::Focus>();
        mFocus->registrar = "127.0.0.1:" + std::to_string(registrar->port);
        mFocus->password = kamailio::Registrar::Password;
        QVERIFY(mFocus->start());
        QVERIFY(mFocus->registerUser("conference-factory", [] {}));
        for (const auto &[core, name] : {std::pair{mA, "a"}, std::pair{mB, "b"}, std::pair{mC, "c"}}) {
            auto account = registrar->addAccount(core, name);
            QVERIFY(account);
            auto params = account->getParams()->clone();
            params->setAudioVideoConferenceFactoryAddress(Address::parse(mFocus->conferenceFactory()));
            account->setParams(params);
            QVERIFY(run([&] { return account->getState() == RegistrationState::Ok; }));
        }
    }
    mFocus->forwardVideo = true;
    auto log = std::make_shared<SchedulerLog>();
    auto scheduler = schedule(log, ::time(nullptr));
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    const auto uri = scheduler->getInfo()->getUri();
    if (registrar) QCOMPARE(uri->getPort(), registrar->port); // the meeting is a user of the registrar's domain
    const std::map<std::string, std::pair<QByteArray, Yuv>> colours = {{"a", {QByteArray("\xff\x00\x00", 3), Red}},
                                                                       {"b", {QByteArray("\x00\xff\x00", 3), Green}},
                                                                       {"c", {QByteArray("\x00\x00\xff", 3), Blue}}};
    std::map<std::string, std::shared_ptr<Call>> calls;
    for (const auto &[name, core] : {std::pair{"a", mA}, std::pair{"b", mB}, std::pair{"c", mC}}) {
        QCOMPARE(core->setVideoDevice("StaticImage: Static picture"), 0);
        auto params = core->createCallParams(nullptr);
        params->setAccount(core->getDefaultAccount());
        params->enableVideo(true);
        calls[name] = core->inviteAddressWithParams(uri, params);
        QVERIFY(calls[name]);
    }
    QVERIFY(run([&] {
        return std::all_of(calls.begin(), calls.end(), [](const auto &c) {
            return running(c.second) && c.second->getConference() &&
                   c.second->getConference()->getParticipantDeviceList().size() == 3;
        });
    }));
    std::map<std::string, std::unique_ptr<talvio_test::FrameWatch>> grids;
    for (const auto &[name, call] : calls) {
        const QString picture = mDir.filePath(QStringLiteral("%1-%2.ppm").arg(QString::fromStdString(name)).arg(mRun));
        QVERIFY(writePicture(picture, colours.at(name).first));
        auto source = Factory::get()->createVideoSourceDescriptor();
        source->setImage(picture.toStdString());
        QCOMPARE(call->setVideoSource(source), 0);
        grids[name] = std::make_unique<talvio_test::FrameWatch>(call->createNativeVideoWindowId());
        call->setNativeVideoWindowId(grids[name]->id());
    }
    // The window of each other device, on every side (viewer, sender).
    std::map<std::pair<std::string, std::string>, std::unique_ptr<talvio_test::FrameWatch>> windows;
    for (const auto &[name, call] : calls)
        for (const auto &device : call->getConference()->getParticipantDeviceList()) {
            const std::string sender = device->getAddress()->getUsername();
            if (sender == name) continue;
            auto &window = windows[{name, sender}];
            window = std::make_unique<talvio_test::FrameWatch>(device->createNativeVideoWindowId());
            device->setNativeVideoWindowId(window->id());
        }
    QCOMPARE(windows.size(), size_t(6));
    // The sender's own picture (until the device's line runs, a window may show the conference's mixed picture).
    const auto shows = [&](const std::string &viewer, const std::string &sender) {
        const auto &window = *windows[{viewer, sender}];
        return window.width() == 64 && near(colourAt(window, 16, 12, 48, 36), colours.at(sender).second);
    };
    QVERIFY(run(
            [&] {
                for (const auto &[key, window] : windows)
                    if (!shows(key.first, key.second)) return false;
                return true;
            },
            20000));
    // Each at the size its sender sends (its 64x48 picture), not a tile of a grid.
    for (const auto &[key, window] : windows)
        QCOMPARE(window->width(), 64);
    // Each device's pictures have a stream label of their own, the same on every side.
    std::map<std::string, std::string> labels; // device user -> label
    for (const auto &[name, call] : calls)
        for (const auto &device : call->getConference()->getParticipantDeviceList()) {
            const std::string user = device->getAddress()->getUsername();
            QVERIFY2(!device->getVideoLabel().empty(), user.c_str());
            QCOMPARE(labels.emplace(user, device->getVideoLabel()).first->second, device->getVideoLabel());
        }
    QCOMPARE(labels.size(), size_t(3));
    QCOMPARE((std::set<std::string>{labels["a"], labels["b"], labels["c"]}.size()), size_t(3));
    // Every side's devices have their video available (their streams run).
    QVERIFY(run([&] {
        for (const auto &[name, call] : calls)
            for (const auto &device : call->getConference()->getParticipantDeviceList())
                if (!device->getStreamAvailability(StreamType::Video)) return false;
        return true;
    }));
    // The call's window still has the grid of the two others.
    QVERIFY(run([&] { return grids["a"]->width() == 640 && grids["b"]->width() == 640; }));
    const auto available = [&](const std::string &viewer, const std::string &sender) {
        for (const auto &device : calls[viewer]->getConference()->getParticipantDeviceList())
            if (device->getAddress()->getUsername() == sender) return device->getStreamAvailability(StreamType::Video);
        return false;
    };
    // A puts the conference on hold: its side receives no pictures and says so; resumed, they are back.
    QVERIFY(run([&] { return !mFocus->reoffering(); }));
    QCOMPARE(calls["a"]->pause(), 0);
    QVERIFY(run([&] { return calls["a"]->getState() == Call::State::Paused; }));
    QVERIFY(run([&] { return !available("a", "b") && !available("a", "c"); }));
    QCOMPARE(calls["a"]->resume(), 0);
    QVERIFY(run([&] { return available("a", "b") && available("a", "c") && running(calls["a"]); }));
    // C takes its video off (its call still offers it, it receives none): the others' devices on its side have no
    // video available any more although the focus still says they send some; C's own is gone from every side.
    QVERIFY(run([&] { return !mFocus->reoffering() && running(calls["a"]) && running(calls["c"]); }));
    {
        auto params = mC->createCallParams(calls["c"]);
        params->enableVideo(false);
        QCOMPARE(calls["c"]->update(params), 0);
    }
    QVERIFY(run([&] {
        return !available("c", "a") && !available("c", "b") && !available("a", "c") && !available("b", "c") &&
               available("a", "b") && available("b", "a");
    }));
    for (const auto &device : calls["c"]->getConference()->getParticipantDeviceList())
        if (device->getAddress()->getUsername() != "c")
            QCOMPARE(device->getStreamCapability(StreamType::Video), MediaDirection::SendRecv);
    // C leaves (its pictures already gone when it took its video off): A and B still see each other.
    QVERIFY(run([&] { return !mFocus->reoffering(); }));
    calls["c"]->terminate();
    QVERIFY(run([&] { return mC->getCallsNb() == 0; }));
    const auto &aB = *windows[std::pair<std::string, std::string>("a", "b")];
    const auto &bA = *windows[std::pair<std::string, std::string>("b", "a")];
    const auto &aC = *windows[std::pair<std::string, std::string>("a", "c")];
    const int aSeesB = aB.frames(), bSeesA = bA.frames(), aSeesC = aC.frames();
    QVERIFY(run([&] { return aB.frames() > aSeesB + 5 && bA.frames() > bSeesA + 5; }));
    QVERIFY(shows("a", "b") && shows("b", "a"));
    QVERIFY(aC.frames() <= aSeesC + 2); // nothing more of C
    // The end: no more offers while the others hang up.
    QVERIFY(run([&] { return !mFocus->reoffering(); }));
    mFocus->forwardVideo = false;
    for (const auto &name : {"a", "b"})
        calls[name]->terminate();
    QVERIFY(run([&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0; }));
    if (registrar) {
        for (auto *core : {&mA, &mB, &mC}) {
            mFocus->answerWhile([this] { mFocus->step(); }, [core] { (*core)->stop(); });
            core->reset();
        }
    }
}

void TalvioMeetingsTest::screenSharedThroughTheFocus() {
    auto log = std::make_shared<SchedulerLog>();
    auto scheduler = schedule(log, ::time(nullptr));
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    const auto uri = scheduler->getInfo()->getUri();
    std::map<std::string, std::shared_ptr<Call>> calls;
    for (const auto &[name, core] : {std::pair{"a", mA}, std::pair{"b", mB}, std::pair{"c", mC}}) {
        calls[name] = join(core, uri);
        QVERIFY(calls[name]);
    }
    QVERIFY(run([&] {
        return std::all_of(calls.begin(), calls.end(), [](const auto &c) {
            return running(c.second) && c.second->getConference() &&
                   c.second->getConference()->getParticipantDeviceList().size() == 3;
        });
    }));
    // Who shares, as every side's conference says ("" for nobody).
    const auto sharer = [&](const std::string &name) {
        auto device = calls[name]->getConference()->getScreenSharingParticipantDevice();
        return device && device->screenSharingEnabled() ? device->getAddress()->getUsername() : std::string();
    };
    const auto everySideSays = [&](const std::string &who) {
        return sharer("a") == who && sharer("b") == who && sharer("c") == who;
    };
    QVERIFY(everySideSays(""));
    auto bLog = std::make_shared<ConferenceLog>();
    calls["b"]->getConference()->addListener(bLog);
    // B starts sharing, as the conference's Share asks its call: the focus learns it and tells every side, B too.
    auto params = mB->createCallParams(calls["b"]);
    params->enableScreenSharing(true);
    params->enableVideo(true);
    params->setVideoDirection(MediaDirection::SendRecv);
    QCOMPARE(calls["b"]->update(params), 0);
    QVERIFY(run([&] { return everySideSays("b"); }));
    QVERIFY(bLog->sharing >= 1);
    // C cannot take it over while B shares.
    auto cParams = mC->createCallParams(calls["c"]);
    cParams->enableScreenSharing(true);
    cParams->enableVideo(true);
    QCOMPARE(calls["c"]->update(cParams), 0);
    runFor(500);
    QVERIFY(everySideSays("b"));
    // B stops: nobody shares any more.
    params = mB->createCallParams(calls["b"]);
    params->enableScreenSharing(false);
    QCOMPARE(calls["b"]->update(params), 0);
    QVERIFY(run([&] { return everySideSays(""); }));
    for (const auto &[name, call] : calls)
        call->terminate();
    QVERIFY(run([&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0 && mC->getCallsNb() == 0; }));
}

// A focus that offers far more device lines than the grid shows, a label twice and labels that are no tokens gets at
// most 16 of them answered: the rest refused (port 0), the call carries on.
void TalvioMeetingsTest::deviceVideoLinesBounded() {
    mFocus->forwardVideo = true;
    auto log = std::make_shared<SchedulerLog>();
    auto scheduler = schedule(log, ::time(nullptr));
    QVERIFY(run([&] { return scheduler->getState() == ConferenceScheduler::State::Ready; }));
    QCOMPARE(mA->setVideoDevice("StaticImage: Static picture"), 0);
    auto params = mA->createCallParams(nullptr);
    params->setAccount(mA->getDefaultAccount());
    params->enableVideo(true);
    auto call = mA->inviteAddressWithParams(scheduler->getInfo()->getUri(), params);
    QVERIFY(call);
    QVERIFY(run([&] { return running(call) && call->getConference() && !mFocus->reoffering(); }));
    // First a label, the same again, one of 65 bytes, one with a character no token has, then 199 more.
    std::vector<std::string> labels = {"dev0", "dev0", std::string(65, 'x'), "dev/bad"};
    for (int i = 1; i < 200; ++i)
        labels.push_back("dev" + std::to_string(i));
    mFocus->extraDeviceLabels = labels;
    const int before = mFocus->reoffersAnswered;
    mFocus->reofferAll();
    QVERIFY(run([&] { return mFocus->reoffersAnswered > before; }));
    talvio::SessionDescription answer;
    std::string reason;
    QVERIFY2(talvio::parseSdp(mFocus->lastReofferAnswer, answer, reason), reason.c_str());
    // Sound, grid, then the lines above in their order.
    QCOMPARE(answer.media.size(), labels.size() + 2);
    QVERIFY(answer.media[2].port != 0);
    for (size_t i : {3, 4, 5})
        QVERIFY2(answer.media[i].port == 0, labels[i - 2].c_str());
    size_t answered = 0;
    for (size_t i = 2; i < answer.media.size(); ++i)
        if (answer.media[i].port != 0) ++answered;
    QCOMPARE(answered, size_t(16));
    QVERIFY(answer.media[6 + 14].port != 0); // dev15, the 16th
    QCOMPARE(answer.media[6 + 15].port, 0ul);
    QVERIFY(running(call));
    mFocus->extraDeviceLabels.clear();
    call->terminate();
    QVERIFY(run([&] { return mA->getCallsNb() == 0; }));
}

// A peer that only says it is a conference's focus (isfocus in its Contact) gets its labelled video lines refused:
// only the call's own video line is answered.
void TalvioMeetingsTest::deviceVideoOnlyFromAConference() {
    QCOMPARE(mB->setVideoDevice("StaticImage: Static picture"), 0);
    int localPort = 0;
    const int sock = talvio_test::loopbackUdpSocket(localPort);
    QVERIFY(sock >= 0);
    const int port = mB->getListeningPort(TransportType::Udp);
    QByteArray sdp = "v=0\r\no=peer 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                     "m=audio 40000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n"
                     "m=video 40002 RTP/AVP 97\r\na=rtpmap:97 VP8/90000\r\n";
    for (int i = 0; i < 3; ++i)
        sdp += "m=video " + QByteArray::number(40004 + 2 * i) + " RTP/AVP 97\r\na=rtpmap:97 VP8/90000\r\na=label:dev" +
               QByteArray::number(i) + "\r\na=sendonly\r\n";
    talvio_test::sendToLoopback(sock, port,
                                talvio_test::rawInvite(port, localPort, QStringLiteral("room"), QStringLiteral("b"),
                                                       sdp, QStringLiteral(";isfocus")));
    QVERIFY(run([&] { return mB->getCallsNb() == 1; }));
    auto incoming = mB->getCalls().front();
    auto params = mB->createCallParams(incoming);
    params->enableVideo(true);
    QCOMPARE(incoming->acceptWithParams(params), 0);
    QByteArray ok;
    QVERIFY(run([&] { return talvio_test::receivedFinalAnswer(sock, ok); }));
    QVERIFY2(ok.startsWith("SIP/2.0 200"), ok.constData());
    ::close(sock);
    talvio::SessionDescription answer;
    std::string reason;
    const QByteArray body = ok.mid(ok.indexOf("\r\n\r\n") + 4);
    QVERIFY2(talvio::parseSdp(body.toStdString(), answer, reason), reason.c_str());
    QCOMPARE(answer.media.size(), size_t(5));
    QVERIFY2(answer.media[1].port != 0, body.constData()); // the call's own video
    for (size_t i = 2; i < 5; ++i)
        QVERIFY2(answer.media[i].port == 0, body.constData());
    incoming->terminate();
    QVERIFY(run([&] { return mB->getCallsNb() == 0; }));
}

QTEST_GUILESS_MAIN(TalvioMeetingsTest)
#include "tst_talvio_meetings.moc"
