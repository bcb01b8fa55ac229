#pragma once

#include "bridge/SafeConnection.hpp"
#include "media/DownloadablePayloadTypeModel.hpp"
#include "media/PayloadTypeCore.hpp"

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>

namespace talvio {
class PayloadType;
}

// A codec fetched on demand: its compressed library is downloaded into the codecs folder, its SHA-256 checked
// before anything is decompressed, decompressed in the process, and loaded on the SIP-core thread, from the archive
// kept beside it (ToolModel::loadDownloadedCodec), only when it can be used: once the user has downloaded it, and
// when a call starts while the SIP core has no codec of its own of that MIME type. Files of a codec in the codecs
// folder:
//   <library>            the library               <library>.sha256      the library's own SHA-256
//   <library>.bz2        the archive it came from, which the library is loaded from
//   <MIME type>.txt      the download address of the installed release
//   <library>.in, <library>.in.sha256, <MIME type>.txt.in
//                        an update downloaded while the library was in use, put in place at the next start; its
//                        release is recorded only once it is in place
// The download address and the archive's SHA-256 are settings (section "codecs", "<mime>_download_url" and
// "<mime>_download_sha256"): without a digest nothing is downloaded.
class DownloadablePayloadTypeCore : public PayloadTypeCore {
    Q_OBJECT
    // Whether the codec can be downloaded at all: the settings give its archive's SHA-256.
    Q_PROPERTY(bool downloadAllowed READ isDownloadAllowed CONSTANT)
public:
    // The settings section of the downloadable codecs.
    static constexpr const char *SettingsSection = "codecs";

    // SIP-core thread: a new core, handed to the GUI thread.
    static QSharedPointer<DownloadablePayloadTypeCore> create(Family family, const QString &mimeType,
                                                              const QString &encoderDescription,
                                                              const QString &downloadUrl, const QString &installName,
                                                              const QString &checksum);
    DownloadablePayloadTypeCore(Family family, const QString &mimeType, const QString &encoderDescription,
                                const QString &downloadUrl, const QString &installName, const QString &checksum);
    ~DownloadablePayloadTypeCore() override;
    void setSelf(QSharedPointer<DownloadablePayloadTypeCore> me);

    // GUI thread: one download and installation; the outcome comes through the signals. A second one while a flow
    // runs is refused: the running flow's outcome answers both.
    Q_INVOKABLE void downloadAndExtract(bool isUpdate = false);
    // Whether an installed codec needs its release downloaded again (any thread; reads files only).
    bool shouldDownloadUpdate() const;
    bool isDownloading() const { return mFlowRunning; }

    QString getDownloadUrl() const { return mDownloadUrl; }
    QString getInstallName() const { return mInstallName; }
    QString getChecksum() const { return mChecksum; }
    bool isDownloadAllowed() const { return !mChecksum.isEmpty(); }
    // The folder of the codec files (the codecs folder unless a test sets another), ending with a separator.
    static QString getCodecsFolder();
    static void setCodecsFolder(const QString &folder);

    // SIP-core thread: the codecs that can be downloaded, from the settings; new records at every call.
    static QList<QSharedPointer<DownloadablePayloadTypeCore>> listDownloadableCodecs();
    // Whether the SIP core offers a codec of this one's MIME type itself among the payload types given (the names
    // compared without letter case, as SDP has them): then this codec is neither offered for download nor loaded.
    bool isProvidedBy(const std::list<std::shared_ptr<talvio::PayloadType>> &payloadTypes) const;
    // SIP-core thread: loads the installed library of each codec that the SIP core lacks (its video payload types
    // given) and that is not loaded yet, once per process (ToolModel::loadDownloadedCodec). The libraries loaded now.
    static QStringList
    loadCodecsMissingFrom(const std::list<std::shared_ptr<talvio::PayloadType>> &videoPayloadTypes,
                          const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs = listDownloadableCodecs());
    // SIP-core thread, as a call starts: the codecs that the SIP core lacks are loaded (loadCodecsMissingFrom), and
    // when one was, the SIP core reloads its media plug-ins.
    static void loadForCall();
    // SIP-core thread: downloads again each installed codec whose release is not the catalogue's.
    static void updateDownloadableCodecs();
    // SIP-core thread, at start-up before the pending updates are put in place: the digests that the codec files
    // must have (only the catalogued libraries are ever installed or loaded). installPendingUpdates puts the
    // verified updates in place and records their release.
    static void
    registerCodecChecksums(const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs = listDownloadableCodecs());
    static void
    installPendingUpdates(const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs = listDownloadableCodecs());

Q_SIGNALS:
    void extractSuccess(QString filePath);
    void downloadError();
    void extractError();
    void installedChanged();
    void versionChanged();
    void loaded(bool success);

private:
    void endFlow();

    QString mDownloadUrl;
    QString mInstallName;
    QString mChecksum;
    bool mFlowRunning = false;
    QWeakPointer<DownloadablePayloadTypeCore> mSelf;
    // Held while a flow runs: a codec list rebuilt meanwhile does not end the download.
    QSharedPointer<DownloadablePayloadTypeCore> mFlowHolder;
    std::shared_ptr<DownloadablePayloadTypeModel> mDownloadablePayloadTypeModel;
    QSharedPointer<SafeConnection<DownloadablePayloadTypeCore, DownloadablePayloadTypeModel>>
            mDownloadablePayloadTypeModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
