#pragma once
// An LDAP directory for the tests: slapd on a free port of 127.0.0.1, loaded with the test's entries under the
// suffix "dc=ldap,dc=test".

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

namespace slapd {

// The entry of the suffix, which the test's entries (LDIF) start with.
inline constexpr char SuffixEntry[] = "dn: dc=ldap,dc=test\nobjectClass: dcObject\nobjectClass: organization\no: Test\n"
                                      "dc: ldap\n\n";

class Server {
public:
    ~Server() { stop(); }

    // Loads the entries (LDIF) into a database in the folder and serves it; the directory's URL once it answers a
    // search of the entry `probeDn`, or an empty text.
    QString start(const QString &folder, const QByteArray &entries, const QString &probeDn) {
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
        QFile ldif(folder + "/entries.ldif");
        if (!ldif.open(QIODevice::WriteOnly)) return {};
        ldif.write(entries);
        ldif.close();
        QProcess load;
        load.start("/usr/sbin/slapadd", {"-f", conf.fileName(), "-l", ldif.fileName()});
        if (!load.waitForFinished(30000) || load.exitCode() != 0) return {};
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) return {};
        const QString url = QStringLiteral("ldap://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start("/usr/sbin/slapd", {"-f", conf.fileName(), "-h", url + "/", "-d", "0"});
        if (!mProcess.waitForStarted()) return {};
        const bool answering = QTest::qWaitFor(
                [url, probeDn]() {
                    QProcess search;
                    search.start("/usr/bin/ldapsearch", {"-x", "-H", url, "-b", probeDn, "-LLL", "-o", "nettimeout=1"});
                    return search.waitForFinished(5000) && search.exitCode() == 0;
                },
                10000);
        return answering ? url : QString();
    }

    void stop() {
        if (mProcess.state() == QProcess::NotRunning) return;
        mProcess.terminate();
        if (!mProcess.waitForFinished(5000)) mProcess.kill();
    }

private:
    QProcess mProcess;
};

} // namespace slapd
