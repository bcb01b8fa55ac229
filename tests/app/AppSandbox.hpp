#pragma once

// The application object of a test process, made as the program's main makes it but in folders of its own: HOME,
// the XDG folders and TMPDIR point into a temporary folder and no session bus is inherited.
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/TestRuns.hpp"
#include "sipcore/CoreModel.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace apptest {

class AppSandbox {
public:
    AppSandbox(int argc, char *argv[], const char *name) : AppSandbox(argc, argv, name, QString(), false) {}
    // In the given folder, which outlives the process (runs of the program one after another), or in a temporary
    // one when it is empty; with keepSessionBus, on the session bus of the environment (a secret store of the test).
    AppSandbox(int argc, char *argv[], const char *name, const QString &folder, bool keepSessionBus)
        : mRoot(folder.isEmpty() ? mFolders.path() : folder) {
        for (const char *sub : {"home", "runtime", "config", "data", "cache", "tmp"})
            QDir(mRoot).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", path("home").toUtf8());
        qputenv("XDG_RUNTIME_DIR", path("runtime").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        qputenv("XDG_CACHE_HOME", path("cache").toUtf8());
        qputenv("TMPDIR", path("tmp").toUtf8());
        if (!keepSessionBus) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        mProgram = argc > 0 ? QByteArray(argv[0]) : QByteArray(name);
        mArgv[0] = mProgram.data();
        app = App::create(mArgc, mArgv);
    }

    // Starts the SIP core with a configuration that listens on 127.0.0.1 only (and holds the lines given), as the
    // program starts it; with keepFile, with the configuration file an earlier run left, as it is.
    void startCore(const QByteArray &more = {}, bool keepFile = false) {
        QFile config(Paths::getConfigFilePath());
        if (!keepFile && (!config.open(QIODevice::WriteOnly) || config.write(coretest::LoopbackSip + more) < 0))
            qFatal("The SIP configuration cannot be written");
        config.close();
        app->setSelf(app);
        app->initCore();
        app->sendCommand(true);
    }

    // Runs the test, then stops the application as the program does.
    int run(QObject &test, int argc, char *argv[]) {
        const int result = brevane::test::exec(test, argc, argv);
        app->clean();
        app.reset();
        return result;
    }

    QSharedPointer<App> app;

    QString path(const char *sub) const { return mRoot + QLatin1Char('/') + QString::fromLatin1(sub); }

private:
    QTemporaryDir mFolders;
    QString mRoot;
    QByteArray mProgram;
    char *mArgv[2] = {nullptr, nullptr};
    int mArgc = 1;
};

// The program's account of that user at the registrar (kamailio::Registrar of tests/common), added on the SIP core's
// thread as the program's models add one: null when it cannot be added.
template <class Registrar> auto addProgramAccount(Registrar &registrar, const QString &user) {
    decltype(registrar.addAccount(CoreModel::getInstance()->getCore(), user)) account;
    QMetaObject::invokeMethod(
            CoreModel::getInstance().get(),
            [&]() { account = registrar.addAccount(CoreModel::getInstance()->getCore(), user); },
            Qt::BlockingQueuedConnection);
    return account;
}

} // namespace apptest
