#include "ViewTestSupport.hpp"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// The controls test window (a developer window of the tests, not of the program's module):
// every control of the module, loaded with the program's registrations; any warning of a
// document fails the test. With BREVANE_CONTROLS_SNAPSHOT
// set to a file name, the rendered window is saved there to be looked at.
class ControlsWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ViewTestSupport::registerTypes(); }

    void loadsWithoutWarnings() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlApplicationEngine engine;
        ViewTestSupport::prepareEngine(&engine);
        engine.load(QUrl::fromLocalFile(QStringLiteral(BREVANE_CONTROLS_DIR "/ItemsTest.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Test"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(1500);
        const QString snapshot = qEnvironmentVariable("BREVANE_CONTROLS_SNAPSHOT");
        if (!snapshot.isEmpty()) {
            // Tall enough to show every row at once.
            auto *column = window->findChild<QQuickItem *>(QStringLiteral("itemsColumn"));
            QVERIFY(column);
            window->resize(960, int(column->implicitHeight()) + 20);
            QTest::qWait(500);
            QVERIFY(window->grabWindow().save(snapshot));
        }
    }

    void randomRectangleColours() {
        QQmlEngine engine;
        ViewTestSupport::prepareEngine(&engine);
        QQmlComponent component(&engine,
                                QUrl::fromLocalFile(QStringLiteral(BREVANE_CONTROLS_DIR "/RectangleTest.qml")));
        std::unique_ptr<QObject> first(component.create());
        QVERIFY2(first, qPrintable(component.errorString()));
        QCOMPARE(first->property("opacity").toDouble(), 0.2);
        // Three parts from 0 to 254 in lower-case hexadecimal without leading zeros.
        const QRegularExpression format(QStringLiteral("^#[0-9a-f]{3,6}$"));
        QSet<QString> drawn;
        for (int i = 0; i < 20; ++i) {
            QVariant colour;
            QVERIFY(QMetaObject::invokeMethod(first.get(), "genRandomColor", Q_RETURN_ARG(QVariant, colour)));
            QVERIFY2(format.match(colour.toString()).hasMatch(), qPrintable(colour.toString()));
            drawn.insert(colour.toString());
        }
        QVERIFY(drawn.size() > 1);
    }
};

QTEST_MAIN(ControlsWindowTest)

#include "tst_controls_window.moc"
