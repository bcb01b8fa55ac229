// How long the program takes from the user's Quit to its end, in the scenes where the stop has something to wait
// for: a registered account alone, a book of 1,000 contacts (tests/common/LargeDataSet.hpp's medium set on a
// radicale) during its presence wave and once every contact was asked, a call going on, and the PBX (kamailio, the
// registrar and presence server of the data set) frozen or gone. The program quits as the user has it quit: the
// tray's Quit, clicked over a session bus of the bench's own as a desktop's tray clicks it; with a call going on the
// tray asks first: on an X server the user says yes with the keyboard (Space on the focused Confirm) and the time runs
// from that key, offscreen the call's
// scenes end it as the session does (SIGTERM: the same end of the GUI loop, but a guard ends the process 4 s after the
// signal whatever it is doing). The call goes through the PBX to a baresip registered there, which answers it.
//
//   bench_app_quit --binary <BrevanePBX> [--scene <name>]... [--runs N] [--logs <folder>] [--display <X display>]
//
// On an X server when a display is given (an Xvfb of its own: OpenGL through Mesa), else offscreen. Prints each run's
// time and, per scene, the median and the longest. Run it on a processor of its own (taskset).
#include "AppProcess.hpp"
#include "common/BaresipPeer.hpp"
#include "common/LargeDataSet.hpp"
#include "common/TrayReader.hpp"
#include "notifications/NotificationServer.hpp"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

struct Scene {
    const char *name;
    const char *set; // the data set: "empty", "medium" (1,000 contacts) or "large" (10,000)
    int subscribes;  // quit once the presence server got this many SUBSCRIBEs (-1: once every contact was asked)
    bool call;       // quit during a call, answered by a baresip
    const char *pbx; // "live", "frozen" (SIGSTOP before the quit), "gone" (stopped before the quit), "presence"
                     // (its presence service stops answering, the registrar still does) or "peer" (the call's
                     // party frozen before the quit, the PBX live) or "all" (the party and the PBX frozen)
};

const Scene Scenes[] = {
        {"idle", "empty", 0, false, "live"},
        {"wave", "medium", 60, false, "live"},
        {"book", "medium", -1, false, "live"},
        {"call", "empty", 0, true, "live"},
        {"frozen", "empty", 0, false, "frozen"},
        {"frozen-wave", "medium", 60, false, "frozen"},
        {"gone", "empty", 0, false, "gone"},
        {"gone-wave", "medium", 60, false, "gone"},
        {"call-frozen", "empty", 0, true, "frozen"},
        {"call-gone", "empty", 0, true, "gone"},
        {"book-frozen", "medium", -1, false, "frozen"},
        {"large-wave", "large", 60, false, "live"},
        {"large-frozen", "large", 60, false, "frozen"},
        {"presence-stopped", "medium", 60, false, "presence"},
        {"call-peer-frozen", "empty", 0, true, "peer"},
        {"call-all-frozen", "empty", 0, true, "all"},
};

// Two minutes of silence for the peer to play (8 kHz, 16 bits, mono): baresip hangs up once its sound ends.
bool writeSilence(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const quint32 samples = 8000 * 120, bytes = samples * 2;
    auto le = [&](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            file.putChar(char((value >> (8 * i)) & 0xff));
    };
    file.write("RIFF");
    le(36 + bytes, 4);
    file.write("WAVEfmt ");
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(8000, 4);
    le(16000, 4);
    le(2, 2);
    le(16, 2);
    file.write("data");
    le(bytes, 4);
    file.write(QByteArray(int(bytes), '\0'));
    return true;
}

void say(const QString &text) {
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

bool waitFor(const std::function<bool()> &condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

// One run of the scene: the time from the quit to the process's end in ms (-1: the run failed, why in error).
qint64 runOnce(const Scene &scene, const QString &binary, const QString &display, const QString &logFile,
               QString &error) {
    AppSandbox sandbox;
    QTemporaryDir busFolder;
    notificationtest::SessionBus bus;
    if (!bus.start(busFolder)) {
        error = "no session bus";
        return -1;
    }
    QDBusConnection tray = bus.connect(QStringLiteral("tray"));
    notificationtest::TrayWatcher watcher;
    tray.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, QDBusConnection::ExportAllContents);
    tray.interface()->registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));

    largedata::DataSet data;
    data.registrar.presenceServer = true;
    data.registrar.logRequests = true;
    data.registrar.presenceCanStop = true;
    if (!data.make(sandbox.path("config") + "/BrevanePBX", sandbox.path("data") + "/BrevanePBX", error,
                   QString::fromLatin1(scene.set),
                   {QStringLiteral("--calls"), QStringLiteral("0"), QStringLiteral("--rooms"), QStringLiteral("0")}))
        return -1;
    coretest::BaresipPeer peer;
    QTemporaryDir peerFolder;
    if (scene.call &&
        (!writeSilence(peerFolder.filePath(QStringLiteral("silence.wav"))) ||
         !peer.start(peerFolder.filePath(QStringLiteral("peer")), QStringLiteral("peer"),
                     peerFolder.filePath(QStringLiteral("silence.wav")), {}, {},
                     data.registrar.aor(QStringLiteral("peer")), QLatin1String(kamailio::Registrar::Password)))) {
        error = "baresip: " + peer.error();
        return -1;
    }

    auto env = sandbox.environment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    if (!display.isEmpty()) {
        // On an X server, drawn as a desktop without a graphics processor draws it (OpenGL through Mesa).
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    }
    QProcess program;
    program.setProgram(binary);
    program.setArguments({QStringLiteral("--verbose")});
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(logFile);
    program.start();
    if (!program.waitForStarted(10000)) {
        error = "the program did not start";
        return -1;
    }
    auto cleanup = qScopeGuard([&] {
        data.registrar.freeze(false);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
    if (!waitFor([&] { return data.registered() && !watcher.items.isEmpty(); }, 60000)) {
        error = data.registered() ? "no tray item" : "not registered";
        return -1;
    }
    const QString item = watcher.items.first();
    QList<traytest::MenuEntry> entries;
    int quitId = -1;
    // The menu is made once the main window is there.
    waitFor(
            [&] {
                for (const auto &entry : traytest::menu(tray, item))
                    if (entry.label() == QLatin1String("Quit")) quitId = entry.id;
                return quitId >= 0;
            },
            30000);
    if (quitId < 0) {
        error = "no Quit in the tray's menu";
        return -1;
    }
    if (scene.subscribes > 0) {
        if (!waitFor([&] { return data.subscribes() >= scene.subscribes; }, 120000)) {
            error = QStringLiteral("%1 SUBSCRIBEs only").arg(data.subscribes());
            return -1;
        }
    } else if (scene.subscribes < 0) {
        // Every contact asked, and a moment for the last answers.
        if (!waitFor([&] { return data.subscribes() >= data.contacts.size(); }, 900000)) {
            error = QStringLiteral("%1 SUBSCRIBEs only").arg(data.subscribes());
            return -1;
        }
        QThread::sleep(5);
    } else {
        QThread::sleep(3);
    }
    if (scene.call) {
        QProcess caller;
        caller.setProcessEnvironment(env);
        caller.start(binary, {QStringLiteral("call sip-address=") + data.registrar.aor(QStringLiteral("peer"))});
        caller.waitForFinished(20000);
        if (!waitFor([&] { return peer.output().contains("Call established"); }, 30000)) {
            error = "the call was not answered: " + QString::fromLocal8Bit(peer.output().right(1500));
            return -1;
        }
        QThread::sleep(2);
        if (peer.output().contains("terminated")) {
            error = "the peer hung up before the quit";
            return -1;
        }
    }
    if (QLatin1String(scene.pbx) == QLatin1String("frozen") || QLatin1String(scene.pbx) == QLatin1String("all"))
        data.registrar.freeze(true);
    if (QLatin1String(scene.pbx) == QLatin1String("gone")) data.registrar.stop();
    if (QLatin1String(scene.pbx) == QLatin1String("peer") || QLatin1String(scene.pbx) == QLatin1String("all"))
        peer.pause();
    if (QLatin1String(scene.pbx) == QLatin1String("presence")) {
        // The refreshes and SUBSCRIBEs on their way go unanswered for a while.
        data.registrar.stopPresence();
        QThread::sleep(3);
    }

    auto clickQuit = [&] {
        QDBusMessage click = QDBusMessage::createMethodCall(item, traytest::menuPath(tray, item),
                                                            traytest::MenuInterface, QStringLiteral("Event"));
        click << quitId << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << 0u;
        tray.asyncCall(click);
    };
    auto logged = [&](const char *text) {
        QFile log(logFile);
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(text);
    };
    const bool asked = scene.call && !display.isEmpty();
    QString askingWindow;
    auto key = [&](const QStringList &arguments) {
        QProcess xdotool;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), arguments);
        xdotool.waitForFinished(5000);
        return xdotool.readAllStandardOutput().trimmed();
    };
    if (asked) {
        // With a call the tray's Quit asks first, in the window it brings forward: the user says yes with the
        // keyboard (Space on the focused Confirm), from which the quit is timed.
        clickQuit();
        if (!waitFor([&] { return logged("Showing confirmation lambda popup"); }, 10000)) {
            error = "the tray's Quit asked nothing";
            return -1;
        }
        QThread::msleep(1000);
        // The question is in the window the program brought forward for it (its log's last "raise window").
        QFile log(logFile);
        log.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(log.readAll());
        const int raised = int(text.lastIndexOf(QLatin1String("raise window ")));
        const int title = int(text.indexOf(QLatin1String("title=\""), raised));
        const QString name =
                title < 0 ? QString() : text.mid(title + 7, text.indexOf(QLatin1Char('"'), title + 7) - title - 7);
        const QStringList windows = QString::fromLatin1(key({QStringLiteral("search"), QStringLiteral("--name"),
                                                             QRegularExpression::escape(name)}))
                                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &window : windows)
            if (raised >= 0 && QString::fromUtf8(key({QStringLiteral("getwindowname"), window})).startsWith(name))
                askingWindow = window;
        if (askingWindow.isEmpty()) {
            error = "no window \"" + name + "\" on the display";
            return -1;
        }
    }
    QElapsedTimer sinceQuit;
    sinceQuit.start();
    if (asked) {
        key({QStringLiteral("windowfocus"), QStringLiteral("--sync"), askingWindow, QStringLiteral("key"),
             QStringLiteral("space")});
    } else if (scene.call) {
        ::kill(pid_t(program.processId()), SIGTERM);
    } else {
        clickQuit();
    }
    if (!waitFor([&] { return program.state() == QProcess::NotRunning; }, 60000)) {
        error = "the program did not end within 60 s";
        return -1;
    }
    const qint64 ms = sinceQuit.elapsed();
    if (asked && !logged("Exiting App after the question")) error = "ended, but not by the question's yes";
    QFile log(logFile);
    if (log.open(QIODevice::Append))
        log.write(QStringLiteral("\n[bench] ended %1 ms after the quit, status %2, %3 SUBSCRIBEs seen\n")
                          .arg(ms)
                          .arg(program.exitCode())
                          .arg(data.subscribes())
                          .toUtf8() +
                  (scene.call ? "[bench] the peer's output:\n" + peer.output() : QByteArray()));
    // What the PBX got after the quit: the un-REGISTER (Expires 0) and the BYE are what the stop must send.
    if (QLatin1String(scene.pbx) == QLatin1String("live") || QLatin1String(scene.pbx) == QLatin1String("presence")) {
        QThread::msleep(300);
        int unregisters = 0;
        for (const auto &r : data.registrar.requests())
            if (r.method == QLatin1String("REGISTER") && r.expires == QLatin1String("0")) ++unregisters;
        if (unregisters == 0) error = "no un-REGISTER";
        if (scene.call && !peer.output().contains("terminated")) error += " no BYE at the peer";
    }
    if (QLatin1String(scene.pbx) == QLatin1String("peer") || QLatin1String(scene.pbx) == QLatin1String("all")) {
        peer.resume();
        QThread::msleep(500);
        if (!peer.output().contains("terminated")) error += " no BYE at the peer";
    }
    return ms;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString binary, display, logs = QStringLiteral("/tmp/bench-app-quit");
    QStringList scenes;
    int runs = 5;
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--binary") binary = arguments[i + 1];
        if (arguments[i] == "--scene") scenes << arguments[i + 1];
        if (arguments[i] == "--runs") runs = arguments[i + 1].toInt();
        if (arguments[i] == "--logs") logs = arguments[i + 1];
        if (arguments[i] == "--display") display = arguments[i + 1];
    }
    if (binary.isEmpty()) {
        say("bench_app_quit --binary <BrevanePBX> [--scene <name>]... [--runs N] [--logs <folder>]");
        return 2;
    }
    QDir().mkpath(logs);
    for (const Scene &scene : Scenes) {
        if (!scenes.isEmpty() && !scenes.contains(QLatin1String(scene.name))) continue;
        std::vector<qint64> times;
        for (int run = 0; run < runs; ++run) {
            QString error;
            const QString logFile = QStringLiteral("%1/%2-%3.log").arg(logs, QLatin1String(scene.name)).arg(run);
            const qint64 ms = runOnce(scene, binary, display, logFile, error);
            say(QStringLiteral("%1 run %2: %3 ms %4").arg(QLatin1String(scene.name)).arg(run).arg(ms).arg(error));
            if (ms >= 0) times.push_back(ms);
        }
        if (times.empty()) continue;
        std::sort(times.begin(), times.end());
        say(QStringLiteral("%1: median %2 ms, max %3 ms (%4 runs)")
                    .arg(QLatin1String(scene.name))
                    .arg(times[times.size() / 2])
                    .arg(times.back())
                    .arg(times.size()));
    }
    return 0;
}
