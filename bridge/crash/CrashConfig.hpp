#pragma once

#include <QString>

namespace CrashConfig {
// The crash-reporting switch of the SIP core configuration file at path ("app"/"send_logs_to_crashlytics",
// non-zero meaning on; on when absent).
bool readSendLogsSwitch(const QString &configFilePath);
} // namespace CrashConfig
