// The program's contact search with an LDAP directory given by the configuration file: a slapd on 127.0.0.1,
// started by the test with a small directory, is asked through the search proxies the contact pages use.
#include "contacts/ContactsTestSupport.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/MagicSearchProxy.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const char *People = R"(dn: dc=ldap,dc=test
objectClass: dcObject
objectClass: organization
o: Test
dc: ldap

dn: uid=alice,dc=ldap,dc=test
objectClass: inetOrgPerson
uid: alice
cn: Alice Martin
sn: Martin
mail: alice@pbx.test

dn: uid=star,dc=ldap,dc=test
objectClass: inetOrgPerson
uid: star
cn: Star*Man
sn: Star
mail: star@pbx.test

dn: uid=paren,dc=ldap,dc=test
objectClass: inetOrgPerson
uid: paren
cn: Paren(thesis)
sn: Paren
mail: paren@pbx.test
)";
} // namespace

class TestContactsLdap : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    contactstest::SipCoreThread mSip;
    QProcess mSlapd;

    // The directory loaded and served on a free port of 127.0.0.1; its URL, or an empty text.
    QString startSlapd() {
        const QString folder = mDir.filePath("slapd");
        QDir().mkpath(folder + "/db");
        QFile conf(folder + "/slapd.conf");
        if (!conf.open(QIODevice::WriteOnly)) return {};
        conf.write(QStringLiteral("include /etc/ldap/schema/core.schema\ninclude /etc/ldap/schema/cosine.schema\n"
                                  "include /etc/ldap/schema/inetorgperson.schema\npidfile %1/slapd.pid\n"
                                  "modulepath /usr/lib/ldap\nmoduleload back_mdb\ndatabase mdb\n"
                                  "suffix \"dc=ldap,dc=test\"\ndirectory %1/db\nmaxsize 1048576\n")
                           .arg(folder)
                           .toUtf8());
        conf.close();
        QFile ldif(folder + "/people.ldif");
        if (!ldif.open(QIODevice::WriteOnly)) return {};
        ldif.write(People);
        ldif.close();
        QProcess load;
        load.start("/usr/sbin/slapadd", {"-f", conf.fileName(), "-l", ldif.fileName()});
        if (!load.waitForFinished(30000) || load.exitCode() != 0) return {};
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) return {};
        const QString url = QStringLiteral("ldap://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        mSlapd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mSlapd.start("/usr/sbin/slapd", {"-f", conf.fileName(), "-h", url + "/", "-d", "0"});
        if (!mSlapd.waitForStarted()) return {};
        // Ready once the directory answers a search.
        const bool answering = QTest::qWaitFor(
                [url]() {
                    QProcess search;
                    search.start("/usr/bin/ldapsearch",
                                 {"-x", "-H", url, "-b", "uid=alice,dc=ldap,dc=test", "-LLL", "-o", "nettimeout=1"});
                    return search.waitForFinished(5000) && search.exitCode() == 0;
                },
                10000);
        return answering ? url : QString();
    }

    static QStringList names(MagicSearchProxy &proxy) {
        QStringList out;
        for (int i = 0; i < proxy.rowCount(); ++i) {
            std::unique_ptr<FriendGui> gui(proxy.data(proxy.index(i, 0)).value<FriendGui *>());
            auto core = gui ? gui->getCore() : nullptr;
            if (core && core->getIsLdap()) out << core->getFullName();
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        const QString url = startSlapd();
        QVERIFY(!url.isEmpty());
        const QByteArray directory = QStringLiteral("[ldap_0]\nserver=%1\nenabled=1\nuse_tls=0\n"
                                                    "base_object=dc=ldap,dc=test\nfilter=(cn=*%s*)\n"
                                                    "name_attribute=cn\nsip_attribute=mail\nsip_domain=pbx.test\n"
                                                    "delay=0\ntimeout=5\nmin_chars=0\n")
                                             .arg(url)
                                             .toUtf8();
        QVERIFY(mSip.start(mDir, directory));
    }

    void cleanupTestCase() {
        QVERIFY(mSip.stop());
        mSlapd.terminate();
        if (!mSlapd.waitForFinished(5000)) mSlapd.kill();
    }

    // The directory of the configuration answers the contact search; filter characters in the text are only
    // characters of the names sought.
    void configuredDirectoryAnswers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("name") << "martin" << QStringList{"Alice Martin"};
        QTest::newRow("star") << "r*m" << QStringList{"Star*Man"};
        QTest::newRow("bracket") << "(" << QStringList{"Paren(thesis)"};
        QTest::newRow("star matches no run of letters") << "a*n" << QStringList{};
        QTest::newRow("backslash") << "\\" << QStringList{};
    }
    void configuredDirectoryAnswers() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        MagicSearchProxy proxy;
        QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        proxy.setSourceFlags(int(TalvioEnums::MagicSearchSource::LdapServers));
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::Ldap));
        QSignalSpy done(&proxy, &MagicSearchProxy::resultsProcessed);
        proxy.setSearchText(text);
        QVERIFY(done.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(names(proxy), expected, 5000);
    }
};

QTEST_GUILESS_MAIN(TestContactsLdap)
#include "tst_contacts_ldap.moc"
