// Settings > Calls as the user opens it in the program's main window (the application object of this process, as the
// program's main makes it), with a ringtone of their own whose name is long and a PBX that offers do-not-disturb and
// the desk phone, and an account registered at a kamailio on 127.0.0.1: its first opening in the run, then again and
// again, at the window's first size, at its smallest and at a large one. No QML warning at any opening (a layout that
// gives up, "Polish loop detected", is one), and the page laid out the same way at each opening; the side bar's labels
// beside it in one size, within the bar. With BREVANE_APP_SNAPSHOT_DIR set, the test saves pictures of the page there.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "common/KamailioRegistrar.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <functional>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
// The QML warnings logged since the last take (a document's line, or the layouts' own words).
QStringList gQmlWarnings;
QtMessageHandler gPrevious = nullptr;
void recordQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg &&
        (message.contains(QLatin1String(".qml:")) || message.contains(QLatin1String("Layouts"))))
        gQmlWarnings << message;
    if (gPrevious) gPrevious(type, context, message);
}
} // namespace

class SettingsLayoutTest : public QObject {
    Q_OBJECT

    kamailio::Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mAccount;

    static App *app() { return App::getInstance(); }
    static QQuickWindow *window() { return app()->getMainWindow(); }

    // Clicks the tab bar's Settings, or the settings menu's entry at that place, once it has settled.
    static void openSettingsEntry(int index) {
        if (!visibleItem(window()->contentItem(), QStringLiteral("familiesList"))) {
            auto tabBar = item(window(), "mainTabBar", 10000);
            QVERIFY(tabBar);
            auto actions = tabBar->findChild<QQuickItem *>(QStringLiteral("bottomActions"));
            QVERIFY(actions && !actions->childItems().isEmpty());
            auto settings = actions->childItems().at(0);
            QVERIFY(settled(settings));
            click(window(), settings);
        }
        auto entry = item(window(), QByteArray("family" + QByteArray::number(index)).constData(), 10000);
        QVERIFY(entry && settled(entry));
        click(window(), entry);
    }
    // Where the page's rows lie, and how the do-not-disturb row is laid out.
    static QString arrangement() {
        QStringList places;
        for (const char *name : {"ctiSwitch", "dndSettingsRow", "dndStatusButton", "echoCancellationSwitch",
                                 "callTonesSwitch", "ringtoneName", "ringtoneButton", "settingsSection1"}) {
            auto row = visibleItem(window()->contentItem(), QString::fromLatin1(name));
            if (!row) {
                places << QStringLiteral("%1 hidden").arg(QLatin1String(name));
                continue;
            }
            const QRectF place = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            places << QStringLiteral("%1 %2,%3 %4x%5")
                              .arg(QLatin1String(name))
                              .arg(place.x())
                              .arg(place.y())
                              .arg(place.width())
                              .arg(place.height());
        }
        if (auto dnd = visibleItem(window()->contentItem(), QStringLiteral("dndSettingsRow")))
            places << QStringLiteral("columns %1").arg(dnd->property("columns").toInt());
        return places.join(QLatin1String("; "));
    }

    // How many visible items under the root show that text.
    static int shownTimes(QQuickItem *root, const QString &text) {
        if (!root->isVisible()) return 0;
        int times = root->property("text").toString() == text ? 1 : 0;
        for (auto child : root->childItems())
            times += shownTimes(child, text);
        return times;
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY_WITH_TIMEOUT(window(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        // An account registered at a kamailio on 127.0.0.1: the main page, not the first start's assistant.
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        mAccount = apptest::addProgramAccount(mRegistrar, QStringLiteral("alice"));
        QVERIFY(mAccount);
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        QTRY_COMPARE(window()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        gPrevious = qInstallMessageHandler(recordQmlWarnings);
    }
    void cleanupTestCase() {
        qInstallMessageHandler(gPrevious);
        mRegistrar.stop();
    }

    // The first opening of the settings in the run comes first, at the window's first size: its stack was laid out
    // at no width before the page got its own, and the rows with it.
    void callsPageOpenedAgainAndAgain() {
        const QSize first = window()->size();
        for (const QSize &size : {first, window()->minimumSize(), QSize(1400, 1000)}) {
            window()->resize(size);
            QTRY_COMPARE(window()->size(), size);
            QString shown;
            for (int opening = 0; opening < 5; ++opening) {
                gQmlWarnings.clear();
                openSettingsEntry(0);
                auto button = item(window(), "dndStatusButton");
                QVERIFY(button && settled(button));
                QTRY_VERIFY(button->isEnabled());
                QVERIFY2(gQmlWarnings.isEmpty(), qPrintable(QStringLiteral("opening %1 at %2x%3: %4")
                                                                    .arg(opening)
                                                                    .arg(size.width())
                                                                    .arg(size.height())
                                                                    .arg(gQmlWarnings.join(QLatin1Char('\n')))));
                if (opening == 0) {
                    shown = arrangement();
                    const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR");
                    if (!folder.isEmpty())
                        QVERIFY(window()->grabWindow().save(QDir(folder).filePath(
                                QStringLiteral("settings-calls-%1x%2.png").arg(size.width()).arg(size.height()))));
                } else {
                    QCOMPARE(arrangement(), shown);
                }
                // Left for another entry, as the user goes on.
                openSettingsEntry(1);
                QTRY_VERIFY(!visibleItem(window()->contentItem(), QStringLiteral("dndSettingsRow")));
            }
        }
    }

    // The side bar's labels beside the settings, each in the bar's one size and drawn within the bar, a label longer
    // than the bar as well ("Einstellungen" under the gear, in German, was drawn smaller than the others to fit it):
    // Settings' whole, one still longer elided and told whole in its tip.
    void sideBarLabelsInOneSize() {
        auto bar = item(window(), "mainTabBar", 10000);
        QVERIFY(bar && settled(bar));
        const QRectF barPlace = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        QList<QQuickItem *> labels;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *under) {
            for (auto child : under->childItems()) {
                if (!child->isVisible() || child->objectName().startsWith(QLatin1String("tabBadge"))) continue;
                if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty()) labels << child;
                collect(child);
            }
        };
        // The tabs' labels show once their icons are loaded.
        QTRY_VERIFY((labels.clear(), collect(bar), labels.size() >= 6));
        const QString settings = QCoreApplication::translate("MainTabBar", "settings_title");
        QVERIFY(!settings.isEmpty() && settings != QLatin1String("settings_title"));
        const QFont font = labels.first()->property("font").value<QFont>();
        const qreal lineHeight = labels.first()->property("contentHeight").toReal();
        QVERIFY(font.pixelSize() > 0 && lineHeight > 0);
        bool settingsShown = false;
        for (auto label : labels) {
            const QString text = label->property("text").toString();
            QCOMPARE(label->property("font").value<QFont>().pixelSize(), font.pixelSize());
            // Drawn in that size: a text fitted to its width is laid out smaller than its font.
            QVERIFY2(qAbs(label->property("contentHeight").toReal() - lineHeight) < 1,
                     qPrintable(QStringLiteral("%1: %2 high, %3: %4")
                                        .arg(text)
                                        .arg(label->property("contentHeight").toReal())
                                        .arg(labels.first()->property("text").toString())
                                        .arg(lineHeight)));
            const QRectF place = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
            QVERIFY2(label->property("contentWidth").toReal() <= label->width() + 0.5 &&
                             place.left() >= barPlace.left() - 0.5 && place.right() <= barPlace.right() + 0.5,
                     qPrintable(QStringLiteral("%1: %2 wide at %3 in %4, the bar %5 to %6")
                                        .arg(text)
                                        .arg(label->property("contentWidth").toReal())
                                        .arg(place.left())
                                        .arg(label->width())
                                        .arg(barPlace.left())
                                        .arg(barPlace.right())));
            if (text == settings) {
                settingsShown = true;
                QVERIFY2(!label->property("truncated").toBool(), qPrintable(text));
            }
            if (label->property("truncated").toBool()) {
                // Its tip shows it whole: one more item shows the text (a page may show it too).
                const int before = shownTimes(window()->contentItem(), text);
                QTest::mouseMove(window(), place.center().toPoint());
                QTRY_VERIFY2(shownTimes(window()->contentItem(), text) == before + 1, qPrintable(text));
                QTest::mouseMove(window(), barPlace.center().toPoint() + QPoint(int(barPlace.width()), 0));
            }
        }
        QVERIFY(settingsShown);
        const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(window()->grabWindow().save(QDir(folder).filePath(QStringLiteral("side-bar.png"))));
    }
};

int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_settings_layout");
    // The user's own ringtone, its name longer than the row (shortened in its middle there).
    const QString ringtone =
            sandbox.path("home") + QStringLiteral("/Ringtone of the office with a rather long name to read.wav");
    QFile file(ringtone);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray("RIFF") + QByteArray(40, '\0')) < 0)
        qFatal("The ringtone cannot be written");
    file.close();
    sandbox.startCore("\n[sound]\nlocal_ring=" + ringtone.toUtf8() +
                      "\n[brevane_dnd]\nenabled=1\nenable_code=*78\ndisable_code=*79\nactive=0\n"
                      "[brevane_cti]\navailable=1\n");
    SettingsLayoutTest test;
    return sandbox.run(test, argc, argv);
}

#include "tst_app_settings_layout.moc"
