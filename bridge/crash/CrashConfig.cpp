/*
 * Builds a temporary talvio::Config on the file for one integer lookup; nothing is cached here.
 */
#include "bridge/crash/CrashConfig.hpp"

#include "talvio/config.hh"

namespace CrashConfig {
bool readSendLogsSwitch(const QString &configFilePath) {
    const talvio::Config config(configFilePath.toStdString(), std::string());
    return config.getInt("app", "send_logs_to_crashlytics", 1) != 0;
}
} // namespace CrashConfig
