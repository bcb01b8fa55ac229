/*
 * Checks how LinkPatterns cuts a text into matched and plain pieces, and how Utils writes a
 * duration and joins two lists. A slot ending in _data fills a table, and Qt Test runs the slot of
 * the same name without that ending once for each row. In a piece, true marks a matched stretch
 * and false the text around it, in reading order.
 */
#include "utils/LinkPatterns.hpp"
#include "utils/Utils.hpp"

#include <QTest>

using Pieces = QList<QPair<bool, QString>>;

class TestUtilsText : public QObject {
    Q_OBJECT
private slots:
    void splitIris_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Pieces>("pieces");
        QTest::newRow("one url") << "https://example.org/a/b?c=1#d" << Pieces{{true, "https://example.org/a/b?c=1#d"}};
        QTest::newRow("www in text") << "see www.example.org/path?x=1#top now"
                                     << Pieces{{false, "see "},
                                               {true, "www.example.org/path?x=1#top"},
                                               {false, " now"}};
        QTest::newRow("ipv4") << "http://192.168.0.255:8080/x" << Pieces{{true, "http://192.168.0.255:8080/x"}};
        QTest::newRow("ipv6 loopback") << "go http://[::1]/" << Pieces{{false, "go "}, {true, "http://[::1]/"}};
        QTest::newRow("ipv6 full") << "http://[2001:db8:0:0:0:0:2:1]/"
                                   << Pieces{{true, "http://[2001:db8:0:0:0:0:2:1]/"}};
        QTest::newRow("non ascii") << QStringLiteral(u"lien https://exämple.org/中文 fin")
                                   << Pieces{{false, "lien "},
                                             {true, QStringLiteral(u"https://exämple.org/中文")},
                                             {false, " fin"}};
        QTest::newRow("no link") << "hello world" << Pieces{{false, "hello world"}};
        // Empty text still gives one plain piece, not an empty list.
        QTest::newRow("empty") << "" << Pieces{{false, ""}};
        // No empty piece stands before, between or after matches: two links and one space make
        // exactly three pieces.
        QTest::newRow("two links") << "sip:bob@example.org https://x.org"
                                   << Pieces{{true, "sip:bob@example.org"}, {false, " "}, {true, "https://x.org"}};
    }

    void splitIris() {
        QFETCH(QString, text);
        QFETCH(Pieces, pieces);
        QCOMPARE(LinkPatterns::splitIris(text), pieces);
        QString joined;
        for (const auto &piece : LinkPatterns::splitIris(text))
            joined += piece.second;
        // Splitting must lose or alter nothing, so the pieces put end to end are the text again.
        QCOMPARE(joined, text);
    }

    void splitUris() {
        // The parentheses around the expected braces keep their commas within one argument of the
        // QCOMPARE macro.
        QCOMPARE(LinkPatterns::splitUris(QStringLiteral("a http://[::1]:80/x?y#z")),
                 Pieces({{false, "a "}, {true, "http://[::1]:80/x?y#z"}}));
    }

    void mentions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Pieces>("pieces");
        QTest::newRow("simple") << "hi @bob.s_1-x!" << Pieces{{false, "hi "}, {true, "@bob.s_1-x"}, {false, "!"}};
        // Only letters, digits, ".", "_" and "-": punctuation ends the mention.
        QTest::newRow("punctuation") << "@bob:;<=>?" << Pieces{{true, "@bob"}, {false, ":;<=>?"}};
        QTest::newRow("brackets") << "@a[b]" << Pieces{{true, "@a"}, {false, "[b]"}};
        // An accented letter ends the mention too: "@josé" is cut after "@jos".
        QTest::newRow("accent") << QStringLiteral(u"@josé") << Pieces{{true, "@jos"}, {false, QStringLiteral(u"é")}};
        QTest::newRow("space") << "@a b" << Pieces{{true, "@a"}, {false, " b"}};
    }

    void mentions() {
        QFETCH(QString, text);
        QFETCH(Pieces, pieces);
        QCOMPARE(LinkPatterns::splitMentions(text), pieces);
    }

    // A message with a great many links is split without exhausting the stack.
    void manyMatches() {
        QString text;
        for (int i = 0; i < 200000; ++i)
            text += QStringLiteral("@a ");
        const Pieces pieces = LinkPatterns::splitMentions(text);
        // Each "@a " gives a mention and a space, so 200000 repeats make 400000 pieces, the last
        // one plain.
        QCOMPARE(pieces.size(), 400000);
        QCOMPARE(pieces.last(), qMakePair(false, QStringLiteral(" ")));
    }

    void formatDuration_data() {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        // The hours field appears only from 3600000 ms on; below that the text is minutes and
        // seconds.
        QTest::newRow("59 s") << 59000 << "00:59";
        QTest::newRow("1 h") << 3600000 << "01:00:00";
        QTest::newRow("2 h") << 7200000 << "02:00:00"; // whatever the time of day
        QTest::newRow("23:59:59") << 86399000 << "23:59:59";
        // From 24 hours on, a text identifier replaces the clock; it is expected as it stands
        // because this test installs no translator.
        QTest::newRow("1 day") << 86400000 << "duration_tomorrow";
        // A negative duration counts as zero.
        QTest::newRow("negative") << -5000 << "00:00";
    }

    void formatDuration() {
        QFETCH(int, ms);
        QFETCH(QString, text);
        QCOMPARE(Utils::formatDuration(ms), text);
    }

    void formatDurationDays() {
        // 3 * 86400000 is 259200000, which still fits a 32-bit int.
        QCOMPARE(Utils::formatDuration(3 * 86400000), QStringLiteral("duration_number_of_days"));
    }

    void appendLists() {
        // An empty first list adds no element of its own.
        QCOMPARE(Utils::append({}, {1, 2}), QList<QVariant>({1, 2}));
        QCOMPARE(Utils::append({1}, {2}), QList<QVariant>({1, 2}));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this .cpp, not in a
// header.
QTEST_MAIN(TestUtilsText)
#include "tst_utils_text.moc"
