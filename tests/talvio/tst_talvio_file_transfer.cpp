// Files and voice messages between two cores on 127.0.0.1 through a file server of the test (file_server.py, over
// HTTP and HTTPS): upload with progress, the description in the message, download on request with progress, cancel
// both ways, the size limit checked before anything is sent, names from the sender kept inside the download folder,
// the server's digest challenge, and files fetched at once when small enough.
#include "common/TestCertificates.hpp"
#include "talvio/ChatTestSupport.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace talvio;

namespace {

// The file server of the test: a Python program of the test tree on 127.0.0.1.
class FileServer {
public:
    // Destroying the object ends the server too, so cleanup() needs no more than mServer.reset().
    // After a failed start() this does no harm, since stop() returns at once when no process is
    // running.
    ~FileServer() { stop(); }
    // Returns true only after the program has written its port as the first line of its standard
    // output, so url() is usable from then on. The options are passed on as they are; "--tls"
    // among them also decides the scheme that url() gives.
    bool start(const QString &folder, const QStringList &options = {}) {
        mFolder = folder;
        QDir().mkpath(folder);
        const QString script = qEnvironmentVariable("BREVANE_TEST_SOURCE_DIR") + "/tests/talvio/file_server.py";
        // Errors of the program show up in the test's own error output, while its standard output
        // stays readable here for the port line.
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start(QStringLiteral("/usr/bin/python3"), QStringList{script, folder} + options);
        if (!mProcess.waitForStarted(5000) || !mProcess.waitForReadyRead(10000)) return false;
        // toInt() gives 0 for a line that is no number, which the final test for a port above 0
        // turns into a failed start.
        mPort = QString::fromLatin1(mProcess.readLine()).trimmed().toInt();
        mScheme = options.contains("--tls") ? "https" : "http";
        return mPort > 0;
    }
    // Closes the program's standard input and gives it 3 seconds to finish before it is killed.
    // The second wait lets QProcess collect a killed process, so that the object isn't destroyed
    // with its child still running.
    void stop() {
        if (mProcess.state() == QProcess::NotRunning) return;
        mProcess.closeWriteChannel();
        if (!mProcess.waitForFinished(3000)) mProcess.kill();
        mProcess.waitForFinished(1000);
    }
    QString url() const { return QStringLiteral("%1://127.0.0.1:%2/upload").arg(mScheme).arg(mPort); }
    void setSlow(bool slow) { flag("slow", slow); }
    void setFailing(bool failing) { flag("fail", failing); }
    // "<name>\t<type>\t<size>" per upload.
    QStringList uploads() const {
        // A log that cannot be opened counts as no uploads. Tests rely on this when they check
        // that nothing reached the server, as the file need not exist then.
        QFile log(QDir(mFolder).filePath("uploads.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    // A flag is an empty file in the server's folder: creating it turns the behaviour on, removing
    // it turns it off. This way a test can switch while the server process runs, even between two
    // transfers of the same test.
    void flag(const QString &name, bool on) {
        QFile file(QDir(mFolder).filePath(name));
        if (on)
            (void)(file.open(QIODevice::WriteOnly));
        else
            file.remove();
    }
    QProcess mProcess;
    QString mFolder, mScheme;
    int mPort = 0;
};

// Keeps what the callbacks report, in the order it comes, so that a test can look at states that
// were passed through and are gone by the time it checks. It has to be added before send() or
// downloadContent() to catch the first state.
struct Log : ChatMessageListener {
    std::vector<ChatMessage::State> states;
    std::vector<size_t> progress;
    size_t total = 0;
    int terminated = 0;
    void onMsgStateChanged(const std::shared_ptr<ChatMessage> &, ChatMessage::State state) override {
        states.push_back(state);
    }
    void onFileTransferProgressIndication(const std::shared_ptr<ChatMessage> &, const std::shared_ptr<Content> &,
                                          size_t offset, size_t size) override {
        progress.push_back(offset);
        total = size;
    }
    void onFileTransferTerminated(const std::shared_ptr<ChatMessage> &, const std::shared_ptr<Content> &) override {
        ++terminated;
    }
};

// Holds the messages in order of arrival, which need not be the order in which they were sent. The
// shared pointers keep each message object alive, so a test can download from it and watch its
// state later.
struct Received : ChatRoomListener {
    std::vector<std::shared_ptr<ChatMessage>> messages;
    void onMessageReceived(const RoomPtr &, const std::shared_ptr<ChatMessage> &message) override {
        messages.push_back(message);
    }
};

// Random content makes a lost, repeated or misplaced block show up when the downloaded file is
// compared with the original, which a constant fill could hide.
QByteArray randomBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->generate() & 0xff);
    return bytes;
}

// A short write counts as failure, as does an error, for which QFile::write() returns -1.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, just like an empty file, so a comparison
// with known, non-empty bytes also proves that the file is there.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name is the last part of the path: ".../sources/deeper/escape.txt" gives "escape.txt". The
// size is read from the disk at this moment, so the file must be complete and closed before the
// call.
std::shared_ptr<Content> fileContent(const std::shared_ptr<Core> &core, const QString &path, const std::string &type,
                                     const std::string &subtype) {
    auto content = core->createContent();
    content->setType(type);
    content->setSubtype(subtype);
    content->setName(QFileInfo(path).fileName().toStdString());
    content->setSize(static_cast<size_t>(QFileInfo(path).size()));
    content->setFilePath(path.toStdString());
    return content;
}

// Finds the first content that is still to be fetched. Once a download is done the content is a
// file and no longer a file transfer, so this gives null for it; take the pointer before
// downloading, or use getFileTransferInformation() afterwards.
std::shared_ptr<Content> fileTransferOf(const std::shared_ptr<ChatMessage> &message) {
    for (const auto &content : message->getContents())
        if (content->isFileTransfer()) return content;
    return nullptr;
}

} // namespace

// Each test begins with startCores(), which gives it a new server and two new cores in a run
// folder of their own, and cleanup() stops them whether or not the test passed. The test folder
// itself is shared by the whole run; only the download folder is emptied between tests.
class TalvioFileTransferTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sendAndDownload_data();
    void sendAndDownload();
    void voiceMessage();
    void cancelDownloadAndRetry();
    void cancelUpload();
    void fileOverTheLimitIsRefusedBeforeUpload();
    void failedUploadsSayWhy();
    void downloadStaysInTheDownloadFolder();
    void serverChallengeAnsweredWithTheAccountsCredentials();
    void smallFilesFetchedAtOnce();
    void receivedFilesGoWithTheirMessages();

private:
    // Gives no result, so running out of time looks the same as success here. That is why tests
    // check the awaited condition again right after the call.
    void iterateUntil(const std::function<bool()> &done, int ms = 10000) {
        talvio_test::iterateUntil({mA, mB}, done, ms);
    }
    // Two cores whose file server is the test's; b's extra configuration lines.
    void startCores(const QStringList &serverOptions = {}, const QString &extraB = {});
    std::shared_ptr<ChatMessage> sendFile(const QString &path, const std::string &type, const std::string &subtype,
                                          const std::string &text = {});

    // Declared first and therefore destroyed last, after the cores and the server whose files lie
    // in it.
    QTemporaryDir mDir;
    QString mDownloads;
    std::unique_ptr<chat_test::Cores> mCores;
    std::unique_ptr<FileServer> mServer;
    std::shared_ptr<Core> mA, mB;
    std::shared_ptr<ChatRoom> mRoom;
    std::shared_ptr<Received> mReceived;
    // Counts the calls of startCores(), also over the rows of one test, and so keeps folder and
    // file names apart: the first run uses "run1", the second "run2".
    int mRun = 0;
};

// Runs once before the tests; if a check fails here, Qt Test runs none of them.
void TalvioFileTransferTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(), "the openssl command is missing");
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    // deep enough that what would escape it still lands in the test folder
    mDownloads = mDir.filePath("home/user/downloads");
    // With this depth "../../escape.txt" seen from the download folder is "home/escape.txt", which
    // is still inside the temporary folder and can be looked for there.
    Factory::get()->setDownloadDir(mDownloads.toStdString());
    // The prefix "files" has to match the names used elsewhere: "files-ca.pem", which both cores
    // take as their root, and "files-agent.pem", handed to the server for HTTPS.
    QVERIFY(testcerts::makeAuthority(mDir.path(), QStringLiteral("files")));
}

// Called before each test and each data row. Without it, files left by an earlier test would
// change the names given to later downloads and upset the checks on the folder's exact content.
void TalvioFileTransferTest::init() {
    QDir(mDownloads).removeRecursively();
    QDir().mkpath(mDownloads);
}

// Also runs after a failed test, where startCores() may have returned early, hence the check for
// null cores. The cores stop before the server goes away, so no transfer of theirs outlives it.
void TalvioFileTransferTest::cleanup() {
    for (auto *core : {&mA, &mB})
        if (*core) (*core)->stop();
    mRoom.reset();
    mA.reset();
    mB.reset();
    mServer.reset();
}

// A failing QVERIFY returns from this function only, not from the test that called it. Each caller
// therefore has to check QTest::currentTestFailed() before it uses the members set here.
void TalvioFileTransferTest::startCores(const QStringList &serverOptions, const QString &extraB) {
    const QString run = mDir.filePath(QStringLiteral("run%1").arg(++mRun));
    QDir().mkpath(run);
    mServer = std::make_unique<FileServer>();
    QVERIFY(mServer->start(run + "/server", serverOptions));
    mCores = std::make_unique<chat_test::Cores>(run);
    // Only alice gets the address of the file server, as she is the one who uploads. Bob is given
    // no such address and finds the file through the message he receives.
    const QString files = QStringLiteral("[misc]\nfile_transfer_server_url=%1\n[sip]\nroot_ca=%2\n")
                                  .arg(mServer->url(), mDir.filePath("files-ca.pem"));
    mA = mCores->start("alice", "alice", files);
    // The extra lines follow bob's [sip] section, so they must open a section of their own, such
    // as "[app]\n...", or they would count as part of [sip].
    mB = mCores->start("bob", "bob", QStringLiteral("[sip]\nroot_ca=%1\n").arg(mDir.filePath("files-ca.pem")) + extraB);
    QVERIFY(mA && mB);
    mRoom = mCores->roomTo(mA, mB);
    // Bob's room is made and listened to before anything is sent, so that the first message is
    // already recorded.
    auto roomB = mCores->roomTo(mB, mA);
    mReceived = std::make_shared<Received>();
    roomB->addListener(mReceived);
}

// Returns right after send(), with the upload usually still to come. Since send() can already
// change the state, a test that needs the first states builds its message by hand and adds its
// listener before sending.
std::shared_ptr<ChatMessage> TalvioFileTransferTest::sendFile(const QString &path, const std::string &type,
                                                              const std::string &subtype, const std::string &text) {
    auto message = mRoom->createEmptyMessage();
    message->addFileContent(fileContent(mA, path, type, subtype));
    if (!text.empty()) message->addUtf8TextContent(text);
    message->send();
    return message;
}

void TalvioFileTransferTest::sendAndDownload_data() {
    QTest::addColumn<bool>("tls");
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

void TalvioFileTransferTest::sendAndDownload() {
    QFETCH(bool, tls);
    startCores(tls ? QStringList{"--tls", mDir.filePath("files-agent.pem")} : QStringList{});
    if (QTest::currentTestFailed()) return;
    const QByteArray bytes = randomBytes(1536 * 1024);
    // The run number gives each row its own source file, as the test folder outlives the rows.
    const QString path = mDir.filePath(QStringLiteral("report-%1.pdf").arg(mRun));
    QVERIFY(writeFile(path, bytes));
    auto log = std::make_shared<Log>();
    auto message = mRoom->createEmptyMessage();
    message->addListener(log);
    message->addFileContent(fileContent(mA, path, "application", "pdf"));
    message->addUtf8TextContent("here it is");
    message->send();
    // Both conditions are needed: the message reaches bob first, and alice learns of it only
    // through the notification that comes back afterwards.
    iterateUntil(
            [&] { return !mReceived->messages.empty() && message->getState() == ChatMessage::State::DeliveredToUser; });
    QCOMPARE(message->getState(), ChatMessage::State::DeliveredToUser);
    // upload first, with its progress, then the message
    QCOMPARE(log->states.front(), ChatMessage::State::FileTransferInProgress);
    // FileTransferDone is only a stage on the way to DeliveredToUser, so it can be found in the
    // log but no longer in getState().
    QVERIFY(std::find(log->states.begin(), log->states.end(), ChatMessage::State::FileTransferDone) !=
            log->states.end());
    QVERIFY(!log->progress.empty());
    QCOMPARE(log->progress.back(), size_t(bytes.size()));
    // Offsets may repeat but must not go back, and the last one must be the full 1536 * 1024 =
    // 1572864 bytes.
    QVERIFY(std::is_sorted(log->progress.begin(), log->progress.end()));
    QCOMPARE(mServer->uploads(),
             QStringList{QStringLiteral("report-%1.pdf\tapplication/pdf\t%2").arg(mRun).arg(bytes.size())});
    // the sender's file stays a file of its own
    QVERIFY(message->getFileTransferInformation()->isFile());

    auto messageB = mReceived->messages.front();
    auto file = fileTransferOf(messageB);
    QVERIFY(file);
    QCOMPARE(messageB->getUtf8Text(), std::string("here it is"));
    // Nothing has been downloaded yet: name, size and type come from the description carried in
    // the message.
    QVERIFY(!file->isFile());
    QCOMPARE(file->getName(), QStringLiteral("report-%1.pdf").arg(mRun).toStdString());
    QCOMPARE(file->getFileSize(), uint64_t(bytes.size()));
    QCOMPARE(file->getContentType(), std::string("application/pdf"));
    QCOMPARE(messageB->getFileTransferInformation(), file);
    auto roomB = messageB->getChatRoom();
    QCOMPARE(roomB->getDocumentContents().size(), size_t(1));
    QVERIFY(roomB->getMediaContents().empty());

    auto logB = std::make_shared<Log>();
    messageB->addListener(logB);
    QVERIFY(messageB->downloadContent(file));
    // The state changes within downloadContent() itself, before the core is iterated again.
    QCOMPARE(messageB->getState(), ChatMessage::State::FileTransferInProgress);
    QVERIFY(!messageB->downloadContent(file)); // once at a time
    iterateUntil([&] { return messageB->getState() == ChatMessage::State::FileTransferDone; });
    QCOMPARE(messageB->getState(), ChatMessage::State::FileTransferDone);
    QCOMPARE(logB->terminated, 1);
    QCOMPARE(logB->progress.back(), size_t(bytes.size()));
    QCOMPARE(logB->total, size_t(bytes.size()));
    // The same content object changes its kind when the download ends: it is now a file with a
    // path and no longer a transfer to fetch.
    QVERIFY(file->isFile());
    QVERIFY(!file->isFileTransfer());
    const QString downloaded = QString::fromStdString(file->getFilePath());
    QCOMPARE(QFileInfo(downloaded).absolutePath(), QFileInfo(mDownloads).absoluteFilePath());
    QCOMPARE(readFile(downloaded), bytes);

    // kept: after a restart the file is where it was
    const std::string id = messageB->getMessageId();
    // The test's references to bob's old message, room and content are dropped before the core
    // stops, so what is checked below comes from the restarted core. The id and the path were
    // copied beforehand for this.
    messageB.reset();
    roomB.reset();
    file.reset();
    mB->stop();
    mB = mCores->start("bob", "bob");
    auto stored = chat_test::Cores::onlyRoom(mB)->findMessage(id);
    QVERIFY(stored);
    QCOMPARE(stored->getState(), ChatMessage::State::FileTransferDone);
    QCOMPARE(QString::fromStdString(stored->getFileTransferInformation()->getFilePath()), downloaded);
    QVERIFY(stored->getFileTransferInformation()->isFile());
}

void TalvioFileTransferTest::voiceMessage() {
    startCores();
    if (QTest::currentTestFailed()) return;
    // A second of silence from the Null device, in Matroska, as the voice recorder makes them.
    auto params = mA->createRecorderParams();
    for (const auto &device : mA->getAudioDevices())
        if (device->getId() == "Null: Null") params->setAudioDevice(device);
    QVERIFY(params->getAudioDevice());
    params->setFileFormat(MediaFileFormat::Mkv);
    auto recorder = mA->createRecorder(params);
    QVERIFY(recorder);
    const QString file = mDir.filePath("vocal_test.mka");
    QCOMPARE(recorder->open(file.toStdString()), 0);
    QCOMPARE(recorder->start(), 0);
    // QTRY_VERIFY runs the Qt event loop while it waits, so the recorder gets its time without the
    // cores being iterated.
    QTRY_VERIFY(recorder->getDuration() >= 1000);
    recorder->close();
    QVERIFY(recorder->getDuration() >= 500);
    auto message = mRoom->createVoiceRecordingMessage(recorder);
    QVERIFY(message);
    message->send();
    iterateUntil([&] { return !mReceived->messages.empty(); });
    QCOMPARE(mReceived->messages.size(), size_t(1));
    auto voice = fileTransferOf(mReceived->messages.front());
    QVERIFY(voice);
    QVERIFY(voice->isVoiceRecording());
    QCOMPARE(voice->getSubtype(), std::string("x-matroska"));
    QCOMPARE(voice->getName(), std::string("vocal_test.mka"));
    // The duration announced to the receiver may differ from the recorder's by one unit, which
    // leaves room for rounding.
    QVERIFY(std::abs(voice->getFileDuration() - recorder->getDuration()) <= 1);
    QVERIFY(mReceived->messages.front()->downloadContent(voice));
    iterateUntil([&] { return voice->isFile(); });
    QCOMPARE(readFile(QString::fromStdString(voice->getFilePath())), readFile(file));
    // This check also fails for an empty result, while the comparison before it would hold if
    // neither file could be read.
    QVERIFY(readFile(QString::fromStdString(voice->getFilePath())).startsWith("\x1a\x45\xdf\xa3"));
}

void TalvioFileTransferTest::cancelDownloadAndRetry() {
    startCores();
    if (QTest::currentTestFailed()) return;
    const QByteArray bytes = randomBytes(2 * 1024 * 1024);
    QVERIFY(writeFile(mDir.filePath("big.bin"), bytes));
    sendFile(mDir.filePath("big.bin"), "application", "octet-stream");
    iterateUntil([&] { return !mReceived->messages.empty(); });
    auto messageB = mReceived->messages.front();
    auto file = fileTransferOf(messageB);
    auto log = std::make_shared<Log>();
    messageB->addListener(log);
    // Slowed only after the message has arrived, so the upload ran at full speed. The 2 MiB now
    // take 128 blocks of 16 KiB, about 6.4 seconds, which leaves ample time to cancel halfway.
    mServer->setSlow(true); // 16 KiB every 50 ms
    QVERIFY(messageB->downloadContent(file));
    // Waiting for an offset above 0 makes sure that the cancel meets a download that is really
    // under way.
    iterateUntil([&] { return !log->progress.empty() && log->progress.back() > 0; });
    QVERIFY(!log->progress.empty());
    messageB->cancelFileTransfer();
    // Cancelling takes two steps: the state says so at once, and only further iterations bring the
    // message back to Delivered, the state in which it can be downloaded again.
    QCOMPARE(messageB->getState(), ChatMessage::State::FileTransferCancelling);
    iterateUntil([&] { return messageB->getState() == ChatMessage::State::Delivered; });
    QCOMPARE(messageB->getState(), ChatMessage::State::Delivered);
    // A cancelled download is not reported as terminated; that callback came exactly once for the
    // completed one in sendAndDownload().
    QCOMPARE(log->terminated, 0);
    // nothing half-written stays, and the content is still one to fetch
    QVERIFY(QDir(mDownloads).entryList(QDir::Files).isEmpty());
    QVERIFY(file->isFileTransfer());
    QVERIFY(file->getFilePath().empty());
    mServer->setSlow(false);
    QVERIFY(messageB->downloadContent(file));
    iterateUntil([&] { return messageB->getState() == ChatMessage::State::FileTransferDone; });
    QCOMPARE(readFile(QString::fromStdString(file->getFilePath())), bytes);
}

void TalvioFileTransferTest::cancelUpload() {
    startCores();
    if (QTest::currentTestFailed()) return;
    QVERIFY(writeFile(mDir.filePath("upload.bin"), randomBytes(2 * 1024 * 1024)));
    // Set before send(), as here it is the upload that has to last long enough to be cancelled.
    mServer->setSlow(true);
    auto log = std::make_shared<Log>();
    auto message = mRoom->createEmptyMessage();
    message->addListener(log);
    message->addFileContent(fileContent(mA, mDir.filePath("upload.bin"), "application", "octet-stream"));
    message->send();
    iterateUntil([&] { return !log->progress.empty() && log->progress.back() > 0; });
    QVERIFY(!log->progress.empty());
    message->cancelFileTransfer();
    iterateUntil([&] { return message->getState() == ChatMessage::State::NotDelivered; });
    QCOMPARE(message->getState(), ChatMessage::State::NotDelivered);
    // Here the time is expected to run out. The wait ends early only if a message does arrive, and
    // the next check then fails.
    iterateUntil([&] { return !mReceived->messages.empty(); }, 500);
    QVERIFY(mReceived->messages.empty());
    // sent again, it goes
    mServer->setSlow(false);
    message->send();
    iterateUntil([&] { return !mReceived->messages.empty(); });
    QCOMPARE(mReceived->messages.size(), size_t(1));
}

void TalvioFileTransferTest::fileOverTheLimitIsRefusedBeforeUpload() {
    startCores();
    if (QTest::currentTestFailed()) return;
    // A sparse file one byte over 500 MiB: its size is all that is read.
    const QString path = mDir.filePath("huge.bin");
    {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // 500 MiB are 500 * 1024 * 1024 = 524288000 bytes, so this is the smallest size over the
        // limit. The enclosing block closes the file before fileContent() reads its size.
        QVERIFY(huge.resize(524288001));
    }
    auto log = std::make_shared<Log>();
    auto message = mRoom->createEmptyMessage();
    message->addListener(log);
    message->addFileContent(fileContent(mA, path, "application", "octet-stream"));
    message->send();
    // Checked without iterating first: the refusal happens inside send(). The wait further down
    // then shows that nothing follows later either.
    QCOMPARE(message->getState(), ChatMessage::State::FileTransferError);
    QCOMPARE(message->getFailure(), ChatMessage::Failure::FileUnreadable);
    iterateUntil([&] { return !mServer->uploads().isEmpty() || !mReceived->messages.empty(); }, 1000);
    QVERIFY(mServer->uploads().isEmpty());
    QVERIFY(mReceived->messages.empty());
    QVERIFY(log->progress.empty());
    // Removed here because the test folder stays until the end of the whole run.
    QFile::remove(path);
}

// A file that cannot go says why: the file server refused it (its HTTP status), or there is no file server at all;
// the failure is kept with the message across a restart, and sent again once a server takes it, the message has
// none.
void TalvioFileTransferTest::failedUploadsSayWhy() {
    startCores();
    if (QTest::currentTestFailed()) return;
    const QString path = mDir.filePath("notes.txt");
    QVERIFY(writeFile(path, "minutes of the meeting"));
    mServer->setFailing(true);
    auto refused = sendFile(path, "text", "plain");
    iterateUntil([&] { return refused->getState() == ChatMessage::State::FileTransferError; });
    QCOMPARE(refused->getState(), ChatMessage::State::FileTransferError);
    QCOMPARE(refused->getFailure(), ChatMessage::Failure::FileServer);
    // The status is the HTTP status of the server's answer. Where no server was asked, as in the
    // next case, it is 0.
    QCOMPARE(refused->getFailureStatus(), 500);

    // The address is kept so that it can be put back after the restart. Emptying the setting works
    // on the running core and affects the next message sent.
    const std::string server = mA->getConfig()->getString("misc", "file_transfer_server_url", "");
    mA->getConfig()->setString("misc", "file_transfer_server_url", "");
    auto serverless = sendFile(path, "text", "plain");
    // With no server to contact the message fails within send(), so no iteration is needed, unlike
    // the refused upload above.
    QCOMPARE(serverless->getState(), ChatMessage::State::FileTransferError);
    QCOMPARE(serverless->getFailure(), ChatMessage::Failure::NoFileServer);
    QCOMPARE(serverless->getFailureStatus(), 0);
    const std::string id = serverless->getMessageId();

    mCores->stop("alice", mA);
    mA = mCores->start("alice", "alice");
    QVERIFY(mA);
    // The old room belongs to the stopped core, so the restarted one has to supply a new one. Two
    // failed messages are in its history, and the id picks out the one without a server.
    mRoom = mCores->roomTo(mA, mB);
    std::shared_ptr<ChatMessage> again;
    for (const auto &event : mRoom->getHistoryEvents(0))
        if (auto message = event->getChatMessage(); message && message->getMessageId() == id) again = message;
    QVERIFY(again);
    QCOMPARE(again->getFailure(), ChatMessage::Failure::NoFileServer);

    mServer->setFailing(false);
    mA->getConfig()->setString("misc", "file_transfer_server_url", server);
    again->send();
    // The peer tells it has it (the accounts send CPIM, with delivery notifications).
    iterateUntil([&] { return again->getState() == ChatMessage::State::DeliveredToUser; });
    QCOMPARE(again->getState(), ChatMessage::State::DeliveredToUser);
    // The successful sending clears the stored failure, so the reason always describes the latest
    // attempt.
    QCOMPARE(again->getFailure(), ChatMessage::Failure::None);
}

void TalvioFileTransferTest::downloadStaysInTheDownloadFolder() {
    startCores();
    if (QTest::currentTestFailed()) return;
    // The sent file lies in a folder beside the download folder's parent: a file written above the download folder
    // would show there.
    QDir().mkpath(mDir.filePath("sources/deeper"));
    const QString source = mDir.filePath("sources/deeper/escape.txt");
    QVERIFY(writeFile(source, "outside?"));
    // The sender names its file with folders of its own choice.
    for (const char *name : {"../../escape.txt", "/tmp/../escape.txt", "..\\..\\escape.txt"}) {
        // fileContent() first sets the plain name "escape.txt"; setName() then replaces only the
        // name sent to the receiver, while the path still leads to the real source file.
        auto content = fileContent(mA, source, "text", "plain");
        content->setName(name);
        auto message = mRoom->createEmptyMessage();
        message->addFileContent(content);
        message->send();
    }
    iterateUntil([&] { return mReceived->messages.size() == 3; });
    QCOMPARE(mReceived->messages.size(), size_t(3));
    const QDir downloads(mDownloads);
    for (const auto &message : mReceived->messages) {
        auto file = fileTransferOf(message);
        QVERIFY(file);
        QVERIFY(message->downloadContent(file));
    }
    iterateUntil([&] {
        return std::all_of(mReceived->messages.begin(), mReceived->messages.end(),
                           [](const auto &m) { return m->getState() == ChatMessage::State::FileTransferDone; });
    });
    // The three names all come down to "escape.txt", so the later downloads get a number instead
    // of overwriting the first. The list is sorted for comparison, and a space sorts before a dot,
    // which puts "escape (1).txt" ahead of "escape.txt".
    QStringList names = downloads.entryList(QDir::Files);
    names.sort();
    QCOMPARE(names, (QStringList{"escape (1).txt", "escape (2).txt", "escape.txt"}));
    // nothing was written above the download folder
    QVERIFY(!QFile::exists(QDir(mDownloads).filePath("../escape.txt")));
    QVERIFY(!QFile::exists(QDir(mDownloads).filePath("../../escape.txt")));

    // A path the application sets outside the folder is taken as a name in it.
    auto again = mRoom->createEmptyMessage();
    again->addFileContent(fileContent(mA, source, "text", "plain"));
    again->send();
    iterateUntil([&] { return mReceived->messages.size() == 4; });
    auto file = fileTransferOf(mReceived->messages.back());
    // The path is set before the download, where it acts as a wish for the place to write to. Only
    // its last part is used, so "../../outside.txt" ends up as "outside.txt" in the download
    // folder.
    file->setFilePath(QDir(mDownloads).filePath("../../outside.txt").toStdString());
    QVERIFY(mReceived->messages.back()->downloadContent(file));
    iterateUntil([&] { return file->isFile(); });
    QCOMPARE(QString::fromStdString(file->getFilePath()), QDir(mDownloads).filePath("outside.txt"));
    QVERIFY(!QFile::exists(QDir(mDownloads).filePath("../../outside.txt")));
}

void TalvioFileTransferTest::serverChallengeAnsweredWithTheAccountsCredentials() {
    startCores({"--digest", "alice:s3cret"});
    if (QTest::currentTestFailed()) return;
    QVERIFY(writeFile(mDir.filePath("private.txt"), "for alice's server only"));
    // without credentials the server refuses the file
    auto refused = sendFile(mDir.filePath("private.txt"), "text", "plain");
    // The server's challenge cannot be answered yet, as alice's core has no password for it, and
    // the upload ends in an error instead of waiting for one.
    iterateUntil([&] { return refused->getState() == ChatMessage::State::FileTransferError; });
    QCOMPARE(refused->getState(), ChatMessage::State::FileTransferError);
    QVERIFY(mServer->uploads().isEmpty());
    // with the account's password it takes it
    mA->addAuthInfo(Factory::get()->createAuthInfo("alice", "", "s3cret", "", "", "127.0.0.1"));
    refused->send();
    iterateUntil([&] { return !mReceived->messages.empty(); });
    // The same message is sent a second time, and exactly one upload is logged: the refused
    // attempt left no entry.
    QCOMPARE(mServer->uploads().size(), 1);
    QCOMPARE(mReceived->messages.size(), size_t(1));
}

void TalvioFileTransferTest::smallFilesFetchedAtOnce() {
    // b fetches files of up to 100 bytes by itself
    startCores({}, "[app]\nauto_download_incoming_files_max_size=100\n");
    if (QTest::currentTestFailed()) return;
    // The two sizes lie on either side of the limit of 100 bytes: "tiny" has 4 bytes and is
    // fetched without a request, the other file has 4096 and has to wait for one.
    QVERIFY(writeFile(mDir.filePath("small.txt"), "tiny"));
    QVERIFY(writeFile(mDir.filePath("large.bin"), randomBytes(4096)));
    sendFile(mDir.filePath("small.txt"), "text", "plain");
    sendFile(mDir.filePath("large.bin"), "application", "octet-stream");
    // The two uploads run side by side: either message may arrive first.
    const auto received = [&](const std::string &name) -> std::shared_ptr<ChatMessage> {
        // Searches by name because that works before and after a download, whereas
        // fileTransferOf() no longer finds a content that has become a file.
        for (const auto &message : mReceived->messages)
            for (const auto &content : message->getContents())
                if (content->getName() == name) return message;
        return nullptr;
    };
    iterateUntil([&] {
        const auto small = received("small.txt");
        return mReceived->messages.size() == 2 && small && small->getState() == ChatMessage::State::FileTransferDone;
    });
    QCOMPARE(mReceived->messages.size(), size_t(2));
    const auto small = received("small.txt");
    const auto large = received("large.bin");
    QVERIFY(small && large);
    QCOMPARE(small->getState(), ChatMessage::State::FileTransferDone);
    QCOMPARE(readFile(QString::fromStdString(small->getFileTransferInformation()->getFilePath())), QByteArray("tiny"));
    // The larger file is still a transfer to fetch and its message only Delivered, so no download
    // was begun for it.
    QVERIFY(fileTransferOf(large));
    QCOMPARE(large->getState(), ChatMessage::State::Delivered);
}

// With the deletion of chat files on, the files the chat wrote into its folders go with their messages; the files
// the user sent stay where they are.
void TalvioFileTransferTest::receivedFilesGoWithTheirMessages() {
    startCores();
    if (QTest::currentTestFailed()) return;
    for (const auto &core : {mA, mB}) {
        // The list includes the test folder, where the file that alice sends lies. That it
        // survives in the end is therefore due to its being her own file and not to its place.
        core->setChatMessageFilesDirectories({mDownloads.toStdString(), mDir.path().toStdString()});
        core->enableChatMessageFilesDeletion(true);
    }
    QVERIFY(writeFile(mDir.filePath("mine.txt"), "mine"));
    auto sent = sendFile(mDir.filePath("mine.txt"), "text", "plain");
    // Sending the same file twice gives bob two messages with a separate copy each, so deleting
    // one message can be seen to leave the other's file alone.
    sendFile(mDir.filePath("mine.txt"), "text", "plain");
    iterateUntil([&] { return mReceived->messages.size() == 2; });
    QCOMPARE(mReceived->messages.size(), size_t(2));
    for (const auto &message : mReceived->messages)
        QVERIFY(message->downloadContent(fileTransferOf(message)));
    iterateUntil([&] {
        return std::all_of(mReceived->messages.begin(), mReceived->messages.end(),
                           [](const auto &m) { return m->getState() == ChatMessage::State::FileTransferDone; });
    });
    // The paths are copied before the deletion, as the messages' contents may not be there to ask
    // afterwards.
    const QString first =
            QString::fromStdString(mReceived->messages.front()->getFileTransferInformation()->getFilePath());
    const QString second =
            QString::fromStdString(mReceived->messages.back()->getFileTransferInformation()->getFilePath());
    QVERIFY(QFile::exists(first) && QFile::exists(second));
    auto roomB = mReceived->messages.front()->getChatRoom();
    roomB->deleteMessage(mReceived->messages.front());
    QVERIFY(!QFile::exists(first));
    QVERIFY(QFile::exists(second));
    // Clearing the history takes the files of the remaining messages along, just as deleting a
    // single message does.
    roomB->deleteHistory();
    QVERIFY(!QFile::exists(second));
    // Alice's side goes through both ways of deleting as well, and neither may touch the file she
    // sent.
    mRoom->deleteMessage(sent);
    mRoom->deleteHistory();
    QVERIFY(QFile::exists(mDir.filePath("mine.txt")));
}

// The guiless main creates a QCoreApplication, so the test has the event loop that QProcess and
// the timed waits use but needs no display.
QTEST_GUILESS_MAIN(TalvioFileTransferTest)
#include "tst_talvio_file_transfer.moc"
