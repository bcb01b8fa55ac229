#pragma once

// Every test source of a test folder is compiled into the folder's one test program, with this header first. The
// Qt Test entry points (QTEST_MAIN and its kin) then register the test under its source file's name instead of
// defining main; the program's main (TestMain.cpp) runs the test named by its first argument, so each test still
// runs in a process of its own and CTest reports it on its own.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest>

#include "TestRuns.hpp"
#include "TestWaits.hpp"

#include <functional>
#include <memory>
#include <string>

namespace brevane::test {
using Runner = int (*)(int argc, char *argv[]);

// Registers a test under the base name of its source file (without folder and extension).
struct Registration {
    Registration(const char *sourceFile, Runner runner);
};

// The name of the test this process runs (what a test gives its own child processes as first argument).
QString currentTestName();

// Tells the program that the running test makes this many thread-check failures on purpose.
void expectThreadCheckFailures(int count);
} // namespace brevane::test

#define BREVANE_TEST_JOIN2(a, b) a##b
#define BREVANE_TEST_JOIN(a, b) BREVANE_TEST_JOIN2(a, b)

// A test source that writes its own main names it with BREVANE_TEST_ENTRY(function) after defining it. The names it
// declares are unique in the unit, as several test sources may be compiled as one unit.
#define BREVANE_TEST_ENTRY(function)                                                                                   \
    static const brevane::test::Registration BREVANE_TEST_JOIN(brevaneTestRegistration, __COUNTER__)(__FILE__,         \
                                                                                                     function);

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                            \
    namespace BREVANE_TEST_JOIN(brevaneTestEntry, __COUNTER__) {                                                       \
        static int brevaneTestMain(int argc, char *argv[]) {                                                           \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                         \
            __VA_ARGS__                                                                                                \
            int result = 0;                                                                                            \
            {                                                                                                          \
                TestObject tc;                                                                                         \
                QTEST_SET_MAIN_SOURCE_PATH                                                                             \
                result = brevane::test::exec(tc, argc, argv);                                                          \
            }                                                                                                          \
            /* Functions posted to the application still run: dropped at its destruction, they would release the */    \
            /* cores they hold inside Qt's clean-up, where a core's deleter posts and locks up. */                     \
            QCoreApplication::sendPostedEvents();                                                                      \
            return result;                                                                                             \
        }                                                                                                              \
        BREVANE_TEST_ENTRY(brevaneTestMain)                                                                            \
    }
