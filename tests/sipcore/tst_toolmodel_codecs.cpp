#include "utils/ToolModel.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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

    void loadDownloadedCodecs_data() {
        QTest::addColumn<int>("checksum"); // 0 none known, 1 the library's, 2 another value
        QTest::addColumn<bool>("loaded");
        QTest::newRow("verified") << 1 << true;
        QTest::newRow("no known checksum") << 0 << false;
        QTest::newRow("checksum mismatch") << 2 << false;
    }

    void loadDownloadedCodecs() {
        QFETCH(int, checksum);
        QFETCH(bool, loaded);
        QVERIFY(QFile::copy(CODEC_LIBRARY_PATH, path(mLibraryName)));
        write(path("readme.txt"), "not a library");
        if (checksum == 1)
            ToolModel::setExpectedCodecChecksum(mLibraryName, ToolModel::computeFileChecksum(CODEC_LIBRARY_PATH));
        if (checksum == 2) ToolModel::setExpectedCodecChecksum(mLibraryName, sha256("another library"));
        QTest::ignoreMessage(QtInfoMsg, "[ToolModel] Found codec file `readme.txt` that is not a library");
        const int before = ToolModel::getLoadedCodecs().count(mLibraryName);
        ToolModel::loadDownloadedCodecs();
        QCOMPARE(ToolModel::getLoadedCodecs().count(mLibraryName) - before, loaded ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestToolModelCodecs)
#include "tst_toolmodel_codecs.moc"
