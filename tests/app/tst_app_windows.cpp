#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// The members of the main and calls window documents that the application calls by name.
class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("applicationName"), QStringLiteral("Brevane"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_app_windows, Setup)

#include "tst_app_windows.moc"
