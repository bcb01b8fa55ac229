#pragma once

// The application object of a test process, made as the program's main makes it but in folders of its own: HOME,
// the XDG folders and TMPDIR point into a temporary folder and no session bus is inherited.
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "common/CoreModelFixture.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace apptest {

class AppSandbox {
public:
    AppSandbox(int argc, char *argv[], const char *name) {
        for (const char *sub : {"home", "runtime", "config", "data", "cache", "tmp"})
            QDir(mFolders.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(mFolders.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", mFolders.filePath("home").toUtf8());
        qputenv("XDG_RUNTIME_DIR", mFolders.filePath("runtime").toUtf8());
        qputenv("XDG_CONFIG_HOME", mFolders.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", mFolders.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", mFolders.filePath("cache").toUtf8());
        qputenv("TMPDIR", mFolders.filePath("tmp").toUtf8());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        mProgram = argc > 0 ? QByteArray(argv[0]) : QByteArray(name);
        mArgv[0] = mProgram.data();
        app = App::create(mArgc, mArgv);
    }

    // Starts the SIP core with a configuration that listens on 127.0.0.1 only (and holds the lines given), as the
    // program starts it.
    void startCore(const QByteArray &more = {}) {
        QFile config(Paths::getConfigFilePath());
        if (!config.open(QIODevice::WriteOnly) || config.write(coretest::LoopbackSip + more) < 0)
            qFatal("The SIP configuration cannot be written");
        config.close();
        app->setSelf(app);
        app->initCore();
        app->sendCommand(true);
    }

    // Runs the test, then stops the application as the program does.
    int run(QObject &test, int argc, char *argv[]) {
        const int result = QTest::qExec(&test, argc, argv);
        app->clean();
        app.reset();
        return result;
    }

    QSharedPointer<App> app;

private:
    QTemporaryDir mFolders;
    QByteArray mProgram;
    char *mArgv[2] = {nullptr, nullptr};
    int mArgc = 1;
};

} // namespace apptest
