#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace update {

// The file that appendLogLine writes to: set once by each program before its first line (the updater: its "--log"
// value, the softphone's update log; the service: its own log in its data folder). Empty: lines are dropped.
void setLogFilePath(const std::string &path);
const std::string &logFilePath();

// The size a log file may reach: a line that would take it further first makes it the previous log, "<path>.1"
// (replacing the one before), and begins the file anew.
constexpr uint64_t DefaultLogSizeLimit = 1 << 20;
void setLogSizeLimit(uint64_t bytes);

// One line as stored: the UTC time with milliseconds and a Z, " [helper] ", the message, a line feed.
std::string formatLogLine(std::string_view message, std::chrono::system_clock::time_point when);
// Appends one line to the log file, created when missing (its folder is not), within the size limit. A line that cannot
// be written is lost without notice; each line goes to the file in one write at its end, also while another process
// appends.
void appendLogLine(std::string_view message);

// The system's text of an error number.
std::string errorText(int error);

} // namespace update
