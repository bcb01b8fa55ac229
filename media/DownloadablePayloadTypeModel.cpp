#include "media/DownloadablePayloadTypeModel.hpp"

#include "bridge/Thread.hpp"

#include <QDebug>
#include <QLibrary>

DEFINE_ABSTRACT_OBJECT(DownloadablePayloadTypeModel)

DownloadablePayloadTypeModel::DownloadablePayloadTypeModel(QObject *parent) : QObject(parent) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
}

DownloadablePayloadTypeModel::~DownloadablePayloadTypeModel() = default;

void DownloadablePayloadTypeModel::loadLibrary(const QString &filePath) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (!QLibrary::isLibrary(filePath)) {
        qWarning().noquote() << log().arg("`%1` is not a library file.").arg(filePath);
        Q_EMIT loaded(false);
        return;
    }
    // Loaded for the life of the process.
    auto library = new QLibrary(filePath);
    const bool success = library->load();
    if (!success) {
        qWarning().noquote() << log().arg("Unable to load `%1`: %2").arg(filePath, library->errorString());
        delete library;
    } else {
        qInfo().noquote() << log().arg("Loaded `%1`.").arg(filePath);
    }
    Q_EMIT loaded(success);
}
