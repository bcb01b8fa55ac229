// Links that the desktop hands the program, end to end: the desktop entry as the package installs it (the build
// installed with DESTDIR into the test's folder), in an XDG data home of the test's own whose link handlers
// are refreshed as the package's scripts refresh the system's (update-desktop-database). xdg-mime names the entry
// for every scheme it declares; the installed program runs (on an X server of the test's own, managed by openbox as by
// a desktop, its window of the class the entry names); xdg-open of a SIP link reaches it through a second start, which
// hands the link over, and the program calls: a SIP call to baresip, registered at a kamailio on 127.0.0.1 as the
// program is, with its windows whole on the screen, or, in desk-phone (CTI) mode, the PBX's click-to-dial request to
// a server of the test on 127.0.0.1.
#include "common/KamailioRegistrar.hpp"
#include "common/LoopbackHttpServer.hpp"
#include "common/RootOnly.hpp"
#include "common/TestCertificates.hpp"
#include "common/TlsUploadServer.hpp"
#include "common/WindowManager.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <mutex>
#include <thread>

#include <openssl/ssl.h>
#include <sched.h>
#include <sys/mount.h>

#include <signal.h>
#include <unistd.h>

namespace {

// A click-to-dial interface of the PBX: records each request and answers success.
class DialServer {
public:
    DialServer() {
        mServer.start([this](int connection) {
            const loopback::HttpRequest request = loopback::readHttpRequest(connection);
            {
                std::lock_guard lock(mMutex);
                mRequests.append(request);
            }
            loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", {}, "application/json",
                                       R"({"Response":"Success"})");
        });
    }
    ~DialServer() { mServer.stop(); }
    int port() const { return mServer.port(); }
    QList<loopback::HttpRequest> requests() {
        std::lock_guard lock(mMutex);
        return mRequests;
    }

private:
    std::mutex mMutex;
    QList<loopback::HttpRequest> mRequests;
    loopback::TcpServer mServer;
};

// The outcome of a log upload: its last report.
struct UploadOutcome : talvio::CoreListener {
    std::atomic<bool> done{false};
    talvio::Core::LogCollectionUploadState state = talvio::Core::LogCollectionUploadState::InProgress;
    std::string info;
    void onLogCollectionUploadStateChanged(const std::shared_ptr<talvio::Core> &,
                                           talvio::Core::LogCollectionUploadState reported,
                                           const std::string &text) override {
        state = reported;
        info = text;
        if (reported != talvio::Core::LogCollectionUploadState::InProgress) done = true;
    }
};

// The values of the entry's [Desktop Entry] group.
QHash<QString, QString> entryValues(const QString &path) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) values.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

} // namespace

class DesktopLinksTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    QProcess mWindowManager;
    QString mEntryName;
    QHash<QString, QString> mEntry;

    QString path(const QString &sub) const { return mDir.filePath(sub); }
    // The installation's prefix folder.
    QString installed(const QString &sub) const {
        return mDir.filePath(QStringLiteral("stage" BREVANE_INSTALL_PREFIX "/")) + sub;
    }

    // The environment of a desktop session of the test's own: its home and XDG folders, the installed program first
    // on the path, the test's X server, no session bus (the program runs without).
    QProcessEnvironment environment() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"),
                   installed(QStringLiteral("bin")) + QStringLiteral(":/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"));
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
        env.insert(QStringLiteral("XAUTHORITY"), qEnvironmentVariable("XAUTHORITY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return env;
    }

    QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) const {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        if (!process.waitForFinished(60000)) process.kill();
        process.waitForFinished(5000);
        if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return process.readAllStandardOutput() + process.readAllStandardError();
    }

    // The installed program, started as the desktop's menu starts it (its Exec line, without a link); its output
    // (with --verbose) read as it comes.
    struct Program {
        QProcess process;
        QByteArray output;
        // Started in a process group of its own (through xdg-open): the group is stopped.
        bool group = false;
        bool waitFor(const QByteArray &text, int ms = 60000) {
            QElapsedTimer timer;
            timer.start();
            while (!output.contains(text) && timer.elapsed() < ms && process.state() != QProcess::NotRunning) {
                process.waitForReadyRead(100);
                output += process.readAll();
            }
            output += process.readAll();
            return output.contains(text);
        }
        ~Program() {
            output += process.readAll();
            if (QTest::currentTestFailed()) qWarning().noquote() << "The program's output:" << output.right(20000);
            if (process.state() == QProcess::NotRunning) return;
            if (group) {
                // The whole group ends, the program too (not only xdg-open, which waits for it): the next program of
                // the test must not find this one still running, and hand its link over to it.
                const pid_t leader = pid_t(process.processId());
                ::kill(-leader, SIGTERM);
                process.waitForFinished(30000);
                QElapsedTimer timer;
                timer.start();
                while (::kill(-leader, 0) == 0 && timer.elapsed() < 30000)
                    QThread::msleep(50);
                if (::kill(-leader, 0) == 0) ::kill(-leader, SIGKILL);
                return;
            }
            process.terminate();
            if (!process.waitForFinished(30000)) process.kill();
            process.waitForFinished(5000);
        }
    };

    void writeConfiguration(const QByteArray &text) {
        QDir().mkpath(path(QStringLiteral("config/BrevanePBX")));
        QFile file(path(QStringLiteral("config/BrevanePBX/talviorc")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n"
                   "[sound]\ncapture_dev_id=Null: Null\nplayback_dev_id=Null: Null\nringer_dev_id=Null: Null\n" +
                   text);
    }

    void startProgram(Program &program) {
        program.process.setProcessEnvironment(environment());
        program.process.setProcessChannelMode(QProcess::MergedChannels);
        // The program the entry names, looked for on the session's path as the desktop looks for it.
        const QString exec =
                QStandardPaths::findExecutable(mEntry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0),
                                               environment().value(QStringLiteral("PATH")).split(QLatin1Char(':')));
        QVERIFY2(exec.startsWith(installed(QString())), qPrintable(exec));
        program.process.start(exec, {QStringLiteral("--verbose")});
        QVERIFY2(program.process.waitForStarted(10000), qPrintable(exec));
        QVERIFY2(program.waitFor("[Main] Running application"), program.output.right(3000).constData());
    }

    // The program's windows shown on the X server (of the class the entry names, larger than a helper window), each
    // with its decorations as the window manager draws them: the frame's place and size on the screen.
    struct ShownWindow {
        QString id;
        QRect frame;
    };
    QList<ShownWindow> programWindows(const QString &wmClass) const {
        QList<ShownWindow> shown;
        static const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"[^\"]*\" \"") +
                                             QRegularExpression::escape(wmClass) + QStringLiteral("\"\\)"));
        for (const QString &entry :
             QString::fromUtf8(run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}))
                     .split(QLatin1Char('\n'))) {
            const auto match = line.match(entry);
            if (!match.hasMatch()) continue;
            const QString id = match.captured(1);
            const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}));
            if (!info.contains(QLatin1String("IsViewable"))) continue;
            auto value = [&info](const char *name) {
                const QRegularExpression of(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
                return of.match(info).captured(1).toInt();
            };
            const QRect client(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                               value("Height"));
            if (client.width() < 100 || client.height() < 100) continue;
            // left, right, top, bottom
            const QStringList extents =
                    QString::fromUtf8(run(QStringLiteral("xprop"),
                                          {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}))
                            .section(QLatin1Char('='), 1)
                            .split(QLatin1Char(','), Qt::SkipEmptyParts);
            QMargins margins;
            if (extents.size() == 4)
                margins = QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(),
                                   extents[1].trimmed().toInt(), extents[3].trimmed().toInt());
            shown.append({id, client.marginsAdded(margins)});
        }
        return shown;
    }

    // A picture of the window as the screen shows it now (a null picture when none could be taken).
    QImage windowPicture(const QString &id, const QString &name) const {
        const QString file = path(QStringLiteral("tmp/%1.png").arg(name));
        QFile::remove(file);
        bool number = false;
        const qulonglong xid = id.toULongLong(&number, 16);
        if (!number) return {};
        run(QStringLiteral("gst-launch-1.0"),
            {QStringLiteral("-q"), QStringLiteral("ximagesrc"), QStringLiteral("xid=%1").arg(xid),
             QStringLiteral("show-pointer=false"), QStringLiteral("num-buffers=1"), QStringLiteral("!"),
             QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("pngenc"), QStringLiteral("!"),
             QStringLiteral("filesink"), QStringLiteral("location=") + file});
        return QImage(file);
    }

    // The smallest rectangle that holds every pixel where the two pictures differ (empty when they do not).
    static QRect differingPlace(const QImage &before, const QImage &after) {
        if (before.size() != after.size()) return QRect(QPoint(0, 0), after.size());
        const QImage a = before.convertToFormat(QImage::Format_RGB32);
        const QImage b = after.convertToFormat(QImage::Format_RGB32);
        QRect place;
        for (int y = 0; y < a.height(); ++y) {
            const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                if (lineA[x] != lineB[x]) place |= QRect(x, y, 1, 1);
        }
        return place;
    }

    // xdg-open of the link, as a browser or a mail program hands it to the desktop: what it wrote.
    QByteArray open(const QString &link) {
        int code = -1;
        const QByteArray output = run(QStringLiteral("xdg-open"), {link}, &code);
        if (code != 0) qWarning().noquote() << "xdg-open:" << output;
        return code == 0 ? output : QByteArray("xdg-open failed: ") + output;
    }

    // baresip as bob at the registrar, answering calls, in the folder.
    bool startPeer(QProcess &peer, const QString &folder, const kamailio::Registrar &registrar,
                   talvio_test::PortReservation &port) {
        QDir().mkpath(folder);
        QFile config(folder + QStringLiteral("/config"));
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(QStringLiteral("poll_method epoll\nsip_listen 127.0.0.1:%1\naudio_player alsa,null\n"
                                    "audio_alert alsa,null\naudio_source alsa,null\nrtp_ports 30000-40000\n"
                                    "module_path /usr/lib/baresip/modules\nmodule g711.so\nmodule alsa.so\n"
                                    "module_app account.so\nmodule_app menu.so\n")
                             .arg(port.port())
                             .toUtf8());
        config.close();
        QFile accounts(folder + QStringLiteral("/accounts"));
        if (!accounts.open(QIODevice::WriteOnly)) return false;
        accounts.write(
                QStringLiteral("<%1>;auth_pass=%2;regint=60;answermode=auto;audio_codecs=PCMU\n")
                        .arg(registrar.aor(QStringLiteral("bob")), QString::fromLatin1(kamailio::Registrar::Password))
                        .toUtf8());
        accounts.close();
        port.release();
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.setStandardOutputFile(folder + QStringLiteral("/output.txt"));
        peer.start(QStringLiteral("stdbuf"),
                   {QStringLiteral("-oL"), QStringLiteral("baresip"), QStringLiteral("-f"), folder});
        return peer.waitForStarted(10000);
    }

    // alice's account at a registrar on the port.
    QByteArray accountConfiguration(const kamailio::Registrar &registrar, int port) const {
        return QStringLiteral("[proxy_0]\nreg_identity=%1\nreg_proxy=<sip:127.0.0.1:%2;transport=udp>\n"
                              "reg_expires=60\nreg_sendregister=1\n"
                              "[auth_info_0]\nusername=alice\npasswd=%3\ndomain=127.0.0.1\n")
                .arg(registrar.aor(QStringLiteral("alice")))
                .arg(port)
                .arg(QString::fromLatin1(kamailio::Registrar::Password))
                .toUtf8();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        for (const char *sub : {"home", "data/applications", "config", "cache", "runtime", "tmp"})
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(sub))));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A window manager that places windows where they ask to be and draws their decorations, as the desktops of
        // X11 sessions do.
        mWindowManager.setProcessEnvironment(environment());
        QString error;
        QVERIFY2(windowmanager::start(mWindowManager, error), qPrintable(error));
        // The build installed as the package lays it out.
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), path(QStringLiteral("stage")));
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(BREVANE_CMAKE), {QStringLiteral("--install"), QStringLiteral(BREVANE_BUILD_DIR)});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().right(2000).constData());
        // The installed entry in the test's data home, and its link handlers made known, as the package does.
        mEntryName = QStringLiteral(APP_ID ".desktop");
        const QString entry = installed(QStringLiteral("share/applications/")) + mEntryName;
        QVERIFY2(QFile::copy(entry, path(QStringLiteral("data/applications/")) + mEntryName), qPrintable(entry));
        mEntry = entryValues(entry);
        int code = -1;
        const QByteArray output =
                run(QStringLiteral("update-desktop-database"), {path(QStringLiteral("data/applications"))}, &code);
        QVERIFY2(code == 0, output.constData());
    }

    // The entry is the desktop's handler of every link scheme it declares.
    void handlerOfEverySchemeItDeclares() {
        const QStringList types = mEntry.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QVERIFY(types.contains(QStringLiteral("x-scheme-handler/sip")));
        for (const QString &type : types)
            QCOMPARE(QString::fromUtf8(run(QStringLiteral("xdg-mime"),
                                           {QStringLiteral("query"), QStringLiteral("default"), type}))
                             .trimmed(),
                     mEntryName);
    }

    // A SIP link opened by the desktop: the running program calls the address (baresip, on 127.0.0.1), through its
    // account at a registrar on 127.0.0.1, or, in desk-phone mode, has the PBX ring the desk phone.
    void linkPlacesTheCall_data() {
        QTest::addColumn<bool>("deskPhone");
        QTest::newRow("a call from the program") << false;
        QTest::newRow("desk-phone mode: the PBX dials") << true;
    }

    void linkPlacesTheCall() {
        QFETCH(bool, deskPhone);
        const QString peerFolder = path(QStringLiteral("baresip-%1").arg(deskPhone));
        QDir().mkpath(peerFolder);
        talvio_test::PortReservation peerPort(2, true);
        kamailio::Registrar registrar;
        DialServer dial;
        QProcess peer;
        if (deskPhone) {
            QVERIFY(dial.port() > 0);
            writeConfiguration(QStringLiteral("[ui]\ncti_enabled=1\n[brevane_cti]\n"
                                              "api_url=http://127.0.0.1:%1/api/openapi.php\napi_key=key-for-tests\n"
                                              "source_extension=201\nsource_account=201-tests\n")
                                       .arg(dial.port())
                                       .toUtf8());
        } else {
            QString error;
            QVERIFY2(registrar.start(error), qPrintable(error));
            writeConfiguration(QStringLiteral("[proxy_0]\nreg_identity=%1\nreg_proxy=<sip:127.0.0.1:%2;transport=udp>\n"
                                              "reg_expires=60\nreg_sendregister=1\n"
                                              "[auth_info_0]\nusername=alice\npasswd=%3\ndomain=127.0.0.1\n")
                                       .arg(registrar.aor(QStringLiteral("alice")))
                                       .arg(registrar.port)
                                       .arg(QString::fromLatin1(kamailio::Registrar::Password))
                                       .toUtf8());
            QFile config(peerFolder + QStringLiteral("/config"));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(QStringLiteral("poll_method epoll\nsip_listen 127.0.0.1:%1\naudio_player alsa,null\n"
                                        "audio_alert alsa,null\naudio_source alsa,null\nrtp_ports 30000-40000\n"
                                        "module_path /usr/lib/baresip/modules\nmodule g711.so\nmodule alsa.so\n"
                                        "module_app account.so\nmodule_app menu.so\n")
                                 .arg(peerPort.port())
                                 .toUtf8());
            config.close();
            QFile accounts(peerFolder + QStringLiteral("/accounts"));
            QVERIFY(accounts.open(QIODevice::WriteOnly));
            // bob is registered at the registrar too, where the program's calls go.
            accounts.write(QStringLiteral("<%1>;auth_pass=%2;regint=60;answermode=auto;audio_codecs=PCMU\n")
                                   .arg(registrar.aor(QStringLiteral("bob")),
                                        QString::fromLatin1(kamailio::Registrar::Password))
                                   .toUtf8());
            accounts.close();
            peerPort.release();
            peer.setProcessChannelMode(QProcess::MergedChannels);
            peer.setStandardOutputFile(peerFolder + QStringLiteral("/output.txt"));
            peer.start(QStringLiteral("stdbuf"),
                       {QStringLiteral("-oL"), QStringLiteral("baresip"), QStringLiteral("-f"), peerFolder});
            QVERIFY(peer.waitForStarted(10000));
        }
        auto peerOutput = [&peerFolder]() {
            QFile file(peerFolder + QStringLiteral("/output.txt"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        auto stopPeer = qScopeGuard([&peer]() {
            if (peer.state() == QProcess::NotRunning) return;
            peer.terminate();
            if (!peer.waitForFinished(5000)) peer.kill();
        });
        if (!deskPhone)
            QTRY_COMPARE(kamailio::optionsStatus(registrar.port, registrar.aor(QStringLiteral("bob")), {}), 200);

        Program program;
        startProgram(program);
        if (QTest::currentTestFailed()) return;
        if (!deskPhone) {
            // Registered: the registrar relays a request for the account to the program, which answers it.
            QTRY_COMPARE(kamailio::optionsStatus(registrar.port, registrar.aor(QStringLiteral("alice")), {}), 200);
            // Its window carries the class that the entry's StartupWMClass names.
            const QString wmClass = mEntry.value(QStringLiteral("StartupWMClass"));
            QTRY_VERIFY2(run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                                 .contains(("\"" + wmClass + "\")").toUtf8()),
                         qPrintable(wmClass));
        }

        // bob's address at the registrar (the port of a server of the test on 127.0.0.1 in either case).
        const QString link = QStringLiteral("sip:bob@127.0.0.1:%1").arg(deskPhone ? dial.port() : registrar.port);
        // The second start that hands the link over says nothing on the console (no --verbose), and the running
        // program takes the link as a link, without a word of a command it is not.
        const QByteArray secondStart = open(link);
        QVERIFY2(secondStart.trimmed().isEmpty(), secondStart.constData());
        QVERIFY2(program.waitFor(QStringLiteral("Received command from other application: `%1`.").arg(link).toUtf8()),
                 program.output.right(3000).constData());
        QVERIFY2(!program.output.contains("This command doesn't exist"), program.output.right(3000).constData());
        if (deskPhone) {
            QTRY_COMPARE(dial.requests().size(), 1);
            const loopback::HttpRequest request = dial.requests().first();
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.path, QByteArray("/api/openapi.php/dial"));
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            QCOMPARE(body.value(QStringLiteral("dest")).toString(), QStringLiteral("bob"));
            QCOMPARE(body.value(QStringLiteral("source")).toString(), QStringLiteral("201"));
        } else {
            QTRY_VERIFY2(peerOutput().contains("Call established"), peerOutput().right(1000).constData());
            QVERIFY(peerOutput().contains("sip:alice@127.0.0.1"));
            // The main window and the calls window are each on the screen whole, their title bars included.
            const QString wmClass = mEntry.value(QStringLiteral("StartupWMClass"));
            const QRect screen(0, 0, 1280, 800);
            QString seen;
            QTRY_VERIFY2(([&]() {
                             const auto windows = programWindows(wmClass);
                             seen.clear();
                             bool inside = windows.size() == 2;
                             for (const auto &window : windows) {
                                 seen += QStringLiteral("%1 at %2,%3 %4x%5; ")
                                                 .arg(window.id)
                                                 .arg(window.frame.x())
                                                 .arg(window.frame.y())
                                                 .arg(window.frame.width())
                                                 .arg(window.frame.height());
                                 inside = inside && screen.contains(window.frame);
                             }
                             return inside;
                         }()),
                         qPrintable(seen));
            // A picture of the screen when the run asks for one (BREVANE_DESKTOP_SNAPSHOT_DIR).
            const QString pictures = qEnvironmentVariable("BREVANE_DESKTOP_SNAPSHOT_DIR");
            if (!pictures.isEmpty())
                run(QStringLiteral("gst-launch-1.0"),
                    {QStringLiteral("-q"), QStringLiteral("ximagesrc"), QStringLiteral("num-buffers=1"),
                     QStringLiteral("!"), QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("pngenc"),
                     QStringLiteral("!"), QStringLiteral("filesink"),
                     QStringLiteral("location=") + pictures + QStringLiteral("/desktop-call.png")});
        }
    }

    // What the installed program, once run, left in the session: its autostart entry (on by default), named and
    // drawn as its desktop entry and skipped once the program is gone; its configuration, whose paths name the
    // package's files whatever the working folder, and only files that are there (no authority file that the package
    // does not ship, which would override the system's).
    void whatTheInstalledProgramLeaves() {
        const QString autostart = path(QStringLiteral("config/autostart/BrevanePBX.desktop"));
        QVERIFY2(QFile::exists(autostart), qPrintable(autostart));
        const QHash<QString, QString> entry = entryValues(autostart);
        QCOMPARE(entry.value(QStringLiteral("Name")), mEntry.value(QStringLiteral("Name")));
        QCOMPARE(entry.value(QStringLiteral("Icon")), mEntry.value(QStringLiteral("Icon")));
        QCOMPARE(entry.value(QStringLiteral("TryExec")), installed(QStringLiteral("bin/BrevanePBX")));
        int code = -1;
        const QByteArray validation = run(QStringLiteral("desktop-file-validate"), {autostart}, &code);
        QVERIFY2(code == 0 && validation.trimmed().isEmpty(), validation.constData());

        QFile config(path(QStringLiteral("config/BrevanePBX/talviorc")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QByteArray text = config.readAll();
        for (const QByteArray &line : text.split('\n')) {
            if (!line.startsWith("root_ca=")) continue;
            const QString value = QString::fromUtf8(line.mid(int(qstrlen("root_ca="))));
            QVERIFY2(value.isEmpty() || (QDir::isAbsolutePath(value) && QFile::exists(value)), line.constData());
        }
        QVERIFY2(!text.contains("../"), text.constData());
    }

    // The installed program's log upload to an https server on 127.0.0.1 whose certificate an authority of the
    // test's own signed: with the configuration the installed program left, the upload is verified by the system's
    // authorities, so it is delivered where the system trusts that authority (the system's bundle with it added,
    // bound over the bundle in a mount namespace of the uploading thread's own: nothing changes on the machine) and
    // refused where it does not.
    void httpsLogUploadFromTheInstalledProgram() {
        BREVANE_REQUIRE_ROOT("the system's authorities are replaced in a mount namespace of the test's own");
        // A client that gives up on the server's certificate leaves the server writing to a closed connection.
        const auto pipeHandler = ::signal(SIGPIPE, SIG_IGN);
        auto restorePipe = qScopeGuard([pipeHandler]() { ::signal(SIGPIPE, pipeHandler); });
        const QString folder = path(QStringLiteral("upload"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/logs")));
        TlsUploadServer server("the installed program's log line", "https://logs.example.org/files/installed.log");
        QVERIFY2(server.start(folder), "the https server of the test did not start");
        const QString systemBundle = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
        QFile bundle(folder + QStringLiteral("/bundle.crt"));
        QFile system(systemBundle), authority(folder + QStringLiteral("/logs-ca.pem"));
        QVERIFY(system.open(QIODevice::ReadOnly) && authority.open(QIODevice::ReadOnly));
        QVERIFY(bundle.open(QIODevice::WriteOnly));
        bundle.write(system.readAll() + "\n" + authority.readAll());
        bundle.close();
        QFile log(folder + QStringLiteral("/logs/brevane.log"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("the installed program's log line\n");
        log.close();
        talvio::Factory::get()->setDataDir(QString(folder + QStringLiteral("/data")).toStdString());
        talvio::Core::setLogCollectionPath(QString(folder + QStringLiteral("/logs")).toStdString());
        talvio::Core::setLogCollectionPrefix("brevane");

        // One upload on a thread of its own (the upload's own thread is made from it, in its mount namespace), with
        // the SIP core on a copy of the configuration the installed program left.
        auto upload = [&](bool trusted, const QString &name) {
            auto outcome = std::make_shared<UploadOutcome>();
            QString failure;
            const QString config = folder + QLatin1Char('/') + name;
            if (!QFile::copy(path(QStringLiteral("config/BrevanePBX/talviorc")), config))
                return std::make_pair(outcome, QStringLiteral("the installed program left no configuration"));
            std::thread([&]() {
                if (trusted &&
                    (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                     ::mount(bundle.fileName().toUtf8().constData(), systemBundle.toUtf8().constData(), nullptr,
                             MS_BIND, nullptr) != 0)) {
                    failure = QStringLiteral("no mount namespace: ") + QString::fromUtf8(strerror(errno));
                    return;
                }
                auto core = talvio::Factory::get()->createCore(config.toStdString(), "", nullptr);
                core->addListener(outcome);
                core->setLogCollectionUploadServerUrl(server.url());
                core->uploadLogCollection();
                QElapsedTimer timer;
                timer.start();
                while (!outcome->done && timer.elapsed() < 60000) {
                    core->iterate();
                    QThread::msleep(10);
                }
                core->removeListener(outcome);
            }).join();
            return std::make_pair(outcome, failure);
        };

        const auto [refused, refusedFailure] = upload(false, QStringLiteral("talviorc-untrusted"));
        QVERIFY2(refusedFailure.isEmpty(), qPrintable(refusedFailure));
        QVERIFY(refused->done);
        QCOMPARE(refused->state, talvio::Core::LogCollectionUploadState::NotDelivered);
        QCOMPARE(server.uploads(), 0);

        const auto [delivered, deliveredFailure] = upload(true, QStringLiteral("talviorc-trusted"));
        QVERIFY2(deliveredFailure.isEmpty(), qPrintable(deliveredFailure));
        QVERIFY2(delivered->done && delivered->state == talvio::Core::LogCollectionUploadState::Delivered,
                 delivered->info.c_str());
        QCOMPARE(delivered->info, std::string("https://logs.example.org/files/installed.log"));
        QCOMPARE(server.uploads(), 1);
    }

    // A link that the desktop hands the program as it finds it. Not running: the desktop starts it with the link
    // (its entry's Exec line, --verbose added so that the test reads what the program says); the link waits for the
    // SIP core and the account, the user sees that the call waits, and it is placed once. Running without a
    // registered account (nothing answers at the registrar's address): the user sees that the call waits for the
    // account, with a Cancel, never that it failed; when no account registers in time the call is dropped and the
    // user told so; no call is placed later. A link that asks for what a link may not (ending calls) is refused:
    // nothing happens.
    void linkAsTheDesktopFindsTheProgram_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("not running") << QStringLiteral("not running");
        QTest::newRow("unregistered") << QStringLiteral("unregistered");
        QTest::newRow("refused") << QStringLiteral("refused");
    }

    void linkAsTheDesktopFindsTheProgram() {
        QFETCH(QString, state);
        const QString peerFolder = path(QStringLiteral("baresip-") + state.section(QLatin1Char(' '), -1));
        talvio_test::PortReservation peerPort(2, true);
        talvio_test::PortReservation silentPort;
        kamailio::Registrar registrar;
        QProcess peer;
        auto stopPeer = qScopeGuard([&peer]() {
            if (peer.state() == QProcess::NotRunning) return;
            peer.terminate();
            if (!peer.waitForFinished(5000)) peer.kill();
        });
        auto peerOutput = [&peerFolder]() {
            QFile file(peerFolder + QStringLiteral("/output.txt"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const bool registered = state != QLatin1String("unregistered");
        QString error;
        QVERIFY2(registrar.start(error), qPrintable(error));
        QVERIFY(startPeer(peer, peerFolder, registrar, peerPort));
        QTRY_COMPARE(kamailio::optionsStatus(registrar.port, registrar.aor(QStringLiteral("bob")), {}), 200);
        // Unregistered: the account's registrar is a port where nothing answers.
        writeConfiguration(accountConfiguration(registrar, registered ? registrar.port : silentPort.port()));
        const QString bob = QStringLiteral("sip:bob@127.0.0.1:%1").arg(registrar.port);

        Program program;
        if (state == QLatin1String("not running")) {
            // The desktop's entry with --verbose, in place of the installed one for this row.
            const QString entryPath = path(QStringLiteral("data/applications/")) + mEntryName;
            QFile entry(entryPath);
            QVERIFY(entry.open(QIODevice::ReadOnly));
            const QByteArray original = entry.readAll();
            entry.close();
            auto restore = qScopeGuard([&]() {
                QFile file(entryPath);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(original);
            });
            QByteArray verbose = original;
            verbose.replace("\nExec=" + mEntry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0).toUtf8(),
                            "\nExec=" + mEntry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0).toUtf8() +
                                    " --verbose");
            QVERIFY(verbose != original);
            QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
            entry.write(verbose);
            entry.close();
            // xdg-open runs the program the entry names and waits for it: it is the program here, in a process
            // group of its own, stopped with the program.
            program.process.setProcessEnvironment(environment());
            program.process.setProcessChannelMode(QProcess::MergedChannels);
            program.process.setChildProcessModifier([] { ::setpgid(0, 0); });
            program.group = true;
            program.process.start(QStringLiteral("xdg-open"), {bob});
            QVERIFY(program.process.waitForStarted(10000));
            QVERIFY2(program.waitFor("[Main] Running application"), program.output.right(3000).constData());
            QTRY_VERIFY2_WITH_TIMEOUT(peerOutput().contains("Call established"), peerOutput().right(1000).constData(),
                                      60000);
            QVERIFY(peerOutput().contains("sip:alice@127.0.0.1"));
            // The call's time counts where it is shown (the calls window, the main window's call panel), also when
            // the call was answered before the program followed it: a picture of each window of the program comes
            // to differ from the first one taken, and only in a place of a line of text's size (the clock).
            const QString wmClass = mEntry.value(QStringLiteral("StartupWMClass"));
            QTRY_COMPARE(programWindows(wmClass).size(), qsizetype(2));
            for (const auto &window : programWindows(wmClass)) {
                const QImage before = windowPicture(window.id, QStringLiteral("before-") + window.id);
                QVERIFY2(!before.isNull(), qPrintable(window.id));
                QImage after;
                QRect place;
                (void)QTest::qWaitFor(
                        [&]() {
                            after = windowPicture(window.id, QStringLiteral("after-") + window.id);
                            place = after.isNull() ? QRect() : differingPlace(before, after);
                            return !place.isEmpty();
                        },
                        brevane::test::WaitCeilingMs);
                QVERIFY2(!after.isNull(), qPrintable(window.id));
                const QString seen = QStringLiteral("window %1 (%2x%3) changed at %4,%5 %6x%7")
                                             .arg(window.id)
                                             .arg(after.width())
                                             .arg(after.height())
                                             .arg(place.x())
                                             .arg(place.y())
                                             .arg(place.width())
                                             .arg(place.height());
                QVERIFY2(!place.isEmpty() && place.width() <= 120 && place.height() <= 40, qPrintable(seen));
            }
            QVERIFY2(!program.output.contains("is not made"), program.output.right(3000).constData());
            QVERIFY2(!program.output.contains("not adding process"), program.output.right(3000).constData());
            // The package ships no factory settings: none is looked for.
            QVERIFY2(!program.output.contains("cannot read factory file"), program.output.right(3000).constData());
            // Once: a single call reached bob.
            QTest::qWait(2000);
            QCOMPARE(peerOutput().count("Call established"), qsizetype(1));
            return;
        }

        startProgram(program);
        if (QTest::currentTestFailed()) return;
        if (registered)
            QTRY_COMPARE(kamailio::optionsStatus(registrar.port, registrar.aor(QStringLiteral("alice")), {}), 200);
        if (state == QLatin1String("refused")) {
            const QString link = bob + QStringLiteral("?brevanepbx-action=bye");
            const QByteArray secondStart = open(link);
            QVERIFY2(program.waitFor("Refused"), program.output.right(3000).constData());
            QTest::qWait(2000);
            QVERIFY(!peerOutput().contains("Incoming call"));
            QVERIFY(!program.output.contains("create call with"));
            QCOMPARE(secondStart.trimmed(), QByteArray());
            return;
        }
        // Unregistered.
        const QByteArray secondStart = open(bob);
        QVERIFY2(program.waitFor("the user is told: Calling bob once connected"),
                 program.output.right(3000).constData());
        QVERIFY2(!program.output.contains("is not made"), program.output.right(3000).constData());
        QCOMPARE(secondStart.trimmed(), QByteArray());
        // No account registers within the time a call waits: dropped, and said.
        QVERIFY2(program.waitFor("is dropped, the user is told: The call to bob was not placed", 90000),
                 program.output.right(3000).constData());
        QTest::qWait(2000);
        QVERIFY(!peerOutput().contains("Incoming call"));
        QVERIFY(!program.output.contains("is not made"));
    }

    void cleanupTestCase() {
        mWindowManager.terminate();
        if (!mWindowManager.waitForFinished(5000)) mWindowManager.kill();
    }
};

QTEST_GUILESS_MAIN(DesktopLinksTest)
#include "tst_desktop_links.moc"
