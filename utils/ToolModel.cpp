#include "utils/ToolModel.hpp"

#include "app/Thread.hpp"
#include "bridge/Paths.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/core.hh"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

DEFINE_ABSTRACT_OBJECT(ToolModel)

namespace {
struct CodecRegistry {
    QMutex mutex;
    QHash<QString, QString> expectedChecksums; // library file name -> lower-case hexadecimal SHA-256
    QString codecsDirPath;                     // empty: the default folder
    QStringList loaded;
};

CodecRegistry &codecRegistry() {
    static CodecRegistry registry;
    return registry;
}

QString classLog() { return QStringLiteral("[ToolModel]: %1"); }
} // namespace

ToolModel::ToolModel(QObject *parent) : QObject(parent) {}

ToolModel::~ToolModel() {}

// -----------------------------------------------------------------------------
// Address lookups.
// -----------------------------------------------------------------------------

std::shared_ptr<talvio::Address> ToolModel::interpretUrl(const QString &address) {
    if (address.isEmpty()) return nullptr;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return nullptr;
    auto interpreted = core->interpretUrl(Utils::toCoreString(address), false);
    if (interpreted) return interpreted;
    QStringList parts = address.split(':');
    if (parts.size() > 1 && parts.first() == "sip") {
        parts.removeFirst();
        return core->interpretUrl(Utils::toCoreString(parts.join(':')), false);
    }
    return nullptr;
}

std::shared_ptr<talvio::Call> ToolModel::getCallByRemoteAddress(const QString &remoteAddress) {
    auto interpreted = interpretUrl(remoteAddress);
    if (!interpreted) return nullptr;
    // Calls are matched by their remote address once the core creates calls; until then there is none to find.
    return nullptr;
}

QString ToolModel::computeUserAgent(const std::shared_ptr<talvio::Config> &config) {
    QString deviceName = Utils::fromCoreString(SettingsModel::getDeviceName(config));
    deviceName.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
    QString userAgent = QStringLiteral("%1 (%2) %3 Qt/%4 TalvioSDK")
                                .arg(Utils::getAppProductToken(), deviceName, Utils::getOsProduct(), qVersion());
    return userAgent.remove("'");
}

// -----------------------------------------------------------------------------
// Calls.
// -----------------------------------------------------------------------------

bool ToolModel::createCall(const QString &sipAddress, const QVariantMap &options,
                           const QString &prepareTransfertAddress, const QHash<QString, QString> &headers,
                           talvio::MediaEncryption mediaEncryption, QString *errorMessage) {
    Q_UNUSED(options)
    Q_UNUSED(prepareTransfertAddress)
    Q_UNUSED(headers)
    Q_UNUSED(mediaEncryption)
    Thread::mustBeInTalvioThread(classLog().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // Outgoing calls are placed by the call subsystem, which this build does not contain yet.
    qWarning().noquote()
            << classLog().arg("Cannot call `%1`: placing calls is not available in this build.").arg(sipAddress);
    if (errorMessage) *errorMessage = tr("call_error_not_available");
    return false;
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

void ToolModel::loadDownloadedCodecs() {
    Thread::mustBeInTalvioThread(classLog().arg(QString::fromUtf8(Q_FUNC_INFO)));
    const QString folder = getCodecsDirPath();
    qInfo().noquote() << QStringLiteral("[ToolModel] Loading downloaded codecs in folder %1").arg(folder);
    QDir dir(folder);
    for (const QString &fileName : dir.entryList(QDir::Files)) {
        if (!QLibrary::isLibrary(fileName)) {
            qInfo().noquote()
                    << QStringLiteral("[ToolModel] Found codec file `%1` that is not a library").arg(fileName);
            continue;
        }
        const QString filePath = dir.absoluteFilePath(fileName);
        const QString expected = getExpectedCodecChecksum(fileName);
        if (expected.isEmpty()) {
            qWarning().noquote()
                    << QStringLiteral("[ToolModel] No checksum is known for `%1`: it is not loaded.").arg(fileName);
            continue;
        }
        if (computeFileChecksum(filePath) != expected) {
            qWarning().noquote()
                    << QStringLiteral("[ToolModel] `%1` does not match its checksum: it is not loaded.").arg(fileName);
            continue;
        }
        qInfo().noquote() << QStringLiteral("Loading `%1` symbols").arg(fileName);
        // Loaded for the life of the process: the library object is never asked to unload.
        auto library = new QLibrary(filePath);
        if (library->load()) {
            qInfo().noquote() << QStringLiteral("[ToolModel] Loaded `%1` symbols").arg(fileName);
            auto &registry = codecRegistry();
            QMutexLocker locker(&registry.mutex);
            registry.loaded.append(fileName);
        } else {
            qWarning().noquote() << QStringLiteral("[ToolModel] Failed to load `%1` symbols.").arg(fileName)
                                 << library->errorString();
            delete library;
        }
    }
    // The core's media layer takes up the loaded codecs when it builds its media streams.
    qInfo().noquote() << "Finished loading downloaded codecs.";
}
