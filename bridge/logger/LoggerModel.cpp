#include "bridge/logger/LoggerModel.hpp"

#include "bridge/Paths.hpp"
#include "bridge/logger/QtLogger.hpp"

#include <QLoggingCategory>

namespace {
constexpr auto LogCollectionPrefix = "BrevanePBX";
constexpr uint64_t LogCollectionMaxFileSize = 52428800;
} // namespace

LoggerModel::LoggerModel(QObject *parent) : QObject(parent) {
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<talvio::LogLevel>("talvio::LogLevel");
    qRegisterMetaType<std::shared_ptr<talvio::LoggingService>>("std::shared_ptr<talvio::LoggingService>");
    QtLogger *logger = QtLogger::getInstance();
    if (!logger) return;
    connect(logger, &QtLogger::qtLogReceived, this, &LoggerModel::onQtLog, Qt::QueuedConnection);
    connect(logger, &QtLogger::requestVerboseEnabled, this, &LoggerModel::enableVerbose, Qt::QueuedConnection);
    connect(logger, &QtLogger::requestQtOnlyEnabled, this, &LoggerModel::enableQtOnly, Qt::QueuedConnection);
    connect(this, &LoggerModel::talvioLogReceived, logger, &QtLogger::onCoreLog, Qt::QueuedConnection);
    // The shell may have asked for verbose mode before this model existed.
    mVerbose = logger->isVerbose();
    // What was logged before anybody listened goes into the log files too.
    logger->releaseHeldMessages();
}

LoggerModel::~LoggerModel() {
    if (auto service = talvio::LoggingService::get(); service && mListener) service->removeListener(mListener);
    mListener.reset();
    mLoggingService.reset();
}

void LoggerModel::init() {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.connections.warning=false"));
    mListener = std::make_shared<LoggerListener>();
    connect(mListener.get(), &LoggerListener::logReceived, this,
            [this](const std::shared_ptr<talvio::LoggingService> &, const std::string &domain, talvio::LogLevel level,
                   const std::string &message) { onListenerLog(domain, level, message); });
    mLoggingService = talvio::LoggingService::get();
    if (mLoggingService) {
        mLoggingService->setDomain("app");
        mLoggingService->setLogLevel(talvio::LogLevel::Debug);
        mLoggingService->addListener(mListener);
        mLoggingService->enableStackTraceDumps(true);
        mLoggingService->setLogCollectionPrefix(LogCollectionPrefix);
        mLoggingService->setLogCollectionMaxFileSize(LogCollectionMaxFileSize);
        // The logs folder from the start; the stored settings may choose another one (applyConfig).
        mLoggingService->setLogCollectionPath(Paths::getLogsDirPath().toStdString());
    }
}

void LoggerModel::applyConfig(const std::shared_ptr<talvio::Config> &config) {
    if (!config) return;
    const std::string folder = config->getString("ui", "logs_folder", Paths::getLogsDirPath().toStdString());
    if (auto service = talvio::LoggingService::get()) service->setLogCollectionPath(folder);
    enableFullLogs(config->getInt("ui", "full_logs_enabled", 0) != 0);
    // The user's switch is honoured at start-up too (not only when it is changed).
    enable(logsEnabledIn(config));
}

bool LoggerModel::logsEnabledIn(const std::shared_ptr<talvio::Config> &config) {
    return config && config->getInt("ui", "logs_enabled", 0) != 0;
}

void LoggerModel::enableFullLogs(bool full) {
    if (auto service = talvio::LoggingService::get())
        service->setLogLevel(full ? talvio::LogLevel::Debug : talvio::LogLevel::Message);
}

void LoggerModel::enable(bool enabled) {
    if (auto service = talvio::LoggingService::get())
        service->enableLogCollection(enabled ? talvio::LogCollectionState::Enabled
                                             : talvio::LogCollectionState::Disabled);
}

void LoggerModel::enableVerbose(bool verbose) {
    if (verbose == mVerbose) return;
    mVerbose = verbose;
    Q_EMIT verboseEnabledChanged();
}

void LoggerModel::enableQtOnly(bool qtOnly) {
    if (qtOnly == mQtOnly) return;
    mQtOnly = qtOnly;
    if (auto service = talvio::LoggingService::get()) service->setDomain(qtOnly ? "app" : "");
    Q_EMIT qtOnlyEnabledChanged();
}

void LoggerModel::onQtLog(QtMsgType type, QString msg) {
    const std::string text = msg.toUtf8().toStdString();
    auto service = talvio::LoggingService::get();
    if (!service) return;
    switch (type) {
        case QtDebugMsg:
            service->debug(text);
            break;
        case QtWarningMsg:
            service->warning(text);
            break;
        case QtCriticalMsg:
            service->error(text);
            break;
        case QtFatalMsg:
            service->fatal(text);
            break;
        case QtInfoMsg:
            service->message(text);
            break;
    }
}

void LoggerModel::onListenerLog(const std::string &domain, talvio::LogLevel level, const std::string &message) {
    if (domain != "app" && mVerbose && !mQtOnly) Q_EMIT talvioLogReceived(domain, level, message);
}
