/*
 * Checks how SIP addresses made by Factory::createAddress are parsed, printed, compared and
 * edited. valid() compares each parsed part and the printed URI with its row's columns, while
 * malformed() expects a null result. Qt Test runs each _data slot first and then calls the slot of
 * the same name without the suffix once per row. comparisonsAndEdits() has no table: it is one
 * sequence on parsed addresses and a clone, in which later checks depend on earlier edits.
 */
#include "talvio/address.hh"
#include "talvio/factory.hh"

#include <QtTest>

using talvio::Factory;
using talvio::TransportType;

class TalvioAddressTest : public QObject {
    Q_OBJECT
private slots:
    void valid_data();
    void valid();
    void malformed_data();
    void malformed();
    void comparisonsAndEdits();
};

// A port or transport of 0 means that the text gives none. transport is an int column, so valid()
// casts the enum before comparing.
void TalvioAddressTest::valid_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("transport");
    QTest::addColumn<QString>("uriOnly");

    QTest::newRow("plain") << "sip:alice@example.org"
                           << ""
                           << "alice"
                           << "example.org" << 0 << 0 << "sip:alice@example.org";
    QTest::newRow("display, port, transport")
            << "\"Alice Smith\" <sip:alice@example.org:5070;transport=tcp>"
            << "Alice Smith"
            << "alice"
            << "example.org" << 5070 << int(TransportType::Tcp) << "sip:alice@example.org:5070;transport=tcp";
    // The sips scheme alone yields Tls, and printing adds no transport parameter for it.
    QTest::newRow("token display, sips") << "Bob <sips:bob@example.com>"
                                         << "Bob"
                                         << "bob"
                                         << "example.com" << 0 << int(TransportType::Tls) << "sips:bob@example.com";
    // The brackets keep the address's own colons apart from the port's. The domain is stored
    // without them and printing puts them back.
    QTest::newRow("ipv6") << "sip:carol@[2001:db8::1]:5080"
                          << ""
                          << "carol"
                          << "2001:db8::1" << 5080 << 0 << "sip:carol@[2001:db8::1]:5080";
    QTest::newRow("no user") << "sip:example.org"
                             << ""
                             << ""
                             << "example.org" << 0 << 0 << "sip:example.org";
    // Parameters inside the angle brackets belong to the URI and stay in uriOnly; those after
    // them, here tag, belong to the header and are left out.
    QTest::newRow("uri and header params") << "<sip:dave@10.0.0.1;lr>;tag=abc"
                                           << ""
                                           << "dave"
                                           << "10.0.0.1" << 0 << 0 << "sip:dave@10.0.0.1;lr";
    // %61 is "a": escapes are decoded on parsing, and printing escapes only what needs it.
    QTest::newRow("escaped user") << "sip:%61lice@host"
                                  << ""
                                  << "alice"
                                  << "host" << 0 << 0 << "sip:alice@host";
    QTest::newRow("upper-case scheme") << "SIP:Eve@Host.Example"
                                       << ""
                                       << "Eve"
                                       << "Host.Example" << 0 << 0 << "sip:Eve@Host.Example";
    // The part from "?" on is accepted but not printed in uriOnly.
    QTest::newRow("headers") << "sip:bob@host?subject=hi"
                             << ""
                             << "bob"
                             << "host" << 0 << 0 << "sip:bob@host";
    QTest::newRow("quoted display with escapes") << "\"A \\\"q\\\" B\" <sip:a@b>"
                                                 << "A \"q\" B"
                                                 << "a"
                                                 << "b" << 0 << 0 << "sip:a@b";
    // The transport name matches in either case, yet the parameter prints as it was written.
    QTest::newRow("udp transport") << "sip:a@b;transport=UDP"
                                   << ""
                                   << "a"
                                   << "b" << 0 << int(TransportType::Udp) << "sip:a@b;transport=UDP";
    QTest::newRow("surrounding blanks") << "  sip:a@b:1  "
                                        << ""
                                        << "a"
                                        << "b" << 1 << 0 << "sip:a@b:1";
}

void TalvioAddressTest::valid() {
    QFETCH(QString, text);
    auto address = Factory::get()->createAddress(text.toStdString());
    // A failed check returns from the slot, so a null address is not dereferenced below.
    QVERIFY2(address, qPrintable(text));
    QVERIFY(address->isValid());
    QFETCH(QString, displayName);
    QCOMPARE(QString::fromStdString(address->getDisplayName()), displayName);
    QFETCH(QString, username);
    QFETCH(QString, domain);
    QFETCH(int, port);
    QFETCH(int, transport);
    QFETCH(QString, uriOnly);
    QCOMPARE(QString::fromStdString(address->getUsername()), username);
    QCOMPARE(QString::fromStdString(address->getDomain()), domain);
    QCOMPARE(address->getPort(), port);
    QCOMPARE(int(address->getTransport()), transport);
    QCOMPARE(QString::fromStdString(address->asStringUriOnly()), uriOnly);
    // The printed form reads back as the same address.
    auto again = Factory::get()->createAddress(address->asString());
    QVERIFY2(again, address->asString().c_str());
    // weakEqual() would not do here: it would still pass if printing lost the display name or the
    // transport.
    QVERIFY(again->equal(address));
}

void TalvioAddressTest::malformed_data() {
    QTest::addColumn<QString>("text");
    // Many rows sit one step from a valid form: port 0 is refused where 1 is accepted, "sip:@host"
    // where "sip:example.org" is, and %4 lacks its second hex digit.
    const char *cases[] = {"",
                           "   ",
                           "alice",
                           "http://example.org",
                           "sip:",
                           "sip:@host",
                           "sip:alice@",
                           "sip:alice@host:",
                           "sip:alice@host:99999",
                           "sip:alice@host:0",
                           "sip:alice@host:12ab",
                           "sip:alice@[::1",
                           "sip:alice@[zz::1]",
                           "sip:alice@ho st",
                           "\"unterminated <sip:a@b>",
                           "<sip:a@b",
                           "sip:a@b>",
                           "sip:a@host;=x",
                           "sip:a@host\r\nX-Injected: y",
                           "sip:a@-host",
                           "sip:a@host..org",
                           "sip:%zz@host",
                           "sip:%4@host",
                           "tel:+123456",
                           "Alice sip:a@b",
                           "<sip:a@b> trailing",
                           "<>",
                           "sip:a@b?novalue"};
    for (const char *c : cases)
        QTest::newRow(c) << QString::fromUtf8(c);
}

void TalvioAddressTest::malformed() {
    QFETCH(QString, text);
    QVERIFY(!Factory::get()->createAddress(text.toStdString()));
}

void TalvioAddressTest::comparisonsAndEdits() {
    auto f = Factory::get();
    auto a = f->createAddress("\"Alice\" <sip:alice@Example.org;transport=tcp>;tag=1");
    auto b = f->createAddress("sip:alice@example.org:5060");
    QVERIFY(a && b);
    // weakEqual() ignores display name, parameters and the domain's case, and takes a missing port
    // as 5060, so 5070 differs below.
    QVERIFY(a->weakEqual(b));
    QVERIFY(!a->equal(b));
    QVERIFY(!a->weakEqual(f->createAddress("sip:alice@example.org:5070")));
    QVERIFY(!a->weakEqual(f->createAddress("sip:bob@example.org")));
    QVERIFY(!a->weakEqual(nullptr));

    auto c = a->clone();
    c->clean();
    // clean() dropped both the transport and the tag but kept the display name.
    QCOMPARE(c->asString(), std::string("\"Alice\" <sip:alice@Example.org>"));
    QCOMPARE(a->getUriParam("transport"), std::string("tcp")); // the clone is independent

    c->setDisplayName("");
    c->setUsername("bob smith");
    QVERIFY(c->setDomain("[::1]"));
    // A refused value returns false and leaves the previous one, as the port does below; the
    // printed [::1]:5090 confirms both.
    QVERIFY(!c->setDomain("not a host"));
    QVERIFY(c->setPort(5090));
    QVERIFY(!c->setPort(70000));
    c->setTransport(TransportType::Tls);
    // With no display name the URI prints without angle brackets, and the space in the username
    // becomes %20.
    QCOMPARE(c->asString(), std::string("sip:bob%20smith@[::1]:5090;transport=tls"));
    auto back = f->createAddress(c->asString());
    QVERIFY(back);
    QCOMPARE(back->getUsername(), std::string("bob smith"));
    c->setTransport(TransportType::Udp);
    // Choosing Udp removes the parameter instead of writing transport=udp.
    QVERIFY(!c->hasUriParam("transport"));
    // Setters never let text break out of its part.
    c->setUriParam("x", "a>b");
    // A ">" would close the angle brackets early, so the whole parameter is dropped, whereas the
    // display name below loses only its line breaks.
    QVERIFY(!c->hasUriParam("x"));
    c->setDisplayName("Eve\r\nInjected");
    QCOMPARE(c->getDisplayName(), std::string("EveInjected"));
    QVERIFY(f->createAddress(c->asString()));
}

// The class is declared in a .cpp with Q_OBJECT, so the moc output must be included below for its
// meta-object to be defined.
QTEST_GUILESS_MAIN(TalvioAddressTest)
#include "tst_talvio_address.moc"
