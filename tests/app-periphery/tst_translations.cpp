// Translations, locale and fonts of the application shell.
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJSEngine>
#include <QPainter>
#include <QTest>

#include <memory>

#include "app/AppResources.hpp"
#include "app/Constants.hpp"
#include "app/DefaultTranslatorCore.hpp"
#include "app/EnumsToString.hpp"

namespace {
// Global because a Qt message handler is a plain function with no place for an object of its own.
// The list keeps its contents after a capture ends, until the next one clears it.
QStringList capturedMessages;
QtMessageHandler previousHandler = nullptr;

// Passes the message on after recording it, so it still reaches the test log.
void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    capturedMessages << message;
    if (previousHandler) previousHandler(type, context, message);
}

// Records log messages from its construction to its destruction, then puts the former handler
// back. Captures must not overlap: a second one would get captureHandler as its own predecessor,
// and the handler would then call itself without end.
struct MessageCapture {
    MessageCapture() {
        capturedMessages.clear();
        previousHandler = qInstallMessageHandler(captureHandler);
    }
    ~MessageCapture() { qInstallMessageHandler(previousHandler); }
    // Counts messages, not occurrences: one that holds the text twice adds one.
    int count(const QString &part) const {
        int n = 0;
        for (const QString &message : capturedMessages)
            if (message.contains(part)) ++n;
        return n;
    }
};

// Asks the translators installed in the application, the last installed first, and gives back the
// id when none knows it.
QString translated(const char *context, const char *id) { return QCoreApplication::translate(context, id); }
} // namespace

// Checks texts, locales and fonts against files in the resources, which initTestCase() registers
// first. Installed translators and the default locale belong to the whole process, so a test must
// not leave its own behind: translators leave the application when they are destroyed, at the
// latest at the end of the slot, and cleanup() resets the locale.
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        AppResources::init();
        AppResources::init(); // a second call is harmless
        for (const char *language : {"de", "en", "fr"})
            QVERIFY2(QFile::exists(Constants::LanguagesFolder + QLatin1String(language) + ".qm"), language);
    }

    // Runs after each row as well as after each test, because installTranslators() changes the
    // default locale of the process, which the next row would otherwise start from.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The embedded QML documents are the translation contexts that get logged; documents of a
    // file-selector variant folder are not among them.
    void qmlDocumentNames() {
        DefaultTranslatorCore translator;
        QVERIFY(translator.getQmlDocumentNames().contains(QStringLiteral("Fixture")));
        QVERIFY(!translator.getQmlDocumentNames().contains(QStringLiteral("WindowsOnly")));
        QVERIFY(!translator.getQmlDocumentNames().contains(QStringLiteral("Fixture.qml")));
    }

    // The language follows the system once; English is the fallback and the default locale stays
    // English (United States) when there is no file for the system language.
    void installTranslators_data() {
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<QString>("errorTitle");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("defaultLocale");
        QTest::addColumn<QString>("setLocaleWith"); // empty: setLocale not called
        QTest::newRow("German") << "de_DE"
                                << "Fehler"
                                << "Eingehend"
                                << "de_DE"
                                << "de_DE";
        // de.qm is found through the language, while the default locale and the callback keep the
        // country.
        QTest::newRow("German (Austria) finds de.qm") << "de_AT"
                                                      << "Fehler"
                                                      << "Eingehend"
                                                      << "de_AT"
                                                      << "de_AT";
        QTest::newRow("French") << "fr_FR"
                                << "Erreur"
                                << "Entrant"
                                << "fr_FR"
                                << "fr_FR";
        QTest::newRow("English (United Kingdom)") << "en_GB"
                                                  << "Error"
                                                  << "Incoming"
                                                  << "en_GB"
                                                  << "en_GB";
        // With no file for the language, the texts are English, the default locale is en_US and
        // the callback is not called.
        QTest::newRow("Italian falls back to English") << "it_IT"
                                                       << "Error"
                                                       << "Incoming"
                                                       << "en_US"
                                                       << "";
        QTest::newRow("C locale falls back to English") << "C"
                                                        << "Error"
                                                        << "Incoming"
                                                        << "en_US"
                                                        << "";
    }
    void installTranslators() {
        QFETCH(QString, systemLocale);
        QFETCH(QString, errorTitle);
        QFETCH(QString, incoming);
        QFETCH(QString, defaultLocale);
        QFETCH(QString, setLocaleWith);

        auto defaultTranslator = std::make_unique<DefaultTranslatorCore>();
        auto systemTranslator = std::make_unique<DefaultTranslatorCore>();
        // A start value that no row expects, so the comparison below proves that the call has set
        // it.
        QLocale locale(QLocale::Japanese);
        // A list, not a single string, so that a second call would be noticed.
        QStringList setLocaleCalls;
        DefaultTranslatorCore::installTranslators(
                defaultTranslator.get(), systemTranslator.get(), locale,
                [&](const QString &name) { setLocaleCalls << name; }, systemLocale);

        // English in every row, German and French included; it is the default locale, checked
        // next, that follows the system.
        QCOMPARE(locale, QLocale(QLocale::English));
        QCOMPARE(QLocale().name(), defaultLocale);
        QCOMPARE(setLocaleCalls, setLocaleWith.isEmpty() ? QStringList() : QStringList{setLocaleWith});
        QCOMPARE(translated("App", "info_popup_error_title"), errorTitle);
        QCOMPARE(translated("QObject", "incoming"), incoming);
        EnumsToString enums;
        QCOMPARE(enums.dirToString(TalvioEnums::CallDir::Incoming), incoming);
        QCOMPARE(enums.statusToString(TalvioEnums::CallStatus::Missed), QStringLiteral("Missed"));
        // Documents pass plain numbers, so a value without a text has to be answered too, with an
        // empty string.
        QCOMPARE(enums.statusToString(static_cast<TalvioEnums::CallStatus>(7)), QString());
        QCOMPARE(enums.dirToString(static_cast<TalvioEnums::CallDir>(2)), QString());
        // An id that no file has is shown as the id itself.
        QCOMPARE(translated("App", "no_such_translation_id"), QStringLiteral("no_such_translation_id"));
        // The translators leave the application with their destruction.
        defaultTranslator.reset();
        systemTranslator.reset();
        QCOMPARE(translated("App", "info_popup_error_title"), QStringLiteral("info_popup_error_title"));
    }

    // The documents call the enum texts with plain numbers.
    void enumsToStringFromScript() {
        DefaultTranslatorCore english;
        QVERIFY(DefaultTranslatorCore::installTranslatorForLocale(&english, QLocale(QLocale::English)));
        EnumsToString enums;
        QJSEngine engine;
        engine.globalObject().setProperty(QStringLiteral("enums"), engine.newQObject(&enums));
        // newQObject() gives an object without a parent to the script engine, whose garbage
        // collector could delete it. enums lives on the stack, so its ownership is set back to
        // C++. It is also declared before the engine and so outlives it.
        QJSEngine::setObjectOwnership(&enums, QJSEngine::CppOwnership);
        const QJSValue texts = engine.evaluate(QStringLiteral(
                "[enums.dirToString(0), enums.dirToString(1), enums.statusToString(0), enums.statusToString(6)]"));
        // evaluate() reports a script error as its return value, so that is checked before the
        // list is read.
        QVERIFY2(!texts.isError(), qPrintable(texts.toString()));
        QCOMPARE(texts.toVariant().toStringList(),
                 (QStringList{"Outgoing", "Incoming", "Success", "DeclinedElsewhere"}));
    }

    // Every language file resolves the ids the shell uses.
    void everyLanguageHasTheShellIds_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de";
        QTest::newRow("en") << "en";
        QTest::newRow("fr") << "fr";
    }
    void everyLanguageHasTheShellIds() {
        QFETCH(QString, language);
        // Loaded but not installed, so that no other language can fill a gap: translate() returns
        // an empty string for a missing id.
        QTranslator translator;
        QVERIFY(translator.load(Constants::LanguagesFolder + language + ".qm"));
        // The context is part of the key: info_popup_error_title has to exist for App and for
        // Utils.
        const QList<QPair<const char *, const char *>> ids = {{"App", "info_popup_error_title"},
                                                              {"App", "remote_provisioning_dialog"},
                                                              {"App", "show_action"},
                                                              {"App", "hide_action"},
                                                              {"App", "quit_action"},
                                                              {"App", "mark_all_read_action"},
                                                              {"App", "application_description"},
                                                              {"App", "command_line_option_show_help"},
                                                              {"QObject", "outgoing"},
                                                              {"QObject", "incoming"},
                                                              {"Utils", "info_popup_error_title"}};
        for (const auto &[context, id] : ids)
            QVERIFY2(!translator.translate(context, id).isEmpty(), qPrintable(language + ": " + context + "/" + id));
        // The text must keep its one place marker; a translation that drops or repeats it fails.
        QCOMPARE(translator.translate("App", "info_popup_configuration_failed_message").count(QStringLiteral("%1")), 1);
    }

    // A miss in the context of an embedded QML document is logged by each translator that misses
    // it; misses in class contexts and in variant documents are not logged.
    void missesInQmlContextsAreLogged_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("logged");
        QTest::newRow("found in the system language") << "Fixture"
                                                      << "fixture_both"
                                                      << "Beide" << 0;
        // The German translator is asked first and misses, then the English one answers, which
        // makes one message.
        QTest::newRow("English only: one miss logged") << "Fixture"
                                                       << "fixture_english_only"
                                                       << "English only" << 1;
        QTest::newRow("nowhere: shown as the id, two misses") << "Fixture"
                                                              << "fixture_nowhere"
                                                              << "fixture_nowhere" << 2;
        QTest::newRow("class context: not logged") << "App"
                                                   << "fixture_nowhere"
                                                   << "fixture_nowhere" << 0;
        QTest::newRow("variant document: not logged") << "WindowsOnly"
                                                      << "fixture_nowhere"
                                                      << "fixture_nowhere" << 0;
    }
    void missesInQmlContextsAreLogged() {
        QFETCH(QString, context);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QFETCH(int, logged);
        DefaultTranslatorCore defaultTranslator;
        DefaultTranslatorCore systemTranslator;
        QVERIFY(defaultTranslator.load(QStringLiteral(":/test/languages/fixture_en.qm")));
        QVERIFY(systemTranslator.load(QStringLiteral(":/test/languages/fixture_de.qm")));
        QVERIFY(QCoreApplication::installTranslator(&defaultTranslator));
        // Installed last and therefore asked first. With the order reversed, the English text
        // would be found at once and the "English only" row would log no miss.
        QVERIFY(QCoreApplication::installTranslator(&systemTranslator));

        // Starts after loading and installing, so that just the messages from the lookup below are
        // counted.
        MessageCapture capture;
        const QByteArray contextBytes = context.toUtf8();
        const QByteArray idBytes = id.toUtf8();
        QCOMPARE(QCoreApplication::translate(contextBytes.constData(), idBytes.constData()), expected);
        QCOMPARE(capture.count(QStringLiteral("Unable to find a translation.")), logged);
        // With no miss expected there is no message to compare. Otherwise both counts must agree,
        // so each miss names this context and id.
        if (logged > 0)
            QCOMPARE(capture.count(QStringLiteral("(context=%1, label=%2, disambiguation=)").arg(context, id)), logged);
        // A null context must be accepted and give no text. It is tried last, after the messages
        // have been counted.
        QCOMPARE(systemTranslator.translate(nullptr, idBytes.constData()), QString());
    }

    void localeForName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The expected name is read from the system when the table is filled, so the row does not
        // depend on the machine's language.
        QTest::newRow("empty: the system locale") << "" << QLocale::system().name();
        QTest::newRow("Italian") << "it_IT"
                                 << "it_IT";
        QTest::newRow("German") << "de_DE"
                                << "de_DE";
        // QLocale falls back to the C locale for a name it does not know.
        QTest::newRow("unknown name") << "xx_YY"
                                      << "C";
    }
    void localeForName() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString defaultBefore = QLocale().name();
        QCOMPARE(DefaultTranslatorCore::localeForName(name).name(), expected);
        // The locale changes dates only: the default locale is untouched.
        QCOMPARE(QLocale().name(), defaultBefore);
    }

    // Fonts load from the resources: the Noto Sans family and the colour emoji family, each
    // family named once however many faces it has.
    void fonts() {
        for (const QString &face :
             {QStringLiteral(":/font/Noto_Sans/NotoSans-Regular.ttf"),
              QStringLiteral(":/font/Noto_Sans/NotoSans-Bold.ttf"), QStringLiteral(":/emoji/font/EmojiFont.ttf"),
              QStringLiteral(":/other/font/OpenMoji-color-colr0_svg.ttf"),
              QStringLiteral(":/qt/qml/Talvio/data/fonts.qrc")})
            QVERIFY2(QFile::exists(face), qPrintable(face));

        MessageCapture capture;
        const QStringList families = DefaultTranslatorCore::initFonts();
        QCOMPARE(families.count(QStringLiteral("Noto Sans")), 1);
        QCOMPARE(families.count(QStringLiteral("Noto Color Emoji")), 1);
        QCOMPARE(capture.count(QStringLiteral("Loading Fonts")), 1);
        // Noto Sans must come first in the list, directly after the heading line.
        QCOMPARE(capture.count(QStringLiteral("Font families loaded:\n\tNoto Sans")), 1);
        const QStringList database = QFontDatabase::families();
        QVERIFY(database.contains(QStringLiteral("Noto Sans")));
        QVERIFY(database.contains(QStringLiteral("Noto Color Emoji")));
        // The bold italic face is not among the files checked above, so this shows that further
        // faces of the family are loaded.
        QVERIFY(QFontDatabase::styles(QStringLiteral("Noto Sans")).contains(QStringLiteral("Bold Italic")));
        // The faces, read in place from the program's resources, draw: a word in Noto Sans (that face itself, not
        // a fallback) and an emoji of the colour font, in colour.
        QFont text(QStringLiteral("Noto Sans"), 20);
        // QFont repeats the name asked for; QFontInfo names the font really used, so a fallback
        // shows up here.
        QCOMPARE(QFontInfo(text).family(), QStringLiteral("Noto Sans"));
        // Draws the text in black on a transparent image and returns how many pixels have ink and
        // how many of these are coloured. Black text has saturation 0 even at its soft edges, so
        // it adds to the first count and not to the second.
        auto draw = [](const QFont &font, const QString &what) {
            QImage image(160, 60, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, which could be counted as ink without this.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(10, 45, what);
            painter.end();
            int inked = 0, coloured = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.alpha() > 0) ++inked;
                    // Saturation runs from 0 to 255; the limit of 60 leaves out greys and
                    // near-greys.
                    if (c.alpha() > 0 && c.saturation() > 60) ++coloured;
                }
            return std::pair<int, int>(inked, coloured);
        };
        QVERIFY(draw(text, QStringLiteral("Brevane")).first > 50);
        QVERIFY(draw(QFont(QStringLiteral("Noto Color Emoji"), 20), QString::fromUtf8("\xF0\x9F\x98\x80")).second > 50);
    }
};

// Fonts need a QGuiApplication, which has to exist before the tests and outlive them, so app is
// declared first.
static int runTranslationsTest(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    TestTranslations test;
    return QTest::qExec(&test, argc, argv);
}
BREVANE_TEST_ENTRY(runTranslationsTest)

#include "tst_translations.moc"
