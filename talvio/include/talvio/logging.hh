#pragma once

// LoggingService, LoggingServiceListener: how it behaves.
//
// **Built:** level mask (`LogLevel` bits Debug 1 … Fatal 32), domain, listeners, rotating files `<prefix>.log`,
// `<prefix>1.log`, `<prefix>2.log` (default 52,428,800 bytes each); the SIP stack's own diagnostics are routed here
// (domain "sip-stack")
//
// **Not there yet:** stack-trace dumps (accepted, logged as unavailable)

#include "talvio/enums.hh"

#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace talvio {

class LoggingService;

/// Receives every record that passes the service's level mask.
/// Called synchronously on the thread that wrote the record; a record written from inside the callback on the
/// same thread is stored in the log file but not reported again (no recursion).
class LoggingServiceListener {
public:
    virtual ~LoggingServiceListener() = default;
    virtual void onLogMessageWritten(const std::shared_ptr<LoggingService> &service, const std::string &domain,
                                     LogLevel level, const std::string &message) {
        (void)service;
        (void)domain;
        (void)level;
        (void)message;
    }
};

/// The process-wide logging service: level mask, domain, listeners and the rotating log files
/// ("<prefix>.log", "<prefix>1.log", "<prefix>2.log" in the collection folder). Thread-safe.
class LoggingService : public std::enable_shared_from_this<LoggingService> {
public:
    static constexpr uint64_t DefaultMaxFileSize = 52428800;

    /// The single service of the process.
    static std::shared_ptr<LoggingService> get();

    void addListener(const std::shared_ptr<LoggingServiceListener> &listener);
    void removeListener(const std::shared_ptr<LoggingServiceListener> &listener);

    /// Records of this level and above are kept.
    void setLogLevel(LogLevel level);
    /// Exactly the levels whose bits are set are kept.
    void setLogLevelMask(unsigned int mask);
    unsigned int getLogLevelMask() const;

    /// Domain under which debug()/message()/... write ("" writes under "talvio").
    void setDomain(const std::string &domain);
    std::string getDomain() const;

    /// Accepted for compatibility; stack traces are not collected on this platform (logged once).
    void enableStackTraceDumps(bool enable);

    void debug(const std::string &message);
    void trace(const std::string &message);
    void message(const std::string &message);
    void warning(const std::string &message);
    void error(const std::string &message);
    void fatal(const std::string &message);

    /// Writes one record under an explicit domain.
    void log(const std::string &domain, LogLevel level, const std::string &message);

    // Log file collection (Core's static log-collection operations forward here).
    void enableLogCollection(LogCollectionState state);
    LogCollectionState logCollectionState() const;
    void setLogCollectionPath(const std::string &path);
    std::string getLogCollectionPath() const;
    void setLogCollectionPrefix(const std::string &prefix);
    std::string getLogCollectionPrefix() const;
    void setLogCollectionMaxFileSize(uint64_t size);
    uint64_t getLogCollectionMaxFileSize() const;
    /// Deletes the collected files.
    void resetLogCollection();
    /// Path of the file currently written ("" when collection is off).
    std::string getCurrentLogFilePath() const;

    LoggingService();
    ~LoggingService();

private:
    void writeToFile(const std::string &line);
    void closeFile();

    mutable std::mutex mMutex;
    std::list<std::shared_ptr<LoggingServiceListener>> mListeners;
    unsigned int mMask;
    std::string mDomain;
    LogCollectionState mCollection = LogCollectionState::Disabled;
    std::string mPath;
    std::string mPrefix = "talvio";
    uint64_t mMaxFileSize = DefaultMaxFileSize;
    std::FILE *mFile = nullptr;
    uint64_t mFileSize = 0;
    bool mStackTraceWarned = false;
};

/// Convenience helpers writing under the library's own domain.
namespace log {
void debug(const std::string &message);
void message(const std::string &message);
void warning(const std::string &message);
void error(const std::string &message);
} // namespace log

} // namespace talvio
