#pragma once
// Parts of tests that only root can run (a client of another user, a file or socket of another owner, a process that
// changes its identity). On a developer's machine they are skipped when the tests do not run as root; in continuous
// integration (CI set, as CI services and .ci/run set it), where the tests run as root, such a run fails instead, so
// that a CI that stopped running them says so.

#include <QByteArray>
#include <QtTest>
#include <unistd.h>

namespace brevane::test {
// Whether this run is continuous integration's.
inline bool inContinuousIntegration() {
    const QByteArray ci = qgetenv("CI");
    return !ci.isEmpty() && ci != "0" && ci != "false";
}
} // namespace brevane::test

#define BREVANE_REQUIRE_ROOT(reason)                                                                                   \
    do {                                                                                                               \
        if (::geteuid() != 0) {                                                                                        \
            if (brevane::test::inContinuousIntegration()) QFAIL("continuous integration runs as root: " reason);       \
            QSKIP(reason);                                                                                             \
        }                                                                                                              \
    } while (false)
