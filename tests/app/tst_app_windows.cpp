#include "../view/ViewTestSupport.hpp"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// The members of the main and calls window documents that the application calls by name. The module's popups
// and dialogs of the windows read the settings, the helpers and the icons that the view tests provide.
class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() { ViewTestSupport::registerTypes(); }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("applicationName"), QStringLiteral("Brevane"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_app_windows, Setup)

#include "tst_app_windows.moc"
