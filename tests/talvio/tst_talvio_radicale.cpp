// CardDAV synchronisation of the SIP core against radicale, a CardDAV server written by others (the Debian package),
// started by the test on 127.0.0.1 with its own configuration, users and storage in a temporary folder. Contacts are
// created, changed and deleted on each side; the test's own HTTP client plays the other CardDAV client.
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {

constexpr const char *Book = "/user/contacts/";

struct SyncWaiter : FriendListListener {
    std::vector<FriendList::SyncStatus> statuses;
    std::string message;
    int created = 0, deleted = 0;
    void onSyncStatusChanged(const std::shared_ptr<FriendList> &, FriendList::SyncStatus status,
                             const std::string &m) override {
        statuses.push_back(status);
        message = m;
    }
    void onContactCreated(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &) override { ++created; }
    void onContactDeleted(const std::shared_ptr<FriendList> &, const std::shared_ptr<Friend> &) override { ++deleted; }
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
    QProcess mRadicale;
    QString mBase; // http://127.0.0.1:<port>
    QNetworkAccessManager mNetwork;

    std::shared_ptr<Core> newCore(const QString &name) {
        auto core = Factory::get()->createCore(mDir.filePath(name).toStdString(),
                                               mDir.filePath("talviorc-factory").toStdString(), nullptr);
        core->getConfig()->setString("storage", "uri", mDir.filePath(name + ".db").toStdString());
        if (core->start() != 0) qWarning("the core did not start");
        core->addAuthInfo(Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "127.0.0.1"));
        return core;
    }

    bool sync(const std::shared_ptr<Core> &core, const std::shared_ptr<FriendList> &list,
              const std::shared_ptr<SyncWaiter> &waiter) {
        waiter->statuses.clear();
        list->synchronizeFriendsFromServer();
        return iterateUntil(
                       {core}, [&] { return waiter->finished(); }, 60000) &&
               waiter->statuses.back() == FriendList::SyncStatus::Successful;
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
        const QString storage = mDir.filePath("radicale");
        QVERIFY(QDir().mkpath(storage + "/collection-root/user/contacts"));
        QFile props(storage + "/collection-root/user/contacts/.Radicale.props");
        QVERIFY(props.open(QIODevice::WriteOnly));
        props.write("{\"tag\": \"VADDRESSBOOK\"}");
        props.close();
        QFile users(mDir.filePath("users"));
        QVERIFY(users.open(QIODevice::WriteOnly));
        users.write("user:secret\n");
        users.close();
        QFile config(mDir.filePath("radicale.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("[server]\nhosts = 127.0.0.1:0\n"
                                    "[auth]\ntype = htpasswd\nhtpasswd_filename = %1\nhtpasswd_encryption = plain\n"
                                    "realm = contacts\n"
                                    "[rights]\ntype = owner_only\n"
                                    "[storage]\nfilesystem_folder = %2\n"
                                    "[web]\ntype = none\n"
                                    "[logging]\nlevel = info\n")
                             .arg(users.fileName(), storage)
                             .toUtf8());
        config.close();

        // radicale logs (into a file: nothing has to drain a pipe while the core synchronises) which port the
        // system gave it.
        const QString log = mDir.filePath("radicale.log");
        mRadicale.setProgram(radicale);
        mRadicale.setArguments({"--config", config.fileName()});
        mRadicale.setProcessChannelMode(QProcess::MergedChannels);
        mRadicale.setStandardOutputFile(log);
        mRadicale.start();
        QVERIFY2(mRadicale.waitForStarted(), qPrintable(mRadicale.errorString()));
        const QRegularExpression listening(QStringLiteral("Listening on '\\[?127\\.0\\.0\\.1\\]?:(\\d+)'"));
        QString output;
        QElapsedTimer timer;
        timer.start();
        while (mBase.isEmpty() && timer.elapsed() < 20000 && mRadicale.state() == QProcess::Running) {
            QTest::qWait(100);
            QFile file(log);
            if (file.open(QIODevice::ReadOnly)) output = QString::fromUtf8(file.readAll());
            const auto match = listening.match(output);
            if (match.hasMatch()) mBase = QStringLiteral("http://127.0.0.1:%1").arg(match.captured(1));
        }
        QVERIFY2(!mBase.isEmpty(), qPrintable(output));
        QCOMPARE(request("PROPFIND", Book, {}, nullptr, "0"), 207);
    }

    void cleanupTestCase() {
        if (mRadicale.state() == QProcess::NotRunning) return;
        mRadicale.terminate();
        if (!mRadicale.waitForFinished(10000)) mRadicale.kill();
    }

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

    // A SIP account of the same host, whose credentials were added before the address book's: the address book's are
    // the ones sent (the account's were sent before and refused).
    void sipAccountOfTheSameHost() {
        auto core = Factory::get()->createCore(mDir.filePath("radicale-account").toStdString(),
                                               mDir.filePath("talviorc-factory").toStdString(), nullptr);
        core->getConfig()->setString("storage", "uri", mDir.filePath("radicale-account.db").toStdString());
        QCOMPARE(core->start(), 0);
        auto params = core->createAccountParams();
        QCOMPARE(params->setIdentityAddress(Factory::get()->createAddress("sip:erin@127.0.0.1")), 0);
        params->enableRegister(false);
        auto account = core->createAccount(params);
        QCOMPARE(core->addAccount(account), 0);
        core->addAuthInfo(Factory::get()->createAuthInfo("erin", "", "sip-secret", "", "127.0.0.1", "127.0.0.1"));
        core->addAuthInfo(Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "127.0.0.1"));
        auto list = core->createFriendList();
        list->setType(FriendList::Type::CardDAV);
        list->setUri((mBase + Book).toStdString());
        core->addFriendList(list);
        auto waiter = std::make_shared<SyncWaiter>();
        list->addListener(waiter);
        QVERIFY(sync(core, list, waiter));
        list->removeListener(waiter);
        core->stop();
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
};

QTEST_GUILESS_MAIN(TalvioRadicaleTest)
#include "tst_talvio_radicale.moc"
