#pragma once
// A headless Wayland desktop for a test: wayland/session.sh (sway on wlroots' headless back end, its bar as the tray,
// PipeWire, WirePlumber, mako, the desktop portal with the wlroots screen-cast portal) on a D-Bus session of its own,
// in a folder of the test's. sway refuses to run as root: run by root, the session and everything that talks to it
// run as an unprivileged user that the test makes (its name below), through setpriv.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wayland {

// The user the session runs as when the test runs as root.
inline const char *const SessionUser = "brevane-wayland-test";

// The uid and gid of the session's user (the test's own when not root); false with the reason when there is none.
inline bool sessionUser(uid_t &uid, gid_t &gid, QString &error) {
    if (::geteuid() != 0) {
        uid = ::geteuid();
        gid = ::getegid();
        return true;
    }
    if (!::getpwnam(SessionUser)) {
        // Made once for every run of the test; another run that makes it meanwhile is no fault.
        QProcess useradd;
        useradd.setProcessChannelMode(QProcess::MergedChannels);
        useradd.start(QStringLiteral("useradd"),
                      {QStringLiteral("--system"), QStringLiteral("--user-group"), QStringLiteral("--no-create-home"),
                       QStringLiteral("--home-dir"), QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                       QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(SessionUser)});
        useradd.waitForFinished(30000);
        if (!::getpwnam(SessionUser)) {
            error = QStringLiteral("the user %1 cannot be made: %2")
                            .arg(QString::fromLatin1(SessionUser), QString::fromUtf8(useradd.readAll()));
            return false;
        }
    }
    const passwd *entry = ::getpwnam(SessionUser);
    uid = entry->pw_uid;
    gid = entry->pw_gid;
    return true;
}

// A copy of the file at the path (its folder made), which everybody may read and run: the session's user reaches it
// wherever the original lies (a checkout in a folder that only root may enter, as root's home). False when it cannot
// be made.
inline bool copyForEveryone(const QString &from, const QString &to) {
    QFile::remove(to);
    return QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::copy(from, to) &&
           QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
}

// The command that runs a program as the session's user with exactly the environment given.
inline QStringList asUser(uid_t uid, gid_t gid, const QProcessEnvironment &environment, const QString &program,
                          const QStringList &arguments) {
    QStringList command;
    if (::geteuid() == 0 && uid != 0)
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(uid)
                << QStringLiteral("--regid=%1").arg(gid) << QStringLiteral("--clear-groups");
    command << QStringLiteral("env") << QStringLiteral("-i");
    for (const QString &key : environment.keys())
        command << key + QLatin1Char('=') + environment.value(key);
    return command << program << arguments;
}

// The session itself: started by start(), stopped (with everything it started) by the destructor.
class Session {
public:
    explicit Session(QString folder) : mFolder(std::move(folder)) {}
    ~Session() { stop(); }

    // Starts the session in the folder (given to the session's user) and waits until it is ready. portal: the
    // wlroots screen-cast portal to run; chooser: its output chooser. The session's script and the chooser run from
    // copies in the folder, which the session's user can read whatever folder the checkout lies in.
    bool start(const QString &portal, const QString &chooser, QString &error) {
        if (!sessionUser(mUid, mGid, error)) return false;
        if (!QFile::exists(portal)) {
            error = QStringLiteral("the tests' screen-cast portal %1 is missing (scripts/setup builds it)").arg(portal);
            return false;
        }
        for (const char *program : {"sway", "grim", "pipewire", "wireplumber", "mako", "dbus-daemon"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                error = QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(program);
                return false;
            }
        if (::chown(QFile::encodeName(mFolder).constData(), mUid, mGid) != 0) {
            error = QStringLiteral("the session's folder cannot be given to its user");
            return false;
        }
        const QString script = mFolder + QStringLiteral("/programs/session.sh");
        const QString chooserCopy = mFolder + QStringLiteral("/programs/chooser.sh");
        if (!copyForEveryone(QStringLiteral(BREVANE_WAYLAND_SESSION_SCRIPT), script) ||
            !copyForEveryone(chooser, chooserCopy)) {
            error = QStringLiteral("the session's script and chooser cannot be copied into its folder");
            return false;
        }
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"));
        environment.insert(QStringLiteral("PORTAL"), portal);
        environment.insert(QStringLiteral("CHOOSER"), chooserCopy);
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const QStringList command = asUser(mUid, mGid, environment, script, {mFolder});
        // A process group of its own: the session's programs are all ended with it.
        mProcess.setChildProcessModifier([] { ::setpgid(0, 0); });
        mProcess.setProcessChannelMode(QProcess::MergedChannels);
        mProcess.setStandardOutputFile(mFolder + QStringLiteral("/session.log"));
        mProcess.start(command.first(), command.mid(1));
        if (!mProcess.waitForStarted(10000)) {
            error = QStringLiteral("the session did not start: ") + mProcess.errorString();
            return false;
        }
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(mFolder + QStringLiteral("/ready"))) {
            if (mProcess.state() == QProcess::NotRunning || timer.elapsed() > 60000) {
                error = QStringLiteral("the session did not get ready: ") + log(QStringLiteral("session.log")) +
                        log(QStringLiteral("sway.log"));
                return false;
            }
            // Also takes note of the session's end.
            mProcess.waitForFinished(50);
        }
        QFile file(mFolder + QStringLiteral("/environment"));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("the session wrote no environment");
            return false;
        }
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                mEnvironment.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        mEnvironment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"));
        mEnvironment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return true;
    }

    void stop() {
        if (mProcess.state() == QProcess::NotRunning) return;
        const pid_t group = static_cast<pid_t>(mProcess.processId());
        mProcess.terminate();
        if (!mProcess.waitForFinished(15000)) {
            mProcess.kill();
            mProcess.waitForFinished(5000);
        }
        if (group > 0) ::kill(-group, SIGKILL); // whatever did not stop with it
    }

    const QString &folder() const { return mFolder; }
    uid_t uid() const { return mUid; }
    gid_t gid() const { return mGid; }
    // The environment of the session's programs (display, bus, runtime folder).
    const QProcessEnvironment &environment() const { return mEnvironment; }

    // The end of a log of the session's folder.
    QString log(const QString &name, int bytes = 4000) const {
        QFile file(mFolder + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(bytes)) : QString();
    }

    // Runs a program of the desktop (swaymsg, grim, makoctl) as the session's user, waits for it; its output.
    QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) const {
        QProcess process;
        const QStringList command = asUser(mUid, mGid, mEnvironment, program, arguments);
        process.start(command.first(), command.mid(1));
        if (!process.waitForFinished(30000)) process.kill();
        process.waitForFinished(5000);
        if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return process.readAllStandardOutput();
    }

private:
    QString mFolder;
    uid_t mUid = 0;
    gid_t mGid = 0;
    QProcess mProcess;
    QProcessEnvironment mEnvironment;
};

} // namespace wayland
