#pragma once

// Headers of the tests that are programs of their own, compiled once per test folder.

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest>

#include "TestRuns.hpp"
#include "TestWaits.hpp"

#include <memory>
#include <string>

// Qt Test's main, the functions that entries of their own run (brevane_test_apart) left out of the program's own entry
// (common/TestRuns.hpp), as in the folders' programs.
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                            \
    int main(int argc, char *argv[]) {                                                                                 \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return brevane::test::exec(tc, argc, argv);                                                                    \
    }
