#pragma once

#include "bridge/SafeConnection.hpp"
#include "media/DownloadablePayloadTypeModel.hpp"
#include "media/PayloadTypeCore.hpp"

#include <QSharedPointer>
#include <QString>
#include <memory>

// A codec fetched from its vendor on demand: its compressed library is downloaded into the codecs folder, checked
// against its SHA-256, decompressed (as "<library>.in" for an update, put in place at the next start), its release
// recorded in "<MIME type>.txt", then loaded on the SIP-core thread.
class DownloadablePayloadTypeCore : public PayloadTypeCore {
    Q_OBJECT
public:
    // SIP-core thread: a new core, handed to the GUI thread.
    static QSharedPointer<DownloadablePayloadTypeCore> create(Family family, const QString &mimeType,
                                                              const QString &encoderDescription,
                                                              const QString &downloadUrl, const QString &installName,
                                                              const QString &checksum);
    DownloadablePayloadTypeCore(Family family, const QString &mimeType, const QString &encoderDescription,
                                const QString &downloadUrl, const QString &installName, const QString &checksum);
    ~DownloadablePayloadTypeCore() override;
    void setSelf(QSharedPointer<DownloadablePayloadTypeCore> me);

    // GUI thread: one download and installation; the outcome comes through the signals.
    Q_INVOKABLE void downloadAndExtract(bool isUpdate = false);
    // Whether an installed codec needs its release downloaded again (any thread; reads files only).
    bool shouldDownloadUpdate() const;

    QString getDownloadUrl() const { return mDownloadUrl; }
    QString getInstallName() const { return mInstallName; }
    QString getChecksum() const { return mChecksum; }
    // The folder of the codec files (Paths::getCodecsDirPath unless a test sets another, ending with a separator).
    static QString getCodecsFolder();
    static void setCodecsFolder(const QString &folder);

    // The codecs that can be downloaded: new records at every call.
    static QList<QSharedPointer<DownloadablePayloadTypeCore>> listDownloadableCodecs();
    // SIP-core thread: downloads again each installed codec whose release is not the catalogue's.
    static void updateDownloadableCodecs();

Q_SIGNALS:
    void extractSuccess(QString filePath);
    void downloadError();
    void extractError();
    void installedChanged();
    void versionChanged();
    void loaded(bool success);

private:
    QString mDownloadUrl;
    QString mInstallName;
    QString mChecksum;
    std::shared_ptr<DownloadablePayloadTypeModel> mDownloadablePayloadTypeModel;
    QSharedPointer<SafeConnection<DownloadablePayloadTypeCore, DownloadablePayloadTypeModel>>
            mDownloadablePayloadTypeModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
