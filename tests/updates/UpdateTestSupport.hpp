#pragma once
// What the update tests share: publisher keys and signatures made with the openssl command, the program's Debian
// package in any version built with dpkg-deb, and a dpkg root of the test's own with a version of it installed.

#include "common/TestCertificates.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace updatetest {

// dpkg needs the system folders on its search path.
inline QProcessEnvironment toolEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       QStringLiteral("/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}

inline bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr) {
    QProcess process;
    process.setProcessEnvironment(toolEnvironment());
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return false;
    }
    if (output) *output = process.readAllStandardOutput();
    return true;
}

// <folder>/<name>.key (private) and <name>.pem (public): Ed25519, or RSA of the given size.
inline bool makeKey(const QString &folder, const QString &name, int rsaBits = 0) {
    const QStringList algorithm =
            rsaBits ? QStringList{"-algorithm", "RSA", "-pkeyopt", QStringLiteral("rsa_keygen_bits:%1").arg(rsaBits)}
                    : QStringList{"-algorithm", "ED25519"};
    return testcerts::openssl(folder, QStringList{"genpkey"} + algorithm + QStringList{"-out", name + ".key"}) &&
           testcerts::openssl(folder, {"pkey", "-in", name + ".key", "-pubout", "-out", name + ".pem"});
}

// The detached signature of the file by the key, in base64, as a publisher makes it.
inline QByteArray sign(const QString &folder, const QString &keyName, const QString &name, bool rsa = false) {
    const QString file = QDir(folder).filePath(name);
    const QString signature = file + ".sig";
    QFile::remove(signature);
    const bool signedFile =
            rsa ? testcerts::openssl(folder, {"dgst", "-sha256", "-sign", keyName + ".key", "-out", signature, file})
                : testcerts::openssl(folder, {"pkeyutl", "-sign", "-rawin", "-inkey", keyName + ".key", "-in", file,
                                              "-out", signature});
    QFile in(signature);
    if (!signedFile || !in.open(QIODevice::ReadOnly)) return {};
    return in.readAll().toBase64();
}

inline QString sha256(const QString &file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&in);
    return QString::fromLatin1(hash.result().toHex());
}

// <folder>/<package>_<version>.deb: one file, usr/share/brevanepbx-test/version, holding the version, and the
// pre-installation script given (none when empty). Its path, or empty when it could not be built.
inline QString buildPackage(const QString &folder, const QString &version,
                            const QString &package = QStringLiteral("brevanepbx"), const QString &preinst = {}) {
    const QString tree = QDir(folder).filePath(QStringLiteral("tree-%1-%2").arg(package, version));
    QDir(tree).removeRecursively();
    if (!QDir().mkpath(tree + "/DEBIAN") || !QDir().mkpath(tree + "/usr/share/brevanepbx-test")) return {};
    if (!preinst.isEmpty()) {
        QFile script(tree + "/DEBIAN/preinst");
        if (!script.open(QIODevice::WriteOnly)) return {};
        script.write(preinst.toUtf8());
        script.close();
        if (!script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                   QFileDevice::ExeOther))
            return {};
    }
    QFile control(tree + "/DEBIAN/control");
    QFile content(tree + "/usr/share/brevanepbx-test/version");
    if (!control.open(QIODevice::WriteOnly) || !content.open(QIODevice::WriteOnly)) return {};
    control.write(QStringLiteral("Package: %1\nVersion: %2\nArchitecture: all\nMaintainer: Tests <tests@localhost>\n"
                                 "Description: update test package\n")
                          .arg(package, version)
                          .toUtf8());
    content.write(version.toUtf8());
    control.close();
    content.close();
    const QString deb = QDir(folder).filePath(QStringLiteral("%1_%2.deb").arg(package, version));
    if (!run(QStringLiteral("dpkg-deb"), {"--root-owner-group", "-Zgzip", "-z1", "--build", tree, deb})) return {};
    return deb;
}

// A dpkg root (its database and nothing else) for a test's installations.
inline bool makeDpkgRoot(const QString &root) {
    for (const char *sub : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "usr/bin"})
        if (!QDir().mkpath(QDir(root).filePath(QString::fromLatin1(sub)))) return false;
    QFile status(QDir(root).filePath("var/lib/dpkg/status"));
    return status.open(QIODevice::WriteOnly);
}

inline bool install(const QString &root, const QString &deb) {
    QStringList arguments{"--root=" + root};
    if (::geteuid() != 0) arguments << "--force-not-root";
    return run(QStringLiteral("dpkg"), arguments + QStringList{"-i", deb});
}

// The version of the program's package installed in the root; empty when none.
inline QString installedVersion(const QString &root) {
    QByteArray output;
    if (!run(QStringLiteral("dpkg-query"),
             {"--admindir=" + root + "/var/lib/dpkg", "-W", "-f=${Status} ${Version}", "brevanepbx"}, &output))
        return {};
    const QString text = QString::fromUtf8(output);
    return text.startsWith("install ok installed ") ? text.section(' ', 3) : QString();
}

} // namespace updatetest
