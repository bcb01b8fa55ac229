#pragma once
// Set-up shared by the tests that run the SIP core under CoreModel: the folders and configuration file of a core in
// a temporary folder, and Qt messages captured for the tests that check what was logged.

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace coretest {

// SIP on 127.0.0.1 only, UDP and TCP on random ports.
inline constexpr char LoopbackSip[] = "[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n";

// Points the data and configuration folders (XDG_DATA_HOME, XDG_CONFIG_HOME) into dir and writes the configuration
// as dir/<fileName>. False when the file cannot be written.
inline bool prepareFolder(const QTemporaryDir &dir, const QByteArray &configuration,
                          const QString &fileName = QStringLiteral("talviorc")) {
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    QFile config(dir.filePath(fileName));
    if (!config.open(QIODevice::WriteOnly)) return false;
    return config.write(configuration) == configuration.size();
}

// Every Qt message while installed; warnings and worse still reach the previous handler.
class MessageLog {
public:
    // Installed twice, it keeps the handler from before the first time (it would pass warnings on to itself).
    static void install() {
        const QtMessageHandler current = qInstallMessageHandler(capture);
        if (current != capture) previous() = current;
    }
    static void uninstall() { qInstallMessageHandler(previous()); }
    // The messages since the last call.
    static QStringList take() {
        QMutexLocker locker(&mutex());
        QStringList log = lines();
        lines().clear();
        return log;
    }
    static bool contains(const QStringList &log, const QString &text) {
        for (const QString &line : log)
            if (line.contains(text)) return true;
        return false;
    }

private:
    static QMutex &mutex() {
        static QMutex m;
        return m;
    }
    static QStringList &lines() {
        static QStringList l;
        return l;
    }
    static QtMessageHandler &previous() {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        {
            QMutexLocker locker(&mutex());
            lines().append(message);
        }
        if (type != QtDebugMsg && type != QtInfoMsg && previous()) previous()(type, context, message);
    }
};

} // namespace coretest
