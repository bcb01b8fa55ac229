#include "bridge/Paths.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QMutex>
#include <QSet>

#include <atomic>
#include <cstdint>
#include <endian.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
// A default ACL of the owner alone (user::rwx, group::---, other::---): what is made in the folder later, by the
// program or by a library it uses (the SIP core's database, the ZRTP cache, received files, logs), gives the group
// and others nothing whatever the process's umask. Where the file system has no ACLs, the modes set at start stand.
void setOwnerOnlyDefaultAcl(const char *folder) {
    struct {
        posix_acl_xattr_header header;
        posix_acl_xattr_entry entries[3];
    } acl{};
    acl.header.a_version = htole32(POSIX_ACL_XATTR_VERSION);
    const uint16_t tags[3] = {ACL_USER_OBJ, ACL_GROUP_OBJ, ACL_OTHER};
    for (int i = 0; i < 3; ++i) {
        acl.entries[i].e_tag = htole16(tags[i]);
        acl.entries[i].e_perm = htole16(i == 0 ? ACL_READ | ACL_WRITE | ACL_EXECUTE : 0);
        acl.entries[i].e_id = htole32(uint32_t(ACL_UNDEFINED_ID));
    }
    ::setxattr(folder, "system.posix_acl_default", &acl, sizeof acl, 0);
}

int tightenedEntries = 0;

// One entry of the data folder, not followed through a link: the user's own folders become 0700, their files lose
// every permission of the group and others (0600, or 0700 for a program).
int tightenEntry(const char *path, const struct stat *status, int type, FTW *) {
    if (status->st_uid != ::geteuid()) return 0;
    const mode_t mode = status->st_mode & 07777;
    if (type == FTW_D) {
        if (mode != 0700 && ::chmod(path, 0700) == 0) ++tightenedEntries;
        setOwnerOnlyDefaultAcl(path);
    } else if (type == FTW_F && (mode & ~mode_t(0700)) != 0) {
        if (::fchmodat(AT_FDCWD, path, mode & 0700, AT_SYMLINK_NOFOLLOW) == 0) ++tightenedEntries;
    }
    return 0;
}

// The data folder holds the call history and the conversations, received files, logs and the ZRTP cache (the secrets
// retained from earlier calls), the recordings folder the calls recorded: each its user's alone, whatever the home's
// mode. At its first use in the process it is made (0700) or tightened, with everything it holds already.
void protectPrivateFolder(const QString &path) {
    static QMutex mutex;
    static QSet<QString> protectedFolders;
    QMutexLocker locker(&mutex);
    if (path.isEmpty() || protectedFolders.contains(path)) return;
    protectedFolders.insert(path);
    QDir dir(path);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) return;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    if (folder.isEmpty()) return;
    tightenedEntries = 0;
    ::nftw(folder.constData(), tightenEntry, 16, FTW_PHYS | FTW_MOUNT);
    if (tightenedEntries > 0)
        qInfo().noquote() << QStringLiteral("[Paths] The folder `%1` is its user's alone now (%2 entries tightened)")
                                     .arg(path)
                                     .arg(tightenedEntries);
}

QString localDataPath() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    protectPrivateFolder(path);
    return path;
}

QString localDataDir(const QString &suffix) {
    const QString path = localDataPath() + suffix;
    Paths::ensureDirPathExists(path);
    return QDir::toNativeSeparators(path);
}

// Picks the first candidate folder that exists (or can be made) and accepts a new file.
QString pickWritableDir(const QString &primary, const QString &fallback) {
    for (const QString &candidate : {primary, fallback}) {
        if (candidate.isEmpty()) continue;
        QDir dir(candidate);
        if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) continue;
        QTemporaryFile probe(dir.absoluteFilePath(QStringLiteral(".brevane-write-XXXXXX")));
        if (probe.open()) return dir.absolutePath() + QDir::separator();
    }
    return QString();
}

void checkCapturesDir(std::shared_ptr<Brevane::CaptureDirectoryCache> cache) {
    const QString local = localDataPath();
    QString path =
            pickWritableDir(local.isEmpty() ? QString() : local + QStringLiteral("/BrevanePBX/captures/"), QString());
    if (!path.isEmpty()) cache->setPath(path);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    path = pickWritableDir(documents.isEmpty() ? QString() : documents + QStringLiteral("/BrevanePBX/captures/"),
                           QString());
    if (!path.isEmpty()) {
        // The recordings of the user's calls: readable by nobody else, those of earlier runs too.
        protectPrivateFolder(path);
        cache->setPath(path);
    }
    if (cache->getPath().isEmpty())
        qWarning() << "Call recording directory is unavailable; audio calls can continue without recording.";
}
} // namespace

namespace Paths {

void ensureDirPathExists(const QString &path) {
    QDir dir(path);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        qFatal("Unable to access at directory: `%s`", path.toUtf8().constData());
}

QString ensureFilePathExists(const QString &path) {
    QFileInfo info(path);
    ensureDirPathExists(info.absolutePath());
    if (!info.exists()) {
        QFile file(path);
        // The user's alone (the configuration, the ZRTP cache).
        if (!file.open(QIODevice::ReadWrite, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            qFatal("Unable to access at path: `%s`", path.toUtf8().constData());
    }
    return QDir::toNativeSeparators(path);
}

QString getAppLocalDirPath() { return localDataDir(QStringLiteral("/")); }
QString getAvatarsDirPath() { return localDataDir(QStringLiteral("/avatars/")); }
QString getCodecsDirPath() { return localDataDir(QStringLiteral("/codecs/")); }
QString getFilesDirPath() { return localDataDir(QStringLiteral("/files/")); }
QString getDownloadsDirPath() { return getFilesDirPath(); }
QString getLogsDirPath() { return localDataDir(QStringLiteral("/logs/")); }
QString getMetricsDirPath() { return localDataDir(QStringLiteral("/metrics/")); }
QString getCrashpadDirPath() { return localDataDir(QStringLiteral("/crashpad/")); }
QString getCrashpadAttachmentsDirPath() { return localDataDir(QStringLiteral("/crashpad/attachments/")); }
QString getToolsDirPath() { return localDataDir(QStringLiteral("/tools/")); }
QString getUserCertificatesDirPath() { return localDataDir(QStringLiteral("/usr-crt/")); }
QString getVcardsDirPath() { return localDataDir(QStringLiteral("/vcards/")); }

QString getZrtpSecretsFilePath() { return ensureFilePathExists(localDataPath() + QStringLiteral("/zidcache")); }

QString getConfigDirPath(bool writable) {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QDir::separator();
    if (writable) ensureDirPathExists(path);
    return QDir::toNativeSeparators(path);
}

QString getConfigFilePath(const QString &configPath, bool writable) {
    QString path;
    if (configPath.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/talviorc");
    } else if (writable || QFileInfo(configPath).isFile()) {
        path = QDir::cleanPath(QFileInfo(configPath).absoluteFilePath());
    } else {
        // A bare name is looked for in the configuration folder; cleaning keeps "../" from leaving it
        // unnoticed in the result.
        const QFileInfo candidate(QDir::cleanPath(getConfigDirPath(false) + configPath));
        if (candidate.isFile()) path = candidate.absoluteFilePath();
    }
    if (writable) return ensureFilePathExists(path);
    return QDir::toNativeSeparators(path);
}

QDir getAppPackageDir() {
    QDir dir(QCoreApplication::applicationDirPath());
    if (dir.dirName() == QLatin1String("MacOS")) {
        dir.cdUp();
        return dir;
    }
    if (!dir.exists(QStringLiteral("lib")) && !dir.exists(QStringLiteral("lib64"))) {
        dir.cdUp();
        // A CMake build folder holds its programs' data too (share/): a program run from there is in place.
        static std::atomic<bool> warned{false};
        if (!dir.exists(QStringLiteral("lib")) && !dir.exists(QStringLiteral("lib64")) &&
            !dir.exists(QStringLiteral("plugins")) && !dir.exists(QStringLiteral("CMakeCache.txt")) &&
            !warned.exchange(true))
            qWarning() << "The application's location is not correct: You have to put your 'bin/' folder next to "
                          "'lib/' or 'plugins/' folder.";
    }
    return dir;
}

// The package's shared-data folder, found from the program's own location and given whole: a path kept in the
// configuration names the same file whatever the working folder of a later run (an installed program's "/usr/share").
static QString packageDataAbsolutePath() {
    QDir dir = getAppPackageDir();
    if (!dir.cd(QStringLiteral("share"))) {
        dir.mkdir(QStringLiteral("share"));
        dir.cd(QStringLiteral("share"));
    }
    return QDir::cleanPath(dir.absolutePath());
}

QString getPackageDataDirPath() { return QDir::toNativeSeparators(packageDataAbsolutePath()); }

QString getPackageTopDirPath() { return QDir::toNativeSeparators(packageDataAbsolutePath()); }

QString getPackagePluginsDirPath() {
    QDir dir = getAppPackageDir();
    dir.cd(QStringLiteral("lib/sonavex/plugins"));
    return QDir::toNativeSeparators(QDir::cleanPath(dir.absolutePath()));
}

QString getFactoryConfigFilePath() {
    return QDir::toNativeSeparators(packageDataAbsolutePath() + QStringLiteral("/BrevanePBX/talviorc-factory"));
}

QString getRootCaFilePath() {
    return QDir::toNativeSeparators(packageDataAbsolutePath() + QStringLiteral("/talvio/rootca.pem"));
}

QString getCrashpadHandlerFilePath() {
    return getAppPackageDir().absolutePath() + QStringLiteral("/bin/") + QStringLiteral("crashpad_handler.exe");
}

bool filePathExists(const QString &path, bool writable) {
    const QFileInfo info(path);
    if (!info.dir().exists() || !info.exists()) return false;
    return !writable || info.isWritable();
}

bool isDifferentPathToSameFile(const QString &a, const QString &b) {
    if (a == b) return false;
    return QFileInfo(QDir::fromNativeSeparators(a)) == QFileInfo(QDir::fromNativeSeparators(b));
}

bool isSameFilePath(const QString &a, const QString &b) { return a == b || isDifferentPathToSameFile(a, b); }

void prepareCapturesDirPathAsync() {
    auto cache = Brevane::CaptureDirectoryCache::getInstance();
    if (!cache->markCheckStarted()) return;
    (void)QtConcurrent::run(QThreadPool::globalInstance(), checkCapturesDir, cache);
}

QString getCapturesDirPath() { return Brevane::CaptureDirectoryCache::getInstance()->getPath(); }

} // namespace Paths

namespace Brevane {
std::shared_ptr<CaptureDirectoryCache> CaptureDirectoryCache::getInstance() {
    static std::shared_ptr<CaptureDirectoryCache> instance = std::make_shared<CaptureDirectoryCache>();
    return instance;
}

bool CaptureDirectoryCache::markCheckStarted() {
    QMutexLocker locker(&mMutex);
    if (mCheckStarted) return false;
    mCheckStarted = true;
    return true;
}

QString CaptureDirectoryCache::getPath() {
    QMutexLocker locker(&mMutex);
    return mPath;
}

void CaptureDirectoryCache::setPath(const QString &path) {
    if (path.isEmpty()) return;
    QMutexLocker locker(&mMutex);
    mPath = path;
}
} // namespace Brevane
