/*
 * Writes a text log when the process receives one of the fatal signals, and prepares beforehand
 * what the handler needs. start() reads the switch and passes it to enable(), which creates the
 * single reporter, makes the database folder, records the setting and, when on, goes through run()
 * to installSignalHandlers(). That step copies the folder's path into gCrashDir, which
 * onFatalSignal() reads later without using Qt. Signal stacks belong to threads, so another thread
 * whose stack overflows are to be logged calls prepareThread() itself.
 */
#include "bridge/crash/CrashReporter.hpp"

#include "bridge/Paths.hpp"
#include "bridge/compat/QtCompat.hpp"
#include "bridge/crash/CrashConfig.hpp"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <memory>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Null until the first enable(), so getInstance() can return null; created once and then kept.
CrashReporter *gReporter = nullptr;

// Everything the signal handler needs is prepared in advance: it may only use async-signal-safe calls.
char gCrashDir[4096] = {0};
// Never cleared: when two threads crash together, only the first one writes a report.
std::atomic<bool> gInCrash{false};
constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
// The handler's path buffer alone takes 4160 bytes, and its 128 frame pointers 1024 more on a
// 64-bit machine; the rest is for the unwinder and the other calls.
constexpr size_t AltStackSize = 64 * 1024;

void writeText(int fd, const char *text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0) return;
        text += written;
        length -= size_t(written);
    }
}

// Decimal text of value, zero-padded to width.
void formatNumber(char *out, long long value, int width = 0) {
    // Digits are produced last first: 205 gives 5, 0, 2, copied out in reverse below. The longest
    // long long needs 20 characters and the terminator, so the callers' 24 bytes are enough at the
    // widths they ask for.
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    // Negated as unsigned, because the smallest long long has no positive counterpart in the
    // signed type.
    unsigned long long v = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    do {
        digits[count++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && count < 23);
    // Pads up to width, the sign not counted: 7 with width 2 gives "07".
    while (count < width && count < 23)
        digits[count++] = '0';
    int pos = 0;
    if (negative) out[pos++] = '-';
    while (count > 0)
        out[pos++] = digits[--count];
    out[pos] = '\0';
}

// UTC "YYYY-MM-DD hh:mm:ss" of a Unix time, without the (unsafe) C library conversions.
void formatUtc(char *out, long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division truncates towards zero, so a time before 1970 leaves a negative rest: -1 second
    // becomes day -1 and 86399 seconds, 23:59:59 of the day before.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from a day count (proleptic Gregorian calendar).
    days += 719468;
    // Days now count from 1 March of year 0, in eras of 400 years or 146097 days. For 2000-02-29,
    // day 11016 becomes 730484: era 4, day of era 146096, year of era 399, so year 1999 counted
    // from March.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, which puts the leap day at the end of the year. Day of year
    // 365 gives mp 11, day 29 and month 2.
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year but belong to the next civil one: 1999
    // becomes 2000 in the example.
    if (month <= 2) ++year;
    char part[24];
    out[0] = '\0';
    formatNumber(part, year, 4);
    std::strcat(out, part);
    std::strcat(out, "-");
    formatNumber(part, month, 2);
    std::strcat(out, part);
    std::strcat(out, "-");
    formatNumber(part, day, 2);
    std::strcat(out, part);
    std::strcat(out, " ");
    formatNumber(part, rest / 3600, 2);
    std::strcat(out, part);
    std::strcat(out, ":");
    formatNumber(part, (rest % 3600) / 60, 2);
    std::strcat(out, part);
    std::strcat(out, ":");
    formatNumber(part, rest % 60, 2);
    std::strcat(out, part);
}

const char *signalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGBUS:
            return "SIGBUS";
        default:
            return "signal";
    }
}

// Each piece goes out through write at once, so a fault while a damaged stack is walked still
// leaves the lines before the backtrace in the file.
void writeReport(int fd, int signal, long long now) {
    char number[24];
    char when[64];
    writeText(fd, "BrevanePBX crash report\nversion: " APPLICATION_VERSION "\ntime: ");
    formatUtc(when, now);
    writeText(fd, when);
    writeText(fd, " UTC\nsignal: ");
    formatNumber(number, signal);
    writeText(fd, number);
    writeText(fd, " (");
    writeText(fd, signalName(signal));
    writeText(fd, ")\npid: ");
    formatNumber(number, (long long)::getpid());
    writeText(fd, number);
    writeText(fd, "\nbacktrace:\n");
    // Deeper stacks are cut at 128 frames. backtrace_symbols_fd writes straight to the descriptor,
    // where backtrace_symbols would call malloc, which may be what crashed.
    void *frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
    writeText(fd, "\n");
}

// The signal is blocked while its handler runs, so the raise at the end stays pending until the
// return and then meets the default action.
void onFatalSignal(int signal) {
    // A second fault inside the handler goes straight to the default action.
    if (!gInCrash.exchange(true)) {
        struct timespec now = {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // The extra 64 bytes hold the prefix, the time, the pid and the extension; a longer
        // CrashLogPrefix must still fit in them.
        char path[sizeof(gCrashDir) + 64];
        char number[24];
        path[0] = '\0';
        std::strncat(path, gCrashDir, sizeof(path) - 1);
        std::strcat(path, CrashReporter::CrashLogPrefix);
        formatNumber(number, (long long)now.tv_sec);
        std::strcat(path, number);
        std::strcat(path, "-");
        formatNumber(number, (long long)::getpid());
        std::strcat(path, number);
        std::strcat(path, ".log");
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeReport(fd, signal, (long long)now.tv_sec);
            ::close(fd);
        }
        writeText(STDERR_FILENO, "BrevanePBX crashed; crash log written to ");
        writeText(STDERR_FILENO, path);
        writeText(STDERR_FILENO, "\n");
    }
    // The handler was installed with SA_RESETHAND: the default action runs now.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}
} // namespace

CrashReporter::CrashReporter() : QObject(nullptr) {
    mHandlerPath = Paths::getCrashpadHandlerFilePath();
    mDatabasePath = Paths::getCrashpadDirPath();
    mMetricsPath = Paths::getMetricsDirPath();
    mAnnotations = {{"format", "minidump"},
                    {"database", "Talvio"},
                    {"product", "Brevane PBX"},
                    {"version", APPLICATION_VERSION}};
    mArguments = {"--no-rate-limit"};
    const QString logs = Paths::getLogsDirPath();
    const QString separator = QDir::separator();
    for (const char *name : {"BrevanePBX.log", "BrevanePBX1.log", "BrevanePBX2.log"}) {
        QString folder = logs;
        // The folder may come with its separator; it is cut so that the join does not double it.
        if (folder.endsWith(separator)) folder.chop(1);
        mAttachments.append(folder + separator + QString::fromLatin1(name));
    }
}

CrashReporter *CrashReporter::getInstance() { return gReporter; }

bool CrashReporter::start() {
    qInfo() << "[CrashReporter] Starting CrashReporter";
    const bool enabled = CrashConfig::readSendLogsSwitch(Paths::getConfigFilePath(QString(), true));
    return enable(enabled);
}

// False means switched off as well as failed. Switching off rewrites the setting only: handlers
// installed by an earlier call stay in place.
bool CrashReporter::enable(bool enabled) {
    if (!gReporter) gReporter = new CrashReporter();
    qInfo() << "[CrashReporter] Enable CrashReporter" << enabled;
    QDir database(gReporter->mDatabasePath);
    if (!database.exists() && !database.mkpath(QStringLiteral("."))) {
        qInfo() << "[CrashReporter] No Crashpad database, return";
        return false;
    }
    if (!gReporter->writeUploadsSetting(enabled)) {
        qInfo() << "[CrashReporter] No Crashpad settings, return";
        return false;
    }
    if (enabled) {
        qInfo() << "[CrashReporter] Run Crashpad";
        return gReporter->run();
    }
    qInfo() << "[CrashReporter] Crashpad has been deactivated by user.";
    return false;
}

bool CrashReporter::writeUploadsSetting(bool enabled) {
    QSaveFile settings(QDir(mDatabasePath).filePath(QStringLiteral("settings")));
    const QByteArray line = enabled ? "uploads_enabled=1\n" : "uploads_enabled=0\n";
    // The first failure stops the chain, and an uncommitted QSaveFile leaves the previous settings
    // file as it was.
    return settings.open(QIODevice::WriteOnly) && settings.write(line) == line.size() && commitSaveFile(settings);
}

bool CrashReporter::run() {
    // The attachments folder is part of the report once, however often the reporter is restarted.
    if (!mAttachmentsFolderAdded) {
        mAttachments.append(Paths::getCrashpadAttachmentsDirPath());
        mAttachmentsFolderAdded = true;
    }
    // A crash writes its own log in the crash folder from the signal handler; nothing is uploaded.
    if (!installSignalHandlers()) {
        qWarning() << "[CrashReporter] The crash handlers could not be installed. Crashes will not be logged.";
        return false;
    }
    qInfo() << "[CrashReporter] Crash logs go to" << mDatabasePath;
    return true;
}

namespace {
// The signal stack of one thread, given up (and freed) when the thread ends.
struct AlternateStack {
    AlternateStack() : memory(new char[AltStackSize]) {
        stack_t stack = {};
        stack.ss_sp = memory.get();
        stack.ss_size = AltStackSize;
        installed = ::sigaltstack(&stack, nullptr) == 0;
    }
    // This body runs before the members are destroyed, so the kernel gives up the stack before its
    // memory is freed.
    ~AlternateStack() {
        if (!installed) return;
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
    std::unique_ptr<char[]> memory;
    bool installed = false;
};
} // namespace

void CrashReporter::prepareThread() {
    // Constructed on a thread's first call; later calls on the same thread change nothing.
    thread_local AlternateStack stack;
    (void)stack;
}

bool CrashReporter::installSignalHandlers() {
    const QByteArray folder = QFile::encodeName(QDir(mDatabasePath).absolutePath() + QLatin1Char('/'));
    // An equal size is refused too, for the terminating zero: 4095 bytes fit, 4096 do not.
    if (folder.size() >= qsizetype(sizeof(gCrashDir))) return false;
    std::memset(gCrashDir, 0, sizeof(gCrashDir));
    std::memcpy(gCrashDir, folder.constData(), size_t(folder.size()));
    // The folder above is refreshed on every call, the handlers are installed once.
    if (mHandlerInstalled) return true;

    // backtrace() loads its unwinder on first use: do it now, outside any signal handler.
    void *warmUp[4];
    ::backtrace(warmUp, 4);

    // Own stack, so that a stack overflow can still be reported.
    prepareThread();

    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int signal : FatalSignals) {
        // mHandlerInstalled stays false here, so the next call installs the whole set again.
        if (::sigaction(signal, &action, nullptr) != 0) return false;
    }
    mHandlerInstalled = true;
    return true;
}
