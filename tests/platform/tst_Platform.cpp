#include "common/FileSizeLimit.hpp"
#include "platform/Autostart.hpp"
#include "platform/GraphicsApi.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads a key-file string value back (\s \n \t \r \\).
QString unescapeKeyFileValue(const QString &value) {
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Stepping past the second character keeps it from opening an escape of its own: two
        // backslashes followed by "n" give one backslash and an "n", not a newline.
        const QChar next = value[++i];
        if (next == 's')
            out += ' ';
        else if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == 'r')
            out += '\r';
        else
            out += next;
    }
    return out;
}

// Splits an Exec command line as a desktop launcher does (quoted arguments, backslash escapes inside quotes,
// "%%" for a literal percent sign). Returns an empty list on a syntax error.
QStringList splitExec(const QString &exec) {
    QStringList arguments;
    QString current;
    // inArgument is kept apart from current being empty, so that a pair of quotes with nothing
    // between them still counts as an argument.
    bool inArgument = false, quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == '\\') {
                if (i + 1 == exec.size()) return {};
                const QChar next = exec[++i];
                // Inside quotes a backslash may stand only before these four characters; before
                // anything else the line is a syntax error.
                if (next != '"' && next != '`' && next != '$' && next != '\\') return {};
                current += next;
            } else if (c == '"') {
                quoted = false;
            } else if (c == '%') {
                // A single percent sign would start a field code such as %f, so only the doubled
                // form is accepted, inside quotes and outside.
                if (i + 1 == exec.size() || exec[++i] != '%') return {};
                current += '%';
            } else {
                current += c;
            }
            continue;
        }
        if (c == ' ') {
            // Only a started argument is stored, so leading or repeated blanks add no empty ones.
            if (inArgument) arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = inArgument = true;
        } else if (c == '%') {
            if (i + 1 == exec.size() || exec[++i] != '%') return {};
            current += '%';
            inArgument = true;
        } else {
            // Reserved characters may not appear unquoted.
            if (QStringLiteral("\t\n'\\><~|&;$*?#()`").contains(c)) return {};
            current += c;
            inArgument = true;
        }
    }
    // A quote left open is an error. The empty list returned for it is also what an empty line
    // gives.
    if (quoted) return {};
    if (inArgument) arguments << current;
    return arguments;
}

// Returns the values still escaped. The map is empty when the file can't be opened or its first
// line is not exactly the group header; a repeated key keeps its last value.
QMap<QString, QString> readEntry(const QString &path) {
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return values;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (lines.value(0) != "[Desktop Entry]") return values;
    for (const QString &line : lines) {
        // Splitting at the first "=" leaves later ones in the value; lines without a key are
        // skipped.
        const int equals = line.indexOf('=');
        if (equals > 0) values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private Q_SLOTS:
    void initTestCase() {
        // When this fails, Qt Test runs none of the test functions, so no entry is written to the
        // user's own configuration.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }

    // The rows hold characters that mean something in one or both layers of escaping. A backslash
    // in the path is doubled by the quoting and doubled again by the key file, so it stands as
    // four in the Exec line.
    void autostartEntryRoundTrip_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain path") << "/opt/brevane/bin/BrevanePBX";
        QTest::newRow("blanks") << "/home/j doe/My Apps/BrevanePBX";
        QTest::newRow("double quote") << "/opt/a\"b/BrevanePBX";
        QTest::newRow("backslash") << "/opt/a\\b/BrevanePBX";
        QTest::newRow("dollar and backtick") << "/opt/$HOME/`id`/BrevanePBX";
        QTest::newRow("percent") << "/opt/100%/%f/BrevanePBX";
        QTest::newRow("single quote and semicolon") << "/opt/it's;rm/BrevanePBX";
        // Written raw, the newline would cut the value in two, since the entry is read line by
        // line.
        QTest::newRow("newline") << "/opt/a\nb/BrevanePBX";
    }
    void autostartEntryRoundTrip() {
        QFETCH(QString, program);
        platform::Autostart autostart("BrevanePBX", "Brevane", "org.brevanepbx.BrevanePBX");
        QCOMPARE(autostart.entryPath(), m_config.path() + "/autostart/BrevanePBX.desktop");
        QVERIFY(autostart.setEnabled(true, program));
        QVERIFY(autostart.isEnabled());

        // Named and drawn as the program's own entry; a session skips it once the program is gone.
        const QMap<QString, QString> entry = readEntry(autostart.entryPath());
        QCOMPARE(entry.value("Type"), QString("Application"));
        QCOMPARE(entry.value("Name"), QString("Brevane"));
        QCOMPARE(entry.value("Icon"), QString("org.brevanepbx.BrevanePBX"));
        // TryExec is a bare path: only the key-file escapes are undone, with no quotes or doubled
        // percent signs.
        QCOMPARE(unescapeKeyFileValue(entry.value("TryExec")), program);
        const QStringList arguments = splitExec(unescapeKeyFileValue(entry.value("Exec")));
        // The program has to come back as one argument, even with blanks in its path.
        QCOMPARE(arguments, (QStringList{program, "--minimized"}));

        // Enabling again rewrites the same entry; disabling twice is no error.
        QVERIFY(autostart.setEnabled(true, program));
        QCOMPARE(readEntry(autostart.entryPath()), entry);
        QVERIFY(autostart.setEnabled(false, program));
        QVERIFY(!QFile::exists(autostart.entryPath()));
        QVERIFY(!autostart.isEnabled());
        QVERIFY(autostart.setEnabled(false, program));
    }

    // An entry that cannot be written whole (a disk that fills up) is no entry enabled: the one there stays as it was.
    void autostartEntryCutShort() {
        platform::Autostart autostart("BrevanePBX", "Brevane", "org.brevanepbx.BrevanePBX");
        QVERIFY(autostart.setEnabled(true, "/opt/brevane/bin/BrevanePBX"));
        const QMap<QString, QString> entry = readEntry(autostart.entryPath());
        // Starts as true, so only a refused call can satisfy the check after the block.
        bool enabled = true;
        {
            // The entry can't fit in 64: its header, Type and Name lines take 46 characters with
            // their line ends, and TryExec with this path takes 40 more.
            testfiles::FileSizeLimit full(64);
            QVERIFY(full.isSet());
            enabled = autostart.setEnabled(true, "/opt/brevane-next/bin/BrevanePBX");
        }
        QVERIFY(!enabled);
        // The refused call named another program, so even a partial replacement would show in this
        // comparison.
        QCOMPARE(readEntry(autostart.entryPath()), entry);
        QVERIFY(autostart.setEnabled(false, "/opt/brevane/bin/BrevanePBX"));
    }

    // A program in a CMake build folder (its cache in the program's folder or the one above) is told apart from an
    // installed one; only the entry that starts the given program is removed for it.
    void autostartOfBuildFolders() {
        QTemporaryDir build;
        QVERIFY(build.isValid());
        QVERIFY(QDir(build.path()).mkpath("bin") && QDir(build.path()).mkpath("tests/deep"));
        // The cache file stays empty: its presence alone marks the folder.
        QFile cache(build.filePath("CMakeCache.txt"));
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.close();
        QVERIFY(platform::Autostart::isInBuildFolder(build.filePath("bin/BrevanePBX")));
        QVERIFY(platform::Autostart::isInBuildFolder(build.filePath("BrevanePBX")));
        // Here the cache lies two folders above the program, one too far to count.
        QVERIFY(!platform::Autostart::isInBuildFolder(build.filePath("tests/deep/BrevanePBX")));
        QVERIFY(!platform::Autostart::isInBuildFolder(m_config.filePath("bin/BrevanePBX")));

        platform::Autostart autostart;
        const QString installed = "/opt/brevane/bin/BrevanePBX", built = build.filePath("bin/BrevanePBX");
        QVERIFY(autostart.setEnabled(true, installed));
        // Leaving another program's entry alone counts as success, hence the isEnabled check that
        // follows.
        QVERIFY(autostart.removeIfStarts(built));
        QVERIFY(autostart.isEnabled());
        QVERIFY(autostart.setEnabled(true, built));
        QVERIFY(autostart.removeIfStarts(built));
        QVERIFY(!QFile::exists(autostart.entryPath()));
        // With no entry left to remove, the call still succeeds.
        QVERIFY(autostart.removeIfStarts(built));
    }

    void autostartFollowsConfigHome() {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // A relative path is ignored just as an unset variable is, and both give .config in the
        // home folder.
        qputenv("XDG_CONFIG_HOME", "relative/dir");
        QCOMPARE(platform::Autostart::configHome(), QDir::homePath() + "/.config");
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(platform::Autostart::configHome(), QDir::homePath() + "/.config");
        // Puts the temporary folder back for whatever runs next.
        qputenv("XDG_CONFIG_HOME", saved);
    }

    // "decided" is the answer of decideGraphicsApi alone, "effective" that of chooseGraphicsApi.
    // They differ in the rows decided as Direct3D11, which end up with OpenGL here.
    void graphicsApiChoice_data() {
        QTest::addColumn<QString>("software");
        QTest::addColumn<QString>("d3d11");
        QTest::addColumn<bool>("legacyIntel");
        QTest::addColumn<int>("decided");
        QTest::addColumn<int>("effective");
        const int sw = QSGRendererInterface::Software, d3d = QSGRendererInterface::Direct3D11,
                  gl = QSGRendererInterface::OpenGL;
        QTest::newRow("nothing set") << ""
                                     << "" << false << gl << gl;
        QTest::newRow("software 1") << "1"
                                    << "" << false << sw << sw;
        QTest::newRow("software and d3d11") << "1"
                                            << "1" << false << sw << sw;
        QTest::newRow("software with legacy driver") << "1"
                                                     << "" << true << sw << sw;
        // Only the value 1 forces an API, so the 2 is passed over and the second variable decides.
        QTest::newRow("software 2, d3d11 1") << "2"
                                             << "1" << false << d3d << gl;
        QTest::newRow("d3d11 1") << ""
                                 << "1" << false << d3d << gl;
        QTest::newRow("d3d11 2") << ""
                                 << "2" << false << gl << gl;
        QTest::newRow("legacy driver") << ""
                                       << "" << true << d3d << gl;
        QTest::newRow("not numbers") << "yes"
                                     << "true" << false << gl << gl;
        // The value is read as a number, so "01" equals 1.
        QTest::newRow("software 01") << "01"
                                     << "" << false << sw << sw;
    }
    void graphicsApiChoice() {
        QFETCH(QString, software);
        QFETCH(QString, d3d11);
        QFETCH(bool, legacyIntel);
        QFETCH(int, decided);
        QFETCH(int, effective);
        // An empty column means the variable is not set at all, rather than set to an empty text.
        auto setVariable = [](const char *name, const QString &value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value.toUtf8());
        };
        setVariable("BREVANE_FORCE_SOFTWARE_RENDERING", software);
        setVariable("BREVANE_FORCE_D3D11_RENDERING", d3d11);
        int driverTests = 0;
        // Stands in for the driver check: it counts its calls, fills in a version when given
        // somewhere to put it, and answers with the row's value.
        auto driverTest = [&](QString *version) {
            ++driverTests;
            if (version) *version = "10.18.15.4279";
            return legacyIntel;
        };
        QCOMPARE(int(platform::decideGraphicsApi(platform::environmentIntValue("BREVANE_FORCE_SOFTWARE_RENDERING"),
                                                 platform::environmentIntValue("BREVANE_FORCE_D3D11_RENDERING"),
                                                 legacyIntel)),
                 decided);
        // Has to be announced before the call. Qt Test also fails the row if the warning never
        // comes, so it is required even where software rendering wins.
        if (legacyIntel) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Legacy Intel OpenGL driver"));
        QCOMPARE(int(platform::chooseGraphicsApi(platform::environmentIntValue, driverTest)), effective);
        QCOMPARE(driverTests, 1); // the driver test always runs, whatever the environment says
        qunsetenv("BREVANE_FORCE_SOFTWARE_RENDERING");
        qunsetenv("BREVANE_FORCE_D3D11_RENDERING");
    }

    void intelDriverVersions() {
        QVERIFY(platform::isLegacyIntelDriverVersion(10, 18, 15, 4279));
        // The parts are compared from left to right: 14 is below 15, so the larger last number,
        // 9999, doesn't matter. 4279 is the last legacy build of 10.18.15.
        QVERIFY(platform::isLegacyIntelDriverVersion(10, 18, 14, 9999));
        QVERIFY(!platform::isLegacyIntelDriverVersion(10, 18, 15, 4280));
        QVERIFY(!platform::isLegacyIntelDriverVersion(10, 18, 16, 0));
        QVERIFY(!platform::isLegacyIntelDriverVersion(10, 19, 0, 0));
        // When no legacy driver is found, the caller's text must stay as it was.
        QString version = "untouched";
        QVERIFY(!platform::isLegacyIntelOpenGlDriver(&version));
        QCOMPARE(version, QString("untouched"));
    }
};

// Runs without a GUI application, so no display is needed; the graphics tests only compare enum
// values.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_Platform.moc"
