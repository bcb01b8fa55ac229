#pragma once
// The SIP core's warnings as the tests read them.

#include "talvio/talvio.hh"

#include <mutex>
#include <string>
#include <vector>

namespace talviotest {

// Keeps every warning the SIP core logs while it is a listener of the logging service.
struct WarningRecorder : talvio::LoggingServiceListener {
    std::mutex mutex;
    std::vector<std::string> warnings;
    void onLogMessageWritten(const std::shared_ptr<talvio::LoggingService> &, const std::string &,
                             talvio::LogLevel level, const std::string &message) override {
        std::lock_guard lock(mutex);
        if (level == talvio::LogLevel::Warning) warnings.push_back(message);
    }
    size_t size() {
        std::lock_guard lock(mutex);
        return warnings.size();
    }
    std::string last() {
        std::lock_guard lock(mutex);
        return warnings.empty() ? std::string() : warnings.back();
    }
    // Whether one warning holds the text.
    bool contains(const std::string &text) {
        std::lock_guard lock(mutex);
        for (const auto &w : warnings)
            if (w.find(text) != std::string::npos) return true;
        return false;
    }
};

} // namespace talviotest
