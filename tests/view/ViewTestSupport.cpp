// What the tests of QML documents need of the application (ViewTestSupport.hpp), compiled once for all of them: the
// type registrations instantiate many templates, which each test's own unit would compile again.
#include "ViewTestSupport.hpp"

#include "bridge/AppAccess.hpp"
#include "bridge/AppContext.hpp"

#include <QPointer>
#include <QQuickWindow>

namespace ViewTestSupport {

// Before any engine exists. A runner that gives the documents the program's own settings object as SettingsCpp
// registers it itself and passes false.
// constants, when given, makes the ConstantsCpp singleton instead of the program's (a test that switches the build
// constants on).
void registerTypes(bool settingsStandIn, QObject *(*constants)(QQmlEngine *)) {
    // Qt Test makes its shared event loop object, a child of the application, when a test first fails. A failure
    // raised on the SIP-core thread (a warning there under failOnWarning) would make it there, against a parent of
    // this thread: made here first, it stays on this thread.
    QTestEventLoop::instance();
    TalvioEnums::registerEnumTypes();
    qmlRegisterType<VariantObject>("Talvio", 1, 0, "VariantObject");
    qmlRegisterType<VariantList>("Talvio", 1, 0, "VariantList");
    qmlRegisterSingletonType<ProfileAvatarStore>("Talvio", 1, 0, "ProfileAvatarsCpp", [](QQmlEngine *, QJSEngine *) {
        auto store = ProfileAvatarStore::instance();
        QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
        return store;
    });
    qmlRegisterType<DashRectangle>("Talvio", 1, 0, "DashRectangle");
    qmlRegisterType<ScreenProxy>("Talvio", 1, 0, "ScreenProxy");
    qmlRegisterUncreatableType<ScreenList>("Talvio", 1, 0, "ScreenList", QStringLiteral("Uncreatable"));
    qmlRegisterType<RecorderGui>("Talvio", 1, 0, "RecorderGui");
    qmlRegisterType<SoundPlayerGui>("Talvio", 1, 0, "SoundPlayerGui");
    qmlRegisterType<FPSCounter>("Talvio", 1, 0, "FPSCounter");
    qmlRegisterType<PayloadTypeProxy>("Talvio", 1, 0, "PayloadTypeProxy");
    qmlRegisterUncreatableType<PayloadTypeGui>("Talvio", 1, 0, "PayloadTypeGui", QStringLiteral("Uncreatable"));
    qmlRegisterUncreatableType<CallGui>("Talvio", 1, 0, "CallGui", QStringLiteral("Uncreatable"));
    qmlRegisterType<CallHolder>("Talvio", 1, 0, "CallHolder");
    qmlRegisterType<CallProxy>("Talvio", 1, 0, "CallProxy");
    qmlRegisterType<CameraGui>("Talvio", 1, 0, "CameraGui");
    qmlRegisterType<AccountProxy>("Talvio", 1, 0, "AccountProxy");
    registerChatTypes("Talvio");
    qmlRegisterType<ParticipantDeviceProxy>("Talvio", 1, 0, "ParticipantDeviceProxy");
    qmlRegisterType<ParticipantProxy>("Talvio", 1, 0, "ParticipantProxy");
    qmlRegisterType<ConferenceInfoProxy>("Talvio", 1, 0, "ConferenceInfoProxy");
    qmlRegisterType<ConferenceInfoGui>("Talvio", 1, 0, "ConferenceInfoGui");
    qmlRegisterUncreatableType<ConferenceInfoCore>("Talvio", 1, 0, "ConferenceInfoCore", QStringLiteral("Uncreatable"));
    qmlRegisterType<TimeZoneProxy>("Talvio", 1, 0, "TimeZoneProxy");
    qmlRegisterUncreatableType<TimeZoneModel>("Talvio", 1, 0, "TimeZoneModel", QStringLiteral("Uncreatable"));
    qmlRegisterType<PhoneNumberProxy>("Talvio", 1, 0, "PhoneNumberProxy");
    qmlRegisterUncreatableType<PhoneNumber>("Talvio", 1, 0, "PhoneNumber", QStringLiteral("Uncreatable"));
    qmlRegisterType<FriendGui>("Talvio", 1, 0, "FriendGui");
    qmlRegisterUncreatableType<FriendCore>("Talvio", 1, 0, "FriendCore", QStringLiteral("Uncreatable"));
    qmlRegisterType<MagicSearchList>("Talvio", 1, 0, "MagicSearchList");
    qmlRegisterType<MagicSearchProxy>("Talvio", 1, 0, "MagicSearchProxy");
    qmlRegisterType<CallHistoryProxy>("Talvio", 1, 0, "CallHistoryProxy");
    qmlRegisterUncreatableType<CallHistoryGui>("Talvio", 1, 0, "CallHistoryGui", QStringLiteral("Uncreatable"));
    // The English texts of the embedded catalogue, as the program shows them.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral(":/data/languages/en.qm"))) QCoreApplication::installTranslator(translator);
    if (settingsStandIn)
        qmlRegisterSingletonType<TestSettings>(
                "SettingsCpp", 1, 0, "SettingsCpp",
                [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new TestSettings(engine); });
    qmlRegisterSingletonType<TestApp>("Talvio", 1, 0, "AppCpp",
                                      [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new TestApp(engine); });
    qmlRegisterType<FocusHelper>("CustomControls", 1, 0, "FocusHelper");
    if (constants)
        qmlRegisterSingletonType<Constants>(
                "ConstantsCpp", 1, 0, "ConstantsCpp",
                [constants](QQmlEngine *engine, QJSEngine *) -> QObject * { return constants(engine); });
    else
        qmlRegisterSingletonType<Constants>(
                "ConstantsCpp", 1, 0, "ConstantsCpp",
                [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new Constants(engine); });
    qmlRegisterSingletonType<QmlUtils>("UtilsCpp", 1, 0, "UtilsCpp", [](QQmlEngine *engine, QJSEngine *) -> QObject * {
        return new QmlUtils(engine);
    });
    qmlRegisterSingletonType<DesktopTools>(
            "DesktopToolsCpp", 1, 0, "DesktopToolsCpp",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new DesktopTools(engine); });
    qmlRegisterSingletonType<AccessibilityHelper>(
            "AccessibilityHelperCpp", 1, 0, "AccessibilityHelperCpp",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new AccessibilityHelper(engine); });
}

// The sign-in and account-creation service stand-ins, for runners without a SIP core.
void registerLoginStandIn() {
    qmlRegisterSingletonType<TestRegisterPage>(
            "Talvio", 1, 0, "RegisterPageCpp",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new TestRegisterPage(engine); });
    qmlRegisterSingletonType<TestLoginPage>(
            "Talvio", 1, 0, "LoginPageCpp",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new TestLoginPage(engine); });
}

// For the documents that run over a SIP core: the account types its account list gives them.
void registerAccountTypes() {
    qmlRegisterType<AccountGui>("Talvio", 1, 0, "AccountGui");
    qmlRegisterUncreatableType<AccountCore>("Talvio", 1, 0, "AccountCore", QStringLiteral("Uncreatable"));
    qmlRegisterType<AccountDeviceProxy>("Talvio", 1, 0, "AccountDeviceProxy");
    qmlRegisterType<AccountDeviceGui>("Talvio", 1, 0, "AccountDeviceGui");
}

void actAsApplication(AppContext *context, QQuickWindow *window) {
    AppContext::install(window ? context : nullptr);
    if (!window) {
        AppAccess::reset();
        return;
    }
    AppAccess access;
    QPointer<QQuickWindow> guarded(window);
    access.mainWindow = [guarded]() { return guarded.data(); };
    AppAccess::install(access);
}

void prepareEngine(QQmlEngine *engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The project's test case (module BrevaneTest), which the test documents import after QtTest.
    engine->addImportPath(QString::fromUtf8(testQmlImportPath()));
    // The image providers of the application's engine.
    engine->addImageProvider(ImageProvider::ProviderId, new ImageProvider());
    engine->addImageProvider(EmojiProvider::ProviderId, new EmojiProvider());
    engine->addImageProvider(AvatarProvider::ProviderId, new AvatarProvider());
    engine->addImageProvider(ScreenProvider::ProviderId, new ScreenProvider());
    engine->addImageProvider(WindowProvider::ProviderId, new WindowProvider());
    engine->addImageProvider(WindowIconProvider::ProviderId, new WindowIconProvider());
    engine->addImageProvider(ThumbnailProvider::ProviderId, new ThumbnailProvider());
    engine->rootContext()->setContextProperty(QStringLiteral("FocusNavigator"), new FocusNavigator(engine));
    engine->rootContext()->setContextProperty(QStringLiteral("applicationName"), QStringLiteral("Brevane PBX"));
    engine->rootContext()->setContextProperty(QStringLiteral("programObjects"), new ProgramObjects(engine));
}

} // namespace ViewTestSupport
