#include "utils/ToolModel.hpp"

#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Bzip2.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/core.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "utils/FriendsManager.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

DEFINE_ABSTRACT_OBJECT(ToolModel)

namespace {
// Held only to read or change these values, never while a file is read or a library loaded: the GUI thread reads them
// too.
struct CodecRegistry {
    QMutex mutex;
    QHash<QString, QString> expectedChecksums; // library file name -> lower-case hexadecimal SHA-256
    QString codecsDirPath;                     // empty: the default folder
    QStringList loaded;
    QSet<QString> loading;  // library file names being loaded
    QSet<QString> reported; // warnings already logged: a codec list is built again and again
};

CodecRegistry &codecRegistry() {
    static CodecRegistry registry;
    return registry;
}

QString classLog() { return QStringLiteral("[ToolModel]: %1"); }

// A warning about a downloaded codec, logged once.
void warnOnce(const QString &text) {
    auto &registry = codecRegistry();
    {
        QMutexLocker locker(&registry.mutex);
        if (registry.reported.contains(text)) return;
        registry.reported.insert(text);
    }
    qWarning().noquote() << classLog().arg(text);
}

// The library that the folder's archive "<library>.bz2" holds, unpacked into memory, when that archive's SHA-256 is
// the provisioned one; otherwise nothing, and the reason in error.
QByteArray unpackCheckedCodecArchive(const QString &folder, const QString &libraryFileName,
                                     const QString &archiveSha256, QString &error) {
    const QString archivePath = QDir(folder).filePath(libraryFileName + QStringLiteral(".bz2"));
    if (archiveSha256.isEmpty()) {
        error = QStringLiteral("No SHA-256 is provisioned for `%1`").arg(libraryFileName);
        return {};
    }
    QFile archiveFile(archivePath);
    if (!archiveFile.open(QIODevice::ReadOnly) || archiveFile.size() > bzip2::MaxUnpackedBytes) {
        error = QStringLiteral("`%1` cannot be read").arg(archivePath);
        return {};
    }
    const QByteArray archive = archiveFile.read(bzip2::MaxUnpackedBytes + 1);
    if (archive.size() > bzip2::MaxUnpackedBytes ||
        QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()) !=
                archiveSha256.toLower()) {
        error = QStringLiteral("`%1` is not the archive the provisioning names").arg(archivePath);
        return {};
    }
    QByteArray library;
    QBuffer input;
    input.setData(archive);
    input.open(QIODevice::ReadOnly);
    const QString unpackError = bzip2::decompress(input, [&library](const char *data, qint64 size) {
        library.append(data, size);
        return true;
    });
    if (!unpackError.isEmpty()) {
        error = QStringLiteral("`%1` cannot be decompressed (%2)").arg(archivePath, unpackError);
        return {};
    }
    return library;
}

// Loads the library from the archive in the folder that the provisioned digest names (see loadDownloadedCodec).
bool loadCodecArchive(const QString &folder, const QString &libraryFileName, const QString &archiveSha256) {
    const QString archivePath = QDir(folder).filePath(libraryFileName + QStringLiteral(".bz2"));
    // Nothing was ever downloaded: nothing to say.
    if (!QFileInfo::exists(archivePath) && !QFileInfo::exists(QDir(folder).filePath(libraryFileName))) return false;
    QString error;
    const QByteArray library = unpackCheckedCodecArchive(folder, libraryFileName, archiveSha256, error);
    if (!error.isEmpty()) {
        warnOnce(error + QStringLiteral(": it is not loaded."));
        return false;
    }
    // Loaded from memory: a file descriptor of this process alone, sealed against any change.
    const int fd = ::memfd_create(libraryFileName.toUtf8().constData(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    qint64 written = 0;
    while (fd >= 0 && written < library.size()) {
        const ssize_t done = ::write(fd, library.constData() + written, size_t(library.size() - written));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) break;
        written += done;
    }
    void *handle = nullptr;
    if (written == library.size() &&
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0)
        handle = ::dlopen(QStringLiteral("/proc/self/fd/%1").arg(fd).toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    const char *reason = handle ? nullptr : ::dlerror();
    if (fd >= 0) ::close(fd);
    if (!handle) {
        warnOnce(QStringLiteral("Failed to load `%1`: %2")
                         .arg(libraryFileName,
                              QString::fromLocal8Bit(reason ? reason : "the library cannot be written")));
        return false;
    }
    return true;
}
} // namespace

ToolModel::ToolModel(QObject *parent) : QObject(parent) {}

ToolModel::~ToolModel() {}

// -----------------------------------------------------------------------------
// Address lookups.
// -----------------------------------------------------------------------------

std::shared_ptr<talvio::Friend> ToolModel::findFriendByAddress(const std::shared_ptr<const talvio::Address> &address) {
    if (!address) return nullptr;
    const QString key = Utils::fromCoreString(address->asStringUriOnly());
    auto friends = FriendsManager::getInstance();
    // The cache first: friends the core gave earlier, then friends found by a directory search.
    if (auto known = friends->getKnownFriend(address)) return known;
    if (friends->isInUnknownFriends(key)) return friends->getUnknownFriendAtKey(key);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return nullptr;
    if (auto found = core->findFriend(address)) {
        if (friends->isInUnknownFriends(key)) friends->removeUnknownFriend(key);
        friends->appendKnownFriend(address, found);
        return found;
    }
    // Unknown everywhere: the directories are searched once per address; their answer fills the unknown friends.
    if (friends->isInOtherAddresses(key)) return nullptr;
    friends->appendOtherAddress(key);
    if (!core->getRemoteContactDirectories().empty()) {
        qDebug().noquote() << classLog().arg(
                QStringLiteral("Couldn't find friend %1 in core or in maps, use magic search").arg(key));
        coreModel->searchInMagicSearch(key,
                                       int(TalvioEnums::MagicSearchSource::LdapServers) |
                                               int(TalvioEnums::MagicSearchSource::RemoteCardDAV),
                                       TalvioEnums::MagicSearchAggregation::Friend, 50);
    }
    return nullptr;
}

std::shared_ptr<talvio::Friend> ToolModel::findFriendByAddress(const QString &address) {
    auto interpreted = interpretUrl(address);
    return interpreted ? findFriendByAddress(interpreted) : nullptr;
}

QString ToolModel::getDisplayName(const std::shared_ptr<const talvio::Address> &address) {
    if (!address) return QString();
    if (auto f = findFriendByAddress(address)) {
        const QString name = Utils::fromCoreString(f->getName());
        if (!name.isEmpty()) return name;
    }
    QString name = Utils::fromCoreString(address->getDisplayName());
    if (!name.isEmpty()) return name;
    if (auto account = findAccount(address)) {
        auto identity = account->getParams()->getIdentityAddress();
        name = identity ? Utils::fromCoreString(identity->getDisplayName()) : QString();
        if (!name.isEmpty()) return name;
    }
    name = Utils::fromCoreString(address->getUsername());
    if (!name.isEmpty()) return name;
    return Utils::fromCoreString(address->asStringUriOnly());
}

QString ToolModel::getDisplayName(const QString &address) {
    Thread::mustBeInTalvioThread(QStringLiteral("ToolModel : ") + QString::fromUtf8(Q_FUNC_INFO));
    const QString name = getDisplayName(std::shared_ptr<const talvio::Address>(interpretUrl(address)));
    return name.isEmpty() ? address : name;
}

namespace {
std::shared_ptr<talvio::Core> sipCore() {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}
} // namespace

// The account's registered contact, or its identity (the organizer of the meetings it schedules).
static bool accountIsAddress(const std::shared_ptr<talvio::Account> &account,
                             const std::shared_ptr<const talvio::Address> &address) {
    auto contact = account->getContactAddress();
    if (contact && contact->weakEqual(address)) return true;
    auto params = account->getParams();
    auto identity = params ? params->getIdentityAddress() : nullptr;
    return identity && identity->weakEqual(address);
}

bool ToolModel::isMe(const QString &address) {
    auto core = sipCore();
    auto interpreted = interpretUrl(address);
    if (!core || !interpreted) return false;
    if (auto defaultAccount = core->getDefaultAccount()) return accountIsAddress(defaultAccount, interpreted);
    for (const auto &account : core->getAccountList()) {
        auto contact = account->getContactAddress();
        if (contact && contact->weakEqual(interpreted)) return true;
    }
    return false;
}

bool ToolModel::isMe(const std::shared_ptr<const talvio::Address> &address) {
    auto core = sipCore();
    if (!core || !address) return false;
    if (auto defaultAccount = core->getDefaultAccount()) return accountIsAddress(defaultAccount, address);
    return findAccount(address) != nullptr;
}

bool ToolModel::isLocal(const QString &address) {
    auto core = sipCore();
    auto interpreted = interpretUrl(address);
    auto defaultAccount = core ? core->getDefaultAccount() : nullptr;
    if (!defaultAccount || !interpreted) return false;
    return accountIsAddress(defaultAccount, interpreted);
}

// -----------------------------------------------------------------------------
// Downloaded codecs.
// -----------------------------------------------------------------------------

QString ToolModel::getLibraryExtension() {
#ifdef Q_OS_WIN
    static const QString extension = QStringLiteral(".%1").arg("dll");
#elif defined(Q_OS_MACOS)
    static const QString extension = QStringLiteral(".%1").arg("dylib");
#else
    static const QString extension = QStringLiteral(".%1").arg("so");
#endif
    return extension;
}

void ToolModel::setExpectedCodecChecksum(const QString &libraryFileName, const QString &sha256) {
    auto &registry = codecRegistry();
    QMutexLocker locker(&registry.mutex);
    if (sha256.isEmpty())
        registry.expectedChecksums.remove(libraryFileName);
    else
        registry.expectedChecksums.insert(libraryFileName, sha256.toLower());
}

QString ToolModel::getExpectedCodecChecksum(const QString &libraryFileName) {
    auto &registry = codecRegistry();
    QMutexLocker locker(&registry.mutex);
    return registry.expectedChecksums.value(libraryFileName);
}

void ToolModel::setCodecsDirPath(const QString &path) {
    auto &registry = codecRegistry();
    QMutexLocker locker(&registry.mutex);
    registry.codecsDirPath = path;
}

QString ToolModel::getCodecsDirPath() {
    auto &registry = codecRegistry();
    {
        QMutexLocker locker(&registry.mutex);
        if (!registry.codecsDirPath.isEmpty()) return registry.codecsDirPath;
    }
    return Paths::getCodecsDirPath();
}

QStringList ToolModel::getLoadedCodecs() {
    auto &registry = codecRegistry();
    QMutexLocker locker(&registry.mutex);
    return registry.loaded;
}

QString ToolModel::getCodecLibraryChecksum(const QString &libraryFileName, const QString &archiveSha256) {
    QString error;
    const QByteArray library = unpackCheckedCodecArchive(getCodecsDirPath(), libraryFileName, archiveSha256, error);
    if (!error.isEmpty()) return {};
    return QString::fromLatin1(QCryptographicHash::hash(library, QCryptographicHash::Sha256).toHex());
}

QString ToolModel::computeFileChecksum(const QString &filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return QString();
    return QString::fromLatin1(hash.result().toHex());
}

void ToolModel::updateCodecs() {
    Thread::mustBeInTalvioThread(classLog().arg(QString::fromUtf8(Q_FUNC_INFO)));
    const QString extension = getLibraryExtension();
    QDir dir(getCodecsDirPath());
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files)) {
        if (info.suffix() != "in") continue;
        const QString libraryName = info.completeBaseName();
        if (!libraryName.endsWith(extension)) continue;
        const QString target = info.absolutePath() + QDir::separator() + libraryName;
        const QString expected = getExpectedCodecChecksum(libraryName);
        if (expected.isEmpty()) {
            qWarning().noquote()
                    << classLog().arg("No checksum is known for `%1`: the update is not installed.").arg(libraryName);
            continue;
        }
        if (computeFileChecksum(info.absoluteFilePath()) != expected) {
            qWarning().noquote() << classLog()
                                            .arg("The update of `%1` does not match its checksum: not installed.")
                                            .arg(libraryName);
            continue;
        }
        // One rename replaces the library: it is never missing, and a failure leaves it untouched.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(info.absoluteFilePath().toStdU16String()),
                                std::filesystem::path(target.toStdU16String()), error);
        if (error) {
            qWarning().noquote() << classLog()
                                            .arg("Cannot install the update of `%1`: %2")
                                            .arg(libraryName, QString::fromStdString(error.message()));
        }
    }
}

bool ToolModel::loadDownloadedCodec(const QString &libraryFileName, const QString &archiveSha256) {
    auto &registry = codecRegistry();
    QString folder;
    {
        QMutexLocker locker(&registry.mutex);
        if (registry.loaded.contains(libraryFileName)) return true;
        // Once: a load under way elsewhere is not started a second time.
        if (registry.loading.contains(libraryFileName)) return false;
        registry.loading.insert(libraryFileName);
        folder = registry.codecsDirPath.isEmpty() ? Paths::getCodecsDirPath() : registry.codecsDirPath;
    }
    // Reading, checking, decompressing and loading take their time: the registry is free meanwhile.
    const bool loaded = loadCodecArchive(folder, libraryFileName, archiveSha256);
    {
        QMutexLocker locker(&registry.mutex);
        registry.loading.remove(libraryFileName);
        // Loaded for the life of the process, once.
        if (loaded) registry.loaded.append(libraryFileName);
    }
    if (loaded) qInfo().noquote() << classLog().arg("Loaded `%1`").arg(libraryFileName);
    return loaded;
}
