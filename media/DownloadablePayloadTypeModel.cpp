/*
 * Loads one downloaded codec library on the SIP-core thread and reports the outcome through the
 * loaded signal. loadLibrary reduces the path to its file name, has ToolModel load that name
 * against the archive's digest, then lets the SIP core take up the new plug-in. Without a
 * CoreModel or a core only that last step is skipped: loaded still carries the result of the load
 * itself.
 */
#include "media/DownloadablePayloadTypeModel.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/core.hh"

#include <QDebug>
#include <QFileInfo>

DEFINE_ABSTRACT_OBJECT(DownloadablePayloadTypeModel)

DownloadablePayloadTypeModel::DownloadablePayloadTypeModel(QObject *parent) : QObject(parent) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
}

DownloadablePayloadTypeModel::~DownloadablePayloadTypeModel() = default;

void DownloadablePayloadTypeModel::loadLibrary(const QString &filePath, const QString &archiveSha256) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    qInfo().noquote() << log().arg(QStringLiteral("Loading library: %1").arg(filePath));
    // The library as its checked archive holds it, once per process (see ToolModel::loadDownloadedCodec).
    const QString name = QFileInfo(filePath).fileName();
    // Asked before the load: afterwards a library loaded just now could not be told from one
    // loaded earlier in the process.
    const bool already = ToolModel::getLoadedCodecs().contains(name);
    const bool success = ToolModel::loadDownloadedCodec(name, archiveSha256);
    if (success) {
        qInfo().noquote() << log().arg(QStringLiteral("Successfully loaded library: %1").arg(filePath));
        // The SIP core takes up its media plug-ins again only when one was loaded now.
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        if (core && !already) core->reloadMsPlugins("");
    } else {
        qWarning().noquote() << log().arg(QStringLiteral("Failed loading library: %1").arg(filePath));
    }
    qInfo().noquote() << log().arg(QStringLiteral("Finished Loading library: %1").arg(filePath));
    Q_EMIT loaded(success);
}
