// The code the updater and the update service share, tested directly: the protocol's messages, the argument pairs,
// versions, the trusted-path rule, the outcome table, the log line, SHA-256 and the publisher's signature.

#include "updates/UpdateTestSupport.hpp"

#include "updatecommon/Arguments.hpp"
#include "updatecommon/Ed25519.hpp"
#include "updatecommon/Outcome.hpp"
#include "updatecommon/Process.hpp"
#include "updatecommon/Protocol.hpp"
#include "updatecommon/TrustedPath.hpp"
#include "updatecommon/UpdateLog.hpp"
#include "updatecommon/Verification.hpp"
#include "updatecommon/Versions.hpp"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace update;

namespace {
int openFile(const QString &path) { return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); }

// The blocked and the ignored signals that a process's status file shows ("SigBlk", "SigIgn"), as hexadecimal masks.
QMap<QString, QString> signalMasks(const QString &status) {
    QMap<QString, QString> masks;
    for (const QString &line : status.split('\n'))
        if (line.startsWith("SigBlk:") || line.startsWith("SigIgn:"))
            masks[line.section(':', 0, 0)] = line.section(':', 1).trimmed();
    return masks;
}

struct KeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// OpenSSL's own check of an Ed25519 signature over a message given whole.
bool opensslVerifies(const QByteArray &publicKey, const QByteArray &signature, const QByteArray &message) {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_new_raw_public_key(
            EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(publicKey.constData()), 32));
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size())) == 1;
}

// The piecewise check, the message given in pieces of the size given.
bool verifiesInPieces(const QByteArray &publicKey, const QByteArray &signature, const QByteArray &message,
                      qsizetype piece) {
    Ed25519Verification check;
    if (!check.begin(reinterpret_cast<const unsigned char *>(publicKey.constData()),
                     reinterpret_cast<const unsigned char *>(signature.constData()), size_t(signature.size())))
        return false;
    for (qsizetype at = 0; at < message.size(); at += piece)
        if (!check.update(reinterpret_cast<const unsigned char *>(message.constData()) + at,
                          size_t(std::min(piece, message.size() - at))))
            return false;
    return check.finish();
}
} // namespace

class TstUpdateCommon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headerAcceptance_data() {
        QTest::addColumn<quint32>("magic");
        QTest::addColumn<quint32>("version");
        QTest::addColumn<quint64>("size");
        QTest::addColumn<int>("signatureLength");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("good") << Magic << ProtocolVersion << quint64(1234) << 64 << true;
        QTest::newRow("one byte") << Magic << ProtocolVersion << quint64(1) << 64 << true;
        QTest::newRow("largest") << Magic << ProtocolVersion << quint64(0x40000000) << 1024 << true;
        QTest::newRow("size 0") << Magic << ProtocolVersion << quint64(0) << 64 << false;
        QTest::newRow("too large") << Magic << ProtocolVersion << quint64(0x40000001) << 64 << false;
        QTest::newRow("magic") << quint32(0x42525532) << ProtocolVersion << quint64(1234) << 64 << false;
        QTest::newRow("version 2") << Magic << quint32(2) << quint64(1234) << 64 << false;
        QTest::newRow("no signature") << Magic << ProtocolVersion << quint64(1234) << 0 << false;
        QTest::newRow("signature too long") << Magic << ProtocolVersion << quint64(1234) << 1025 << false;
    }
    void headerAcceptance() {
        QFETCH(quint32, magic);
        QFETCH(quint32, version);
        QFETCH(quint64, size);
        QFETCH(int, signatureLength);
        QFETCH(bool, accepted);
        auto bytes = encodeHeader(size, std::string(64, 'a'), uint16_t(signatureLength));
        bytes[0] = uint8_t(magic);
        bytes[1] = uint8_t(magic >> 8);
        bytes[2] = uint8_t(magic >> 16);
        bytes[3] = uint8_t(magic >> 24);
        bytes[4] = uint8_t(version);
        const RequestHeader header = decodeHeader(bytes.data());
        QCOMPARE(header.size, size);
        QCOMPARE(isAcceptableHeader(header), accepted);
    }

    void headerEncoding() {
        // The layout on the wire, byte by byte.
        const std::string digest = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef";
        const auto bytes = encodeHeader(0x0102030405060708ULL, digest, 0x0140);
        QCOMPARE(bytes.size(), size_t(152));
        const QByteArray wire(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
        QCOMPARE(wire.left(16).toHex(), QByteArray("3155524201000000"
                                                   "0807060504030201"));
        QCOMPARE(wire.mid(16, 4).toHex(), QByteArray("30003100"));
        QCOMPARE(wire.mid(144, 8).toHex(), QByteArray("0000"
                                                      "4001"
                                                      "00000000"));
        QCOMPARE(headerDigest(decodeHeader(bytes.data())).value_or(""),
                 std::string("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"));
    }

    void headerDigestForm_data() {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lower") << QString(64, 'a') << true << true;
        QTest::newRow("upper") << QString(64, 'F') << true << true;
        QTest::newRow("63 digits") << QString(63, 'a') << true << false;
        QTest::newRow("not hexadecimal") << QString(63, 'a') + 'g' << true << false;
        QTest::newRow("no terminator") << QString(64, 'a') << false << false;
    }
    void headerDigestForm() {
        QFETCH(QString, digest);
        QFETCH(bool, terminated);
        QFETCH(bool, valid);
        auto bytes = encodeHeader(10, digest.toStdString(), 64);
        if (!terminated) bytes[144] = 'x';
        const auto result = headerDigest(decodeHeader(bytes.data()));
        QCOMPARE(result.has_value(), valid);
        if (valid) QCOMPARE(QString::fromStdString(*result), digest.toLower());
    }

    void replies() {
        const auto reply = encodeReply(1638);
        QCOMPARE(decodeReply(reply.data()).value_or(0), 1638u);
        auto wrong = reply;
        wrong[0] ^= 1;
        QVERIFY(!decodeReply(wrong.data()));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(encodeAck().data()), 4).toHex(), QByteArray("31555242"));
    }

    void argumentPairs() {
        const char *argv[] = {"updater", "--pid", "1", "--x", "y", "--pid", "2", "--log"};
        const auto options = parseArgumentPairs(8, argv);
        QCOMPARE(options.at("--pid"), std::string("2"));
        QCOMPARE(options.at("--x"), std::string("y"));
        // The last option has no value: it is not there.
        QVERIFY(!options.count("--log"));
    }

    void unsignedNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint64>("value");
        QTest::newRow("zero") << "0" << true << quint64(0);
        QTest::newRow("pid") << "4294967295" << true << quint64(4294967295ULL);
        QTest::newRow("largest") << "18446744073709551615" << true << quint64(18446744073709551615ULL);
        QTest::newRow("overflow") << "18446744073709551616" << false << quint64(0);
        QTest::newRow("letter after") << "12a" << false << quint64(0);
        QTest::newRow("sign") << "-1" << false << quint64(0);
        QTest::newRow("blank") << " 1" << false << quint64(0);
        QTest::newRow("empty") << "" << false << quint64(0);
    }
    void unsignedNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(quint64, value);
        uint64_t parsed = 7;
        QCOMPARE(parseUnsigned64(text.toStdString(), parsed), valid);
        if (valid) QCOMPARE(quint64(parsed), value);
    }

    void versions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // 2: a is not a version
        QTest::newRow("newer patch") << "2.0.71"
                                     << "2.0.70" << 1;
        QTest::newRow("older") << "2.0.69"
                               << "2.0.70" << -1;
        QTest::newRow("equal") << "2.0.70"
                               << "2.0.70" << 0;
        // A fourth number of 0 is the same version: it must not be offered or installed again and again.
        QTest::newRow("four parts equal") << "2.0.70.0"
                                          << "2.0.70" << 0;
        QTest::newRow("four parts newer") << "2.0.70.1"
                                          << "2.0.70" << 1;
        QTest::newRow("numbers, not text") << "2.0.100"
                                           << "2.0.99" << 1;
        QTest::newRow("two parts") << "2.1"
                                   << "2.0.70" << 2;
        QTest::newRow("five parts") << "2.1.0.0.1"
                                    << "2.0.70" << 2;
        QTest::newRow("seven digits") << "2.1.1234567"
                                      << "2.0.70" << 2;
        QTest::newRow("suffix") << "2.1.0-1"
                                << "2.0.70" << 2;
        QTest::newRow("empty part") << "2..1"
                                    << "2.0.70" << 2;
    }
    void versions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(isVersionText(a.toStdString()), order != 2);
        if (order != 2) QCOMPARE(compareVersions(a.toStdString(), b.toStdString()), order);
    }

    void trustedPaths() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString base = QFileInfo(dir.path()).canonicalFilePath();
        const uid_t self = ::geteuid();
        auto trusted = [&](const QString &path) { return isTrustedPath(path.toStdString(), self); };
        QVERIFY(QDir().mkpath(base + "/good/inner"));
        QVERIFY(trusted(base + "/good/inner"));
        QVERIFY(trusted(base));
        // Written in another form than its one plain form.
        QVERIFY(!trusted(base + "/good/inner/"));
        QVERIFY(!trusted(base + "//good/inner"));
        QVERIFY(!trusted(base + "/good/./inner"));
        QVERIFY(!trusted(base + "/good/inner/../inner"));
        QVERIFY(!trusted("good/inner"));
        QVERIFY(!trusted(base + "/missing"));
        // Writable by others itself.
        QVERIFY(QDir().mkpath(base + "/shared"));
        ::chmod(QFile::encodeName(base + "/shared").constData(), 0777);
        QVERIFY(!trusted(base + "/shared"));
        // Below a folder others may write to: only with the sticky bit.
        QVERIFY(QDir().mkpath(base + "/shared/mine"));
        QVERIFY(!trusted(base + "/shared/mine"));
        ::chmod(QFile::encodeName(base + "/shared").constData(), 01777);
        QVERIFY(trusted(base + "/shared/mine"));
        QVERIFY(!trusted(base + "/shared"));
        // A link, at the end or on the way.
        QVERIFY(QFile::link(base + "/good", base + "/link"));
        QVERIFY(!trusted(base + "/link"));
        QVERIFY(!trusted(base + "/link/inner"));
        // Another user's folder (only root can make one).
        if (self == 0) {
            QVERIFY(QDir().mkpath(base + "/theirs"));
            QCOMPARE(::chown(QFile::encodeName(base + "/theirs").constData(), 65534, 65534), 0);
            QVERIFY(!trusted(base + "/theirs"));
            QVERIFY(isTrustedPath((base + "/theirs").toStdString(), 65534));
        }
    }

    void outcomes_data() {
        QTest::addColumn<bool>("returned");
        QTest::addColumn<bool>("service");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<bool>("restarts");
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("exitCode");
        const int none = int(Message::None), a = int(Message::A), b = int(Message::B), c = int(Message::C);
        QTest::newRow("service unreachable") << false << true << 1053u << false << false << a << 11;
        QTest::newRow("not the service") << false << true << 5u << false << true << a << 11;
        QTest::newRow("failed after begun") << false << true << 1603u << true << false << a << 11;
        QTest::newRow("elevated refused") << false << false << 1223u << false << false << a << 11;
        QTest::newRow("installed") << true << true << 0u << true << true << none << 0;
        QTest::newRow("installed elevated") << true << false << 0u << false << true << none << 0;
        QTest::newRow("still installing") << true << true << 1618u << true << false << b << 12;
        QTest::newRow("program running") << true << true << 170u << true << true << c << 12;
        QTest::newRow("not newer") << true << true << 1638u << true << true << c << 12;
        QTest::newRow("digest") << true << true << 23u << true << true << c << 12;
        QTest::newRow("signature") << true << true << 577u << true << true << c << 12;
        QTest::newRow("installer failed") << true << true << 1u << true << false << c << 12;
        QTest::newRow("elevated refusal") << true << false << 1638u << false << false << c << 12;
    }
    void outcomes() {
        QFETCH(bool, returned);
        QFETCH(bool, service);
        QFETCH(quint32, code);
        QFETCH(bool, handedOver);
        QFETCH(bool, restarts);
        QFETCH(int, message);
        QFETCH(int, exitCode);
        const Outcome outcome =
                decideOutcome(returned, service ? HandOverPath::Service : HandOverPath::Elevated, code, handedOver);
        QCOMPARE(outcome.restarts, restarts);
        QCOMPARE(int(outcome.message), message);
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(outcome.logsResult, returned);
        QCOMPARE(outcome.logsNotSuccessful, returned && code != 0);
    }

    void logLines() {
        const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1772355907007LL));
        QCOMPARE(QString::fromStdString(formatLogLine("über", when)),
                 QStringLiteral("2026-03-01T09:05:07.007Z [helper] über\n"));
        QTemporaryDir dir;
        setLogFilePath(dir.filePath("update.log").toStdString());
        appendLogLine("one");
        appendLogLine("");
        QFile file(dir.filePath("update.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(" [helper] one"));
        QVERIFY(lines[1].endsWith(" [helper] "));
        // A missing folder: the line is lost, nothing else happens.
        setLogFilePath(dir.filePath("missing/update.log").toStdString());
        appendLogLine("lost");
        QVERIFY(!QFile::exists(dir.filePath("missing")));
        setLogFilePath({});
    }

    // However many lines are written, the log and the previous log each stay within the limit; the newest lines are in
    // the log, those just before them in the previous one, and no line is cut.
    void logSizeBounded() {
        QTemporaryDir dir;
        const QString log = dir.filePath("service.log");
        setLogFilePath(log.toStdString());
        setLogSizeLimit(4096);
        for (int i = 0; i < 1000; ++i)
            appendLogLine("update request told to wait: another request is being served " + std::to_string(i));
        setLogSizeLimit(DefaultLogSizeLimit);
        setLogFilePath({});
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(files, QStringList({"service.log", "service.log.1"}));
        QFile current(log), previous(log + ".1");
        QVERIFY(current.open(QIODevice::ReadOnly) && previous.open(QIODevice::ReadOnly));
        QVERIFY2(current.size() <= 4096 && previous.size() <= 4096,
                 qPrintable(QStringLiteral("%1 and %2 bytes").arg(current.size()).arg(previous.size())));
        const QList<QByteArray> newest = current.readAll().split('\n');
        const QList<QByteArray> older = previous.readAll().split('\n');
        QVERIFY(newest.size() > 2 && older.size() > 2);
        QVERIFY(newest[newest.size() - 2].endsWith(" being served 999"));
        QVERIFY(older[older.size() - 2].endsWith(" being served " +
                                                 QByteArray::number(1000 - (newest.size() - 1) - 1)));
        for (const QByteArray &line : newest + older)
            QVERIFY(line.isEmpty() || line.contains(" [helper] update request told to wait"));
    }

    void fileDigests() {
        QTemporaryDir dir;
        for (const int size : {0, 1 << 20, (1 << 20) + 1}) {
            QFile file(dir.filePath(QString::number(size)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray data(size, '\0');
            for (int i = 0; i < size; ++i)
                data[i] = char(i * 7);
            file.write(data);
            file.close();
            const int fd = openFile(file.fileName());
            std::string digest, error;
            QVERIFY(computeFileSha256(fd, digest, error));
            ::close(fd);
            QCOMPARE(QByteArray::fromStdString(digest),
                     QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
        }
    }

    void base64() {
        const std::vector<uint8_t> bytes{0, 1, 2, 250, 251};
        QCOMPARE(encodeBase64(bytes), std::string("AAEC+vs="));
        QVERIFY(decodeBase64("AAEC+vs=") == bytes);
        for (const char *wrong : {"", "AAEC+vs", "AAEC +vs=", "AA=C", "AAEC+vs=AAAA="})
            QVERIFY2(!decodeBase64(wrong), wrong);
    }

    void signatures() {
        QTemporaryDir dir;
        const QString folder = dir.path();
        QVERIFY(updatetest::makeKey(folder, "publisher"));
        QVERIFY(updatetest::makeKey(folder, "other"));
        QVERIFY(updatetest::makeKey(folder, "rsa", 2048));
        QVERIFY(updatetest::makeKey(folder, "weak", 1024));
        QFile file(dir.filePath("package.deb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300000, 'p'));
        file.close();
        auto check = [&](const QByteArray &signature, const QString &key) {
            const int fd = openFile(file.fileName());
            const QByteArray raw = QByteArray::fromBase64(signature);
            const SignatureCheck result =
                    verifySignature(fd, std::vector<uint8_t>(raw.begin(), raw.end()),
                                    key.isEmpty() ? std::string() : dir.filePath(key).toStdString());
            ::close(fd);
            return result;
        };
        const QByteArray good = updatetest::sign(folder, "publisher", "package.deb");
        QVERIFY(!good.isEmpty());
        SignatureCheck result = check(good, "publisher.pem");
        QVERIFY2(result.valid, result.reason.c_str());
        QCOMPARE(result.publisher.size(), size_t(64));
        // Signed by another key.
        result = check(updatetest::sign(folder, "other", "package.deb"), "publisher.pem");
        QVERIFY(!result.valid);
        QCOMPARE(QString::fromStdString(result.reason), QStringLiteral("the signature is not the publisher's"));
        QCOMPARE(result.publisher.size(), size_t(64));
        // RSA with SHA-256.
        result = check(updatetest::sign(folder, "rsa", "package.deb", true), "rsa.pem");
        QVERIFY2(result.valid, result.reason.c_str());
        // A key too weak to be a publisher's is refused whatever it signed.
        result = check(updatetest::sign(folder, "weak", "package.deb", true), "weak.pem");
        QVERIFY(!result.valid);
        // A build without a publisher key accepts nothing.
        result = check(good, QString());
        QVERIFY(!result.valid);
        QCOMPARE(QString::fromStdString(result.reason),
                 QStringLiteral("no publisher key is installed with this build"));
        // One byte changed.
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(1000);
        file.write("q");
        file.close();
        QVERIFY(!check(good, "publisher.pem").valid);
    }

    // The piecewise Ed25519 check agrees with OpenSSL's own, over keys and messages of many sizes taken in pieces of
    // many sizes: a signature is accepted when it holds, and refused with any bit of it, of the message or of the key
    // changed, and with S + L in place of S (the same signature written otherwise).
    void ed25519InPieces() {
        QRandomGenerator random(20261228);
        const QList<qsizetype> sizes{0, 1, 31, 32, 64, 127, 1000, 65537, 300000};
        const QByteArray order =
                QByteArray::fromHex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
        QByteArray otherKey;
        int refusals = 0;
        for (int round = 0; round < 18; ++round) {
            std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
            QVERIFY(key);
            QByteArray publicKey(32, 0);
            size_t length = 32;
            QVERIFY(EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(publicKey.data()),
                                                &length) == 1);
            QByteArray message(sizes[round % sizes.size()], 0);
            for (char &byte : message)
                byte = char(random.bounded(256));
            QByteArray signature(64, 0);
            size_t signatureLength = 64;
            std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
            QVERIFY(EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1);
            QVERIFY(EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &signatureLength,
                                   reinterpret_cast<const unsigned char *>(message.constData()),
                                   size_t(message.size())) == 1);
            const qsizetype piece = 1 + random.bounded(70000);
            QVERIFY2(verifiesInPieces(publicKey, signature, message, piece), qPrintable(QString::number(round)));
            // Changed bits: both checks refuse.
            struct Case {
                QByteArray publicKey, signature, message;
            };
            QList<Case> wrong;
            for (int flip = 0; flip < 8; ++flip) {
                Case changed{publicKey, signature, message};
                const int bit = int(random.bounded(512));
                changed.signature[bit / 8] = char(changed.signature[bit / 8] ^ (1 << (bit % 8)));
                wrong << changed;
            }
            if (!message.isEmpty()) {
                Case changed{publicKey, signature, message};
                const qsizetype at = random.bounded(message.size());
                changed.message[at] = char(changed.message[at] ^ (1 << random.bounded(8)));
                wrong << changed;
            }
            Case longer{publicKey, signature, message + 'x'};
            wrong << longer;
            Case changedKey{publicKey, signature, message};
            changedKey.publicKey[int(random.bounded(32))] ^= char(1 << random.bounded(8));
            wrong << changedKey;
            if (!otherKey.isEmpty()) wrong << Case{otherKey, signature, message};
            // S + L, little-endian; it fits in 32 bytes (S < L < 2^253).
            Case plusOrder{publicKey, signature, message};
            int carry = 0;
            for (int i = 0; i < 32; ++i) {
                const int sum = int(uchar(signature[32 + i])) + int(uchar(order[i])) + carry;
                plusOrder.signature[32 + i] = char(sum & 0xff);
                carry = sum >> 8;
            }
            wrong << plusOrder;
            for (const Case &changed : wrong) {
                QVERIFY(!verifiesInPieces(changed.publicKey, changed.signature, changed.message, piece));
                QVERIFY(!opensslVerifies(changed.publicKey, changed.signature, changed.message));
                ++refusals;
            }
            otherKey = publicKey;
        }
        // Keys that are no point of the curve, and signatures of another length.
        const QByteArray message("m");
        QVERIFY(!verifiesInPieces(QByteArray(32, char(0xff)), QByteArray(64, 0), message, 1));
        QVERIFY(!verifiesInPieces(QByteArray(32, 0).append(char(0)), QByteArray(63, 0), message, 1));
        qInfo("%d changed signatures, messages and keys refused", refusals);
    }

    // Known answers: the signatures of RFC 8032's examples hold, in pieces of one byte and whole; and where a signature
    // is made of the curve's special points (the neutral element, a point of small order as the key), the check says
    // what OpenSSL's says, as neither takes the cofactor into the equation.
    void ed25519KnownAnswers_data() {
        QTest::addColumn<QByteArray>("publicKey");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("valid");
        const auto hex = [](const char *text) { return QByteArray::fromHex(text); };
        QTest::newRow("RFC 8032 test 1")
                << hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a")
                << hex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b4"
                       "6bd25bf5f0595bbe24655141438e7a100b")
                << QByteArray() << true;
        QTest::newRow("RFC 8032 test 2")
                << hex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c")
                << hex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d"
                       "8c387b2eaeb4302aeeb00d291612bb0c00")
                << hex("72") << true;
        QTest::newRow("RFC 8032 test 3")
                << hex("fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025")
                << hex("6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6"
                       "594a7c15e9716ed28dc027beceea1ec40a")
                << hex("af82") << true;
        QTest::newRow("RFC 8032 test SHA(abc)")
                << hex("ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf")
                << hex("dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b58909351fc9ac90b3ecfdfbc7c66431e0"
                       "303dca179c138ac17ad9bef1177331a704")
                << hex("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feeb"
                       "bd454d4423643ce80e2a9ac94fa54ca49f")
                << true;
        const QByteArray key = hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
        const QByteArray neutral = hex("0100000000000000000000000000000000000000000000000000000000000000");
        const QByteArray zero(32, 0);
        // (0, -1), of order 2.
        const QByteArray orderTwo = hex("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
        const QByteArray order = hex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
        QTest::newRow("R neutral, S 0, a key of large order") << key << neutral + zero << QByteArray("m") << false;
        // [0]B - [k]A is the neutral element for any message when A is: the check without the cofactor holds, as
        // OpenSSL's.
        QTest::newRow("the neutral element as the key, R neutral, S 0")
                << neutral << neutral + zero << QByteArray("m") << true;
        QTest::newRow("the neutral element as the key, S = L")
                << neutral << neutral + order << QByteArray("m") << false;
        // [k]A for A of order 2 is A or the neutral element, as k is odd or even: one of R = A or R neutral holds.
        for (const QByteArray &message : {QByteArray("m"), QByteArray("n"), QByteArray("o"), QByteArray("p")}) {
            QTest::addRow("a key of order 2, R neutral, message %s", message.constData())
                    << orderTwo << neutral + zero << message << opensslVerifies(orderTwo, neutral + zero, message);
            QTest::addRow("a key of order 2, R the key, message %s", message.constData())
                    << orderTwo << orderTwo + zero << message << opensslVerifies(orderTwo, orderTwo + zero, message);
        }
    }
    void ed25519KnownAnswers() {
        QFETCH(QByteArray, publicKey);
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, message);
        QFETCH(bool, valid);
        QCOMPARE(opensslVerifies(publicKey, signature, message), valid);
        QCOMPARE(verifiesInPieces(publicKey, signature, message, 1), valid);
        QCOMPARE(verifiesInPieces(publicKey, signature, message, std::max<qsizetype>(1, message.size())), valid);
    }

    // The programs that the service and the updater start (dpkg and its maintainer scripts, pkcheck, the softphone)
    // begin with no signal blocked or ignored, whatever the starting process changed for itself: the service blocks
    // SIGTERM and SIGINT and ignores SIGPIPE.
    void startedProgramsHaveDefaultSignals() {
        sigset_t blocked, previous;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGINT);
        QCOMPARE(::pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
        struct sigaction ignore {
        }, previousPipe{};
        ignore.sa_handler = SIG_IGN;
        QCOMPARE(::sigaction(SIGPIPE, &ignore, &previousPipe), 0);
        struct Restore {
            sigset_t mask;
            struct sigaction pipe;
            ~Restore() {
                ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
                ::sigaction(SIGPIPE, &pipe, nullptr);
            }
        } restore{previous, previousPipe};
        const QMap<QString, QString> none{{"SigBlk", QString(16, '0')}, {"SigIgn", QString(16, '0')}};

        std::string status;
        QCOMPARE(runCaptured({"/bin/cat", "/proc/self/status"}, status, 10000), 0);
        QCOMPARE(signalMasks(QString::fromStdString(status)), none);

        // A program started detached (the softphone started again by the updater).
        QTemporaryDir dir;
        const QString copy = dir.filePath("status");
        QVERIFY(startDetached({"/bin/cp", "/proc/self/status", copy.toStdString()}));
        auto copied = [&copy]() {
            QFile file(copy);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // Whole once the last of the two lines is there.
        QTRY_VERIFY(copied().contains("SigIgn:"));
        QCOMPARE(signalMasks(copied()), none);
    }

    // The package is the user's own file: any of the user's programs may cut it short while it is checked. The check
    // then refuses it; it does not bring the checking program down (which would leave the user without the softphone).
    // The file is whole when the check begins and is cut once, when the check has spent 5 ms of processor time: past
    // opening the key and looking at the file's size (microseconds), well before a 64 MiB package is read and its
    // signature computed (about a hundred times that). The checking thread runs at the lowest priority, so that the
    // cut is not held up on a loaded machine.
    void packageCutShortDuringCheck() {
        QTemporaryDir dir;
        QVERIFY(updatetest::makeKey(dir.path(), "publisher"));
        const QString path = dir.filePath("package.deb");
        constexpr qint64 size = 64 << 20;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'p');
            for (qint64 written = 0; written < size; written += block.size())
                QCOMPARE(file.write(block), qint64(block.size()));
        }
        const std::string key = dir.filePath("publisher.pem").toStdString();
        // In a process of its own, whose end tells how the check went: 0 refused, 1 accepted, 2 the check was over
        // before the cut, 3 the set-up failed.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
            clockid_t checker{};
            timespec start{};
            if (fd < 0 || ::pthread_getcpuclockid(::pthread_self(), &checker) != 0 ||
                ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 19) != 0 ||
                ::clock_gettime(checker, &start) != 0)
                ::_exit(3);
            const auto spent = [&]() {
                timespec now{};
                ::clock_gettime(checker, &now);
                return (now.tv_sec - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec);
            };
            std::atomic<bool> checking{true}, cut{false};
            std::thread cutter([&]() {
                while (checking && spent() < 5000000)
                    ::usleep(100);
                if (checking && ::ftruncate(fd, 4096) == 0) cut = true;
            });
            const bool valid = verifySignature(fd, std::vector<uint8_t>(64, 1), key).valid;
            checking = false;
            cutter.join();
            ::_exit(valid ? 1 : (cut ? 0 : 2));
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("the check ended with signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_MAIN(TstUpdateCommon)
#include "tst_update_common.moc"
