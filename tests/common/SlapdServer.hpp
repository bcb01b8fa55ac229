#pragma once
// An LDAP directory for the tests: slapd on a free port of 127.0.0.1, loaded with the test's entries under the
// suffix "dc=ldap,dc=test".

#include "common/TestWaits.hpp"
#include "talvio/TalvioTestSupport.hpp"

#include <QDir>
#include <QFile>
#include <QProcess>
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
        // A port below the system's range for ports of its choosing, held until slapd starts: no socket that another
        // process binds or connects meanwhile takes it.
        talvio_test::PortReservation port(1, true);
        if (port.port() <= 0) return {};
        const QString url = QStringLiteral("ldap://127.0.0.1:%1").arg(port.port());
        port.release();
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start("/usr/sbin/slapd", {"-f", conf.fileName(), "-h", url + "/", "-d", "0"});
        if (!mProcess.waitForStarted()) return {};
        // Answering, or ended (its error on the test's output); the generous ceiling of the tests' waits.
        bool answering = false;
        (void)QTest::qWaitFor(
                [&]() {
                    QProcess search;
                    search.start("/usr/bin/ldapsearch", {"-x", "-H", url, "-b", probeDn, "-LLL", "-o", "nettimeout=1"});
                    answering = search.waitForFinished(5000) && search.exitCode() == 0;
                    return answering || mProcess.state() == QProcess::NotRunning;
                },
                brevane::test::WaitCeilingMs);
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
