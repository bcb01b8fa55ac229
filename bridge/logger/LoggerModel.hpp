#pragma once

#include "bridge/logger/LoggerListener.hpp"
#include "talvio/config.hh"
#include "talvio/logging.hh"

#include <QObject>
#include <memory>
#include <string>

// Joins Qt logging to the SIP core's logging service and its log files ("BrevanePBX*.log", 50 MiB each).
// Created by the core model (CoreModel::getLogger), then lives on the SIP-core thread.
class LoggerModel : public QObject {
    Q_OBJECT

public:
    explicit LoggerModel(QObject *parent = nullptr);
    ~LoggerModel() override;

    // Service domain "app", level Debug, listener, stack traces; collection prefix and size. Collection stays off
    // until the stored settings are applied (applyConfig).
    void init();
    // Collection folder ("ui"/"logs_folder"), full logs ("ui"/"full_logs_enabled") and collection on/off
    // ("ui"/"logs_enabled").
    void applyConfig(const std::shared_ptr<talvio::Config> &config);
    // "ui"/"logs_enabled": log files are written only when the user or the provisioning turned them on (the one
    // default of this key; the settings page reads the same).
    static bool logsEnabledIn(const std::shared_ptr<talvio::Config> &config);
    void enableFullLogs(bool full);
    void enable(bool enabled);

    void enableVerbose(bool verbose);
    void enableQtOnly(bool qtOnly);
    bool isVerboseEnabled() const { return mVerbose; }
    bool isQtOnlyEnabled() const { return mQtOnly; }

    void onQtLog(QtMsgType type, QString msg);
    void onListenerLog(const std::string &domain, talvio::LogLevel level, const std::string &message);

Q_SIGNALS:
    void talvioLogReceived(const std::string &domain, talvio::LogLevel level, const std::string &message);
    void verboseEnabledChanged();
    void qtOnlyEnabledChanged();

private:
    bool mVerbose = false;
    bool mQtOnly = false;
    std::shared_ptr<LoggerListener> mListener;
    std::shared_ptr<talvio::LoggingService> mLoggingService;
};
