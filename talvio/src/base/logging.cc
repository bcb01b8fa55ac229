/*
 * Filters log records by level, appends the accepted ones to a size-limited set of files and hands
 * them to the registered listeners. The per-level shortcuts and the functions of the log namespace
 * all end in log(), which checks the mask and writes the file under mMutex, then releases it
 * before calling listeners. Changing the folder or prefix only closes the open file; the next
 * collected record opens the right one. closeFile() and writeToFile() take no lock themselves.
 */
#include "talvio/logging.hh"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

namespace talvio {

namespace {
const char *levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Trace:
            return "trace";
        case LogLevel::Message:
            return "message";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Fatal:
            return "fatal";
    }
    // Reached for a value that is not exactly one level, such as two level bits combined.
    return "";
}

std::string timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // Only the milliseconds within the second: a count of 12345 leaves 345.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d:%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buffer;
}

// Set while a thread delivers records to listeners, so that a listener that logs does not recurse.
thread_local bool tDelivering = false;

constexpr unsigned int AllLevels = 1 | 2 | 4 | 8 | 16 | 32;
} // namespace

std::shared_ptr<LoggingService> LoggingService::get() {
    // Must be owned by a shared_ptr, since log() calls shared_from_this() to pass the service to
    // listeners.
    static std::shared_ptr<LoggingService> instance = std::make_shared<LoggingService>();
    return instance;
}

LoggingService::LoggingService()
    : mMask(static_cast<unsigned int>(LogLevel::Message) | static_cast<unsigned int>(LogLevel::Warning) |
            static_cast<unsigned int>(LogLevel::Error) | static_cast<unsigned int>(LogLevel::Fatal)) {}

LoggingService::~LoggingService() { closeFile(); }

void LoggingService::addListener(const std::shared_ptr<LoggingServiceListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(mMutex);
    // A listener added twice is kept once, so it gets each record once.
    for (const auto &l : mListeners)
        if (l == listener) return;
    mListeners.push_back(listener);
}

// A delivery already under way works on its own copy of the list, so the listener may still be
// called after this returns.
void LoggingService::removeListener(const std::shared_ptr<LoggingServiceListener> &listener) {
    std::lock_guard lock(mMutex);
    mListeners.remove(listener);
}

void LoggingService::setLogLevel(LogLevel level) {
    const auto bit = static_cast<unsigned int>(level);
    std::lock_guard lock(mMutex);
    // Relies on each level being a single bit: for 8, bit - 1 is 7, and 63 without 7 leaves 56,
    // that is 8, 16 and 32.
    mMask = AllLevels & ~(bit - 1); // this level and every higher bit
}

void LoggingService::setLogLevelMask(unsigned int mask) {
    std::lock_guard lock(mMutex);
    mMask = mask & AllLevels;
}

unsigned int LoggingService::getLogLevelMask() const {
    std::lock_guard lock(mMutex);
    return mMask;
}

void LoggingService::setDomain(const std::string &domain) {
    std::lock_guard lock(mMutex);
    mDomain = domain;
}

std::string LoggingService::getDomain() const {
    std::lock_guard lock(mMutex);
    return mDomain;
}

void LoggingService::enableStackTraceDumps(bool enable) {
    bool warn = false;
    {
        std::lock_guard lock(mMutex);
        // Decided under the lock so that the message appears once, even with several callers;
        // log() takes mMutex itself, so it is called after the block has released it.
        warn = enable && !mStackTraceWarned;
        if (warn) mStackTraceWarned = true;
    }
    if (warn) log("talvio", LogLevel::Message, "Stack trace dumps are not available on this platform");
}

// getDomain() returns a copy and has released the mutex by the time log() locks it.
void LoggingService::debug(const std::string &m) { log(getDomain(), LogLevel::Debug, m); }
void LoggingService::trace(const std::string &m) { log(getDomain(), LogLevel::Trace, m); }
void LoggingService::message(const std::string &m) { log(getDomain(), LogLevel::Message, m); }
void LoggingService::warning(const std::string &m) { log(getDomain(), LogLevel::Warning, m); }
void LoggingService::error(const std::string &m) { log(getDomain(), LogLevel::Error, m); }
void LoggingService::fatal(const std::string &m) { log(getDomain(), LogLevel::Fatal, m); }

void LoggingService::log(const std::string &domainIn, LogLevel level, const std::string &message) {
    const std::string domain = domainIn.empty() ? std::string("talvio") : domainIn;
    std::vector<std::shared_ptr<LoggingServiceListener>> listeners;
    {
        std::lock_guard lock(mMutex);
        if ((mMask & static_cast<unsigned int>(level)) == 0) return;
        if (mCollection != LogCollectionState::Disabled)
            writeToFile(timestamp() + " " + domain + "-" + levelName(level) + "-" + message + "\n");
        // A record logged from inside a listener has already reached the file here; only its
        // delivery to listeners is dropped, which ends the recursion.
        if (tDelivering) return;
        // The copy keeps the listeners alive and lets them be called without the mutex, so a
        // listener may add or remove listeners or change settings.
        listeners.assign(mListeners.begin(), mListeners.end());
    }
    if (listeners.empty()) return;
    tDelivering = true;
    auto self = shared_from_this();
    for (const auto &listener : listeners)
        listener->onLogMessageWritten(self, domain, level, message);
    tDelivering = false;
}

// --- log files ---------------------------------------------------------------------------------------------

void LoggingService::enableLogCollection(LogCollectionState state) {
    std::lock_guard lock(mMutex);
    mCollection = state;
    if (state == LogCollectionState::Disabled) closeFile();
}

LogCollectionState LoggingService::logCollectionState() const {
    std::lock_guard lock(mMutex);
    return mCollection;
}

void LoggingService::setLogCollectionPath(const std::string &path) {
    std::lock_guard lock(mMutex);
    // Setting the same folder again keeps the current file open.
    if (path == mPath) return;
    closeFile();
    mPath = path;
}

std::string LoggingService::getLogCollectionPath() const {
    std::lock_guard lock(mMutex);
    return mPath;
}

void LoggingService::setLogCollectionPrefix(const std::string &prefix) {
    std::lock_guard lock(mMutex);
    // The prefix names files inside the collection folder: never let it point elsewhere.
    if (prefix.empty() || prefix.find('/') != std::string::npos || prefix == "." || prefix == "..") return;
    if (prefix == mPrefix) return;
    closeFile();
    mPrefix = prefix;
}

std::string LoggingService::getLogCollectionPrefix() const {
    std::lock_guard lock(mMutex);
    return mPrefix;
}

void LoggingService::setLogCollectionMaxFileSize(uint64_t size) {
    std::lock_guard lock(mMutex);
    // Takes effect at the next write; a file already above the new limit is rotated then.
    mMaxFileSize = size == 0 ? DefaultMaxFileSize : size;
}

uint64_t LoggingService::getLogCollectionMaxFileSize() const {
    std::lock_guard lock(mMutex);
    return mMaxFileSize;
}

std::string LoggingService::getCurrentLogFilePath() const {
    std::lock_guard lock(mMutex);
    if (mCollection == LogCollectionState::Disabled) return {};
    return (std::filesystem::path(mPath.empty() ? "." : mPath) / (mPrefix + ".log")).string();
}

void LoggingService::resetLogCollection() {
    std::lock_guard lock(mMutex);
    // Closed first, as an open handle would go on writing to the removed file. Collection stays
    // enabled, so the next record starts a new one.
    closeFile();
    namespace fs = std::filesystem;
    const fs::path dir(mPath.empty() ? "." : mPath);
    std::error_code ec;
    for (const char *suffix : {".log", "1.log", "2.log"})
        fs::remove(dir / (mPrefix + suffix), ec);
}

// The null handle makes writeToFile() open a file again, and makes a repeated call harmless.
void LoggingService::closeFile() {
    if (mFile) std::fclose(mFile);
    mFile = nullptr;
    mFileSize = 0;
}

// Called with the mutex held.
void LoggingService::writeToFile(const std::string &line) {
    namespace fs = std::filesystem;
    const fs::path dir(mPath.empty() ? "." : mPath);
    const fs::path current = dir / (mPrefix + ".log");
    // With a limit of 100, 90 bytes written and a line of 20, the file is rotated before the line
    // is added. An empty file is never rotated, so a line longer than the limit is still written
    // whole.
    if (mFile && mFileSize + line.size() > mMaxFileSize && mFileSize > 0) {
        // Rotate: prefix1.log -> prefix2.log, prefix.log -> prefix1.log, start a new prefix.log.
        closeFile();
        std::error_code ec;
        // The older file moves first to free its name. A missing file only sets ec, which is
        // ignored.
        fs::rename(dir / (mPrefix + "1.log"), dir / (mPrefix + "2.log"), ec);
        fs::rename(current, dir / (mPrefix + "1.log"), ec);
    }
    if (!mFile) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        mFile = std::fopen(current.c_str(), "a");
        if (!mFile) return;
        // Appending may continue a file from an earlier run, so its present size counts towards
        // the limit.
        mFileSize = static_cast<uint64_t>(fs::file_size(current, ec));
        // On failure file_size gives the largest possible value, which would otherwise force a
        // rotation.
        if (ec) mFileSize = 0;
        // The file found on disk may already be too full for this line; the check above covers
        // only a file that was open.
        if (mFileSize > 0 && mFileSize + line.size() > mMaxFileSize) {
            closeFile();
            fs::rename(dir / (mPrefix + "1.log"), dir / (mPrefix + "2.log"), ec);
            fs::rename(current, dir / (mPrefix + "1.log"), ec);
            mFile = std::fopen(current.c_str(), "a");
            if (!mFile) return;
            mFileSize = 0;
        }
    }
    if (std::fwrite(line.data(), 1, line.size(), mFile) == line.size()) mFileSize += line.size();
    // Hands each record to the system at once instead of leaving it in the stdio buffer.
    std::fflush(mFile);
}

namespace log {
void debug(const std::string &m) { LoggingService::get()->log("talvio", LogLevel::Debug, m); }
void message(const std::string &m) { LoggingService::get()->log("talvio", LogLevel::Message, m); }
void warning(const std::string &m) { LoggingService::get()->log("talvio", LogLevel::Warning, m); }
void error(const std::string &m) { LoggingService::get()->log("talvio", LogLevel::Error, m); }
} // namespace log

} // namespace talvio
