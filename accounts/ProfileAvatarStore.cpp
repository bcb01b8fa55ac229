/*
 * Copies the pictures chosen for accounts into one folder and records them in a JSON index,
 * mirrored in memory by a map keyed on a digest of the account's address. upload and remove share
 * an order: write the index from a changed copy of the map, delete the picture no longer named,
 * adopt the copy, then call changed so that views look again. A failure up to the index write thus
 * leaves the map and the earlier picture as they were. Look-ups read only the map, which refresh
 * fills again from the disk.
 */
#include "accounts/ProfileAvatarStore.hpp"

#include "bridge/Paths.hpp"
#include "bridge/compat/QtCompat.hpp"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace {
const QString AvatarScheme = QStringLiteral("image://avatar/");
// Cannot clash with a picture in the same folder, since those names start with 32 hexadecimal
// digits.
const QString IndexName = QStringLiteral("index.json");
} // namespace

// The application object owns the store; once it has deleted it, the QPointer is null instead of
// dangling.
ProfileAvatarStore *ProfileAvatarStore::instance() {
    static QPointer<ProfileAvatarStore> store;
    if (!store)
        store = new ProfileAvatarStore(QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("profile-avatars")),
                                       QCoreApplication::instance());
    return store;
}

ProfileAvatarStore::ProfileAvatarStore(const QString &folder, QObject *parent) : QObject(parent), mFolder(folder) {
    mEntries = readIndex();
}

// Gives the form that keys and comparisons rest on. From a name-addr around
// "sip:42@Host;transport=tcp", the brackets and display name go first, then the parameters, then
// the capitals, which leaves "sip:42@host".
QString ProfileAvatarStore::normalizedAddress(const QString &address) {
    QString text = address.trimmed();
    // A name-addr: only what stands between the angle brackets.
    const auto open = text.indexOf(QLatin1Char('<'));
    const auto close = text.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open) text = text.mid(open + 1, close - open - 1);
    const auto parameters = text.indexOf(QLatin1Char(';'));
    if (parameters >= 0) text = text.left(parameters);
    return text.toLower();
}

// Both "sip:42@host" and a bare "42" give "42", which lets lookup accept an address or an
// extension.
QString ProfileAvatarStore::usernameOf(const QString &address) {
    QString text = normalizedAddress(address);
    if (text.startsWith(QLatin1String("sips:")))
        text = text.mid(5);
    else if (text.startsWith(QLatin1String("sip:")))
        text = text.mid(4);
    const auto at = text.lastIndexOf(QLatin1Char('@'));
    return at >= 0 ? text.left(at) : text;
}

// Half of a SHA-256 digest as 32 hexadecimal digits, fit for a file name whatever the address
// contains. It depends on the address alone, so readIndex can compute it anew.
QString ProfileAvatarStore::keyOf(const QString &address) {
    return QString::fromLatin1(
            QCryptographicHash::hash(normalizedAddress(address).toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString ProfileAvatarStore::indexPath() const { return QDir(mFolder).filePath(IndexName); }

QHash<QString, ProfileAvatarStore::Entry> ProfileAvatarStore::readIndex() const {
    QHash<QString, Entry> entries;
    QFile file(indexPath());
    if (!file.open(QIODevice::ReadOnly)) return entries;
    const auto document = QJsonDocument::fromJson(file.read(1024 * 1024));
    for (const auto &value : document.array()) {
        const auto object = value.toObject();
        Entry entry{object.value(QStringLiteral("address")).toString(),
                    object.value(QStringLiteral("username")).toString(),
                    object.value(QStringLiteral("file")).toString()};
        // Only plain names of files of this folder, and only pictures that are still there.
        if (entry.address.isEmpty() || entry.file.isEmpty() || entry.file.contains(QLatin1Char('/')) ||
            entry.file.startsWith(QLatin1Char('.')) || !QFileInfo(QDir(mFolder).filePath(entry.file)).isFile())
            continue;
        // Of two entries for the same address, the later one wins.
        entries.insert(keyOf(entry.address), entry);
    }
    return entries;
}

bool ProfileAvatarStore::writeIndex(const QHash<QString, Entry> &entries) const {
    QJsonArray array;
    for (const auto &entry : entries)
        array.append(QJsonObject{{QStringLiteral("address"), entry.address},
                                 {QStringLiteral("username"), entry.username},
                                 {QStringLiteral("file"), entry.file}});
    // QSaveFile writes to a temporary file until it is committed. The chain stops at a failed open
    // or a short write, so nothing is committed and the former index stays.
    QSaveFile file(indexPath());
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && commitSaveFile(file);
}

void ProfileAvatarStore::changed() {
    ++mRevision;
    emit avatarsChanged();
}

QString ProfileAvatarStore::avatarOf(const QString &accountAddress) const {
    const auto it = mEntries.constFind(keyOf(accountAddress));
    if (it == mEntries.cend()) return {};
    return QUrl::fromLocalFile(QDir(mFolder).filePath(it->file)).toString();
}

bool ProfileAvatarStore::upload(const QString &accountAddress, const QString &pictureUri) {
    if (normalizedAddress(accountAddress).isEmpty() || !pictureUri.startsWith(AvatarScheme)) {
        qWarning() << "[ProfileAvatarStore] Not an avatar of the avatars folder:" << pictureUri;
        return false;
    }
    // The picture must be a file of the avatars folder itself, whatever its name says.
    const QString avatars = QDir(Paths::getAvatarsDirPath()).canonicalPath();
    const QString source = QFileInfo(QDir(Paths::getAvatarsDirPath()).filePath(pictureUri.mid(AvatarScheme.size())))
                                   .canonicalFilePath();
    // Canonical paths have ".." and symbolic links resolved, and are empty for what does not
    // exist. The added "/" keeps out a sibling folder whose name merely begins like that of the
    // avatars folder.
    if (avatars.isEmpty() || source.isEmpty() || !source.startsWith(avatars + QLatin1Char('/')) ||
        !QFileInfo(source).isFile()) {
        qWarning() << "[ProfileAvatarStore] No such avatar:" << pictureUri;
        return false;
    }
    if (!QDir().mkpath(mFolder)) {
        qWarning() << "[ProfileAvatarStore] Cannot make the folder" << mFolder;
        return false;
    }
    // The suffix becomes part of the stored name, so only one to five letters or digits pass:
    // "JPEG" becomes "jpeg", and a picture without a suffix is named "png".
    static const QRegularExpression plainSuffix(QStringLiteral("^[a-z0-9]{1,5}$"));
    QString suffix = QFileInfo(source).suffix().toLower();
    if (!plainSuffix.match(suffix).hasMatch()) suffix = QStringLiteral("png");
    const QString key = keyOf(accountAddress);
    const auto previous = mEntries.value(key);
    // Each picture stored gets a name of its own: a replaced picture has a new address, which views load anew, and
    // the one it replaces stays whole until the index names the new one.
    QString name;
    do {
        name = key + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate(), 16) + QLatin1Char('.') +
               suffix;
    } while (name == previous.file || QFileInfo::exists(QDir(mFolder).filePath(name)));
    const QString target = QDir(mFolder).filePath(name);
    // Copied under a name of its own first, so that no half-copied picture ever carries the final name.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover of that name has to go first.
    QFile::remove(part);
    if (!QFile::copy(source, part)) {
        qWarning() << "[ProfileAvatarStore] Cannot copy" << source << "to" << mFolder;
        return false;
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        qWarning() << "[ProfileAvatarStore] Cannot store" << target;
        return false;
    }
    // Changed on a copy, because mEntries must still match the index on disk if the write fails.
    auto entries = mEntries;
    entries.insert(key, Entry{normalizedAddress(accountAddress), usernameOf(accountAddress), name});
    if (!writeIndex(entries)) {
        // The index still names the picture the account had: that one stays.
        qWarning() << "[ProfileAvatarStore] Cannot write the index of" << mFolder;
        QFile::remove(target);
        return false;
    }
    // The former picture goes only once the index names the new one; deleted earlier, a failed
    // write would leave the index pointing at a missing file.
    if (!previous.file.isEmpty()) QFile::remove(QDir(mFolder).filePath(previous.file));
    mEntries = entries;
    changed();
    return true;
}

void ProfileAvatarStore::remove(const QString &accountAddress) {
    const QString key = keyOf(accountAddress);
    const auto it = mEntries.constFind(key);
    if (it == mEntries.cend()) return;
    const QString file = QDir(mFolder).filePath(it->file);
    auto entries = mEntries;
    entries.remove(key);
    // Written before the file is deleted, so a failure leaves the account its picture and views
    // are not told of a change.
    if (!writeIndex(entries)) {
        qWarning() << "[ProfileAvatarStore] Cannot write the index of" << mFolder;
        return;
    }
    QFile::remove(file);
    mEntries = entries;
    changed();
}

// Compares user parts only, whatever the host. When two accounts share an extension, the first one
// met is returned, and QHash promises no order.
QString ProfileAvatarStore::lookup(const QString &extension) const {
    const QString wanted = usernameOf(extension);
    // An empty user part would otherwise match an entry whose address has none, such as
    // "sip:@host".
    if (wanted.isEmpty()) return {};
    for (const auto &entry : mEntries)
        if (entry.username == wanted) return QUrl::fromLocalFile(QDir(mFolder).filePath(entry.file)).toString();
    return {};
}

void ProfileAvatarStore::refresh() {
    mEntries = readIndex();
    // A picture replaced under the same name is a new one too: the views look again in any case.
    changed();
}
