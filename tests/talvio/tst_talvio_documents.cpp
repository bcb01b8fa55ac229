/*
 * Feeds message-summary bodies and PIDF presence documents to the library's parsers and checks
 * both the values read and the refusals. Two tests are table-driven: a data slot fills the rows,
 * and the test slot of the same base name runs once per row, fetching the columns by name. The
 * other two work on fixed input. Writing is tested by reading the output back, so those tests
 * depend on the parser as well. Each test builds its own objects, so no state passes between them.
 */
#include "talvio/talvio.hh"

#include <QtTest>

using namespace talvio;
using CC = MessageWaitingIndicationSummary::ContextClass;

Q_DECLARE_METATYPE(std::string)

// Message-summary bodies and presence documents: what is read, and what is refused.
class TalvioDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    // QTest pairs a table with its test by name, the slot's name plus "_data", so the two have to
    // be renamed together.
    void messageSummary_data();
    void messageSummary();
    void messageSummaryRoundTrip();
    void pidfWritten_data();
    void pidfWritten();
    void pidfRead();
};

void TalvioDocumentsTest::messageSummary_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<int>("summaries");
    QTest::addColumn<QString>("voice");   // "new/old/newUrgent/oldUrgent" of the voice summary, "" for none
    QTest::addColumn<QString>("account"); // user part of Message-Account

    // The blank line ends the summary part: To and Subject behind it belong to a single message
    // and add nothing, which leaves two summaries, voice and fax.
    QTest::newRow("full") << QByteArray("Messages-Waiting: yes\r\nMessage-Account: sip:alice@vm.example.org\r\n"
                                        "Voice-Message: 2/8 (0/2)\r\nFax-Message: 0/1\r\n\r\n"
                                        "To: <sip:alice@example.org>\r\nSubject: call me\r\n")
                          << true << true << 2 << "2/8/0/2"
                          << "alice";
    QTest::newRow("no messages") << QByteArray("Messages-Waiting: no\r\n") << true << false << 0 << ""
                                 << "";
    // Header names and the yes/no value match in either case, bare line feeds end lines, and
    // spaces around the numbers, slashes and parentheses are ignored.
    QTest::newRow("case and spacing") << QByteArray("messages-waiting:YES\nvoice-message:  3 / 4 ( 1 / 0 )\n") << true
                                      << true << 1 << "3/4/1/0"
                                      << "";
    // An unknown header is neither an error nor a summary, even though its value 7 is no new/old
    // pair. Without the parenthesised part both urgent counts are 0, hence "1/0/0/0".
    QTest::newRow("extension header kept out")
            << QByteArray("Messages-Waiting: yes\r\nX-Box: 7\r\nVoice-Message: 1/0\r\n") << true << true << 1
            << "1/0/0/0"
            << "";
    // A tel account does not make the body invalid; it just yields no user part.
    QTest::newRow("tel account") << QByteArray("Messages-Waiting: yes\r\nMessage-Account: tel:+15551234\r\n"
                                               "Voice-Message: 1/0\r\n")
                                 << true << true << 1 << "1/0/0/0"
                                 << "";
    // From here on the rows are refused, so the columns after "valid" are only fillers:
    // messageSummary() returns before it compares them.
    QTest::newRow("missing status") << QByteArray("Voice-Message: 2/8\r\n") << false << false << 0 << ""
                                    << "";
    QTest::newRow("status not first") << QByteArray("Voice-Message: 2/8\r\nMessages-Waiting: yes\r\n") << false << false
                                      << 0 << ""
                                      << "";
    QTest::newRow("bad status") << QByteArray("Messages-Waiting: maybe\r\n") << false << false << 0 << ""
                                << "";
    QTest::newRow("letters in counts") << QByteArray("Messages-Waiting: yes\r\nVoice-Message: two/8\r\n") << false
                                       << false << 0 << ""
                                       << "";
    QTest::newRow("negative count") << QByteArray("Messages-Waiting: yes\r\nVoice-Message: -1/8\r\n") << false << false
                                    << 0 << ""
                                    << "";
    // 99999999999 is above 4294967295, the largest 32-bit unsigned value; the body has to be
    // refused, not read with a wrapped or clamped count.
    QTest::newRow("overflowing count") << QByteArray("Messages-Waiting: yes\r\nVoice-Message: 99999999999/0\r\n")
                                       << false << false << 0 << ""
                                       << "";
    // A broken urgent part refuses the whole body; the readable 1/2 in front of it is not kept.
    QTest::newRow("unterminated urgent") << QByteArray("Messages-Waiting: yes\r\nVoice-Message: 1/2 (0/1\r\n") << false
                                         << false << 0 << ""
                                         << "";
    // A repeated class is an error: the counts are not added up, and neither line wins over the
    // other.
    QTest::newRow("class twice") << QByteArray("Messages-Waiting: yes\r\nVoice-Message: 1/2\r\nVoice-Message: 5/0\r\n")
                                 << false << false << 0 << ""
                                 << "";
    QTest::newRow("bad account") << QByteArray("Messages-Waiting: yes\r\nMessage-Account: <<nonsense\r\n") << false
                                 << false << 0 << ""
                                 << "";
    // Unlike X-Box above, this line has no colon, so it is not a header that could be skipped.
    QTest::newRow("garbage line") << QByteArray("Messages-Waiting: yes\r\nthis is not a header\r\n") << false << false
                                  << 0 << ""
                                  << "";
    QTest::newRow("empty") << QByteArray() << false << false << 0 << ""
                           << "";
    // The status line is valid, so the refusal has to come from the 70000 spaces behind it.
    QTest::newRow("too large") << (QByteArray("Messages-Waiting: yes\r\n") + QByteArray(70000, ' ')) << false << false
                               << 0 << ""
                               << "";
}

void TalvioDocumentsTest::messageSummary() {
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    QFETCH(bool, waiting);
    QFETCH(int, summaries);
    QFETCH(QString, voice);
    QFETCH(QString, account);
    std::string error;
    auto mwi = MessageWaitingIndication::parse(body.toStdString(), error);
    // A failed QCOMPARE leaves the function, so the code below never dereferences a null result
    // that was expected to be valid.
    QCOMPARE(bool(mwi), valid);
    if (!valid) {
        // A refusal has to come with an explanation, not just a null result.
        QVERIFY(!error.empty());
        return;
    }
    QCOMPARE(mwi->hasMessageWaiting(), waiting);
    QCOMPARE(int(mwi->getSummaries().size()), summaries);
    auto v = mwi->getSummary(CC::Voice);
    // With no voice summary this gives a null QString, which Qt compares equal to the "" of the
    // table.
    QCOMPARE(v ? QStringLiteral("%1/%2/%3/%4")
                             .arg(v->getNbNew())
                             .arg(v->getNbOld())
                             .arg(v->getNbNewUrgent())
                             .arg(v->getNbOldUrgent())
               : QString(),
             voice);
    // A missing account and an account without a user part both end up as an empty string here, so
    // the table cannot tell them apart.
    QCOMPARE(mwi->getAccountAddress() ? QString::fromStdString(mwi->getAccountAddress()->getUsername()) : QString(),
             account);
}

void TalvioDocumentsTest::messageSummaryRoundTrip() {
    MessageWaitingIndication mwi;
    mwi.setMessageWaiting(true);
    mwi.setAccountAddress(Address::parse("sip:200@pbx.example.org"));
    mwi.addSummary(std::make_shared<MessageWaitingIndicationSummary>(CC::Voice, 3, 1, 1, 0));
    mwi.addSummary(std::make_shared<MessageWaitingIndicationSummary>(CC::Multimedia, 0, 4, 0, 0));
    std::string error;
    auto back = MessageWaitingIndication::parse(mwi.toString(), error);
    QVERIFY2(back, error.c_str());
    // Comparing the two texts also covers what is not read back one by one, such as the account
    // and the urgent counts.
    QCOMPARE(back->toString(), mwi.toString());
    // Voice has 3 new messages and multimedia 0, which makes 3 for the whole indication.
    QCOMPARE(back->getNbNew(), 3u);
    QCOMPARE(back->getSummary(CC::Multimedia)->getNbOld(), 4u);
}

void TalvioDocumentsTest::pidfWritten_data() {
    QTest::addColumn<int>("activity"); // -1: none
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("element"); // expected activity element, "" for none
    QTest::newRow("online") << -1 << ""
                            << "";
    QTest::newRow("busy") << int(PresenceActivity::Type::Busy) << "busy"
                          << "<rpid:busy/>";
    // Only for Other does the expected element carry the description as its text; the named
    // activities are written as empty elements.
    QTest::newRow("do not disturb") << int(PresenceActivity::Type::Other) << "dnd"
                                    << "<rpid:other>dnd</rpid:other>";
    QTest::newRow("offline") << int(PresenceActivity::Type::PermanentAbsence) << "offline"
                             << "<rpid:permanent-absence/>";
    QTest::newRow("away") << int(PresenceActivity::Type::Away) << "away"
                          << "<rpid:away/>";
}

void TalvioDocumentsTest::pidfWritten() {
    QFETCH(int, activity);
    QFETCH(QString, description);
    QFETCH(QString, element);
    PresenceModel model;
    model.setBasicStatus(PresenceBasicStatus::Open);
    // The -1 of the "online" row is no activity type, so it must not reach the cast; the model
    // then stays without an activity.
    if (activity >= 0) model.setActivity(static_cast<PresenceActivity::Type>(activity), description.toStdString());
    // The note holds <, > and &, which would break the XML if they were written unescaped. It goes
    // on the first service, which has to exist by now although nothing here adds one explicitly.
    model.getNthService(0)->addNote(std::make_shared<PresenceNote>("back at <5> & later", "en"));
    const QString pidf = QString::fromStdString(model.toPidf("sip:alice@example.org"));
    QVERIFY(pidf.contains("<basic>open</basic>"));
    QVERIFY(pidf.contains("entity=\"sip:alice@example.org\""));
    QVERIFY(pidf.contains("<note xml:lang=\"en\">back at &lt;5&gt; &amp; later</note>"));
    // Looking for the bare word also rules out an empty activities container.
    if (element.isEmpty())
        QVERIFY(!pidf.contains("activities"));
    else
        QVERIFY2(pidf.contains(element), qPrintable(pidf));
    // What is written reads back the same.
    auto back = PresenceModel::fromPidf(pidf.toStdString());
    QVERIFY(back);
    QCOMPARE(back->getBasicStatus(), PresenceBasicStatus::Open);
    // A missing activity is mapped to -1, the table's own value for none, so one comparison serves
    // every row.
    QCOMPARE(back->getActivity() ? int(back->getActivity()->getType()) : -1, activity);
    // The note was put on a service but is asked of the model, by language, and its escapes have
    // to be decoded again.
    QCOMPARE(back->getNote("en")->getContent(), std::string("back at <5> & later"));
}

void TalvioDocumentsTest::pidfRead() {
    // The namespace is the default one here, without a prefix, and the attributes use single
    // quotes; both are ordinary XML the reader has to take.
    auto closed = PresenceModel::fromPidf(
            "<presence xmlns='urn:ietf:params:xml:ns:pidf' entity='sip:bob@example.org'><tuple id='a'><status>"
            "<basic>closed</basic></status></tuple></presence>");
    QVERIFY(closed);
    QCOMPARE(closed->getBasicStatus(), PresenceBasicStatus::Closed);
    QVERIFY(!closed->getActivity());
    QVERIFY(!PresenceModel::fromPidf("<presence><tuple/></presence>"));                  // not the PIDF namespace
    QVERIFY(!PresenceModel::fromPidf("<presence xmlns='urn:ietf:params:xml:ns:pidf'>")); // not well-formed
    // This one is well-formed and in the PIDF namespace, so neither reason above applies; it
    // carries a document type declaration.
    QVERIFY(!PresenceModel::fromPidf("<!DOCTYPE presence><presence xmlns='urn:ietf:params:xml:ns:pidf'/>"));
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TalvioDocumentsTest)
#include "tst_talvio_documents.moc"
