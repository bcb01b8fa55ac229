#include "talvio/config.hh"
#include "talvio/factory.hh"

#include <QtTest>
#include <array>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using talvio::Config;
using talvio::Factory;

namespace {
void writeFile(const QString &path, const QByteArray &content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
} // namespace

class TalvioConfigTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void factoryDefaultsBeneath();
    void readOnlyKeys();
    void syncIsAtomic();
    void syncFailureKeepsOldFile();
    void leftoversOfAnInterruptedSyncGo();
    void sectionsListingAndCleaning();
    void provisionedValueYieldsToANewerOne_data();
    void provisionedValueYieldsToANewerOne();
    void refusesTextThatWouldBreakTheFile();
    void numbersOutOfRangeGiveTheDefault();
    void largeConfigurationsInLinearTime_data();
    void largeConfigurationsInLinearTime();
};

void TalvioConfigTest::roundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talviorc");
    auto config = Factory::get()->createConfig(path.toStdString());
    QVERIFY(config->setString("sip", "contact", "sip:me@example.org"));
    QVERIFY(config->setInt("sip", "sip_port", 5070));
    QVERIFY(config->setBool("ui", "dark", true));
    QVERIFY(config->setFloat("sound", "gain", 0.5f));
    QVERIFY(config->setInt64("misc", "big", 1234567890123LL));
    QVERIFY(config->setStringList("misc", "dirs", {"/a", "/b"}));
    QCOMPARE(config->sync(), 0);

    Config reread(path.toStdString(), "");
    QVERIFY(reread.fileWasRead());
    QCOMPARE(reread.getString("sip", "contact", ""), std::string("sip:me@example.org"));
    QCOMPARE(reread.getInt("sip", "sip_port", 0), 5070);
    QCOMPARE(reread.getBool("ui", "dark", false), true);
    QCOMPARE(reread.getFloat("sound", "gain", 0.f), 0.5f);
    QCOMPARE(reread.getInt64("misc", "big", 0), 1234567890123LL);
    QCOMPARE(reread.getStringList("misc", "dirs", {}), (std::list<std::string>{"/a", "/b"}));
    // Defaults for what is absent or unreadable.
    QCOMPARE(reread.getInt("sip", "missing", 42), 42);
    QCOMPARE(reread.getString("nosection", "k", "dflt"), std::string("dflt"));
    QVERIFY(reread.setString("sip", "sip_port", "abc"));
    QCOMPARE(reread.getInt("sip", "sip_port", 7), 7);
    // Hand-written files: comments, blanks and spaces around '=' are read.
    writeFile(path, "# comment\n\n[app]\n  name = Brevane  \n;other comment\nflag=yes\n");
    Config handWritten(path.toStdString(), "");
    QCOMPARE(handWritten.getString("app", "name", ""), std::string("Brevane"));
    QCOMPARE(handWritten.getBool("app", "flag", false), true);
}

void TalvioConfigTest::factoryDefaultsBeneath() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talviorc");
    const QString factory = dir.filePath("talviorc-factory");
    writeFile(factory, "[sip]\nsip_port=5070\nguess=1\n[app]\nname=factory\n");
    writeFile(path, "[sip]\nsip_port=6000\n");
    auto config = Factory::get()->createConfigWithFactory(path.toStdString(), factory.toStdString());
    QCOMPARE(config->getInt("sip", "sip_port", 0), 6000); // user value wins
    QCOMPARE(config->getInt("sip", "guess", 0), 1);       // factory default beneath
    QCOMPARE(config->getString("app", "name", ""), std::string("factory"));
    QCOMPARE(config->getInt("sip", "nowhere", -3), -3); // caller's default last
    QVERIFY(config->hasEntry("app", "name"));
    QVERIFY(config->hasSection("app"));
    // Only the user layer is written: factory defaults stay out of the user file.
    QVERIFY(config->setString("app", "theme", "dark"));
    QCOMPARE(config->sync(), 0);
    const QByteArray written = readFile(path);
    QVERIFY(written.contains("sip_port=6000"));
    QVERIFY(written.contains("theme=dark"));
    QVERIFY(!written.contains("guess"));
    QVERIFY(!written.contains("name=factory"));
    // dump() shows both layers merged.
    const std::string dump = config->dump();
    QVERIFY(dump.find("guess=1") != std::string::npos);
    QVERIFY(dump.find("sip_port=6000") != std::string::npos);
    QVERIFY(dump.find("sip_port=5070") == std::string::npos);
}

void TalvioConfigTest::readOnlyKeys() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talviorc");
    const QString factory = dir.filePath("talviorc-factory");
    writeFile(factory, "[ui]\nlocked=factory\nlocked/readonly=1\nopen=factory\nopen/readonly=0\n");
    writeFile(path, "[ui]\nlocked=user\n");
    auto config = Factory::get()->createConfigWithFactory(path.toStdString(), factory.toStdString());
    QVERIFY(config->isReadOnly("ui", "locked"));
    QCOMPARE(config->getString("ui", "locked", ""), std::string("factory")); // a user value cannot override
    QVERIFY(!config->setString("ui", "locked", "changed"));
    QVERIFY(!config->setInt("ui", "locked", 3));
    QCOMPARE(config->getString("ui", "locked", ""), std::string("factory"));
    QVERIFY(!config->isReadOnly("ui", "open"));
    QVERIFY(config->setString("ui", "open", "user"));
    QCOMPARE(config->getString("ui", "open", ""), std::string("user"));
}

void TalvioConfigTest::syncIsAtomic() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talviorc");
    writeFile(path, "[old]\nkey=value\n");
    auto config = Factory::get()->createConfig(path.toStdString());
    for (int i = 0; i < 200; ++i)
        QVERIFY(config->setInt("bulk", "k" + std::to_string(i), i));
    struct stat st1 {};
    QCOMPARE(::stat(path.toLocal8Bit().constData(), &st1), 0);
    QCOMPARE(config->sync(), 0);
    struct stat st2 {};
    QCOMPARE(::stat(path.toLocal8Bit().constData(), &st2), 0);
    // A new file was renamed over the old one (not rewritten in place), and no temporary file is left behind.
    QVERIFY(st1.st_ino != st2.st_ino);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"talviorc"});
    // Written readable by its owner only: it may hold credentials.
    QCOMPARE(st2.st_mode & 077, 0u);
    Config reread(path.toStdString(), "");
    QCOMPARE(reread.getInt("bulk", "k199", -1), 199);
    QCOMPARE(reread.getString("old", "key", ""), std::string("value"));
}

void TalvioConfigTest::syncFailureKeepsOldFile() {
    QTemporaryDir dir;
    // A folder that does not exist: failure, reported as such.
    Config nowhere(dir.filePath("missing/talviorc").toStdString(), "");
    QVERIFY(nowhere.setString("a", "b", "c"));
    QCOMPARE(nowhere.sync(), -1);
    // A configuration without a file cannot be synced.
    QCOMPARE(Factory::get()->createConfigFromString("[a]\nb=c\n")->sync(), -1);

    // A read-only folder: failure, and the old file is left intact.
    const QString folder = dir.filePath("ro");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/talviorc";
    writeFile(path, "[keep]\nvalue=1\n");
    Config config(path.toStdString(), "");
    QVERIFY(config.setString("keep", "value", "2"));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (::geteuid() == 0) {
        // Permissions do not stop root: make the target unreplaceable instead (a non-empty folder in its place).
        QVERIFY(QFile::setPermissions(folder,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        Config blocked((folder + "/blocked").toStdString(), "");
        QVERIFY(QDir().mkpath(folder + "/blocked/inner"));
        QVERIFY(blocked.setString("a", "b", "c"));
        QCOMPARE(blocked.sync(), -1);
        QVERIFY(QFileInfo(folder + "/blocked/inner").isDir());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"talviorc"}); // no temporary file left
        qInfo("running as root: read-only folder case checked through an unreplaceable target");
    } else {
        QCOMPARE(config.sync(), -1);
        QVERIFY(QFile::setPermissions(folder,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(readFile(path), QByteArray("[keep]\nvalue=1\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"talviorc"});
    }
}

// A sync killed between its temporary file and the rename leaves "<file>.writing-XXXXXX" behind: the next start
// removes it, and nothing else beside the file: not the temporary file of a sync under way (locked by its writer), nor
// files of other names or kinds, such as the user's own copies ("talviorc.backup").
void TalvioConfigTest::leftoversOfAnInterruptedSyncGo() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talviorc");
    writeFile(path, "[kept]\nvalue=1\n");
    const QStringList leftovers{"talviorc.writing-Ab12Cd", "talviorc.writing-ZZZZZZ", "talviorc.writing-000000"};
    const QStringList others{"talviorc.bak",
                             "talviorc.backup",
                             "talviorc.before",
                             "talviorc.Ab12Cd",
                             "talviorc.writing-Ab12C",
                             "talviorc.writing-Ab12Cd7",
                             "talviorc.writing-Ab-2Cd",
                             "talvio.writing-Ab12Cd",
                             "other.writing-Ab12Cd",
                             "talviorc",
                             "talviorc.writing-Live12"};
    for (const QString &name : leftovers + others)
        if (name != "talviorc") writeFile(dir.filePath(name), "[half]\nwritt");
    QVERIFY(QDir(dir.path()).mkdir("talviorc.writing-Dir123"));
    // A sync of another process under way holds its temporary file locked.
    const int live = ::open(dir.filePath("talviorc.writing-Live12").toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(live >= 0);
    QCOMPARE(::flock(live, LOCK_EX), 0);

    Config config(path.toStdString(), "");
    QCOMPARE(config.getInt("kept", "value", 0), 1);
    QStringList expected = others + QStringList{"talviorc.writing-Dir123"};
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), expected);
    ::close(live);

    // Its own sync leaves nothing of its own behind, and the writer's file, unlocked now, goes at the next start.
    QVERIFY(config.setString("kept", "value", "2"));
    QCOMPARE(config.sync(), 0);
    Config again(path.toStdString(), "");
    QCOMPARE(again.getInt("kept", "value", 0), 2);
    expected.removeAll("talviorc.writing-Live12");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), expected);
}

namespace {
QByteArray provisioning(const QByteArray &password, const QByteArray &expires = "3600") {
    return "<config xmlns=\"urn:talvio:xml:config\"><section name=\"auth_info_0\">"
           "<entry name=\"username\" overwrite=\"true\">alice</entry>"
           "<entry name=\"passwd\" overwrite=\"true\">" +
           password +
           "</entry></section><section name=\"proxy_0\">"
           "<entry name=\"reg_expires\" overwrite=\"true\">" +
           expires + "</entry><entry name=\"reg_sendregister\">1</entry></section></config>";
}
} // namespace

// A provisioning document fetched again at each start (the file written and read between, as by a restart): a value
// changed since the document last gave the same one stays (the user's corrected password, a key removed); what the
// document changes replaces it; a first document sets everything. The record holds no value as it is.
void TalvioConfigTest::provisionedValueYieldsToANewerOne_data() {
    QTest::addColumn<QByteArray>("first"); // empty: none before
    QTest::addColumn<QString>("change");   // the user's password, "(removed)", "(account removed)", or empty for none
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("password"); // afterwards, "(none)" when absent
    QTest::addColumn<QString>("expires");
    QTest::newRow("corrected password kept") << provisioning("wrong") << "right" << provisioning("wrong") << "right"
                                             << "3600";
    QTest::newRow("removed password stays removed")
            << provisioning("wrong") << "(removed)" << provisioning("wrong") << "(none)"
            << "3600";
    QTest::newRow("changed document replaces it")
            << provisioning("wrong") << "right" << provisioning("newer", "600") << "newer"
            << "600";
    QTest::newRow("other value changed, password kept")
            << provisioning("wrong") << "right" << provisioning("wrong", "600") << "right"
            << "600";
    QTest::newRow("untouched value follows the document")
            << provisioning("wrong") << "" << provisioning("newer") << "newer"
            << "3600";
    QTest::newRow("removed account stays removed")
            << provisioning("wrong") << "(account removed)" << provisioning("wrong") << "wrong"
            << "(none)";
    QTest::newRow("first document sets it") << QByteArray() << "right" << provisioning("wrong") << "wrong"
                                            << "3600";
}

void TalvioConfigTest::provisionedValueYieldsToANewerOne() {
    QFETCH(QByteArray, first);
    QFETCH(QString, change);
    QFETCH(QByteArray, second);
    QFETCH(QString, password);
    QFETCH(QString, expires);
    QTemporaryDir dir;
    const std::string path = dir.filePath("talviorc").toStdString();
    if (!first.isEmpty()) {
        Config config(path, "");
        QCOMPARE(config.loadFromProvisioningXml(first.toStdString()), 0);
        QCOMPARE(config.sync(), 0);
    }
    if (!change.isEmpty()) {
        Config config(path, "");
        if (change == "(removed)")
            config.cleanEntry("auth_info_0", "passwd");
        else if (change == "(account removed)")
            config.cleanSection("proxy_0");
        else
            QVERIFY(config.setString("auth_info_0", "passwd", change.toStdString()));
        QCOMPARE(config.sync(), 0);
    }
    {
        Config config(path, "");
        QCOMPARE(config.loadFromProvisioningXml(second.toStdString()), 0);
        QCOMPARE(config.sync(), 0);
    }
    Config after(path, "");
    QCOMPARE(QString::fromStdString(after.getString("auth_info_0", "passwd", "(none)")), password);
    QCOMPARE(QString::fromStdString(after.getString("proxy_0", "reg_expires", "(none)")), expires);
    QCOMPARE(after.hasSection("proxy_0"), expires != "(none)");
    QCOMPARE(after.getString("auth_info_0", "username", ""), std::string("alice"));
    const QByteArray text = readFile(dir.filePath("talviorc"));
    const qsizetype at = text.indexOf("[" + QByteArray(Config::ProvisionedSection) + "]");
    QVERIFY2(at >= 0, text.constData());
    const QByteArray record = text.mid(at);
    QVERIFY2(!record.contains("wrong") && !record.contains("newer") && !record.contains("alice"), text.constData());
    // A configuration file of the program's own (not provisioning) is merged as it always was.
    QCOMPARE(after.loadFromXmlString(provisioning("plain").toStdString()), 0);
    QCOMPARE(after.getString("auth_info_0", "passwd", ""), std::string("plain"));
}

void TalvioConfigTest::sectionsListingAndCleaning() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talviorc");
    const QString factory = dir.filePath("talviorc-factory");
    writeFile(factory, "[net]\nmtu=1300\n[proxy_0]\nreg_expires=600\n");
    writeFile(path, "[proxy_0]\nreg_identity=sip:a@b\n[proxy_1]\nreg_identity=sip:c@d\n[auth_info_0]\nusername=a\n");
    auto config = Factory::get()->createConfigWithFactory(path.toStdString(), factory.toStdString());
    QCOMPARE(config->getSectionsNamesList(), (std::list<std::string>{"proxy_0", "proxy_1", "auth_info_0", "net"}));
    QCOMPARE(config->getKeysNamesList("proxy_0"), (std::list<std::string>{"reg_identity", "reg_expires"}));

    config->cleanSection("proxy_1");
    QVERIFY(!config->hasSection("proxy_1"));
    config->cleanEntry("proxy_0", "reg_identity");
    QVERIFY(!config->hasEntry("proxy_0", "reg_identity"));
    config->cleanSection("proxy_0");
    QVERIFY(config->hasSection("proxy_0")); // factory defaults stay beneath
    QCOMPARE(config->getInt("proxy_0", "reg_expires", 0), 600);
    QCOMPARE(config->sync(), 0);
    Config reread(path.toStdString(), "");
    QCOMPARE(reread.getSectionsNamesList(), (std::list<std::string>{"auth_info_0"}));
}

void TalvioConfigTest::refusesTextThatWouldBreakTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talviorc");
    auto config = Factory::get()->createConfig(path.toStdString());
    QVERIFY(!config->setString("ui", "name", "x\n[auth_info_0]\npasswd=evil"));
    QVERIFY(!config->setString("ui", "a=b", "x"));
    QVERIFY(!config->setString("ui]\n[x", "k", "x"));
    QVERIFY(!config->setString("", "k", "x"));
    QVERIFY(config->setString("ui", "name", "x = y [z]"));
    QCOMPARE(config->sync(), 0);
    Config reread(path.toStdString(), "");
    QCOMPARE(reread.getSectionsNamesList(), (std::list<std::string>{"ui"}));
    QCOMPARE(reread.getString("ui", "name", ""), std::string("x = y [z]"));
}

// A number out of the range of the type asked (a provisioning server may send any) gives the default, never a
// truncated value.
void TalvioConfigTest::numbersOutOfRangeGiveTheDefault() {
    auto config = Factory::get()->createConfigFromString("[n]\nbig=4294967297\nlow=-2147483649\nhex=0x100000000\n"
                                                         "huge=99999999999999999999\nmax=2147483647\n"
                                                         "min=-2147483648\nmax64=9223372036854775807\n"
                                                         "over64=9223372036854775808\nexpires=4294967896\n");
    QVERIFY(config);
    QCOMPARE(config->getInt("n", "big", 7), 7);
    QCOMPARE(config->getInt("n", "low", 7), 7);
    QCOMPARE(config->getInt("n", "hex", 7), 7);
    QCOMPARE(config->getInt("n", "huge", 7), 7);
    QCOMPARE(config->getInt("n", "max", 7), 2147483647);
    QCOMPARE(config->getInt("n", "min", 7), int(-2147483648LL));
    QCOMPARE(config->getInt64("n", "big", 7), int64_t(4294967297LL));
    QCOMPARE(config->getInt64("n", "max64", 7), int64_t(9223372036854775807LL));
    QCOMPARE(config->getInt64("n", "over64", 7), int64_t(7));
    QCOMPARE(config->getBool("n", "big", false), true);
    // An account's registration lifetime from such a value is the default, not 600.
    QCOMPARE(config->getInt("n", "expires", 3600), 3600);
}

void TalvioConfigTest::largeConfigurationsInLinearTime_data() {
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("keys");
    QTest::newRow("one section of 40000 entries") << 1 << 40000;
    QTest::newRow("40000 sections of one entry") << 40000 << 1;
    QTest::newRow("200 sections of 200 entries") << 200 << 200;
}

namespace {
// The processor time this thread has spent, in microseconds: what the work costs, however busy the machine is.
qint64 threadCpuMicroseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The time of each step of largeConfigurationsInLinearTime, in microseconds of processor time.
struct ConfigTimes {
    qint64 read = 0, xml = 0, list = 0, sync = 0;
    std::array<qint64, 4> all() const { return {read, xml, list, sync}; }
    ConfigTimes least(const ConfigTimes &other) const {
        return {std::min(read, other.read), std::min(xml, other.xml), std::min(list, other.list),
                std::min(sync, other.sync)};
    }
};

// A file and a provisioning document of that many entries, read, listed, read from and written back in full; the
// time each step took.
ConfigTimes timeLargeConfiguration(int sections, int keys) {
    ConfigTimes times;
    QTemporaryDir dir;
    std::string xml = "<config xmlns=\"http://www.example.org/config\">\n";
    std::string ini;
    for (int s = 0; s < sections; ++s) {
        xml += "<section name=\"s" + std::to_string(s) + "\">\n";
        ini += "[f" + std::to_string(s) + "]\n";
        for (int k = 0; k < keys; ++k) {
            const std::string value = std::to_string(s) + "." + std::to_string(k);
            xml += "<entry name=\"k" + std::to_string(k) + "\" overwrite=\"true\">" + value + "</entry>\n";
            ini += "k" + std::to_string(k) + "=" + value + "\n";
        }
        xml += "</section>\n";
    }
    xml += "</config>\n";
    const QString path = dir.filePath("talviorc");
    writeFile(path, QByteArray::fromStdString(ini));
    auto config = Factory::get()->createConfig(path.toStdString());
    qint64 start = threadCpuMicroseconds();
    auto lap = [&start] {
        const qint64 now = threadCpuMicroseconds();
        return now - std::exchange(start, now);
    };
    Config fromFile(path.toStdString(), "");
    times.read = lap();
    [&] { QCOMPARE(config->loadFromXmlString(xml), 0); }();
    times.xml = lap();
    const auto names = config->getSectionsNamesList();
    size_t listed = 0;
    for (const auto &name : names)
        listed += config->getKeysNamesList(name).size();
    times.list = lap();
    [&] { QCOMPARE(config->sync(), 0); }();
    const std::string dump = config->dump();
    times.sync = lap();
    [&] {
        QCOMPARE(names.size(), size_t(2 * sections));
        QCOMPARE(listed, size_t(2 * sections * keys));
        const std::string last = std::to_string(sections - 1) + "." + std::to_string(keys - 1);
        QCOMPARE(fromFile.getString("f" + std::to_string(sections - 1), "k" + std::to_string(keys - 1), ""), last);
        QCOMPARE(config->getString("s" + std::to_string(sections - 1), "k" + std::to_string(keys - 1), ""), last);
        QCOMPARE(config->getString("s0", "k0", ""), std::string("0.0"));
        QVERIFY(dump.find("k" + std::to_string(keys - 1) + "=" + last) != std::string::npos);
    }();
    qInfo("%d entries: file read in %lld ms, document applied in %lld ms, listed in %lld ms, written in %lld ms of "
          "processor time",
          sections * keys, times.read / 1000, times.xml / 1000, times.list / 1000, times.sync / 1000);
    return times;
}
} // namespace

// A provisioning document and a file of 40,000 entries are read in linear time, then listed, read and written
// back in full.
void TalvioConfigTest::largeConfigurationsInLinearTime() {
    QFETCH(int, sections);
    QFETCH(int, keys);
    // Two runs, and the least time of each step: a processor shared with other programs slows some of them.
    ConfigTimes least;
    for (int run = 0; run < 2; ++run) {
        const ConfigTimes times = timeLargeConfiguration(sections, keys);
        if (QTest::currentTestFailed()) return;
        least = run == 0 ? times : least.least(times);
    }
    // Each step is one pass over the entries: 0.1 to 0.4 s of processor time here, depending on how much of the
    // processor's caches other programs take, against 1.5 s and more as soon as each entry is looked for among the
    // others. A comparison with fewer entries tells nothing here: a configuration small enough to stay in the caches
    // is many times faster per entry. The sanitizers' build is several times slower.
#ifdef TALVIO_SANITIZED_BUILD
    const qint64 limit = 4000;
#else
    const qint64 limit = 800;
#endif
    for (size_t step = 0; step < 4; ++step)
        QVERIFY2(least.all()[step] < limit * 1000,
                 qPrintable(QStringLiteral("step %1: %2 ms").arg(step).arg(least.all()[step] / 1000)));
}

QTEST_GUILESS_MAIN(TalvioConfigTest)
#include "tst_talvio_config.moc"
