#include "utils/ToolModel.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <bzlib.h>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

// Downloaded codecs: installed and loaded only when their SHA-256 matches the expected value.
class TestToolModelCodecs : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QString mLibraryName = "libbrevanetestcodec" + ToolModel::getLibraryExtension();

    QString path(const QString &name) const { return QDir(mDir.path()).filePath(name); }
    static QByteArray readAll(const QString &filePath) {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString &filePath, const QByteArray &data) {
        QFile file(filePath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }
    static QString sha256(const QByteArray &data) {
        return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        ToolModel::setCodecsDirPath(mDir.path());
    }

    void init() {
        QDir dir(mDir.path());
        for (const QString &name : dir.entryList(QDir::Files))
            dir.remove(name);
        ToolModel::setExpectedCodecChecksum(mLibraryName, "");
    }

    void checksumOfFiles() {
        write(path("empty"), "");
        QCOMPARE(ToolModel::computeFileChecksum(path("empty")),
                 QString("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QCOMPARE(ToolModel::computeFileChecksum(path("missing")), QString());
    }

    void updateCodecs_data() {
        QTest::addColumn<QString>("updateName");
        QTest::addColumn<int>("checksum"); // 0 none known, 1 the update's, 2 another value
        QTest::addColumn<bool>("installed");
        QTest::newRow("matching update") << mLibraryName + ".in" << 1 << true;
        QTest::newRow("no known checksum") << mLibraryName + ".in" << 0 << false;
        QTest::newRow("checksum mismatch") << mLibraryName + ".in" << 2 << false;
        QTest::newRow("not a library update") << "notes.txt.in" << 1 << false;
        QTest::newRow("suffix in capitals") << mLibraryName.toUpper() + ".in" << 1 << false;
    }

    // The working library is replaced by one rename, only by a verified update; otherwise both stay as they were.
    void updateCodecs() {
        QFETCH(QString, updateName);
        QFETCH(int, checksum);
        QFETCH(bool, installed);
        const QByteArray working = "working library";
        const QByteArray update = "updated library";
        write(path(mLibraryName), working);
        write(path(updateName), update);
        if (checksum == 1) ToolModel::setExpectedCodecChecksum(mLibraryName, sha256(update).toUpper());
        if (checksum == 2) ToolModel::setExpectedCodecChecksum(mLibraryName, sha256("something else"));
        ToolModel::updateCodecs();
        QCOMPARE(readAll(path(mLibraryName)), installed ? update : working);
        QCOMPARE(QFile::exists(path(updateName)), !installed);
    }

    // A codec library is loaded only as the archive that the provisioning names holds it, from memory, and once: a
    // library put in the folder (with a matching digest file beside it, as the folder records its downloads) is
    // never loaded, nor an archive with another digest.
    void loadDownloadedCodec() {
        const QByteArray library = readAll(CODEC_LIBRARY_PATH);
        QVERIFY(!library.isEmpty());
        QByteArray archive(library.size() + library.size() / 100 + 700, '\0');
        unsigned int length = unsigned(archive.size());
        QCOMPARE(BZ2_bzBuffToBuffCompress(archive.data(), &length, const_cast<char *>(library.constData()),
                                          unsigned(library.size()), 9, 0, 0),
                 BZ_OK);
        archive.resize(int(length));
        const QString digest = sha256(archive);

        // Planted: the library itself with its digest recorded beside it and registered as expected.
        write(path(mLibraryName), library);
        write(path(mLibraryName + ".sha256"), sha256(library).toLatin1());
        ToolModel::setExpectedCodecChecksum(mLibraryName, sha256(library));
        QVERIFY(!ToolModel::loadDownloadedCodec(mLibraryName, sha256(library)));
        QVERIFY(!ToolModel::loadDownloadedCodec(mLibraryName, digest));
        // An archive that is not the provisioned one, or no provisioned digest.
        write(path(mLibraryName + ".bz2"), archive);
        QVERIFY(!ToolModel::loadDownloadedCodec(mLibraryName, sha256("another archive")));
        QVERIFY(!ToolModel::loadDownloadedCodec(mLibraryName, QString()));
        // A damaged archive of the right name.
        write(path(mLibraryName + ".bz2"), archive.left(archive.size() / 2));
        QVERIFY(!ToolModel::loadDownloadedCodec(mLibraryName, sha256(archive.left(archive.size() / 2))));
        QVERIFY(!ToolModel::getLoadedCodecs().contains(mLibraryName));

        write(path(mLibraryName + ".bz2"), archive);
        QVERIFY(ToolModel::loadDownloadedCodec(mLibraryName, digest.toUpper()));
        QCOMPARE(ToolModel::getLoadedCodecs().count(mLibraryName), 1);
        // Loaded from memory: the folder's file is not what is mapped.
        const QByteArray maps = readAll(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.contains("memfd:" + mLibraryName.toUtf8()));
        QVERIFY(!maps.contains(QFile::encodeName(path(mLibraryName))));
        // Once: asking again loads nothing more.
        QVERIFY(ToolModel::loadDownloadedCodec(mLibraryName, digest));
        QCOMPARE(ToolModel::getLoadedCodecs().count(mLibraryName), 1);
    }

    // The codec lists are built again and again: while nothing was ever downloaded they say nothing, and what goes
    // wrong with a download is said once.
    void warnings() {
        const QString name = "libbrevanewarned" + ToolModel::getLibraryExtension();
        QTest::failOnWarning(QRegularExpression(".*"));
        QVERIFY(!ToolModel::loadDownloadedCodec(name, QString()));
        QVERIFY(!ToolModel::loadDownloadedCodec(name, sha256("anything")));
        write(path(name + ".bz2"), "not an archive");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No SHA-256 is provisioned for `" + name + "`"));
        for (int build = 0; build < 2; ++build)
            QVERIFY(!ToolModel::loadDownloadedCodec(name, QString()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be decompressed"));
        for (int build = 0; build < 2; ++build)
            QVERIFY(!ToolModel::loadDownloadedCodec(name, sha256("not an archive")));
    }

    // The codec registry is not held while a library is loaded: the GUI thread reads the codecs folder and the
    // checksums meanwhile. Here the archive is a pipe that the test keeps open, so the load waits in its reading.
    void registryFreeWhileLoading() {
        const QString name = "libbrevanepiped" + ToolModel::getLibraryExtension();
        const QByteArray pipe = QFile::encodeName(path(name + ".bz2"));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not the archive the provisioning names"));
        auto loading = std::async(std::launch::async,
                                  [name]() { return ToolModel::loadDownloadedCodec(name, sha256("an archive")); });
        // The load has opened the archive once the pipe has a reader.
        int writer = -1;
        QDeadlineTimer deadline(10000);
        while ((writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && !deadline.hasExpired())
            QTest::qSleep(10);
        const bool opened = writer >= 0;
        // (Else a writer all the same, so that a load waiting for one ends.)
        if (!opened) writer = ::open(pipe.constData(), O_RDWR | O_CLOEXEC);
        auto reading = std::async(std::launch::async, []() { return ToolModel::getCodecsDirPath(); });
        const bool answered = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // A second load of the library meanwhile starts no other one.
        const bool once = answered && !ToolModel::loadDownloadedCodec(name, sha256("an archive"));
        ::close(writer);
        QVERIFY(!loading.get());
        QVERIFY(opened);
        QVERIFY(answered);
        QCOMPARE(reading.get(), mDir.path());
        QVERIFY(once);
    }
};

QTEST_GUILESS_MAIN(TestToolModelCodecs)
#include "tst_toolmodel_codecs.moc"
