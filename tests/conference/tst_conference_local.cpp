// The conference core over a local conference of three SIP cores on 127.0.0.1: what it reads of the conference
// when made, and the device, admin and speaker events it follows while the others talk; and the conference model's
// recording and sound-device requests reaching that conference.
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceModel.hpp"
#include "conference/ParticipantDeviceCore.hpp"

#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace talvio;

namespace {
// A second of a sine at 8 kHz in a 16-bit mono WAV file, played in a loop by the file capture device.
bool writeTone(const QString &path, double frequency, double amplitude) {
    QByteArray samples;
    for (int i = 0; i < 8000; ++i) {
        // The amplitude is a share of full scale: 0.45 peaks at about 14745 of 32767, and 0 writes
        // pure silence. With a whole number of hertz the second holds whole periods, so the loop
        // joins its end to its start without a jump.
        const auto v = qint16(amplitude * 32767 * std::sin(2 * M_PI * frequency * i / 8000));
        // Low byte first, as WAV stores 16-bit samples; the 8000 samples become 16000 bytes.
        samples.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    // The low bytes of a number, least significant first, as the header fields need them: le(8000,
    // 4) gives 40 1F 00 00 in hexadecimal.
    auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
        return out;
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The RIFF size leaves out its own first 8 bytes: 36 of remaining header plus 16000 of
    // samples, 16036. The byte rate of 16000 is 8000 samples of 2 bytes; changing the rate or the
    // sample width means changing these fields together.
    file.write("RIFF" + le(36 + samples.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
               le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(samples.size(), 4) + samples);
    return true;
}
} // namespace

// Qt Test runs the slots in the order they are declared, and both tests use the same three cores:
// what the first leaves running, the second has to end before it calls again.
class TestConferenceLocal : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    // A hosts the conferences and places the calls; B and C answer them. They advance when
    // runUntil iterates them, so a wait that does not go through it sees no progress.
    std::shared_ptr<Core> mA, mB, mC;

    // Starts a core with its own settings and database, the tone file as microphone and the null
    // device as speaker. Gives null when the settings cannot be written or the core does not
    // start; initTestCase checks for that.
    std::shared_ptr<Core> makeCore(const QString &name, const QString &tone) {
        QFile rc(mDir.filePath(name + ".rc"));
        if (!rc.open(QIODevice::WriteOnly)) return nullptr;
        rc.write(QStringLiteral("[storage]\nuri=%1\n[sound]\nfile_capture_device=%2\ntone_indications=0\n")
                         .arg(mDir.filePath(name + ".db"), tone)
                         .toUtf8());
        // Closed before the core is created, so that the settings are on disk when it reads them.
        rc.close();
        auto core = Factory::get()->createCore(mDir.filePath(name + ".rc").toStdString(),
                                               mDir.filePath("factory").toStdString(), nullptr);
        if (!core || core->start() != 0) return nullptr;
        for (const auto &d : core->getExtendedAudioDevices()) {
            if (d->getId() == "File: " + tone.toStdString()) core->setInputAudioDevice(d);
            if (d->getId() == "Null: Null") core->setOutputAudioDevice(d);
        }
        // Leaves PCMU as the sole audio codec, so the calls cannot settle on another one; it runs
        // at 8 kHz, the rate of the tone files.
        for (const auto &pt : core->getAudioPayloadTypes())
            pt->enable(pt->getMimeType() == "PCMU");
        return core;
    }

    // Iterates the cores and delivers what they posted to the conference core, until done holds.
    bool runUntil(const std::function<bool()> &done, int timeoutMs = 5000) {
        return talvio_test::iterateUntil(
                {mA, mB, mC},
                [&] {
                    // Delivered before the check, so that done sees what the last iteration posted
                    // to this thread.
                    QCoreApplication::processEvents();
                    return done();
                },
                timeoutMs);
    }

    // Calls a core from A and answers there, giving A's side of the call once its streams run, or
    // null at the first step that fails. The called core must have no call beforehand: the wait is
    // for exactly one, and the front one is accepted.
    std::shared_ptr<Call> callFromA(const std::shared_ptr<Core> &to) {
        const auto address = QStringLiteral("sip:guest@127.0.0.1:%1").arg(to->getListeningPort(TransportType::Udp));
        auto out = mA->inviteAddressWithParams(Address::parse(address.toStdString()), mA->createCallParams(nullptr));
        if (!out || !runUntil([&] { return to->getCallsNb() == 1; })) return nullptr;
        if (to->getCalls().front()->accept() != 0) return nullptr;
        return runUntil([&] { return out->getState() == Call::State::StreamsRunning; }) ? out : nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(!talvio_test::writeLoopbackFactory(mDir.path()).isEmpty());
        // A's file has amplitude 0, so the host is silent and the sound comes from B and C.
        QVERIFY(writeTone(mDir.filePath("a.wav"), 1500, 0));
        QVERIFY(writeTone(mDir.filePath("b.wav"), 700, 0.45));
        QVERIFY(writeTone(mDir.filePath("c.wav"), 1100, 0.45));
        mA = makeCore(QStringLiteral("a"), mDir.filePath("a.wav"));
        mB = makeCore(QStringLiteral("b"), mDir.filePath("b.wav"));
        mC = makeCore(QStringLiteral("c"), mDir.filePath("c.wav"));
        QVERIFY(mA && mB && mC);
    }

    void cleanupTestCase() {
        // Pointers to the members, so that reset empties the members themselves; a core that
        // initTestCase never made is skipped.
        for (auto *core : {&mA, &mB, &mC}) {
            if (*core) (*core)->stop();
            core->reset();
        }
    }

    void followsTheConference() {
        auto toB = callFromA(mB), toC = callFromA(mC);
        QVERIFY(toB && toC);
        auto params = mA->createConferenceParams(nullptr);
        params->setSubject("Design review");
        params->enableChat(true);
        auto conference = mA->createConferenceWithParams(params);
        QVERIFY(conference);
        auto core = ConferenceCore::create(conference);
        QCOMPARE(core->getSubject(), QStringLiteral("Design review"));
        QVERIFY(core->isChatEnabled());
        QVERIFY(!core->isRecording());
        QCOMPARE(core->getUri(), QString::fromStdString(conference->getConferenceAddress()->asStringUriOnly()));
        QVERIFY(!core->getUri().isEmpty());
        // The user's own device counts from the start.
        QCOMPARE(core->getParticipantDeviceCount(), 1);
        QVERIFY(!core->getActiveSpeakerDevice());

        // The spies are in place before anyone is added, so the first device's signal is counted
        // too.
        QSignalSpy added(core.get(), &ConferenceCore::participantDeviceAdded);
        QSignalSpy removed(core.get(), &ConferenceCore::participantDeviceRemoved);
        QSignalSpy admin(core.get(), &ConferenceCore::participantAdminStatusChanged);
        QCOMPARE(conference->addParticipants({toB, toC}), 2);
        // The user's own device plus B's and C's makes 3, while the signal comes for the two added
        // ones.
        QVERIFY(runUntil([&] { return core->getParticipantDeviceCount() == 3 && added.count() == 2; }));
        QCOMPARE(added.first().first().value<std::shared_ptr<ParticipantDevice>>(),
                 conference->getParticipantDeviceList().front());

        // B and C talk: one of them becomes the speaker QML shows, by its address.
        QVERIFY(runUntil([&] {
            // There may be no speaker yet, or one without an address: the wait goes on until the
            // address is filled in and is not the conference's own.
            auto speaker = core->getActiveSpeakerDevice();
            return speaker && speaker->getAddress() != core->getUri() && !speaker->getAddress().isEmpty();
        }));
        QStringList remotes;
        for (const auto &device : conference->getParticipantDeviceList())
            remotes << QString::fromStdString(device->getAddress()->asStringUriOnly());
        QVERIFY(remotes.contains(core->getActiveSpeakerDevice()->getAddress()));
        // The handle read from the property is the reader's to delete, hence the scoped pointer;
        // it wraps the same device core that the getter returns.
        QScopedPointer<QObject> handle(core->property("activeSpeakerDevice").value<QObject *>());
        QVERIFY(handle);
        QCOMPARE(handle->property("core").value<ParticipantDeviceCore *>(), core->getActiveSpeakerDevice().get());

        QCOMPARE(conference->setParticipantAdminStatus(conference->getParticipantList().front(), true), 0);
        QVERIFY(runUntil([&] { return admin.count() == 1; }));

        QCOMPARE(conference->removeParticipant(toB), 0);
        QVERIFY(runUntil([&] { return core->getParticipantDeviceCount() == 2 && removed.count() == 1; }));
        // The removal signal carries a pointer to a const device, unlike the added one. The type
        // asked for must match, or the value comes out null.
        QVERIFY(!removed.first().first().value<std::shared_ptr<const ParticipantDevice>>()->isInConference());
        QCOMPARE(conference->terminate(), 0);
        // C's device goes with the conference: from 2 devices to the user's own, and a second
        // removal signal.
        QVERIFY(runUntil([&] { return core->getParticipantDeviceCount() == 1 && removed.count() == 2; }));
        core.reset();
        // Carries out deletions queued with deleteLater now, while the SIP cores still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void recordsAndMovesTheSound() {
        mA->terminateAllCalls(); // what the conference above let go of
        // callFromA counts on B and C having no call, so the calls of the previous test must be
        // gone on all three cores.
        QVERIFY(runUntil([&] { return mA->getCallsNb() == 0 && mB->getCallsNb() == 0 && mC->getCallsNb() == 0; }));
        auto toB = callFromA(mB), toC = callFromA(mC);
        QVERIFY(toB && toC);
        auto conference = mA->createConferenceWithParams(mA->createConferenceParams(nullptr));
        QVERIFY(conference);
        auto core = ConferenceCore::create(conference);
        auto model = core->getModel();
        QVERIFY(model);
        QCOMPARE(conference->addParticipants({toB, toC}), 2);
        QVERIFY(runUntil([&] { return core->getParticipantDeviceCount() == 3; }));

        // Recording without a file fails, and says so.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("The conference could not be recorded"));
        // No file is set yet, so the conference must stay unrecorded; the test also fails if the
        // warning announced above does not come.
        model->startRecording();
        QVERIFY(!conference->isRecording());
        const auto file = mDir.filePath(QStringLiteral("whole.wav"));
        model->setRecordFile(file.toStdString());
        QCOMPARE(conference->getRecordFile(), file.toStdString());
        model->startRecording();
        QVERIFY(conference->isRecording());
        // The condition never holds, so this simply runs the cores for 1.5 seconds, and the result
        // is ignored. That is about 24000 bytes of sound, against the 16044 asked for below.
        runUntil([] { return false; }, 1500);
        model->stopRecording();
        QVERIFY(!conference->isRecording());
        // A second of 8 kHz 16-bit sound at least, past the WAV header.
        QVERIFY2(QFileInfo(file).size() > 44 + 16000, qPrintable(QString::number(QFileInfo(file).size())));

        // The conference's own microphone and speaker: the core's stay; a device the core does not list is refused
        // and the unchanged device is reported.
        std::shared_ptr<AudioDevice> nullInput, nullOutput;
        for (const auto &d : mA->getExtendedAudioDevices()) {
            if (d->getId() != "Null: Null") continue;
            // Input and output share the id "Null: Null", so the capability tells them apart; one
            // device able to do both would serve as both.
            if (d->hasCapability(AudioDevice::Capabilities::CapabilityRecord)) nullInput = d;
            if (d->hasCapability(AudioDevice::Capabilities::CapabilityPlay)) nullOutput = d;
        }
        QVERIFY(nullInput && nullOutput);
        const auto coreInput = mA->getInputAudioDevice()->getId();
        QCOMPARE(model->getInputAudioDevice()->getId(), coreInput);
        QSignalSpy input(model.get(), &ConferenceModel::inputAudioDeviceChanged);
        QSignalSpy output(model.get(), &ConferenceModel::outputAudioDeviceChanged);
        // Made by hand, so it is not among the devices the core lists.
        auto unknown = std::make_shared<AudioDevice>("File", "/nowhere.wav", AudioDevice::Capabilities::CapabilityAll,
                                                     AudioDevice::Type::Unknown, std::weak_ptr<Config>());
        model->setInputAudioDevice(unknown);
        QCOMPARE(model->getInputAudioDevice()->getId(), coreInput);
        model->setInputAudioDevice(nullInput);
        model->setOutputAudioDevice(nullOutput);
        QCOMPARE(model->getInputAudioDevice()->getId(), std::string("Null: Null"));
        QCOMPARE(model->getOutputAudioDevice()->getId(), std::string("Null: Null"));
        // The conference moved to the null devices, while the core's own input stays where it was.
        QCOMPARE(mA->getInputAudioDevice()->getId(), coreInput);
        // Two input signals: the refused device reports the unchanged one, then the null device
        // reports itself. The output was set once, so it has one. The signals carry the device's
        // name ("Null"), not its id ("Null: Null").
        QCOMPARE(input.count(), 2);
        QCOMPARE(input.at(0).first().value<std::string>(), mA->getInputAudioDevice()->getDeviceName());
        QCOMPARE(input.at(1).first().value<std::string>(), std::string("Null"));
        QCOMPARE(output.count(), 1);
        QCOMPARE(output.at(0).first().value<std::string>(), std::string("Null"));

        QCOMPARE(conference->terminate(), 0);
        // Both remote devices have left, which takes the count from 3 to 1, before the conference
        // core is released.
        QVERIFY(runUntil([&] { return core->getParticipantDeviceCount() == 1; }));
        core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestConferenceLocal)
#include "tst_conference_local.moc"
