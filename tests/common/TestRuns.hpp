#pragma once
// A test program whose functions are shared among several ctest entries (brevane_test_apart in tests/CMakeLists.txt):
// an entry of its own names the functions it runs on its command line, and the program's own entry runs every other
// function, a function added later too. That entry is told which functions run elsewhere by the environment
// (BREVANE_TEST_RUN_APART, names separated by ':'); a run with function names of its own, or without the variable,
// runs what Qt Test would run.
#include <QByteArray>
#include <QByteArrayList>
#include <QMetaMethod>
#include <QObject>
#include <QTest>

#include <cstdio>
#include <vector>

namespace brevane::test {

// Qt Test's functions of the test object, in their order: its private slots without arguments, the set-up and
// clean-up slots and the data functions left out.
inline QByteArrayList testFunctions(const QObject &test) {
    static const QByteArrayList fixtures{"initTestCase", "initTestCase_data", "cleanupTestCase", "init", "cleanup"};
    QByteArrayList found;
    const QMetaObject *meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
            method.parameterCount() != 0)
            continue;
        const QByteArray name = method.name();
        if (!fixtures.contains(name) && !name.endsWith("_data")) found << name;
    }
    return found;
}

// Runs the test as Qt Test does, every function run apart by another entry of the program left out of a run that
// names no function. A name run apart that the test does not have fails the run: the entry that names it would run
// nothing.
inline int exec(QObject &test, int argc, char *argv[]) {
    const QByteArray apart = qgetenv("BREVANE_TEST_RUN_APART");
    // Qt Test's options that take a value (which is not a function's name).
    static const QByteArrayList valued{"-o",          "-maxwarnings", "-eventdelay", "-keydelay",
                                       "-mousedelay", "-seed",        "-repeat",     "-platform",
                                       "-input",      "-import",      "-plugins",    "-translation"};
    bool namesFunctions = false;
    for (int i = 1; i < argc; ++i) {
        if (valued.contains(QByteArray(argv[i])))
            ++i;
        else if (argv[i][0] != '-')
            namesFunctions = true;
    }
    if (apart.isEmpty() || namesFunctions) return QTest::qExec(&test, argc, argv);
    const QByteArrayList functions = testFunctions(test);
    QByteArrayList left = functions;
    for (const QByteArray &name : apart.split(':')) {
        if (name.isEmpty()) continue;
        if (!functions.contains(name)) {
            std::fprintf(stderr, "FAIL!  : %s has no test function %s, which another entry runs\n",
                         test.metaObject()->className(), name.constData());
            return 1;
        }
        left.removeAll(name);
    }
    if (left.isEmpty()) {
        std::fprintf(stderr, "FAIL!  : %s: every test function runs in another entry, none is left for this one\n",
                     test.metaObject()->className());
        return 1;
    }
    std::vector<char *> arguments(argv, argv + argc);
    for (QByteArray &name : left)
        arguments.push_back(name.data());
    return QTest::qExec(&test, int(arguments.size()), arguments.data());
}

} // namespace brevane::test
