// The program's contact search with an LDAP directory given by the configuration file: a slapd on 127.0.0.1,
// started by the test with a small directory, is asked through the search proxies the contact pages use.
#include "common/SlapdServer.hpp"
#include "contacts/ContactsTestSupport.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/LdapCore.hpp"
#include "contacts/LdapGui.hpp"
#include "contacts/LdapProxy.hpp"
#include "contacts/MagicSearchProxy.hpp"

#include "talvio/talvio.hh"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const char *People = R"(dn: uid=alice,dc=ldap,dc=test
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
    slapd::Server mSlapd;

    static QStringList names(MagicSearchProxy &proxy) {
        QStringList out;
        for (int i = 0; i < proxy.rowCount(); ++i) {
            std::unique_ptr<FriendGui> gui(proxy.data(proxy.index(i, 0)).value<FriendGui *>());
            auto core = gui ? gui->getCore() : nullptr;
            if (core && core->getIsLdap()) out << core->getFullName();
        }
        return out;
    }

    // The section of the configuration that holds the directory of that server, as read on the SIP-core thread.
    QString stored(const QString &key) {
        QString value;
        mSip.run([&]() {
            auto config = mSip.model()->getCore()->getConfig();
            for (int i = 0; config->hasSection("ldap_" + std::to_string(i)); ++i) {
                const std::string section = "ldap_" + std::to_string(i);
                if (config->getString(section, "sip_domain", "") == "pbx.test")
                    value = QString::fromStdString(config->getString(section, key.toStdString(), ""));
            }
        });
        return value;
    }
    static LdapCore *configuredCore(LdapProxy &proxy) {
        std::unique_ptr<LdapGui> gui(proxy.getAt(0).value<LdapGui *>());
        return gui ? gui->getCore() : nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        const QString url = mSlapd.start(mDir.filePath("slapd"), QByteArray(slapd::SuffixEntry) + People,
                                         QStringLiteral("uid=alice,dc=ldap,dc=test"));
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
        mSlapd.stop();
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
        QTRY_COMPARE(names(proxy), expected);
    }

    // The debug switch applies at once and alone: an edit of another value, not saved, stays out of the SIP core's
    // configuration (and out of what undo goes back to), whichever value it is.
    void debugSwitchCommitsItselfOnly_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("edited");
        QTest::addColumn<QString>("key");
        QTest::newRow("filter") << "filter" << QVariant(QStringLiteral("(uid=%s)")) << "filter";
        QTest::newRow("search base") << "baseObject" << QVariant(QStringLiteral("dc=other,dc=test")) << "base_object";
        QTest::newRow("name attribute") << "nameAttribute" << QVariant(QStringLiteral("sn")) << "name_attribute";
        QTest::newRow("bind DN") << "bindDn" << QVariant(QStringLiteral("uid=bob,dc=ldap,dc=test")) << "bind_dn";
        QTest::newRow("limit") << "limit" << QVariant(7) << "max_results";
        QTest::newRow("time-out") << "timeout" << QVariant(9) << "timeout";
        QTest::newRow("delay") << "delay" << QVariant(900) << "delay";
        QTest::newRow("minimum characters") << "minCharacters" << QVariant(4) << "min_chars";
        QTest::newRow("TLS") << "tls" << QVariant(true) << "use_tls";
        QTest::newRow("password without TLS") << "passwordWithoutTls" << QVariant(true) << "password_without_tls";
        QTest::newRow("switch") << "enabled" << QVariant(false) << "enabled";
    }
    void debugSwitchCommitsItselfOnly() {
        QFETCH(QString, property);
        QFETCH(QVariant, edited);
        QFETCH(QString, key);
        LdapProxy proxy;
        QTRY_COMPARE(proxy.rowCount(), 1);
        LdapCore *core = configuredCore(proxy);
        QVERIFY(core);
        const QString before = stored(key);
        const QVariant original = core->property(property.toLatin1());
        QVERIFY(original != edited);
        core->setProperty(property.toLatin1(), edited);
        QTRY_COMPARE_WITH_TIMEOUT(core->property(property.toLatin1()), edited, 5000);
        QSignalSpy debug(core, &LdapCore::debugChanged);
        core->setProperty("debug", true);
        QVERIFY(debug.wait(5000));
        QCOMPARE(stored("debug"), QStringLiteral("1"));
        QCOMPARE(stored(key), before);
        core->undo();
        QTRY_COMPARE(core->property(property.toLatin1()), original);
        QVERIFY(core->getDebug());
        core->setProperty("debug", false);
        QTRY_COMPARE(stored("debug"), QStringLiteral("0"));
        QCOMPARE(stored(key), before);
    }

    // The confirmation to send the password without TLS holds for the server, bind DN and TLS setting it was given
    // for: a change of any of them takes it back at once (the page shows the switch off) and the save keeps it off,
    // so that the password never goes in clear to another server or account without a new question. An edit that
    // changes nothing keeps it.
    void confirmationFollowsTheServer_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("edited");
        QTest::newRow("server") << "serverUrl" << QVariant(QStringLiteral("ldap://127.0.0.2:3389"));
        QTest::newRow("bind DN") << "bindDn" << QVariant(QStringLiteral("uid=bob,dc=ldap,dc=test"));
        QTest::newRow("TLS") << "tls" << QVariant(true);
    }
    void confirmationFollowsTheServer() {
        QFETCH(QString, property);
        QFETCH(QVariant, edited);
        LdapProxy proxy;
        QTRY_COMPARE(proxy.rowCount(), 1);
        LdapCore *core = configuredCore(proxy);
        QVERIFY(core);
        const QVariant original = core->property(property.toLatin1());
        QVERIFY(original != edited);
        const auto save = [&]() {
            QSignalSpy saved(core, &LdapCore::savedChanged);
            core->save();
            QTRY_VERIFY(core->getSaved());
        };
        core->setProperty("passwordWithoutTls", true);
        QTRY_VERIFY(core->getPasswordWithoutTls());
        // The same value again: no change, the confirmation stays.
        core->setProperty(property.toLatin1(), original);
        save();
        QTRY_COMPARE(stored("password_without_tls"), QStringLiteral("1"));
        QVERIFY(core->getPasswordWithoutTls());

        core->setProperty(property.toLatin1(), edited);
        QTRY_COMPARE(core->property(property.toLatin1()), edited);
        QTRY_VERIFY(!core->getPasswordWithoutTls());
        const QString key = property == "serverUrl" ? "server" : property == "bindDn" ? "bind_dn" : "use_tls";
        const QString before = stored(key);
        save();
        QTRY_COMPARE(stored("password_without_tls"), QString());
        QVERIFY(stored(key) != before);

        core->setProperty(property.toLatin1(), original);
        QTRY_COMPARE(core->property(property.toLatin1()), original);
        save();
        QTRY_COMPARE(stored(key), before);
        QVERIFY(!core->getPasswordWithoutTls());
    }

    // Save writes the switch as it was when Save was asked for, whatever the page does with it before the SIP-core
    // thread gets to the save.
    void saveTakesTheSwitchAsItWas() {
        LdapProxy proxy;
        QTRY_COMPARE(proxy.rowCount(), 1);
        LdapCore *core = configuredCore(proxy);
        QVERIFY(core && core->getEnabled());
        core->setEnabled(false);
        QSemaphore hold;
        QMetaObject::invokeMethod(
                mSip.model().get(), [&hold]() { hold.acquire(); }, Qt::QueuedConnection);
        QSignalSpy saved(core, &LdapCore::savedChanged);
        core->save();
        core->setEnabled(true); // after the click, before the SIP-core thread saves
        hold.release();
        QVERIFY(saved.wait(5000));
        QCOMPARE(stored("enabled"), QStringLiteral("0"));
        core->save();
        QTRY_COMPARE(stored("enabled"), QStringLiteral("1"));
    }

    // A save that the SIP core cannot take (here: it is stopped) says so and leaves the directory as it was: still
    // there, with its last saved values, once the SIP core runs again; the directory no longer reads saved.
    void failedSaveKeepsTheDirectory() {
        LdapProxy proxy;
        QTRY_COMPARE(proxy.rowCount(), 1);
        LdapCore *core = configuredCore(proxy);
        QVERIFY(core);
        QSignalSpy first(core, &LdapCore::savedChanged);
        core->save();
        QVERIFY(first.wait(5000));
        QVERIFY(core->getSaved());
        QSignalSpy filter(core, &LdapCore::filterChanged);
        core->setProperty("filter", QStringLiteral("(mail=%s)"));
        QVERIFY(filter.wait(5000));
        mSip.run([&]() { mSip.model()->stop(); });
        QSignalSpy failed(core, &LdapCore::saveFailed);
        QSignalSpy saved(core, &LdapCore::savedChanged);
        core->save();
        QVERIFY(failed.wait(5000));
        QCOMPARE(saved.count(), 1);
        QVERIFY(!core->getSaved());
        bool started = false;
        mSip.run([&]() { started = mSip.model()->start(); });
        QVERIFY(started);
        QCOMPARE(stored("filter"), QStringLiteral("(cn=*%s*)"));
        LdapProxy again;
        QTRY_COMPARE(again.rowCount(), 1);
    }

    // The directory cores of the settings pages: values written through to the SIP core's directory, undone back
    // to the last save, a new directory saved (and then searched) and removed; the list sorted by SIP domain.
    void directoryCoresSavedAndUndone() {
        auto core = [](LdapProxy &proxy, int row) {
            std::unique_ptr<LdapGui> gui(proxy.getAt(row).value<LdapGui *>());
            return gui ? gui->getCore() : nullptr;
        };
        LdapProxy proxy;
        QTRY_COMPARE(proxy.rowCount(), 1);
        LdapCore *configured = core(proxy, 0);
        QVERIFY(configured);
        QVERIFY(configured->getServerUrl().startsWith("ldap://127.0.0.1:"));
        QCOMPARE(configured->getFilter(), QStringLiteral("(cn=*%s*)"));
        QVERIFY(configured->getEnabled());
        QVERIFY(configured->isValid());
        QCOMPARE(configured->property("password").toString(), QString()); // never handed to QML

        // Written through: the field changes once the model reports it.
        QSignalSpy filter(configured, &LdapCore::filterChanged);
        configured->setProperty("filter", QStringLiteral("(sn=*%s*)"));
        QCOMPARE(configured->getFilter(), QStringLiteral("(cn=*%s*)"));
        QVERIFY(filter.wait(5000));
        QCOMPARE(configured->getFilter(), QStringLiteral("(sn=*%s*)"));
        // Undo brings every value of the last save back, the switch too.
        configured->setEnabled(false);
        QVERIFY(!configured->getSaved());
        configured->undo();
        QTRY_COMPARE(configured->getFilter(), QStringLiteral("(cn=*%s*)"));
        QTRY_VERIFY(configured->getEnabled());
        std::string stored;
        mSip.run([&]() {
            for (const auto &d : mSip.model()->getCore()->getRemoteContactDirectories())
                stored = d->getLdapRemoteContactDirectory()->getFilter();
        });
        QCOMPARE(stored, std::string("(cn=*%s*)"));

        // A new directory: not listed before its save, listed (sorted by SIP domain) and searched after it. Its core
        // comes from the SIP-core thread without the GUI thread waiting for it.
        LdapGui created;
        QSignalSpy made(&created, &LdapGui::coreChanged);
        QVERIFY(made.wait(5000));
        LdapCore *added = created.getCore();
        QVERIFY(added);
        added->setProperty("serverUrl", configured->getServerUrl());
        added->setProperty("baseObject", QStringLiteral("dc=ldap,dc=test"));
        added->setProperty("filter", QStringLiteral("(uid=%s)"));
        added->setProperty("nameAttribute", QStringLiteral("cn"));
        added->setProperty("sipAttribute", QStringLiteral("mail"));
        added->setProperty("sipDomain", QStringLiteral("another.test"));
        added->setProperty("tls", false);
        added->setProperty("delay", 0);
        QTRY_VERIFY(added->isValid() && added->getSipDomain() == "another.test" && !added->getTls());
        proxy.updateView();
        QTest::qWait(300);
        QCOMPARE(proxy.rowCount(), 1);
        QSignalSpy saved(added, &LdapCore::savedChanged);
        added->save();
        QVERIFY(saved.wait(5000));
        QVERIFY(added->getSaved());
        proxy.updateView();
        QTRY_COMPARE(proxy.rowCount(), 2);
        QCOMPARE(core(proxy, 0)->getSipDomain(), QStringLiteral("another.test"));
        QCOMPARE(core(proxy, 1)->getSipDomain(), QStringLiteral("pbx.test"));
        {
            MagicSearchProxy search;
            QSignalSpy ready(&search, &MagicSearchProxy::initialized);
            QVERIFY(ready.wait(10000));
            search.setSourceFlags(int(TalvioEnums::MagicSearchSource::LdapServers));
            search.setFilterType(int(MagicSearchProxy::FilteringTypes::Ldap));
            QSignalSpy done(&search, &MagicSearchProxy::resultsProcessed);
            search.setSearchText("paren"); // only the new directory searches by uid
            QVERIFY(done.wait(10000));
            QTRY_COMPARE(names(search), QStringList{"Paren(thesis)"});
        }
        // Taking the shown rows out of the list leaves the SIP core's directories.
        proxy.setMaxDisplayItems(1);
        proxy.removeEntriesWithFilter();
        proxy.setMaxDisplayItems(-1);
        QCOMPARE(proxy.rowCount(), 1);
        proxy.updateView();
        QTRY_COMPARE(proxy.rowCount(), 2);
        // Removing the new one takes it out of the SIP core.
        added->remove();
        QTest::qWait(300);
        proxy.updateView();
        QTRY_COMPARE(proxy.rowCount(), 1);
        QCOMPARE(core(proxy, 0)->getSipDomain(), QStringLiteral("pbx.test"));
    }
};

QTEST_GUILESS_MAIN(TestContactsLdap)
#include "tst_contacts_ldap.moc"
