/*
 * Runs a settings model against configuration files kept in a temporary folder, or against
 * configurations built from text, and checks the values its getters return, the text it stores and
 * the signals its setters emit. Setters change a configuration that a model was given through
 * setConfig, sync puts it on disk, and a second model built on the same path must then read the
 * same values. The folder is shared by the slots, which Qt Test runs in the order they are
 * declared, so the defaults are checked before another slot writes to that path.
 */
#include "settings/SettingsModel.hpp"

#include "talvio/config.hh"
#include "talvio/factory.hh"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestSettingsModel : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

    QString configPath() const { return mDir.filePath("talviorc"); }
    std::shared_ptr<talvio::Config> openConfig() const {
        return talvio::Factory::get()->createConfig(configPath().toStdString());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        // Checked before this program creates a model, so the accessor has to report a missing
        // instance as null and must not build one itself.
        QVERIFY(!SettingsModel::getInstance());
    }

    void defaultsOnEmptyConfiguration() {
        SettingsModel model;
        model.setConfig(openConfig());
        QCOMPARE(model.getDownloadFolder(), QString());
        QCOMPARE(model.getConfigLocale(), QString());
        QCOMPARE(model.isAutoCheckForUpdateOnStart(), false);
        QCOMPARE(model.isCheckForUpdateEnabled(), false);
        QCOMPARE(model.getExitOnClose(), false);
        QCOMPARE(model.getAutoStart(), true);
        QCOMPARE(model.getDisableChatFeature(), false);
        QCOMPARE(model.getStandardChatEnabled(), true);
        QCOMPARE(SettingsModel::isCheckForUpdateAvailable(), false);
        QCOMPARE(SettingsModel::UiSection, std::string("ui"));
        QCOMPARE(SettingsModel::AppSection, std::string("app"));
        QCOMPARE(SettingsModel::CarddavSection, std::string("carddav_0"));
    }

    // Values written by the setters survive a new reading of the file, under the right section and keys; the
    // comparing setters announce changes only.
    void roundTripThroughFile() {
        {
            // This inner scope ends the first model and its configuration before the file is
            // opened below, so the second half depends on the disk alone.
            SettingsModel model;
            auto config = openConfig();
            model.setConfig(config);
            QSignalSpy localeSpy(&model, &SettingsModel::configLocaleChanged);
            QSignalSpy exitSpy(&model, &SettingsModel::exitOnCloseChanged);
            QSignalSpy autoStartSpy(&model, &SettingsModel::autoStartChanged);
            QSignalSpy folderSpy(&model, &SettingsModel::downloadFolderChanged);
            QSignalSpy chatSpy(&model, &SettingsModel::disableChatFeatureChanged);
            QSignalSpy updateSpy(&model, &SettingsModel::autoCheckForUpdateOnStartChanged);

            model.setConfigLocale("fr");
            model.setConfigLocale("fr");
            model.setExitOnClose(true);
            model.setAutoStart(true); // equal to the default: nothing written, nothing emitted
            model.setAutoStart(false);
            model.setDisableChatFeature(true);
            model.setAutoCheckForUpdateOnStart(true);
            model.setAutoCheckForUpdateOnStart(true); // a writing setter: announced every time
            const QString folder = mDir.filePath("downloads");
            model.setDownloadFolder(folder);

            QCOMPARE(localeSpy.count(), 1);
            QCOMPARE(localeSpy.at(0).at(0).toString(), QString("fr"));
            QCOMPARE(exitSpy.count(), 1);
            QCOMPARE(autoStartSpy.count(), 1);
            QCOMPARE(autoStartSpy.at(0).at(0).toBool(), false);
            QCOMPARE(chatSpy.count(), 1);
            QCOMPARE(updateSpy.count(), 2);
            QCOMPARE(folderSpy.count(), 1);
            // The signal carries the folder as it is stored, with the separator added, and not the
            // text passed to the setter.
            QCOMPARE(folderSpy.at(0).at(0).toString(), folder + QDir::separator());
            QCOMPARE(model.getStandardChatEnabled(), false); // chat disabled overrides the plain chat switch
            // A result of 0 means the write succeeded; without this call the file read below might
            // not hold the new values yet.
            QCOMPARE(config->sync(), 0);
        }
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains("[ui]"));
        QVERIFY(text.contains("locale=fr"));
        QVERIFY(text.contains("auto_check_for_update_on_start=1"));

        SettingsModel reread;
        reread.setConfig(openConfig());
        QCOMPARE(reread.getConfigLocale(), QString("fr"));
        QCOMPARE(reread.getExitOnClose(), true);
        QCOMPARE(reread.getAutoStart(), false);
        QCOMPARE(reread.getDisableChatFeature(), true);
        QCOMPARE(reread.isAutoCheckForUpdateOnStart(), true);
        QCOMPARE(reread.getDownloadFolder(), mDir.filePath("downloads") + QDir::separator());
    }

    // The folder given without its trailing separator differs from the stored text: it is written and announced
    // again, always with one separator at the end.
    void downloadFolderKeepsOneSeparator() {
        SettingsModel model;
        model.setConfig(talvio::Factory::get()->createConfigFromString(""));
        QSignalSpy spy(&model, &SettingsModel::downloadFolderChanged);
        const QString folder = mDir.filePath("files");
        // Traced: the first call stores the folder and emits (1), the second finds equal text and
        // stays quiet (1), the third lacks the separator, so it differs from the stored text and
        // emits again (2).
        model.setDownloadFolder(folder + QDir::separator());
        model.setDownloadFolder(folder + QDir::separator());
        model.setDownloadFolder(folder);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(model.getDownloadFolder(), folder + QDir::separator());
        // The factory has to know the same folder, so the setter must update both places.
        QCOMPARE(QString::fromStdString(talvio::Factory::get()->getDownloadDir()), folder + QDir::separator());
    }

    void readOnlyPlainChatSwitch() {
        SettingsModel model;
        model.setConfig(talvio::Factory::get()->createConfigFromString(
                "[ui]\nstandard_chat_enabled=1\nstandard_chat_enabled/readonly=0\n"));
        // The plain key says 1, but the entry with the /readonly suffix says 0, and that one
        // decides.
        QCOMPARE(model.getStandardChatEnabled(), false);
    }

    void singleInstance() {
        auto first = SettingsModel::create();
        auto second = SettingsModel::create();
        QVERIFY(first);
        // Both pointers are still held here, so the second create has to hand back the living
        // instance.
        QCOMPARE(first.get(), second.get());
        QCOMPARE(SettingsModel::getInstance().get(), first.get());
    }
};

// Starts a core application without a GUI, so the test needs no display. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
