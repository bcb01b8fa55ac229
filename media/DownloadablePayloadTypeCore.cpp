#include "media/DownloadablePayloadTypeCore.hpp"

#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "provisioning/FileDownloader.hpp"
#include "provisioning/FileExtractor.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QMutex>

DEFINE_ABSTRACT_OBJECT(DownloadablePayloadTypeCore)

namespace {
QMutex gFolderMutex;
QString gCodecsFolder; // empty: Paths::getCodecsDirPath
} // namespace

QString DownloadablePayloadTypeCore::getCodecsFolder() {
    {
        QMutexLocker locker(&gFolderMutex);
        if (!gCodecsFolder.isEmpty()) return gCodecsFolder;
    }
    return Paths::getCodecsDirPath();
}

void DownloadablePayloadTypeCore::setCodecsFolder(const QString &folder) {
    QMutexLocker locker(&gFolderMutex);
    gCodecsFolder = folder;
}

QSharedPointer<DownloadablePayloadTypeCore>
DownloadablePayloadTypeCore::create(Family family, const QString &mimeType, const QString &encoderDescription,
                                    const QString &downloadUrl, const QString &installName, const QString &checksum) {
    QSharedPointer<DownloadablePayloadTypeCore> core(
            new DownloadablePayloadTypeCore(family, mimeType, encoderDescription, downloadUrl, installName, checksum),
            &QObject::deleteLater);
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

DownloadablePayloadTypeCore::DownloadablePayloadTypeCore(Family family, const QString &mimeType,
                                                         const QString &encoderDescription, const QString &downloadUrl,
                                                         const QString &installName, const QString &checksum) {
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
    if (mDownloadablePayloadTypeModelConnection) mDownloadablePayloadTypeModelConnection->cut();
    mDownloadablePayloadTypeModelConnection = nullptr;
    mDownloadablePayloadTypeModel = nullptr;
}

void DownloadablePayloadTypeCore::setSelf(QSharedPointer<DownloadablePayloadTypeCore> me) {
    mDownloadablePayloadTypeModelConnection =
            SafeConnection<DownloadablePayloadTypeCore, DownloadablePayloadTypeModel>::create(
                    me, mDownloadablePayloadTypeModel);
    auto connection = mDownloadablePayloadTypeModelConnection.toWeakRef();
    mDownloadablePayloadTypeModelConnection->makeConnectToCore(
            &DownloadablePayloadTypeCore::extractSuccess, [this, connection](QString filePath) {
                auto strong = connection.toStrongRef();
                if (!strong) return;
                auto model = mDownloadablePayloadTypeModel;
                strong->invokeToModel([model, filePath]() { model->loadLibrary(filePath); });
            });
    mDownloadablePayloadTypeModelConnection->makeConnectToModel(
            &DownloadablePayloadTypeModel::loaded, [this, connection](bool success) {
                auto strong = connection.toStrongRef();
                if (!strong) return;
                strong->invokeToCore([this, success]() { Q_EMIT loaded(success); });
            });
}

void DownloadablePayloadTypeCore::downloadAndExtract(bool isUpdate) {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    qInfo().noquote() << log().arg(QStringLiteral("Downloading `%1` codec…")).arg(mMimeType);
    const QString folder = getCodecsFolder();
    const QString versionFilePath = folder + mMimeType + ".txt";
    auto downloader = new FileDownloader(this);
    downloader->setUrl(QUrl(mDownloadUrl, QUrl::TolerantMode));
    downloader->setDownloadFolder(folder);
    auto extractor = new FileExtractor(downloader);
    extractor->setExtractFolder(folder);
    extractor->setExtractName(isUpdate ? mInstallName + ".in" : mInstallName);
    const QString checksum = mChecksum;
    const QString downloadUrl = mDownloadUrl;
    connect(downloader, &FileDownloader::downloadFinished, downloader,
            [this, downloader, extractor, checksum](const QString &filePath) {
                extractor->setFile(filePath);
                const QString digest = Utils::getFileChecksum(filePath);
                if (!checksum.isEmpty() && digest == checksum) {
                    extractor->extract();
                    return;
                }
                qWarning().noquote() << log().arg("File cannot be downloaded : Bad checksum : ") << digest;
                downloader->remove();
                downloader->deleteLater();
                Q_EMIT downloadError();
            });
    connect(downloader, &FileDownloader::downloadFailed, downloader, [this, downloader]() {
        downloader->deleteLater();
        Q_EMIT downloadError();
    });
    connect(extractor, &FileExtractor::extractFinished, extractor,
            [this, downloader, extractor, versionFilePath, downloadUrl]() {
                QFile versionFile(versionFilePath);
                if (!versionFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    qWarning().noquote() << log().arg("Unable to write codec version in: `%1`.").arg(versionFilePath);
                    Q_EMIT extractError();
                } else if (versionFile.write(downloadUrl.toUtf8()) != downloadUrl.toUtf8().size()) {
                    extractor->remove();
                    versionFile.close();
                    versionFile.remove();
                    Q_EMIT extractError();
                } else {
                    versionFile.close();
                    Q_EMIT extractSuccess(extractor->getExtractFolder() + "/" + extractor->getExtractName());
                }
                downloader->remove();
                downloader->deleteLater();
            });
    connect(extractor, &FileExtractor::extractFailed, extractor, [this, downloader]() {
        downloader->remove();
        downloader->deleteLater();
        Q_EMIT extractError();
    });
    downloader->download();
}

bool DownloadablePayloadTypeCore::shouldDownloadUpdate() const {
    const QString folder = getCodecsFolder();
    const QString versionFilePath = folder + mMimeType + ".txt";
    QFile versionFile(versionFilePath);
    if (!versionFile.exists() && !QFileInfo::exists(folder + mInstallName)) {
        qInfo().noquote() << log().arg("Codec `%1` is not installed.").arg(versionFilePath);
        return false;
    }
    if (!versionFile.open(QIODevice::ReadOnly)) {
        qWarning().noquote()
                << log().arg("Codec `%1` : unable to read codec version, attempting download.").arg(versionFilePath);
        return true;
    }
    const QString version = QString::fromUtf8(versionFile.readAll());
    if (version.compare(mDownloadUrl, Qt::CaseInsensitive) == 0) {
        qInfo().noquote() << log().arg("Codec `%1` is installed and up to date.").arg(versionFilePath);
        return false;
    }
    return true;
}

QList<QSharedPointer<DownloadablePayloadTypeCore>> DownloadablePayloadTypeCore::listDownloadableCodecs() {
    // The provider's H.264 library for this platform, fetched compressed and checked against its SHA-256 before
    // it is installed. No checksum is pinned in this build: every download then fails verification and
    // nothing unverified is ever installed or loaded.
    return {DownloadablePayloadTypeCore::create(
            PayloadTypeCore::Family::Video, QStringLiteral("H264"), QStringLiteral("Provided by CISCO SYSTEM,INC"),
            QStringLiteral("http://ciscobinary.openh264.org/libopenh264-2.2.0-linux64.6.so.bz2"),
            QStringLiteral("libopenh264.so"), QString())};
}

void DownloadablePayloadTypeCore::updateDownloadableCodecs() {
    // SIP-core thread: each installed codec whose release is not the catalogue's is downloaded again on the GUI
    // thread, decompressed beside the library in use and put in place at the next start. The core is held until
    // its flow ends.
    for (const auto &codec : listDownloadableCodecs()) {
        if (!codec || !codec->shouldDownloadUpdate()) continue;
        auto app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
                app,
                [codec]() {
                    auto holder = new QObject(codec.get());
                    // The copy of the codec in each handler keeps it alive; all go with the holder.
                    auto keep = [codec, holder]() { holder->deleteLater(); };
                    QObject::connect(codec.get(), &DownloadablePayloadTypeCore::loaded, holder, keep);
                    QObject::connect(codec.get(), &DownloadablePayloadTypeCore::downloadError, holder, keep);
                    QObject::connect(codec.get(), &DownloadablePayloadTypeCore::extractError, holder, keep);
                    codec->downloadAndExtract(true);
                },
                Qt::QueuedConnection);
    }
}
