#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QString>

// SIP-core-thread side of a downloadable codec: loads its library once it is installed.
class DownloadablePayloadTypeModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit DownloadablePayloadTypeModel(QObject *parent = nullptr);
    ~DownloadablePayloadTypeModel() override;

    // Loads the downloaded library at that path as its archive holds it, when the archive's SHA-256 is the
    // provisioned one (ToolModel::loadDownloadedCodec); on success the SIP core reloads its media plug-ins. Emits
    // loaded with the outcome in every case.
    void loadLibrary(const QString &filePath, const QString &archiveSha256);

Q_SIGNALS:
    void loaded(bool success);

    DECLARE_ABSTRACT_OBJECT
};
