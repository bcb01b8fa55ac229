#include "utils/AccessibilityHelper.hpp"
#include "utils/FocusHelper.hpp"
#include "utils/FocusNavigator.hpp"
#include "utils/providers/ImageProvider.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// Stands in for the settings singleton: the values the controls read, writable by the tests.
class TestSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString themeMainColor MEMBER mThemeMainColor NOTIFY themeMainColorChanged)
    Q_PROPERTY(bool hideSipAddresses MEMBER mHideSipAddresses NOTIFY hideSipAddressesChanged)
    Q_PROPERTY(bool videoEnabled MEMBER mVideoEnabled NOTIFY videoEnabledChanged)
    Q_PROPERTY(bool disableChatFeature MEMBER mDisableChatFeature NOTIFY disableChatFeatureChanged)
    Q_PROPERTY(bool disableMeetingsFeature MEMBER mDisableMeetingsFeature NOTIFY disableMeetingsFeatureChanged)
    Q_PROPERTY(bool hideSettings MEMBER mHideSettings NOTIFY hideSettingsChanged)
public:
    using QObject::QObject;
Q_SIGNALS:
    void themeMainColorChanged();
    void hideSipAddressesChanged();
    void videoEnabledChanged();
    void disableChatFeatureChanged();
    void disableMeetingsFeatureChanged();
    void hideSettingsChanged();

private:
    QString mThemeMainColor = QStringLiteral("black");
    bool mHideSipAddresses = false;
    bool mVideoEnabled = true;
    bool mDisableChatFeature = false;
    bool mDisableMeetingsFeature = false;
    bool mHideSettings = false;
};

// Stands in for the application object: records the screen ratio handed to it.
class TestApp : public QObject {
    Q_OBJECT
    Q_PROPERTY(double screenRatio MEMBER mScreenRatio NOTIFY screenRatioChanged)
    Q_PROPERTY(int screenRatioCalls MEMBER mScreenRatioCalls NOTIFY screenRatioChanged)
public:
    using QObject::QObject;
    Q_INVOKABLE void setScreenRatio(float ratio) {
        mScreenRatio = ratio;
        ++mScreenRatioCalls;
        Q_EMIT screenRatioChanged();
    }
Q_SIGNALS:
    void screenRatioChanged();

private:
    double mScreenRatio = 1.0;
    int mScreenRatioCalls = 0;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        // The English texts of the embedded catalogue, as the program shows them.
        auto *translator = new QTranslator(qApp);
        if (translator->load(QStringLiteral(":/data/languages/en.qm"))) QCoreApplication::installTranslator(translator);
        qmlRegisterSingletonType<TestSettings>(
                "SettingsCpp", 1, 0, "SettingsCpp",
                [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new TestSettings(engine); });
        qmlRegisterSingletonType<TestApp>("Talvio", 1, 0, "AppCpp", [](QQmlEngine *engine, QJSEngine *) -> QObject * {
            return new TestApp(engine);
        });
        qmlRegisterType<FocusHelper>("CustomControls", 1, 0, "FocusHelper");
        qmlRegisterSingletonType<AccessibilityHelper>(
                "AccessibilityHelperCpp", 1, 0, "AccessibilityHelperCpp",
                [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new AccessibilityHelper(engine); });
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(ImageProvider::ProviderId, new ImageProvider());
        engine->rootContext()->setContextProperty(QStringLiteral("FocusNavigator"), new FocusNavigator(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("applicationName"), QStringLiteral("Brevane PBX"));
        engine->rootContext()->setContextProperty(QStringLiteral("iconCatalogue"), readIconCatalogue());
    }

private:
    // The entries of the icon catalogue as "property file" pairs, read from its list.
    static QVariantList readIconCatalogue() {
        QVariantList entries;
        QFile list(QStringLiteral(QUICK_TEST_SOURCE_DIR "/../../view/Style/icons.txt"));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
        while (!list.atEnd()) {
            const QString line = QString::fromUtf8(list.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() >= 2) entries.append(QVariant(QStringList{fields[0], fields[1]}));
        }
        return entries;
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml, Setup)

#include "tst_qml.moc"
