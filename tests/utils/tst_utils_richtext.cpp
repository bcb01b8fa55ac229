// Message text to rich text: escaping, links by scheme, mentions, bold, and a huge message.
#include "bridge/VariantObject.hpp"
#include "chat/ChatUtils.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/content.hh"

#include <QTest>
#include <QThread>

using Participants = QList<ToolModel::MentionParticipant>;
Q_DECLARE_METATYPE(Participants)

namespace {
// Results are compared as whole strings, so this wrapper has to match the converter's output to
// the character, including the blank after the colon.
const QString kOpen = QStringLiteral("<p style='white-space: pre-wrap;'>");
const QString kClose = QStringLiteral("</p>");
// Invisible code point U+2063. The rows expect it before an escaped angle bracket, opening or
// closing, but not before an escaped ampersand or quote: "<b>" becomes separator, "&lt;b",
// separator, "&gt;".
const QString kSep = QString(QChar(0x2063));

// Adds only the wrapper, so a row has to pass its inner text already escaped.
QString p(const QString &inner) { return kOpen + inner + kClose; }

// Both values go in with one arg() call, so a percent sign followed by a digit in the address
// isn't taken for a placeholder. Nothing is escaped here: a row writes "&amp;" itself, in the
// address and in the shown text.
QString a(const QString &href, const QString &shown) {
    return QStringLiteral("<a style=\"color:#4aa8ff;\" href=\"%1\">%2</a>").arg(href, shown);
}

// Builds one message part in memory. A part without a body still gets its text set, to the empty
// string, which the "empty text then text" row relies on.
std::shared_ptr<talvio::Content> content(const std::string &type, const std::string &subtype,
                                         const std::string &body = {}, const std::string &name = {}) {
    auto made = std::make_shared<talvio::Content>();
    made->setType(type);
    made->setSubtype(subtype);
    made->setUtf8Text(body);
    made->setName(name);
    // The path is only a string: no file is created in /tmp, so the expected texts have to come
    // from the content's fields.
    if (!name.empty()) made->setFilePath("/tmp/" + name);
    return made;
}

// Puts the given header lines before an empty event. Each line must bring its own "\r\n", or it
// would run into "BEGIN:VEVENT" and the event would no longer start on its own line.
std::shared_ptr<talvio::Content> invitation(const std::string &lines) {
    return content("text", "calendar",
                   "BEGIN:VCALENDAR\r\n" + lines + "BEGIN:VEVENT\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
}

// Two participants for two ways of showing a mention: bob appears under his username, alice under
// her friend's display name. That name holds angle brackets, so the alice row also proves that a
// replaced name gets escaped.
Participants room() {
    ToolModel::MentionParticipant bob;
    bob.username = "bob";
    bob.uri = "sip:bob@example.org";
    ToolModel::MentionParticipant alice;
    alice.username = "alice";
    alice.uri = "sip:alice@example.org";
    alice.hasFriend = true;
    alice.friendDisplayName = "Alice <L>";
    return {bob, alice};
}
} // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once per row, so
// renaming one of a pair means renaming the other. A failing check ends only the current row.
class TestUtilsRichText : public QObject {
    Q_OBJECT
private slots:
    // Values are streamed in the order of the columns, and their types must match: text, search
    // part for bold, noLink, withRoom, expected result. String literals are stored as QString by
    // the test framework.
    void encode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bold");
        QTest::addColumn<bool>("noLink");
        QTest::addColumn<bool>("withRoom");
        QTest::addColumn<QString>("rich");

        // Escaping.
        QTest::newRow("escaping") << "a < b & c"
                                  << "" << false << false << p("a " + kSep + "&lt; b &amp; c");
        // The line feed turns into a tag even though the wrapper preserves white space, and the
        // apostrophe is written as a numeric entity.
        QTest::newRow("quotes and line feed") << "\"x\" 'y'\nz"
                                              << "" << false << false << p("&quot;x&quot; &#039;y&#039;<br>z");
        QTest::newRow("markup stays text")
                << "<img src=x onerror=y>"
                << "" << false << false << p(kSep + "&lt;img src=x onerror=y" + kSep + "&gt;");
        QTest::newRow("plain comma kept") << "hello,"
                                          << "" << false << false << p("hello,");

        // Links.
        QTest::newRow("www only") << "www.example.org"
                                  << "" << false << false << p(a("http://www.example.org", "www.example.org") + " ");
        // The comma stays outside the link, and a blank is added because the text ends there. In
        // the next row the comma is followed by a blank of its own, so nothing is added.
        QTest::newRow("link then comma") << "see https://x.org,"
                                         << "" << false << false
                                         << p("see " + a("https://x.org", "https://x.org") + ", ");
        QTest::newRow("comma then text") << "https://x.org/a, next"
                                         << "" << false << false
                                         << p(a("https://x.org/a", "https://x.org/a") + ", next");
        // The quote mark ends the address, and the added blank stands between the closing tag and
        // the escaped quote. The row after it starts from a text that already has a blank there
        // and expects just one.
        QTest::newRow("blank added after link")
                << "https://x.org/a\"q"
                << "" << false << false << p(a("https://x.org/a", "https://x.org/a") + " &quot;q");
        QTest::newRow("no second blank") << "https://x.org end"
                                         << "" << false << false << p(a("https://x.org", "https://x.org") + " end");
        // The address is escaped in both places where it appears. A raw quote or ampersand inside
        // the attribute could change how the tag is parsed.
        QTest::newRow("attribute escaped")
                << "https://x.org/?a=1&b='2'"
                << "" << false << false
                << p(a("https://x.org/?a=1&amp;b=&#039;2&#039;", "https://x.org/?a=1&amp;b=&#039;2&#039;") + " ");
        QTest::newRow("sip") << "call sip:bob@example.org"
                             << "" << false << false
                             << p("call " + a("sip:bob@example.org", "sip:bob@example.org") + " ");
        QTest::newRow("sips") << "sips:bob@example.org"
                              << "" << false << false << p(a("sips:bob@example.org", "sips:bob@example.org") + " ");
        QTest::newRow("tel") << "tel:+4930123"
                             << "" << false << false << p(a("tel:+4930123", "tel:+4930123") + " ");
        QTest::newRow("mailto") << "mailto:a@b.org"
                                << "" << false << false << p(a("mailto:a@b.org", "mailto:a@b.org") + " ");
        // The scheme is recognised whatever its case, while the address keeps the letters as
        // typed.
        QTest::newRow("scheme case") << "HTTPS://X.ORG"
                                     << "" << false << false << p(a("HTTPS://X.ORG", "HTTPS://X.ORG") + " ");
        // Other schemes stay plain, escaped text.
        QTest::newRow("file refused") << "file:///etc/passwd"
                                      << "" << false << false << p("file:///etc/passwd");
        QTest::newRow("javascript refused") << "javascript:alert('x')"
                                            << "" << false << false << p("javascript:alert(&#039;x&#039;)");
        QTest::newRow("ftp refused") << "get ftp://x.org now"
                                     << "" << false << false << p("get ftp://x.org now");
        QTest::newRow("custom refused") << "myapp:do?x=1&y"
                                        << "" << false << false << p("myapp:do?x=1&amp;y");
        // A refused scheme must not end the search for links: the second address in the same text
        // still becomes one.
        QTest::newRow("refused then allowed")
                << "file:/a https://x.org"
                << "" << false << false << p("file:/a " + a("https://x.org", "https://x.org") + " ");

        // Without links the text is still escaped.
        QTest::newRow("noLink") << "<b>&https://x.org"
                                << "" << true << false << p(kSep + "&lt;b" + kSep + "&gt;&amp;https://x.org");

        // Mentions.
        QTest::newRow("mention") << "hi @bob!"
                                 << "" << false << true << p("hi " + a("mention:sip:bob@example.org", "@bob") + "!");
        QTest::newRow("mention case-sensitive") << "hi @Bob"
                                                << "" << false << true << p("hi @Bob");
        QTest::newRow("mention unknown") << "@carol"
                                         << "" << false << true << p("@carol");
        QTest::newRow("mention without room") << "hi @bob"
                                              << "" << false << false << p("hi @bob");
        // Only the shown name is replaced. The target keeps the participant's URI, so the link
        // still identifies alice when her display name changes.
        QTest::newRow("mention of a friend")
                << "@alice"
                << "" << false << true
                << p(a("mention:sip:alice@example.org", "@Alice " + kSep + "&lt;L" + kSep + "&gt;"));
        // Text already taken by a link isn't searched for mentions. Otherwise an anchor would be
        // nested in the address of another one.
        QTest::newRow("mention inside a link")
                << "https://x.org/@bob"
                << "" << false << true << p(a("https://x.org/@bob", "https://x.org/@bob") + " ");
        // The option turns off links for addresses only: a mention still becomes an anchor, and
        // the remaining text is still escaped.
        QTest::newRow("mention with noLink")
                << "@bob <"
                << "" << true << true << p(a("mention:sip:bob@example.org", "@bob") + " " + kSep + "&lt;");

        // Bold.
        QTest::newRow("bold in search case") << "hello world"
                                             << "HELLO" << false << false << p("<b>HELLO</b> world");
        // The anchor's style attribute contains the word "color" too. Replacing it there would put
        // a tag inside an attribute and break the link, so only the message's own word is marked.
        QTest::newRow("bold never in tags")
                << "color https://x.org"
                << "color" << false << false << p("<b>color</b> " + a("https://x.org", "https://x.org") + " ");
        QTest::newRow("bold in link text")
                << "https://x.org"
                << "x" << false << false << p(a("https://x.org", "https://<b>x</b>.org") + " ");
        // The ampersand is written as "&amp;", which contains the searched letters. The entity
        // must stay whole, and only the typed word "amp" turns bold.
        QTest::newRow("bold never in entities") << "a & amp"
                                                << "amp" << false << false << p("a &amp; <b>amp</b>");
        // The search part is matched against the unescaped text, and the bold tags then enclose
        // the separator together with the entity.
        QTest::newRow("bold part escaped") << "1 < 2"
                                           << "<" << false << false << p("1 <b>" + kSep + "&lt;</b> 2");
        QTest::newRow("bold in mention") << "@bob"
                                         << "bo" << false << true << p(a("mention:sip:bob@example.org", "@<b>bo</b>b"));
    }

    // Runs one row. The type named in each QFETCH has to be the type given to addColumn, or the
    // test aborts.
    void encode() {
        QFETCH(QString, text);
        QFETCH(QString, bold);
        QFETCH(bool, noLink);
        QFETCH(bool, withRoom);
        QFETCH(QString, rich);
        QVariantMap options;
        // The key is inserted only when wanted, so the other rows cover the case of options
        // without it.
        if (noLink) options.insert("noLink", true);
        // Kept in a local because the converter gets its address. A null pointer stands for a
        // conversation without known participants, where "@bob" stays plain text.
        const Participants participants = room();
        QCOMPARE(ToolModel::encodeTextToQmlRichFormat(text, bold, options, withRoom ? &participants : nullptr), rich);
    }

    // The typed empty pointer selects the overload for a chat room, whereas encode() goes through
    // the one for a participant list.
    void chatRoomOverload() {
        // Without a room: links and escaping, no mentions.
        QCOMPARE(ToolModel::encodeTextToQmlRichFormat("@bob & www.x.org", "", {}, std::shared_ptr<talvio::ChatRoom>()),
                 p("@bob &amp; " + a("http://www.x.org", "www.x.org") + " "));
    }

    // Before the core has started there is no value to compute: QML receives null.
    void utilsBeforeCoreStart() {
        QCOMPARE(ChatUtils::encodeTextToQmlRichFormat("hello", "", {}, nullptr), static_cast<VariantObject *>(nullptr));
    }

    // The last two rows guard the prefix match: "http:x" lacks the slashes, and "sipx:y" starts
    // with the letters of an allowed scheme but not with its colon.
    void safeSchemes_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("safe");
        QTest::newRow("http") << "http://x" << true;
        QTest::newRow("https") << "HTTPS://x" << true;
        QTest::newRow("sip") << "sip:x@y" << true;
        QTest::newRow("sips") << "sips:x@y" << true;
        QTest::newRow("tel") << "tel:1" << true;
        QTest::newRow("mailto") << "mailto:x@y" << true;
        QTest::newRow("www") << "www.x.org" << true;
        QTest::newRow("file") << "file:///x" << false;
        QTest::newRow("javascript") << "javascript:x" << false;
        QTest::newRow("data") << "data:text/html,x" << false;
        QTest::newRow("http without slashes") << "http:x" << false;
        QTest::newRow("sipx") << "sipx:y" << false;
    }

    void safeSchemes() {
        QFETCH(QString, link);
        QFETCH(bool, safe);
        QCOMPARE(ToolModel::isSafeLinkTarget(link), safe);
    }

    void makeTextPartBold() {
        // The match keeps the text's own letters, whatever the case of the search.
        QCOMPARE(ToolModel::makeTextPartBold("hello world", "HELLO"), QStringLiteral("<b>hello</b> world"));
        QCOMPARE(ToolModel::makeTextPartBold("Alice", "ali"), QStringLiteral("<b>Ali</b>ce"));
        // An empty search part matches at every position of a text, so it has to return the text
        // unchanged instead of filling it with tags.
        QCOMPARE(ToolModel::makeTextPartBold("hello", ""), QStringLiteral("hello"));
    }

    // A 1 MB message full of links and mentions is converted on a thread with a small stack: nothing recurses per
    // match.
    void hugeMessage() {
        // One unit is 25 characters long. The loop stops at the first whole unit past 1,048,576
        // characters, which makes 41,944 units and 1,048,600 characters, so the division below is
        // exact.
        const QString unit = QStringLiteral("https://x.org/a @bob <b> ");
        QString text;
        while (text.size() < 1024 * 1024)
            text += unit;
        const qsizetype units = text.size() / unit.size();
        const Participants participants = room();
        // Written by the worker and read here only after wait() has returned, so no lock is
        // needed.
        QString rich;
        QThread *thread =
                QThread::create([&] { rich = ToolModel::encodeTextToQmlRichFormat(text, "", {}, &participants); });
        // Has to be set before start() to have an effect. Recursion once per link would leave
        // about 12 bytes of stack for each of the 41,944 levels, so it could not go unnoticed.
        thread->setStackSize(512 * 1024);
        thread->start();
        QVERIFY(thread->wait(120000));
        delete thread;
        QVERIFY(rich.startsWith(kOpen + a("https://x.org/a", "https://x.org/a") + " " +
                                a("mention:sip:bob@example.org", "@bob") + " " + kSep + "&lt;b" + kSep + "&gt; "));
        QVERIFY(rich.endsWith(kClose));
        // Counts the attribute rather than the bare address, which appears twice per link: as
        // target and as shown text.
        QCOMPARE(rich.count(QStringLiteral("href=\"https://x.org/a\"")), units);
        QCOMPARE(rich.count(QStringLiteral("href=\"mention:sip:bob@example.org\"")), units);
        // No bold part was requested, so a bold tag in the result could only be message text that
        // escaped conversion.
        QVERIFY(!rich.contains(QStringLiteral("<b>")));
    }

    // The one-line text of a message's contents: the first content that decides wins, file names are gathered.
    void messageTexts_data() {
        QTest::addColumn<QList<std::shared_ptr<talvio::Content>>>("contents");
        QTest::addColumn<QString>("expected");
        auto voice = content("audio", "wav", {}, "v.wav");
        voice->setParameters(";voice-recording=yes");
        // The duration is in milliseconds: 65000 gives 65 seconds, shown as "01:05".
        voice->setFileDuration(65000);
        auto multipart = content("multipart", "mixed");
        multipart->addPart(content("text", "plain", "inside"));
        using List = QList<std::shared_ptr<talvio::Content>>;
        QTest::newRow("text") << List{content("text", "plain", "hello")} << "hello";
        QTest::newRow("empty text then text")
                << List{content("text", "plain"), content("text", "plain", "second")} << "second";
        QTest::newRow("two files") << List{content("image", "png", {}, "a.png"),
                                           content("application", "pdf", {}, "b.pdf")}
                                   << "a.png, b.pdf";
        // A file name is only a fallback: the text that follows the image replaces the name
        // gathered before it.
        QTest::newRow("file before text")
                << List{content("image", "png", {}, "a.png"), content("text", "plain", "later")} << "later";
        QTest::newRow("voice recording") << List{voice} << "Voice recording (01:05)";
        QTest::newRow("new meeting") << List{invitation("METHOD:REQUEST\r\n")} << "Meeting invitation";
        // The method is the same as for a new meeting. The sequence number 2 alone turns the
        // invitation into a modification.
        QTest::newRow("updated meeting") << List{invitation("METHOD:REQUEST\r\nSEQUENCE:2\r\n")}
                                         << "Meeting modification";
        QTest::newRow("cancelled meeting") << List{invitation("METHOD:CANCEL\r\n")} << "Meeting cancellation";
        QTest::newRow("calendar without event") << List{content("text", "calendar", "BEGIN:VCALENDAR")} << "";
        QTest::newRow("multipart") << List{multipart} << "inside";
        QTest::newRow("nothing") << List{} << "";
    }
    void messageTexts() {
        QFETCH(QList<std::shared_ptr<talvio::Content>>, contents);
        QFETCH(QString, expected);
        const std::list<std::shared_ptr<talvio::Content>> list(contents.begin(), contents.end());
        QCOMPARE(ToolModel::getMessageFromContent(list), expected);
        // The size is checked first because first() needs a non-empty list, and the last row has
        // none. A single content that isn't text must read the same through the overload for one
        // content.
        if (contents.size() == 1 && !contents.first()->isText())
            QCOMPARE(ToolModel::getMessageFromContent(contents.first()), expected);
    }
};

// Runs with a core application object only, so no display is needed.
QTEST_GUILESS_MAIN(TestUtilsRichText)
#include "tst_utils_richtext.moc"
