// What "Save" confirms, as the user gives it in the program's main window: the application object of this process,
// registered at a kamailio on 127.0.0.1, opens the settings and the troubleshooting page, switches a setting and
// saves. The configuration file on disk holds the value when the confirmation shows (what a process killed then
// leaves behind); a codec switched on is on in a SIP core made from that file and across the program's restart of
// its SIP core; the
// troubleshooting page's Save saves and confirms as the other pages do. A remote configuration applied from the
// advanced page (an https server of the test on 127.0.0.1) leaves the window on that page throughout, saying it was
// applied and then that the registration came back, with nothing counted as edited.
// With BREVANE_APP_SNAPSHOT_DIR set, the test saves pictures of the window there.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "common/FakePbx.hpp"
#include "common/KamailioRegistrar.hpp"
#include "settings/SettingsCore.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
QString gCertificateFolder;
} // namespace

class SettingsSavedTest : public QObject {
    Q_OBJECT

    kamailio::Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mAccount;

    static App *app() { return App::getInstance(); }
    static QQuickWindow *window() { return app()->getMainWindow(); }

    // The configuration file as it is on disk now: what a process killed now leaves for its next start.
    static std::shared_ptr<talvio::Config> onDisk() {
        return std::make_shared<talvio::Config>(Paths::getConfigFilePath().toStdString(), std::string());
    }

    // The descriptions of the information popups the main window shows, oldest first.
    static QStringList popups() {
        QStringList texts;
        for (const QVariant &popup : window()->property("popupList").toList())
            if (auto object = popup.value<QObject *>()) texts << object->property("description").toString();
        return texts;
    }
    static void closePopups() {
        for (const QVariant &popup : window()->property("popupList").toList())
            if (auto object = popup.value<QObject *>()) QMetaObject::invokeMethod(object, "close");
        QTRY_VERIFY(window()->property("popupList").toList().isEmpty());
    }

    static void snap(const char *name) {
        const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR");
        if (folder.isEmpty()) return;
        QTest::qWait(700);
        QVERIFY(window()->grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name) + QLatin1String(".png"))));
    }

    static void runOnSipThread(const std::function<void()> &function) {
        QMetaObject::invokeMethod(CoreModel::getInstance().get(), function, Qt::BlockingQueuedConnection);
    }

    // Clicks the action of the tab bar's bottom row at that place (Settings, Help, Quit), once it has settled.
    static void clickBottomAction(int index) {
        auto tabBar = item(window(), "mainTabBar", 10000);
        QVERIFY(tabBar);
        auto actions = tabBar->findChild<QQuickItem *>(QStringLiteral("bottomActions"));
        QVERIFY(actions && actions->childItems().size() > index);
        auto action = actions->childItems().at(index);
        QVERIFY(settled(action));
        click(window(), action);
    }

    // Opens the settings on the menu's entry at that place, as the user does.
    static void openSettingsEntry(int index) {
        if (!visibleItem(window()->contentItem(), QStringLiteral("familiesList"))) clickBottomAction(0);
        if (QTest::currentTestFailed()) return;
        auto entry = item(window(), QByteArray("family" + QByteArray::number(index)).constData(), 10000);
        QVERIFY(entry);
        QVERIFY(settled(entry));
        click(window(), entry);
    }

    // Toggles the switch of a switch row as the user does.
    static void toggle(QQuickItem *row) {
        QVERIFY(row);
        QVERIFY(row->childItems().size() > 1);
        auto button = row->childItems().at(1);
        QVERIFY(settled(button));
        click(window(), button);
    }

    // Clicks the page's Save and waits for the confirmation.
    static void saveAndWaitForTheConfirmation() {
        closePopups();
        auto save = item(window(), "settingsSaveButton");
        QVERIFY(save);
        click(window(), save);
        const bool confirmed =
                QTest::qWaitFor([] { return popups().contains(QStringLiteral("Changes have been saved")); }, 10000);
        // What the user sees instead, in the pictures.
        if (!confirmed) snap("save-not-confirmed");
        QVERIFY(confirmed);
        QVERIFY(app()->getSettings()->getIsSaved());
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY_WITH_TIMEOUT(window(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getSettings(), 30000);
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        runOnSipThread([this]() {
            mAccount = mRegistrar.addAccount(CoreModel::getInstance()->getCore(), QStringLiteral("alice"));
        });
        QVERIFY(mAccount);
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        QTRY_COMPARE(window()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        // Room for the settings pages' rows (the run's screen is 1512 by 1007: large-screen.json).
        window()->resize(1400, 1000);
        QTRY_COMPARE(window()->width(), 1400);
    }

    void cleanupTestCase() { mRegistrar.stop(); }

    // Settings > Calls: "Tones" switched and saved is in the file on disk when "Changes have been saved" shows.
    void savedIsOnDisk() {
        openSettingsEntry(0);
        auto tones = item(window(), "callTonesSwitch", 10000);
        QVERIFY(tones);
        const bool was = tones->property("checked").toBool();
        toggle(tones);
        QTRY_COMPARE(app()->getSettings()->property("callToneIndicationsEnabled").toBool(), !was);
        saveAndWaitForTheConfirmation();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(onDisk()->getInt("sound", "tone_indications", 1), was ? 0 : 1);
        snap("settings-calls-saved");
        // Back as it was, on disk too.
        toggle(tones);
        saveAndWaitForTheConfirmation();
        QCOMPARE(onDisk()->getInt("sound", "tone_indications", 1), was ? 1 : 0);
    }

    // Settings > Calls: "Tones" switched, then the settings left for another tab and "Do not save" answered: the
    // switch is back as it was and nothing says the changes were saved.
    void doNotSaveSaysNothingSaved() {
        openSettingsEntry(0);
        auto tones = item(window(), "callTonesSwitch", 10000);
        QVERIFY(tones);
        const bool was = tones->property("checked").toBool();
        toggle(tones);
        QTRY_COMPARE(app()->getSettings()->property("callToneIndicationsEnabled").toBool(), !was);
        QVERIFY(!app()->getSettings()->getIsSaved());
        closePopups();
        QSignalSpy undone(app()->getSettings().get(), &SettingsCore::undone);
        item(window(), "mainTabBar")->setProperty("currentIndex", 0);
        auto popupLayout = item(window(), "popupLayout");
        QVERIFY(popupLayout);
        // The question, a popup of the window's popup layout.
        QObject *question = nullptr;
        QTRY_VERIFY((question = popupLayout->findChild<QObject *>(QStringLiteral("confirmationPopup"))));
        QTRY_VERIFY(question->property("opened").toBool());
        auto doNotSave = qobject_cast<QQuickItem *>(question->property("firstButton").value<QObject *>());
        QVERIFY(doNotSave);
        QCOMPARE(doNotSave->property("text").toString(), QStringLiteral("Do not save"));
        QVERIFY(settled(doNotSave));
        click(window(), doNotSave);
        QTRY_COMPARE(undone.size(), 1);
        QVERIFY(app()->getSettings()->getIsSaved());
        QCOMPARE(app()->getSettings()->property("callToneIndicationsEnabled").toBool(), was);
        snap("settings-do-not-save");
        QVERIFY2(!popups().contains(QStringLiteral("Changes have been saved")), qPrintable(popups().join(" | ")));
        QCOMPARE(onDisk()->getInt("sound", "tone_indications", 1), was ? 1 : 0);
    }

    // My account, whose changes apply at once: a display name given while the configuration file cannot be written
    // holds, and the main window says it is not saved.
    void appliedButNotSavedIsTold() {
        const QString path = Paths::getConfigFilePath();
        QVERIFY(QFile::rename(path, path + QStringLiteral(".kept")) && QDir().mkdir(path));
        closePopups();
        auto account = item(window(), "accountButton", 10000);
        QVERIFY(account && settled(account));
        click(window(), account);
        auto edit = item(window(), "accountSettingsButton", 10000);
        QVERIFY(edit && settled(edit));
        click(window(), edit);
        auto field = item(window(), "displayNameField", 10000);
        QVERIFY(field && settled(field));
        click(window(), field);
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : QStringLiteral("Alice Not Kept"))
            QTest::keyClick(window(), c.toLatin1());
        QTest::keyClick(window(), Qt::Key_Return);
        const QString told = QStringLiteral("Applied, but not saved: the configuration file %1 could not be written, "
                                            "so the change holds only until the program ends.")
                                     .arg(path);
        const bool shown = QTest::qWaitFor([&] { return popups().contains(told); }, 10000);
        snap("applied-not-saved");
        QDir().rmdir(path);
        QVERIFY(QFile::rename(path + QStringLiteral(".kept"), path));
        QVERIFY2(shown, qPrintable(popups().join(" | ")));
        std::string name;
        runOnSipThread([&]() { name = mAccount->getParams()->getIdentityAddress()->getDisplayName(); });
        QCOMPARE(QString::fromStdString(name), QStringLiteral("Alice Not Kept"));
        closePopups();
        // Back to the calls tab, for the tests after this one.
        item(window(), "mainTabBar")->setProperty("currentIndex", 0);
        QTRY_VERIFY(!visibleItem(window()->contentItem(), QStringLiteral("displayNameField")));
    }

    // Settings > Advanced parameters: the GSM codec switched on and saved is on disk at the confirmation, on in a SIP
    // core made from the file, and shown on by the page after the program restarted its SIP core.
    void codecStaysOn() {
        openSettingsEntry(9);
        auto gsm = item(window(), "codec_GSM", 10000);
        QVERIFY(gsm);
        QCOMPARE(gsm->property("checked").toBool(), false);
        toggle(gsm);
        QTRY_VERIFY(!app()->getSettings()->getIsSaved());
        saveAndWaitForTheConfirmation();
        if (QTest::currentTestFailed()) return;
        snap("settings-advanced-gsm-saved");
        // On disk at the confirmation.
        const auto gsmOnDisk = []() {
            auto config = onDisk();
            for (const std::string &section : config->getSectionsNamesList())
                if (section.rfind("audio_codec_", 0) == 0 && config->getString(section, "mime", "") == "GSM")
                    return config->getInt(section, "enabled", 0) == 1;
            return false;
        };
        QVERIFY(gsmOnDisk());
        // A SIP core made from that file, as at the next start of the program, has the codec on.
        {
            QTemporaryDir folder;
            const QString copy = folder.filePath(QStringLiteral("copy.rc"));
            QVERIFY(QFile::copy(Paths::getConfigFilePath(), copy));
            auto core = talvio::Factory::get()->createCore(copy.toStdString(), std::string(), nullptr);
            QVERIFY(core);
            bool enabled = false;
            for (const auto &payload : core->getAudioPayloadTypes())
                if (payload->getMimeType() == "GSM") enabled = payload->enabled();
            QVERIFY(enabled);
        }
        // The program's own restart of the SIP core: the window builds its pages again for it.
        QSignalSpy started(app(), &App::coreStartedChanged);
        app()->restartCore();
        QTRY_VERIFY(started.size() >= 2 && started.last().at(0).toBool());
        QTRY_COMPARE(window()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        // The advanced page of the new core shows the codec on.
        openSettingsEntry(9);
        auto again = item(window(), "codec_GSM", 10000);
        QVERIFY(again);
        QTRY_VERIFY(again->property("checked").toBool());
        snap("settings-advanced-gsm-after-restart");
        // Off again, for the runs after this one.
        toggle(again);
        saveAndWaitForTheConfirmation();
        QTRY_VERIFY(!gsmOnDisk());
    }

    // Settings > Calls, a switch turned and turned back as the user does: nothing is left to save, and the Calls tab
    // clicked then opens at once, with no question about unsaved changes.
    void switchTurnedBackAsksNothing() {
        closePopups();
        openSettingsEntry(0);
        auto tones = item(window(), "callTonesSwitch", 10000);
        QVERIFY(tones);
        toggle(tones);
        QTRY_VERIFY(!app()->getSettings()->getIsSaved());
        toggle(tones);
        QTRY_VERIFY(tones->childItems().at(1)->property("checked").toBool() ==
                    app()->getSettings()->getCallToneIndicationsEnabled());
        // The Calls tab's button: its unread badge's holder.
        const std::function<QQuickItem *(QQuickItem *)> badge = [&](QQuickItem *under) -> QQuickItem * {
            for (auto child : under->childItems()) {
                if (child->objectName() == QLatin1String("tabBadge0")) return child;
                if (auto found = badge(child)) return found;
            }
            return nullptr;
        };
        auto tabBar = item(window(), "mainTabBar");
        QVERIFY(tabBar);
        auto found = badge(tabBar);
        QVERIFY(found && found->parentItem() && settled(found->parentItem()));
        click(window(), found->parentItem());
        snap("settings-switch-turned-back-left");
        QVERIFY(app()->getSettings()->getIsSaved());
        QTRY_VERIFY(!visibleItem(window()->contentItem(), QStringLiteral("callTonesSwitch")));
        for (auto question : window()->findChildren<QObject *>(QStringLiteral("confirmationPopup")))
            QVERIFY(!question->property("visible").toBool());
    }

    // Help > Troubleshooting: "Enable debug traces" saved by the page's Save, confirmed, on disk; leaving the page
    // asks nothing.
    void troubleshootingSaves() {
        // The calls settings first, as a user looks at them: their microphone test gives the settings its gains,
        // which nothing takes once it has stopped.
        openSettingsEntry(0);
        QVERIFY(item(window(), "callTonesSwitch", 10000));
        QTRY_VERIFY(app()->getSettings()->property("captureGraphRunning").toBool());
        clickBottomAction(1);
        auto tile = item(window(), "troubleshootingTile", 10000);
        QVERIFY(tile);
        QVERIFY(settled(tile));
        click(window(), tile);
        auto traces = item(window(), "logsSwitch", 10000);
        QVERIFY(traces);
        const bool was = traces->property("checked").toBool();
        toggle(traces);
        QTRY_COMPARE(app()->getSettings()->property("logsEnabled").toBool(), !was);
        saveAndWaitForTheConfirmation();
        if (QTest::currentTestFailed()) return;
        snap("troubleshooting-saved");
        QCOMPARE(onDisk()->getInt("ui", "logs_enabled", 0), was ? 0 : 1);
        // Another tab: no question about unsaved changes.
        closePopups();
        auto tabBar = item(window(), "mainTabBar");
        tabBar->setProperty("currentIndex", 0);
        // The page goes at once: a question about unsaved changes would hold it.
        QTRY_VERIFY(!visibleItem(window()->contentItem(), QStringLiteral("logsSwitch")));
        QCOMPARE(onDisk()->getInt("ui", "logs_enabled", 0), was ? 0 : 1);
    }

    // Settings > Advanced parameters, "Refresh and apply" with a document that changes the configuration, one of the
    // settings shown among it: the SIP core restarts with it while the window keeps showing the page (never the
    // start-up picture), the status line ends saying the registration came back once the account registered again at
    // the registrar, and nothing counts as edited: no "Changes have been saved", no question on leaving.
    void refreshAndApplyStaysOnThePage() {
        QTemporaryDir certificates;
        pbxtest::FakePbx server;
        QVERIFY(server.start(certificates.path()));
        QVERIFY(app()->getSettings()->property("hideFps").toBool());
        server.setAnswer("/provisioning.xml",
                         pbxtest::Answer{200, "application/xml",
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<config xmlns=\"urn:talvio:xml:config\">\n"
                                         "<section name=\"misc\">"
                                         "<entry name=\"provisioned_by_test\" overwrite=\"true\">1</entry>"
                                         "</section>\n"
                                         "<section name=\"ui\">"
                                         "<entry name=\"hide_fps\" overwrite=\"true\">0</entry>"
                                         "</section>\n</config>\n"});
        const QString url = server.base() + QStringLiteral("/provisioning.xml");
        closePopups();
        openSettingsEntry(9);
        auto field = item(window(), "provisioningUrlField", 10000);
        QVERIFY(field);
        auto input = field->findChild<QQuickItem *>(QStringLiteral("decoratedTextField"));
        QVERIFY(input);
        QVERIFY(settled(input));
        click(window(), input);
        QTRY_VERIFY(input->hasActiveFocus());
        for (const QChar c : url)
            QTest::keyClick(window(), c.toLatin1());
        QTRY_COMPARE(input->property("text").toString(), url);
        QVERIFY(app()->getSettings()->getIsSaved());

        // What the window shows from the click on, looked at on every turn of the event loop.
        int turnsWithoutThePage = 0;
        bool splashShown = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, [&]() {
            if (visibleItem(window()->contentItem(), QStringLiteral("splashScreen"))) splashShown = true;
            if (!visibleItem(window()->contentItem(), QStringLiteral("provisioningStatus"))) ++turnsWithoutThePage;
        });
        QSignalSpy started(app(), &App::coreStartedChanged);
        auto refresh = item(window(), "provisioningRefreshButton");
        QVERIFY(refresh);
        watch.start();
        click(window(), refresh);
        // Applied: the SIP core stopped and started again.
        QTRY_VERIFY(started.size() >= 2 && started.last().at(0).toBool());
        QTRY_VERIFY(onDisk()->getInt("misc", "provisioned_by_test", 0) == 1);
        auto status = visibleItem(window()->contentItem(), QStringLiteral("provisioningStatus"));
        QVERIFY(status);
        // The final state, once the account of the restarted core is registered at the registrar again.
        const QString reconnected = QStringLiteral("Configuration applied. SIP registration reconnected.");
        const bool ended = QTest::qWaitFor([&] { return status->property("text").toString() == reconnected; },
                                           brevane::test::WaitCeilingMs);
        watch.stop();
        if (!ended || splashShown || turnsWithoutThePage > 0) snap("settings-advanced-provisioning-left");
        QVERIFY2(ended, qPrintable(status->property("text").toString()));
        QVERIFY2(!splashShown, "the window showed the start-up picture during the refresh");
        QCOMPARE(turnsWithoutThePage, 0);
        bool registered = false;
        runOnSipThread([&registered]() {
            auto accounts = CoreModel::getInstance()->getCore()->getAccountList();
            registered = !accounts.empty() && std::all_of(accounts.begin(), accounts.end(), [](const auto &account) {
                return account->getState() == talvio::RegistrationState::Ok;
            });
        });
        QVERIFY(registered);
        QVERIFY(visibleItem(window()->contentItem(), QStringLiteral("family9")));
        snap("settings-advanced-provisioning-applied");

        // The setting the document changed shows as the saved value it is.
        QTRY_VERIFY(!app()->getSettings()->property("hideFps").toBool());
        QVERIFY(app()->getSettings()->getIsSaved());
        QVERIFY2(!popups().contains(QStringLiteral("Changes have been saved")), qPrintable(popups().join(" | ")));
        // Another tab: the settings page goes at once, with no question about unsaved changes and no save.
        auto tabBar = item(window(), "mainTabBar");
        QVERIFY(tabBar);
        tabBar->setProperty("currentIndex", 0);
        QTRY_VERIFY(!visibleItem(window()->contentItem(), QStringLiteral("provisioningStatus")));
        QTest::qWait(0);
        QVERIFY2(!popups().contains(QStringLiteral("Changes have been saved")), qPrintable(popups().join(" | ")));
        QVERIFY(app()->getSettings()->getIsSaved());
    }
};

int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_settings_saved");
    sandbox.startCore();
    SettingsSavedTest test;
    return sandbox.run(test, argc, argv);
}

#include "tst_app_settings_saved.moc"
