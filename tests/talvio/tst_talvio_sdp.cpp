// The session descriptions of calls, read and written through the SIP stack's SDP parser and printer.
#include "talvio/src/sip/sdp.hh"

#include <QtTest>

using namespace talvio;

// Checks the SDP code in both directions: a filled SessionDescription is printed, searched for
// expected lines and parsed back, and parseSdp is given texts it must refuse with a reason. A last
// test checks that sdpForLog drops key material but keeps the other lines. Each test builds its
// own input and shares no state, so their order does not matter.
class TalvioSdpTest : public QObject {
    Q_OBJECT
private slots:
    void printedDescriptionReadsBack();
    void refusedDescriptions_data();
    void refusedDescriptions();
    void cryptoKeysHiddenInLog();
};

void TalvioSdpTest::printedDescriptionReadsBack() {
    SessionDescription description;
    description.user = "talvio";
    description.sessionId = 4242;
    description.version = 7;
    description.address = "127.0.0.1";
    description.name = "Talk";
    SdpMedia audio;
    audio.port = 40000;
    audio.direction = "sendonly";
    // The last field becomes the a=fmtp line: "0-15" on 102 prints as a=fmtp:102 0-15, while 0 has
    // none to print.
    audio.formats = {{0, "PCMU", 8000, "", ""}, {102, "telephone-event", 8000, "", "0-15"}};
    description.media.push_back(audio);
    const std::string text = printSdp(description);
    QVERIFY2(text.find("o=talvio 4242 7 IN IP4 127.0.0.1") != std::string::npos, text.c_str());
    QVERIFY2(text.find("m=audio 40000 RTP/AVP 0 102") != std::string::npos, text.c_str());
    QVERIFY2(text.find("a=rtpmap:102 telephone-event/8000") != std::string::npos, text.c_str());
    QVERIFY2(text.find("a=fmtp:102 0-15") != std::string::npos, text.c_str());
    QVERIFY2(text.find("a=sendonly") != std::string::npos, text.c_str());

    SessionDescription back;
    std::string reason;
    QVERIFY2(parseSdp(text, back, reason), reason.c_str());
    QCOMPARE(back.sessionId, 4242u);
    QCOMPARE(back.version, 7u);
    // Must come before the lines below, which dereference audio(): a failed QVERIFY leaves the
    // test.
    QVERIFY(back.audio());
    QCOMPARE(back.audio()->port, 40000ul);
    QCOMPARE(back.audio()->direction, std::string("sendonly"));
    // The test sets an address on the session only, none on the stream.
    QCOMPARE(back.connectionOf(*back.audio()), std::string("127.0.0.1"));
    QCOMPARE(back.audio()->formats.size(), size_t(2));
    QCOMPARE(back.audio()->formats[1].encoding, std::string("telephone-event"));
    QCOMPARE(back.audio()->formats[1].rate, 8000ul);
}

void TalvioSdpTest::refusedDescriptions_data() {
    QTest::addColumn<QByteArray>("sdp");
    QTest::addColumn<QString>("reason");
    // A well-formed start, so that a row built on it fails only for what it appends.
    const QByteArray head = "v=0\r\no=peer 1 1 IN IP4 127.0.0.1\r\ns=-\r\n";
    QTest::newRow("not SDP") << QByteArray("hello") << QStringLiteral("unreadable");
    QTest::newRow("bad m= line") << head + "c=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio port RTP/AVP 0\r\n"
                                 << QStringLiteral("unreadable");
    QTest::newRow("no c=") << head + "t=0 0\r\nm=audio 40000 RTP/AVP 0\r\n" << QStringLiteral("no connection");
    // Readable and with a connection, yet refused because its one stream is video.
    QTest::newRow("no audio") << head + "c=IN IP4 127.0.0.1\r\nt=0 0\r\nm=video 4000 RTP/AVP 97\r\n"
                              << QStringLiteral("no audio stream");
}

void TalvioSdpTest::refusedDescriptions() {
    QFETCH(QByteArray, sdp);
    QFETCH(QString, reason);
    SessionDescription description;
    std::string why;
    QVERIFY(!parseSdp(sdp.toStdString(), description, why));
    // The row holds only a fragment, so the wording around it may change.
    QVERIFY2(QString::fromStdString(why).contains(reason), why.c_str());
}

void TalvioSdpTest::cryptoKeysHiddenInLog() {
    const std::string sdp =
            "v=0\r\nm=audio 4000 RTP/SAVP 0\r\n"
            "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz|2^20\r\n"
            "k=clear:secret\r\na=sendrecv\r\n";
    const std::string logged = sdpForLog(sdp);
    QVERIFY(logged.find("WVNfX19") == std::string::npos);
    QVERIFY(logged.find("secret") == std::string::npos);
    // The line end right after <hidden> shows that the lifetime "|2^20" went with the key.
    QVERIFY(logged.find("a=crypto:1 AES_CM_128_HMAC_SHA1_80 <hidden>\r\n") != std::string::npos);
    QVERIFY(logged.find("a=sendrecv\r\n") != std::string::npos);
}

QTEST_GUILESS_MAIN(TalvioSdpTest)
#include "tst_talvio_sdp.moc"
