// The German and French catalogues against the English one, the ids the sources use against the
// English catalogue, and the built translation files against the catalogues.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <memory>

#include "app/AppResources.hpp"
#include "app/Constants.hpp"
#include "app/DefaultTranslatorCore.hpp"

namespace {
struct Entry {
    QString context;
    QString id;
    bool numerus = false;
    QString type;       // "unfinished", "vanished", "obsolete" or empty
    QStringList values; // the translation, or its plural forms
    QString key() const { return context + QLatin1Char('/') + id; }
};

struct Catalogue {
    QString language;
    QList<Entry> entries;
    QHash<QString, qsizetype> index; // key() -> position in entries
    QString error;
    const Entry *find(const QString &key) const {
        const auto it = index.constFind(key);
        return it == index.cend() ? nullptr : &entries[*it];
    }
};

Catalogue readCatalogue(const QString &path) {
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = QStringLiteral("cannot open %1").arg(path);
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                entry.context = context;
                if (catalogue.index.contains(entry.key()))
                    catalogue.error += QStringLiteral("%1 is there twice\n").arg(entry.key());
                catalogue.index.insert(entry.key(), catalogue.entries.size());
                catalogue.entries << entry;
            }
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            entry = Entry();
            entry.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            entry.id = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            if (!entry.numerus) entry.values = {xml.readElementText()};
        } else if (name == QLatin1String("numerusform")) {
            entry.values << xml.readElementText();
        }
    }
    if (xml.hasError()) catalogue.error += QStringLiteral("%1: %2\n").arg(path, xml.errorString());
    return catalogue;
}

QString cataloguePath(const QString &language) { return QStringLiteral(CATALOGUE_DIR "/%1.ts").arg(language); }

// Entries of the list of texts that may stay in English, for one language.
QSet<QString> readKeptInEnglish(const QString &language) {
    QSet<QString> kept;
    QFile file(QStringLiteral(KEPT_IN_ENGLISH_FILE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return kept;
    const QString prefix = language + QLatin1Char(':');
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(prefix))
            kept.insert(line.mid(prefix.size()));
        else if (!QRegularExpression(QStringLiteral("^[a-z]{2}:")).match(line).hasMatch())
            kept.insert(line);
    }
    return kept;
}

// The parts of a text that a translation keeps as they are, each sorted: %1 %n %L1 placeholders,
// markup and angle-bracket fields, keyboard accelerators.
QStringList fixedParts(const QString &text) {
    static const QRegularExpression parts(QStringLiteral("%L?\\d+|%n|<[^<>]*>|&(?=[^&\\s])"));
    QStringList found;
    for (auto it = parts.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    std::sort(found.begin(), found.end());
    return found;
}

// The closing punctuation of a text ("." ":" "?" "!" "…"), spaces aside; empty for none.
QString closingPunctuation(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QChar last = trimmed.back();
    return QStringLiteral(".:?!…").contains(last) ? QString(last) : QString();
}

QString problemList(const QStringList &problems) {
    const qsizetype shown = std::min<qsizetype>(problems.size(), 60);
    QString text = QStringLiteral("%1 problem(s):\n  ").arg(problems.size()) + problems.mid(0, shown).join("\n  ");
    if (shown < problems.size()) text += QStringLiteral("\n  …");
    return text;
}
} // namespace

class TestCatalogues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppResources::init(); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void catalogueIsComplete_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de";
        QTest::newRow("fr") << "fr";
    }
    // Every id of the English catalogue has a finished translation of its own in the language:
    // not empty, not left in English (unless listed), with the placeholders, markup, accelerators,
    // closing punctuation and plural forms of the English text.
    void catalogueIsComplete() {
        QFETCH(QString, language);
        const Catalogue english = readCatalogue(cataloguePath(QStringLiteral("en")));
        const Catalogue translated = readCatalogue(cataloguePath(language));
        QVERIFY2(english.error.isEmpty(), qPrintable(english.error));
        QVERIFY2(translated.error.isEmpty(), qPrintable(translated.error));
        QVERIFY(english.entries.size() > 500);
        QVERIFY2(translated.language.startsWith(language), qPrintable(translated.language));
        const QSet<QString> keptInEnglish = readKeptInEnglish(language);
        QVERIFY(keptInEnglish.contains(QStringLiteral("SRTP")));

        QStringList problems;
        for (const Entry &source : english.entries) {
            const Entry *entry = translated.find(source.key());
            const QString where = source.key();
            if (!entry) {
                problems << where + QStringLiteral(": missing");
                continue;
            }
            if (!entry->type.isEmpty()) problems << where + QStringLiteral(": marked ") + entry->type;
            if (entry->numerus != source.numerus) {
                problems << where + QStringLiteral(": plural forms in one catalogue only");
                continue;
            }
            // German and French have two plural forms, as English has.
            if (entry->values.size() != source.values.size()) {
                problems << where + QStringLiteral(": %1 plural forms, English has %2")
                                            .arg(entry->values.size())
                                            .arg(source.values.size());
                continue;
            }
            if (entry->values == source.values && !keptInEnglish.contains(source.id) &&
                !keptInEnglish.contains(source.values.join(QLatin1Char('|'))) &&
                !(source.values.size() == 1 && keptInEnglish.contains(source.values.first()))) {
                problems << where + QStringLiteral(": left in English \"%1\"").arg(source.values.join(" | "));
            }
            for (qsizetype i = 0; i < source.values.size(); ++i) {
                const QString &text = entry->values[i];
                const QString &englishText = source.values[i];
                if (text.trimmed().isEmpty() && !englishText.trimmed().isEmpty()) {
                    problems << where + QStringLiteral(": empty");
                    continue;
                }
                if (fixedParts(text) != fixedParts(englishText))
                    problems << where + QStringLiteral(": placeholders or markup differ: \"%1\"").arg(text);
                if (closingPunctuation(englishText) != closingPunctuation(text))
                    problems << where + QStringLiteral(": ends otherwise than \"%1\": \"%2\"").arg(englishText, text);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problemList(problems)));
    }

    // The checks above catch what they should: a table of faulty texts against one English text.
    void catalogueChecksCatchFaults() {
        QCOMPARE(fixedParts(QStringLiteral("Call %1 <b>now</b> &Quit")), (QStringList{"%1", "&", "</b>", "<b>"}));
        QVERIFY(fixedParts(QStringLiteral("%1 from %2")) != fixedParts(QStringLiteral("%1 von %1")));
        QVERIFY(fixedParts(QStringLiteral("%n days")) != fixedParts(QStringLiteral("Tage")));
        QCOMPARE(fixedParts(QStringLiteral("Fish & chips")), QStringList());
        QCOMPARE(closingPunctuation(QStringLiteral("Quit %1 ?")), QStringLiteral("?"));
        QCOMPARE(closingPunctuation(QStringLiteral("Your code :")), QStringLiteral(":"));
        QCOMPARE(closingPunctuation(QStringLiteral("Forward calls to: ")), QStringLiteral(":"));
        QCOMPARE(closingPunctuation(QStringLiteral("Joining…")), QStringLiteral("…"));
        QCOMPARE(closingPunctuation(QStringLiteral("Keypad")), QString());
        const QSet<QString> german = readKeptInEnglish(QStringLiteral("de"));
        QVERIFY(german.contains(QStringLiteral("Chile")));   // de: entry
        QVERIFY(german.contains(QStringLiteral("Version"))); // entry of every language
        QVERIFY(!german.contains(QStringLiteral("Canada"))); // fr: entry
        QVERIFY(!german.contains(QStringLiteral("de:Chile")));
    }

    // Every id the sources translate (QML qsTr, C++ tr) is in the English catalogue under the
    // context the program looks it up in (the QML document's or the class's name): an id missing
    // there is shown as the raw id, or left in English in every language.
    void sourcesUseCatalogueIds() {
        const QDir root(QStringLiteral(SOURCE_ROOT));
        static const QStringList skipped = {"tests", "talvio", "data", "cmake", "scripts"};
        QStringList folders;
        for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // Build trees hold generated copies of the sources.
            if (skipped.contains(folder) || folder.startsWith(QLatin1String("build")) ||
                QFile::exists(root.filePath(folder + QStringLiteral("/CMakeCache.txt"))))
                continue;
            folders << root.filePath(folder);
        }
        QVERIFY(folders.contains(root.filePath(QStringLiteral("view"))));
        QVERIFY(folders.contains(root.filePath(QStringLiteral("calls"))));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString extracted = dir.filePath(QStringLiteral("extracted.ts"));
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(
                QStringLiteral(LUPDATE_TOOL),
                QStringList{"-silent", "-no-obsolete", "-locations", "relative", "-extensions", "qml,js,cpp,hpp,h"}
                        << folders << QStringList{"-ts", extracted});
        QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

        const Catalogue used = readCatalogue(extracted);
        const Catalogue english = readCatalogue(cataloguePath(QStringLiteral("en")));
        QVERIFY2(used.error.isEmpty(), qPrintable(used.error));
        QVERIFY2(used.entries.size() > 400, qPrintable(QString::number(used.entries.size())));
        QVERIFY(used.find(QStringLiteral("CallsWindow/Answer")));
        QStringList problems;
        for (const Entry &entry : used.entries) {
            const Entry *known = english.find(entry.key());
            if (!known)
                problems << entry.key() + QStringLiteral(": not in en.ts");
            else if (known->numerus != entry.numerus)
                problems << entry.key() + QStringLiteral(": translated with a count in one place only");
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problemList(problems)));
    }

    void builtFilesCarryTheCatalogues_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de";
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
    }
    // The embedded .qm files give every text of their catalogue, plural forms included.
    void builtFilesCarryTheCatalogues() {
        QFETCH(QString, language);
        QTranslator translator;
        QVERIFY(translator.load(Constants::LanguagesFolder + language + QStringLiteral(".qm")));
        const Catalogue catalogue = readCatalogue(cataloguePath(language));
        QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
        QStringList problems;
        for (const Entry &entry : catalogue.entries) {
            const QByteArray context = entry.context.toUtf8();
            const QByteArray id = entry.id.toUtf8();
            // Counts that pick the singular, then the plural, in English, German and French.
            const QList<int> counts = entry.numerus ? QList<int>{1, 2} : QList<int>{-1};
            for (qsizetype i = 0; i < counts.size(); ++i) {
                const QString got = translator.translate(context.constData(), id.constData(), nullptr, counts[i]);
                if (got != entry.values.value(i))
                    problems << entry.key() +
                                        QStringLiteral(": \"%1\" instead of \"%2\"").arg(got, entry.values.value(i));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problemList(problems)));
    }

    // One text of each page family, as the program shows it on a German or French desktop: the
    // translators installed as at start-up, the texts looked up as the QML documents and classes do.
    void pageFamiliesOnGermanAndFrenchDesktops_data() {
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        const QList<std::array<const char *, 4>> rows = {
                {"de_DE", "LoginPage", "assistant_login_remote_provisioning", "Fernkonfiguration"},
                {"de_DE", "MainLayout", "Hold", "Halten"},
                {"de_DE", "MainLayout", "Voicemail", "Mailbox"},
                {"de_DE", "CallPage", "call_history_empty_title", "Leerer Anrufverlauf"},
                {"de_DE", "CallsWindow", "Answer", "Annehmen"},
                {"de_DE", "CallsWindow", "call_transfer_confirm_dialog_tittle", "Vermittlung bestätigen"},
                {"de_DE", "InCallKeypad", "Delete last digit", "Letzte Ziffer löschen"},
                {"de_DE", "SettingsPage", "settings_title", "Einstellungen"},
                {"de_DE", "AccountSettingsPage", "contact_editor_dialog_abort_confirmation_save", "Speichern"},
                {"de_DE", "HelpPage", "help_title", "Hilfe"},
                {"de_DE", "TeamPage", "This page is not available in this version.",
                 "Diese Seite ist in dieser Version nicht verfügbar."},
                {"de_DE", "ParticipantProxy", "Not a SIP address: %1", "Keine SIP-Adresse: %1"},
                {"de_DE", "MagicSearchList", "device_id", "Telefon"},
                {"de_DE", "ReportingPage", "Export CSV", "CSV exportieren"},
                {"de_DE", "PbxVoicemailModel", "Date unavailable", "Datum unbekannt"},
                {"de_DE", "country", "Germany", "Deutschland"},
                {"fr_FR", "LoginPage", "assistant_login_remote_provisioning", "Configuration à distance"},
                {"fr_FR", "MainLayout", "Hold", "Attente"},
                {"fr_FR", "CallsWindow", "Answer", "Répondre"},
                {"fr_FR", "SettingsPage", "settings_title", "Paramètres"},
                {"fr_FR", "HelpPage", "help_title", "Aide"},
                {"fr_FR", "RecordPage", "Generate AI insights", "Générer une analyse IA"},
                {"fr_FR", "country", "Germany", "Allemagne"},
                // English stays English, and an id only the English file has falls back to it.
                {"en_US", "CallsWindow", "Answer", "Answer"},
                {"en_US", "MagicSearchList", "device_id", "Phone"},
        };
        for (const auto &[locale, context, id, expected] : rows)
            QTest::addRow("%s %s/%s", locale, context, id) << locale << context << id << QString::fromUtf8(expected);
    }
    void pageFamiliesOnGermanAndFrenchDesktops() {
        QFETCH(QString, systemLocale);
        QFETCH(QString, context);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        auto english = std::make_unique<DefaultTranslatorCore>();
        auto system = std::make_unique<DefaultTranslatorCore>();
        QLocale locale;
        DefaultTranslatorCore::installTranslators(english.get(), system.get(), locale, {}, systemLocale);
        QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), id.toUtf8().constData()), expected);
    }
};

static int runTest(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    TestCatalogues test;
    return QTest::qExec(&test, argc, argv);
}
BREVANE_TEST_ENTRY(runTest)

#include "tst_catalogues.moc"
