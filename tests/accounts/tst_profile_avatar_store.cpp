// The profile pictures of the user's accounts: a picture of the avatars folder kept per account in the store's
// folder, found by the account's extension, replaced (under a new address), removed, read again by a second store over
// the same folder; a failed index write keeps the picture the account had; anything that is not a file of the avatars
// folder is refused.
#include "accounts/ProfileAvatarStore.hpp"
#include "bridge/Paths.hpp"
#include "common/FileSizeLimit.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class TestProfileAvatarStore : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

    // A picture of the avatars folder, as Utils::createAvatar makes them: its avatar address.
    QString avatar(const QString &name, const QColor &colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(Paths::getAvatarsDirPath()).filePath(name);
        if (!image.save(path)) return {};
        return QStringLiteral("image://avatar/") + name;
    }
    static QColor colourOf(const QString &fileUrl) { return QImage(QUrl(fileUrl).toLocalFile()).pixelColor(0, 0); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        qputenv("XDG_DATA_HOME", mDir.filePath("data").toUtf8());
        QVERIFY(QDir().mkpath(Paths::getAvatarsDirPath()));
    }

    void keptPerAccountAndFoundByExtension() {
        const QString folder = mDir.filePath("store");
        ProfileAvatarStore store(folder);
        QSignalSpy changes(&store, &ProfileAvatarStore::avatarsChanged);
        const QString red = avatar("red.png", Qt::red);
        QVERIFY(store.upload(QStringLiteral("\"Ann\" <sip:100@pbx.test;transport=udp>"), red));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(store.getRevision(), 1);
        const QString kept = store.avatarOf(QStringLiteral("sip:100@pbx.test"));
        QVERIFY(kept.startsWith(QStringLiteral("file://")));
        QVERIFY(QUrl(kept).toLocalFile().startsWith(folder + QLatin1Char('/')));
        QCOMPARE(colourOf(kept), QColor(Qt::red));
        // The account's own avatar file may go: the kept copy stays.
        QVERIFY(QFile::remove(QDir(Paths::getAvatarsDirPath()).filePath("red.png")));
        QCOMPARE(colourOf(kept), QColor(Qt::red));
        // Found by the extension, whatever form the caller's address takes; another extension finds nothing.
        QCOMPARE(store.lookup(QStringLiteral("100")), kept);
        QCOMPARE(store.lookup(QStringLiteral("sip:100@other.test")), kept);
        QCOMPARE(store.lookup(QStringLiteral("1000")), QString());
        QCOMPARE(store.lookup(QString()), QString());
        QCOMPARE(store.avatarOf(QStringLiteral("sip:200@pbx.test")), QString());

        // Another account has its own; a new picture replaces the account's, in the same place or another.
        QVERIFY(store.upload(QStringLiteral("sip:200@pbx.test"), avatar("blue.jpg", Qt::blue)));
        QVERIFY(store.upload(QStringLiteral("sip:100@pbx.test"), avatar("green.jpg", Qt::green)));
        const QString replaced = store.avatarOf(QStringLiteral("sip:100@pbx.test"));
        QVERIFY(replaced != kept);
        QVERIFY(!QFile::exists(QUrl(kept).toLocalFile()));
        QVERIFY(store.lookup(QStringLiteral("200")) != replaced);
        QCOMPARE(changes.count(), 3);

        // A second store over the folder (the next start) knows them.
        ProfileAvatarStore next(folder);
        QCOMPARE(next.lookup(QStringLiteral("100")), replaced);
        QVERIFY(!next.lookup(QStringLiteral("200")).isEmpty());

        // Removed: the file goes, the look-up finds nothing; removing again changes nothing.
        store.remove(QStringLiteral("sip:100@pbx.test"));
        QCOMPARE(changes.count(), 4);
        QVERIFY(!QFile::exists(QUrl(replaced).toLocalFile()));
        QCOMPARE(store.lookup(QStringLiteral("100")), QString());
        store.remove(QStringLiteral("sip:100@pbx.test"));
        QCOMPARE(changes.count(), 4);
        // The other copy reads the folder again when asked.
        QSignalSpy nextChanges(&next, &ProfileAvatarStore::avatarsChanged);
        next.refresh();
        QCOMPARE(nextChanges.count(), 1);
        QCOMPARE(next.lookup(QStringLiteral("100")), QString());
    }

    // A picture that replaces the account's is stored under a new address, also with the same suffix: a view that
    // shows the old address loads the new picture once it is given the new one.
    void replacedPictureHasANewAddress() {
        ProfileAvatarStore store(mDir.filePath("replacing"));
        QVERIFY(store.upload(QStringLiteral("sip:400@pbx.test"), avatar("first.png", Qt::red)));
        const QString first = store.avatarOf(QStringLiteral("sip:400@pbx.test"));
        QVERIFY(store.upload(QStringLiteral("sip:400@pbx.test"), avatar("second.png", Qt::blue)));
        const QString second = store.avatarOf(QStringLiteral("sip:400@pbx.test"));
        QVERIFY(second != first);
        QCOMPARE(colourOf(second), QColor(Qt::blue));
        QVERIFY(!QFile::exists(QUrl(first).toLocalFile()));
        QCOMPARE(store.lookup(QStringLiteral("400")), second);
        QCOMPARE(ProfileAvatarStore(mDir.filePath("replacing")).lookup(QStringLiteral("400")), second);
    }

    // An index that cannot be written leaves the account with the picture it had, whole and found, and no copy of
    // the refused one behind.
    void failedIndexWriteKeepsThePicture() {
        const QString folder = mDir.filePath("unwritable");
        ProfileAvatarStore store(folder);
        QVERIFY(store.upload(QStringLiteral("sip:500@pbx.test"), avatar("kept.png", Qt::red)));
        const QString kept = store.avatarOf(QStringLiteral("sip:500@pbx.test"));
        // The index's place is taken by a folder: no index can be written there.
        QVERIFY(QFile::remove(QDir(folder).filePath("index.json")));
        QVERIFY(QDir(folder).mkdir("index.json"));
        const QStringList before = QDir(folder).entryList(QDir::Files);
        QCOMPARE(before.size(), 1);
        QSignalSpy changes(&store, &ProfileAvatarStore::avatarsChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[ProfileAvatarStore\\] Cannot write the index.*"));
        QVERIFY(!store.upload(QStringLiteral("sip:500@pbx.test"), avatar("refused.png", Qt::blue)));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(store.avatarOf(QStringLiteral("sip:500@pbx.test")), kept);
        QCOMPARE(store.lookup(QStringLiteral("500")), kept);
        QCOMPARE(colourOf(kept), QColor(Qt::red));
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    }

    // An index that cannot be written whole (a disk that fills up) is no picture stored: the pictures the accounts
    // had stay theirs, also for the next start's store.
    void indexCutShortKeepsThePictures() {
        const QString folder = mDir.filePath("full");
        ProfileAvatarStore store(folder);
        const QStringList accounts{"sip:601@pbx.test", "sip:602@pbx.test", "sip:603@pbx.test"};
        for (const QString &account : accounts)
            QVERIFY(store.upload(account, avatar(QStringLiteral("kept-%1.png").arg(account.mid(4, 3)), Qt::red)));
        const QString picture = avatar("late.png", Qt::blue);
        QVERIFY(QFileInfo(QDir(Paths::getAvatarsDirPath()).filePath("late.png")).size() < 200);
        QVERIFY(QFileInfo(QDir(folder).filePath("index.json")).size() > 200);
        bool uploaded = true;
        {
            testfiles::FileSizeLimit full(200);
            QVERIFY(full.isSet());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[ProfileAvatarStore\\] Cannot write the index.*"));
            uploaded = store.upload(QStringLiteral("sip:604@pbx.test"), picture);
        }
        QVERIFY(!uploaded);
        ProfileAvatarStore next(folder);
        for (const QString &account : accounts) {
            QVERIFY2(!next.avatarOf(account).isEmpty(), qPrintable(account));
            QCOMPARE(colourOf(next.avatarOf(account)), QColor(Qt::red));
        }
        QCOMPARE(next.avatarOf(QStringLiteral("sip:604@pbx.test")), QString());
    }

    // Only a file of the avatars folder is taken: another address, a path leaving the folder or a missing file
    // changes nothing.
    void onlyFilesOfTheAvatarsFolder_data() {
        QTest::addColumn<QString>("picture");
        QTest::newRow("file address") << QUrl::fromLocalFile(mDir.filePath("outside.png")).toString();
        QTest::newRow("leaves the folder") << QStringLiteral("image://avatar/../outside.png");
        QTest::newRow("missing") << QStringLiteral("image://avatar/none.png");
        QTest::newRow("the folder itself") << QStringLiteral("image://avatar/");
    }
    void onlyFilesOfTheAvatarsFolder() {
        QFETCH(QString, picture);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        QVERIFY(image.save(mDir.filePath("outside.png")));
        QVERIFY(image.save(QDir(Paths::getAppLocalDirPath()).filePath("outside.png")));
        ProfileAvatarStore store(mDir.filePath("refusing"));
        QSignalSpy changes(&store, &ProfileAvatarStore::avatarsChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[ProfileAvatarStore\\] .*"));
        QVERIFY(!store.upload(QStringLiteral("sip:300@pbx.test"), picture));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(store.lookup(QStringLiteral("300")), QString());
    }
};

QTEST_GUILESS_MAIN(TestProfileAvatarStore)

#include "tst_profile_avatar_store.moc"
