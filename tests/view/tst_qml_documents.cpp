#include "ViewTestSupport.hpp"
#include "app/EnumsToString.hpp"
#include "app/QmlTypes.hpp"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// Every document of the module compiles, with the types the program registers: the build embeds the documents as
// source without compiling them, so a syntax error, an unknown type or property, or a duplicate name or value in any
// document, shown or not by the other tests, fails here.
class QmlDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ViewTestSupport::registerTypes();
        ViewTestSupport::registerLoginStandIn();
        registerTalvioTypes("Talvio");
        qmlRegisterSingletonType<EnumsToString>(
                "EnumsToStringCpp", 1, 0, "EnumsToStringCpp",
                [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new EnumsToString(engine); });
    }

    void everyDocumentCompiles() {
        // A warning while compiling (such as a signal parameter used without being declared) is a fault too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlEngine engine;
        ViewTestSupport::prepareEngine(&engine);
        QStringList failures;
        int documents = 0;
        QDirIterator it(QStringLiteral(":/qt/qml/Talvio/view"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QUrl url(QStringLiteral("qrc") + it.next());
            ++documents;
            QQmlComponent component(&engine, url, QQmlComponent::PreferSynchronous);
            QTRY_VERIFY(!component.isLoading());
            if (component.isError()) failures << component.errorString().trimmed();
        }
        QVERIFY2(documents > 100, qPrintable(QStringLiteral("only %1 documents found").arg(documents)));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // The developer windows (snippets that place calls and sign in at will) belong to the tests, not to the program's
    // module.
    void noDeveloperWindows() {
        QStringList found;
        QDirIterator it(QStringLiteral(":/qt/qml/Talvio"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral("/Prototype/")) || path.endsWith(QStringLiteral("Prototype.qml")) ||
                path.contains(QStringLiteral("/view/Test/")))
                found << path;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // A broken document is reported: the check above would otherwise pass on an engine that compiles nothing.
    void brokenDocumentFails() {
        QQmlEngine engine;
        ViewTestSupport::prepareEngine(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: 1; width: 2 }\n", QUrl(QStringLiteral("file:///Broken.qml")));
        QVERIFY(component.isError());
        QVERIFY2(component.errorString().contains(QStringLiteral("Property value set multiple times")),
                 qPrintable(component.errorString()));
    }
};

QTEST_MAIN(QmlDocumentsTest)

#include "tst_qml_documents.moc"
