// Contacts of the SIP core: vCard reading and writing, friend lists kept in the database, look-ups and the contact
// search.
#include "common/NamesInTheirOrder.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <algorithm>
#include <clocale>
#include <limits>

using namespace talvio;

namespace {

// Keeps the display names in the order the callbacks come. The names are copied, so a test can
// still compare them after a list has left the core, and friendsPersisted compares whole vectors
// with them.
struct ListRecorder : CoreListener {
    std::vector<std::string> created, removed;
    void onFriendListCreated(const std::shared_ptr<Core> &, const std::shared_ptr<FriendList> &list) override {
        // The name is read at the moment of the callback, which is why the tests name a list
        // before they add it to the core.
        created.push_back(list->getDisplayName());
    }
    void onFriendListRemoved(const std::shared_ptr<Core> &, const std::shared_ptr<FriendList> &list) override {
        removed.push_back(list->getDisplayName());
    }
};

// Counts the deliveries of an asynchronous search and takes the number of results from the search
// itself, since the callback hands over no results.
struct SearchRecorder : MagicSearchListener {
    int calls = 0;
    size_t lastCount = 0;
    void onSearchResultsReceived(const std::shared_ptr<MagicSearch> &search) override {
        ++calls;
        lastCount = search->getLastSearch().size();
    }
};

// Goes through the factory, so an address can be made without a core at hand.
std::shared_ptr<Address> address(const std::string &text) { return Factory::get()->createAddress(text); }

// The friend returned is in no list yet; the caller adds it. Addresses and numbers keep the order
// given, and every number gets the label "work", which friendsPersisted looks for after a reload.
std::shared_ptr<Friend> makeFriend(const std::shared_ptr<Core> &core, const std::string &name,
                                   const std::list<std::string> &addresses, const std::list<std::string> &phones) {
    auto f = core->createFriend();
    f->setName(name);
    for (const auto &a : addresses)
        f->addAddress(address(a));
    for (const auto &p : phones)
        f->addPhoneNumberWithLabel(FriendPhoneNumber::create(p, "work"));
    return f;
}

// One text for each result, in the order of the results, so that comparing two lists checks order
// and count as well. A result without a friend gives its URI, and one without an address too gives
// an empty string.
QStringList names(const std::list<std::shared_ptr<SearchResult>> &results) {
    QStringList out;
    for (const auto &r : results)
        out << (r->getFriend() ? QString::fromStdString(r->getFriend()->getName())
                               : QString::fromStdString(r->getAddress() ? r->getAddress()->asStringUriOnly() : ""));
    return out;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and runs a test once for each row
// of the _data slot of the same name. Tests share the directory and the factory configuration;
// each makes its cores under names of its own.
class TalvioContactsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void vcardRoundTrip_data();
    void vcardRoundTrip();
    void vcardRead_data();
    void vcardRead();
    void vcardMalformed_data();
    void vcardMalformed();
    void vcardCutOrDamaged();
    void vcardWithManyAddresses();
    void friendsPersisted();
    void findFriend_data();
    void findFriend();
    void findFriendAmongManyContacts();
    void findFriendByNumberAmongManyContacts();
    void magicSearch_data();
    void magicSearch();
    void searchEveryScript_data();
    void searchEveryScript();
    void namesInTheLanguagesOrder_data();
    void namesInTheLanguagesOrder();
    void searchResultsDuringIterate();
    void chatRoomPeers();
    void searchAmongManyContactsAndRooms();

private:
    // A core with its own configuration file and database.
    std::shared_ptr<Core> newCore(const QString &name) {
        // The name decides both files, so a second core of the same name opens the database the
        // first one left; friendsPersisted rests on that.
        auto core = Factory::get()->createCore(mDir.filePath(name).toStdString(),
                                               mDir.filePath("talviorc-factory").toStdString(), nullptr);
        // Set before the core is returned, so that the database is in the test's directory by the
        // time a caller starts the core.
        core->getConfig()->setString("storage", "uri", mDir.filePath(name + ".db").toStdString());
        return core;
    }
    // A started core with an identity and a local list, and a room of each of the peers.
    std::shared_ptr<Core> startedWithRooms(const QString &name, std::shared_ptr<FriendList> &list,
                                           const std::vector<std::string> &peers) {
        // Returns null when the start or a room fails, and the caller checks it with QVERIFY.
        // QVERIFY itself cannot stand here: it leaves a function with a plain return, which does
        // not compile where a value is returned.
        auto core = newCore(name);
        core->getConfig()->setString("sip", "primary_contact", "sip:me@127.0.0.1");
        if (core->start() != 0) return nullptr;
        // The list goes out through the reference parameter, empty. The callers fill it after the
        // rooms exist, so a peer can become a contact's address later than its room was made.
        list = core->createFriendList();
        list->setDisplayName("app_friends");
        core->addFriendList(list);
        for (const auto &peer : peers) {
            auto params = core->createConferenceParams(nullptr);
            params->enableChat(true);
            // Not a group, to go with the single participant passed below: one room for each peer.
            params->setGroup(false);
            params->getChatParams()->setBackend(ChatRoom::Backend::Basic);
            if (!core->createChatRoom(params, {address(peer)})) return nullptr;
        }
        return core;
    }
    // Declared before mScriptsCore on purpose of order: members are destroyed in reverse, so that
    // core goes while the directory with its files still exists. The directory is deleted with the
    // test object.
    QTemporaryDir mDir;
    std::shared_ptr<Core> mScriptsCore; // searchEveryScript's book, made by its first row
};

// QtTest calls this slot before the others, and a failed check here keeps them from running.
void TalvioContactsTest::initTestCase() {
    QVERIFY(mDir.isValid());
    // Comes before the first core is created, so that no core starts out with a data directory
    // outside the temporary one.
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("talviorc-factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    // Each core made by newCore gets this file beside its own configuration. The file is closed,
    // and so written out, when the QFile goes out of scope at the end of this function, before a
    // test reads it.
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_tcp_port=0\n");
}

// Each row is a card's content, which has to come back from text unchanged. A number and its label
// share one string, split at the first bar.
void TalvioContactsTest::vcardRoundTrip_data() {
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QStringList>("phones"); // number|label
    QTest::addColumn<QStringList>("sips");

    QTest::newRow("plain") << "Ann Smith"
                           << "Smith"
                           << "Ann"
                           << "Acme" << QStringList{"+33 1 23 45 67 89|work"} << QStringList{"sip:ann@example.org"};
    // Puts the characters that vCard text has to escape (comma, semicolon, backslash, line break)
    // into the names, the organization and a number. The semicolon in the family name matters
    // most, as it also separates the parts of the N property. The number "555|" has an empty
    // label.
    QTest::newRow("escapes") << "Smith, Ann; \\the\\ one\nsecond line"
                             << "Sm;ith"
                             << "A,nn"
                             << "A\\B;C, D" << QStringList{"1,2;3|home", "555|"} << QStringList{"sip:ann@example.org"};
    // Comma and colon end a parameter value unless it is quoted, so this label comes back whole
    // only if the writer quotes it and the reader takes the quotes off.
    QTest::newRow("label with separators") << "Bob"
                                           << ""
                                           << ""
                                           << "" << QStringList{"+1 555 0100|work,voice:x"} << QStringList{};
    // The first part is 30 times 5 octets, the second 10 times 21, so the name has 360 octets.
    // With the FN: in front it needs at least five lines of 75 octets, and the folds fall among
    // characters of two and three octets.
    QTest::newRow("unicode folded") << QString("Zoë ").repeated(30) + QString::fromUtf8("日本語テキスト").repeated(10)
                                    << QString::fromUtf8("Ærøskøbing") << QString::fromUtf8("Ólafur") << "Élan"
                                    << QStringList{} << QStringList{"sip:zoe@example.org"};
    QTest::newRow("several numbers and addresses")
            << "Carl"
            << ""
            << ""
            << "" << QStringList{"100|work", "200|home", "300|mobile"}
            << QStringList{"sip:carl@example.org", "sips:carl@secure.example.org:5061", "sip:+15550100@example.org"};
    // The URI has 4 + 120 + 12 = 136 octets, more than one line holds, and no space at which it
    // might be broken.
    QTest::newRow("long address folded") << "Dana"
                                         << ""
                                         << ""
                                         << "" << QStringList{}
                                         << QStringList{"sip:" + QString("d").repeated(120) + "@example.org"};
}

// Writes a card, checks the form of the text line by line, reads it back, compares each field with
// what was set, and writes it once more. The job title, photo and UID are the same in each row.
void TalvioContactsTest::vcardRoundTrip() {
    QFETCH(QString, fullName);
    QFETCH(QString, family);
    QFETCH(QString, given);
    QFETCH(QString, organization);
    QFETCH(QStringList, phones);
    QFETCH(QStringList, sips);
    Vcard card;
    card.setUid("urn:uuid:1234");
    card.setFullName(fullName.toStdString());
    card.setFamilyName(family.toStdString());
    card.setGivenName(given.toStdString());
    card.setOrganization(organization.toStdString());
    card.setJobTitle("Engineer, senior");
    card.setPhoto("https://example.org/p.png");
    // The second section call takes everything after the first bar, so "555|" gives the number 555
    // and an empty label.
    for (const auto &p : phones)
        card.addPhoneNumberWithLabel(
                FriendPhoneNumber::create(p.section('|', 0, 0).toStdString(), p.section('|', 1).toStdString()));
    for (const auto &s : sips)
        card.addSipAddress(s.toStdString());

    const std::string text = card.asVcard4String();
    // Every line ends with CRLF, holds at most 75 octets and is valid UTF-8 on its own.
    QVERIFY(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n");
    size_t pos = 0;
    // Each turn takes one line without its CRLF. For "AB\r\n", end is 2 and pos becomes 4, the
    // size of the text, which ends the loop.
    while (pos < text.size()) {
        const size_t end = text.find("\r\n", pos);
        // The search fails only if octets follow the last CRLF, which would be a line without an
        // end.
        QVERIFY(end != std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        // The limit of 75 octets is vCard's own and leaves the line break out of the count; a
        // continuation's leading space counts.
        QVERIFY2(line.size() <= 75, line.c_str());
        QVERIFY(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
        // fromUtf8 puts a replacement character where a sequence is broken, so the bytes differ
        // after the way back if a fold has cut through a character.
        QVERIFY2(QString::fromUtf8(line.c_str(), int(line.size())).toUtf8().toStdString() == line, line.c_str());
        pos = end + 2;
    }

    auto back = Vcard::parse(text);
    QVERIFY(back);
    QCOMPARE(QString::fromStdString(back->getFullName()), fullName);
    QCOMPARE(QString::fromStdString(back->getFamilyName()), family);
    QCOMPARE(QString::fromStdString(back->getGivenName()), given);
    QCOMPARE(QString::fromStdString(back->getOrganization()), organization);
    QCOMPARE(back->getJobTitle(), std::string("Engineer, senior"));
    QCOMPARE(back->getPhoto(), std::string("https://example.org/p.png"));
    QCOMPARE(back->getUid(), std::string("urn:uuid:1234"));
    QStringList phonesBack;
    for (const auto &p : back->getPhoneNumbersWithLabel())
        phonesBack << QString::fromStdString(p->getPhoneNumber() + "|" + p->getLabel());
    QStringList expectedPhones;
    for (const auto &p : phones) // quotes cannot stand in a parameter value
        expectedPhones << p;
    QCOMPARE(phonesBack, expectedPhones);
    QStringList sipsBack;
    for (const auto &s : back->getSipAddresses())
        sipsBack << QString::fromStdString(s);
    QCOMPARE(sipsBack, sips);
    // Writing what was read gives the same bytes, so the order of the properties, the escapes and
    // the folds depend on the content alone.
    QCOMPARE(back->asVcard4String(), text); // stable
}

// Cards as other programs write them, with what the reader should make of each. A phone is
// expected as number|label, as in vcardRoundTrip.
void TalvioContactsTest::vcardRead_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QStringList>("phones");
    QTest::addColumn<QStringList>("sips");
    QTest::addColumn<QString>("photo");
    // Unfolding takes out the line break and the one tab after it, hence "LongName" without a
    // space. The group "item1.", the quotes around the type and the "tel:" scheme go, an X-SIP
    // value without a scheme gains "sip:", and the xmpp address is no SIP address.
    QTest::newRow("LF, folded with tab, groups, X-SIP")
            << QByteArray("BEGIN:VCARD\nVERSION:4.0\nFN:Long\n\tName\nitem1.TEL;TYPE=\"cell\":tel:+4412\n"
                          "X-SIP:bob@example.org\nIMPP:xmpp:bob@chat.example.org\nEND:VCARD\n")
            << "LongName" << QStringList{"+4412|cell"} << QStringList{"sip:bob@example.org"} << "";
    // Property names and the begin and end lines are matched in any case, and two type parameters
    // make one label joined by a comma. The scheme of the address stays as written, in capitals.
    QTest::newRow("version 3, lower-case names, blank lines")
            << QByteArray("\r\nbegin:vcard\r\nversion:3.0\r\nfn:Eve\r\ntel;type=home;type=voice:123\r\n"
                          "impp:SIP:eve@example.org\r\nend:vcard\r\n\r\n")
            << "Eve" << QStringList{"123|home,voice"} << QStringList{"SIP:eve@example.org"} << "";
    // URI values with the text escapes of a server's writer (radicale's, which escapes ';' and keeps a value only up
    // to its first unescaped ','), the data URI folded across lines.
    QTest::newRow("escaped URI values")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zoë\r\nIMPP:sip:zoe@example.org\\;transport=tcp\r\n"
                          "PHOTO:data:image/"
                          "png\\;base64\\,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8\r\n"
                          " z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\r\nEND:VCARD\r\n")
            << "Zoë" << QStringList{} << QStringList{"sip:zoe@example.org;transport=tcp"}
            << "data:image/"
               "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJR"
               "U5ErkJggg==";
    // Semicolons and commas without a backslash belong to the URI and stay, so undoing escapes
    // must not cut a value at them.
    QTest::newRow("URI left as it is")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Al\r\nPHOTO;MEDIATYPE=image/jpeg:https://example.org/"
                          "a;b,c.jpg?x=1\r\nEND:VCARD\r\n")
            << "Al" << QStringList{} << QStringList{} << "https://example.org/a;b,c.jpg?x=1";
    // Version 3 gives the type and the encoding as parameters and the bare Base64 as the value.
    // The reader makes a data URI of it, with the type in small letters (JPEG gives image/jpeg),
    // after joining the folded lines.
    QTest::newRow("version 3 picture in the line")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n"
                          " SkZJRg==\r\nEND:VCARD\r\n")
            << "Ann" << QStringList{} << QStringList{} << "data:image/jpeg;base64,/9j/4AAQSkZJRg==";
}

void TalvioContactsTest::vcardRead() {
    QFETCH(QByteArray, text);
    QFETCH(QString, fullName);
    QFETCH(QStringList, phones);
    QFETCH(QStringList, sips);
    QFETCH(QString, photo);
    auto card = Vcard::parse(text.toStdString());
    QVERIFY(card);
    QCOMPARE(QString::fromStdString(card->getFullName()), fullName);
    QCOMPARE(QString::fromStdString(card->getPhoto()), photo);
    // Collected in the order of the card and compared as whole lists, so an address too many fails
    // as well as one missing.
    QStringList p, s;
    for (const auto &n : card->getPhoneNumbersWithLabel())
        p << QString::fromStdString(n->getPhoneNumber() + "|" + n->getLabel());
    for (const auto &a : card->getSipAddresses())
        s << QString::fromStdString(a);
    QCOMPARE(p, phones);
    QCOMPARE(s, sips);
    // Unknown properties survive a round trip.
    if (text.contains("xmpp"))
        QVERIFY(card->asVcard4String().find("IMPP:xmpp:bob@chat.example.org") != std::string::npos);
}

// Each row breaks one rule of the format, and the whole card is refused for it: the reader returns
// null, not the part it could read.
void TalvioContactsTest::vcardMalformed_data() {
    QTest::addColumn<QByteArray>("text");
    // No text at all is refused too, not read as an empty card.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no begin") << QByteArray("VERSION:4.0\r\nFN:A\r\nEND:VCARD\r\n");
    QTest::newRow("no end") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\n");
    QTest::newRow("no version") << QByteArray("BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n");
    // The versions accepted in these tests are 3.0 and 4.0.
    QTest::newRow("version 2.1") << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:A\r\nEND:VCARD\r\n");
    QTest::newRow("line without colon") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN A\r\nEND:VCARD\r\n");
    // A leading space marks a continuation, and here there is no line before it to continue.
    QTest::newRow("continuation first") << QByteArray(" BEGIN:VCARD\r\nVERSION:4.0\r\nEND:VCARD\r\n");
    QTest::newRow("nested card") << QByteArray(
            "BEGIN:VCARD\r\nVERSION:4.0\r\nBEGIN:VCARD\r\nEND:VCARD\r\nEND:VCARD\r\n");
    // One call gives one card, so a second card in the text is an error, not something to skip.
    QTest::newRow("two cards") << QByteArray(
            "BEGIN:VCARD\r\nVERSION:4.0\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nEND:VCARD\r\n");
    // C3 announces a character of two octets, but 28 is an ordinary "(" and cannot be its second
    // one.
    QTest::newRow("invalid utf-8") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xC3\x28\r\nEND:VCARD\r\n");
    // The two octets begin a character of three, and they stand after the end line, so the check
    // covers the text past the card too.
    QTest::newRow("truncated utf-8 at end") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nEND:VCARD\r\n\xE6\x97");
    // The backslash is the last character of the value and has nothing to escape.
    QTest::newRow("lone backslash") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\\\r\nEND:VCARD\r\n");
    QTest::newRow("bad property name") << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nF N:A\r\nEND:VCARD\r\n");
    // The length is passed because the first byte is zero: taken as a C string the data would be
    // empty and repeat the first row.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02:\xff", 5);
    // The note alone fills 1 MiB (1,048,576 octets), so the lines around it put the text over the
    // limit.
    QTest::newRow("over 1 MiB") << "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:" + QByteArray(1024 * 1024, 'x') +
                                           "\r\nEND:VCARD\r\n";
}

void TalvioContactsTest::vcardMalformed() {
    QFETCH(QByteArray, text);
    // toStdString goes by the array's length, so the zero byte of the binary row reaches the
    // parser.
    QVERIFY(!Vcard::parse(text.toStdString()));
}

// Every prefix of a card is refused (it lacks its end), and damaged bytes never crash the reader.
void TalvioContactsTest::vcardCutOrDamaged() {
    // The card has escapes, a character of two octets, a folded name and a label with a separator,
    // so cuts and damage meet each of these.
    Vcard card;
    card.setFullName(std::string("N\u00e9e, \\ ; x\n").append(100, 'y'));
    card.addPhoneNumberWithLabel(FriendPhoneNumber::create("+1 555", "work;home"));
    card.addSipAddress("sip:someone@example.org");
    const std::string text = card.asVcard4String();
    // The last occurrence, so that the loop below stops where the end line begins. Longer
    // prefixes, which hold part of that line or all of it, are not tried.
    const size_t endLine = text.rfind("END:VCARD");
    for (size_t n = 0; n < endLine; ++n)
        QVERIFY2(!Vcard::parse(text.substr(0, n)), std::to_string(n).c_str());
    // The whole text is read, so the refusals above come from the cut and not from something else
    // in the card.
    QVERIFY(Vcard::parse(text));
    for (size_t i = 0; i < text.size(); ++i)
        for (char c : {'\0', '\\', ':', ';', '"', '\n', ' ', '\xff'}) {
            // A fresh copy each time: exactly one byte differs from the good text, and damage does
            // not add up.
            std::string damaged = text;
            damaged[i] = c;
            (void)Vcard::parse(damaged);
        }
}

// A card of 40,000 addresses (under the reader's 1 MiB) is read in linear time, duplicates dropped, order kept: about
// as fast as 40 cards of 1,000 addresses each (it took about 40 times as long when each address was looked for among
// the others). Each is timed at its quickest of three rounds taken in turns, so that a loaded machine slows both.
void TalvioContactsTest::vcardWithManyAddresses() {
    // The 40 pieces hold 1,000 addresses each, so both ways read the same 40,000 addresses and
    // their times can be compared.
    constexpr int Count = 40000, Pieces = 40;
    // Makes a card of the addresses from, from + 1 and so on, count of them. A line has at most 18
    // octets, so the whole card stays under 720,000 and clear of the reader's limit.
    const auto card = [](int from, int count, bool repeated) {
        std::string text = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Many\r\n";
        for (int i = from; i < from + count; ++i)
            text += "IMPP:sip:" + std::to_string(i) + "@a\r\n";
        // Address 7 again, twice: once in the same form and once as an X-SIP without its scheme.
        // Both must be recognised as the one already read.
        if (repeated) text += "IMPP:sip:7@a\r\nX-SIP:7@a\r\n";
        return text + "END:VCARD\r\n";
    };
    const std::string whole = card(0, Count, true);
    std::vector<std::string> pieces;
    // Piece 0 holds the addresses 0 to 999 and piece 39 those from 39000 to 39999.
    for (int i = 0; i < Pieces; ++i)
        pieces.push_back(card(i * (Count / Pieces), Count / Pieces, false));
    std::shared_ptr<Vcard> parsed;
    // Both start at the largest value, so the first round's time replaces it.
    qint64 wholeNs = std::numeric_limits<qint64>::max(), piecesNs = wholeNs;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        parsed = Vcard::parse(whole);
        wholeNs = std::min(wholeNs, timer.nsecsElapsed());
        timer.restart();
        for (const auto &piece : pieces)
            QVERIFY(Vcard::parse(piece));
        piecesNs = std::min(piecesNs, timer.nsecsElapsed());
    }
    QVERIFY(parsed);
    // The text has 40,002 address lines; the two repeated ones are not counted again.
    QCOMPARE(parsed->getSipAddresses().size(), size_t(Count));
    QCOMPARE(parsed->getSipAddresses().front(), std::string("sip:0@a"));
    // The repeated address stood last in the text, so the last entry shows that a duplicate is
    // dropped where it comes again and does not move.
    QCOMPARE(parsed->getSipAddresses().back(), "sip:" + std::to_string(Count - 1) + "@a");
    const QString times = QStringLiteral("%1 addresses in one card read in %2 ms, in %3 cards in %4 ms")
                                  .arg(Count)
                                  .arg(double(wholeNs) / 1e6, 0, 'f', 1)
                                  .arg(Pieces)
                                  .arg(double(piecesNs) / 1e6, 0, 'f', 1);
    qInfo("%s", qPrintable(times));
    // Reading in linear time puts the ratio near 1, and time growing with the square would put it
    // near 40. The factor 8 lies between them, with room for a noisy machine.
    QVERIFY2(wholeNs < 8 * piecesNs, qPrintable(times));
}

// Fills a database through one core, stops, changes and restarts that core, then reads the same
// files with a second and a third one. What counts is what the later cores find.
void TalvioContactsTest::friendsPersisted() {
    auto recorder = std::make_shared<ListRecorder>();
    {
        // The block ends this core's use before another opens the same files.
        auto core = newCore("persist");
        core->addListener(recorder);
        // A list added before the start is kept too.
        auto early = core->createFriendList();
        early->setDisplayName("early");
        // Added before the core has started, with a friend in it; the second core has to find
        // both.
        core->addFriendList(early);
        auto earlyFriend = makeFriend(core, "Early Bird", {"sip:early@example.org"}, {});
        QCOMPARE(early->addFriend(earlyFriend), FriendList::Status::OK);
        QCOMPARE(core->start(), 0);

        auto list = core->createFriendList();
        list->setDisplayName("app_friends");
        core->addFriendList(list);
        // The notices are looked for after an iterate. The search is for one name, since the early
        // list may have been reported too.
        core->iterate();
        QVERIFY(std::find(recorder->created.begin(), recorder->created.end(), "app_friends") !=
                recorder->created.end());

        auto ann = makeFriend(core, "Ann Smith", {"sip:ann@example.org", "sip:ann@other.org"}, {"+33 1 23"});
        ann->setOrganization("Acme; Inc.");
        ann->setJobTitle("CEO");
        ann->setPhoto("file:///tmp/ann.png");
        ann->setRefKey("ref-ann");
        QCOMPARE(list->addFriend(ann), FriendList::Status::OK);
        QCOMPARE(list->addFriend(ann), FriendList::Status::InvalidFriend);                  // already in a list
        QCOMPARE(list->addFriend(core->createFriend()), FriendList::Status::InvalidFriend); // empty
        // Changed outside an edition, while the name below is changed between edit and done. Both
        // ways have to reach the database.
        ann->setStarred(true);
        ann->edit();
        ann->setName("Ann Smith-Jones");
        ann->done();
        auto bob = makeFriend(core, "Bob", {"sip:bob@example.org"}, {});
        list->addFriend(bob);
        auto gone = makeFriend(core, "Gone", {"sip:gone@example.org"}, {});
        list->addFriend(gone);
        // Takes the friend out of its list without naming the list: two are left here, and the
        // second core must not find its address.
        gone->remove();
        QCOMPARE(list->getFriends().size(), size_t(2));

        auto temp = core->createFriendList();
        temp->setDisplayName("temporary");
        core->addFriendList(temp);
        temp->addFriend(makeFriend(core, "T", {"sip:t@example.org"}, {}));
        // Added and removed with no iterate between. The removal is still reported, and nothing of
        // the list may be left in the database.
        core->removeFriendList(temp);
        core->iterate();
        // Compared as a whole: no other list is reported as removed.
        QCOMPARE(recorder->removed, std::vector<std::string>{"temporary"});
        core->stop();
        // Changed while stopped: written at the next start.
        bob->setName("Bobby");
        // The same core started again does not read its lists twice.
        QCOMPARE(core->start(), 0);
        // Two are early and app_friends. Reading the database again on top of the lists in memory
        // would make four.
        QCOMPARE(core->getFriendsLists().size(), size_t(2));
        QCOMPARE(core->getFriendListByName("app_friends")->getFriends().size(), size_t(2));
        core->stop();
    }
    // From here the recorder holds just what the second core reports for the lists it reads.
    recorder->created.clear();
    auto core = newCore("persist");
    core->addListener(recorder);
    // Lists come from the database at the start, not when the core is created.
    QVERIFY(core->getFriendsLists().empty());
    QCOMPARE(core->start(), 0);
    core->iterate();
    // The lists come back in the order they were added, and each is reported as created.
    QCOMPARE(recorder->created, (std::vector<std::string>{"early", "app_friends"}));
    QVERIFY(!core->getFriendListByName("temporary"));
    auto list = core->getFriendListByName("app_friends");
    QVERIFY(list);
    QCOMPARE(core->getFriendListByName("early")->getFriends().size(), size_t(1));
    const auto friends = list->getFriends();
    QCOMPARE(friends.size(), size_t(2));
    // The reference key is stored with the friend, so it finds Ann although her name has changed
    // since.
    auto ann = list->findFriendByRefKey("ref-ann");
    QVERIFY(ann);
    QCOMPARE(ann->getName(), std::string("Ann Smith-Jones"));
    QCOMPARE(ann->getOrganization(), std::string("Acme; Inc."));
    QCOMPARE(ann->getJobTitle(), std::string("CEO"));
    QCOMPARE(ann->getPhoto(), std::string("file:///tmp/ann.png"));
    QVERIFY(ann->getStarred());
    QCOMPARE(ann->getAddresses().size(), size_t(2));
    // The first address given to makeFriend is still the main one after the reload.
    QCOMPARE(ann->getAddress()->asStringUriOnly(), std::string("sip:ann@example.org"));
    QCOMPARE(ann->getPhoneNumbersWithLabel().front()->getLabel(), std::string("work"));
    // The links from a friend back to its list and core are not stored data; they have to be set
    // again when the list is read.
    QCOMPARE(ann->getFriendList(), list);
    QCOMPARE(ann->getCore(), core);
    QVERIFY(list->findFriendByAddress(address("sip:bob@example.org")));
    // The name given while the first core was stopped.
    QCOMPARE(list->findFriendByAddress(address("sip:bob@example.org"))->getName(), std::string("Bobby"));
    QVERIFY(!core->findFriend(address("sip:gone@example.org")));
    // Storage off for a list: its rows go.
    list->enableDatabaseStorage(false);
    core->stop();
    // A third core, because the one that switched the storage off still has the list in memory;
    // the database alone shows whether the rows are gone.
    auto again = newCore("persist");
    QCOMPARE(again->start(), 0);
    QVERIFY(!again->getFriendListByName("app_friends"));
    QVERIFY(again->getFriendListByName("early"));
    again->stop();
}

// An empty expected name means that nobody is found.
void TalvioContactsTest::findFriend_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("byPhone");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same address") << "sip:ann@example.org" << false << "Ann";
    // The display name and the transport parameter do not take part in the comparison.
    QTest::newRow("display name and parameters") << "\"Someone\" <sip:ann@example.org;transport=tcp>" << false << "Ann";
    QTest::newRow("second address") << "sip:ann.work@corp.example" << false << "Ann";
    // Ann's address has no port, and 5070 is not the default one, so this is another address.
    QTest::newRow("other port") << "sip:ann@example.org:5070" << false << "";
    QTest::newRow("other user") << "sip:anne@example.org" << false << "";
    // The core looks in all its lists, also in one that is not stored in the database.
    QTest::newRow("other list") << "sip:carl@example.org" << false << "Carl";
    QTest::newRow("phone as written") << "+33 6 12 34 56 78" << true << "Ann";
    // Dots, dashes, brackets and spaces are left out, which gives +33612345678, the number on
    // Ann's card.
    QTest::newRow("phone other spacing") << "+33.6.12-34(56)78" << true << "Ann";
    // A leading 00 is read as the plus sign: 0033612345678 becomes +33612345678.
    QTest::newRow("phone with 00") << "0033612345678" << true << "Ann";
    // A number must match as a whole; a beginning shared with Ann's is not enough.
    QTest::newRow("phone prefix only") << "+33612" << true << "";
    QTest::newRow("phone of Bob") << "555 0100" << true << "Bob";
    QTest::newRow("letters") << "ann" << true << "";
}

void TalvioContactsTest::findFriend() {
    QFETCH(QString, query);
    QFETCH(bool, byPhone);
    QFETCH(QString, expected);
    // Each row makes the same small book again under one name. The core is not started, so no
    // lists of an earlier row are read from the database.
    auto core = newCore("find");
    auto list = core->createFriendList();
    list->setDisplayName("app_friends");
    core->addFriendList(list);
    list->addFriend(makeFriend(core, "Ann", {"sip:ann@example.org", "sip:ann.work@corp.example"}, {"+33612345678"}));
    list->addFriend(makeFriend(core, "Bob", {"sip:bob@example.org"}, {"5550100"}));
    auto other = core->createFriendList();
    other->setDisplayName("ldap_friends");
    other->enableDatabaseStorage(false);
    core->addFriendList(other);
    other->addFriend(makeFriend(core, "Carl", {"sip:carl@example.org"}, {}));
    std::shared_ptr<Friend> f = byPhone ? core->findFriendByPhoneNumber(query.toStdString())
                                        : core->findFriend(address(query.toStdString()));
    // A null QString equals an empty one, so a look-up that finds nobody matches the empty
    // expected name.
    QCOMPARE(f ? QString::fromStdString(f->getName()) : QString(), expected);
}

// A user's book, ten thousand contacts of two addresses each, and twenty thousand calls' worth of look-ups, half of
// addresses no contact has: a look-up reads an index, not every card. The index follows the friends as they join and
// leave the list and as their addresses change, however they change; of two friends with one address, the earlier
// in the list is found, as a walk of the list finds it.
void TalvioContactsTest::findFriendAmongManyContacts() {
    auto core = newCore("many");
    auto list = core->createFriendList();
    list->setDisplayName("book");
    core->addFriendList(list);
    constexpr int Contacts = 10000;
    for (int i = 0; i < Contacts; ++i) {
        const std::string n = std::to_string(i);
        list->addLocalFriend(makeFriend(core, "Contact " + n,
                                        {"sip:contact" + n + "@example.org", "sip:+3361" + n + "@example.org"}, {}));
    }
    std::vector<std::shared_ptr<Address>> wanted;
    // Even numbers ask for a contact and odd ones for a stranger: 24 gives +336112, which is
    // Contact 12, and 25 gives stranger25. The addresses are parsed here, before the timer starts,
    // so the time is that of the look-ups.
    for (int i = 0; i < 2 * Contacts; ++i)
        wanted.push_back(address(i % 2 ? "sip:stranger" + std::to_string(i) + "@example.org"
                                       : "sip:+3361" + std::to_string(i / 2) + "@example.org"));
    QElapsedTimer timer;
    timer.start();
    // Counts the look-ups that give the right contact, not just some contact: the user name
    // without its first five characters, +3361, is the contact's number.
    int named = 0;
    for (const auto &a : wanted)
        if (auto f = core->findFriend(a)) named += f->getName() == "Contact " + a->getUsername().substr(5);
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(named, Contacts);
    // A walk of every card per look-up takes minutes here; the index, milliseconds.
    QVERIFY2(elapsed < 5000, qPrintable(QString("%1 ms").arg(elapsed)));

    // Asks the list and the core, which must give the same friend. A difference comes back as a
    // text that no expected name equals, so the comparison at the calling line fails and shows it.
    auto found = [&](const char *text) {
        auto f = list->findFriendByAddress(address(text));
        if (core->findFriend(address(text)) != f) return QString("the core's look-up differs");
        return f ? QString::fromStdString(f->getName()) : QString();
    };
    auto ann = makeFriend(core, "Ann", {"sip:ann@example.org"}, {});
    auto bob = makeFriend(core, "Bob", {"sip:bob@example.org", "sip:desk@example.org"}, {});
    QCOMPARE(found("sip:ann@example.org"), QString()); // not in the list yet
    list->addFriend(ann);
    list->addFriend(bob);
    QCOMPARE(found("sip:ANN@example.org"), QString()); // the user's case counts
    // The case of the domain does not count, and 5060 is the default port of a sip address, so
    // naming it changes nothing.
    QCOMPARE(found("sip:ann@EXAMPLE.org:5060"), QString("Ann"));
    QCOMPARE(found("sip:desk@example.org"), QString("Bob"));

    // Ann is earlier in the list than Bob, who had the address first.
    ann->addAddress(address("sip:desk@example.org"));
    QCOMPARE(found("sip:desk@example.org"), QString("Ann"));
    ann->removeAddress(address("sip:desk@example.org"));
    // Taking the address from Ann must uncover Bob's entry: the index has to know each holder of
    // an address, not just the one it answers with.
    QCOMPARE(found("sip:desk@example.org"), QString("Bob"));
    bob->removeAddress(address("sip:desk@example.org"));
    QCOMPARE(found("sip:desk@example.org"), QString());
    ann->setAddress(address("sip:ann.new@example.org"));
    QCOMPARE(found("sip:ann.new@example.org"), QString("Ann"));

    // A change made inside an edition, and a card replaced whole.
    bob->edit();
    bob->addAddress(address("sip:bob.home@example.org"));
    bob->done();
    QCOMPARE(found("sip:bob.home@example.org"), QString("Bob"));
    // Works on a copy, so the list's friend is untouched until setVcard. The index then has to
    // compare the old card with the new one, as no single address was added or removed on the
    // friend.
    auto card = bob->getVcard()->clone();
    card->removeSipAddress("sip:bob@example.org");
    card->addSipAddress("sip:robert@example.org");
    bob->setVcard(card);
    QCOMPARE(found("sip:bob@example.org"), QString());
    QCOMPARE(found("sip:robert@example.org"), QString("Bob"));

    // A friend that leaves, and comes back after the others.
    auto carl = makeFriend(core, "Carl", {"sip:robert@example.org"}, {});
    // Carl has an address that Bob, earlier in the list, has too. Bob's leaving must hand it over
    // to Carl.
    list->addFriend(carl);
    QCOMPARE(list->removeFriend(bob), FriendList::Status::OK);
    QCOMPARE(found("sip:robert@example.org"), QString("Carl"));
    QCOMPARE(found("sip:bob.home@example.org"), QString());
    bob->addAddress(address("sip:bob.new@example.org")); // changed while in no list
    QCOMPARE(found("sip:bob.new@example.org"), QString());
    // Bob joins again at the end, behind Carl. His new address is found at once, while the shared
    // one stays with Carl, as the order now favours him.
    QCOMPARE(list->addFriend(bob), FriendList::Status::OK);
    QCOMPARE(found("sip:bob.new@example.org"), QString("Bob"));
    QCOMPARE(found("sip:robert@example.org"), QString("Carl"));
    carl->remove();
    QCOMPARE(found("sip:robert@example.org"), QString("Bob"));
}

// The same book by phone number: ten thousand contacts of one to three numbers, written as people write them, and
// twenty thousand look-ups as the callers' numbers come (in their own writing), half of numbers no contact has. The
// index of the numbers follows every change, as the address index does.
void TalvioContactsTest::findFriendByNumberAmongManyContacts() {
    auto core = newCore("many-numbers");
    auto list = core->createFriendList();
    list->setDisplayName("book");
    core->addFriendList(list);
    constexpr int Contacts = 10000;
    // The last eight digits are contact * 3 + n, so no two numbers are alike, and each n has its
    // own way of writing. Contact 5 with n = 2 gives 17 and so 00420.600000017.
    auto number = [](int contact, int n) {
        char text[40];
        std::snprintf(text, sizeof text,
                      n == 0   ? "+33 6 %08d"
                      : n == 1 ? "+49 (151) %08d"
                               : "00420.6%08d",
                      contact * 3 + n);
        return std::string(text);
    };
    for (int i = 0; i < Contacts; ++i) {
        std::list<std::string> numbers;
        // One, two or three numbers, in turn: contact 3 has one, contact 4 two and contact 5
        // three.
        for (int n = 0; n <= i % 3; ++n)
            numbers.push_back(number(i, n));
        list->addLocalFriend(makeFriend(core, "Contact " + std::to_string(i), {}, numbers));
    }
    std::vector<std::pair<std::string, std::string>> wanted; // a caller's number, the name it should find
    for (int i = 0; i < 2 * Contacts; ++i) {
        const int contact = i / 2;
        if (i % 2) {
            // A prefix that none of the contacts' numbers has, so the expected name is empty.
            wanted.emplace_back("+1555" + std::to_string(1000000 + i), "");
        } else {
            // Contact % 3 is the index of the contact's last number, so the number asked for
            // exists. Contact 5 is dialled as +420600000017, while the card has it with 00 and a
            // dot.
            const int n = contact % 3;
            char dialled[40];
            std::snprintf(dialled, sizeof dialled,
                          n == 0   ? "+336%08d"
                          : n == 1 ? "+49151%08d"
                                   : "+4206%08d",
                          contact * 3 + n);
            wanted.emplace_back(dialled, "Contact " + std::to_string(contact));
        }
    }
    QElapsedTimer timer;
    timer.start();
    int right = 0;
    for (const auto &[dialled, name] : wanted) {
        auto f = core->findFriendByPhoneNumber(dialled);
        // Hits and misses both count, so a stranger's number that finds somebody fails the test as
        // well; that is why all 20,000 have to be right.
        right += (f ? f->getName() : std::string()) == name;
    }
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(right, 2 * Contacts);
    // A walk of every friend's numbers per look-up takes tens of seconds here; the index, milliseconds.
    QVERIFY2(elapsed < 5000, qPrintable(QString("%1 ms").arg(elapsed)));

    // Compares list and core as in the address test, so that every step below checks both
    // look-ups.
    auto found = [&](const std::string &text) {
        auto f = list->findFriendByPhoneNumber(text);
        if (core->findFriendByPhoneNumber(text) != f) return QString("the core's look-up differs");
        return f ? QString::fromStdString(f->getName()) : QString();
    };
    auto ann = makeFriend(core, "Ann", {}, {"+44 20 7946 0001"});
    auto bob = makeFriend(core, "Bob", {"sip:bob@example.org"}, {"+44 20 7946 0002", "0044 20 7946 0003"});
    QCOMPARE(found("+442079460001"), QString()); // not in the list yet
    list->addFriend(ann);
    list->addFriend(bob);
    QCOMPARE(found("+442079460001"), QString("Ann"));
    // On the card this number begins with 0044 and has spaces; both writings lead to the same
    // entry.
    QCOMPARE(found("+44-20-7946-0003"), QString("Bob"));
    QCOMPARE(found("+44207946"), QString()); // a part of a number is no number
    // A text without digits finds nobody, even where it is a contact's name.
    QCOMPARE(found("bob"), QString());

    // Ann is earlier in the list than Bob, who had the number first; a number removed goes from the index.
    ann->addPhoneNumber("+44 20 7946 0002");
    QCOMPARE(found("+442079460002"), QString("Ann"));
    ann->removePhoneNumber("+44 20 7946 0002");
    QCOMPARE(found("+442079460002"), QString("Bob"));
    bob->removePhoneNumber("+44 20 7946 0002");
    QCOMPARE(found("+442079460002"), QString());

    // The card changed inside an edition, as the contact editor and a renaming change it, and replaced whole.
    bob->edit();
    // Changes the card itself, not the friend, so the friend hears of it only through done, after
    // which the index must have the new number and have lost the old one.
    bob->getVcard()->addPhoneNumberWithLabel(FriendPhoneNumber::create("+44 20 7946 0004", "home"));
    bob->getVcard()->removePhoneNumber("0044 20 7946 0003");
    bob->done();
    QCOMPARE(found("+442079460004"), QString("Bob"));
    QCOMPARE(found("+442079460003"), QString());
    auto card = bob->getVcard()->clone();
    card->removePhoneNumber("+44 20 7946 0004");
    card->addPhoneNumberWithLabel(FriendPhoneNumber::create("+44 20 7946 0005", ""));
    // Setting a card swaps its numbers as a whole: 0004 has to go from the index and 0005 to come
    // in.
    bob->setVcard(card);
    QCOMPARE(found("+442079460004"), QString());
    QCOMPARE(found("+442079460005"), QString("Bob"));

    // A friend that leaves, and comes back after the others.
    auto carl = makeFriend(core, "Carl", {}, {"+44 20 7946 0005"});
    list->addFriend(carl);
    QCOMPARE(list->removeFriend(bob), FriendList::Status::OK);
    QCOMPARE(found("+442079460005"), QString("Carl"));
    bob->addPhoneNumber("+44 20 7946 0006"); // changed while in no list
    QCOMPARE(found("+442079460006"), QString());
    // Bob is now behind Carl, so the number they share stays Carl's until Carl is removed.
    QCOMPARE(list->addFriend(bob), FriendList::Status::OK);
    QCOMPARE(found("+442079460006"), QString("Bob"));
    QCOMPARE(found("+442079460005"), QString("Carl"));
    carl->remove();
    QCOMPARE(found("+442079460005"), QString("Bob"));
}

void TalvioContactsTest::magicSearch_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("aggregation");
    QTest::addColumn<int>("limit"); // 0: not limited
    QTest::addColumn<QStringList>("expected");
    // The flags and the aggregation travel as int because the columns have that type; magicSearch
    // turns the aggregation back into its enum.
    const int friends = int(MagicSearch::Source::Friends);
    const int all = int(MagicSearch::Source::All);
    const int agg = int(MagicSearch::Aggregation::Friend);
    const int none = int(MagicSearch::Aggregation::None);
    // The friends are added as Carla, Bob, Alice, Dave, so this order comes from the search and
    // not from the list.
    QTest::newRow("empty filter lists all")
            << ""
            << "" << friends << agg << 0 << QStringList{"Alice Martin", "Bob Stone", "Carla Alvarez", "Dave"};
    QTest::newRow("star lists all") << "*"
                                    << "" << friends << agg << 0
                                    << QStringList{"Alice Martin", "Bob Stone", "Carla Alvarez", "Dave"};
    // "al" begins Alice Martin, and in Carla Alvarez it begins the second word.
    QTest::newRow("name prefix first, word start next")
            << "al"
            << "" << friends << agg << 0 << QStringList{"Alice Martin", "Carla Alvarez"};
    QTest::newRow("case-insensitive") << "BOB"
                                      << "" << friends << agg << 0 << QStringList{"Bob Stone"};
    // The filter is looked for in the addresses too, here in the domain.
    QTest::newRow("sip address part") << "stone.org"
                                      << "" << friends << agg << 0 << QStringList{"Bob Stone"};
    QTest::newRow("phone digits") << "0100"
                                  << "" << friends << agg << 0 << QStringList{"Dave"};
    QTest::newRow("phone digits spaced") << "+1 555"
                                         << "" << friends << agg << 0 << QStringList{"Dave"};
    QTest::newRow("no match") << "zzz"
                              << "" << friends << agg << 0 << QStringList{};
    // The limit is applied after sorting: Alice was added third and is still among the first two.
    QTest::newRow("limit") << ""
                           << "" << friends << agg << 2 << QStringList{"Alice Martin", "Bob Stone"};
    // The domain keeps results with an address there. Dave, who has just a number, drops out with
    // the others.
    QTest::newRow("domain") << ""
                            << "stone.org" << friends << agg << 0 << QStringList{"Bob Stone"};
    QTest::newRow("favourites only") << ""
                                     << "" << int(MagicSearch::Source::FavoriteFriends) << agg << 0
                                     << QStringList{"Carla Alvarez"};
    // Alice has two addresses and gives a result for each; with aggregation by friend she would
    // give one.
    QTest::newRow("no aggregation: one per address")
            << "alice"
            << "" << friends << none << 0 << QStringList{"Alice Martin", "Alice Martin"};
    QTest::newRow("request adds the filter as an address")
            << "sip:zed@example.org"
            << "" << all << agg << 0 << QStringList{"sip:zed@example.org"};
    // The address typed is Bob's, so his result stands for it and the request adds none of its
    // own.
    QTest::newRow("request not doubled") << "sip:bob@stone.org"
                                         << "" << all << agg << 0 << QStringList{"Bob Stone"};
    QTest::newRow("friends source off") << ""
                                        << "" << int(MagicSearch::Source::Request) << agg << 0 << QStringList{};
}

void TalvioContactsTest::magicSearch() {
    QFETCH(QString, filter);
    QFETCH(QString, domain);
    QFETCH(int, flags);
    QFETCH(int, aggregation);
    QFETCH(int, limit);
    QFETCH(QStringList, expected);
    auto core = newCore("search");
    auto list = core->createFriendList();
    list->setDisplayName("app_friends");
    core->addFriendList(list);
    list->addFriend(makeFriend(core, "Carla Alvarez", {"sip:carla@example.org"}, {}));
    // The last friend of the list is the Carla just added, whose star the favourites row needs;
    // this must come before the next friend is added.
    list->getFriends().back()->setStarred(true);
    list->addFriend(makeFriend(core, "Bob Stone", {"sip:bob@stone.org"}, {}));
    list->addFriend(makeFriend(core, "Alice Martin", {"sip:alice@example.org", "sip:alice@example.net"}, {}));
    list->addFriend(makeFriend(core, "Dave", {}, {"+1 555 0100"}));
    auto search = core->createMagicSearch();
    // A limit of 0 in the row means the limit is switched off, not that no results are wanted.
    search->setLimitedSearch(limit > 0);
    if (limit > 0) search->setSearchLimit(limit);
    const auto results = search->getContactsList(filter.toStdString(), domain.toStdString(), flags,
                                                 MagicSearch::Aggregation(aggregation));
    QCOMPARE(names(results), expected);
    // Beyond the names, each result must be usable: a friend's has an address or a number, and one
    // without a friend comes from the request alone.
    for (const auto &r : results) {
        if (r->getFriend()) {
            QVERIFY(r->hasSourceFlag(MagicSearch::Source::Friends) ||
                    r->hasSourceFlag(MagicSearch::Source::FavoriteFriends));
            QVERIFY(r->getAddress() || !r->getPhoneNumber().empty());
        } else {
            QCOMPARE(r->getSourceFlags(), int(MagicSearch::Source::Request));
        }
    }
}

// A name of each script of a user's address book, found by any part of it typed in any case.
void TalvioContactsTest::searchEveryScript_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    const QStringList book{
            QStringLiteral("Václav Łęcki"),  QStringLiteral("Людмила Зайцева"), QStringLiteral("Νίκος Παπαδόπουλος"),
            QStringLiteral("فاطمة الزهراء"), QStringLiteral("דוד כהן"),         QStringLiteral("अनीता शर्मा"),
            QStringLiteral("欧阳明辉"),      QStringLiteral("佐藤 花子"),       QStringLiteral("김민준")};
    // Each name is typed in full first and must find itself; the rows after these use parts and
    // other cases.
    for (const auto &name : book)
        QTest::newRow(qPrintable("whole: " + name)) << name << name;
    QTest::newRow("Latin, another case") << QStringLiteral("ŁĘCKI") << QStringLiteral("Václav Łęcki");
    // The filter runs across the space, so it is matched against the whole name and not word by
    // word.
    QTest::newRow("Latin, small letters") << QStringLiteral("václav łę") << QStringLiteral("Václav Łęcki");
    QTest::newRow("Cyrillic, small letters") << QStringLiteral("людмила зайцева") << QStringLiteral("Людмила Зайцева");
    QTest::newRow("Cyrillic, capitals, a part") << QStringLiteral("ЗАЙЦ") << QStringLiteral("Людмила Зайцева");
    // The small sigma at the end of a word has a form of its own, which folding case must not turn
    // into a mismatch.
    QTest::newRow("Greek, final sigma") << QStringLiteral("νίκος") << QStringLiteral("Νίκος Παπαδόπουλος");
    QTest::newRow("Greek, capitals, a part") << QStringLiteral("ΠΑΠΑΔ") << QStringLiteral("Νίκος Παπαδόπουλος");
    QTest::newRow("Arabic, a part") << QStringLiteral("الزهراء") << QStringLiteral("فاطمة الزهراء");
    QTest::newRow("Hebrew, a part") << QStringLiteral("כהן") << QStringLiteral("דוד כהן");
    QTest::newRow("Devanagari, a part") << QStringLiteral("शर्मा") << QStringLiteral("अनीता शर्मा");
    QTest::newRow("Chinese, a part") << QStringLiteral("明辉") << QStringLiteral("欧阳明辉");
    QTest::newRow("Japanese, a part") << QStringLiteral("花子") << QStringLiteral("佐藤 花子");
    QTest::newRow("Korean, a part") << QStringLiteral("민준") << QStringLiteral("김민준");
}

void TalvioContactsTest::searchEveryScript() {
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    // A reference to the member, so the core made here stays for the later rows. They just search
    // it, so any row can also run alone.
    auto &core = mScriptsCore;
    if (!core) {
        core = newCore("scripts");
        auto list = core->createFriendList();
        core->addFriendList(list);
        int n = 0;
        // Anna Schmidt is expected by none of the rows: a filter that let everybody through would
        // show her.
        for (const char *name : {"Václav Łęcki", "Людмила Зайцева", "Νίκος Παπαδόπουλος", "فاطمة الزهراء", "דוד כהן",
                                 "अनीता शर्मा", "欧阳明辉", "佐藤 花子", "김민준", "Anna Schmidt"})
            list->addFriend(makeFriend(core, name, {"sip:person" + std::to_string(++n) + "@example.org"}, {}));
    }
    auto search = core->createMagicSearch();
    const auto results = search->getContactsList(filter.toStdString(), "", int(MagicSearch::Source::Friends),
                                                 MagicSearch::Aggregation::Friend);
    QCOMPARE(names(results), QStringList{expected});
}

// Names in the order of the user's language (the language of the process's LC_COLLATE): letters with diacritics among
// the others, every script in the place that language gives it (in German, French and English the Latin names first,
// then Greek, Cyrillic, Hebrew, Arabic, Devanagari, Thai, Hangul and Han; in Russian the Cyrillic ones first); a
// limited search takes the first ones of that order.
void TalvioContactsTest::namesInTheLanguagesOrder_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("order");
    // Each language gives two rows: the full order, and the same order with a search limited to
    // ten.
    for (const auto &[language, locale, order] : namesorder::rows()) {
        QTest::newRow(language) << locale << 0 << order;
        QTest::addRow("%s, the first ten", language) << locale << 10 << order;
    }
}

void TalvioContactsTest::namesInTheLanguagesOrder() {
    QFETCH(QString, locale);
    QFETCH(int, limit);
    QFETCH(QStringList, order);
    // Copied into a string at once, because the text setlocale returns may be overwritten by the
    // next call.
    const std::string before = std::setlocale(LC_COLLATE, nullptr);
    // A failed call leaves the locale as it was, so the test can end here with nothing to restore.
    if (!std::setlocale(LC_COLLATE, locale.toLatin1().constData()))
        QFAIL(qPrintable("the locale " + locale + " is missing (scripts/setup --tests generates it)"));
    // Makes a file name of the row's name, spaces to dashes and commas dropped, so that each row
    // has files of its own: a tag "X, the first ten" gives order-X-the-first-ten.
    auto core = newCore(QStringLiteral("order-%1").arg(QTest::currentDataTag()).replace(' ', '-').replace(',', ""));
    auto list = core->createFriendList();
    core->addFriendList(list);
    // Added in another order than the expected one, and not in byte order.
    QStringList added = order;
    // Reversed, then turned by five places: 1 to 7 becomes 7 to 1 and then 2 1 7 6 5 4 3. The turn
    // needs at least five names.
    std::reverse(added.begin(), added.end());
    std::rotate(added.begin(), added.begin() + 5, added.end());
    int n = 0;
    for (const auto &name : added)
        list->addFriend(makeFriend(core, name.toStdString(), {"sip:n" + std::to_string(++n) + "@example.org"}, {}));
    auto search = core->createMagicSearch();
    search->setLimitedSearch(limit > 0);
    if (limit > 0) search->setSearchLimit(limit);
    const auto results =
            search->getContactsList("", "", int(MagicSearch::Source::Friends), MagicSearch::Aggregation::Friend);
    // The key the lists that show the results sort them by gives the same order.
    QStringList byKey = order;
    // The keys depend on LC_COLLATE, so this sort has to run while the language is still set.
    std::sort(byKey.begin(), byKey.end(), [](const QString &a, const QString &b) {
        return MagicSearch::collationKey(a.toStdString()) < MagicSearch::collationKey(b.toStdString());
    });
    // Restored before the comparisons: a failed QCOMPARE returns from the function at once, and
    // the next tests would run in this language.
    std::setlocale(LC_COLLATE, before.c_str());
    QCOMPARE(names(results), limit > 0 ? order.mid(0, limit) : order);
    QCOMPARE(byKey, order);
}

// An asynchronous search just notes the request; its results and the one call of the listener come
// from the core's iterate.
void TalvioContactsTest::searchResultsDuringIterate() {
    auto core = newCore("async");
    QCOMPARE(core->start(), 0);
    auto list = core->createFriendList();
    list->setDisplayName("app_friends");
    core->addFriendList(list);
    list->addFriend(makeFriend(core, "Ann", {"sip:ann@example.org"}, {}));
    auto search = core->createMagicSearch();
    auto recorder = std::make_shared<SearchRecorder>();
    search->addListener(recorder);
    search->getContactsListAsync("an", "", int(MagicSearch::Source::All), MagicSearch::Aggregation::Friend);
    QCOMPARE(recorder->calls, 0); // nothing before iterate
    QVERIFY(search->getLastSearch().empty());
    core->iterate();
    QCOMPARE(recorder->calls, 1);
    QCOMPARE(recorder->lastCount, size_t(1));
    QCOMPARE(search->getLastSearch().front()->getFriend()->getName(), std::string("Ann"));
    // A search dropped before the core iterates reports nothing and does not crash.
    auto dropped = core->createMagicSearch();
    dropped->getContactsListAsync("", "", 1, MagicSearch::Aggregation::None);
    // Lets go of the test's reference while the request is still waiting, so the iterate below
    // meets a request whose search was dropped.
    dropped.reset();
    core->iterate();
    core->stop();
}

void TalvioContactsTest::chatRoomPeers() {
    std::shared_ptr<FriendList> list;
    // Two rooms, of which only Ann's gets a contact.
    auto core = startedWithRooms("rooms", list, {"sip:ann@example.org", "sip:zoe@example.org"});
    QVERIFY(core);
    list->addFriend(makeFriend(core, "Ann", {"sip:ann@example.org"}, {}));
    auto search = core->createMagicSearch();
    // Ann comes from two sources and still gives one result, so there are two in all, not three.
    const auto all = search->getContactsList("", "", int(MagicSearch::Source::All), MagicSearch::Aggregation::Friend);
    QCOMPARE(all.size(), size_t(2));
    const auto ann = all.front();
    QCOMPARE(ann->getFriend()->getName(), std::string("Ann"));
    // Compared for equality: the joined result carries both sources and no other.
    QCOMPARE(ann->getSourceFlags(), int(MagicSearch::Source::Friends) | int(MagicSearch::Source::ChatRooms));
    const auto zoe = all.back();
    // A peer without a contact gives a result of its address alone.
    QVERIFY(!zoe->getFriend());
    QCOMPARE(zoe->getAddress()->asStringUriOnly(), std::string("sip:zoe@example.org"));
    QCOMPARE(zoe->getSourceFlags(), int(MagicSearch::Source::ChatRooms));
    // Only the rooms asked for; filter on the peer's address.
    const auto rooms =
            search->getContactsList("zo", "", int(MagicSearch::Source::ChatRooms), MagicSearch::Aggregation::None);
    QCOMPARE(rooms.size(), size_t(1));
    QCOMPARE(rooms.front()->getAddress()->getUsername(), std::string("zoe"));
    core->stop();
}

// A book of thousands and hundreds of conversations, searched whole (as the lists do after a book's synchronisation):
// each room's peer joins the result of its address, or of its friend, through an index of the results. A walk of
// every result for each peer (rooms times contacts) made such a search several times slower than one of the book
// alone.
void TalvioContactsTest::searchAmongManyContactsAndRooms() {
    constexpr int Contacts = 10000, Rooms = 400;
    // Half of the rooms with a contact (by one address or the other), half with strangers.
    std::vector<std::string> peers;
    // Of four rooms in a row, two are with strangers, one with a contact's first address and one
    // with its second: 0 gives stranger0, 1 contact7, 2 stranger14, 3 desk21. The highest number
    // is 399 * 7 = 2793, so each contact named here exists among the 10,000.
    for (int i = 0; i < Rooms; ++i) {
        const std::string n = std::to_string(i * 7);
        peers.push_back(i % 2 == 0   ? "sip:stranger" + n + "@example.org"
                        : i % 4 == 1 ? "sip:contact" + n + "@example.org"
                                     : "sip:desk" + n + "@example.org");
    }
    std::shared_ptr<FriendList> list;
    auto core = startedWithRooms("many-rooms", list, peers);
    QVERIFY(core);
    for (int i = 0; i < Contacts; ++i) {
        const std::string n = std::to_string(i);
        list->addLocalFriend(makeFriend(core, "Contact " + n,
                                        {"sip:contact" + n + "@example.org", "sip:desk" + n + "@example.org"}, {}));
    }
    auto search = core->createMagicSearch();
    const int friends = int(MagicSearch::Source::Friends), rooms = int(MagicSearch::Source::ChatRooms);
    // The fastest of three runs, against the machine's load.
    auto timed = [&](int flags, MagicSearch::Aggregation aggregation, std::list<std::shared_ptr<SearchResult>> &out) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            out = search->getContactsList("", "", flags, aggregation);
            best = std::min(best, timer.elapsed());
        }
        return best;
    };
    // Both aggregations, because a peer joins a result by friend in one and by address in the
    // other.
    for (auto aggregation : {MagicSearch::Aggregation::Friend, MagicSearch::Aggregation::None}) {
        const bool byFriend = aggregation == MagicSearch::Aggregation::Friend;
        std::list<std::shared_ptr<SearchResult>> book, all;
        const qint64 bookAlone = timed(friends, aggregation, book);
        const qint64 withRooms = timed(friends | rooms, aggregation, all);
        // By friend there is one result for each contact, 10,000; without aggregation one for each
        // address, 20,000.
        QCOMPARE(book.size(), size_t(byFriend ? Contacts : 2 * Contacts));
        // Only the 200 strangers add results. The 200 peers with a contact must join results that
        // are there already.
        QCOMPARE(all.size(), book.size() + Rooms / 2);
        int joined = 0, strangers = 0;
        for (const auto &r : all) {
            // Adds 1 for a result that has exactly these two sources.
            joined += r->getSourceFlags() == (friends | rooms);
            strangers += r->getSourceFlags() == rooms && !r->getFriend();
        }
        // By friend, a contact's one result takes the room of either address; by address, the room's own.
        QCOMPARE(joined, Rooms / 2);
        QCOMPARE(strangers, Rooms / 2);
        // The book alone, on the same machine, is the measure. The 20 ms keep the whole
        // milliseconds of a very quick run from deciding the test.
        QVERIFY2(withRooms < 3 * bookAlone + 20,
                 qPrintable(QString("%1 ms with the rooms, %2 ms without").arg(withRooms).arg(bookAlone)));
    }
    core->stop();
}

// Makes a main with a QCoreApplication, so the test needs no display. The moc file is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TalvioContactsTest)
#include "tst_talvio_contacts.moc"
