/*
 * Keeps a local copy of each team member's picture for one directory at a time, and hands views
 * the copy's file address. A new member list drops the pictures of members who left and queues a
 * download for each new or changed address; a limited number run at once, and each one that
 * finishes starts the next. An accepted reply is checked, scaled down and saved as PNG, then
 * recorded in an index file beside the pictures, from which the table in memory is rebuilt when
 * the directory is set. Entries, waiting list and running downloads are all keyed by extension.
 */
#include "contacts/TeamPictureStore.hpp"

#include "bridge/compat/QtCompat.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrl>

namespace {
const QString IndexName = QStringLiteral("index.json");
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Strict parsing refuses a malformed address instead of repairing it. Relative paths and file
// addresses fail too, for want of a host or a web scheme.
bool isWebAddress(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

// A plain file name of the folder (what the index may name).
bool isPlainName(const QString &name) {
    // Names from the index are joined to the folder and may later be deleted, so "../x.png" and
    // ".x" are both refused.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.'));
}
} // namespace

// Nothing is read or downloaded here: the store stays empty until setMembers names a directory.
TeamPictureStore::TeamPictureStore(const QString &rootFolder, QObject *parent)
    : QObject(parent), mRootFolder(rootFolder), mNetwork(this) {
    mNetwork.setMaxReplyBytes(MaxDownloadBytes);
    mNetwork.setRequestTimeoutMs(DownloadTimeoutMs);
    // The directory names pictures of its own host only: they are taken from there alone, a redirection to another
    // server not followed.
    mNetwork.setRedirectsWithinOrigin(true);
}

// Replies are disconnected and aborted while the members their finished handler uses still exist.
TeamPictureStore::~TeamPictureStore() { cancelDownloads(); }

// The first 16 hex digits of the SHA-256 give a folder name free of the address's slashes and
// colons, the same at every start.
QString TeamPictureStore::folderKey(const QString &directoryUrl) {
    return QString::fromLatin1(
            QCryptographicHash::hash(directoryUrl.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString TeamPictureStore::indexPath() const { return QDir(mFolder).filePath(IndexName); }

void TeamPictureStore::readIndex() {
    mEntries.clear();
    QFile file(indexPath());
    if (!file.open(QIODevice::ReadOnly)) return;
    // At most 1 MiB is read. A longer index is cut short, no longer parses and gives no entries,
    // as a damaged one does.
    const QJsonArray entries = QJsonDocument::fromJson(file.read(1024 * 1024)).array();
    for (const QJsonValue &value : entries) {
        const QJsonObject object = value.toObject();
        const QString extension = object.value(QStringLiteral("extension")).toString();
        Entry entry{object.value(QStringLiteral("source")).toString(), object.value(QStringLiteral("file")).toString(),
                    QByteArray::fromHex(object.value(QStringLiteral("digest")).toString().toLatin1())};
        // Only pictures of this folder that are still there.
        if (extension.isEmpty() || !isPlainName(entry.file) || !QFileInfo(QDir(mFolder).filePath(entry.file)).isFile())
            continue;
        mEntries.insert(extension, entry);
    }
}

// QSaveFile replaces the old index only on commit, so when this returns false the previous index
// is still in place.
bool TeamPictureStore::writeIndex() const {
    QJsonArray array;
    for (auto it = mEntries.cbegin(); it != mEntries.cend(); ++it)
        array.append(QJsonObject{{QStringLiteral("extension"), it.key()},
                                 {QStringLiteral("source"), it->source},
                                 {QStringLiteral("file"), it->file},
                                 {QStringLiteral("digest"), QString::fromLatin1(it->digest.toHex())}});
    QSaveFile file(indexPath());
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !commitSaveFile(file)) return false;
    QFile::setPermissions(indexPath(), OwnerOnly);
    return true;
}

void TeamPictureStore::setMembers(const QString &directoryUrl, const QHash<QString, QString> &pictures) {
    QHash<QString, QString> sources;
    // A member whose address is refused here counts as having no picture, so a copy kept earlier
    // is removed below.
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        if (!it.key().isEmpty() && isWebAddress(it.value())) sources.insert(it.key(), it.value());
    bool removed = false;
    // Running downloads belong to the old directory and must end before the folder changes, or
    // their pictures would be filed under the new one.
    if (directoryUrl != mDirectoryUrl) {
        cancelDownloads();
        removed = !mEntries.isEmpty();
        mEntries.clear();
        mDirectoryUrl = directoryUrl;
        mFolder = directoryUrl.isEmpty() ? QString() : QDir(mRootFolder).filePath(folderKey(directoryUrl));
        if (!mFolder.isEmpty()) {
            // The pictures of another directory (the one this replaced) are of no use any more.
            const QString own = folderKey(directoryUrl);
            // Every other subfolder of the root is deleted, so the root must not be shared with
            // other data kept in folders.
            for (const QString &other : QDir(mRootFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (other != own) QDir(QDir(mRootFolder).filePath(other)).removeRecursively();
            readIndex();
            // Entries just read from disk also count as a change: lookups that gave nothing before
            // now have an answer.
            removed = removed || !mEntries.isEmpty();
        }
    }
    mSources = mFolder.isEmpty() ? QHash<QString, QString>() : sources;
    // The keys are copied first because removeEntry changes mEntries during the loop.
    const QStringList kept = mEntries.keys();
    for (const QString &extension : kept) {
        if (mSources.contains(extension)) continue;
        removeEntry(extension);
        removed = true;
    }
    if (removed) {
        if (!mFolder.isEmpty()) writeIndex();
        changed();
    }
    for (auto it = mSources.cbegin(); it != mSources.cend(); ++it) {
        const auto entry = mEntries.constFind(it.key());
        // A download of that address already on its way is left to go on (the directory is read again often).
        if ((entry == mEntries.cend() || entry->source != it.value()) && !downloading(it.key(), it.value()))
            download(it.key());
    }
    startDownloads();
}

// Gives a local file address, or an empty string for a member without a kept picture.
QString TeamPictureStore::lookup(const QString &extension) const {
    const auto it = mEntries.constFind(extension.trimmed());
    if (it == mEntries.cend()) return {};
    return QUrl::fromLocalFile(QDir(mFolder).filePath(it->file)).toString();
}

// Asks again even for pictures already kept, since the image may change under the same address;
// take ignores identical bytes. Members still waiting keep their place in the queue.
void TeamPictureStore::refresh() {
    for (auto it = mSources.cbegin(); it != mSources.cend(); ++it)
        if (!mWaiting.contains(it.key())) download(it.key());
}

bool TeamPictureStore::downloading(const QString &extension, const QString &source) const {
    // A waiting member needs no address check: startDownloads reads the address from mSources only
    // when its turn comes.
    if (mWaiting.contains(extension)) return true;
    const QPointer<QNetworkReply> reply = mDownloads.value(extension);
    return reply && reply->request().url() == QUrl(source, QUrl::StrictMode);
}

// Cancelling first leaves at most one download per member; a running one is dropped and the member
// goes to the end of the queue.
void TeamPictureStore::download(const QString &extension) {
    cancelDownload(extension);
    mWaiting.append(extension);
    startDownloads();
}

void TeamPictureStore::startDownloads() {
    while (mDownloads.size() < MaxDownloadsInFlight && !mWaiting.isEmpty()) {
        const QString extension = mWaiting.takeFirst();
        const QString source = mSources.value(extension);
        // The member left the directory while waiting.
        if (source.isEmpty()) continue;
        QNetworkRequest request{QUrl(source, QUrl::StrictMode)};
        request.setRawHeader("Accept", "image/*");
        QNetworkReply *reply = mNetwork.get(request);
        mDownloads.insert(extension, reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply, extension, source]() {
            // The slot is freed before startDownloads runs below, otherwise the queue would not
            // move on. The comparison protects a newer reply registered for the same member.
            if (mDownloads.value(extension) == reply) mDownloads.remove(extension);
            take(reply, extension, source);
            reply->deleteLater();
            startDownloads();
        });
    }
}

void TeamPictureStore::cancelDownload(const QString &extension) {
    mWaiting.removeAll(extension);
    if (QPointer<QNetworkReply> reply = mDownloads.take(extension)) {
        // abort() emits finished at once, so the handler must be disconnected first or it would
        // process the cancelled reply.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void TeamPictureStore::cancelDownloads() {
    mWaiting.clear();
    for (const auto &reply : std::as_const(mDownloads))
        if (reply) {
            // Without this, the finished handler would remove items from mDownloads while this
            // loop walks over it.
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    mDownloads.clear();
}

void TeamPictureStore::take(QNetworkReply *reply, const QString &extension, const QString &source) {
    // A late reply is dropped when the member has left or has been given another address since the
    // request.
    if (mSources.value(extension) != source || mFolder.isEmpty()) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qInfo().noquote() << "[TeamPictures] The picture of a member could not be downloaded, HTTP status" << status
                          << "error" << int(reply->error());
        return;
    }
    const QByteArray body = reply->readAll();
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    const bool hadOne = mEntries.contains(extension);
    const Entry kept = mEntries.value(extension);
    // The same bytes from a new address go on: the entry must record the new source, or setMembers
    // would download it again each time.
    if (hadOne && kept.source == source && kept.digest == digest) return;
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so an oversized image is refused
    // without memory being taken for it. A format that doesn't tell its size is refused as well.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxSourceSide || size.height() > MaxSourceSide) {
        qInfo().noquote() << "[TeamPictures] The picture of a member is not a picture of at most" << MaxSourceSide
                          << "pixels a side";
        return;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        qInfo().noquote() << "[TeamPictures] The picture of a member could not be read:" << reader.errorString();
        return;
    }
    // Smaller pictures are not enlarged. One twice as wide as high ends up MaxPictureSide wide and
    // half that high.
    if (image.width() > MaxPictureSide || image.height() > MaxPictureSide)
        image = image.scaled(MaxPictureSide, MaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!QDir().mkpath(mFolder)) {
        qWarning().noquote() << "[TeamPictures] Cannot make the folder" << mFolder;
        return;
    }
    QFile::setPermissions(mFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Each picture kept gets a name of its own: a changed picture has a new address, which views load anew.
    const QString stem = QString::fromLatin1(
            QCryptographicHash::hash(extension.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    // The stem is a digest in hex, so no character of the extension reaches the file name and the
    // result passes isPlainName.
    QString name;
    do {
        name = stem + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate(), 16) +
               QStringLiteral(".png");
    } while (QFileInfo::exists(QDir(mFolder).filePath(name)));
    QSaveFile file(QDir(mFolder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !commitSaveFile(file)) {
        qWarning().noquote() << "[TeamPictures] Cannot keep a picture in" << mFolder;
        return;
    }
    QFile::setPermissions(QDir(mFolder).filePath(name), OwnerOnly);
    mEntries.insert(extension, Entry{source, name, digest});
    if (!writeIndex()) {
        // The index still names the picture kept before: that one stays.
        qWarning().noquote() << "[TeamPictures] Cannot write the index of" << mFolder;
        QFile::remove(QDir(mFolder).filePath(name));
        if (hadOne)
            mEntries.insert(extension, kept);
        else
            mEntries.remove(extension);
        return;
    }
    // The old file goes only once the index on disk names the new one, so a failure before this
    // point still leaves a usable picture.
    if (hadOne && isPlainName(kept.file)) QFile::remove(QDir(mFolder).filePath(kept.file));
    changed();
}

// Deletes the file and stops any download, but leaves the index on disk to the caller; setMembers
// writes it once after all removals.
void TeamPictureStore::removeEntry(const QString &extension) {
    const Entry entry = mEntries.take(extension);
    if (isPlainName(entry.file)) QFile::remove(QDir(mFolder).filePath(entry.file));
    cancelDownload(extension);
}

void TeamPictureStore::changed() {
    // Raised before the signal, so that slots already see the new revision.
    ++mRevision;
    emit picturesChanged();
}
