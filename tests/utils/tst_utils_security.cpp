// ZRTP decoy tokens, random index, SHA-256 checksum, the downloadable codec entry, and the address helpers that
// need no SIP core.
#include "bridge/AppAccess.hpp"
#include "calls/CallUtils.hpp"
#include "media/DownloadablePayloadTypeCore.hpp"
#include "utils/Utils.hpp"

#include <QCryptographicHash>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// The slots call static helpers without a started SIP core. Shared state is changed only by
// avatarImport(), which installs application callbacks and resets them at its end.
class TestUtilsSecurity : public QObject {
    Q_OBJECT

    static bool isToken(const QString &token) {
        // These 36 characters allow 36 * 36 = 1296 different tokens, the limit that the large rows
        // of decoyTokens_data() are built on.
        static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        // The size is tested first, so the two index accesses are reached only for a token that
        // has both characters.
        return token.size() == 2 && alphabet.contains(token[0]) && alphabet.contains(token[1]);
    }

private Q_SLOTS:
    void decoyTokens_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("correctIndex");
        QTest::addColumn<int>("expectedSize");
        QTest::newRow("code in the middle") << 4 << 2 << 4;
        QTest::newRow("code first") << 3 << 0 << 3;
        // With an index outside the list, the code is left out altogether and the list still has
        // its full size. The next row expects the same for an index that is too large.
        QTest::newRow("no position for the code") << 4 << -1 << 4;
        QTest::newRow("index past the end") << 4 << 9 << 4;
        QTest::newRow("empty") << 0 << 0 << 0;
        QTest::newRow("every token") << 1296 << 5 << 1296;
        // More tokens than distinct two-character tokens exist: the list stops instead of drawing forever.
        QTest::newRow("more than exist") << 1400 << 5 << 1296;
        // One less than in the row above: the code is never used as a decoy, even when it has no
        // position of its own, so 1296 - 1 tokens remain.
        QTest::newRow("more than exist without code") << 1400 << -1 << 1295;
    }
    void decoyTokens() {
        QFETCH(int, size);
        QFETCH(int, correctIndex);
        QFETCH(int, expectedSize);
        const QString code = QStringLiteral("K7");
        // Must be announced before the call. The test also fails if the warning doesn't come, so
        // this checks that a shortened list is reported.
        if (size > 1296) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("distinct tokens"));
        const QStringList tokens = Utils::generateSecurityLettersArray(size, correctIndex, code);
        QCOMPARE(tokens.size(), expectedSize);
        // A set drops duplicates, so equal sizes mean that no token was drawn twice.
        QCOMPARE(QSet<QString>(tokens.begin(), tokens.end()).size(), tokens.size()); // all distinct
        for (int i = 0; i < tokens.size(); ++i) {
            QVERIFY2(isToken(tokens[i]), qPrintable(tokens[i]));
            // Checks both directions at once: the code stands at its index and nowhere else. For
            // -1 or 9 no position matches, so the code must not appear at all.
            QCOMPARE(tokens[i] == code, i == correctIndex);
        }
    }

    // The results are random, so repetition only makes a wrong bound likely to show up. A bound of
    // 0 has no valid index and is expected to give 0, like a bound of 1.
    void randomIndex() {
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(Utils::getRandomIndex(1), 0);
            QCOMPARE(Utils::getRandomIndex(0), 0);
            const int index = Utils::getRandomIndex(7);
            QVERIFY(index >= 0 && index < 7);
        }
    }

    void checksum() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile empty(dir.filePath("empty"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // Closing writes out buffered data. Without it, the checksum of the files filled below
        // could be taken before their bytes reach the disk.
        empty.close();
        QCOMPARE(Utils::getFileChecksum(empty.fileName()),
                 QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QFile known(dir.filePath("known"));
        QVERIFY(known.open(QIODevice::WriteOnly));
        known.write("abc");
        known.close();
        QCOMPARE(Utils::getFileChecksum(known.fileName()),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // A file bigger than one read block.
        QFile big(dir.filePath("big"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 3,145,745 bytes, an odd number, so with any even block size the last read is only partly
        // filled. A loop that dropped the rest or hashed a full buffer would give another
        // checksum.
        const QByteArray data(3 * 1024 * 1024 + 17, 'x');
        big.write(data);
        big.close();
        QCOMPARE(Utils::getFileChecksum(big.fileName()),
                 QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()));
        // A file that can't be read gives an empty string, so a caller can tell failure from the
        // checksum of an empty file, which has 64 digits.
        QCOMPARE(Utils::getFileChecksum(dir.filePath("missing")), QString());
        QCOMPARE(Utils::getFileChecksum(dir.path()), QString()); // a folder is no file
    }

    void downloadableCodec() {
        const auto first = DownloadablePayloadTypeCore::listDownloadableCodecs();
        const auto second = DownloadablePayloadTypeCore::listDownloadableCodecs();
        // The sizes come first because a failed comparison leaves the test, which keeps the index
        // accesses below within the lists.
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QVERIFY(first[0] != second[0]); // new records every time, with equal values
        QCOMPARE(first[0]->getFamily(), PayloadTypeCore::Family::Video);
        QCOMPARE(first[0]->getMimeType(), QStringLiteral("H264"));
        QCOMPARE(first[0]->getEncoderDescription(), QStringLiteral("Provided by CISCO SYSTEM,INC"));
        QVERIFY(first[0]->isDownloadable());
        QVERIFY(!first[0]->isEnabled());
        // Looks at the path alone, so a query or fragment after the file name would not matter.
        QVERIFY(QUrl(first[0]->getDownloadUrl()).path().endsWith(".bz2"));
        QCOMPARE(first[0]->getDownloadUrl(), second[0]->getDownloadUrl());
        QCOMPARE(first[0]->getInstallName(), second[0]->getInstallName());
    }

    void usernames_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("username");
        QTest::addColumn<bool>("isUsername");
        QTest::newRow("sip user and host") << "sip:alice@example.com"
                                           << "alice" << false;
        QTest::newRow("sips user and host") << "sips:bob@example.com"
                                            << "bob" << false;
        QTest::newRow("scheme in capitals") << "SIPS:bob@example.com"
                                            << "bob" << false;
        // "gossip:" contains "sip:" in its middle. Only a scheme at the very start is removed, so
        // the name here is everything before the "@".
        QTest::newRow("scheme-like text past the start") << "gossip:x@example.com"
                                                         << "gossip:x" << false;
        QTest::newRow("bare name") << "carol"
                                   << "carol" << true;
        // The address starts with a bracket rather than a scheme and has no host, so it comes back
        // unchanged. In these rows, an address counts as a username when it is returned unchanged
        // and isn't empty.
        QTest::newRow("angle brackets") << "<sip:dave>"
                                        << "<sip:dave>" << true;
        QTest::newRow("plus number") << "+4930123"
                                     << "+4930123" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void usernames() {
        QFETCH(QString, address);
        QFETCH(QString, username);
        QFETCH(bool, isUsername);
        QCOMPARE(Utils::getUsername(address), username);
        QCOMPARE(Utils::isUsername(address), isUsername);
    }

    void addressEntries() {
        const QVariantList list{Utils::makeLabeledAddress("work", "sip:alice@work.example"),
                                Utils::makeLabeledAddress("home", "sip:alice@home.example")};
        QCOMPARE(Utils::getAddressToDisplay({}, QString(), "default"), QStringLiteral("default"));
        QCOMPARE(Utils::getAddressToDisplay(list, "home", "default"), QStringLiteral("sip:alice@home.example"));
        // Labels are compared with their case, so "HOME" doesn't find "home" and the default is
        // returned, as for an empty list.
        QCOMPARE(Utils::getAddressToDisplay(list, "HOME", "default"), QStringLiteral("default"));
        // Both keys exist even when the text is a null string, and the blank flag isn't trimmed.
        const QVariantMap dialPlan = Utils::makeDialPlanEntry(" ", QString());
        QCOMPARE(dialPlan.size(), 2);
        QCOMPARE(dialPlan.value("flag").toString(), QStringLiteral(" "));
        QCOMPARE(dialPlan.value("text").toString(), QString());
        const QVariantMap device =
                Utils::makeDeviceEntry("phone", "sip:a@b", TalvioEnums::SecurityLevel::EndToEndEncrypted);
        // The level is compared as a number, so reordering the enum's values would break this
        // check.
        QCOMPARE(device.value("securityLevel").toInt(), 2);
    }

    // Lookups need a started SIP core: without one they hand out no object.
    void lookupsWithoutCore() {
        QVERIFY(!Utils::getDisplayName("sip:alice@example.com"));
        QVERIFY(!Utils::interpretUrl("alice@example.com"));
        QVERIFY(!Utils::haveAccount());
        QVERIFY(!CallUtils::ctiAvailable());
    }

    void avatarImport() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        AppAccess access;
        // The test never creates this folder, yet files are found in it later, so the import has
        // to create it.
        const QString avatars = dir.filePath("avatars") + "/";
        // The callback holds its own copy of the path and doesn't depend on the local variable.
        access.avatarsDirPath = [avatars]() { return avatars; };
        AppAccess::install(access);
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString png = dir.filePath("face.png");
        QVERIFY(image.save(png));
        const QString first = Utils::createAvatar(QUrl::fromLocalFile(png));
        const QString second = Utils::createAvatar(QUrl::fromLocalFile(png));
        QVERIFY(first.startsWith("image://avatar/"));
        QVERIFY(first.endsWith(".png"));
        // Importing the same picture twice must give two addresses and two files, so a new avatar
        // can't overwrite one still in use.
        QVERIFY(first != second);
        QCOMPARE(QDir(avatars).entryList(QDir::Files).size(), 2);

        QFile text(dir.filePath("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not an image");
        text.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Avatar extension not supported"));
        QCOMPARE(Utils::createAvatar(QUrl::fromLocalFile(text.fileName())), QString());
        QCOMPARE(Utils::createAvatar(QUrl("https://example.com/a.png")), QString());
        // Still two: neither the text file nor the remote address left anything in the folder.
        QCOMPARE(QDir(avatars).entryList(QDir::Files).size(), 2);
        // The callbacks outlive this slot, while the temporary folder they name is deleted at its
        // end.
        AppAccess::reset();
    }
};

QTEST_MAIN(TestUtilsSecurity)
#include "tst_utils_security.moc"
