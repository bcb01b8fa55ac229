/*
 * Takes a video codec library through its life on disk: downloading its archive, checking and
 * decompressing it, loading it, and later replacing it with a newer release. A flow runs from the
 * download to the extraction to the model's load, each step started by the signal of the one
 * before, and the object holds itself alive until the flow ends. Files beside the library record
 * its digest, its download address and the archive it came from, and an update keeps its own set
 * with a pending suffix until a later start. Work on the flow belongs to the main thread, and the
 * loading is handed to the model through the connection between the two. At start, the expected
 * checksums are registered before a pending library is moved into place, and the pending records
 * are settled after it.
 */
#include "media/DownloadablePayloadTypeCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "bridge/compat/QtCompat.hpp"
#include "provisioning/FileDownloader.hpp"
#include "provisioning/FileExtractor.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/payload_type.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QSaveFile>

DEFINE_ABSTRACT_OBJECT(DownloadablePayloadTypeCore)

namespace {
// The H.264 library for this platform, as its provider publishes it.
const QString H264DefaultUrl = QStringLiteral("http://ciscobinary.openh264.org/libopenh264-2.2.0-linux64.6.so.bz2");
// The base of the sibling file names as well as the key given to ToolModel. With the extension
// ".so" the library is "libopenh264.so", its digest "libopenh264.so.sha256" and its archive
// "libopenh264.so.bz2"; a pending update uses "libopenh264.so.in", "libopenh264.so.in.sha256" and
// "libopenh264.so.in.bz2".
const QString H264InstallName = QStringLiteral("libopenh264") + ToolModel::getLibraryExtension();
const QString DigestSuffix = QStringLiteral(".sha256");
const QString PendingSuffix = QStringLiteral(".in");
const QString ArchiveSuffix = QStringLiteral(".bz2");

// A file that cannot be opened reads the same as an empty one, so callers have to treat an empty
// result as "nothing recorded".
QString readText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Writes the whole text, or nothing: a file is never left half written.
bool writeText(const QString &path, const QString &text) {
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // The commit is reached only after a full write: a short write leaves the expression false,
    // and QSaveFile then discards its temporary file and keeps any earlier target as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commitSaveFile(file);
}

bool replaceFile(const QString &from, const QString &to) {
    // QFile::rename refuses to overwrite, so an existing target has to go first. If it cannot be
    // removed, the source stays under its own name.
    if (QFile::exists(to) && !QFile::remove(to)) return false;
    return QFile::rename(from, to);
}
} // namespace

// The result ends with a separator, which the callers in this class rely on when they append file
// names directly to it.
QString DownloadablePayloadTypeCore::getCodecsFolder() {
    QString folder = ToolModel::getCodecsDirPath();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator())) folder += QDir::separator();
    return folder;
}

void DownloadablePayloadTypeCore::setCodecsFolder(const QString &folder) { ToolModel::setCodecsDirPath(folder); }

QSharedPointer<DownloadablePayloadTypeCore>
DownloadablePayloadTypeCore::create(Family family, const QString &mimeType, const QString &encoderDescription,
                                    const QString &downloadUrl, const QString &installName, const QString &checksum) {
    QSharedPointer<DownloadablePayloadTypeCore> core(
            new DownloadablePayloadTypeCore(family, mimeType, encoderDescription, downloadUrl, installName, checksum),
            &deleteLaterWhileRunning);
    // Has to follow construction: the weak reference and the connection both need the shared
    // pointer, which does not exist yet inside the constructor.
    core->setSelf(core);
    // updateDownloadableCodecs creates cores on the SIP-core thread, yet the flow and the
    // destructor require the main thread. Only the thread an object lives in can move it away, so
    // this is done here, by its creator.
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

DownloadablePayloadTypeCore::DownloadablePayloadTypeCore(Family family, const QString &mimeType,
                                                         const QString &encoderDescription, const QString &downloadUrl,
                                                         const QString &installName, const QString &checksum) {
    // The shared pointer decides the lifetime; without this the QML engine could claim a
    // parentless object and collect it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    mDownloadablePayloadTypeModel = Utils::makeQObject_ptr<DownloadablePayloadTypeModel>();
    mFamily = family;
    mMimeType = mimeType;
    mEnabled = false;
    mDownloadable = true;
    mEncoderDescription = encoderDescription;
    mDownloadUrl = downloadUrl;
    mInstallName = installName;
    mChecksum = checksum;
}

DownloadablePayloadTypeCore::~DownloadablePayloadTypeCore() {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // The connection's handlers use this object, so they are cut off before the model is let go.
    if (mDownloadablePayloadTypeModelConnection) mDownloadablePayloadTypeModelConnection->cut();
    mDownloadablePayloadTypeModelConnection = nullptr;
    mDownloadablePayloadTypeModel = nullptr;
}

// Wires the last stretch of the flow: extractSuccess sends the library's path to the model, and
// the model's answer comes back as loaded, which ends the flow.
void DownloadablePayloadTypeCore::setSelf(QSharedPointer<DownloadablePayloadTypeCore> me) {
    mSelf = me;
    mDownloadablePayloadTypeModelConnection =
            SafeConnection<DownloadablePayloadTypeCore, DownloadablePayloadTypeModel>::create(
                    me, mDownloadablePayloadTypeModel);
    // The handlers are stored in the connection itself, so a strong reference captured in them
    // would keep it alive for good. Each one takes a strong reference only while it runs.
    auto connection = mDownloadablePayloadTypeModelConnection.toWeakRef();
    mDownloadablePayloadTypeModelConnection->makeConnectToCore(
            &DownloadablePayloadTypeCore::extractSuccess, [this, connection](QString filePath) {
                auto strong = connection.toStrongRef();
                if (!strong) return;
                auto model = mDownloadablePayloadTypeModel;
                // Copied on the core's side, so that the work passed to the model reads nothing
                // from this object.
                const QString checksum = mChecksum;
                strong->invokeToModel([model, filePath, checksum]() { model->loadLibrary(filePath, checksum); });
            });
    mDownloadablePayloadTypeModelConnection->makeConnectToModel(&DownloadablePayloadTypeModel::loaded,
                                                                [this, connection](bool success) {
                                                                    auto strong = connection.toStrongRef();
                                                                    if (!strong) return;
                                                                    strong->invokeToCore([this, success]() {
                                                                        // Emitted before endFlow, which may drop the last
                                                                        // reference to this object.
                                                                        Q_EMIT loaded(success);
                                                                        endFlow();
                                                                    });
                                                                });
}

// Closes a flow that downloadAndExtract has started; its early refusals do not come here, because
// they have not set the flag yet. The holder is moved to a local first, so the member is already
// empty when the reference is released.
void DownloadablePayloadTypeCore::endFlow() {
    mFlowRunning = false;
    // The last holder may be this one: the core then goes with the event loop.
    auto holder = std::move(mFlowHolder);
    holder.reset();
}

// Main thread only, which is why a plain flag is enough to keep a second flow out. With isUpdate
// false the library goes to "libopenh264.so" and its address to "H264.txt"; with true they become
// "libopenh264.so.in" and "H264.txt.in", and the installed files are left alone.
void DownloadablePayloadTypeCore::downloadAndExtract(bool isUpdate) {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (mFlowRunning) {
        // Two flows would write the same files: the running one answers for both.
        qWarning().noquote() << log().arg(QStringLiteral("`%1` is already being downloaded.")).arg(mMimeType);
        return;
    }
    if (mChecksum.isEmpty()) {
        qWarning().noquote() << log().arg(QStringLiteral("No SHA-256 is set for the `%1` codec (settings \"%2\"): "
                                                         "nothing is downloaded."))
                                        .arg(mMimeType, QString::fromLatin1(SettingsSection));
        Q_EMIT downloadError();
        return;
    }
    qInfo().noquote() << log().arg(QStringLiteral("Downloading `%1` codec…")).arg(mMimeType);
    mFlowRunning = true;
    // The caller may drop its reference as soon as this method returns, as the queued call of
    // updateDownloadableCodecs does, while the download still has to report to this object.
    mFlowHolder = mSelf.toStrongRef();
    const QString folder = getCodecsFolder();
    // An update goes beside the library in use; its release is recorded once it is in place (next start).
    const QString extractName = isUpdate ? mInstallName + PendingSuffix : mInstallName;
    const QString versionFilePath = folder + mMimeType + ".txt" + (isUpdate ? PendingSuffix : QString());
    auto downloader = new FileDownloader(this);
    downloader->setUrl(QUrl(mDownloadUrl, QUrl::TolerantMode));
    downloader->setDownloadFolder(folder);
    // Given the downloader as its parent, the extractor goes with it, which is why the paths below
    // delete only the downloader.
    auto extractor = new FileExtractor(downloader);
    extractor->setExtractFolder(folder);
    extractor->setExtractName(extractName);
    const QString checksum = mChecksum;
    const QString downloadUrl = mDownloadUrl;
    const QString installName = mInstallName;
    connect(downloader, &FileDownloader::downloadFinished, downloader,
            [this, downloader, extractor, checksum](const QString &filePath) {
                extractor->setFile(filePath);
                // Nothing is decompressed, let alone loaded, before the archive is the one expected.
                const QString digest = Utils::getFileChecksum(filePath);
                // An exact comparison, so the expected digest has to be in the same letter case as
                // the computed one; listDownloadableCodecs lowers the setting for this. The test
                // for an empty value keeps a digest that could not be computed from matching an
                // unset one.
                if (!checksum.isEmpty() && digest == checksum) {
                    extractor->extract();
                    return;
                }
                qWarning().noquote() << log().arg("File cannot be downloaded : Bad checksum : ") << digest;
                downloader->remove();
                downloader->deleteLater();
                Q_EMIT downloadError();
                endFlow();
            });
    connect(downloader, &FileDownloader::downloadFailed, downloader, [this, downloader]() {
        downloader->deleteLater();
        Q_EMIT downloadError();
        endFlow();
    });
    // Records the extracted library in three steps: its digest, its download address, then its
    // archive under the lasting name. The first step that fails stops the rest and removes the
    // library, since a library without its archive cannot be loaded later.
    connect(extractor, &FileExtractor::extractFinished, extractor,
            [this, downloader, extractor, versionFilePath, downloadUrl, isUpdate, installName]() {
                const QString library = extractor->getExtractPath();
                // The digest of the decompressed library, not to be confused with mChecksum, which
                // is that of the archive.
                const QString digest = ToolModel::computeFileChecksum(library);
                bool success = false;
                if (digest.isEmpty() || !writeText(library + DigestSuffix, digest)) {
                    qWarning().noquote()
                            << log().arg("Unable to record the codec's checksum in: `%1`.").arg(library + DigestSuffix);
                    extractor->remove();
                } else if (!writeText(versionFilePath, downloadUrl)) {
                    qWarning().noquote() << log().arg("Unable to write codec version in: `%1`.").arg(versionFilePath);
                    extractor->remove();
                    QFile::remove(library + DigestSuffix);
                } else if (!replaceFile(extractor->getFile(), extractor->getExtractFolder() + "/" + installName +
                                                                      (isUpdate ? PendingSuffix : QString()) +
                                                                      ArchiveSuffix)) {
                    // The checked archive is what the library is loaded from, whenever the codec is needed; an
                    // update's waits beside the one in use, and takes its place with the library.
                    qWarning().noquote() << log().arg("Unable to keep the codec's archive beside it.");
                    extractor->remove();
                    QFile::remove(library + DigestSuffix);
                } else {
                    success = true;
                }
                downloader->remove();
                downloader->deleteLater();
                if (!success) {
                    Q_EMIT extractError();
                    endFlow();
                    return;
                }
                // The installed library is now the one to load (an update, once it is in place).
                if (!isUpdate) ToolModel::setExpectedCodecChecksum(installName, digest);
                // The flow is not over here: the flag and the holder stay set until the model
                // answers with loaded. The expected checksum is registered before this signal
                // because the signal is what sets off the load.
                Q_EMIT extractSuccess(extractor->getExtractFolder() + "/" + extractor->getExtractName());
            });
    connect(extractor, &FileExtractor::extractFailed, extractor, [this, downloader]() {
        downloader->remove();
        downloader->deleteLater();
        Q_EMIT extractError();
        endFlow();
    });
    // Started last, once the handlers are connected, so that no result can arrive unheard.
    downloader->download();
}

// The tests run in this order: neither version file nor library means not installed, so false; a
// library without its archive, or a version file that cannot be read, means true; otherwise the
// recorded address decides.
bool DownloadablePayloadTypeCore::shouldDownloadUpdate() const {
    const QString folder = getCodecsFolder();
    const QString versionFilePath = folder + mMimeType + ".txt";
    QFile versionFile(versionFilePath);
    // Both must be absent. A library whose version file is lost goes on to the tests below and is
    // downloaded again.
    if (!versionFile.exists() && !QFileInfo::exists(folder + mInstallName)) {
        qInfo().noquote() << log().arg("Codec `%1` is not installed.").arg(versionFilePath);
        return false;
    }
    // A library downloaded by an older version has no archive beside it, and a library is loaded only from its
    // archive: it is downloaded again.
    if (QFileInfo::exists(folder + mInstallName) && !QFileInfo::exists(folder + mInstallName + ArchiveSuffix)) {
        qInfo().noquote()
                << log().arg("Codec `%1` has no archive to be loaded from: downloading it again.").arg(mInstallName);
        return true;
    }
    if (!versionFile.open(QIODevice::ReadOnly)) {
        qWarning().noquote()
                << log().arg("Codec `%1` : unable to read codec version, attempting download.").arg(versionFilePath);
        return true;
    }
    const QString version = QString::fromUtf8(versionFile.readAll());
    // The release is identified by its whole download address. If "H264.txt" holds the address
    // ending in "libopenh264-2.2.0-linux64.6.so.bz2" and the settings now name another file, the
    // codec is due for download; a difference in letter case alone does not count.
    if (version.compare(mDownloadUrl, Qt::CaseInsensitive) == 0) {
        qInfo().noquote() << log().arg("Codec `%1` is installed and up to date.").arg(versionFilePath);
        return false;
    }
    return true;
}

// Builds new cores at each call. Without a SIP core or its configuration the default address is
// used with an empty digest, and downloadAndExtract then refuses with downloadError.
QList<QSharedPointer<DownloadablePayloadTypeCore>> DownloadablePayloadTypeCore::listDownloadableCodecs() {
    // The address and the archive's digest are settings; without a digest the codec cannot be downloaded.
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto config = core ? core->getConfig() : nullptr;
    const QString url = config ? Utils::fromCoreString(config->getString(SettingsSection, "h264_download_url",
                                                                         Utils::toCoreString(H264DefaultUrl)))
                               : H264DefaultUrl;
    const QString checksum =
            config ? Utils::fromCoreString(config->getString(SettingsSection, "h264_download_sha256", "")).toLower()
                   : QString();
    return {DownloadablePayloadTypeCore::create(PayloadTypeCore::Family::Video, QStringLiteral("H264"),
                                                QStringLiteral("Provided by CISCO SYSTEM,INC"), url, H264InstallName,
                                                checksum)};
}

// Compares without regard to case, so a payload type named "h264" counts as providing "H264". Null
// entries are skipped.
bool DownloadablePayloadTypeCore::isProvidedBy(
        const std::list<std::shared_ptr<talvio::PayloadType>> &payloadTypes) const {
    for (const auto &payload : payloadTypes)
        if (payload && Utils::fromCoreString(payload->getMimeType()).compare(mMimeType, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Returns the install names of the codecs loaded by this call, leaving out those whose type the
// core already offers and those loaded earlier.
QStringList DownloadablePayloadTypeCore::loadCodecsMissingFrom(
        const std::list<std::shared_ptr<talvio::PayloadType>> &videoPayloadTypes,
        const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs) {
    QStringList loaded;
    // Checked apart from the payload types: a library can be loaded while the given list does not
    // show its type, and it is not to be loaded twice.
    const QStringList before = ToolModel::getLoadedCodecs();
    for (const auto &codec : codecs) {
        if (!codec || codec->isProvidedBy(videoPayloadTypes) || before.contains(codec->mInstallName)) continue;
        if (ToolModel::loadDownloadedCodec(codec->mInstallName, codec->mChecksum)) loaded << codec->mInstallName;
    }
    return loaded;
}

void DownloadablePayloadTypeCore::loadForCall() {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    // The plugins are reloaded only when a library was newly loaded, so a call that needs nothing
    // new does not pay for it.
    if (core && !loadCodecsMissingFrom(core->getVideoPayloadTypes()).isEmpty()) core->reloadMsPlugins("");
}

// Belongs before the step that moves a pending library into place, while installPendingUpdates
// belongs after it; neither of them moves the library itself.
void DownloadablePayloadTypeCore::registerCodecChecksums(
        const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs) {
    // A pending update is put in place only if it is the library that the archive of the provisioned digest holds
    // (the update's archive, "<library>.in.bz2", waits beside it). A digest file beside the library is no proof:
    // whoever can write the folder can write it too.
    const QString folder = getCodecsFolder();
    for (const auto &codec : codecs) {
        const bool pending = QFileInfo::exists(folder + codec->mInstallName + PendingSuffix);
        // The checksum is registered under the installed name even for an update, because that is
        // the name it will take: "libopenh264.so" is given the checksum worked out for
        // "libopenh264.so.in".
        ToolModel::setExpectedCodecChecksum(
                codec->mInstallName,
                ToolModel::getCodecLibraryChecksum(codec->mInstallName + (pending ? PendingSuffix : QString()),
                                                   codec->mChecksum));
    }
}

// Settles what the last update left behind. If the pending library is gone but its digest file
// remains, the digest tells whether the update is now the installed library; if the pending
// library is still there, only its archive is dropped. In either case the expected checksum is
// then worked out afresh for the installed name.
void DownloadablePayloadTypeCore::installPendingUpdates(
        const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs) {
    const QString folder = getCodecsFolder();
    for (const auto &codec : codecs) {
        const QString library = folder + codec->mInstallName;
        const QString pendingDigestFile = library + PendingSuffix + DigestSuffix;
        const QString pendingVersionFile = folder + codec->mMimeType + ".txt" + PendingSuffix;
        if (QFileInfo::exists(pendingDigestFile) && !QFileInfo::exists(library + PendingSuffix)) {
            // The update is in place when the library is now the update: its release becomes the installed one.
            const QString digest = readText(pendingDigestFile).trimmed();
            // An empty digest is turned down first, because a library that cannot be read also
            // gives an empty checksum and the two would match.
            if (!digest.isEmpty() && ToolModel::computeFileChecksum(library) == digest) {
                replaceFile(pendingDigestFile, library + DigestSuffix);
                replaceFile(pendingVersionFile, folder + codec->mMimeType + ".txt");
                // Has to happen before the expected checksum is worked out below, which relies on
                // the archive under the installed name; with the old archive still there, it would
                // not describe the new library.
                replaceFile(library + PendingSuffix + ArchiveSuffix, library + ArchiveSuffix);
                qInfo().noquote() << codec->log().arg("Codec `%1` updated.").arg(codec->mMimeType);
            } else {
                // The installed library is not the update, so the pending records go and its own
                // stay. "H264.txt" still holds the old address, and shouldDownloadUpdate can ask
                // for the new release again.
                QFile::remove(pendingDigestFile);
                QFile::remove(pendingVersionFile);
                QFile::remove(library + PendingSuffix + ArchiveSuffix);
            }
        } else if (QFileInfo::exists(library + PendingSuffix)) {
            // The update was not put in place: its archive does not take the place of the one in use.
            QFile::remove(library + PendingSuffix + ArchiveSuffix);
        }
        // What a codec file must be: the library of the provisioned archive, from which it is loaded.
        ToolModel::setExpectedCodecChecksum(codec->mInstallName,
                                            ToolModel::getCodecLibraryChecksum(codec->mInstallName, codec->mChecksum));
    }
}

void DownloadablePayloadTypeCore::updateDownloadableCodecs() {
    // SIP-core thread: each installed codec whose release is not the catalogue's is downloaded again on the GUI
    // thread, decompressed beside the library in use and put in place at the next start. The flow holds its core.
    for (const auto &codec : listDownloadableCodecs()) {
        if (!codec || !codec->shouldDownloadUpdate()) continue;
        auto app = QCoreApplication::instance();
        if (!app) return;
        // Queued on the application object, so it runs in the main thread as downloadAndExtract
        // demands. The lambda's copy of the pointer keeps the codec alive until then, and from
        // there the flow's own holder takes over.
        QMetaObject::invokeMethod(
                app, [codec]() { codec->downloadAndExtract(true); }, Qt::QueuedConnection);
    }
}
