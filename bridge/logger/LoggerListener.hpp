#pragma once

#include "talvio/logging.hh"

#include <QObject>
#include <memory>
#include <string>

// Listener registered with the SIP core's logging service; reports every record as a Qt signal.
class LoggerListener : public QObject, public talvio::LoggingServiceListener {
    Q_OBJECT

public:
    LoggerListener();

    void onLogMessageWritten(const std::shared_ptr<talvio::LoggingService> &logService, const std::string &domain,
                             talvio::LogLevel level, const std::string &message) override;

Q_SIGNALS:
    void logReceived(const std::shared_ptr<talvio::LoggingService> &logService, const std::string &domain,
                     talvio::LogLevel level, const std::string &message);
};
