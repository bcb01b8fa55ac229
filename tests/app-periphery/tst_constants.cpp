// Fixed values of the shell: the QML singleton's properties and the embedded resource sets.
#include <QFile>
#include <QMetaProperty>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "app/AppResources.hpp"
#include "app/Constants.hpp"

// Compares the shell's fixed values with literals: singleton properties, redirect addresses and
// the contents of resources embedded in the program. Qt Test runs the private slots in the order
// of their declaration; a slot with the suffix _data fills a table, and its namesake then runs
// once per row, reading the row through QFETCH. The class has no fields, so nothing passes from
// one slot to the next except the resource registration, which lasts for the whole process. A
// failed QVERIFY or QCOMPARE returns from the slot at once, so later lines can rely on what
// earlier ones checked.
class TestConstants : public QObject {
    Q_OBJECT

private slots:
    // The documents read the values through the meta-object, by these names.
    void qmlProperties_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("remoteProvisioning") << "remoteProvisioning" << QVariant(true);
        QTest::newRow("remoteProvisioningOnly") << "remoteProvisioningOnly" << QVariant(true);
        QTest::newRow("publicTalvioAccountCreation") << "publicTalvioAccountCreation" << QVariant(false);
        QTest::newRow("publicTalvioServiceLinks") << "publicTalvioServiceLinks" << QVariant(false);
        QTest::newRow("thirdPartySipAccounts") << "thirdPartySipAccounts" << QVariant(false);
        QTest::newRow("updateChecks") << "updateChecks" << QVariant(false);
        QTest::newRow("DefaultFont") << "DefaultFont" << QVariant(QStringLiteral("Noto Sans"));
        QTest::newRow("DefaultLocale") << "DefaultLocale" << QVariant(QStringLiteral("en_EN"));
        QTest::newRow("maxMosaicParticipants") << "maxMosaicParticipants" << QVariant(6);
        QTest::newRow("PrivatePolicyUrl")
                << "PrivatePolicyUrl" << QVariant(QStringLiteral("https://brevane-pbx.invalid/brevane-pbx"));
        QTest::newRow("ContactUrl") << "ContactUrl"
                                    << QVariant(QStringLiteral("https://brevane-pbx.invalid/brevane-pbx"));
    }
    void qmlProperties() {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        Constants constants;
        // indexOfProperty() returns -1 for an unknown name, so the index is checked before it is
        // used. The Latin-1 copy of the name lives until the end of this statement, long enough
        // for the call.
        const int index = constants.metaObject()->indexOfProperty(name.toLatin1().constData());
        QVERIFY2(index >= 0, qPrintable(name));
        const QMetaProperty property = constants.metaObject()->property(index);
        // A constant property has no change signal: a binding is not told of later changes, so the
        // value must be settled when the object is built.
        QVERIFY(property.isConstant());
        QVERIFY(!property.isWritable());
        QCOMPARE(property.read(&constants), value);
    }

    void reactionsAndUrls() {
        Constants constants;
        const QStringList reactions = constants.property("reactionsList").toStringList();
        QCOMPARE(reactions.size(), 6);
        QCOMPARE(reactions.first(), QString::fromUtf8("\xE2\x9D\xA4\xEF\xB8\x8F")); // red heart
        QCOMPARE(reactions.at(1), QString::fromUtf8("\xF0\x9F\x91\x8D"));           // thumbs up
        QCOMPARE(reactions.last(), QString::fromUtf8("\xF0\x9F\x98\xA0"));          // angry face
        // A name that is not a property gives an invalid variant, whose text is empty, so a
        // missing address fails here too.
        for (const char *name : {"PasswordRecoveryUrl", "CguUrl", "TranslationUrl"})
            QVERIFY(constants.property(name).toString().startsWith(QStringLiteral("https://")));
        QVERIFY(constants.property("PasswordRecoveryUrl").toString().endsWith(QStringLiteral("/recovery/email")));
        QVERIFY(constants.property("CguUrl").toString().endsWith(QStringLiteral("/en/terms-of-use/")));
    }

    void uriRegExp_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("matches");
        // The port may be left out, as the second row shows, but not the transport, as the third
        // does.
        QTest::newRow("host, port, tls") << "sip:pbx.example.org:5061;transport=tls" << true;
        QTest::newRow("sips, tcp") << "sips:pbx.example.org;transport=tcp" << true;
        QTest::newRow("no transport") << "sip:pbx.example.org:5060" << false;
        QTest::newRow("unknown transport") << "sip:pbx.example.org;transport=sctp" << false;
        QTest::newRow("other scheme") << "tel:pbx;transport=udp" << false;
    }
    void uriRegExp() {
        QFETCH(QString, uri);
        QFETCH(bool, matches);
        Constants constants;
        const QRegularExpression expression = constants.property("uriRegExp").toRegularExpression();
        // An invalid expression matches nothing, so without this check the rows that expect false
        // would pass on a broken pattern.
        QVERIFY2(expression.isValid(), qPrintable(expression.errorString()));
        QCOMPARE(expression.patternOptions(), QRegularExpression::NoPatternOption);
        QCOMPARE(expression.match(uri).hasMatch(), matches);
    }

    // Sign-in callbacks listen on the loopback address only.
    void crmRedirectsAreLoopback() {
        const QStringList redirects = {Constants::ZohoRedirectUri, Constants::ReapitRedirectUri,
                                       Constants::SalesforceRedirectUri, Constants::JupixRedirectUri};
        // The list order fixes the ports: the first address must use 17777, the next 17778, then
        // 17779 and 17780. A new address goes at the end of the list with the next number.
        int port = 17777;
        for (const QString &redirect : redirects) {
            const QUrl url(redirect);
            QCOMPARE(url.scheme(), QStringLiteral("http"));
            QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
            QCOMPARE(url.port(), port++);
        }
        QCOMPARE(Constants::ZohoClientId.size(), 35);
        QCOMPARE(Constants::ZohoScopes.size(), 6);
        // The lengths are compared, so an entry added to one list needs an entry in the other.
        QCOMPARE(Constants::OpenCrmSearchActions.size(), Constants::OpenCrmRecordModules.size());
    }

    // The resource sets are in place as soon as the program starts.
    void resourceSets_data() {
        QTest::addColumn<bool>("explicitInit");
        // This row must stay first: a call to init() lasts for the rest of the process, after
        // which the files would be found whether or not they were registered before main().
        QTest::newRow("registered before main") << false;
        QTest::newRow("after AppResources::init") << true;
    }
    void resourceSets() {
        QFETCH(bool, explicitInit);
        if (explicitInit) AppResources::init();
        const QStringList paths = {":/data/languages/de.qm",        ":/data/languages/en.qm",
                                   ":/data/languages/fr.qm",        ":/font/Noto_Sans/NotoSans-Regular.ttf",
                                   ":/emoji/font/EmojiFont.ttf",    ":/other/font/OpenMoji-color-colr0_svg.ttf",
                                   ":/qt/qml/Talvio/data/fonts.qrc"};
        for (const QString &path : paths)
            QVERIFY2(QFile::exists(path), qPrintable(path));
        QFile emoji(QStringLiteral(":/emoji/font/EmojiFont.ttf"));
        QVERIFY(emoji.open(QIODevice::ReadOnly));
        QVERIFY(emoji.size() > 1000000);
    }

    // The account-assistant files are configuration documents whose every entry overwrites.
    void assistantFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("regExpires");
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<bool>("hasSound");
        QTest::newRow("use-app-sip-account") << "use-app-sip-account.rc" << 48 << "600"
                                             << "SHA-256" << true;
        QTest::newRow("use-other-sip-account") << "use-other-sip-account.rc" << 42 << "3600"
                                               << "MD5" << true;
        QTest::newRow("create-app-sip-account") << "create-app-sip-account.rc" << 40 << "600"
                                                << "SHA-256" << false;
    }
    void assistantFiles() {
        QFETCH(QString, name);
        QFETCH(int, entries);
        QFETCH(QString, regExpires);
        QFETCH(QString, algorithm);
        QFETCH(bool, hasSound);
        QFile file(QStringLiteral("://data/assistant/") + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        QXmlStreamReader xml(&file);
        QHash<QString, QString> values;
        QString section;
        int count = 0;
        // Moves to the root element. The loop below goes on from there and visits the elements
        // inside it at every depth.
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("config"));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("section")) {
                // An entry carries just its own name, so the name of the section opened last is
                // kept to build the key, such as sound/mic_gain_db.
                section = xml.attributes().value(QLatin1String("name")).toString();
            } else if (xml.name() == QLatin1String("entry")) {
                // Counted apart from the hash, where two entries with the same key would merge
                // into one with the later value.
                ++count;
                QCOMPARE(xml.attributes().value(QLatin1String("overwrite")), QLatin1String("true"));
                // The key is built before readElementText() because that call moves the reader to
                // the closing tag, where the attributes are gone.
                const QString key = section + "/" + xml.attributes().value(QLatin1String("name")).toString();
                values.insert(key, xml.readElementText());
            }
        }
        // atEnd() is true after an error as well, so the loop also stops on malformed XML; this
        // check tells the two cases apart.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(count, entries);
        QCOMPARE(values.value("proxy_default_values/reg_expires"), regExpires);
        QCOMPARE(values.value("assistant/algorithm"), algorithm);
        // contains() tells an entry with empty text from no entry at all, which value() could not.
        QCOMPARE(values.contains("sound/mic_gain_db"), hasSound);
        QCOMPARE(values.value("video/automatically_accept"), QStringLiteral("1"));
        QCOMPARE(values.value("video/automatically_initiate"), QStringLiteral("0"));
        QCOMPARE(values.value("video/automatically_accept_direction"), QStringLiteral("2"));
    }

    // The shader packs carry every back end's variant and the interface the effect items feed.
    void shaderPacks_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");
        // The expected parts are pieces of the tool's text dump, quotation marks and spacing
        // included. A change to the shader's uniform block can alter its size and then has to be
        // carried over here.
        QTest::newRow("rounded picture") << ":/data/shaders/roundEffect.frag.qsb"
                                         << QStringList{"\"blockName\": \"buf\"",     "\"size\": 96",
                                                        "\"name\": \"edgeSoftness\"", "\"name\": \"shadowOffset\"",
                                                        "\"name\": \"flipY\"",        "\"name\": \"src\""};
        QTest::newRow("opacity mask") << ":/data/shaders/opacityMask.frag.qsb"
                                      << QStringList{"\"blockName\": \"buf\"", "\"size\": 68", "\"name\": \"source\"",
                                                     "\"name\": \"maskSource\""};
    }
    void shaderPacks() {
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("pack.qsb"));
        // The tool is a separate process and cannot open a path inside this program's resources,
        // so it gets a copy on disk. The folder goes away with dir at the end of the slot.
        QVERIFY(QFile::copy(path, copy));
        QProcess qsb;
        qsb.start(QStringLiteral(QSB_TOOL), {QStringLiteral("--dump"), copy});
        // False both when the tool cannot be started and when it runs longer than 30 seconds; the
        // message then names the tool.
        QVERIFY2(qsb.waitForFinished(30000), QSB_TOOL);
        QCOMPARE(qsb.exitCode(), 0);
        const QString dump = QString::fromUtf8(qsb.readAllStandardOutput());
        QVERIFY2(dump.contains(QStringLiteral("Stage: Fragment")), qPrintable(dump.left(400)));
        for (const char *variant : {"SPIR-V 100", "GLSL 100 es", "GLSL 120", "GLSL 150", "HLSL 50", "MSL 12"})
            QVERIFY2(dump.contains(QLatin1String(variant)), variant);
        for (const QString &part : expected)
            QVERIFY2(dump.contains(part), qPrintable(part));
    }
};

// This main creates a QCoreApplication, which needs no display and is enough for resources, XML
// and QProcess.
QTEST_GUILESS_MAIN(TestConstants)
#include "tst_constants.moc"
