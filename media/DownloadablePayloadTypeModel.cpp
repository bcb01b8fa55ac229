#include "media/DownloadablePayloadTypeModel.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/core.hh"

#include <QDebug>
#include <QLibrary>

DEFINE_ABSTRACT_OBJECT(DownloadablePayloadTypeModel)

DownloadablePayloadTypeModel::DownloadablePayloadTypeModel(QObject *parent) : QObject(parent) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
}

DownloadablePayloadTypeModel::~DownloadablePayloadTypeModel() = default;

void DownloadablePayloadTypeModel::loadLibrary(const QString &filePath) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    qInfo().noquote() << log().arg(QStringLiteral("Loading library: %1").arg(filePath));
    bool success = false;
    if (!QLibrary::isLibrary(filePath)) {
        qWarning().noquote() << log().arg(
                QStringLiteral("Failed loading library (not a library file): %1").arg(filePath));
    } else {
        // Loaded for the life of the process.
        auto library = new QLibrary(filePath);
        success = library->load();
        if (success) {
            qInfo().noquote() << log().arg(QStringLiteral("Successfully loaded library: %1").arg(filePath));
            auto coreModel = CoreModel::getInstance();
            if (auto core = coreModel ? coreModel->getCore() : nullptr) core->reloadMsPlugins("");
        } else {
            qWarning().noquote() << log().arg(
                    QStringLiteral("Failed loading library: %1 error: %2").arg(filePath, library->errorString()));
            delete library;
        }
    }
    qInfo().noquote() << log().arg(QStringLiteral("Finished Loading library: %1").arg(filePath));
    Q_EMIT loaded(success);
}
