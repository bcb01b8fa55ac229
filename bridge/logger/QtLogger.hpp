#pragma once

#include "talvio/enums.hh"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <string>

// The process-wide Qt message handler. One instance is built during static initialisation; from then on
// every Qt log line goes through handleMessage. Console line format:
// " yyyy-MM-dd hh:mm:ss:zzz [domain] LEVEL message". Only the message text is printed: no file, line,
// function or category of the logging call.
//
// Until the first LoggerModel listens, debug and info lines are held back (up to HeldMessageLimit) instead of being
// printed: a run that ends early, such as "--version", prints only its own answer. Warnings and worse are printed at
// once. The held lines are printed when verbose mode is switched on and handed to the log files when LoggerModel
// starts listening. Once a LoggerModel has listened, a message nobody listens to is printed again.
class QtLogger : public QObject {
    Q_OBJECT

public:
    explicit QtLogger(QObject *parent = nullptr);
    ~QtLogger() override;

    static QtLogger *getInstance();

    // Prints every Qt message on the console as well (and asks LoggerModel to forward SIP-core records).
    static void enableVerbose(bool verbose);
    // A run that only hands its command line to the running instance holds its warnings back too: its console stays
    // quiet unless verbose mode is on (critical lines are printed at once).
    static void holdWarnings(bool hold);
    // Asks LoggerModel to keep SIP-core records off the console.
    static void enableQtOnly(bool qtOnly);

    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &msg);
    // Formats and writes one console line; text receives the decoded message.
    static void printLine(QString &text, const std::string &domain, talvio::LogLevel level, const std::string &message);
    // The line printLine writes, without the line feed's stream choice (for callers that format only).
    static QString formatLine(const QString &timestamp, const QString &domain, talvio::LogLevel level,
                              const QString &message);
    static QString levelName(talvio::LogLevel level);

    bool isVerbose() const { return mVerbose; }

    // Called by LoggerModel once it is connected: the held lines go out through qtLogReceived, and from then on
    // nothing is held any more.
    void releaseHeldMessages();
    static constexpr int HeldMessageLimit = 2000;

public Q_SLOTS:
    void onCoreLog(const std::string &domain, talvio::LogLevel level, const std::string &message);

Q_SIGNALS:
    void qtLogReceived(QtMsgType type, QString msg);
    void requestVerboseEnabled(bool verbose);
    void requestQtOnlyEnabled(bool qtOnly);

private:
    struct HeldMessage {
        QtMsgType type;
        QString timestamp;
        QString text;
    };
    // Holds the line when nobody listened yet; false when it must be printed.
    bool holdMessage(QtMsgType type, const QString &msg);
    void printHeldMessages();

    // Written at start-up by the shell, read by the handler on every logging thread.
    std::atomic<bool> mVerbose{false};
    std::atomic<bool> mListened{false};
    std::atomic<bool> mHoldWarnings{false};
    QMutex mHeldMutex;
    QList<HeldMessage> mHeld;
    qsizetype mHeldPrinted = 0;
};
