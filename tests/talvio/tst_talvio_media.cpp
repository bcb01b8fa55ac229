/*
 * Tests local players, recorders, the filter graph and the list of video devices without real
 * sound hardware. Tones are computed, written as WAV files and fed in through file devices, while
 * output goes to the Null device or to another file. Results are then compared sample by sample,
 * or as levels in decibels relative to full scale. Several checks depend on real time, because the
 * devices run at the pace of the sound. A core has to be iterated before a player's end is
 * reported, and a graph has to be detached from its ticker before it is taken apart.
 */
#include "talvio/media_graph.h"
#include "talvio/talvio.hh"

#include <QtTest>
#include <cmath>
#include <thread>

using namespace talvio;

namespace {

// Low byte first whatever the host's byte order, as WAV requires: 8000 is 0x1F40 and becomes 40
// 1F.
QByteArray le16(int v) {
    QByteArray b(2, 0);
    b[0] = char(v & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// A WAV file of the format around the data bytes.
QByteArray wavBytes(const QByteArray &data, int rate, int channels, int bits = 16, int tag = 1) {
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the data. The whole header is 44 bytes. For 8000 Hz
    // mono at 16 bits the byte rate is 16000 and the frame size 2. Nothing is validated, so the
    // tests can build broken headers too.
    return "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(tag) + le16(channels) + le32(rate) +
           le32(rate * channels * bits / 8) + le16(channels * bits / 8) + le16(bits) + "data" + le32(data.size()) +
           data;
}

// A sine of the amplitude (0..1 of full scale) at 440 Hz, mono.
std::vector<int16_t> sine(int rate, int ms, double amplitude) {
    // Multiplied before dividing, so that no samples are lost: 8000 * 300 / 1000 = 2400.
    std::vector<int16_t> s(static_cast<size_t>(rate) * ms / 1000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * 440.0 * i / rate)));
    return s;
}

QByteArray pcmBytes(const std::vector<int16_t> &samples) {
    QByteArray data;
    for (int16_t s : samples)
        data += le16(s);
    return data;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Samples of a 16-bit WAV file written by the library (44-byte header), with its rate and channels.
std::vector<int16_t> readWavSamples(const QString &path, int *rate = nullptr, int *channels = nullptr) {
    // Gives an empty vector when the file cannot be opened, is shorter than the header or does not
    // start with RIFF, and then leaves rate and channels as they were.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    if (all.size() < 44 || !all.startsWith("RIFF")) return {};
    // Each byte goes through uchar first; a plain char of 0x80 or more could be negative and its
    // sign would spill into the higher bits.
    auto u32 = [&](int at) {
        return quint32(uchar(all[at])) | quint32(uchar(all[at + 1])) << 8 | quint32(uchar(all[at + 2])) << 16 |
               quint32(uchar(all[at + 3])) << 24;
    };
    if (rate) *rate = int(u32(24));
    if (channels) *channels = uchar(all[22]);
    const quint32 size = u32(40);
    std::vector<int16_t> out;
    // Stops at whichever ends first, the size in the header or the file itself. Testing i + 1
    // leaves out an odd last byte.
    for (quint32 i = 0; i + 1 < size && 44 + i + 1 < quint32(all.size()); i += 2)
        out.push_back(int16_t(quint16(uchar(all[44 + i])) | quint16(uchar(all[45 + i])) << 8));
    return out;
}

// The root mean square in decibels, where full scale is 1. A sine has its amplitude divided by the
// square root of 2, so 0.5 gives 0.354, or -9.03. An empty input gives -120, the value that the
// library reports for silence.
double levelOf(const std::vector<int16_t> &s) {
    double sum = 0;
    for (int16_t v : s)
        sum += (v / 32768.0) * (v / 32768.0);
    return s.empty() ? -120.0 : 20 * std::log10(std::sqrt(sum / s.size()));
}

// Keeps the thread of the last call, so a test can tell that the end was reported on the thread
// that iterates.
struct EofCounter : PlayerListener {
    int count = 0;
    std::thread::id thread;
    std::shared_ptr<Player> last;
    void onEofReached(const std::shared_ptr<Player> &player) override {
        ++count;
        thread = std::this_thread::get_id();
        last = player;
    }
};

} // namespace

class TalvioMediaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void playerPlaysToNullAndReportsEndDuringIterate();
    void playerWritesEverySampleToTheFileDevice();
    void playerSeekPauseClose();
    void badFilesRefused_data();
    void badFilesRefused();
    void recorderRecordsTheFileDevice_data();
    void recorderRecordsTheFileDevice();
    void recorderFailures();
    void graphReportsLevels_data();
    void graphReportsLevels();
    void graphRefusesWhatItCannotDo();
    void videoDevicesAndDescriptors();

private:
    // Makes a core with a configuration file of its own under the given name. The core has already
    // been created when the file devices are written into its configuration, so they have to be
    // set before reloadSoundDevices() for the new list to include them.
    std::shared_ptr<Core> makeCore(const QString &name, const QString &captureFile = {},
                                   const QString &playbackFile = {}) {
        auto core = Factory::get()->createCore(mDir.filePath(name).toStdString(), "", nullptr);
        if (!captureFile.isEmpty())
            core->getConfig()->setString("sound", "file_capture_device", captureFile.toStdString());
        if (!playbackFile.isEmpty())
            core->getConfig()->setString("sound", "file_playback_device", playbackFile.toStdString());
        core->reloadSoundDevices();
        return core;
    }
    QString sineFile(const QString &name, int rate, int ms, double amplitude) {
        const QString path = mDir.filePath(name);
        writeFile(path, wavBytes(pcmBytes(sine(rate, ms, amplitude)), rate, 1));
        return path;
    }
    QTemporaryDir mDir;
};

void TalvioMediaTest::initTestCase() {
    QVERIFY(mDir.isValid());
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
}

void TalvioMediaTest::playerPlaysToNullAndReportsEndDuringIterate() {
    auto core = makeCore("rc-player");
    const QString file = sineFile("tone300.wav", 8000, 300, 0.5);
    auto player = core->createLocalPlayer("Null: Null", "", nullptr);
    QVERIFY(player);
    QCOMPARE(player->getSoundCard(), std::string("Null: Null"));
    auto listener = std::make_shared<EofCounter>();
    player->addListener(listener);
    QCOMPARE(player->open(file.toStdString()), 0);
    QCOMPARE(player->getDuration(), 300);
    // An opened file waits in Paused; start() is what sets it playing.
    QCOMPARE(player->getState(), Player::State::Paused);
    QVERIFY(!player->getIsVideoAvailable());

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(player->start(), 0);
    QCOMPARE(player->getState(), Player::State::Playing);
    // The Null device consumes at real time: nothing ends early, and the end waits for iterate.
    QTest::qSleep(600);
    // After 600 ms the 300 ms file has ended: the state and the position already show it, yet the
    // listener has heard nothing because the core has not been iterated.
    QCOMPARE(listener->count, 0);
    QCOMPARE(player->getState(), Player::State::Paused);
    QCOMPARE(player->getCurrentPosition(), 300);
    core->iterate();
    QCOMPARE(listener->count, 1);
    QCOMPARE(listener->thread, std::this_thread::get_id());
    QCOMPARE(listener->last, player);
    // The end is reported once, so a further iterate adds nothing.
    core->iterate();
    QCOMPARE(listener->count, 1);

    // Played again from the start; the end is not reached before the file's length has passed.
    timer.restart();
    // No seek is needed after the end: the start goes back to position 0.
    QCOMPARE(player->start(), 0);
    while (listener->count < 2 && timer.elapsed() < 3000) {
        core->iterate();
        QTest::qSleep(5);
    }
    QCOMPARE(listener->count, 2);
    // The limit is 50 ms below the file's length to leave room for timing.
    QVERIFY2(timer.elapsed() >= 250, qPrintable(QString::number(timer.elapsed())));

    // A removed listener hears nothing more.
    player->removeListener(listener);
    QCOMPARE(player->start(), 0);
    // Longer than the file, so the end has been reached by the time iterate runs.
    QTest::qSleep(450);
    core->iterate();
    QCOMPARE(listener->count, 2);
    player->close();
    QCOMPARE(player->getState(), Player::State::Closed);
}

void TalvioMediaTest::playerWritesEverySampleToTheFileDevice() {
    const QString out = mDir.filePath("played.wav");
    auto core = makeCore("rc-player-file", {}, out);
    const auto samples = sine(16000, 200, 0.25);
    const QString file = mDir.filePath("tone200.wav");
    QVERIFY(writeFile(file, wavBytes(pcmBytes(samples), 16000, 1)));
    auto player = core->createLocalPlayer(("File: " + out).toStdString(), "", nullptr);
    QCOMPARE(player->getSoundCard(), ("File: " + out).toStdString());
    auto listener = std::make_shared<EofCounter>();
    player->addListener(listener);
    QCOMPARE(player->open(file.toStdString()), 0);
    QCOMPARE(player->start(), 0);
    // The comma expression iterates the core at each poll and then yields the count; without that
    // the end would not be reported and the wait would time out.
    QTRY_COMPARE_WITH_TIMEOUT((core->iterate(), listener->count), 1, 3000);
    player->close();
    int rate = 0, channels = 0;
    // An exact comparison: all 3200 samples at the file's own rate, with none added, lost or
    // altered at either end.
    QCOMPARE(readWavSamples(out, &rate, &channels), samples);
    QCOMPARE(rate, 16000);
    QCOMPARE(channels, 1);

    // A playback file device never replaces a file that is not a WAV file.
    const QString precious = mDir.filePath("notes.txt");
    QVERIFY(writeFile(precious, "keep me"));
    auto guarded = makeCore("rc-player-guard", {}, precious);
    auto refused = guarded->createLocalPlayer(("File: " + precious).toStdString(), "", nullptr);
    // Opening concerns the source file and succeeds; the refusal comes when start() has to open
    // the output device.
    QCOMPARE(refused->open(file.toStdString()), 0);
    QCOMPARE(refused->start(), -1);
    QFile kept(precious);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));

    // An unknown card name falls back on the current playback device.
    auto fallback = core->createLocalPlayer("ALSA: no such card", "", nullptr);
    QVERIFY(fallback);
    QCOMPARE(fallback->getSoundCard(), core->getDefaultOutputAudioDevice()->getId());
}

void TalvioMediaTest::playerSeekPauseClose() {
    auto core = makeCore("rc-player-seek");
    const QString file = sineFile("tone1000.wav", 8000, 1000, 0.5);
    auto player = core->createLocalPlayer("", "", nullptr);
    QVERIFY(player);
    // With no file open, seeking, pausing and starting are all refused.
    QCOMPARE(player->seek(10), -1);
    QCOMPARE(player->pause(), -1);
    QCOMPARE(player->start(), -1);
    QCOMPARE(player->open(file.toStdString()), 0);
    QCOMPARE(player->seek(400), 0);
    QCOMPARE(player->getCurrentPosition(), 400);
    // A position past the end is accepted and held to the duration, here 1000 ms.
    QCOMPARE(player->seek(5000), 0);
    QCOMPARE(player->getCurrentPosition(), 1000);
    QCOMPARE(player->seek(200), 0);
    QCOMPARE(player->start(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(player->getCurrentPosition() > 200, 2000); // playing moves on from the position
    QCOMPARE(player->pause(), 0);
    const int at = player->getCurrentPosition();
    // The upper bound shows that the pause came before the end, which would also have left the
    // player in Paused.
    QVERIFY2(at > 200 && at < 1000, qPrintable(QString::number(at)));
    QTest::qSleep(100);
    // The same position 100 ms later: a paused player does not move on.
    QCOMPARE(player->getCurrentPosition(), at);
    QCOMPARE(player->getState(), Player::State::Paused);
    player->close();
    QCOMPARE(player->getState(), Player::State::Closed);
    // Closing forgets the file, so the duration is 0 and a new start is refused until another file
    // is opened.
    QCOMPARE(player->getDuration(), 0);
    QCOMPARE(player->start(), -1);
}

void TalvioMediaTest::badFilesRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray pcm = pcmBytes(sine(8000, 50, 0.5));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is not a sound file at all, not even close");
    // The header is consistent here; it is the sample size that is not accepted.
    QTest::newRow("8-bit") << wavBytes(QByteArray(400, char(0x80)), 8000, 1, 8);
    QTest::newRow("float") << wavBytes(pcm, 8000, 1, 32, 3);
    QTest::newRow("zero rate") << wavBytes(pcm, 0, 1);
    QTest::newRow("no channels") << wavBytes(pcm, 8000, 0);
    // Ends inside the format chunk, whose content runs from byte 20 to byte 36.
    QTest::newRow("header cut") << wavBytes(pcm, 8000, 1).left(30);
    // Ends at byte 36, right after a complete format chunk, so only the data chunk is lacking.
    QTest::newRow("no data chunk") << wavBytes(pcm, 8000, 1).left(44 - 8);
    // Starts with the same four bytes as the recorder's Matroska files, checked further down, so
    // those bytes alone must not be enough to be accepted.
    QTest::newRow("matroska of another kind") << QByteArray("\x1A\x45\xDF\xA3\x84\x42\x82\x81x", 9);
}

void TalvioMediaTest::badFilesRefused() {
    QFETCH(QByteArray, bytes);
    const QString path = mDir.filePath(QStringLiteral("bad-%1.wav").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(path, bytes));
    auto core = makeCore("rc-bad");
    auto player = core->createLocalPlayer("Null: Null", "", nullptr);
    // A refused open leaves the player closed, as if no file had been given.
    QCOMPARE(player->open(path.toStdString()), -1);
    QCOMPARE(player->getState(), Player::State::Closed);
    QCOMPARE(player->start(), -1);
    QCOMPARE(player->open(mDir.filePath("missing.wav").toStdString()), -1);

    // A capture file that cannot be read gives a recorder that cannot open.
    auto badCapture = makeCore("rc-bad-capture", path);
    auto params = badCapture->createRecorderParams();
    for (const auto &device : badCapture->getExtendedAudioDevices())
        if (device->getDriverName() == "File") params->setAudioDevice(device);
    QVERIFY(params->getAudioDevice());
    auto recorder = badCapture->createRecorder(params);
    QVERIFY(recorder);
    QCOMPARE(recorder->open(mDir.filePath("never.wav").toStdString()), -1);
    QCOMPARE(recorder->getState(), Recorder::State::Closed);
}

void TalvioMediaTest::recorderRecordsTheFileDevice_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("wav") << int(MediaFileFormat::Wav) << "rec.wav";
    QTest::newRow("matroska") << int(MediaFileFormat::Mkv) << "rec.mka";
    // With the format unknown, the ".wav" suffix has to decide; the checks for a WAV file below
    // then apply to this row too.
    QTest::newRow("by suffix") << int(MediaFileFormat::Unknown) << "rec2.wav";
}

void TalvioMediaTest::recorderRecordsTheFileDevice() {
    QFETCH(int, format);
    QFETCH(QString, name);
    // The source: 250 ms of a loud tone then 250 ms of silence, read over and over.
    auto source = sine(8000, 250, 0.5);
    // 250 ms at 8000 Hz are 2000 samples; growing to 4000 appends 2000 zeros, which makes a cycle
    // of 500 ms.
    source.resize(4000, 0);
    const QString sourcePath = mDir.filePath("source.wav");
    QVERIFY(writeFile(sourcePath, wavBytes(pcmBytes(source), 8000, 1)));
    auto core = makeCore(QStringLiteral("rc-rec-%1").arg(QTest::currentDataTag()), sourcePath);
    std::shared_ptr<AudioDevice> fileDevice;
    for (const auto &device : core->getExtendedAudioDevices())
        if (device->getId() == ("File: " + sourcePath).toStdString()) fileDevice = device;
    QVERIFY(fileDevice);
    // A file configured for capture can record but not play; the two directions are separate
    // devices.
    QVERIFY(fileDevice->hasCapability(AudioDevice::Capabilities::CapabilityRecord));
    QVERIFY(!fileDevice->hasCapability(AudioDevice::Capabilities::CapabilityPlay));
    core->setInputAudioDevice(fileDevice);

    auto params = core->createRecorderParams();
    params->setFileFormat(static_cast<MediaFileFormat>(format));
    params->setVideoCodec("");
    auto recorder = core->createRecorder(params);
    QVERIFY(recorder);
    QCOMPARE(recorder->getState(), Recorder::State::Closed);
    // Before anything is captured the volume reads as silence.
    QCOMPARE(recorder->getCaptureVolume(), -120.0f);
    const QString path = mDir.filePath(name);
    QCOMPARE(recorder->open(path.toStdString()), 0);
    QCOMPARE(recorder->getFile(), path.toStdString());
    QCOMPARE(recorder->getState(), Recorder::State::Paused);
    QCOMPARE(recorder->start(), 0);
    QCOMPARE(recorder->getState(), Recorder::State::Running);
    // The level is read at about 120 ms, well within the first 250 ms, so a delay in the sleep
    // does not move it into the silence.
    QTest::qSleep(120); // inside the tone
    const float loud = recorder->getCaptureVolume();
    // A sine at half of full scale measures -9.03, as computed in levelOf(); 1 decibel is allowed
    // for the part of the wave being measured.
    QVERIFY2(std::fabs(loud - (-9.03f)) < 1.0f, qPrintable(QString::number(loud)));
    // Brings the time to about 370 ms, the middle of the silent half between 250 and 500 ms.
    QTest::qSleep(250); // inside the silence
    QCOMPARE(recorder->getCaptureVolume(), -120.0f);
    QTest::qSleep(230);
    QCOMPARE(recorder->pause(), 0);
    const int duration = recorder->getDuration();
    // The sleeps add up to 600 ms. The lower bound ensures that a whole cycle of the source was
    // recorded, and the upper one allows for a slow machine.
    QVERIFY2(duration >= 500 && duration <= 800, qPrintable(QString::number(duration)));
    QTest::qSleep(100);
    QCOMPARE(recorder->getDuration(), duration); // nothing recorded while paused
    recorder->close();
    QCOMPARE(recorder->getState(), Recorder::State::Closed);

    // The file holds exactly what the device gave, from its start.
    auto player = core->createLocalPlayer("Null: Null", "", nullptr);
    QCOMPARE(player->open(path.toStdString()), 0);
    QVERIFY(std::abs(player->getDuration() - duration) <= 1);
    if (name.endsWith(".wav")) {
        int rate = 0;
        const auto recorded = readWavSamples(path, &rate);
        QCOMPARE(rate, 8000);
        // At 8000 Hz there are 8 samples in a millisecond, so the file's length must match the
        // reported duration exactly.
        QCOMPARE(int(recorded.size()), duration * 8);
        // The index wraps because the device repeats its file: sample 4000 of the recording is
        // sample 0 of the source again.
        for (size_t i = 0; i < recorded.size(); ++i)
            QCOMPARE(recorded[i], source[i % source.size()]);
        // The first 2000 samples are the tone; at least 500 ms were recorded, so that many exist.
        QVERIFY(std::fabs(levelOf({recorded.begin(), recorded.begin() + 2000}) - (-9.03)) < 0.5);
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == QByteArray("\x1A\x45\xDF\xA3", 4));
    }
}

void TalvioMediaTest::recorderFailures() {
    auto core = makeCore("rc-rec-fail");
    // Null parameters are accepted and give a recorder with the defaults.
    auto recorder = core->createRecorder(nullptr);
    QVERIFY(recorder);
    QCOMPARE(recorder->start(), -1);
    QCOMPARE(recorder->pause(), -1);
    // The folder does not exist and open() does not create it, so it fails and the recorder stays
    // closed.
    QCOMPARE(recorder->open(mDir.filePath("no/such/folder/x.wav").toStdString()), -1);
    QCOMPARE(recorder->getState(), Recorder::State::Closed);

    // A device the core does not list gives no recorder.
    auto other = makeCore("rc-rec-other", sineFile("other.wav", 8000, 100, 0.1));
    auto params = core->createRecorderParams();
    for (const auto &device : other->getExtendedAudioDevices())
        if (device->getDriverName() == "File") params->setAudioDevice(device);
    QVERIFY(params->getAudioDevice());
    QVERIFY(!core->createRecorder(params));
}

void TalvioMediaTest::graphReportsLevels_data() {
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("expected");
    // The expected levels follow from 20 * log10(amplitude * gain / sqrt(2)): 0.5 gives -9.03,
    // 0.01 gives -43.01, and half the gain takes off another 6.02, giving -15.05. Silence has no
    // logarithm and reads as the floor of -120.
    QTest::newRow("loud") << 0.5 << 1.0f << -9.03f;
    QTest::newRow("quiet") << 0.01 << 1.0f << -43.01f;
    QTest::newRow("loud at half gain") << 0.5 << 0.5f << -15.05f;
    QTest::newRow("silence") << 0.0 << 1.0f << -120.0f;
}

void TalvioMediaTest::graphReportsLevels() {
    QFETCH(double, amplitude);
    QFETCH(float, gain);
    QFETCH(float, expected);
    const QString file = sineFile(QStringLiteral("graph-%1.wav").arg(QTest::currentDataTag()), 8000, 500, amplitude);
    auto core = makeCore(QStringLiteral("rc-graph-%1").arg(QTest::currentDataTag()), file);
    SxFactory *factory = talvio_core_get_sx_factory(toC(core));
    QVERIFY(factory);
    // Asking again gives the same factory, not a new one.
    QCOMPARE(talvio_core_get_sx_factory(toC(core)), factory);
    SxSndCardManager *manager = sx_factory_get_snd_card_manager(factory);
    SxSndCard *captureCard = sx_snd_card_manager_get_card(manager, ("File: " + file).toUtf8().constData());
    SxSndCard *playbackCard = sx_snd_card_manager_get_card(manager, "Null: Null");
    QVERIFY(captureCard && playbackCard);

    // The graph built here is reader, level meter, resampler, second level meter, writer. The two
    // meters sit on either side of the resampler so that the level before and after it can be
    // compared.
    SxFilter *reader = sx_snd_card_create_reader(captureCard);
    SxFilter *writer = sx_snd_card_create_writer(playbackCard);
    SxFilter *captureLevel = sx_factory_create_filter(factory, SX_VOLUME_ID);
    SxFilter *playbackLevel = sx_factory_create_filter(factory, SX_VOLUME_ID);
    SxFilter *resampler = sx_factory_create_filter(factory, SX_RESAMPLE_ID);
    QVERIFY(reader && writer && captureLevel && playbackLevel && resampler);
    int rate = 0, channels = 0, playbackRate = 0, playbackChannels = 0;
    QCOMPARE(sx_filter_call_method(reader, SX_FILTER_GET_SAMPLE_RATE, &rate), 0);
    QCOMPARE(sx_filter_call_method(reader, SX_FILTER_GET_NCHANNELS, &channels), 0);
    QCOMPARE(rate, 8000); // a file device runs at the file's rate
    QCOMPARE(channels, 1);
    // The writer is set to a format unlike the reader's, so the resampler has real work: six times
    // the rate and two channels from one. Its input has to match the reader and its output the
    // writer.
    playbackRate = 48000;
    playbackChannels = 2;
    QCOMPARE(sx_filter_call_method(writer, SX_FILTER_SET_SAMPLE_RATE, &playbackRate), 0);
    QCOMPARE(sx_filter_call_method(writer, SX_FILTER_SET_NCHANNELS, &playbackChannels), 0);
    QCOMPARE(sx_filter_call_method(resampler, SX_FILTER_SET_SAMPLE_RATE, &rate), 0);
    QCOMPARE(sx_filter_call_method(resampler, SX_FILTER_SET_OUTPUT_SAMPLE_RATE, &playbackRate), 0);
    QCOMPARE(sx_filter_call_method(resampler, SX_FILTER_SET_NCHANNELS, &channels), 0);
    QCOMPARE(sx_filter_call_method(resampler, SX_FILTER_SET_OUTPUT_NCHANNELS, &playbackChannels), 0);
    QCOMPARE(sx_filter_link(reader, 0, captureLevel, 0), 0);
    QCOMPARE(sx_filter_link(captureLevel, 0, resampler, 0), 0);
    QCOMPARE(sx_filter_link(resampler, 0, playbackLevel, 0), 0);
    QCOMPARE(sx_filter_link(playbackLevel, 0, writer, 0), 0);
    int zero = 0;
    QCOMPARE(sx_filter_call_method(playbackLevel, SX_VOLUME_ENABLE_GAIN_CONTROL, &zero), 0);
    // The gain is applied in the reader, ahead of both meters, so each of them should show its
    // effect.
    QCOMPARE(sx_filter_call_method(reader, SX_AUDIO_CAPTURE_SET_VOLUME_GAIN, &gain), 0);

    float level = 0;
    QCOMPARE(sx_filter_call_method(captureLevel, SX_VOLUME_GET, &level), 0);
    QCOMPARE(level, -120.0f); // nothing measured before the graph runs

    // The meter also tells each level it measures through its notification callback, on the ticker's thread.
    struct Heard {
        // Atomic because the ticker's thread writes these while the test reads them. otherThread
        // starts as true and falls to false if a call ever arrives on the test's own thread.
        std::atomic<int> count{0};
        std::atomic<float> last{0};
        std::atomic<bool> otherThread{true};
        std::thread::id test = std::this_thread::get_id();
    } heard;
    sx_filter_add_notify_callback(
            captureLevel,
            [](void *data, SxFilter *, unsigned int id, void *arg) {
                // The lambda has to serve as a plain function pointer and so captures nothing; the
                // recorder reaches it through the data argument. It lives on the test's stack, so
                // the ticker must be detached before the test returns.
                auto h = static_cast<Heard *>(data);
                if (id != SX_VOLUME_EVENT_LEVEL || !arg) return;
                h->last = *static_cast<float *>(arg);
                if (std::this_thread::get_id() == h->test) h->otherThread = false;
                // Counted last, after the level is stored, so a count above 0 means that last
                // holds a measured value.
                ++h->count;
            },
            &heard, 0);

    SxTicker *ticker = sx_ticker_new();
    // Attaching the reader is enough to run the whole chain, as the levels measured further down
    // the graph show. A second attach is refused.
    QCOMPARE(sx_ticker_attach(ticker, reader), 0);
    QCOMPARE(sx_ticker_attach(ticker, reader), -1);
    QCOMPARE(sx_filter_link(reader, 1, writer, 1), -1); // no relinking while it runs
    // Long enough for many measurements. The 500 ms file holds 220 whole cycles of the tone, so it
    // would repeat without a jump if the run took longer.
    QTest::qSleep(300);
    QCOMPARE(sx_filter_call_method(captureLevel, SX_VOLUME_GET, &level), 0);
    QVERIFY2(std::fabs(level - expected) < 1.0f, qPrintable(QString::number(level)));
    // More than five in 300 ms, so a level is told at least about every 50 ms.
    QVERIFY(heard.count > 5);
    QVERIFY(heard.otherThread);
    QVERIFY2(std::fabs(heard.last - expected) < 1.0f, qPrintable(QString::number(heard.last.load())));
    // The same level after the resampler: 8 kHz mono became 48 kHz stereo without changing the sound.
    float after = 0;
    QCOMPARE(sx_filter_call_method(playbackLevel, SX_VOLUME_GET, &after), 0);
    QVERIFY2(std::fabs(after - expected) < 1.0f, qPrintable(QString::number(after)));
    float readGain = 0;
    QCOMPARE(sx_filter_call_method(reader, SX_AUDIO_CAPTURE_GET_VOLUME_GAIN, &readGain), 0);
    QCOMPARE(readGain, gain);

    // Detaching comes first, since links cannot be changed while the graph runs. After it no more
    // levels are told to the recorder on the stack.
    QCOMPARE(sx_ticker_detach(ticker, reader), 0);
    QCOMPARE(sx_ticker_detach(ticker, reader), -1);
    // The links can be undone in any order once the graph has stopped; here it is neither the
    // order of linking nor its reverse.
    QCOMPARE(sx_filter_unlink(playbackLevel, 0, writer, 0), 0);
    QCOMPARE(sx_filter_unlink(captureLevel, 0, resampler, 0), 0);
    QCOMPARE(sx_filter_unlink(resampler, 0, playbackLevel, 0), 0);
    QCOMPARE(sx_filter_unlink(reader, 0, captureLevel, 0), 0);
    for (SxFilter *f : {playbackLevel, captureLevel, resampler, writer, reader})
        sx_filter_destroy(f);
    sx_ticker_destroy(ticker);
}

void TalvioMediaTest::graphRefusesWhatItCannotDo() {
    auto core = makeCore("rc-graph-refuse");
    SxFactory *factory = talvio_core_get_sx_factory(toC(core));
    SxSndCardManager *manager = sx_factory_get_snd_card_manager(factory);
    // An unknown name gives no card here, unlike createLocalPlayer(), which falls back on the
    // current playback device.
    QVERIFY(!sx_snd_card_manager_get_card(manager, "ALSA: no such card"));
    QVERIFY(!sx_snd_card_manager_get_card(manager, ""));
    QVERIFY(!sx_factory_create_filter(factory, 99));
    QVERIFY(!talvio_core_get_sx_factory(nullptr));
    SxFilter *a = sx_factory_create_filter(factory, SX_VOLUME_ID);
    SxFilter *b = sx_factory_create_filter(factory, SX_VOLUME_ID);
    QCOMPARE(sx_filter_link(a, 4, b, 0), -1);
    QCOMPARE(sx_filter_link(a, 0, b, -1), -1);
    QCOMPARE(sx_filter_link(a, 0, b, 0), 0);
    // Input pin 1 of b is free, so the refusal can only come from the output pin, which already
    // has a link.
    QCOMPARE(sx_filter_link(a, 0, b, 1), -1); // output pin taken
    // Names the link the wrong way round, from b to a. No such link exists, so nothing is undone.
    QCOMPARE(sx_filter_unlink(b, 0, a, 0), -1);
    int v = 0;
    // A method that the filter does not support returns -1 instead of being ignored.
    QCOMPARE(sx_filter_call_method(a, SX_FILTER_GET_SAMPLE_RATE, &v), -1);
    sx_filter_destroy(a); // unlinks b
    SxFilter *c = sx_factory_create_filter(factory, SX_VOLUME_ID);
    // Input pin 0 of b was linked to the destroyed filter; that it can be linked again shows that
    // destroying releases the other end.
    QCOMPARE(sx_filter_link(c, 0, b, 0), 0);
    // Destroyed while still linked, this time from the receiving end; c must then be destroyable
    // without reaching for b.
    sx_filter_destroy(b);
    sx_filter_destroy(c);

    // A reader on a play-only card and a writer on a capture-only card do not exist.
    const QString in = sineFile("graph-in.wav", 8000, 100, 0.1);
    // The playback file is not created beforehand; its card is listed all the same.
    auto files = makeCore("rc-graph-files", in, mDir.filePath("graph-out.wav"));
    SxSndCardManager *fileManager = sx_factory_get_snd_card_manager(talvio_core_get_sx_factory(toC(files)));
    SxSndCard *inCard = sx_snd_card_manager_get_card(fileManager, ("File: " + in).toUtf8().constData());
    SxSndCard *outCard =
            sx_snd_card_manager_get_card(fileManager, ("File: " + mDir.filePath("graph-out.wav")).toUtf8().constData());
    QVERIFY(inCard && outCard);
    QVERIFY(!sx_snd_card_create_writer(inCard));
    QVERIFY(!sx_snd_card_create_reader(outCard));
}

void TalvioMediaTest::videoDevicesAndDescriptors() {
    auto core = makeCore("rc-video");
    const auto devices = core->getVideoDevicesList();
    QVERIFY(!devices.empty());
    // Cameras, then the static picture and the test pattern; the pattern is never the device chosen by default.
    QCOMPARE(devices.back(), std::string("TestPattern: Colour bars"));
    QCOMPARE(*std::prev(devices.end(), 2), std::string("StaticImage: Static picture"));
    // With nothing chosen, the first entry is the current device: a camera if there is one,
    // otherwise the static picture.
    QCOMPARE(core->getVideoDevice(), devices.front());
    // An unknown name is refused and leaves the current choice as it was.
    QCOMPARE(core->setVideoDevice("V4L2: /dev/video99 (nothing)"), -1);
    QCOMPARE(core->getVideoDevice(), devices.front());
    QCOMPARE(core->setVideoDevice("StaticImage: Static picture"), 0);
    QCOMPARE(core->getVideoDevice(), std::string("StaticImage: Static picture"));
    // The choice is kept in the configuration, from which the next check replaces it behind the
    // core's back.
    QCOMPARE(core->getConfig()->getString("video", "device", ""), std::string("StaticImage: Static picture"));
    // A stored device that has gone reads as the first listed one.
    core->getConfig()->setString("video", "device", "V4L2: /dev/video42 (unplugged)");
    QCOMPARE(core->getVideoDevice(), devices.front());

    auto descriptor = Factory::get()->createVideoSourceDescriptor();
    QVERIFY(descriptor);
    QCOMPARE(descriptor->getType(), VideoSourceDescriptor::Type::Unknown);
    QCOMPARE(descriptor->getScreenSharing(), nullptr);
    // The handle is a made-up number stored in a pointer; it is compared but not dereferenced by
    // the test.
    descriptor->setScreenSharing(VideoSourceScreenSharingType::Window, reinterpret_cast<void *>(quintptr(0x5a01)));
    // Compared as a number, so that renumbering the enumeration shows up here.
    QCOMPARE(int(descriptor->getType()), 4);
    QCOMPARE(descriptor->getScreenSharingType(), VideoSourceScreenSharingType::Window);
    auto copy = descriptor->clone();
    // Changed after cloning, to show that the copy keeps its own handle and type.
    descriptor->setScreenSharing(VideoSourceScreenSharingType::Display, reinterpret_cast<void *>(intptr_t(2)));
    QCOMPARE(copy->getScreenSharing(), reinterpret_cast<void *>(quintptr(0x5a01)));
    QCOMPARE(copy->getScreenSharingType(), VideoSourceScreenSharingType::Window);
    // For a display the pointer carries a small number rather than an address, and it has to come
    // back unchanged.
    QCOMPARE(reinterpret_cast<intptr_t>(descriptor->getScreenSharing()), intptr_t(2));
}

QTEST_GUILESS_MAIN(TalvioMediaTest)
#include "tst_talvio_media.moc"
