// CardDAV synchronisation of the SIP core against radicale, a CardDAV server written by others (the Debian package),
// started by the test on 127.0.0.1 with its own configuration, users and storage in a temporary folder. Contacts are
// created, changed and deleted on each side; the test's own HTTP client plays the other CardDAV client. radicale
// logs the credentials it is sent, so that the test knows which password reached it.
#include "common/RadicaleServer.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QXmlStreamReader>
#include <QtTest>
#include <ctime>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {

constexpr const char *Book = "/user/contacts/";

struct SyncWaiter : FriendListListener {
    std::vector<FriendList::SyncStatus> statuses;
    std::string message;
    int created = 0, updated = 0, deleted = 0;
    void onSyncStatusChanged(const std::shared_ptr<FriendList> &, FriendList::SyncStatus status,
                             const std::string &m) override {
        statuses.push_back(status);
        message = m;
    }
    void onContactCreated(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &) override { ++created; }
    void onContactDeleted(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &) override { ++deleted; }
    void onContactUpdated(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &,
                          const std::shared_ptr<Friend> &) override {
        ++updated;
    }
    bool finished() const { return !statuses.empty() && statuses.back() != FriendList::SyncStatus::Started; }
};

QByteArray card(const QString &uid, const QString &name, const QString &sip) {
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\nIMPP:%3\r\nEND:VCARD\r\n")
            .arg(uid, name, sip)
            .toUtf8();
}

QString fullName(const QString &vcard) {
    const auto match = QRegularExpression(QStringLiteral("(?m)^FN[^:]*:(.*)\r?$")).match(vcard);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

} // namespace

class TalvioRadicaleTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    radicale::Server mRadicale;
    QString mBase; // http://127.0.0.1:<port>
    QNetworkAccessManager mNetwork;

    enum Domain { BookAddress, Host };               // of a book's credential
    enum Record { OwnRecord, NoneRecord, NoRecord }; // a book's record: its credential, "-", or none at all

    std::shared_ptr<Core> newCore(const QString &name) {
        auto core = Factory::get()->createCore(mDir.filePath(name).toStdString(),
                                               mDir.filePath("talviorc-factory").toStdString(), nullptr);
        core->getConfig()->setString("storage", "uri", mDir.filePath(name + ".db").toStdString());
        if (core->start() != 0) qWarning("the core did not start");
        core->addAuthInfo(Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "127.0.0.1"));
        return core;
    }

    // (The ceiling is a bulk book's: radicale reads each of 10000 cards at the first synchronisation, 14 s of it
    // alone in the sanitizer build and over 60 s beside the other tests and a busy process on each processor.)
    bool sync(const std::shared_ptr<Core> &core, const std::shared_ptr<FriendList> &list,
              const std::shared_ptr<SyncWaiter> &waiter) {
        waiter->statuses.clear();
        list->synchronizeFriendsFromServer();
        if (!iterateUntil(
                    {core}, [&] { return waiter->finished(); }, 180000)) {
            waiter->message = "the synchronisation did not finish within 180 s";
            return false;
        }
        return waiter->statuses.back() == FriendList::SyncStatus::Successful;
    }

    // One request of the other client, answered; its status (0 when no answer came) and body.
    int request(const QByteArray &method, const QString &path, const QByteArray &body = {},
                QByteArray *answer = nullptr, const QByteArray &depth = {}) {
        QNetworkRequest r(QUrl(mBase + path));
        r.setRawHeader("Authorization", "Basic " + QByteArray("user:secret").toBase64());
        if (!body.isEmpty())
            r.setHeader(QNetworkRequest::ContentTypeHeader,
                        method == "PUT" ? "text/vcard; charset=utf-8" : "application/xml; charset=utf-8");
        if (!depth.isEmpty()) r.setRawHeader("Depth", depth);
        QNetworkReply *reply = mNetwork.sendCustomRequest(r, method, body);
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 20000)) {
            reply->abort();
            reply->deleteLater();
            return 0;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (answer) *answer = reply->readAll();
        reply->deleteLater();
        return status;
    }

    // A card written by the other client (created or replaced: radicale answers 201 to both).
    bool put(const QString &name, const QByteArray &vcard) {
        const int status = request("PUT", QString(Book) + name, vcard);
        return status == 201 || status == 204;
    }

    // Every card of the server's address book: its href and full name.
    QMap<QString, QString> serverCards() {
        QByteArray answer;
        const int status = request("REPORT", Book,
                                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:addressbook-query xmlns:d=\"DAV:\" "
                                   "xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:prop><d:getetag/><c:address-data/>"
                                   "</d:prop></c:addressbook-query>",
                                   &answer, "1");
        QMap<QString, QString> cards;
        if (status != 207) {
            qWarning("REPORT answered %d", status);
            return cards;
        }
        QXmlStreamReader xml(answer);
        QString href;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("href"))
                href = xml.readElementText();
            else if (xml.name() == QLatin1String("address-data"))
                cards.insert(href, fullName(xml.readElementText()));
        }
        return cards;
    }

    QStringList serverNames() {
        QStringList names = serverCards().values();
        names.sort();
        return names;
    }

    static QStringList localNames(const std::shared_ptr<FriendList> &list) {
        QStringList names;
        for (const auto &f : list->getFriends())
            names << QString::fromStdString(f->getName());
        names.sort();
        return names;
    }

private slots:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        const QString radicale = QStandardPaths::findExecutable(QStringLiteral("radicale"));
        if (radicale.isEmpty()) QSKIP("radicale is not installed (scripts/setup installs it)");
        Factory::get()->setDataDir(mDir.filePath("data").toStdString());
        QFile factory(mDir.filePath("talviorc-factory"));
        QVERIFY(factory.open(QIODevice::WriteOnly));
        factory.write("[sip]\nbind_address=127.0.0.1\nsip_tcp_port=0\n");
        factory.close();

        // The user's address book exists from the start; the server is radicale's own, configured here only.
        mRadicale.logCredentials = true;
        mBase = mRadicale.start(mDir.filePath("radicale"));
        QVERIFY2(!mBase.isEmpty(), "radicale did not start");
        QCOMPARE(request("PROPFIND", Book, {}, nullptr, "0"), 207);
    }

    void cleanupTestCase() { mRadicale.stop(); }

    void synchronisedBothWays() {
        // Two cards made by the other client; the core finds the book from the server's root (principal, home).
        QVERIFY(put("bob.vcf", card("bob", "Bob Server", "sip:bob@pbx.test")));
        QVERIFY(put("carol.vcf", card("carol", "Carol Server", "sip:carol@pbx.test")));
        auto core = newCore("radicale-core");
        auto list = core->createFriendList();
        list->setType(FriendList::Type::CardDAV);
        list->setDisplayName("Radicale book");
        list->setUri((mBase + "/").toStdString());
        core->addFriendList(list);
        auto waiter = std::make_shared<SyncWaiter>();
        list->addListener(waiter);
        QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
        QCOMPARE(localNames(list), (QStringList{"Bob Server", "Carol Server"}));

        // Created and changed on each side: Dave and Bob here, Erin and Carol on the server.
        auto bob = list->findFriendByUri("sip:bob@pbx.test");
        QVERIFY(bob);
        bob->edit();
        bob->setName("Bob Local");
        bob->done();
        auto dave = core->createFriend();
        dave->setName("Dave Local");
        dave->addAddress(Factory::get()->createAddress("sip:dave@pbx.test"));
        QCOMPARE(list->addFriend(dave), FriendList::Status::OK);
        QVERIFY(put("carol.vcf", card("carol", "Carol Changed", "sip:carol@pbx.test")));
        QVERIFY(put("erin.vcf", card("erin", "Erin Server", "sip:erin@pbx.test")));
        QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
        const QStringList four{"Bob Local", "Carol Changed", "Dave Local", "Erin Server"};
        QCOMPARE(localNames(list), four);
        QCOMPARE(serverNames(), four);
        QVERIFY(list->findFriendByUri("sip:erin@pbx.test"));
        QVERIFY(list->findFriendByUri("sip:dave@pbx.test"));

        // Deleted on each side: Erin on the server, Carol here; Dave, made here, changed again (his card keeps the
        // UID it was sent with).
        QCOMPARE(request("DELETE", QString(Book) + "erin.vcf"), 200);
        QCOMPARE(list->removeFriend(list->findFriendByUri("sip:carol@pbx.test")), FriendList::Status::OK);
        dave->edit();
        dave->setName("Dave Changed");
        dave->done();
        QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
        const QStringList two{"Bob Local", "Dave Changed"};
        QCOMPARE(localNames(list), two);
        QCOMPARE(serverNames(), two);
        QCOMPARE(request("GET", QString(Book) + "carol.vcf"), 404);

        // Nothing changed on either side: a sync changes nothing.
        waiter->created = waiter->deleted = 0;
        QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
        QCOMPARE(waiter->created + waiter->deleted, 0);
        QCOMPARE(localNames(list), two);
        QCOMPARE(serverNames(), two);
        list->removeListener(waiter);
        core->stop();
    }

    // Cards as radicale serves them: its writer escapes the ';' of URI values (a data URI's "\;base64", an address's
    // parameters), and a picture of vCard 3 stands in its line. The pictures and addresses read are the ones written.
    void picturesAndAddressesAsServed() {
        const QByteArray png =
                "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
        QVERIFY(put("pia.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:pia\r\nFN:Pia Picture\r\n"
                               "IMPP:sip:pia@pbx.test;transport=tcp\r\nPHOTO:data:image/png\\;base64\\," +
                                       png + "\r\nEND:VCARD\r\n"));
        QVERIFY(put("tom.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:tom\r\nFN:Tom Three\r\n"
                               "IMPP:sip:tom@pbx.test\r\nPHOTO;ENCODING=b;TYPE=PNG:" +
                                       png + "\r\nEND:VCARD\r\n"));
        QByteArray served;
        QCOMPARE(request("GET", QString(Book) + "pia.vcf", {}, &served), 200);
        QVERIFY2(served.contains("sip:pia@pbx.test\\;transport=tcp") && served.contains("data:image/png\\;base64"),
                 served.constData());

        auto core = newCore("radicale-pictures");
        auto list = core->createFriendList();
        list->setType(FriendList::Type::CardDAV);
        list->setUri((mBase + Book).toStdString());
        core->addFriendList(list);
        auto waiter = std::make_shared<SyncWaiter>();
        list->addListener(waiter);
        QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
        auto pia = list->findFriendByUri("sip:pia@pbx.test;transport=tcp");
        QVERIFY(pia);
        QCOMPARE(QString::fromStdString(pia->getAddress()->asStringUriOnly()),
                 QStringLiteral("sip:pia@pbx.test;transport=tcp"));
        QCOMPARE(QByteArray::fromStdString(pia->getPhoto()), "data:image/png;base64," + png);
        auto tom = list->findFriendByUri("sip:tom@pbx.test");
        QVERIFY(tom);
        QCOMPARE(QByteArray::fromStdString(tom->getPhoto()), "data:image/png;base64," + png);

        // Changed here and sent back: the server keeps the picture whole (a value it reads as a list of texts, cut at
        // its first unescaped ','), and so does the next synchronisation.
        pia->edit();
        pia->setName("Pia Changed");
        pia->done();
        QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
        QCOMPARE(request("GET", QString(Book) + "pia.vcf", {}, &served), 200);
        QVERIFY2(served.contains("Pia Changed") && served.contains(png.left(60)), served.constData());
        QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
        pia = list->findFriendByUri("sip:pia@pbx.test;transport=tcp");
        QVERIFY(pia);
        QCOMPARE(QByteArray::fromStdString(pia->getPhoto()), "data:image/png;base64," + png);
        for (const char *card : {"pia.vcf", "tom.vcf"})
            QCOMPARE(request("DELETE", QString(Book) + card), 200);
        list->removeListener(waiter);
        core->stop();
    }

    // A book on its SIP account's host with the account's user name (a PBX serving its users' phone book, the
    // extension as user name), the account's credentials added first: the book's server is sent the book's own
    // credentials, as recorded by its address, or none; never the account's password, which it was not given (it
    // would refuse it, and know it), also where an earlier version's record, which named a credential of the book's
    // host, names the account's. A book saved before records were kept (no record) takes a credential of its host
    // that is no account's: none where the book's has the account's user name too, as they cannot be told apart. The
    // account's credential is known as such also where the account's identity is of another domain and the host is
    // its registrar's, under which a provisioned credential is kept.
    void bookOnTheAccountsHost_data() {
        QTest::addColumn<QString>("realm");     // of the book's credential
        QTest::addColumn<int>("domain");        // of the book's credential
        QTest::addColumn<bool>("kept");         // the book's credential among the core's
        QTest::addColumn<int>("record");        // the book's record
        QTest::addColumn<QString>("user");      // of the SIP account: the book's, or another
        QTest::addColumn<bool>("synchronised"); // else refused: 401
        QTest::addColumn<bool>("registrar");    // the host is the account's registrar's, its identity of another domain
        const QString user = "user", contacts = "contacts";
        QTest::newRow("recorded, no realm")
                << QString() << int(BookAddress) << true << int(OwnRecord) << user << true << false;
        QTest::newRow("recorded, a realm")
                << contacts << int(BookAddress) << true << int(OwnRecord) << user << true << false;
        QTest::newRow("recorded as without")
                << contacts << int(Host) << true << int(NoneRecord) << user << false << false;
        QTest::newRow("recorded, gone since")
                << QString() << int(BookAddress) << false << int(OwnRecord) << user << false << false;
        QTest::newRow("recorded at the host, the account's")
                << QString("127.0.0.1") << int(Host) << false << int(OwnRecord) << user << false << false;
        QTest::newRow("recorded at the host, the account's at its registrar")
                << QString("127.0.0.1") << int(Host) << false << int(OwnRecord) << user << false << true;
        QTest::newRow("no record, the host's")
                << contacts << int(Host) << true << int(NoRecord) << QString("alice") << true << false;
        QTest::newRow("no record, as the account's")
                << contacts << int(Host) << true << int(NoRecord) << user << false << false;
        QTest::newRow("no record, as the account's at its registrar")
                << contacts << int(Host) << true << int(NoRecord) << user << false << true;
        QTest::newRow("no record, the account's only")
                << QString() << int(Host) << false << int(NoRecord) << user << false << false;
        QTest::newRow("no record, the account's at its registrar only")
                << QString() << int(Host) << false << int(NoRecord) << user << false << true;
    }
    void bookOnTheAccountsHost() {
        QFETCH(QString, realm);
        QFETCH(int, domain);
        QFETCH(bool, kept);
        QFETCH(int, record);
        QFETCH(QString, user);
        QFETCH(bool, synchronised);
        QFETCH(bool, registrar);
        const QString name = QStringLiteral("radicale-account-%1").arg(QTest::currentDataTag()).replace(' ', '-');
        auto core = Factory::get()->createCore(mDir.filePath(name).toStdString(),
                                               mDir.filePath("talviorc-factory").toStdString(), nullptr);
        core->getConfig()->setString("storage", "uri", mDir.filePath(name + ".db").toStdString());
        QCOMPARE(core->start(), 0);
        auto params = core->createAccountParams();
        QCOMPARE(params->setIdentityAddress(Factory::get()->createAddress("sip:" + user.toStdString() +
                                                                          (registrar ? "@pbx.test" : "@127.0.0.1"))),
                 0);
        if (registrar) params->setServerAddress(Factory::get()->createAddress("sip:127.0.0.1"));
        params->enableRegister(false);
        auto account = core->createAccount(params);
        QCOMPARE(core->addAccount(account), 0);
        core->addAuthInfo(
                Factory::get()->createAuthInfo(user.toStdString(), "", "sip-secret", "", "127.0.0.1", "127.0.0.1"));
        const std::string uri = (mBase + Book).toStdString();
        auto own = Factory::get()->createAuthInfo("user", "", "secret", "", realm.toStdString(),
                                                  domain == Host ? std::string("127.0.0.1") : uri);
        if (kept) core->addAuthInfo(own);
        if (record == OwnRecord)
            core->getConfig()->setString(CardDavCredentialsSection, cardDavCredentialsKey(uri),
                                         cardDavCredentialsRecord(*own));
        else if (record == NoneRecord)
            core->getConfig()->setString(CardDavCredentialsSection, cardDavCredentialsKey(uri), CardDavNoCredentials);
        auto list = core->createFriendList();
        list->setType(FriendList::Type::CardDAV);
        list->setUri(uri);
        core->addFriendList(list);
        auto waiter = std::make_shared<SyncWaiter>();
        list->addListener(waiter);
        const int before = int(mRadicale.credentialsReceived().size());
        QCOMPARE(sync(core, list, waiter), synchronised);
        if (!synchronised) QVERIFY2(waiter->message.find("401") != std::string::npos, waiter->message.c_str());
        const QStringList sent = mRadicale.credentialsReceived().mid(before);
        for (const auto &credentials : sent)
            QVERIFY2(!credentials.contains("sip-secret"), "the SIP account's password reached the book's server");
        if (synchronised) QVERIFY(!sent.isEmpty());
        // The account's credentials are as they were.
        QCOMPARE(core->findAuthInfo("127.0.0.1", user.toStdString(), "127.0.0.1")->getPassword(), "sip-secret");
        list->removeListener(waiter);
        core->stop();
    }

    // Whether a credential is an account's, which a book is never sent nor takes, by the hosts the account names, or by
    // none: a credential kept without a domain (a configuration may give one so, with the user name alone) is the one
    // every look-up of the account finds, and so the account's, but only for the account's user name.
    void accountsCredentialKnown_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("domain"); // of the credential
        QTest::addColumn<bool>("accounts");
        const QString user = "user";
        QTest::newRow("the identity's domain") << user << QString("pbx.test") << true;
        QTest::newRow("the registrar's host") << user << QString("127.0.0.1") << true;
        QTest::newRow("a proxy of the route") << user << QString("proxy.test") << true;
        QTest::newRow("no domain") << user << QString() << true;
        QTest::newRow("no domain, another user") << QString("alice") << QString() << false;
        QTest::newRow("another host") << user << QString("books.test") << false;
    }
    void accountsCredentialKnown() {
        QFETCH(QString, user);
        QFETCH(QString, domain);
        QFETCH(bool, accounts);
        auto core = newCore(QStringLiteral("radicale-known-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        auto params = core->createAccountParams();
        QCOMPARE(params->setIdentityAddress(Factory::get()->createAddress("sip:user@pbx.test")), 0);
        QCOMPARE(params->setServerAddress(Factory::get()->createAddress("sip:127.0.0.1")), 0);
        QCOMPARE(params->setRoutesAddresses({Factory::get()->createAddress("sip:proxy.test")}), 0);
        params->enableRegister(false);
        QCOMPARE(core->addAccount(core->createAccount(params)), 0);
        const auto credential =
                Factory::get()->createAuthInfo(user.toStdString(), "", "sip-secret", "", "", domain.toStdString());
        QCOMPARE(isSipAccountCredential(*core, *credential), accounts);
        // As the account's look-ups find it (those of another user find none).
        core->addAuthInfo(credential);
        if (domain.isEmpty()) QCOMPARE(bool(core->findAuthInfo("", "user", "pbx.test")), accounts);
        core->stop();
    }

    // A book's credential saved without a realm is read again at the next start, password and all (a server asking
    // Basic authentication needs the password itself): the book synchronises then too.
    void bookCredentialKeptForTheNextStart() {
        const QString rc = mDir.filePath("radicale-next-start");
        const std::string uri = (mBase + Book).toStdString();
        for (int start = 0; start < 2; ++start) {
            auto core = Factory::get()->createCore(rc.toStdString(), mDir.filePath("talviorc-factory").toStdString(),
                                                   nullptr);
            core->getConfig()->setString("storage", "uri", mDir.filePath("radicale-next-start.db").toStdString());
            QCOMPARE(core->start(), 0);
            if (start == 0) {
                auto own = Factory::get()->createAuthInfo("user", "", "secret", "", "", uri);
                core->addAuthInfo(own);
                core->getConfig()->setString(CardDavCredentialsSection, cardDavCredentialsKey(uri),
                                             cardDavCredentialsRecord(*own));
                QCOMPARE(core->getConfig()->sync(), 0);
                core->stop();
                continue;
            }
            auto list = core->createFriendList();
            list->setType(FriendList::Type::CardDAV);
            list->setUri(uri);
            core->addFriendList(list);
            auto waiter = std::make_shared<SyncWaiter>();
            list->addListener(waiter);
            QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
            list->removeListener(waiter);
            core->stop();
        }
    }

    // The server refuses a wrong password: the synchronisation fails and the local contacts stay as they were.
    void wrongPasswordRefused() {
        auto core = Factory::get()->createCore(mDir.filePath("radicale-wrong").toStdString(),
                                               mDir.filePath("talviorc-factory").toStdString(), nullptr);
        core->getConfig()->setString("storage", "uri", mDir.filePath("radicale-wrong.db").toStdString());
        QCOMPARE(core->start(), 0);
        core->addAuthInfo(Factory::get()->createAuthInfo("user", "", "not-the-secret", "", "contacts", "127.0.0.1"));
        auto list = core->createFriendList();
        list->setType(FriendList::Type::CardDAV);
        list->setUri((mBase + Book).toStdString());
        core->addFriendList(list);
        auto local = core->createFriend();
        local->setName("Kept Local");
        local->addAddress(Factory::get()->createAddress("sip:kept@pbx.test"));
        QCOMPARE(list->addFriend(local), FriendList::Status::OK);
        auto waiter = std::make_shared<SyncWaiter>();
        list->addListener(waiter);
        QVERIFY(!sync(core, list, waiter));
        QCOMPARE(waiter->statuses.back(), FriendList::SyncStatus::Failure);
        QCOMPARE(localNames(list), QStringList{"Kept Local"});
        QVERIFY(!serverNames().contains("Kept Local"));
        list->removeListener(waiter);
        core->stop();
    }

    // Thousands of cards changed on the server (written into radicale's storage, as another client's bulk change
    // leaves them): while the core applies them, its thread stays answering (no iteration of it holds it long), and
    // the book ends as the server holds it, each card once. A core stopped midway through the application leaves a
    // book that the next start's synchronisation completes.
    void manyChangedCardsKeepTheCoreAnswering() {
        constexpr int Cards = 10000;
        constexpr qint64 LongestStepMs = 200;
        const QString folder = mDir.filePath("radicale/storage/collection-root/user/contacts");
        auto writeCards = [&](const QString &organisation) {
            for (int i = 0; i < Cards; ++i) {
                const QString id = QStringLiteral("bulk%1").arg(i, 5, 10, QLatin1Char('0'));
                QFile file(folder + "/" + id + ".vcf");
                if (!file.open(QIODevice::WriteOnly)) return false;
                file.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:Bulk %1\r\nN:%1;Bulk;;;\r\n"
                                          "ORG:%2\r\nIMPP:sip:%1@pbx.test\r\nEND:VCARD\r\n")
                                   .arg(id, organisation)
                                   .toUtf8());
            }
            return true;
        };
        // The book's bulk cards: each with the organisation, none twice.
        auto bookHolds = [&](const std::shared_ptr<FriendList> &list, const QString &organisation) {
            QSet<QString> names;
            int bulk = 0;
            for (const auto &f : list->getFriends()) {
                const QString name = QString::fromStdString(f->getName());
                if (!name.startsWith("Bulk ")) continue;
                ++bulk;
                names.insert(name);
                if (QString::fromStdString(f->getOrganization()) != organisation) return false;
            }
            return bulk == Cards && names.size() == Cards;
        };
        auto bulkBook = [&](const std::shared_ptr<Core> &core) -> std::shared_ptr<FriendList> {
            for (const auto &list : core->getFriendsLists())
                if (list->getType() == FriendList::Type::CardDAV) return list;
            return nullptr;
        };
        const QString rc = mDir.filePath("radicale-bulk");
        auto start = [&] {
            auto core = Factory::get()->createCore(rc.toStdString(), mDir.filePath("talviorc-factory").toStdString(),
                                                   nullptr);
            core->getConfig()->setString("storage", "uri", mDir.filePath("radicale-bulk.db").toStdString());
            if (core->start() != 0) return std::shared_ptr<Core>();
            core->addAuthInfo(Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "127.0.0.1"));
            return core;
        };

        QVERIFY(writeCards("First"));
        auto core = start();
        QVERIFY(core);
        auto list = core->createFriendList();
        list->setType(FriendList::Type::CardDAV);
        list->setDisplayName("Bulk book");
        list->setUri((mBase + Book).toStdString());
        core->addFriendList(list);
        auto waiter = std::make_shared<SyncWaiter>();
        list->addListener(waiter);
        QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
        QVERIFY(bookHolds(list, "First"));

        // Every card changed: the longest iteration of the core while it synchronises.
        QVERIFY(writeCards("Second"));
        waiter->statuses.clear();
        waiter->updated = 0;
        list->synchronizeFriendsFromServer();
        // The work of an iteration is judged by the processor time it took this thread, the core's: on a busy
        // machine the time it took in all also holds the other programs' turns on the processor. Parts of 250 cards
        // take 22 ms of it in the test build, 88 ms in the sanitizer build beside a busy process on each processor,
        // where they took 174 to 270 ms in all; every card in one iteration takes 356 ms of it in the test build.
        const auto threadMs = [] {
            timespec t{};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
        };
        double longest = 0;
        qint64 longestWall = 0;
        QElapsedTimer ceiling, step;
        ceiling.start();
        while (!waiter->finished() && ceiling.elapsed() < 180000) {
            const double from = threadMs();
            step.start();
            core->iterate();
            longestWall = std::max(longestWall, step.elapsed());
            longest = std::max(longest, threadMs() - from);
            QThread::msleep(5);
        }
        QVERIFY(waiter->finished());
        QCOMPARE(waiter->statuses.back(), FriendList::SyncStatus::Successful);
        qInfo("the longest iteration of the core took its thread %.0f ms of the processor, %lld ms in all", longest,
              longestWall);
        QVERIFY2(longest < LongestStepMs,
                 qPrintable(QStringLiteral("the core's thread was held %1 ms").arg(longest, 0, 'f', 0)));
        // And no iteration waits long for something else (the book's worker, the disk): a ceiling a busy machine's
        // turns of other programs stay well under.
        QVERIFY2(longestWall < 1000,
                 qPrintable(QStringLiteral("an iteration of the core took %1 ms in all").arg(longestWall)));
        QCOMPARE(waiter->updated, Cards);
        QVERIFY(bookHolds(list, "Second"));

        // Changed again, and the core stopped once the application has begun.
        QVERIFY(writeCards("Third"));
        waiter->statuses.clear();
        waiter->updated = 0;
        list->synchronizeFriendsFromServer();
        QVERIFY(iterateUntil(
                {core}, [&] { return waiter->updated > 0 || waiter->finished(); }, 180000));
        QVERIFY2(!waiter->finished() && waiter->updated < Cards, "the cards were applied in one step");
        list->removeListener(waiter);
        core->stop();
        list.reset();
        core.reset();
        core = start();
        QVERIFY(core);
        list = bulkBook(core);
        QVERIFY(list);
        int kept = 0;
        for (const auto &f : list->getFriends())
            kept += f->getOrganization() == "Third";
        QVERIFY2(kept > 0 && kept < Cards, qPrintable(QString::number(kept)));
        waiter = std::make_shared<SyncWaiter>();
        list->addListener(waiter);
        QVERIFY2(sync(core, list, waiter), waiter->message.c_str());
        QCOMPARE(waiter->created, 0);
        QCOMPARE(waiter->updated, Cards - kept);
        QVERIFY(bookHolds(list, "Third"));
        list->removeListener(waiter);
        core->stop();
        for (int i = 0; i < Cards; ++i)
            QFile::remove(folder + QStringLiteral("/bulk%1.vcf").arg(i, 5, 10, QLatin1Char('0')));
    }
};

QTEST_GUILESS_MAIN(TalvioRadicaleTest)
#include "tst_talvio_radicale.moc"
