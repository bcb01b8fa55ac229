#pragma once
// openbox, the window manager of the tests that need one on their X server, started and waited for until it takes
// windows. It names its check window on the root (_NET_SUPPORTING_WM_CHECK) early in its start, before it listens to
// the X server: a window that asks to be shown meanwhile has its request read during the start and handled only
// when something more comes from the server, which in a quiet test is never (the window stays unmapped and unmanaged;
// on a busy machine a program started as soon as the check window is there meets that now and then). The command
// given with --startup runs once openbox listens: its line in openbox's output is the sign that it runs.

#include "common/TestWaits.hpp"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace windowmanager {

inline constexpr char RunsLine[] = "brevane-test: the window manager runs";

// Starts openbox in the process (its output and errors merged, its environment as the caller set it) and waits for
// the sign that it takes windows; false, with what openbox said, when it did not start or ended first, or when the
// sign did not come within the ceiling.
inline bool start(QProcess &process, QString &error, int ceilingMs = brevane::test::WaitCeilingMs) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openbox"), {QStringLiteral("--startup"), QStringLiteral("echo ") + RunsLine});
    if (!process.waitForStarted(ceilingMs)) {
        error = QStringLiteral("openbox (scripts/setup installs it) did not start");
        return false;
    }
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    while (!output.contains(RunsLine) && process.state() == QProcess::Running && timer.elapsed() < ceilingMs) {
        process.waitForReadyRead(int(qMax<qint64>(1, ceilingMs - timer.elapsed())));
        output += process.readAll();
    }
    if (output.contains(RunsLine)) return true;
    error = QStringLiteral("openbox did not come to run (%1); its output: %2")
                    .arg(process.state() == QProcess::Running ? QStringLiteral("still starting")
                                                              : QStringLiteral("it ended"),
                         QString::fromLocal8Bit(output + process.readAll()));
    return false;
}

} // namespace windowmanager
