// Downloadable codec: download from a local HTTP server, SHA-256 check, bzip2 decompression in the process, release
// and digest files, an update beside the library in use put in place at the next start, and the start-up update
// check.
#include "media/DownloadablePayloadTypeCore.hpp"
#include "provisioning/FileExtractor.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include <bzlib.h>

#include <QCryptographicHash>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Answers every GET with the status and body set, then closes.
class FileServer : public QObject {
public:
    FileServer() {
        connect(&mServer, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket]() {
                    mBuffer += socket->readAll();
                    if (!mBuffer.contains("\r\n\r\n")) return;
                    mBuffer.clear();
                    ++requests;
                    socket->write("HTTP/1.1 " + QByteArray::number(status) +
                                  " Status\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    bool listen() { return mServer.listen(QHostAddress::LocalHost, 0); }
    QString url(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(mServer.serverPort()).arg(path);
    }
    int status = 200;
    QByteArray body;
    int requests = 0;

private:
    QTcpServer mServer;
    QByteArray mBuffer;
};

QByteArray compressed(const QByteArray &data) {
    QByteArray out(data.size() + data.size() / 100 + 600, Qt::Uninitialized);
    unsigned size = unsigned(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char *>(data.constData()), unsigned(data.size()), 9, 0,
                                 0) != BZ_OK)
        return QByteArray();
    out.resize(int(size));
    return out;
}

QString sha256(const QByteArray &data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}
} // namespace

class TestDownloadableCodec : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QString mFolder;
    FileServer mServer;
    const QByteArray mLibrary = QByteArray("not really a library ") + QByteArray(4000, 'z');
    QByteArray mArchive;

    QSharedPointer<DownloadablePayloadTypeCore> makeCodec(const QString &checksum,
                                                          const QString &path = "/lib.so.bz2") {
        return DownloadablePayloadTypeCore::create(PayloadTypeCore::Family::Video, "H264", "test codec",
                                                   mServer.url(path), "libtest.so", checksum);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        mFolder = mDir.path() + "/codecs/";
        QVERIFY(QDir().mkpath(mFolder));
        DownloadablePayloadTypeCore::setCodecsFolder(mFolder);
        QVERIFY(mServer.listen());
        mArchive = compressed(mLibrary);
        QVERIFY(!mArchive.isEmpty());
    }

    void init() {
        for (const QString &name : QDir(mFolder).entryList(QDir::Files))
            QFile::remove(mFolder + name);
        mServer.status = 200;
        mServer.body = mArchive;
        mServer.requests = 0;
    }

    // A verified archive is decompressed under the library's name, the release is recorded and the archive is kept
    // beside the library as what it is loaded from; the model then tries to load it (this one is no real library:
    // loaded reports false).
    void installation() {
        auto codec = makeCodec(sha256(mArchive));
        QSignalSpy success(codec.get(), &DownloadablePayloadTypeCore::extractSuccess);
        QSignalSpy loaded(codec.get(), &DownloadablePayloadTypeCore::loaded);
        QSignalSpy downloadError(codec.get(), &DownloadablePayloadTypeCore::downloadError);
        codec->downloadAndExtract();
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().first().toBool(), false);
        QCOMPARE(success.count(), 1);
        QCOMPARE(downloadError.count(), 0);
        // The extract folder keeps its closing separator, then "/" and the name.
        QCOMPARE(success.first().first().toString(), mFolder + "/libtest.so");
        QCOMPARE(readFile(mFolder + "libtest.so"), mLibrary);
        QCOMPARE(QString::fromUtf8(readFile(mFolder + "H264.txt")), codec->getDownloadUrl());
        QCOMPARE(QString::fromUtf8(readFile(mFolder + "libtest.so.sha256")), sha256(mLibrary));
        QVERIFY(!QFileInfo::exists(mFolder + "lib.so.bz2"));
        QCOMPARE(readFile(mFolder + "libtest.so.bz2"), mArchive);
        QVERIFY(codec->isDownloadAllowed());
        QVERIFY(!codec->shouldDownloadUpdate());
        // The installed library is the one that may be loaded.
        QCOMPARE(ToolModel::getExpectedCodecChecksum("libtest.so"), sha256(mLibrary));
    }

    // A second download while one runs is refused; the running one answers.
    void oneFlowAtATime() {
        auto codec = makeCodec(sha256(mArchive));
        QSignalSpy loaded(codec.get(), &DownloadablePayloadTypeCore::loaded);
        codec->downloadAndExtract();
        QVERIFY(codec->isDownloading());
        QTest::ignoreMessage(QtWarningMsg, "[DownloadablePayloadTypeCore]: `H264` is already being downloaded.");
        codec->downloadAndExtract();
        QTRY_COMPARE(loaded.count(), 1);
        QTest::qWait(200);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(mServer.requests, 1);
        QVERIFY(!codec->isDownloading());
    }

    // A codec dropped by its list while it downloads finishes its flow, then goes.
    void flowHoldsItsCodec() {
        auto codec = makeCodec(sha256(mArchive));
        QPointer<DownloadablePayloadTypeCore> guard(codec.get());
        int loaded = 0;
        QObject receiver; // the download holds the codec, also past a check that fails
        connect(codec.get(), &DownloadablePayloadTypeCore::loaded, &receiver, [&loaded]() { ++loaded; });
        codec->downloadAndExtract();
        codec.reset();
        QTRY_COMPARE(loaded, 1);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(readFile(mFolder + "libtest.so"), mLibrary);
    }

    // An update goes beside the library in use as "<library>.in", its archive as "<library>.in.bz2": the archive a
    // call loads the codec from stays the one of the library in use until the update is in place.
    void updateLeavesTheLibraryInUse() {
        writeFile(mFolder + "libtest.so", "old library");
        writeFile(mFolder + "libtest.so.bz2", "old archive");
        writeFile(mFolder + "H264.txt", "http://old.example/lib.so.bz2");
        auto codec = makeCodec(sha256(mArchive));
        QVERIFY(codec->shouldDownloadUpdate());
        QSignalSpy success(codec.get(), &DownloadablePayloadTypeCore::extractSuccess);
        QSignalSpy loaded(codec.get(), &DownloadablePayloadTypeCore::loaded);
        codec->downloadAndExtract(true);
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().first().toBool(), false); // a pending update is not loaded
        QVERIFY(success.first().first().toString().endsWith("libtest.so.in"));
        QCOMPARE(readFile(mFolder + "libtest.so"), QByteArray("old library"));
        QCOMPARE(readFile(mFolder + "libtest.so.in"), mLibrary);
        // The release in use is still the old one until the update is in place.
        QCOMPARE(readFile(mFolder + "H264.txt"), QByteArray("http://old.example/lib.so.bz2"));
        QCOMPARE(QString::fromUtf8(readFile(mFolder + "H264.txt.in")), codec->getDownloadUrl());
        QCOMPARE(readFile(mFolder + "libtest.so.bz2"), QByteArray("old archive"));
        QCOMPARE(readFile(mFolder + "libtest.so.in.bz2"), mArchive);

        // The next start puts it in place, with its archive, and records its release.
        DownloadablePayloadTypeCore::registerCodecChecksums({codec});
        ToolModel::updateCodecs();
        DownloadablePayloadTypeCore::installPendingUpdates({codec});
        QCOMPARE(readFile(mFolder + "libtest.so"), mLibrary);
        QVERIFY(!QFileInfo::exists(mFolder + "libtest.so.in"));
        QCOMPARE(QString::fromUtf8(readFile(mFolder + "H264.txt")), codec->getDownloadUrl());
        QVERIFY(!QFileInfo::exists(mFolder + "H264.txt.in"));
        QCOMPARE(readFile(mFolder + "libtest.so.bz2"), mArchive);
        QVERIFY(!QFileInfo::exists(mFolder + "libtest.so.in.bz2"));
        QCOMPARE(QString::fromUtf8(readFile(mFolder + "libtest.so.sha256")), sha256(mLibrary));
        QCOMPARE(ToolModel::getExpectedCodecChecksum("libtest.so"), sha256(mLibrary));
        QVERIFY(!codec->shouldDownloadUpdate());
    }

    // An update changed after its download is not put in place: the library in use stays, and so do its archive and
    // its release, so the update is downloaded again.
    void alteredUpdateIsNotInstalled() {
        writeFile(mFolder + "libtest.so", "old library");
        writeFile(mFolder + "libtest.so.bz2", "old archive");
        writeFile(mFolder + "libtest.so.sha256", sha256("old library").toUtf8());
        writeFile(mFolder + "H264.txt", "http://old.example/lib.so.bz2");
        auto codec = makeCodec(sha256(mArchive));
        QSignalSpy loaded(codec.get(), &DownloadablePayloadTypeCore::loaded);
        codec->downloadAndExtract(true);
        QTRY_COMPARE(loaded.count(), 1);
        writeFile(mFolder + "libtest.so.in", "something else");

        DownloadablePayloadTypeCore::registerCodecChecksums({codec});
        ToolModel::updateCodecs();
        DownloadablePayloadTypeCore::installPendingUpdates({codec});
        QCOMPARE(readFile(mFolder + "libtest.so"), QByteArray("old library"));
        QCOMPARE(readFile(mFolder + "libtest.so.bz2"), QByteArray("old archive"));
        QVERIFY(!QFileInfo::exists(mFolder + "libtest.so.in.bz2"));
        QCOMPARE(readFile(mFolder + "H264.txt"), QByteArray("http://old.example/lib.so.bz2"));
        // A codec file must be the library of the provisioned archive, the one it is loaded from: the folder holds
        // none now, so nothing is loaded until the update comes again.
        QCOMPARE(ToolModel::getExpectedCodecChecksum("libtest.so"), QString());
        QVERIFY(codec->shouldDownloadUpdate());
    }

    // The digest file beside a pending update proves nothing (whoever can write the folder can write it too): an
    // update replaced together with its digest file is not put in place, nor is any update while the archive beside
    // it is not the provisioned one.
    void updateCheckedOnlyAgainstTheProvisionedDigest_data() {
        QTest::addColumn<QByteArray>("update");
        QTest::addColumn<bool>("provisionedArchive");
        QTest::addColumn<bool>("installed");
        QTest::newRow("planted with its digest file") << QByteArray("planted library") << true << false;
        QTest::newRow("the archive's library") << mLibrary << true << true;
        QTest::newRow("archive replaced") << mLibrary << false << false;
    }
    void updateCheckedOnlyAgainstTheProvisionedDigest() {
        QFETCH(QByteArray, update);
        QFETCH(bool, provisionedArchive);
        QFETCH(bool, installed);
        writeFile(mFolder + "libtest.so", "old library");
        writeFile(mFolder + "H264.txt", "http://old.example/lib.so.bz2");
        auto codec = makeCodec(sha256(mArchive));
        QSignalSpy loaded(codec.get(), &DownloadablePayloadTypeCore::loaded);
        codec->downloadAndExtract(true);
        QTRY_COMPARE(loaded.count(), 1);
        writeFile(mFolder + "libtest.so.in", update);
        writeFile(mFolder + "libtest.so.in.sha256", sha256(update).toUtf8());
        if (!provisionedArchive) writeFile(mFolder + "libtest.so.in.bz2", compressed(update + "x"));

        DownloadablePayloadTypeCore::registerCodecChecksums({codec});
        ToolModel::updateCodecs();
        DownloadablePayloadTypeCore::installPendingUpdates({codec});
        QCOMPARE(readFile(mFolder + "libtest.so"), installed ? update : QByteArray("old library"));
    }

    // Nothing unverified is decompressed: a wrong digest, no pinned digest, a server error.
    void refusedDownloads_data() {
        QTest::addColumn<QString>("checksum");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("tampered");
        QTest::addColumn<int>("requests");
        QTest::newRow("wrong digest") << QString(64, QLatin1Char('0')) << 200 << false << 1;
        QTest::newRow("tampered archive") << "" << 200 << true << 1;
        QTest::newRow("no digest set: nothing is fetched") << QString() << 200 << false << 0;
        QTest::newRow("not found") << "" << 404 << false << 1;
    }
    void refusedDownloads() {
        QFETCH(QString, checksum);
        QFETCH(int, status);
        QFETCH(bool, tampered);
        QFETCH(int, requests);
        if (status == 404 || tampered) checksum = sha256(mArchive);
        if (tampered) mServer.body[mServer.body.size() / 2] = char(mServer.body[mServer.body.size() / 2] ^ 0x20);
        mServer.requests = 0;
        mServer.status = status;
        writeFile(mFolder + "H264.txt", "previous release");
        auto codec = makeCodec(checksum);
        // Only a codec whose digest is set is offered for download.
        QCOMPARE(codec->isDownloadAllowed(), !checksum.isEmpty());
        QSignalSpy downloadError(codec.get(), &DownloadablePayloadTypeCore::downloadError);
        QSignalSpy success(codec.get(), &DownloadablePayloadTypeCore::extractSuccess);
        codec->downloadAndExtract();
        QTRY_COMPARE(downloadError.count(), 1);
        QTest::qWait(100);
        QCOMPARE(downloadError.count(), 1);
        QCOMPARE(success.count(), 0);
        QVERIFY(!QFileInfo::exists(mFolder + "libtest.so"));
        QCOMPARE(readFile(mFolder + "H264.txt"), QByteArray("previous release"));
        QCOMPARE(QDir(mFolder).entryList(QDir::Files), QStringList{"H264.txt"}); // no archive left behind
        QCOMPARE(mServer.requests, requests);
    }

    // An archive that bzip2 cannot read is an extraction error.
    void corruptArchive() {
        mServer.body = "this is no bzip2 data";
        auto codec = makeCodec(sha256(mServer.body));
        QSignalSpy extractError(codec.get(), &DownloadablePayloadTypeCore::extractError);
        codec->downloadAndExtract();
        QTRY_COMPARE(extractError.count(), 1);
        QVERIFY(!QFileInfo::exists(mFolder + "libtest.so"));
        QVERIFY(!QFileInfo::exists(mFolder + "H264.txt"));
        QVERIFY(!QFileInfo::exists(mFolder + "lib.so.bz2"));
    }

    // Decompression in the process: several streams one after the other; a cut-short archive leaves nothing.
    void decompression() {
        const QString archive = mDir.filePath("two.bz2");
        writeFile(archive, compressed("first ") + compressed("second"));
        const QString target = mDir.filePath("two");
        QCOMPARE(FileExtractor::decompress(archive, target), QString());
        QCOMPARE(readFile(target), QByteArray("first second"));
        const QByteArray whole = compressed(mLibrary);
        writeFile(archive, whole.left(whole.size() / 2));
        QFile::remove(target);
        QVERIFY(!FileExtractor::decompress(archive, target).isEmpty());
        QVERIFY(!QFileInfo::exists(target));
    }

    void updateCheck_data() {
        QTest::addColumn<bool>("library");
        QTest::addColumn<bool>("archive");       // the archive kept beside the library, which it is loaded from
        QTest::addColumn<QByteArray>("version"); // null: no version file; "@": the codec's own address
        QTest::addColumn<bool>("update");
        QTest::newRow("never installed") << false << false << QByteArray() << false;
        QTest::newRow("library without release file") << true << true << QByteArray() << true;
        QTest::newRow("same release") << true << true << QByteArray("@") << false;
        QTest::newRow("same release, other case") << true << true << QByteArray("@upper") << false;
        QTest::newRow("release with a line end") << true << true << QByteArray("@\n") << true;
        QTest::newRow("other release") << true << true << QByteArray("http://example.org/new.bz2") << true;
        // Downloaded by an older version, which kept no archive: it could never be loaded.
        QTest::newRow("same release, no archive") << true << false << QByteArray("@") << true;
    }
    void updateCheck() {
        QFETCH(bool, library);
        QFETCH(bool, archive);
        QFETCH(QByteArray, version);
        QFETCH(bool, update);
        auto codec = makeCodec(QString());
        if (library) writeFile(mFolder + "libtest.so", "lib");
        if (archive) writeFile(mFolder + "libtest.so.bz2", mArchive);
        if (!version.isNull()) {
            QByteArray text = version;
            if (version.startsWith("@upper"))
                text = codec->getDownloadUrl().toUpper().toUtf8();
            else if (version.startsWith('@'))
                text = codec->getDownloadUrl().toUtf8() + version.mid(1);
            writeFile(mFolder + "H264.txt", text);
        }
        QCOMPARE(codec->shouldDownloadUpdate(), update);
    }
};

QTEST_GUILESS_MAIN(TestDownloadableCodec)
#include "tst_downloadable_codec.moc"
