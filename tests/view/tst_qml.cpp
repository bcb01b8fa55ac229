/*
 * Runs the QML test cases against real SIP cores. Qt Quick Test calls the setup slots by name:
 * types are registered and the cores started before any engine exists, each new engine then
 * receives its context properties, and the cores stop after the last test.
 */
#include "RealCores.hpp"
#include "ViewTestSupport.hpp"

#include <QFile>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        ViewTestSupport::registerTypes();
        ViewTestSupport::registerLoginStandIn();
        ViewTestSupport::registerAccountTypes();
        // No test is running yet that could fail, so the whole process is aborted here.
        if (!mCores.start()) qFatal("The SIP cores did not start");
    }
    void cleanupTestCase() { mCores.stop(); }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        // The context only borrows the pointer; this object keeps ownership of the cores.
        engine->rootContext()->setContextProperty(QStringLiteral("realCores"), &mCores);
        engine->rootContext()->setContextProperty(QStringLiteral("iconCatalogue"), readIconCatalogue());
        // Where the page tests save pictures of what they show, when asked (BREVANE_QML_SNAPSHOT_DIR).
        engine->rootContext()->setContextProperty(QStringLiteral("snapshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("BREVANE_QML_SNAPSHOT_DIR")));
    }

private:
    RealCores mCores;

    // The entries of the icon catalogue as "property file" pairs, read from its list.
    static QVariantList readIconCatalogue() {
        QVariantList entries;
        QFile list(QStringLiteral(QUICK_TEST_SOURCE_DIR "/../../view/Style/icons.txt"));
        // An unreadable list yields an empty catalogue, not an error.
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
        while (!list.atEnd()) {
            const QString line = QString::fromUtf8(list.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A line "call  call.svg extra" gives the nested pair [call, call.svg]; a line with
            // one field is skipped.
            if (fields.size() >= 2) entries.append(QVariant(QStringList{fields[0], fields[1]}));
        }
        return entries;
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml, Setup)

#include "tst_qml.moc"
