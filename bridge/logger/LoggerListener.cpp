#include "bridge/logger/LoggerListener.hpp"

LoggerListener::LoggerListener() : QObject(nullptr) {}

void LoggerListener::onLogMessageWritten(const std::shared_ptr<talvio::LoggingService> &logService,
                                         const std::string &domain, talvio::LogLevel level,
                                         const std::string &message) {
    Q_EMIT logReceived(logService, domain, level, message);
}
