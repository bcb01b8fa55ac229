// The file downloader against a local HTTPS server, the archive extractor (libbz2 in the process) and the readable
// copy of a stored file.

#include "common/CoreModelFixture.hpp"
#include "common/FileSizeLimit.hpp"
#include "common/SealedObject.hpp"
#include "common/SipCoreThread.hpp"
#include "crm/CrmTestSupport.hpp"

#include "provisioning/FileDownloader.hpp"
#include "provisioning/FileExtractor.hpp"
#include "provisioning/TemporaryFile.hpp"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <bzlib.h>

namespace {
QByteArray compressed(const QByteArray &data) {
    QByteArray out(data.size() + data.size() / 100 + 700, '\0');
    unsigned int length = unsigned(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char *>(data.constData()), unsigned(data.size()), 9, 0,
                                 0) != BZ_OK)
        return {};
    out.resize(int(length));
    return out;
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TstDownloads : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    crmtest::HttpsServer mServer;
    const QByteArray mContent = QByteArray(200000, 'c');

    // A file of the test's folder as the SIP core would store it: its path, empty when it cannot be written.
    QString storedFile(const QString &name) {
        QFile file(mDir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write("stored") != 6) return QString();
        return file.fileName();
    }

    // Runs one download to its end: the finished path, or empty after a failure.
    QString fetch(FileDownloader &downloader) {
        QSignalSpy finished(&downloader, &FileDownloader::downloadFinished);
        QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
        downloader.download();
        if (!QTest::qWaitFor([&]() { return finished.size() + failed.size() > 0; }, 15000)) return QStringLiteral("?");
        return finished.isEmpty() ? QString() : finished.first().first().toString();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(mServer.start(mDir.path(), "downloads"));
        const QByteArray content = mContent;
        mServer.on("GET /codec.dll.bz2", [content](const crmtest::Request &) {
            return crmtest::Response{200, content, "application/octet-stream"};
        });
        mServer.on("GET /small.bin", [](const crmtest::Request &) {
            return crmtest::Response{200, QByteArray(6000, 's'), "application/octet-stream"};
        });
        mServer.on("GET /moved", [](const crmtest::Request &) { return crmtest::Response{302, {}, "text/plain"}; });
        mServer.hold("GET /silent");
    }

    void destinationNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/files/codec.dll.bz2"
                               << "codec.dll.bz2";
        QTest::newRow("folder") << "/files/"
                                << "download";
        QTest::newRow("no path") << ""
                                 << "download";
        QTest::newRow("encoded slash") << "/files/..%2F..%2Fevil"
                                       << "evil";
        QTest::newRow("dot dot") << "/files/%2E%2E"
                                 << "download";
        QTest::newRow("backslash") << "/files/..%5C..%5Cevil"
                                   << "download";
    }
    void destinationNames() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        const QString folder = mDir.filePath("names") + "/";
        QVERIFY(QDir().mkpath(folder));
        QUrl url(QStringLiteral("https://127.0.0.1"));
        url.setPath(path, QUrl::TolerantMode);
        QCOMPARE(FileDownloader::makeDestinationPath(folder, url, false), folder + name);
    }

    // Each new download of the same file gets the next number; with replaceExisting the file is downloaded again
    // under its own name.
    void numberedCopies() {
        const QString folder = mDir.filePath("numbered");
        QVERIFY(QDir().mkpath(folder));
        FileDownloader downloader;
        downloader.setUrl(QUrl(mServer.base() + "/codec.dll.bz2"));
        downloader.setDownloadFolder(folder);
        QSignalSpy downloading(&downloader, &FileDownloader::downloadingChanged);
        QCOMPARE(fetch(downloader), folder + "/codec.dll.bz2");
        QCOMPARE(downloading.size(), 2);
        QCOMPARE(downloader.getReadBytes(), qint64(mContent.size()));
        QCOMPARE(downloader.getTotalBytes(), qint64(mContent.size()));
        QCOMPARE(readAll(folder + "/codec.dll.bz2"), mContent);
        QCOMPARE(fetch(downloader), folder + "/codec.dll(1).bz2");
        QCOMPARE(fetch(downloader), folder + "/codec.dll(2).bz2");
        downloader.setReplaceExisting(true);
        QCOMPARE(fetch(downloader), folder + "/codec.dll.bz2");
        QVERIFY(downloader.remove());
        QVERIFY(!downloader.remove());
    }

    // The checksum is compared without regard to letter case; another digest deletes the file.
    void checksums() {
        const QString folder = mDir.filePath("checksums");
        QVERIFY(QDir().mkpath(folder));
        const QString digest =
                QString::fromLatin1(QCryptographicHash::hash(mContent, QCryptographicHash::Sha256).toHex());
        FileDownloader downloader;
        downloader.setUrl(QUrl(mServer.base() + "/codec.dll.bz2"));
        downloader.setDownloadFolder(folder);
        downloader.setReplaceExisting(true);
        downloader.setChecksum(digest.toUpper());
        QCOMPARE(fetch(downloader), folder + "/codec.dll.bz2");
        downloader.setChecksum(QString(64, 'a'));
        QCOMPARE(fetch(downloader), QString());
        QVERIFY(!QFileInfo::exists(folder + "/codec.dll.bz2"));
    }

    // Failures leave no file behind.
    void failures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("not found") << "/missing.bin" << true;
        QTest::newRow("final redirect") << "/moved" << true;
        QTest::newRow("no folder") << "/codec.dll.bz2" << false;
    }
    void failures() {
        QFETCH(QString, path);
        QFETCH(bool, folderExists);
        const QString folder = mDir.filePath(QStringLiteral("failures-%1").arg(QTest::currentDataTag()));
        if (folderExists) QVERIFY(QDir().mkpath(folder));
        FileDownloader downloader;
        downloader.setUrl(QUrl(mServer.base() + path));
        downloader.setDownloadFolder(folder);
        QSignalSpy downloading(&downloader, &FileDownloader::downloadingChanged);
        QCOMPARE(fetch(downloader), QString());
        QVERIFY(!downloader.isDownloading());
        QCOMPARE(downloading.size(), 2);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }

    // A download or an unpacked archive that cannot be written whole (a disk that fills up) fails and leaves no part
    // of itself.
    void cutShortByAFullDisk() {
        const QString folder = mDir.filePath("full");
        QVERIFY(QDir().mkpath(folder));
        QFile archive(mDir.filePath("small.so.bz2"));
        QVERIFY(archive.open(QIODevice::WriteOnly));
        QVERIFY(archive.write(compressed(QByteArray(6000, 'u'))) > 0);
        archive.close();
        FileDownloader downloader;
        downloader.setUrl(QUrl(mServer.base() + "/small.bin"));
        downloader.setDownloadFolder(folder);
        QString downloaded = QStringLiteral("?"), unpacked = QStringLiteral("?");
        {
            testfiles::FileSizeLimit full(4096);
            QVERIFY(full.isSet());
            downloaded = fetch(downloader);
            unpacked = FileExtractor::decompress(archive.fileName(), folder + "/small.so");
        }
        QCOMPARE(downloaded, QString());
        QCOMPARE(unpacked, QStringLiteral("Could not write into `%1`.").arg(folder + "/small.so"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A provisioned address may carry a token in its query and a user's password: neither reaches the log, whether the
    // download ends well or the server refuses it (the network error's text repeats the address).
    void addressLoggedWithoutSecrets_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("finished") << "/codec.dll.bz2" << true;
        QTest::newRow("not found") << "/missing.bin" << false;
    }
    void addressLoggedWithoutSecrets() {
        QFETCH(QString, path);
        QFETCH(bool, succeeds);
        const QString folder =
                mDir.filePath(QStringLiteral("logged-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(folder));
        QUrl url(mServer.base() + path + "?token=q-s3cret-41&v=2");
        url.setUserName("codec-user");
        url.setPassword("pw-s3cret-42");
        FileDownloader downloader;
        downloader.setUrl(url);
        downloader.setDownloadFolder(folder);
        coretest::MessageLog::install();
        const QString fetched = fetch(downloader);
        coretest::MessageLog::uninstall();
        const QStringList log = coretest::MessageLog::take();
        QCOMPARE(fetched.isEmpty(), !succeeds);
        const QString shown = mServer.base() + path;
        QVERIFY2(coretest::MessageLog::contains(log, shown), qPrintable(log.join('\n')));
        for (const QString &secret : {"q-s3cret-41", "pw-s3cret-42", "codec-user"})
            QVERIFY2(!coretest::MessageLog::contains(log, secret), qPrintable(log.join('\n')));
    }

    // A transfer that receives nothing is aborted after the stall check's 5 s.
    void stalled() {
        const QString folder = mDir.filePath("stalled");
        QVERIFY(QDir().mkpath(folder));
        FileDownloader downloader;
        downloader.setUrl(QUrl(mServer.base() + "/silent"));
        downloader.setDownloadFolder(folder);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(fetch(downloader), QString());
        QVERIFY(timer.elapsed() >= FileDownloader::StallCheckMs - 100);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        mServer.release("GET /silent");
    }

    void downloadAndWait() {
        const QString folder = mDir.filePath("waited");
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(FileDownloader::downloadAndWait(QUrl("codec.dll.bz2"), folder, false), QString());
        QCOMPARE(FileDownloader::downloadAndWait(QUrl(mServer.base() + "/codec.dll.bz2"), folder, false),
                 QDir::cleanPath(folder) + "/codec.dll.bz2");
        QCOMPARE(FileDownloader::downloadAndWait(QUrl(mServer.base() + "/missing.bin"), folder, false), QString());
    }

    // The archive is decompressed in the process; its progress ends at its size.
    void extraction() {
        const QString folder = mDir.filePath("extracted");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray data = QByteArray(300000, 'z') + "end";
        QFile archive(mDir.filePath("codec.so.bz2"));
        QVERIFY(archive.open(QIODevice::WriteOnly));
        archive.write(compressed(data));
        archive.close();
        FileExtractor extractor;
        extractor.setFile(archive.fileName());
        extractor.setExtractFolder(folder);
        QSignalSpy finished(&extractor, &FileExtractor::extractFinished);
        QSignalSpy extracting(&extractor, &FileExtractor::extractingChanged);
        extractor.extract();
        QVERIFY(extractor.isExtracting());
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!extractor.isExtracting());
        QCOMPARE(extracting.size(), 2);
        QCOMPARE(extractor.getReadBytes(), archive.size());
        QCOMPARE(extractor.getTotalBytes(), archive.size());
        QCOMPARE(readAll(folder + "/codec.so"), data);
        QVERIFY(extractor.remove());
    }

    // An archive may not unpack to more than its bound: a small archive of a huge file fails and leaves nothing.
    void extractionBound() {
        const QString folder = mDir.filePath("bounded");
        QVERIFY(QDir().mkpath(folder));
        QFile archive(mDir.filePath("bomb.bz2"));
        QVERIFY(archive.open(QIODevice::WriteOnly));
        const QByteArray zeros(FileExtractor::MaxExtractedBytes / 4, '\0');
        const QByteArray part = compressed(zeros);
        // Several streams one after the other, together more than the bound.
        for (int i = 0; i < 5; ++i)
            archive.write(part);
        archive.close();
        QVERIFY(archive.size() < 1 << 20);
        const QString target = folder + "/bomb";
        QCOMPARE(FileExtractor::decompress(archive.fileName(), target),
                 QStringLiteral("the archive unpacks to more than %1 bytes").arg(FileExtractor::MaxExtractedBytes));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Exactly the bound is taken, one byte more is not.
        QFile small(mDir.filePath("small.bz2"));
        QVERIFY(small.open(QIODevice::WriteOnly));
        small.write(compressed(QByteArray(1000, 'x')));
        small.close();
        QVERIFY(!FileExtractor::decompress(small.fileName(), target, {}, 999).isEmpty());
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(FileExtractor::decompress(small.fileName(), target, {}, 1000), QString());
        QCOMPARE(QFileInfo(target).size(), 1000);
        QVERIFY(QFile::remove(target));
    }

    void extractionFailures() {
        const QString folder = mDir.filePath("not-extracted");
        QVERIFY(QDir().mkpath(folder));
        FileExtractor extractor;
        extractor.setExtractFolder(folder);
        QSignalSpy failed(&extractor, &FileExtractor::extractFailed);
        // A missing archive fails at once.
        extractor.setFile(mDir.filePath("missing.bz2"));
        extractor.extract();
        QCOMPARE(failed.size(), 1);
        QVERIFY(!extractor.isExtracting());
        // A damaged one leaves no output.
        QFile broken(mDir.filePath("broken.bz2"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        const QByteArray whole = compressed(QByteArray(10000, 'q') + QByteArray::number(12345678901234LL).repeated(50));
        QVERIFY(whole.size() > 20);
        broken.write(whole.left(whole.size() / 2));
        broken.close();
        extractor.setFile(broken.fileName());
        extractor.extract();
        QTRY_COMPARE(failed.size(), 2);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    }

    // The SIP core stores files in the clear: the readable path is the stored file itself, which is not deleted.
    void temporaryFile() {
        const QString stored = storedFile("stored.txt");
        QVERIFY(!stored.isEmpty());
        {
            TemporaryFile temporary;
            QSignalSpy path(&temporary, &TemporaryFile::filePathChanged);
            QSignalSpy readable(&temporary, &TemporaryFile::isReadableChanged);
            temporary.createFile(stored);
            QTRY_COMPARE(path.size(), 1);
            QCOMPARE(readable.size(), 1);
            QCOMPARE(temporary.getFilePath(), stored);
            QVERIFY(temporary.getIsReadable());
            temporary.createFile(stored, false);
            QTest::qWait(50);
            QCOMPARE(path.size(), 1);
            // No content for a missing file: nothing changes.
            temporary.createFile(mDir.filePath("missing.txt"));
            QTest::qWait(50);
            QCOMPARE(temporary.getFilePath(), stored);
        }
        QVERIFY(QFileInfo::exists(stored));
    }

    // As the program runs it: the SIP core on its own thread does the work, and the object, on the GUI thread, may go
    // at any moment meanwhile: before the work starts (the SIP-core thread busy), or while it runs. Nothing touches a
    // deleted object, and the stored file itself is never removed.
    void temporaryFileWithTheSipCoreThread() {
        QTemporaryDir coreDir;
        QVERIFY(coretest::prepareFolder(coreDir, coretest::LoopbackSip));
        coretest::SipCoreThread sip;
        QVERIFY(sip.start(coreDir.filePath(QStringLiteral("talviorc"))));
        const QString stored = storedFile("kept.txt");
        QVERIFY(!stored.isEmpty());
        {
            TemporaryFile temporary;
            QSignalSpy path(&temporary, &TemporaryFile::filePathChanged);
            temporary.createFile(stored);
            QTRY_COMPARE(path.size(), 1);
            QCOMPARE(temporary.getFilePath(), stored);
            QVERIFY(temporary.getIsReadable());
        }
        // Gone before the SIP core takes the work up.
        QSemaphore busy, resume;
        QMetaObject::invokeMethod(sip.model().get(), [&busy, &resume]() {
            busy.release();
            resume.acquire();
        });
        busy.acquire();
        for (int i = 0; i < 20; ++i) {
            auto *temporary = new TemporaryFile;
            temporary->createFile(stored);
            delete temporary;
        }
        resume.release();
        // Gone while the SIP core works, or just after.
        for (int i = 0; i < 200; ++i) {
            auto *temporary = new TemporaryFile;
            temporary->createFile(stored);
            if (i % 2) QThread::yieldCurrentThread();
            delete temporary;
        }
        // Every piece of work has run, and every result has come back to this thread.
        sip.run([]() {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QVERIFY(QFileInfo::exists(stored));

        // Gone at the one moment that matters, every time: the SIP core's work is held once it has found the path,
        // the object is destroyed meanwhile, then the work goes on. The destroyed object's memory is sealed until its
        // result has come back and been handled: work that still read or called the object would touch it (a use
        // after free, which a plain build rarely shows by itself).
        static QSemaphore reached, goOn;
        TemporaryFile::setCoreStepObserver([]() {
            reached.release();
            goOn.acquire();
        });
        for (int i = 0; i < 5; ++i) {
            sealtest::SealedObject<TemporaryFile> temporary;
            temporary->createFile(stored);
            QVERIFY(reached.tryAcquire(1, 10000));
            temporary.destroy();
            temporary.seal();
            goOn.release();
            sip.run([]() {});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            QCOMPARE(temporary.unseal(), 0);
        }
        TemporaryFile::setCoreStepObserver(nullptr);
        QVERIFY(QFileInfo::exists(stored));
        QVERIFY(sip.stop());
    }
};

QTEST_MAIN(TstDownloads)
#include "tst_downloads.moc"
