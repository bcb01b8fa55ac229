#pragma once

// The waits for an event of the C++ tests that name no ceiling (QTRY_VERIFY, QTRY_VERIFY2, QTRY_COMPARE) take a
// generous one instead of Qt's 5 s, which a loaded machine (CI's two processors running several test programs at
// once, each a few times slower than alone) exceeds for events that take a second or two alone. A wait still ends as
// soon as its event comes; a ceiling that a test names (the _WITH_TIMEOUT forms) is kept as it is. The QML tests have
// the same default (common/qml/BrevaneTest/TestCase.qml).
//
// Included first in every test unit: by the folder programs' and the standalone programs' precompiled headers, and
// forced on the other programs of their own (tests/CMakeLists.txt).

#include <QTest>

namespace brevane::test {
// The ceiling of a wait that names none, in milliseconds.
inline constexpr int WaitCeilingMs = 30000;
} // namespace brevane::test

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, brevane::test::WaitCeilingMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                                          \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, brevane::test::WaitCeilingMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, brevane::test::WaitCeilingMs)
