#include "app/App.hpp"
#include "app/AppDeps.hpp"
#include "bridge/Termination.hpp"
#include "bridge/Thread.hpp"
#include "bridge/compat/QtCompat.hpp"

#include <QDebug>
#include <QSocketNotifier>
#include <QSurfaceFormat>
#include <QtQml/qqmlextensionplugin.h>
#include <clocale>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include "notifications/DesktopNotificationManagerCompat.hpp"
#include <QUuid>
#include <objbase.h>
#endif

#include <QThread>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

namespace {
#ifdef Q_OS_WIN
// The toast identity and the COM class of the toast activator.
const std::wstring AppUserModelId = L"Brevane PBX";
const QUuid ActivatorClassId(QStringLiteral("{FC946101-E4AB-4EA4-BC2E-C7F4D72B89AC}"));
#endif

#ifdef Q_OS_UNIX
// SIGTERM and SIGINT end the GUI loop the way the tray's "Quit" does, so the
// orderly shutdown (App::clean) runs; should the program still be there a few seconds later (a thread busy or
// stuck), the guard saves the configuration and ends it (bridge/Termination.hpp).
int gSignalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const int saved = errno;
    termination::requested();
    char byte = 1;
    [[maybe_unused]] auto written = ::write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

void installTerminationHandlers(QObject *parent) {
    termination::install();
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
    auto notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [](QSocketDescriptor fd) {
        char byte = 0;
        [[maybe_unused]] auto got = ::read(int(fd), &byte, 1);
        qInfo() << "[Main] Termination requested";
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
#endif
} // namespace

int main(int argc, char *argv[]) {
    Thread::configureAllocator();
    // In front of the process's log handler: the step of the font fallback that Qt 6.4 reports as a warning is none.
    installFontFallbackFilter();
    qInfo() << "Thread ID:" << QThread::currentThreadId();
#ifdef Q_OS_WIN
    APTTYPE apartmentType = APTTYPE_CURRENT;
    APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
    CoGetApartmentType(&apartmentType, &qualifier);
    qInfo() << "ApartmentType BEFORE CoInitializeEx:" << int(apartmentType);
    HRESULT comResult = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    qInfo() << "CoInitializeEx STA result:" << Qt::hex << comResult;
    // The toast notifications of Windows need the program registered; the freedesktop notification service takes
    // the program's name with every notification.
    if (auto result =
                DesktopNotificationManagerCompat::RegisterAumidAndComServer(AppUserModelId, ActivatorClassId, nullptr);
        result < 0)
        qWarning() << "RegisterAumidAndComServer failed:" << Qt::hex << result;
#endif

    qDebug().noquote() << "[Main] Setting ShareOpenGLContexts";
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    qDebug().noquote() << "[Main] Disabling VSync";
    auto format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    qDebug().noquote() << "[Main] Disabling QML disk cache";
    qputenv("QML_DISABLE_DISK_CACHE", "true");
    qDebug().noquote() << "[Main] Setting application to UTF8";
    if (!std::setlocale(LC_CTYPE, ".UTF8")) std::setlocale(LC_CTYPE, "C.UTF-8");

    // Help, version and command-line errors end the process while the application object is
    // built; such a run opens no window, so it must not depend on a display being there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        if (!App::argumentsEndProcess(arguments)) {
            // Without a display the windowing system cannot start: say so plainly instead of aborting.
            std::fputs("BrevanePBX: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it under "
                       "xvfb-run, or with QT_QPA_PLATFORM=offscreen for a headless run that still registers and "
                       "answers commands.\n",
                       stderr);
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    qDebug().noquote() << "[Main] Creating application";
    auto app = App::create(argc, argv);

#ifdef Q_OS_WIN
    if (auto result = DesktopNotificationManagerCompat::RegisterActivator(); result < 0)
        qWarning() << "RegisterActivator failed:" << Qt::hex << result;
#endif

    if (app->isSecondary()) {
        qDebug().noquote() << "[Main] Sending command from secondary application";
        const bool delivered = app->sendCommand(true);
        if (delivered)
            qInfo() << QStringLiteral("[Main] Running secondary app success. Kill it now.");
        else
            qCritical() << "[Main] The running instance did not take the command line. Giving up.";
        app->clean();
        app.reset();
        return delivered ? 0 : 1;
    }

#ifdef Q_OS_UNIX
    installTerminationHandlers(app.get());
#endif

    qDebug().noquote() << "[Main] Preparing application's connections";
    app->setSelf(app);
    qDebug().noquote() << "[Main] Initializing core for primary application";
    app->initCore();

    int result = 0;
    do {
        qDebug().noquote() << "[Main] Sending command from primary application";
        app->sendCommand(true);
        qInfo().noquote() << "[Main] Running application";
        result = app->exec();
    } while (result == 1000);

    const QString exitText = QStringLiteral("[Main] Exiting app with the code : %1").arg(result);
    if (result == 0)
        qInfo().noquote() << exitText;
    else
        qWarning().noquote() << exitText;
    app->clean();
    app.reset();
#ifdef Q_OS_UNIX
    termination::finished();
#endif
    return result;
}
