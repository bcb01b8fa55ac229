/*
 * Exercises the folder and file lookups of Paths inside a temporary home, comparing the returned
 * strings with what exists on disk and with its modes. initTestCase points the environment into
 * one temporary root before a test asks for a path, and dataHome and configHome derive the
 * expected locations from it. Qt Test runs the slots in the order they are declared, so files left
 * by one test are still there for the next. The permission checks go through asUnprivilegedUser,
 * because root would pass them whatever the modes say.
 */
#include "bridge/Paths.hpp"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

class TestPaths : public QObject {
    Q_OBJECT

private:
    // Holds the home, data, config and cache trees of the run and is removed with its contents
    // when the test object goes.
    QTemporaryDir root;
    // Used as user id and as group id alike, both in the child process and in the chown calls of
    // fileChecks; the two places have to agree, or the child would not own the file it examines.
    static constexpr uid_t unprivileged = 65534;

    // The check's outcome as an unprivileged user: 0 it held, 1 it did not, 2 the user could not be taken. Run as
    // root, it runs in a child process that became that user (no groups, real, effective and saved ids alike).
    static int asUnprivilegedUser(const std::function<bool()> &check) {
        // Without root there is no fork: the check runs in this process and the outcome can only
        // be 0 or 1.
        if (::geteuid() != 0) return check() ? 0 : 1;
        const pid_t child = ::fork();
        if (child < 0) return 2;
        if (child == 0) {
            // The groups are dropped before the user id, since setresuid gives up the right to
            // change them. The child leaves through _exit, so it neither runs exit handlers nor
            // flushes output buffers inherited from the parent, which could print parts of the
            // test log twice.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(unprivileged, unprivileged, unprivileged) != 0 ||
                ::setresuid(unprivileged, unprivileged, unprivileged) != 0 || ::geteuid() != unprivileged)
                ::_exit(2);
            ::_exit(check() ? 0 : 1);
        }
        int status = 0;
        // A child ended by a signal has no exit status and counts as 2, so a crash inside the
        // check is not taken for a plain "did not hold".
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 2;
        return WEXITSTATUS(status);
    }
    QString dataHome() const { return root.path() + "/data/Brevane/BrevanePBX"; }
    QString configHome() const { return root.path() + "/config/Brevane/BrevanePBX"; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(root.isValid());
        // QStandardPaths builds its folders from these variables and from the organization and
        // application names, so all of them have to be set before the first lookup.
        qputenv("HOME", root.path().toUtf8() + "/home");
        qputenv("XDG_DATA_HOME", root.path().toUtf8() + "/data");
        qputenv("XDG_CONFIG_HOME", root.path().toUtf8() + "/config");
        qputenv("XDG_CACHE_HOME", root.path().toUtf8() + "/cache");
        QCoreApplication::setOrganizationName("Brevane");
        QCoreApplication::setApplicationName("BrevanePBX");
        QDir().mkpath(root.path() + "/home/Documents");
        // If Qt resolves to another place, initTestCase fails and the remaining tests are not run,
        // so they do not touch the real user's folders.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation), dataHome());
    }

    // Each suffix starts and ends with a slash, because dataHome() ends without one. "files" and
    // "downloads" expect the same folder, and "attachments" lies inside the one of "crashpad".
    void dataFoldersAreCreated_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("app") << "app"
                             << "/";
        QTest::newRow("avatars") << "avatars"
                                 << "/avatars/";
        QTest::newRow("codecs") << "codecs"
                                << "/codecs/";
        QTest::newRow("files") << "files"
                               << "/files/";
        QTest::newRow("downloads") << "downloads"
                                   << "/files/";
        QTest::newRow("logs") << "logs"
                              << "/logs/";
        QTest::newRow("metrics") << "metrics"
                                 << "/metrics/";
        QTest::newRow("crashpad") << "crashpad"
                                  << "/crashpad/";
        QTest::newRow("attachments") << "attachments"
                                     << "/crashpad/attachments/";
        QTest::newRow("tools") << "tools"
                               << "/tools/";
        QTest::newRow("certificates") << "certificates"
                                      << "/usr-crt/";
        QTest::newRow("vcards") << "vcards"
                                << "/vcards/";
    }
    void dataFoldersAreCreated() {
        QFETCH(QString, which);
        QFETCH(QString, suffix);
        // Keyed by the row's "which" value. QHash::value returns a null function pointer for an
        // unknown key and the result is called at once, so a new row needs an entry here too.
        const QHash<QString, QString (*)()> getters{{"app", Paths::getAppLocalDirPath},
                                                    {"avatars", Paths::getAvatarsDirPath},
                                                    {"codecs", Paths::getCodecsDirPath},
                                                    {"files", Paths::getFilesDirPath},
                                                    {"downloads", Paths::getDownloadsDirPath},
                                                    {"logs", Paths::getLogsDirPath},
                                                    {"metrics", Paths::getMetricsDirPath},
                                                    {"crashpad", Paths::getCrashpadDirPath},
                                                    {"attachments", Paths::getCrashpadAttachmentsDirPath},
                                                    {"tools", Paths::getToolsDirPath},
                                                    {"certificates", Paths::getUserCertificatesDirPath},
                                                    {"vcards", Paths::getVcardsDirPath}};
        const QString path = getters.value(which)();
        QCOMPARE(path, QDir::toNativeSeparators(dataHome() + suffix));
        // The closing separator is part of the contract: writtenLaterIsItsUsersAlone appends file
        // names directly to such paths.
        QVERIFY(path.endsWith(QDir::separator()));
        QVERIFY(QFileInfo(path).isDir());
    }

    // What is written into the data folder after the start, by whatever code and whatever the umask (a received
    // file, a folder of a feature), is its user's alone: a file with the usual mode comes out 0600, a folder 0700.
    void writtenLaterIsItsUsersAlone() {
        const QString files = Paths::getFilesDirPath();
        // (A file system without ACLs says so for any folder, whether one was asked for or not.)
        if (::getxattr(QFile::encodeName(files).constData(), "system.posix_acl_default", nullptr, 0) < 0 &&
            errno == ENOTSUP)
            QSKIP("the file system of the test's folder keeps no ACLs (the modes set at the start stand there)");
        // With this umask alone a new file would get 0666 & ~022 = 0644 and a folder 0755, so the
        // 0600 and 0700 expected below can only come from the parent folder's default ACL. The
        // variable hides the function of the same name, hence the "::" in the calls.
        const mode_t umask = ::umask(022);
        // A failing QVERIFY returns from the function early; the guard puts the process-wide umask
        // back on that way out too.
        auto restore = qScopeGuard([umask]() { ::umask(umask); });
        QFile received(files + QStringLiteral("received-later.txt"));
        QVERIFY(received.open(QIODevice::WriteOnly));
        QVERIFY(received.write("a received file\n") > 0);
        received.close();
        // Two levels are created at once, which shows that a new folder hands the rule on to what
        // is made inside it.
        const QString feature = Paths::getAppLocalDirPath() + QStringLiteral("feature/cache");
        QVERIFY(QDir().mkpath(feature));
        QFile kept(feature + QStringLiteral("/entry"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();
        // A path that cannot be examined yields 07777, a value none of the comparisons below
        // expects, so a missing entry fails the test.
        const auto mode = [](const QString &path) {
            struct stat status {};
            return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 07777;
        };
        QCOMPARE(mode(received.fileName()), mode_t(0600));
        QCOMPARE(mode(Paths::getAppLocalDirPath() + QStringLiteral("feature")), mode_t(0700));
        QCOMPARE(mode(feature), mode_t(0700));
        QCOMPARE(mode(kept.fileName()), mode_t(0600));
    }

    void zrtpSecretsFileIsCreatedEmpty() {
        const QString path = Paths::getZrtpSecretsFilePath();
        QCOMPARE(path, QDir::toNativeSeparators(dataHome() + "/zidcache"));
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void configFile() {
        const QString config = Paths::getConfigFilePath();
        QCOMPARE(config, QDir::toNativeSeparators(configHome() + "/talviorc"));
        QVERIFY(QFileInfo(config).isFile());
        QCOMPARE(Paths::getConfigDirPath(false), QDir::toNativeSeparators(configHome() + "/"));
        QCOMPARE(Paths::getAppConfigDirPath(false), Paths::getConfigDirPath(false));

        // A bare name found only in the configuration folder.
        QFile other(configHome() + "/other.rc");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QCOMPARE(Paths::getConfigFilePath("other.rc", false), QDir::toNativeSeparators(configHome() + "/other.rc"));
        // Without writing asked for, a name that is found nowhere gives an empty string instead of
        // a path.
        QCOMPARE(Paths::getConfigFilePath("missing.rc", false), QString());
        // A name that climbs out of the folder is still resolved as a cleaned absolute path.
        QCOMPARE(Paths::getConfigFilePath("../BrevanePBX/other.rc", false),
                 QDir::toNativeSeparators(configHome() + "/other.rc"));

        // A relative name with writing asked for: made absolute against the current folder and created.
        const QString previous = QDir::currentPath();
        // The current folder belongs to the whole process, so it is put back before the
        // comparisons, where a failure would return early.
        QDir::setCurrent(root.path());
        const QString created = Paths::getConfigFilePath("local.rc", true);
        QDir::setCurrent(previous);
        QCOMPARE(created, QDir::toNativeSeparators(root.path() + "/local.rc"));
        QVERIFY(QFileInfo(created).isFile());
    }

    void fileChecks() {
        const QString path = root.path() + "/readonly.txt";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
        // The temporary folder changes owner as well: QTemporaryDir opens it to its owner only, so
        // the child could not reach the file inside otherwise.
        if (::geteuid() == 0) {
            // Root writes whatever the permissions say: the checks run as the file's owner, an unprivileged user.
            QCOMPARE(::chown(QFile::encodeName(root.path()).constData(), unprivileged, unprivileged), 0);
            QCOMPARE(::chown(QFile::encodeName(path).constData(), unprivileged, unprivileged), 0);
        }
        // The negation sits inside the check, so that 0 is the one good outcome and a child that
        // could not change its user (2) fails the test.
        QCOMPARE(asUnprivilegedUser([&]() { return !Paths::filePathExists(path, true); }), 0);
        QCOMPARE(asUnprivilegedUser([&]() { return Paths::filePathExists(path, false); }), 0);
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(asUnprivilegedUser([&]() { return Paths::filePathExists(path, true); }), 0);
        QVERIFY(!Paths::filePathExists(root.path() + "/nope/file", false));

        QVERIFY(!Paths::isDifferentPathToSameFile(path, path));
        // Spells the same file differently: "<root>/readonly.txt" becomes "<root>/./readonly.txt".
        // The strings differ while the file is one.
        QString other = path;
        other.replace(root.path() + "/", root.path() + "/./");
        QVERIFY(Paths::isDifferentPathToSameFile(path, other));
        QVERIFY(Paths::isSameFilePath(path, other));
        QVERIFY(!Paths::isSameFilePath(path, root.path() + "/local.rc"));
    }

    // Expects an empty path at the start, so no earlier test may have called
    // prepareCapturesDirPathAsync in this process.
    void capturesFolderPrefersDocumentsAndIsCheckedOnce() {
        QCOMPARE(Paths::getCapturesDirPath(), QString());
        // The recordings of an earlier run, readable by everyone: the check makes them their user's alone.
        const QString earlier = root.path() + "/home/Documents/BrevanePBX/captures";
        QVERIFY(QDir().mkpath(earlier));
        QFile recording(earlier + "/call.mkv");
        QVERIFY(recording.open(QIODevice::WriteOnly));
        recording.close();
        const auto everyone =
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(recording.setPermissions(everyone));
        QVERIFY(QFile::setPermissions(earlier, everyone | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                       QFileDevice::ExeOther));
        Paths::prepareCapturesDirPathAsync();
        Paths::prepareCapturesDirPathAsync();
        const QString expected = QDir(root.path() + "/home/Documents/BrevanePBX/captures").absolutePath() + "/";
        // The result arrives asynchronously; QTRY_COMPARE keeps the event loop running and repeats
        // the comparison until it holds or times out.
        QTRY_COMPARE(Paths::getCapturesDirPath(), expected);
        QVERIFY(QFileInfo(dataHome() + "/BrevanePBX/captures").isDir());
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The recording started as 0644, whose group and other part is 0044; the masked value has
        // to be empty after the check.
        QCOMPARE(QFileInfo(earlier).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(recording.fileName()).permissions() & others, QFileDevice::Permissions());
        // Removed first so that the listing below, hidden files included, can only show leftovers
        // of the check.
        QVERIFY(QFile::remove(recording.fileName()));
        // No probe file is left behind.
        QCOMPARE(QDir(expected).entryList(QDir::Files | QDir::Hidden).size(), 0);
        // A second call does not start another check.
        QDir(expected).removeRecursively();
        // With the folder gone, its return would reveal a second check. Waiting for the global
        // thread pool lets work queued there finish before the folder is looked for.
        Paths::prepareCapturesDirPathAsync();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(!QFileInfo(expected).exists());
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include is required because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
