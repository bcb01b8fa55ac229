#pragma once

#include <QDir>
#include <QMutex>
#include <QString>
#include <memory>

// Every file and folder location of the program. Folder paths are native and end with a separator;
// most functions create the folder when it is missing (fatal when that fails).
namespace Paths {
// Folders under the application-local data location.
QString getAppLocalDirPath();
QString getAvatarsDirPath();
QString getCodecsDirPath();
QString getFilesDirPath(); // the SIP core's download folder
QString getLogsDirPath();
QString getMetricsDirPath();
QString getCrashpadDirPath();
QString getCrashpadAttachmentsDirPath();
QString getToolsDirPath();
QString getUserCertificatesDirPath();
QString getVcardsDirPath();
// Same as getFilesDirPath: where chat file transfers and other downloads go.
QString getDownloadsDirPath();

QString getZrtpSecretsFilePath();
QString getConfigDirPath(bool writable = true);
// The SIP core's configuration file ("talviorc" in the configuration folder for an empty configPath).
QString getConfigFilePath(const QString &configPath = QString(), bool writable = true);
QString getFactoryConfigFilePath();
QString getRootCaFilePath();
QString getCrashpadHandlerFilePath();

QString getPackageDataDirPath();
QString getPackagePluginsDirPath();

bool filePathExists(const QString &path, bool writable = false);
bool isDifferentPathToSameFile(const QString &a, const QString &b);

// Names used by the SIP-core side for the same locations.
inline QString getAppConfigDirPath(bool writable = true) { return getConfigDirPath(writable); }
// The package's shared-data folder as an absolute path: the SIP core opens its sounds from it whatever the
// working folder.
QString getPackageTopDirPath();
inline QString getPackageMsPluginsDirPath() { return getPackagePluginsDirPath(); }
// True when the texts are equal or name the same file.
bool isSameFilePath(const QString &a, const QString &b);

// Call-recording folder: looked for once in the background; empty until found (or when none is usable).
void prepareCapturesDirPathAsync();
QString getCapturesDirPath();

void ensureDirPathExists(const QString &path);
QString ensureFilePathExists(const QString &path);
QDir getAppPackageDir();
} // namespace Paths

namespace Brevane {
// Process-wide holder of the call-recording folder.
class CaptureDirectoryCache {
public:
    static std::shared_ptr<CaptureDirectoryCache> getInstance();

    // True for the first caller only.
    bool markCheckStarted();
    QString getPath();
    // An empty path never replaces a known one.
    void setPath(const QString &path);

private:
    QMutex mMutex;
    bool mCheckStarted = false;
    QString mPath;
};
} // namespace Brevane
