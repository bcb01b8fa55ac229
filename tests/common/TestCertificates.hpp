#pragma once
// Certificates for the TLS tests, made with the openssl command in a folder of the test's own.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtDebug>

namespace testcerts {

// Runs openssl with the arguments in the folder; false (with its error output logged) when it fails.
inline bool openssl(const QString &folder, const QStringList &args) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "openssl" << args << p.readAllStandardError();
        return false;
    }
    return true;
}

// In the folder: <name>-ca.pem / <name>-ca.key, a self-signed authority; <name>-leaf.crt / .key, a certificate for
// 127.0.0.1 and localhost signed by it; <name>-agent.pem, that certificate followed by its key.
inline bool makeAuthority(const QString &folder, const QString &name) {
    const QDir dir(folder);
    const QString ca = name + "-ca", leaf = name + "-leaf";
    QFile ext(dir.filePath(name + ".ext"));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    // The SIP stack matches the host against DNS (and URI) names of the certificate, so the address is one too.
    ext.write("subjectAltName=IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    ext.close();
    if (!openssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                          "/CN=" + name + " test CA", "-keyout", ca + ".key", "-out", ca + ".pem"}) ||
        !openssl(folder, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", leaf + ".key",
                          "-out", leaf + ".csr"}) ||
        !openssl(folder, {"x509", "-req", "-in", leaf + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                          "-CAcreateserial", "-days", "2", "-extfile", name + ".ext", "-out", leaf + ".crt"}))
        return false;
    QFile agent(dir.filePath(name + "-agent.pem"));
    QFile crt(dir.filePath(leaf + ".crt")), key(dir.filePath(leaf + ".key"));
    if (!agent.open(QIODevice::WriteOnly) || !crt.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    agent.write(crt.readAll() + key.readAll());
    return true;
}

// A core's certificate folder <folder>/<name>: agent.pem from the authority `authority`, cafile.pem trusting
// `trusted` (files already there are replaced).
inline bool makeCertificateFolder(const QString &folder, const QString &name, const QString &authority,
                                  const QString &trusted) {
    QDir(folder).mkpath(name);
    const QString dir = QDir(folder).filePath(name);
    QFile::remove(dir + "/agent.pem");
    QFile::remove(dir + "/cafile.pem");
    return QFile::copy(QDir(folder).filePath(authority + "-agent.pem"), dir + "/agent.pem") &&
           QFile::copy(QDir(folder).filePath(trusted + "-ca.pem"), dir + "/cafile.pem");
}

// <folder>/<name>rc: a core configuration on 127.0.0.1 with UDP, TCP and TLS on random ports, its database in
// <folder>/<name>.db and its certificates in <folder>/<certificates>. Its path, or empty when it cannot be written.
inline QString writeTlsCoreConfig(const QString &folder, const QString &name, const QString &certificates) {
    const QDir dir(folder);
    QFile rc(dir.filePath(name + "rc"));
    if (!rc.open(QIODevice::WriteOnly)) return {};
    rc.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\nsip_tls_port=-1\n"
                            "[storage]\nuri=%1\n[misc]\nuser_certificates_path=%2\n")
                     .arg(dir.filePath(name + ".db"), dir.filePath(certificates))
                     .toUtf8());
    return rc.fileName();
}

} // namespace testcerts
