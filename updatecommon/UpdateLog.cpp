#include "updatecommon/UpdateLog.hpp"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace update {
namespace {
std::string &path() {
    static std::string value;
    return value;
}
uint64_t &sizeLimit() {
    static uint64_t value = DefaultLogSizeLimit;
    return value;
}
} // namespace

void setLogFilePath(const std::string &file) { path() = file; }

void setLogSizeLimit(uint64_t bytes) { sizeLimit() = bytes; }

const std::string &logFilePath() { return path(); }

std::string formatLogLine(std::string_view message, std::chrono::system_clock::time_point when) {
    const auto sinceEpoch = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    const std::time_t time = std::time_t(seconds.count());
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(millis));
    std::string line = stamp;
    line += " [helper] ";
    line += message;
    line += '\n';
    return line;
}

void appendLogLine(std::string_view message) {
    if (path().empty()) return;
    const std::string line = formatLogLine(message, std::chrono::system_clock::now());
    int fd = ::open(path().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    // A file that this line would take past the limit becomes the previous log (replacing the one before), and the
    // line begins a new one: whoever writes lines, however fast, the two together never hold much more than twice
    // the limit.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && uint64_t(info.st_size) + line.size() > sizeLimit()) {
        ::close(fd);
        ::rename(path().c_str(), (path() + ".1").c_str());
        fd = ::open(path().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return;
    }
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

std::string errorText(int error) { return std::system_category().message(error); }

} // namespace update
