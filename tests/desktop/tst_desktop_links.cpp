// Links that the desktop hands the program, end to end: the desktop entry as the package installs it (the build
// installed with DESTDIR into the test's folder), in an XDG data home of the test's own whose link handlers
// are refreshed as the package's scripts refresh the system's (update-desktop-database). xdg-mime names the entry
// for every scheme it declares; the installed program runs (on the X server of xvfb-run, managed by openbox as by a
// desktop, its window of the class the entry names); xdg-open of a SIP link reaches it through a second start, which
// hands the link over, and the program calls: a SIP call to baresip, registered at a kamailio on 127.0.0.1 as the
// program is, with its windows whole on the screen, or, in desk-phone (CTI) mode, the PBX's click-to-dial request to
// a server of the test on 127.0.0.1.
#include "common/KamailioRegistrar.hpp"
#include "common/LoopbackHttpServer.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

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
    // on the path, the X server of xvfb-run, no session bus (the program runs without).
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
        bool waitFor(const QByteArray &text) {
            QElapsedTimer timer;
            timer.start();
            while (!output.contains(text) && timer.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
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

    // xdg-open of the link, as a browser or a mail program hands it to the desktop.
    void open(const QString &link) {
        int code = -1;
        const QByteArray output = run(QStringLiteral("xdg-open"), {link}, &code);
        QVERIFY2(code == 0, output.constData());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        // A window manager that places windows where they ask to be and draws their decorations, as the desktops of
        // X11 sessions do.
        mWindowManager.setProcessEnvironment(environment());
        mWindowManager.setProcessChannelMode(QProcess::MergedChannels);
        mWindowManager.start(QStringLiteral("openbox"), {});
        QVERIFY2(mWindowManager.waitForStarted(10000), "openbox (scripts/setup installs it) did not start");
        QTRY_VERIFY(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                            .contains("window id"));
        for (const char *sub : {"home", "data/applications", "config", "cache", "runtime", "tmp"})
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(sub))));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
        talvio_test::PortReservation peerPort(2);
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
        open(link);
        QVERIFY2(program.waitFor(QStringLiteral("Received command from other application: `%1`.").arg(link).toUtf8()),
                 program.output.right(3000).constData());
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

    void cleanupTestCase() {
        mWindowManager.terminate();
        if (!mWindowManager.waitForFinished(5000)) mWindowManager.kill();
    }
};

QTEST_GUILESS_MAIN(DesktopLinksTest)
#include "tst_desktop_links.moc"
