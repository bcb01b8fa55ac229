#include "bridge/logger/QtLogger.hpp"

#include "bridge/TalvioEnums.hpp"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QMetaMethod>
#include <cstdio>
#include <exception>

namespace {
QtLogger *gInstance = nullptr;
}

// Built before main: every line of the process, main's included, goes through the handler.
static QtLogger gQtLogger;

QtLogger::QtLogger(QObject *parent) : QObject(parent) {
    qRegisterMetaType<QtMsgType>("QtMsgType");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<talvio::LogLevel>("talvio::LogLevel");
    // Only the first instance is the process's handler.
    if (gInstance) return;
    gInstance = this;
    qInstallMessageHandler(QtLogger::handleMessage);
}

QtLogger::~QtLogger() {
    if (gInstance == this) {
        gInstance = nullptr;
        qInstallMessageHandler(nullptr);
    }
}

QtLogger *QtLogger::getInstance() { return gInstance; }

void QtLogger::enableVerbose(bool verbose) {
    if (!gInstance) return;
    gInstance->mVerbose = verbose;
    if (verbose) gInstance->printHeldMessages();
    Q_EMIT gInstance->requestVerboseEnabled(verbose);
}

void QtLogger::holdWarnings(bool hold) {
    if (gInstance) gInstance->mHoldWarnings = hold;
}

void QtLogger::enableQtOnly(bool qtOnly) {
    if (!gInstance) return;
    Q_EMIT gInstance->requestQtOnlyEnabled(qtOnly);
}

void QtLogger::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg) {
    Q_UNUSED(context)
    QtLogger *instance = gInstance;
    const bool connected = instance && instance->isSignalConnected(QMetaMethod::fromSignal(&QtLogger::qtLogReceived));
    const bool verbose = instance && instance->mVerbose;
    if (verbose || (!connected && !(instance && instance->holdMessage(type, msg)))) {
        QString text;
        printLine(text, "app", TalvioEnums::toTalvio(type), msg.toUtf8().toStdString());
    }
    if (instance) Q_EMIT instance->qtLogReceived(type, msg);
}

bool QtLogger::holdMessage(QtMsgType type, const QString &msg) {
    if (mListened || (type != QtDebugMsg && type != QtInfoMsg && !(type == QtWarningMsg && mHoldWarnings)))
        return false;
    QMutexLocker locker(&mHeldMutex);
    if (mListened) return false;
    if (mHeld.size() >= HeldMessageLimit) {
        mHeld.removeFirst();
        if (mHeldPrinted > 0) --mHeldPrinted;
    }
    mHeld.append({type, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")), msg});
    return true;
}

void QtLogger::printHeldMessages() {
    QMutexLocker locker(&mHeldMutex);
    // Each held line is printed once, however often verbose mode is switched on.
    for (; mHeldPrinted < mHeld.size(); ++mHeldPrinted) {
        const auto &held = mHeld.at(mHeldPrinted);
        const QString line =
                formatLine(held.timestamp, QStringLiteral("app"), TalvioEnums::toTalvio(held.type), held.text);
        std::fprintf(stdout, "%s", line.toLocal8Bit().constData());
    }
    std::fflush(stdout);
}

void QtLogger::releaseHeldMessages() {
    QList<HeldMessage> held;
    {
        QMutexLocker locker(&mHeldMutex);
        mListened = true;
        held.swap(mHeld);
        mHeldPrinted = 0;
    }
    for (const auto &message : std::as_const(held))
        Q_EMIT qtLogReceived(message.type, message.text);
}

QString QtLogger::levelName(talvio::LogLevel level) {
    switch (level) {
        case talvio::LogLevel::Debug:
            return QStringLiteral("DEBUG");
        case talvio::LogLevel::Trace:
            return QStringLiteral("TRACE");
        case talvio::LogLevel::Message:
            return QStringLiteral("MESSAGE");
        case talvio::LogLevel::Warning:
            return QStringLiteral("WARNING");
        case talvio::LogLevel::Error:
            return QStringLiteral("ERROR");
        case talvio::LogLevel::Fatal:
            return QStringLiteral("FATAL");
    }
    return QString();
}

QString QtLogger::formatLine(const QString &timestamp, const QString &domain, talvio::LogLevel level,
                             const QString &message) {
    // The message goes in last, so percent signs inside it are printed as they are.
    return QStringLiteral("%1 %2 %3[%4]%1 %5 %6\n")
            .arg(QString())
            .arg(timestamp)
            .arg(QString())
            .arg(domain)
            .arg(levelName(level))
            .arg(message);
}

void QtLogger::printLine(QString &text, const std::string &domain, talvio::LogLevel level, const std::string &message) {
    text = QString::fromStdString(message);
    const QString line = formatLine(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")),
                                    QString::fromStdString(domain), level, text);
    FILE *stream = stdout;
    if (level == talvio::LogLevel::Warning || level == talvio::LogLevel::Error || level == talvio::LogLevel::Fatal)
        stream = stderr;
    std::fprintf(stream, "%s", line.toLocal8Bit().constData());
    std::fflush(stream);
}

void QtLogger::onCoreLog(const std::string &domain, talvio::LogLevel level, const std::string &message) {
    QString text;
    printLine(text, domain, level, message);
    if (level == talvio::LogLevel::Fatal) {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QMessageBox::critical(nullptr, QStringLiteral("BrevanePBX will crash"), text, QMessageBox::Ok);
        }
        std::terminate();
    }
}
