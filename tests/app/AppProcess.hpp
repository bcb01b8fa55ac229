#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// Runs BrevanePBX with a home, runtime, configuration and temporary folder of its own, so
// tests running side by side never meet as primary and secondary instances.
class AppSandbox {
public:
    AppSandbox() {
        for (const char *sub : {"home", "runtime", "config", "data", "cache", "tmp"})
            QDir(mDir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool isValid() const { return mDir.isValid(); }
    // The folder of them all, for a later start on the same folders (apptest::AppSandbox of AppSandbox.hpp takes it).
    QString root() const { return mDir.path(); }
    QString path(const char *sub) const { return mDir.path() + QLatin1Char('/') + QString::fromLatin1(sub); }

    QProcessEnvironment environment() const {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        env.insert(QStringLiteral("TMPDIR"), path("tmp"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

    // A process of the program, not started. Verbose unless asked otherwise: the tests read its log lines.
    QProcess *process(const QStringList &arguments, QObject *parent = nullptr, bool verbose = true) const {
        auto process = new QProcess(parent);
        process->setProgram(QStringLiteral(BREVANE_PBX_BINARY));
        process->setArguments(verbose ? arguments + QStringList{QStringLiteral("--verbose")} : arguments);
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        return process;
    }

private:
    QTemporaryDir mDir;
};
