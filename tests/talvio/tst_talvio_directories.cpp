// Directories of the SIP core against real servers on 127.0.0.1: LDAP searches through slapd (with a small
// directory loaded by the test), CardDAV synchronisation with the test's CardDAV server, and the contact search
// merging local friends, LDAP and CardDAV.
#include "common/LoopbackHttpServer.hpp"
#include "common/TestCertificates.hpp"
#include "common/WarningRecorder.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {

// Loaded by slapadd, which needs a parent entry before its children, so the suffix and ou=people
// come first. The three Martin-like names share the text "martin", Alfred has neither mail nor
// phone, and the last three names hold characters that have a meaning in LDAP filters. In the raw
// string the backslash of Back\slash is a single character.
const char *Ldif = R"(dn: dc=brevane,dc=test
objectClass: dcObject
objectClass: organization
o: Brevane
dc: brevane

dn: ou=people,dc=brevane,dc=test
objectClass: organizationalUnit
ou: people

dn: uid=alice,ou=people,dc=brevane,dc=test
objectClass: inetOrgPerson
uid: alice
cn: Alice Martin
sn: Martin
telephoneNumber: +33 1 23 45 67 89
mail: alice@pbx.test

dn: uid=albert,ou=people,dc=brevane,dc=test
objectClass: inetOrgPerson
uid: albert
cn: Albert Martinez
sn: Martinez
mobile: 0600000001

dn: uid=alfred,ou=people,dc=brevane,dc=test
objectClass: inetOrgPerson
uid: alfred
cn: Alfred Martineau
sn: Martineau

dn: uid=star,ou=people,dc=brevane,dc=test
objectClass: inetOrgPerson
uid: star
cn: Star*Man
sn: Star

dn: uid=paren,ou=people,dc=brevane,dc=test
objectClass: inetOrgPerson
uid: paren
cn: Paren(thesis)
sn: Paren

dn: uid=slash,ou=people,dc=brevane,dc=test
objectClass: inetOrgPerson
uid: slash
cn: Back\slash
sn: Slash
)";

// Counts the answers of a search, so that a test can iterate its core until calls is above 0, and
// can also tell one answer from two.
struct SearchWaiter : MagicSearchListener {
    int calls = 0;
    int more = 0;
    void onSearchResultsReceived(const std::shared_ptr<MagicSearch> &) override { ++calls; }
    void onMoreResultsAvailable(const std::shared_ptr<MagicSearch> &, MagicSearch::Source) override { ++more; }
};

// Records what one or more synchronisations report. The statuses are emptied by sync() before each
// run, while the created, updated and deleted counts go on adding up for as long as the waiter
// lives; a test that checks them takes a new waiter.
struct SyncWaiter : FriendListListener {
    std::vector<FriendList::SyncStatus> statuses;
    std::string message;
    int created = 0, updated = 0, deleted = 0;
    void onSyncStatusChanged(const std::shared_ptr<FriendList> &, FriendList::SyncStatus status,
                             const std::string &m) override {
        statuses.push_back(status);
        message = m;
    }
    void onContactCreated(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &) override { ++created; }
    void onContactUpdated(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &,
                          const std::shared_ptr<Friend> &) override {
        ++updated;
    }
    void onContactDeleted(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &) override { ++deleted; }
    // False before the first status and while the last one is Started; another last status,
    // Failure included, ends the wait. For example {Started} gives false and {Started, Failure}
    // gives true.
    bool finished() const { return !statuses.empty() && statuses.back() != FriendList::SyncStatus::Started; }
};

// Gives the friend's name of each result, or its SIP address when it has no friend. The list is
// sorted because the order of the results is not under test, so expected lists must be written in
// sorted order too.
QStringList names(const std::list<std::shared_ptr<SearchResult>> &results) {
    QStringList out;
    for (const auto &r : results)
        out << QString::fromStdString(r->getFriend() ? r->getFriend()->getName() : r->getAddress()->asStringUriOnly());
    out.sort();
    return out;
}

// Builds a minimal vCard 4.0 with the CRLF line ends the format asks for. The three values go
// through a single arg call, which replaces them in one pass: a "%1" inside a name would stay as
// it is.
QByteArray card(const QString &uid, const QString &name, const QString &sip) {
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:%1\r\nFN:%2\r\nIMPP:%3\r\nEND:VCARD\r\n")
            .arg(uid, name, sip)
            .toUtf8();
}

} // namespace

// initTestCase starts one slapd and one CardDAV server, which all the tests share; each test then
// makes its own core with newCore, attaches a directory or an address book, and drives the core
// with iterateUntil until a listener has its answer. The LDAP content stays the same throughout,
// while the CardDAV tests change the files in mBooks, the folder the server works on, and so begin
// with clearBooks.
class TalvioDirectoriesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void ldapSearch_data();
    void ldapSearch();
    void ldapLimitAndBind();
    void ldapTls_data();
    void ldapTls();
    void ldapPasswordInClearOnlyConfirmed_data();
    void ldapPasswordInClearOnlyConfirmed();
    void directoriesKeptInConfiguration();
    void confirmationKeptWithItsServer();
    void filePasswordsStayWithTheirDirectories();
    void carddavSync();
    void carddavServerErrorChangesNothing();
    void searchAcrossSources();

private:
    // The name is that of the configuration file in mDir, with the database beside it as name.db.
    // A second core of the same name therefore reopens what the first one saved, which the restart
    // tests rely on; tests that want a fresh state need a name of their own.
    std::shared_ptr<Core> newCore(const QString &name) {
        auto core = Factory::get()->createCore(mDir.filePath(name).toStdString(),
                                               mDir.filePath("talviorc-factory").toStdString(), nullptr);
        // Set before start(), so that the core starts with its storage inside the temporary
        // directory.
        core->getConfig()->setString("storage", "uri", mDir.filePath(name + ".db").toStdString());
        if (core->start() != 0) qWarning("the core did not start");
        return core;
    }
    // The directory of the test's slapd, changed by adjust before it is added.
    std::shared_ptr<RemoteContactDirectory> addLdap(const std::shared_ptr<Core> &core,
                                                    const std::function<void(RemoteContactDirectory &)> &adjust = {}) {
        // The bind DN and password below must match rootdn and rootpw in the slapd.conf written by
        // initTestCase.
        auto params = core->createLdapParams();
        params->setBaseObject("ou=people,dc=brevane,dc=test");
        // The searched text takes the place of both %s: "martin" gives
        // (|(cn=*martin*)(sn=*martin*)), a match anywhere in either name.
        params->setFilter("(|(cn=*%s*)(sn=*%s*))");
        params->setNameAttribute("cn");
        params->setSipAttribute("mail,telephoneNumber,mobile");
        params->setSipDomain("pbx.test");
        params->enableTls(false);
        params->setBindDn("cn=admin,dc=brevane,dc=test");
        params->setPassword("secret");
        // The test's own server, on this machine: sending the password in clear is confirmed.
        params->allowPasswordWithoutTls(true);
        auto dir = core->createLdapRemoteContactDirectory(params);
        dir->setServerUrl(mLdapUrl.toStdString());
        dir->setDelay(0);
        dir->setTimeout(5);
        // Above the six people of the directory, so it cuts no result unless a test lowers it.
        dir->setLimit(50);
        // Runs after the defaults and before the directory is added, so its values win over them
        // and the core never sees the defaults it replaces.
        if (adjust) adjust(*dir);
        core->addRemoteContactDirectory(dir);
        return dir;
    }
    // Starts an asynchronous search on a MagicSearch of its own and iterates the core until the
    // listener is called. The result is an empty list when nothing matches, and also when no
    // answer comes within ten seconds.
    std::list<std::shared_ptr<SearchResult>>
    search(const std::shared_ptr<Core> &core, const std::string &text, int flags,
           MagicSearch::Aggregation aggregation = MagicSearch::Aggregation::Friend) {
        auto magic = core->createMagicSearch();
        auto waiter = std::make_shared<SearchWaiter>();
        magic->addListener(waiter);
        magic->getContactsListAsync(text, "", flags, aggregation);
        if (!iterateUntil(
                    {core}, [&] { return waiter->calls > 0; }, 10000))
            return {};
        return magic->getLastSearch();
    }
    std::shared_ptr<FriendList> addBook(const std::shared_ptr<Core> &core, const QString &url) {
        core->addAuthInfo(Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "127.0.0.1"));
        auto list = core->createFriendList();
        list->setType(FriendList::Type::CardDAV);
        list->setDisplayName("Team book");
        list->setUri(url.toStdString());
        core->addFriendList(list);
        return list;
    }
    // The waiter must already be a listener of the list. True only when the synchronisation ends
    // as Successful within a minute; a failure gives false as soon as it is reported.
    bool sync(const std::shared_ptr<Core> &core, const std::shared_ptr<FriendList> &list,
              const std::shared_ptr<SyncWaiter> &waiter) {
        // Without this the last status of the previous run would make finished() true at once,
        // before the new run has done anything.
        waiter->statuses.clear();
        list->synchronizeFriendsFromServer();
        // On a timeout the && stops here, so back() is not called on a vector that may still be
        // empty.
        return iterateUntil(
                       {core}, [&] { return waiter->finished(); }, 60000) &&
               waiter->statuses.back() == FriendList::SyncStatus::Successful;
    }
    // The server's address book emptied.
    void clearBooks() {
        for (const auto &name : mBooks.entryList(QDir::Files))
            mBooks.remove(name);
    }
    // Puts a card straight into the server's folder, as a change made by someone else would. The
    // file is closed when f goes out of scope, so its content is complete before the caller
    // synchronises. A failed QVERIFY only leaves this helper: the test is marked as failed but its
    // next line still runs.
    void writeCard(const QString &file, const QByteArray &data) {
        QFile f(mBooks.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // Declared first and so destroyed last, after the two processes that work on files inside it.
    QTemporaryDir mDir;
    QProcess mSlapd, mCarddav;
    QString mLdapUrl, mLdapsUrl, mCarddavUrl;
    // A default QDir is the current directory, so clearBooks() must not run before initTestCase
    // has pointed this at the books folder: it would delete the files of the working directory.
    QDir mBooks;
};

void TalvioDirectoriesTest::initTestCase() {
    QVERIFY(mDir.isValid());
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("talviorc-factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    // Factory settings that newCore gives to each core, keeping them on the loopback address.
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_tcp_port=0\n");
    factory.close();

    // slapd with the small directory.
    QDir().mkpath(mDir.filePath("ldap/db"));
    QFile conf(mDir.filePath("ldap/slapd.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    // TLS with a certificate of the test's own authority ("ldap"); "other" is an authority the server does not use.
    QVERIFY(testcerts::makeAuthority(mDir.filePath("ldap"), "ldap"));
    QVERIFY(testcerts::makeAuthority(mDir.filePath("ldap"), "other"));
    // The schemas are in the order of their dependencies: inetorgperson builds on cosine and core.
    // A single arg call fills each %1 with the same folder.
    conf.write(QStringLiteral("include /etc/ldap/schema/core.schema\ninclude /etc/ldap/schema/cosine.schema\n"
                              "include /etc/ldap/schema/inetorgperson.schema\npidfile %1/slapd.pid\n"
                              "TLSCACertificateFile %1/ldap-ca.pem\nTLSCertificateFile %1/ldap-leaf.crt\n"
                              "TLSCertificateKeyFile %1/ldap-leaf.key\n"
                              "modulepath /usr/lib/ldap\nmoduleload back_mdb\ndatabase mdb\n"
                              "suffix \"dc=brevane,dc=test\"\nrootdn \"cn=admin,dc=brevane,dc=test\"\nrootpw secret\n"
                              "directory %1/db\nmaxsize 10485760\nsizelimit 500\n")
                       .arg(mDir.filePath("ldap"))
                       .toUtf8());
    // Closed here, as data.ldif is below, so that the buffered text is on disk before another
    // process reads it.
    conf.close();
    QFile ldif(mDir.filePath("ldap/data.ldif"));
    QVERIFY(ldif.open(QIODevice::WriteOnly));
    ldif.write(Ldif);
    ldif.close();
    QProcess slapadd;
    slapadd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Writes into the database files directly, without a server, so it has to finish before slapd
    // is started on the same folder.
    slapadd.start("/usr/sbin/slapadd", {"-f", conf.fileName(), "-l", ldif.fileName()});
    QVERIFY(slapadd.waitForFinished(30000));
    QCOMPARE(slapadd.exitCode(), 0);
    // slapd binds its ports a while after it starts: ports below the system's range, held until then.
    talvio_test::PortReservation reservation(1, true), tlsReservation(1, true);
    QVERIFY(reservation.port() && tlsReservation.port());
    const int port = reservation.port(), tlsPort = tlsReservation.port();
    mLdapUrl = QStringLiteral("ldap://127.0.0.1:%1").arg(port);
    mLdapsUrl = QStringLiteral("ldaps://127.0.0.1:%1").arg(tlsPort);
    mSlapd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Released only just before slapd starts, to keep short the time in which another process
    // could take the ports.
    reservation.release();
    tlsReservation.release();
    // -h takes both addresses as one argument separated by a space. -d, even with 0, keeps slapd
    // in the foreground; otherwise it would detach and mSlapd would no longer stand for the
    // running server, which cleanupTestCase has to terminate.
    mSlapd.start("/usr/sbin/slapd", {"-f", conf.fileName(), "-h", mLdapUrl + "/ " + mLdapsUrl + "/", "-d", "0"});
    QVERIFY(mSlapd.waitForStarted());
    // A started process does not mean that the port is open yet. This makes an anonymous search of
    // the base entry with ldapsearch, and QTRY_VERIFY repeats it until it succeeds or its time is
    // up.
    auto ready = [this] {
        QProcess probe;
        probe.start("/usr/bin/ldapsearch",
                    {"-x", "-H", mLdapUrl, "-b", "dc=brevane,dc=test", "-s", "base", "-LLL", "-o", "nettimeout=1"});
        return probe.waitForFinished(5000) && probe.exitCode() == 0;
    };
    QTRY_VERIFY(ready());

    // The CardDAV server.
    QDir().mkpath(mDir.filePath("books"));
    mBooks = QDir(mDir.filePath("books"));
    const QString script = qEnvironmentVariable("BREVANE_TEST_SOURCE_DIR") + "/tests/talvio/carddav_server.py";
    mCarddav.start("/usr/bin/python3", {script, mBooks.path()});
    QVERIFY(mCarddav.waitForStarted());
    // The script writes its port as its first line once it runs. toInt gives 0 for a line that is
    // not a number, which the check of httpPort catches.
    QVERIFY(mCarddav.waitForReadyRead(10000));
    const int httpPort = QString::fromUtf8(mCarddav.readLine()).trimmed().toInt();
    QVERIFY(httpPort > 0);
    mCarddavUrl = QStringLiteral("http://127.0.0.1:%1/").arg(httpPort);
}

void TalvioDirectoriesTest::cleanupTestCase() {
    // The end of its standard input is the request to stop; the script is killed if it is still
    // there three seconds later. slapd gets a terminate signal and five seconds.
    mCarddav.closeWriteChannel();
    if (!mCarddav.waitForFinished(3000)) mCarddav.kill();
    mSlapd.terminate();
    if (!mSlapd.waitForFinished(5000)) mSlapd.kill();
}

void TalvioDirectoriesTest::ldapSearch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("part of names") << "martin" << QStringList{"Albert Martinez", "Alfred Martineau", "Alice Martin"};
    QTest::newRow("one person") << "Alice" << QStringList{"Alice Martin"};
    // The star must reach the server as a plain character. As a wildcard, *r*m* would also match
    // "Albert Martinez" and "Alfred Martineau", where an r is followed by the M of the surname.
    QTest::newRow("star is a character") << "r*m" << QStringList{"Star*Man"};
    QTest::newRow("opening bracket") << "(" << QStringList{"Paren(thesis)"};
    QTest::newRow("closing bracket") << "s)" << QStringList{"Paren(thesis)"};
    QTest::newRow("backslash") << "\\" << QStringList{"Back\\slash"};
    // Put into the filter unescaped, this text would close the cn condition and add (uid=**),
    // which matches all the people. Escaped, it is just a text that no name contains.
    QTest::newRow("injection attempt") << "*)(uid=*" << QStringList{};
    QTest::newRow("nothing") << "zzz" << QStringList{};
}

// Runs once per row, on the same configuration file each time. The directory is removed at the end
// because directories are kept in the configuration, and the next row must search with one
// directory, not two.
void TalvioDirectoriesTest::ldapSearch() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    auto core = newCore("ldap-search");
    auto dir = addLdap(core);
    const auto results = search(core, text.toStdString(), static_cast<int>(MagicSearch::Source::LdapServers));
    QCOMPARE(names(results), expected);
    for (const auto &r : results)
        QVERIFY(r->hasSourceFlag(MagicSearch::Source::LdapServers));
    // front() is valid here: the comparison of the names above has already left the test if the
    // result was not exactly Alice.
    if (text == "Alice") {
        // Attributes mapped: mail as the address, the number as a phone number.
        auto f = results.front()->getFriend();
        QCOMPARE(QString::fromStdString(results.front()->getAddress()->asStringUriOnly()),
                 QStringLiteral("sip:alice@pbx.test"));
        QCOMPARE(f->getPhoneNumbers().size(), size_t(1));
    }
    core->removeRemoteContactDirectory(dir);
}

void TalvioDirectoriesTest::ldapLimitAndBind() {
    auto core = newCore("ldap-limit");
    auto dir = addLdap(core);
    // Settings changed on a directory that is already added count from the next search on, which
    // this whole test relies on. Three people match "martin", so a limit of 2 has to drop one.
    dir->setLimit(2);
    const int ldap = static_cast<int>(MagicSearch::Source::LdapServers);
    QCOMPARE(search(core, "martin", ldap).size(), size_t(2));

    // A wrong password: no results, and the search still ends.
    dir->setLimit(50);
    dir->getLdapRemoteContactDirectory()->setPassword("wrong");
    QVERIFY(search(core, "martin", ldap).empty());

    // A disabled directory or a text shorter than its minimum is not queried.
    dir->getLdapRemoteContactDirectory()->setPassword("secret");
    // "mar" has three characters and stays below the minimum, "mart" has four and reaches it,
    // finding Martin, Martinez and Martineau.
    dir->setMinCharacters(4);
    QVERIFY(search(core, "mar", ldap).empty());
    QCOMPARE(search(core, "mart", ldap).size(), size_t(3));
    dir->enable(false);
    QVERIFY(search(core, "mart", ldap).empty());

    // StartTLS with a certificate the core does not trust (no root CA given): refused, no clear-text fallback.
    dir->enable(true);
    dir->getLdapRemoteContactDirectory()->enableTls(true);
    QVERIFY(search(core, "mart", ldap).empty());
}

// The server's certificate is the same in all rows; what changes is the authority the core is
// given. The last row pairs the wrong authority with verification off, which shows that the
// certificate is then not checked at all.
void TalvioDirectoriesTest::ldapTls_data() {
    QTest::addColumn<bool>("ldaps");
    QTest::addColumn<QString>("authority");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<bool>("found");
    QTest::newRow("StartTLS, server's authority") << false << "ldap" << true << true;
    QTest::newRow("StartTLS, another authority") << false << "other" << true << false;
    QTest::newRow("ldaps, server's authority") << true << "ldap" << true << true;
    QTest::newRow("ldaps, another authority") << true << "other" << true << false;
    QTest::newRow("ldaps, verification off") << true << "other" << false << true;
}

// TLS with the core's root CA: the server's certificate is checked against it.
void TalvioDirectoriesTest::ldapTls() {
    QFETCH(bool, ldaps);
    QFETCH(QString, authority);
    QFETCH(bool, verify);
    QFETCH(bool, found);
    auto core = newCore("ldap-tls");
    core->setRootCa(mDir.filePath("ldap/" + authority + "-ca.pem").toStdString());
    auto dir = addLdap(core);
    dir->setServerUrl((ldaps ? mLdapsUrl : mLdapUrl).toStdString());
    dir->getLdapRemoteContactDirectory()->enableTls(true);
    dir->getLdapRemoteContactDirectory()->setServerCertificatesVerificationMode(
            verify ? Ldap::CertVerificationMode::Default : Ldap::CertVerificationMode::Disabled);
    const auto results = search(core, "alice", static_cast<int>(MagicSearch::Source::LdapServers));
    QCOMPARE(names(results), found ? QStringList{"Alice Martin"} : QStringList{});
    core->removeRemoteContactDirectory(dir);
}

// A simple bind whose password would cross the connection without TLS is refused before anything is sent, unless
// the user confirmed it: the server sees no connection. A bind without a password, StartTLS or the confirmation
// reach it. The confirmation is kept with the directory.
void TalvioDirectoriesTest::ldapPasswordInClearOnlyConfirmed_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("sent");
    QTest::newRow("password in clear") << "secret" << false << false << false;
    QTest::newRow("password in clear, confirmed") << "secret" << false << true << true;
    QTest::newRow("no password") << "" << false << false << true;
    QTest::newRow("StartTLS") << "secret" << true << false << true;
}

// The server here only counts connections and closes them, so the search is empty in each row.
// What tells the rows apart is whether a connection arrived and whether the warning was logged:
// one or the other, never both.
void TalvioDirectoriesTest::ldapPasswordInClearOnlyConfirmed() {
    QFETCH(QString, password);
    QFETCH(bool, tls);
    QFETCH(bool, confirmed);
    QFETCH(bool, sent);
    std::atomic<int> connections{0};
    loopback::TcpServer server;
    server.start([&connections](int connection) {
        ++connections;
        ::close(connection);
    });
    auto recorder = std::make_shared<talviotest::WarningRecorder>();
    // Added before the core exists and removed right after the search, so the recorder covers the
    // whole attempt.
    LoggingService::get()->addListener(recorder);
    // A configuration file per row, named after its tag with dashes for spaces, so that ldap_0
    // below is this row's directory and not one saved by an earlier row.
    auto core = newCore(QStringLiteral("ldap-clear-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    // Replaces the confirmation that addLdap gives by default; otherwise the first row would count
    // as confirmed.
    auto dir = addLdap(core, [&](RemoteContactDirectory &d) {
        d.setServerUrl("ldap://127.0.0.1:" + std::to_string(server.port()));
        d.getLdapRemoteContactDirectory()->setPassword(password.toStdString());
        d.getLdapRemoteContactDirectory()->enableTls(tls);
        d.getLdapRemoteContactDirectory()->allowPasswordWithoutTls(confirmed);
    });
    // Tells only whether the password would be exposed, whatever the user confirmed: it is true
    // for both "password in clear" rows, and false without a password or with TLS.
    QCOMPARE(ldapPasswordWouldGoInClear(dir->getServerUrl(), *dir->getLdapRemoteContactDirectory()),
             !password.isEmpty() && !tls);
    QVERIFY(search(core, "alice", static_cast<int>(MagicSearch::Source::LdapServers)).empty());
    LoggingService::get()->removeListener(recorder);
    QCOMPARE(connections.load() > 0, sent);
    QCOMPARE(recorder->contains("the bind password would be sent without TLS"), !sent);
    // Kept with the directory, and read back so.
    core->getConfig()->sync();
    auto reread = Factory::get()->createConfig(core->getConfig()->getPath());
    QCOMPARE(reread->getBool("ldap_0", "password_without_tls", false), confirmed);
    core->stop();
    server.stop();
}

// Saves a directory with values unlike the defaults of addLdap, then opens a second core on the
// same file. The inner scope lets go of the first core before the second one starts.
void TalvioDirectoriesTest::directoriesKeptInConfiguration() {
    {
        auto core = newCore("ldap-kept");
        auto dir = addLdap(core);
        dir->setDelay(1234);
        dir->enable(false);
        // Removing and adding the same object must leave one directory, not a second copy of its
        // section.
        core->removeRemoteContactDirectory(dir);
        core->addRemoteContactDirectory(dir);
        QCOMPARE(core->getRemoteContactDirectories().size(), size_t(1));
        core->getConfig()->sync();
        core->stop();
    }
    auto core = newCore("ldap-kept");
    const auto dirs = core->getRemoteContactDirectories();
    QCOMPARE(dirs.size(), size_t(1));
    const auto &dir = dirs.front();
    QCOMPARE(QString::fromStdString(dir->getServerUrl()), mLdapUrl);
    QCOMPARE(dir->getDelay(), 1234u);
    QVERIFY(!dir->enabled());
    QCOMPARE(QString::fromStdString(dir->getLdapRemoteContactDirectory()->getFilter()),
             QStringLiteral("(|(cn=*%s*)(sn=*%s*))"));
    // The bind password is held in memory only: the application keeps it elsewhere.
    QCOMPARE(dir->getLdapRemoteContactDirectory()->getPassword(), std::string());
    QVERIFY(!core->getConfig()->hasEntry("ldap_0", "password"));
    core->removeRemoteContactDirectory(dir);
    QVERIFY(core->getRemoteContactDirectories().empty());
}

// The confirmation to send the password without TLS is kept with the server and bind DN it was given for: a file whose
// server or bind DN is another since asks again, and so does a file of an earlier build, which keeps no server with it.
void TalvioDirectoriesTest::confirmationKeptWithItsServer() {
    {
        auto core = newCore("ldap-confirmed");
        addLdap(core, [](RemoteContactDirectory &d) { d.setServerUrl("ldap://127.0.0.1:3890"); });
        core->getConfig()->sync();
        core->stop();
    }
    QFile saved(mDir.filePath("ldap-confirmed"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // The value is the server address and the bind DN with a space between them.
    QVERIFY2(text.contains("password_without_tls_for=ldap://127.0.0.1:3890 cn=admin,dc=brevane,dc=test"),
             qPrintable(text));
    const QString section =
            QStringLiteral("[ldap_0]\nserver=ldap://127.0.0.1:3890\nbind_dn=cn=admin,dc=brevane,dc=test\n"
                           "use_tls=0\npassword_without_tls=1\n");
    // Only the first file names the same server and bind DN as its section. The second differs in
    // the port, the third in the DN, and the last has password_without_tls=1 alone, which is not
    // enough.
    const QList<QPair<QString, bool>> files{
            {section + "password_without_tls_for=ldap://127.0.0.1:3890 cn=admin,dc=brevane,dc=test\n", true},
            {section + "password_without_tls_for=ldap://127.0.0.1:3891 cn=admin,dc=brevane,dc=test\n", false},
            {section + "password_without_tls_for=ldap://127.0.0.1:3890 cn=other,dc=brevane,dc=test\n", false},
            {section, false}};
    // One configuration file per case; newCore then loads the directory from the file instead of
    // having it added.
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QStringLiteral("ldap-confirmed-%1").arg(i);
        QFile file(mDir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(files[i].first.toUtf8());
        file.close();
        auto core = newCore(name);
        const auto dirs = core->getRemoteContactDirectories();
        QCOMPARE(dirs.size(), size_t(1));
        QVERIFY2(dirs.front()->getLdapRemoteContactDirectory()->passwordWithoutTlsAllowed() == files[i].second,
                 qPrintable(files[i].first));
        core->stop();
    }
}

// Bind passwords that the configuration still holds (an older version's, a deployment's) until the application has
// moved them to its own store: the core never writes one, but keeps each with its directory through the saves that
// rewrite the sections, until the application takes it out of the file or the directory's password changes.
void TalvioDirectoriesTest::filePasswordsStayWithTheirDirectories() {
    {
        QFile file(mDir.filePath("ldap-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sections ldap_0 to ldap_2 with the passwords pw-0 to pw-2. The first arg fills both the
        // section number and the other %1 marks, the second the port. The file is closed at the
        // end of this scope, before the core reads it.
        for (int i = 0; i < 3; ++i)
            file.write(QStringLiteral("[ldap_%1]\nserver=ldap://127.0.0.1:%2\nbind_dn=cn=user%1\npassword=pw-%1\n")
                               .arg(i)
                               .arg(i + 1)
                               .toUtf8());
    }
    auto core = newCore("ldap-file");
    auto config = core->getConfig();
    // Lists the passwords as the configuration has them now, in the order of the sections, with
    // "-" for a section that has none. It stops at the first missing number, so the sections must
    // be numbered without gaps.
    auto passwords = [&config]() {
        QStringList found;
        for (int i = 0; config->hasSection("ldap_" + std::to_string(i)); ++i)
            found << QString::fromStdString(config->getString("ldap_" + std::to_string(i), "password", "-"));
        return found;
    };
    const auto dirs = core->getRemoteContactDirectories();
    QCOMPARE(dirs.size(), size_t(3));
    // Copies of the pointers, so the directories stay usable after they are removed from the core.
    auto first = dirs.front(), second = *std::next(dirs.begin()), third = dirs.back();
    QCOMPARE(first->getLdapRemoteContactDirectory()->getPassword(), std::string("pw-0"));

    // One removed: the others keep theirs in their new sections.
    core->removeRemoteContactDirectory(first);
    QCOMPARE(passwords(), QStringList({"pw-1", "pw-2"}));
    // One replaced by a new directory of the same parameters (as an edited directory is saved): it keeps its own.
    core->removeRemoteContactDirectory(second);
    auto again = core->createLdapRemoteContactDirectory(second->getLdapRemoteContactDirectory());
    again->setServerUrl(second->getServerUrl());
    core->addRemoteContactDirectory(again);
    QCOMPARE(passwords(), QStringList({"pw-2", "pw-1"}));
    // Taken out by the application: gone for good; a new directory's password is never written.
    config->cleanEntry("ldap_0", "password");
    // Adding a directory rewrites the sections, which is the moment when a removed password could
    // come back. The third directory still has pw-2 in memory, yet its section stays without one.
    addLdap(core);
    QCOMPARE(passwords(), QStringList({"-", "pw-1", "-"}));
    QCOMPARE(third->getLdapRemoteContactDirectory()->getPassword(), std::string("pw-2"));
    // Another password in memory: the file's old one goes.
    again->getLdapRemoteContactDirectory()->setPassword("changed");
    core->removeRemoteContactDirectory(third);
    QCOMPARE(passwords(), QStringList({"-", "-"}));
    core->stop();
}

// Follows one address book through a first synchronisation, changes and deletions on both sides,
// and a restart. Each stage starts from the state the one before has left, so the counts depend on
// the order.
void TalvioDirectoriesTest::carddavSync() {
    clearBooks();
    writeCard("bob.vcf", card("bob", "Bob Server", "sip:bob@pbx.test"));
    writeCard("carol.vcf", card("carol", "Carol Server", "sip:carol@pbx.test"));
    auto core = newCore("carddav");
    // Found from the server's root: principal, home, book.
    auto list = addBook(core, mCarddavUrl);
    auto waiter = std::make_shared<SyncWaiter>();
    list->addListener(waiter);

    // First sync: both cards arrive.
    QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
    QCOMPARE(waiter->statuses.front(), FriendList::SyncStatus::Started);
    QCOMPARE(list->getFriends().size(), size_t(2));
    QVERIFY(list->findFriendByUri("sip:bob@pbx.test"));

    // A change on each side and a deletion on the server.
    auto bob = list->findFriendByUri("sip:bob@pbx.test");
    // The new name is set between edit() and done(), and goes to the server with the next
    // synchronisation.
    bob->edit();
    bob->setName("Bob Local");
    bob->done();
    auto dave = core->createFriend();
    dave->setName("Dave Local");
    dave->addAddress(Factory::get()->createAddress("sip:dave@pbx.test"));
    QCOMPARE(list->addFriend(dave), FriendList::Status::OK);
    writeCard("carol.vcf", card("carol", "Carol Changed", "sip:carol.new@pbx.test"));
    writeCard("erin.vcf", card("erin", "Erin Server", "sip:erin@pbx.test"));
    QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
    // Bob and Carol from before, Dave from this side and Erin from the server.
    QCOMPARE(list->getFriends().size(), size_t(4));
    // Found by the address the server's card now gives, no longer by the one before.
    QVERIFY(!list->findFriendByUri("sip:carol@pbx.test"));
    QCOMPARE(QString::fromStdString(list->findFriendByUri("sip:carol.new@pbx.test")->getName()),
             QStringLiteral("Carol Changed"));
    QVERIFY(list->findFriendByUri("sip:erin@pbx.test"));
    // The name of Dave's file is not the test's choice, so all the cards are read into one text
    // and searched for the names.
    const QStringList files = mBooks.entryList({"*.vcf"}, QDir::Files);
    QCOMPARE(files.size(), 4);
    QString server;
    for (const auto &file : files) {
        QFile f(mBooks.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        server += QString::fromUtf8(f.readAll());
    }
    QVERIFY(server.contains("FN:Bob Local"));
    QVERIFY(server.contains("FN:Dave Local"));

    // Deletions: one on each side.
    QVERIFY(mBooks.remove("erin.vcf"));
    // Erin goes on the server and Carol on this side. After the synchronisation Bob and Dave
    // remain in both places.
    QCOMPARE(list->removeFriend(list->findFriendByUri("sip:carol.new@pbx.test")), FriendList::Status::OK);
    QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
    QCOMPARE(list->getFriends().size(), size_t(2));
    QVERIFY(!list->findFriendByUri("sip:erin@pbx.test"));
    QVERIFY(!mBooks.exists("carol.vcf"));
    QCOMPARE(mBooks.entryList({"*.vcf"}, QDir::Files).size(), 2);

    // Kept across a restart with what the server holds: a sync with no change changes nothing.
    list->removeListener(waiter);
    core->stop();
    list.reset();
    core.reset();
    core = newCore("carddav");
    // Given again by the test, since this core does not go through addBook.
    core->addAuthInfo(Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "127.0.0.1"));
    list = core->getFriendListByName("Team book");
    QVERIFY(list);
    QCOMPARE(list->getFriends().size(), size_t(2));
    waiter = std::make_shared<SyncWaiter>();
    list->addListener(waiter);
    QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
    QCOMPARE(list->getFriends().size(), size_t(2));
    QCOMPARE(mBooks.entryList({"*.vcf"}, QDir::Files).size(), 2);
    // The waiter is new, so its counts cover this synchronisation alone. A core that had forgotten
    // the state of the server would take the cards for new ones here.
    QCOMPARE(waiter->created + waiter->deleted, 0);
}

void TalvioDirectoriesTest::carddavServerErrorChangesNothing() {
    clearBooks();
    writeCard("frank.vcf", card("frank", "Frank", "sip:frank@pbx.test"));
    auto core = newCore("carddav-error");
    // The address of the book itself, unlike carddavSync, which starts from the server's root.
    auto list = addBook(core, mCarddavUrl + "books/user/contacts/");
    auto waiter = std::make_shared<SyncWaiter>();
    list->addListener(waiter);
    QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
    QCOMPARE(list->getFriends().size(), size_t(1));

    mBooks.remove("frank.vcf");
    writeCard("gina.vcf", card("gina", "Gina", "sip:gina@pbx.test"));
    // While a file of this name is in the folder, the synchronisation ends in a failure. Frank's
    // card is gone and Gina's is new by then, so a list that still holds Frank alone shows that no
    // part of the change was taken over.
    writeCard("fail", "");
    QVERIFY(!sync(core, list, waiter));
    QCOMPARE(waiter->statuses.back(), FriendList::SyncStatus::Failure);
    QCOMPARE(list->getFriends().size(), size_t(1));
    QVERIFY(list->findFriendByUri("sip:frank@pbx.test"));
    // Taken away so that the failure expected below can come only from the credentials.
    mBooks.remove("fail");

    // Credentials belong to their server: without an auth info for this host the server refuses us.
    auto other = newCore("carddav-nocredentials");
    auto foreign = other->createFriendList();
    // The same user, password and realm as in addBook; only the host is another.
    other->addAuthInfo(Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "elsewhere.test"));
    foreign->setType(FriendList::Type::CardDAV);
    foreign->setUri(mCarddavUrl.toStdString());
    other->addFriendList(foreign);
    auto otherWaiter = std::make_shared<SyncWaiter>();
    foreign->addListener(otherWaiter);
    QVERIFY(!sync(other, foreign, otherWaiter));
    QVERIFY(foreign->getFriends().empty());
}

// The data is made to overlap: the book's Alice has the SIP address that the LDAP entry of Alice
// gives through its mail. For "mar", three people from LDAP, two from the book and one local
// friend make six matches, and five results once Alice is merged.
void TalvioDirectoriesTest::searchAcrossSources() {
    clearBooks();
    writeCard("alice.vcf", card("alice", "Alice Marbook", "sip:alice@pbx.test"));
    writeCard("martha.vcf", card("martha", "Martha Book", "sip:martha@pbx.test"));
    auto core = newCore("search-all");
    addLdap(core);
    auto list = addBook(core, mCarddavUrl);
    auto waiter = std::make_shared<SyncWaiter>();
    list->addListener(waiter);
    QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
    auto local = core->createFriendList();
    local->setDisplayName("app_friends");
    core->addFriendList(local);
    auto mark = core->createFriend();
    mark->setName("Mark Martinez");
    mark->addAddress(Factory::get()->createAddress("sip:mark@pbx.test"));
    local->addFriend(mark);

    const int friends = static_cast<int>(MagicSearch::Source::Friends);
    const int ldap = static_cast<int>(MagicSearch::Source::LdapServers);
    const int carddav = static_cast<int>(MagicSearch::Source::RemoteCardDAV);
    // The sources are bits and are combined with |. getSourceFlags() returns the same bits, so
    // comparing it with a single one below means from there and from nowhere else.
    const auto results = search(core, "mar", friends | ldap | carddav);
    // Alice is in the book and in LDAP: one result with both sources.
    QStringList found = names(results);
    QCOMPARE(found,
             (QStringList{"Albert Martinez", "Alfred Martineau", "Alice Marbook", "Mark Martinez", "Martha Book"}));
    for (const auto &r : results) {
        const QString name = QString::fromStdString(r->getFriend()->getName());
        if (name == "Alice Marbook") {
            QVERIFY(r->hasSourceFlag(MagicSearch::Source::LdapServers));
            QVERIFY(r->hasSourceFlag(MagicSearch::Source::RemoteCardDAV));
        } else if (name == "Mark Martinez") {
            QCOMPARE(r->getSourceFlags(), friends);
        } else if (name.startsWith("Al")) {
            QCOMPARE(r->getSourceFlags(), ldap);
        }
    }
    // Only the book.
    QCOMPARE(names(search(core, "mar", carddav)), (QStringList{"Alice Marbook", "Martha Book"}));
    // A limit over every source.
    auto magic = core->createMagicSearch();
    // The same search gave five results above, so 2 is the work of the limit.
    magic->setLimitedSearch(true);
    magic->setSearchLimit(2);
    auto w = std::make_shared<SearchWaiter>();
    magic->addListener(w);
    magic->getContactsListAsync("mar", "", friends | ldap | carddav, MagicSearch::Aggregation::Friend);
    QVERIFY(iterateUntil(
            {core}, [&] { return w->calls > 0; }, 10000));
    QCOMPARE(magic->getLastSearch().size(), size_t(2));
    // A newer search replaces one still waiting for its directories: one answer, the newer one's.
    w->calls = 0;
    magic->getContactsListAsync("alice", "", ldap, MagicSearch::Aggregation::Friend);
    magic->getContactsListAsync("albert", "", ldap, MagicSearch::Aggregation::Friend);
    QVERIFY(iterateUntil(
            {core}, [&] { return w->calls > 0; }, 10000));
    // The condition is never true, so this just runs the core for another 300 ms, giving a late
    // answer of the replaced search the time to arrive and be counted.
    iterateUntil(
            {core}, [] { return false; }, 300);
    QCOMPARE(w->calls, 1);
    QCOMPARE(names(magic->getLastSearch()), QStringList{"Albert Martinez"});
}

// The guiless main runs the tests with a QCoreApplication, so no display is needed. The moc file
// is included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TalvioDirectoriesTest)
#include "tst_talvio_directories.moc"
