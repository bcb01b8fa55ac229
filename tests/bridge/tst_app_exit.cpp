// A function posted to the application object and never run, holding a core, is dropped with the application: the
// core's release must not post again inside Qt's clean-up (which would never return). The test is its own program,
// as it destroys its application object; a hang is caught by the test's time-out.
#include "bridge/DeleteLater.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QSharedPointer>
#include <QThread>
#include <cstdio>

int main(int argc, char *argv[]) {
    QPointer<QObject> watched;
    {
        QCoreApplication app(argc, argv);
        QSharedPointer<QObject> core(new QObject(), &deleteLaterWhileRunning);
        watched = core.data();
        // Posted from another thread, as the SIP-core thread does, and never run: the loop does not start again.
        QThread *poster = QThread::create([&core]() {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [held = core]() { Q_UNUSED(held) });
        });
        poster->start();
        poster->wait();
        delete poster;
        core.reset();
    }
    // The application went without hanging; the core was left to the end of the process.
    std::printf("PASS: the application went with a posted function holding a core (%s)\n",
                watched ? "core left to the process's end" : "core deleted");
    return 0;
}
