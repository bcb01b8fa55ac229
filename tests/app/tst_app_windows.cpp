#include "../view/ViewTestSupport.hpp"
#include "bridge/AppAccess.hpp"
#include "provisioning/UpdateManager.hpp"

#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// The update check's offer of a new version, made in the window the test gives as the program's main window: the
// manager's own question, not a stand-in for it; its installation is only noted.
class OfferingUpdateManager : public UpdateManager {
    Q_OBJECT
    Q_PROPERTY(bool installAsked READ installAsked NOTIFY installAskedChanged)
public:
    using UpdateManager::UpdateManager;
    Q_INVOKABLE void offer(QQuickWindow *window, const QString &version) {
        mWindow = window;
        AppAccess::install({[this]() -> QQuickWindow * { return mWindow; }, {}, {}, {}, {}});
        offeredVersion = version;
        releaseNotes = QStringLiteral("Fixes");
        promptShown = false;
        showUpdatePrompt();
    }
    bool installAsked() const { return installRequested; }
Q_SIGNALS:
    void installAskedChanged();

protected:
    void tryInstall() override { Q_EMIT installAskedChanged(); }

private:
    QPointer<QQuickWindow> mWindow;
};

// The members of the main and calls window documents that the application calls by name. The module's popups
// and dialogs of the windows read the settings, the helpers and the icons that the view tests provide.
class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() { ViewTestSupport::registerTypes(); }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("applicationName"), QStringLiteral("Brevane"));
        engine->rootContext()->setContextProperty(QStringLiteral("updateManager"), new OfferingUpdateManager(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("snapshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("BREVANE_WINDOWS_SNAPSHOT_DIR")));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_app_windows, Setup)

#include "tst_app_windows.moc"
