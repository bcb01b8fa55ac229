// The main of a test folder's program: "<program> <test> [Qt Test arguments...]" runs one registered test.
#include "common/TestMain.hpp"

#include "bridge/Thread.hpp"

#include <QFileInfo>
#include <QMap>
#include <cstdio>
#include <vector>

namespace {
QMap<QString, brevane::test::Runner> &registry() {
    static QMap<QString, brevane::test::Runner> tests;
    return tests;
}
QString gCurrent;
int gExpectedThreadCheckFailures = 0;
} // namespace

brevane::test::Registration::Registration(const char *sourceFile, Runner runner) {
    registry().insert(QFileInfo(QString::fromUtf8(sourceFile)).completeBaseName(), runner);
}

QString brevane::test::currentTestName() { return gCurrent; }

void brevane::test::expectThreadCheckFailures(int count) { gExpectedThreadCheckFailures = count; }

int main(int argc, char *argv[]) {
    const auto &tests = registry();
    if (argc < 2 || !tests.contains(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "Usage: %s <test> [test arguments]\nTests:\n", argc > 0 ? argv[0] : "tests");
        for (auto it = tests.cbegin(); it != tests.cend(); ++it)
            std::fprintf(stderr, "  %s\n", qPrintable(it.key()));
        return 2;
    }
    gCurrent = QString::fromLocal8Bit(argv[1]);
    // The test sees the program name, then its own arguments; its settings and files go under its own name.
    std::vector<char *> arguments{argv[0]};
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    QCoreApplication::setApplicationName(gCurrent);
    int testArgc = int(arguments.size()) - 1;
    const int result = tests.value(gCurrent)(testArgc, arguments.data());
    // A call made on the wrong thread fails the test, even when every check of the test itself passed.
    const int failures = Thread::getViolationCount() - gExpectedThreadCheckFailures;
    if (failures > 0) {
        std::fprintf(stderr, "FAIL!  : %s made %d call(s) on the wrong thread (see \"[Thread] Not processing\")\n",
                     qPrintable(gCurrent), failures);
        return result != 0 ? result : 1;
    }
    return result;
}
