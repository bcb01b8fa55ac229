#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

// Crash reporting of the program. On this platform no out-of-process handler exists: starting the
// reporter installs handlers for fatal signals (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS) that write a
// plain crash log (time, signal, backtrace) into the crash folder (Paths::getCrashpadDirPath) and then
// let the signal end the process as it would have. Nothing is uploaded from here.
class CrashReporter : public QObject {
    Q_OBJECT

public:
    // Start-up (GUI thread): reads "app"/"send_logs_to_crashlytics" (default 1) of the SIP core's
    // configuration file and enables the reporter accordingly.
    static bool start();
    // True only when the handler was started by this call.
    static bool enable(bool enabled);
    static CrashReporter *getInstance();
    // Gives the calling thread a signal stack of its own (once per thread), so that a stack overflow on it still
    // writes its crash log: the program's threads call it first thing (the SIP-core thread in Thread::run).
    static void prepareThread();

    bool run();

    QStringList getAttachments() const { return mAttachments; }
    QString getDatabasePath() const { return mDatabasePath; }
    bool isHandlerInstalled() const { return mHandlerInstalled; }

    // Name of the crash log written for a fatal signal: "crash-<unix time>-<pid>.log" in the crash folder.
    static constexpr const char *CrashLogPrefix = "crash-";

private:
    CrashReporter();
    bool writeUploadsSetting(bool enabled);
    bool installSignalHandlers();

    QStringList mAttachments;
    std::map<std::string, std::string> mAnnotations;
    std::vector<std::string> mArguments;
    QString mHandlerPath;
    QString mDatabasePath;
    QString mMetricsPath;
    QString mUrl;
    bool mAttachmentsFolderAdded = false;
    bool mHandlerInstalled = false;
};
