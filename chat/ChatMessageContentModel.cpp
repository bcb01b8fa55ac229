/*
 * Ties one content of a message to a file on disk and to the desktop. A download checks the
 * message state, picks a free path inside the download folder, gives it to the content and only
 * then asks the message for the transfer. Opening and saving both ask isExecutableFile first, so
 * that a program or script shows its folder instead of being started. Results go out as signals or
 * return values, and the content object itself is where the current path is kept.
 */
#include "chat/ChatMessageContentModel.hpp"

#include "bridge/Paths.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/Thread.hpp"
#include "bridge/compat/QtCompat.hpp"
#include "chat/ChatMessageModel.hpp"
#include "utils/Utils.hpp"
#include "utils/providers/ThumbnailProvider.hpp"

#include "talvio/content.hh"
#include "talvio/factory.hh"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

DEFINE_ABSTRACT_OBJECT(ChatMessageContentModel)

ChatMessageContentModel::ChatMessageContentModel(const std::shared_ptr<talvio::Content> &content,
                                                 const std::shared_ptr<ChatMessageModel> &chatMessageModel,
                                                 QObject *parent)
    : QObject(parent), mContent(content), mChatMessageModel(chatMessageModel) {
    if (mContent && (mContent->isFile() || mContent->isFileEncrypted() || mContent->isFileTransfer()))
        createThumbnail();
    if (mChatMessageModel) {
        // The state is read again from the message model, so the signal carries the state current
        // at that moment. With this object as the context, the connection ends when it is
        // destroyed.
        connect(mChatMessageModel.get(), &ChatMessageModel::msgStateChanged, this, [this]() {
            if (mChatMessageModel) Q_EMIT messageStateChanged(mChatMessageModel->getState());
        });
    }
}

ChatMessageContentModel::~ChatMessageContentModel() {
    Thread::mustBeInTalvioThread(QStringLiteral("~") + getClassName());
}

QUrl ChatMessageContentModel::makeThumbnailUrl(const QString &path) {
    // An empty path gives an empty URL, which callers can tell from an address. A path without a
    // leading slash, such as "C:/a.png", becomes "/C:/a.png", since a URL with a host needs an
    // absolute path. DecodedMode takes the path literally: the "#" in "/tmp/a#b.png" is encoded as
    // "%23" instead of starting a fragment.
    if (path.isEmpty()) return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(ThumbnailProvider::ProviderId);
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path, QUrl::DecodedMode);
    return url;
}

void ChatMessageContentModel::createThumbnail() {
    if (!mContent) return;
    const QString path = Utils::fromCoreString(mContent->getFilePath());
    if (path.isEmpty()) return;
    // isFile() is false for a missing file and for a folder alike, so a path that was assigned but
    // never filled is reported as not downloaded. The thumbnail address and the path are reported
    // all the same.
    Q_EMIT wasDownloadedChanged(mContent, QFileInfo(path).isFile());
    Q_EMIT thumbnailChanged(makeThumbnailUrl(path).toString());
    Q_EMIT filePathChanged(mContent, path);
}

QString ChatMessageContentModel::getDownloadFolder() {
    QString folder = Utils::fromCoreString(talvio::Factory::get()->getDownloadDir());
    if (folder.isEmpty()) folder = Paths::getFilesDirPath();
    // cleanPath drops a trailing separator except for the root, so exactly one is put back:
    // "/home/u/dl//" becomes "/home/u/dl/". The prefix check in makeDownloadPath needs that
    // separator, or "/home/u/dl2/x" would pass as being inside "/home/u/dl".
    folder = QDir::cleanPath(folder);
    if (!folder.endsWith(QLatin1Char('/'))) folder.append(QLatin1Char('/'));
    return folder;
}

QString ChatMessageContentModel::makeSafeFileName(const QString &name) {
    // A sender's name may carry folders ("../../x", "C:\\x"): only its last part is kept, without control
    // characters.
    QString base = name;
    // Backslashes become slashes first, so that one search finds the last folder separator of
    // either style. Without a separator lastIndexOf gives -1, and mid(0) keeps the whole name.
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
    // Control characters, DEL and colons are dropped. For example "..\x:y.txt" is first cut to
    // "x:y.txt" and then stored as "xy.txt".
    QString safe;
    for (const QChar c : std::as_const(base))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c != QLatin1Char(':')) safe.append(c);
    // Spaces go before the dots, so that " .profile" loses its dot as well and does not become a
    // hidden file. A name made only of dots ends up empty here.
    safe = safe.trimmed();
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    // Names such as "..", "docs/" or an empty one have nothing left by now and get a fixed name.
    // makeUniqueFilePath is then given a real file name in every case.
    if (safe.isEmpty()) safe = QStringLiteral("file");
    return safe;
}

QString ChatMessageContentModel::makeDownloadPath(const QString &name, bool *ok) {
    const QString folder = getDownloadFolder();
    QString path = Utils::makeUniqueFilePath(folder + makeSafeFileName(name), ok);
    if (path.isEmpty()) return path;
    // The path stays inside the download folder whatever the name was.
    const QString cleaned = QDir::cleanPath(path);
    // The size test refuses a path equal to the folder itself, which the prefix test alone would
    // accept. ok is cleared here because makeUniqueFilePath may already have set it to true.
    if (!cleaned.startsWith(folder) || cleaned.size() == folder.size()) {
        if (ok) *ok = false;
        return QString();
    }
    return cleaned;
}

bool ChatMessageContentModel::isExecutableFile(const QString &path) {
    const QFileInfo info(path);
    // Three tests follow, and one hit is enough: the execute permission, the MIME type and the
    // suffix. A missing file or a folder is never executable here.
    if (!info.isFile()) return false;
    if (info.isExecutable()) return true;
    static const QStringList runnable = {
            QStringLiteral("application/x-executable"),
            QStringLiteral("application/x-sharedlib"),
            QStringLiteral("application/x-shellscript"),
            QStringLiteral("application/x-desktop"),
            QStringLiteral("application/x-ms-dos-executable"),
            QStringLiteral("application/x-msdownload"),
            QStringLiteral("application/x-msi"),
            QStringLiteral("application/vnd.microsoft.portable-executable"),
            QStringLiteral("application/x-perl"),
            QStringLiteral("text/x-python"),
            QStringLiteral("application/javascript"),
            QStringLiteral("application/x-java-archive"),
            QStringLiteral("application/x-ms-shortcut"),
            QStringLiteral("application/x-bat"),
            QStringLiteral("application/x-appimage"),
            QStringLiteral("application/vnd.debian.binary-package"),
    };
    QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(info);
    // inherits() also matches types derived from a listed one, so the list needs only the base
    // types.
    for (const QString &name : runnable)
        if (type.inherits(name)) return true;
    static const QStringList suffixes = {QStringLiteral("exe"), QStringLiteral("bat"), QStringLiteral("cmd"),
                                         QStringLiteral("com"), QStringLiteral("lnk"), QStringLiteral("msi"),
                                         QStringLiteral("ps1"), QStringLiteral("vbs"), QStringLiteral("js"),
                                         QStringLiteral("jar"), QStringLiteral("sh"),  QStringLiteral("desktop"),
                                         QStringLiteral("py"),  QStringLiteral("pl"),  QStringLiteral("scr")};
    // The suffix catches files whose MIME type is not in the list. Only the last part counts, in
    // lower case: "invoice.pdf.EXE" is tested as "exe".
    return suffixes.contains(info.suffix().toLower());
}

bool ChatMessageContentModel::downloadFile(const QString &name, QString *error) {
    auto setError = [error](const QString &text) {
        if (error) *error = text;
    };
    qInfo().noquote() << log().arg("try to download") << makeDownloadPath(name);
    if (!mChatMessageModel) {
        setError(tr("download_error_object_doesnt_exist"));
        return false;
    }
    // A transfer already running counts as success and no second one is started. The states that
    // leave the switch with break may start a download, a finished or failed transfer included, so
    // a file can be fetched again. Any other state is refused with its name in the error.
    const auto state = mChatMessageModel->getState();
    switch (state) {
        case talvio::ChatMessage::State::FileTransferInProgress:
            return true;
        case talvio::ChatMessage::State::Delivered:
        case talvio::ChatMessage::State::FileTransferError:
        case talvio::ChatMessage::State::FileTransferDone:
        case talvio::ChatMessage::State::DeliveredToUser:
        case talvio::ChatMessage::State::Displayed:
        case talvio::ChatMessage::State::FileTransferCancelling:
            break;
        default: {
            const auto value = TalvioEnums::fromTalvio(state);
            qWarning().noquote() << log().arg("Wrong message state when requesting downloading, state=") << value;
            setError(tr("download_file_server_error").arg(TalvioEnums::toString(value)));
            return false;
        }
    }
    bool ok = false;
    const QString path = makeDownloadPath(name, &ok);
    if (!ok) {
        qWarning().noquote() << log().arg("Unable to create safe file path for: %1.").arg(name);
        setError(tr("download_file_error_no_safe_file_path").arg(name));
        return false;
    }
    if (!mContent || !mContent->isFileTransfer()) {
        qWarning().noquote() << log().arg("file transfer is not available");
        setError(tr("download_file_error_file_transfer_unavailable"));
        return false;
    }
    // This is the content's own name, not the name argument, which has already been used for the
    // path.
    if (mContent->getName().empty()) {
        qWarning().noquote() << log().arg("content name is null, can't download it !");
        setError(tr("download_file_error_null_name"));
        return false;
    }
    // The path is given to the content only for a download that is asked: a refused one leaves no path behind.
    const std::string previousPath = mContent->getFilePath();
    // downloadContent receives only the content, so the target path has to be set on it before the
    // call.
    mContent->setFilePath(Utils::toCoreString(path));
    qInfo().noquote() << log().arg("Download file : %1").arg(name);
    auto message = mChatMessageModel->getMonitor();
    const bool started = message && message->downloadContent(mContent);
    if (started) {
        qInfo().noquote() << log().arg("Download succeed : %1").arg(name);
    } else {
        // Puts back the path the content had, since openFile and createThumbnail take that path
        // for the content's file.
        mContent->setFilePath(previousPath);
        qWarning().noquote() << log().arg("Unable to download file of entry %1.").arg(name);
        setError(tr("download_file_error_unable_to_download").arg(name));
    }
    return started;
}

void ChatMessageContentModel::openFile(const QString &name, bool wasDownloaded, bool showDirectory) {
    if (!mContent) return;
    const QString currentPath = Utils::fromCoreString(mContent->getFilePath());
    bool download = false;
    if (mChatMessageModel) {
        auto message = mChatMessageModel->getMonitor();
        // A file marked as downloaded is fetched again only if the content has no path. One not
        // marked is fetched for a received message even when a path is set, because that path may
        // belong to an unfinished transfer. A sent message with a path opens the sender's own
        // file. Without a message model nothing is downloaded.
        if (wasDownloaded)
            download = currentPath.isEmpty();
        else
            download = !(message && message->isOutgoing()) || currentPath.isEmpty();
    }
    if (download) {
        // The call ends here: the file is not opened when the transfer completes, and opening it
        // takes another call.
        downloadFile(name);
        return;
    }
    const QFileInfo info(currentPath);
    bool openFolder = showDirectory || !info.exists();
    if (!openFolder && isExecutableFile(info.absoluteFilePath())) {
        qWarning().noquote() << log().arg("Not opening a program or script, showing its folder:")
                             << info.absoluteFilePath();
        openFolder = true;
    }
    const QUrl folderUrl = QUrl::fromLocalFile(info.absolutePath());
    if (openFolder) {
        QDesktopServices::openUrl(folderUrl);
        return;
    }
    // If the desktop cannot open the file, its folder is shown instead.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) QDesktopServices::openUrl(folderUrl);
}

namespace {
// Copies the file over the target in one step: the copy is written beside the target and takes its place once
// whole, so that a copy that fails leaves a file already there as it was.
bool replaceWithCopy(const QString &source, const QString &target) {
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) return false;
    QSaveFile to(target);
    if (!to.open(QIODevice::WriteOnly)) return false;
    QByteArray chunk;
    // Reads 1 MiB (1 << 20 bytes) at a time, so a large file is never held whole in memory. A file
    // of 2.5 MiB takes three reads with data and a fourth that is empty. A short write cancels the
    // copy.
    while (!(chunk = from.read(1 << 20)).isEmpty())
        if (to.write(chunk) != chunk.size()) {
            to.cancelWriting();
            break;
        }
    // read() returns an empty array both at the end and on an error, so only this check tells a
    // whole copy from a cut one. Once cancelled, the QSaveFile does not replace the target.
    if (from.error() != QFileDevice::NoError) to.cancelWriting();
    return commitSaveFile(to);
}

// The file a target names: a "file:" URL (what a file dialog gives) as its local path, a plain path as it is; empty
// for a URL of any other kind, which names no file here.
QString targetFileOf(const QString &target) {
    const QUrl url(target);
    if (url.isLocalFile()) return url.toLocalFile();
    // A drive letter parses as a scheme of one character, so "C:/a.txt" has to pass as a path.
    // Longer schemes such as "https" are refused.
    if (url.scheme().size() > 1) return QString();
    return target;
}
} // namespace

bool ChatMessageContentModel::saveAs(const QString &path) {
    const QString target = targetFileOf(path);
    if (target.isEmpty()) {
        qWarning().noquote() << log().arg("Not a file to save to: %1").arg(path);
        Q_EMIT fileSavedChanged(false);
        return false;
    }
    QString source = mContent ? Utils::fromCoreString(mContent->exportPlainFile()) : QString();
    // Remembers where the source came from: an exported plain file is a temporary copy to be
    // removed afterwards, while the content's own file must stay.
    const bool exported = !source.isEmpty();
    if (!exported && mContent) source = Utils::fromCoreString(mContent->getFilePath());
    bool saved = false;
    if (!source.isEmpty()) {
        saved = replaceWithCopy(source, target);
        // Done whether or not the copy succeeded, so that no plain copy is left on disk.
        if (exported) QFile::remove(source);
        if (saved) {
            const QFileInfo info(target);
            // A file from someone else is never run with one click: a program or script shows its folder.
            if (isExecutableFile(info.absoluteFilePath()))
                QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
            else
                QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
        } else {
            qWarning().noquote() << log().arg("Unable to save %1 as %2").arg(source, target);
        }
    }
    Q_EMIT fileSavedChanged(saved);
    return saved;
}

void ChatMessageContentModel::removeDownloadedFile(const QString &path) {
    // The content keeps its path, so a later createThumbnail reports the file as not downloaded.
    if (!path.isEmpty()) QFile::remove(path);
}

QString ChatMessageContentModel::getDownloadedFilePath() const {
    auto message = mChatMessageModel ? mChatMessageModel->getMonitor() : nullptr;
    // Without its message the direction of the content is unknown, and it is treated like a sent
    // one. The empty result makes removeDownloadedFile do nothing.
    if (!mContent || !message || message->isOutgoing()) return QString();
    return Utils::fromCoreString(mContent->getFilePath());
}

void ChatMessageContentModel::cancelDownloadFile() {
    auto message = mChatMessageModel ? mChatMessageModel->getMonitor() : nullptr;
    // The cancellation goes to the message as a whole and names no content.
    if (message) message->cancelFileTransfer();
}
