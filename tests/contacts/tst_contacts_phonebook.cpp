// The PBX phonebook service against a directory server of the test on 127.0.0.1 and a real SIP core: the phonebook
// mirrored into the friend list "remote_phonebook", its cache, the refused documents, the team directory, its
// filter and search, and the reading of dialog-info bodies.
#include "common/LoopbackHttpServer.hpp"
#include "common/NamesInTheirOrder.hpp"
#include "contacts/ContactsTestSupport.hpp"
#include "contacts/RemotePhonebookSync.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/talvio.hh"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <clocale>
#include <mutex>
#include <thread>

namespace {

// Three entries of which two count. The first holds two numbers, one padded with blanks that must
// be trimmed; the second has its child elements in lower case; the third has no number and is
// dropped. Hence the count of 2 and the two friends that the tests expect.
const QByteArray Phonebook = R"(<?xml version="1.0" encoding="UTF-8"?>
<YealinkIPPhoneDirectory>
  <DirectoryEntry><Name>Zoe Park</Name><Telephone>201</Telephone><Telephone> 0601020304 </Telephone></DirectoryEntry>
  <DirectoryEntry><name>Anna Bell</name><telephone>202</telephone></DirectoryEntry>
  <DirectoryEntry><name>No Number</name></DirectoryEntry>
</YealinkIPPhoneDirectory>)";

// Four entries of which three become rows, since Carl Desk's number is just a blank. Zoe stands
// first here and last in the sorted rows, so an unsorted list would show. Her extension is the
// first of her two numbers, 201. The photos are a path relative to the directory, a local file and
// a picture on another host.
const QByteArray Team = R"(<?xml version="1.0"?>
<XXXIPPhoneDirectory>
  <DirectoryEntry><Name>Zoe Park</Name><Telephone>201</Telephone><Telephone>299</Telephone>
    <Photo>/avatars/zoe.png</Photo></DirectoryEntry>
  <DirectoryEntry><Name>Anna Bell</Name><Telephone>202</Telephone><Photo>file:///etc/passwd</Photo></DirectoryEntry>
  <DirectoryEntry><Name>Bob Stone</Name><Telephone>203</Telephone><Photo>http://elsewhere.test/b.png</Photo>
  </DirectoryEntry>
  <DirectoryEntry><Name>Carl Desk</Name><Telephone> </Telephone></DirectoryEntry>
</XXXIPPhoneDirectory>)";

// Serves the documents it holds by path, or moves them elsewhere (302); records the requests.
class DirectoryServer {
public:
    // The handler copies what the answer needs while it holds the mutex and sends after the inner
    // block has released it, so a slow client does not block set(), move() or requests() in the
    // test.
    DirectoryServer() {
        mServer.start([this](int connection) {
            const loopback::HttpRequest request = loopback::readHttpRequest(connection);
            QByteArray body, moved;
            bool found = false;
            {
                std::lock_guard lock(mMutex);
                // Recorded before the answer goes out: once a client has its answer, its request
                // is already counted in requests(). The reverse does not hold, so a test that has
                // seen a new request must still wait for the effect of the answer.
                mRequests.append(request);
                // Asked apart from value(), which gives an empty array both for an unknown path
                // and for a document set empty. The first is answered 404, the second 200 with an
                // empty body.
                found = mDocuments.contains(request.path);
                body = mDocuments.value(request.path);
                moved = mMoves.value(request.path);
            }
            // A move wins over a document held at the same path.
            if (!moved.isEmpty())
                loopback::sendHttpResponse(connection, "HTTP/1.1", "302 Found", "Location: " + moved + "\r\n",
                                           "text/plain", {});
            else
                loopback::sendHttpResponse(connection, "HTTP/1.1", found ? "200 OK" : "404 Not Found", "",
                                           "application/xml", body);
        });
    }
    // Replaces the document held at that path, so the next request gets the new one; tests change
    // documents while the server runs.
    void set(const QByteArray &path, const QByteArray &body) {
        std::lock_guard lock(mMutex);
        mDocuments.insert(path, body);
    }
    // A move stays for the life of the server, as nothing here takes one back. Use a path that no
    // other test reads.
    void move(const QByteArray &path, const QByteArray &location) {
        std::lock_guard lock(mMutex);
        mMoves.insert(path, location);
    }
    // Gives copies, in the order received, of the requests whose path matches exactly. A list
    // taken earlier does not grow, so tests ask again to see new requests.
    QList<loopback::HttpRequest> requests(const QByteArray &path) {
        std::lock_guard lock(mMutex);
        QList<loopback::HttpRequest> out;
        for (const auto &r : mRequests)
            if (r.path == path) out.append(r);
        return out;
    }
    int port() const { return mServer.port(); }
    void stop() { mServer.stop(); }

private:
    // Guards the two hashes and the request list, which the connection handler and the test both
    // use.
    std::mutex mMutex;
    QHash<QByteArray, QByteArray> mDocuments;
    QHash<QByteArray, QByteArray> mMoves;
    QList<loopback::HttpRequest> mRequests;
    // Declared last and so destroyed first, while the mutex and the containers that its handler
    // uses still exist.
    loopback::TcpServer mServer;
};

} // namespace

// The tests share one SIP core, one directory server and one cache folder, and Qt Test runs them
// in the order declared. That order matters: the first download fills the cache that later tests
// start from, and serverDownKeepsTheCache() destroys the server, so a test placed after it must
// not touch mServer. A test that changes a served document or a configuration value needed later
// has to put it back.
class TestContactsPhonebook : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    contactstest::SipCoreThread mSip;
    // Held by pointer so that a test can take the server down with reset() while the rest of the
    // fixture goes on.
    std::unique_ptr<DirectoryServer> mServer = std::make_unique<DirectoryServer>();
    // Read once, after mServer is constructed (members are initialised in the order declared). It
    // stays valid for cachePath() when the server is gone.
    int mPort = mServer->port();

    // Name and numbers of each friend of the list "remote_phonebook", in order.
    QStringList phonebookFriends() {
        // Filled on the SIP-core thread, where the friend list is read, and returned when run() is
        // done with it. One friend reads like "Zoe Park:201,0601020304", which checks the order of
        // the numbers as well.
        QStringList out;
        mSip.run([&]() {
            for (const auto &f : ToolModel::getFriendList("remote_phonebook")->getFriends()) {
                QStringList numbers;
                for (const auto &n : f->getPhoneNumbers())
                    numbers << Utils::fromCoreString(n);
                out << Utils::fromCoreString(f->getName()) + ":" + numbers.join(',');
            }
        });
        return out;
    }
    QString cachePath() const {
        // The cache file is named by the SHA-256 of the encoded address, so each phonebook address
        // has a file of its own. This text must stay identical to the address in the configuration
        // of initTestCase(), or the tests look for another file.
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/phonebook.xml").arg(mPort));
        return RemotePhonebookSync::cacheFolder() + "/" +
               QCryptographicHash::hash(url.toEncoded(QUrl::FullyEncoded), QCryptographicHash::Sha256).toHex() +
               ".json";
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        // Qt takes its cache location on Linux from this variable. It is set before the core
        // starts and before a sync object exists, so that the cache goes to the temporary
        // directory and not to that of the user.
        qputenv("XDG_CACHE_HOME", mDir.filePath("cache").toUtf8());
        QVERIFY(mPort > 0);
        // Text before an XML declaration is an error to a strict parser. The phonebook must be
        // read all the same, and the cache must keep the body with this text in front.
        mServer->set("/phonebook.xml", "Leading junk\n" + Phonebook);
        mServer->set("/team.xml", Team);
        // Phonebook and team directory both come from the one server, as arg() replaces both
        // places of %1. The odd blanks and the empty part in the slots and the access code are on
        // purpose: featureConfiguration() checks how they are read.
        const QByteArray configuration =
                QStringLiteral("[app]\nremote_phonebook_url=http://127.0.0.1:%1/phonebook.xml\n"
                               "service_domain=127.0.0.1\nprovisioning_username=tenant\n"
                               "provisioning_password=secret\n"
                               "[brevane_blf]\nenabled=1\ndirectory_url=http://127.0.0.1:%1/"
                               "team.xml\ntenant_code=acme\nsip_domain=pbx.test\n"
                               "[brevane_dnd]\nenabled=1\nenable_code=*78\n"
                               "[brevane_parking]\nenabled=1\npark_code_prefix=*85\n"
                               "pickup_code_prefix=*86\nslots=1, 2,,2 \n"
                               "[brevane_voicemail]\nenabled=1\naccess_code= *97 \n")
                        .arg(mPort)
                        .toUtf8();
        QVERIFY(mSip.start(mDir, configuration));
    }
    void cleanupTestCase() {
        // Does nothing when serverDownKeepsTheCache() has already destroyed the server; it matters
        // when tests are run singly.
        mServer.reset();
        QVERIFY(mSip.stop());
    }

    // The phonebook is downloaded once, mirrored into the friend list and cached; the next attempt within the hour
    // downloads nothing, and a new start loads the cached document at once.
    void phonebookDownloadedCachedAndThrottled() {
        // Needs the cache still empty, so it has to stay the first test that starts a sync object;
        // otherwise the start would load a cached document and the request count would be 0.
        RemotePhonebookSync sync;
        // The spy exists before the start, so the signal cannot be missed.
        QSignalSpy applied(&sync, &RemotePhonebookSync::phonebookApplied);
        sync.onCoreStartedChanged(true);
        QVERIFY(applied.wait(10000));
        // The signal carries the number of friends applied: 2, without the entry that has no
        // number.
        QCOMPARE(applied.last().at(0).toInt(), 2);
        QCOMPARE(phonebookFriends(), (QStringList{"Zoe Park:201,0601020304", "Anna Bell:202"}));
        const auto requests = mServer->requests("/phonebook.xml");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].header("User-Agent"), QByteArray("Brevane PBX remote phonebook"));
        QCOMPARE(requests[0].header("Accept"), QByteArray("application/xml, text/xml;q=0.9"));
        // The credential is sent because the service domain of the configuration is the host of
        // this server.
        QCOMPARE(requests[0].header("Authorization"), "Basic " + QByteArray("tenant:secret").toBase64());
        // The cache holds the body as received and the attempt.
        QFile cache(cachePath());
        QVERIFY(cache.open(QIODevice::ReadOnly));
        const QJsonObject object = QJsonDocument::fromJson(cache.readAll()).object();
        QCOMPARE(QByteArray::fromBase64(object.value("xml").toString().toLatin1()), "Leading junk\n" + Phonebook);
        QVERIFY(object.value("attempt").toDouble() > 0);
        // Throttled: the timer takes the rest of the hour.
        sync.fetchPhonebook(false);
        // That something does not happen cannot be waited for; the pause gives an unwanted request
        // time to arrive before the count is checked.
        QTest::qWait(300);
        QCOMPARE(mServer->requests("/phonebook.xml").size(), 1);
        // The interval is in milliseconds. An hour is 3,600,000 and the check asks for more than
        // 3,500,000, which leaves 100 seconds for the time gone by since the download.
        QVERIFY(sync.phonebookTimer.interval() > 3500 * 1000);

        // A second object stands for a new start of the program: it shares no memory with the
        // first and knows the phonebook through the cache file. The signal must come while the
        // server still counts one request.
        RemotePhonebookSync restarted;
        QSignalSpy reloaded(&restarted, &RemotePhonebookSync::phonebookApplied);
        restarted.onCoreStartedChanged(true);
        QVERIFY(reloaded.wait(10000));
        QTest::qWait(300);
        QCOMPARE(mServer->requests("/phonebook.xml").size(), 1);
    }

    // Refused documents, an oversized one and a server that is down leave the friend list and the cache as they
    // were; a forced download of a good document replaces both.
    void badDocumentsKeepTheCache() {
        RemotePhonebookSync sync;
        QSignalSpy applied(&sync, &RemotePhonebookSync::phonebookApplied);
        sync.onCoreStartedChanged(true);
        QVERIFY(applied.wait(10000)); // the cached document
        coretest::MessageLog::install();
        // The cached body is kept here in its Base64 form; the check further down compares it with
        // the same form.
        const QByteArray before = [&] {
            QFile f(cachePath());
            f.open(QIODevice::ReadOnly);
            return QJsonDocument::fromJson(f.readAll()).object().value("xml").toString().toLatin1();
        }();
        // Serves the body, forces a download and waits for the expected log line. The forced fetch
        // has to get past the hourly limit, and exactly one request more shows that a refused
        // document is not asked for again by the time of the log line.
        auto attempt = [&](const QByteArray &body, const QString &logged) {
            mServer->set("/phonebook.xml", body);
            const int requests = mServer->requests("/phonebook.xml").size();
            sync.fetchPhonebook(true);
            QVERIFY(QTest::qWaitFor(
                    [&] { return coretest::MessageLog::contains(coretest::MessageLog::take(), logged); }, 10000));
            QCOMPARE(mServer->requests("/phonebook.xml").size(), requests + 1);
        };
        // An entity that would expand to a name: the document has to be refused as a whole, not
        // read with the entity left out.
        attempt(QByteArray("<?xml version='1.0'?><!DOCTYPE x [<!ENTITY e 'Eve'>]><YealinkIPPhoneDirectory>"
                           "<DirectoryEntry><Name>&e;</Name><Telephone>1</Telephone></DirectoryEntry>"
                           "</YealinkIPPhoneDirectory>"),
                "Directory entities are not supported.");
        // The entry is well formed and complete, so the unknown root element alone is the reason
        // for the refusal.
        attempt(QByteArray("<Directory><DirectoryEntry><Name>A</Name><Telephone>1</Telephone></DirectoryEntry>"
                           "</Directory>"),
                "Unexpected directory document.");
        // Well formed, with 5,242,880 blanks inside a known root, so size is the sole ground for
        // refusal. It is reported as a failed download, not as a bad document.
        attempt("<YealinkIPPhoneDirectory>" + QByteArray(5 * 1024 * 1024, ' ') + "</YealinkIPPhoneDirectory>",
                "Remote phonebook download failed");
        coretest::MessageLog::uninstall();
        QCOMPARE(phonebookFriends(), (QStringList{"Zoe Park:201,0601020304", "Anna Bell:202"}));
        QFile cache(cachePath());
        QVERIFY(cache.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(cache.readAll()).object().value("xml").toString().toLatin1(), before);

        // A good document with an entry swapped rebuilds the list.
        mServer->set("/phonebook.xml", "<YealinkIPPhoneDirectory><DirectoryEntry><Name>Anna Bell</Name><Telephone>202"
                                       "</Telephone></DirectoryEntry></YealinkIPPhoneDirectory>");
        applied.clear();
        sync.fetchPhonebook(true);
        // Polls the friend list itself, as the rebuild takes place on the SIP-core thread some
        // time after the fetch.
        QVERIFY(QTest::qWaitFor([&] { return phonebookFriends() == QStringList{"Anna Bell:202"}; }, 10000));
    }

    // The team directory: rows in name order with their addresses, pictures only from the directory's own host,
    // the filter of the team view and the team search of the search fields.
    void teamDirectory() {
        // Rows appear some time after the start, so both the row count and the end of loading are
        // awaited before roles are read.
        RemotePhonebookSync sync;
        sync.onCoreStartedChanged(true);
        QVERIFY(QTest::qWaitFor([&] { return sync.rowCount() == 3; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return !sync.getBlfLoading(); }, 5000));
        auto role = [&](int row, int r) { return sync.data(sync.index(row), r); };
        QCOMPARE(role(0, RemotePhonebookSync::NameRole).toString(), QStringLiteral("Anna Bell"));
        QCOMPARE(role(1, RemotePhonebookSync::NameRole).toString(), QStringLiteral("Bob Stone"));
        // Row 2 is Zoe, listed first in the document: the rows are sorted by name.
        QCOMPARE(role(2, RemotePhonebookSync::ExtensionRole).toString(), QStringLiteral("201"));
        // Built from extension, tenant code and SIP domain: 201, acme and pbx.test. The search
        // result below has the address without the tenant code.
        QCOMPARE(role(2, RemotePhonebookSync::BlfAddressRole).toString(), QStringLiteral("sip:201-acme@pbx.test"));
        // The relative path in the document is resolved against the address of the directory.
        QCOMPARE(role(2, RemotePhonebookSync::AvatarSourceRole).toString(),
                 QStringLiteral("http://127.0.0.1:%1/avatars/zoe.png").arg(mPort));
        QCOMPARE(role(0, RemotePhonebookSync::AvatarSourceRole).toString(), QString()); // file: refused
        QCOMPARE(role(1, RemotePhonebookSync::AvatarSourceRole).toString(), QString()); // another host refused
        QCOMPARE(role(0, RemotePhonebookSync::StatusTextRole).toString(), QStringLiteral("Unavailable"));
        QCOMPARE(role(0, RemotePhonebookSync::StatusColorRole).value<QColor>(), QColor("#8a8f98"));
        QCOMPARE(mServer->requests("/team.xml").last().header("User-Agent"), QByteArray("Brevane PBX BLF directory"));

        // The text is trimmed and matched in any letter case. Text of blanks alone finds nobody,
        // rather than the whole team.
        const QVariantList found = sync.searchTeam(QStringLiteral(" zoe "));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].toMap().value("address").toString(), QStringLiteral("sip:201@pbx.test"));
        QVERIFY(sync.searchTeam(QStringLiteral("   ")).isEmpty());

        // The view filters the same members without taking rows out of the sync object itself:
        // "bo" leaves Bob Stone, and "busy" leaves none as no member is in a call.
        auto *view = sync.getTeamView();
        sync.setTeamFilter(QStringLiteral("bo"), QStringLiteral("all"));
        QCOMPARE(view->rowCount(), 1);
        sync.setTeamFilter(QString(), QStringLiteral("busy"));
        QCOMPARE(view->rowCount(), 0);

        // Favourites: the role follows, the configuration keeps them in text order.
        sync.toggleFavourite(QStringLiteral("203"));
        QVERIFY(role(1, RemotePhonebookSync::FavouriteRole).toBool());
        QVERIFY(QTest::qWaitFor(
                [&] {
                    std::string stored;
                    mSip.run([&]() {
                        stored = mSip.model()->getCore()->getConfig()->getString("brevane_ui", "favourite_extensions",
                                                                                 "");
                    });
                    return stored == "203";
                },
                5000));
        // The same call takes the favourite away again, so later tests find none stored.
        sync.toggleFavourite(QStringLiteral("203"));
        QVERIFY(!role(1, RemotePhonebookSync::FavouriteRole).toBool());

        // A refused team document keeps the rows.
        mServer->set("/team.xml", "<!DOCTYPE x><XXXIPPhoneDirectory/>");
        sync.refreshBlf();
        QVERIFY(QTest::qWaitFor([&] { return !sync.getBlfLoading(); }, 5000));
        // Loading has ended; the pause lets a late change of the rows show before they are
        // counted.
        QTest::qWait(100);
        QCOMPARE(sync.rowCount(), 3);
        mServer->set("/team.xml", Team);
    }

    // The team's members in the order of the contacts' search, the order of the language of LC_COLLATE, every script
    // in its place: in Russian the Cyrillic names first.
    void teamInTheLanguagesOrder_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("order");
        // One test row for each language, with the locale to set and the names in the order
        // expected under it.
        for (const auto &[language, locale, order] : namesorder::rows())
            QTest::newRow(language) << locale << order;
    }
    void teamInTheLanguagesOrder() {
        QFETCH(QString, locale);
        QFETCH(QStringList, order);
        // Copied, because the text that setlocale() returns may be overwritten by the next call.
        const std::string before = std::setlocale(LC_COLLATE, nullptr);
        // The locale belongs to the whole process and the served document to the whole fixture.
        // The guard puts both back on each way out, including the early return of a failed check.
        auto restore = qScopeGuard([&] {
            std::setlocale(LC_COLLATE, before.c_str());
            mServer->set("/team.xml", Team);
        });
        // A null result means that the locale is not installed. The test then fails instead of
        // comparing names in the order of some other language.
        if (!std::setlocale(LC_COLLATE, locale.toLatin1().constData()))
            QFAIL(qPrintable("the locale " + locale + " is missing (scripts/setup --tests generates it)"));
        // Names are taken in steps of 7 through the list: with ten names the indexes run 0, 7, 4,
        // 1, 8, 5, 2, 9, 6, 3. Since 7 is prime, each name comes once as long as their number is
        // no multiple of 7; otherwise some would repeat and others be missing. The numbers from
        // 300 on keep the extensions distinct.
        QByteArray team = "<?xml version=\"1.0\"?>\n<XXXIPPhoneDirectory>\n";
        // Listed in another order than the expected one.
        for (int i = 0; i < order.size(); ++i)
            team += "<DirectoryEntry><Name>" + order[(i * 7) % order.size()].toUtf8() + "</Name><Telephone>" +
                    QByteArray::number(300 + i) + "</Telephone></DirectoryEntry>\n";
        mServer->set("/team.xml", team + "</XXXIPPhoneDirectory>");
        RemotePhonebookSync sync;
        sync.onCoreStartedChanged(true);
        // The team has to be complete and loading over before the order is read, or a half-filled
        // list could be compared.
        QVERIFY(QTest::qWaitFor([&] { return sync.rowCount() == order.size() && !sync.getBlfLoading(); }, 10000));
        QStringList names;
        for (int row = 0; row < sync.rowCount(); ++row)
            names << sync.data(sync.index(row), RemotePhonebookSync::NameRole).toString();
        QCOMPARE(names, order);
    }

    // The members' pictures that the team directory names are downloaded and kept, each as a file of its own: a
    // refresh that brings the same picture changes nothing, a changed picture gets a new file (the old one goes),
    // what is not a picture (or is too large) leaves the one kept, and the picture of a member who has none any more
    // goes. Large pictures are kept small.
    void teamPicturesKept() {
        // PNG keeps colours exactly, so the colour filled in can be compared after the picture has
        // been stored and read back.
        auto png = [](const QColor &colour, QSize size) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        // Takes the file address that lookup() gives and returns the colour at the centre of the
        // picture, or an empty text when there is no readable picture. The centre is far from
        // edges that scaling might blend.
        auto shown = [](const QString &address) {
            const QImage image(QUrl(address).toLocalFile());
            return image.isNull() ? QString() : image.pixelColor(image.width() / 2, image.height() / 2).name();
        };
        const auto restore = qScopeGuard([this]() {
            mServer->set("/team.xml", Team);
            mServer->set("/avatars/zoe.png", {});
        });
        // Has to be served before the sync object starts, which asks for the picture once the team
        // directory has been read.
        mServer->set("/avatars/zoe.png", png(Qt::red, {40, 40}));
        RemotePhonebookSync sync;
        TeamPictureStore *pictures = sync.getTeamPictures();
        QVERIFY(pictures);
        sync.onCoreStartedChanged(true);
        QVERIFY(QTest::qWaitFor([&] { return !pictures->lookup(QStringLiteral("201")).isEmpty(); }, 10000));
        const QString first = pictures->lookup(QStringLiteral("201"));
        QCOMPARE(shown(first), QStringLiteral("#ff0000"));
        // Masks the rights of group and others and expects none of them: the kept picture is for
        // its owner alone.
        QCOMPARE(QFile::permissions(QUrl(first).toLocalFile()) &
                         (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // Only Zoe's picture is a web picture of the directory's host.
        QCOMPARE(pictures->lookup(QStringLiteral("202")), QString());
        QCOMPARE(pictures->lookup(QStringLiteral("203")), QString());

        // Returns once the server has recorded another request for the picture. The answer may
        // still be on its way then, so callers wait or poll before they check its effect.
        auto refreshed = [&]() {
            const int before = mServer->requests("/avatars/zoe.png").size();
            pictures->refresh();
            return QTest::qWaitFor([&] { return mServer->requests("/avatars/zoe.png").size() > before; }, 10000);
        };
        // Made after the first picture is in place, so that it counts later changes alone. The
        // refresh that brings the same bytes must leave it at 0.
        QSignalSpy changed(pictures, &TeamPictureStore::picturesChanged);
        QVERIFY(refreshed());
        QTest::qWait(300);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(pictures->lookup(QStringLiteral("201")), first);

        // Wider than the largest side kept, 256: 600 by 300 becomes 256 by 128, with the
        // proportions held.
        mServer->set("/avatars/zoe.png", png(Qt::blue, {600, 300}));
        QVERIFY(refreshed());
        QTRY_COMPARE(changed.count(), 1);
        const QString second = pictures->lookup(QStringLiteral("201"));
        // A changed picture has a new file name and so a new address, by which a user of the
        // address can tell that the picture changed.
        QVERIFY(second != first);
        QCOMPARE(shown(second), QStringLiteral("#0000ff"));
        QCOMPARE(QImage(QUrl(second).toLocalFile()).size(), QSize(256, 128));
        QVERIFY(!QFile::exists(QUrl(first).toLocalFile()));

        // Two bodies that must be refused: plain text, and a real PNG with too long a side, 5000,
        // although it has few bytes. The 600 by 300 picture above was accepted and scaled down;
        // this one must not replace it.
        for (const QByteArray &body : {QByteArray("not a picture"), png(Qt::green, {5000, 10})}) {
            mServer->set("/avatars/zoe.png", body);
            QVERIFY(refreshed());
            QTest::qWait(300);
            QCOMPARE(pictures->lookup(QStringLiteral("201")), second);
        }
        // A new start takes the pictures kept.
        {
            // The server still hands out the refused picture of 5000 by 10, so the blue one found
            // here can come from nothing but the files kept.
            RemotePhonebookSync again;
            again.onCoreStartedChanged(true);
            QVERIFY(QTest::qWaitFor([&] { return again.rowCount() == 3; }, 10000));
            QCOMPARE(again.getTeamPictures()->lookup(QStringLiteral("201")), second);
        }

        // Zoe stays in the team without a Photo element. It is the missing picture, not a missing
        // member, that must take the file away.
        QByteArray withoutPicture = Team;
        withoutPicture.replace("<Photo>/avatars/zoe.png</Photo>", "");
        mServer->set("/team.xml", withoutPicture);
        // Read before the refresh, so that the change cannot slip by between the request and the
        // wait.
        const int revision = pictures->getRevision();
        sync.refreshBlf();
        QVERIFY(QTest::qWaitFor([&] { return pictures->getRevision() > revision; }, 10000));
        QCOMPARE(pictures->lookup(QStringLiteral("201")), QString());
        QVERIFY(!QFile::exists(QUrl(second).toLocalFile()));
    }

    // A large team's pictures from a slow server: a few are downloaded at a time and each one's time-out counts from
    // when it is sent, so that every member's picture is kept, none timed out while waiting behind the others.
    void teamPicturesFromSlowServer() {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray picture;
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Atomic, as connections may be served at the same time. They hold the requests now being
        // served, the highest number of those seen, and the total.
        std::atomic<int> inFlight{0}, most{0}, served{0};
        loopback::TcpServer server(128);
        server.start([&](int connection) {
            loopback::readHttpRequest(connection);
            const int now = ++inFlight;
            // Raises the maximum without a lock. When another thread stored a value first, the
            // exchange fails and loads it into seen: with now 3 and seen 2, a stored 4 makes seen
            // 4, and the loop ends without lowering the maximum.
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            // Lowered before the answer is sent. The client starts its next download after an
            // answer, so the finished request cannot be counted together with its successor and
            // push the maximum over the limit.
            --inFlight;
            ++served;
            loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", "", "image/png", picture);
        });
        // Declared after the server and the counters, so the server stops before they go, also
        // when a check returns early. The store and its folder are declared later still and are
        // gone by then.
        const auto stop = qScopeGuard([&]() { server.stop(); });
        QTemporaryDir root;
        // The store is used by itself here: members are handed to it directly, and this server
        // answers whatever path is asked with the picture.
        TeamPictureStore store(root.path());
        // Some 14 rounds of Qt's six connections to a host would take 3.5 s.
        store.findChild<BoundedNetworkAccessManager *>()->setRequestTimeoutMs(2000);
        // Together with the 250 ms for each answer, this number has to keep the queue longer than
        // the time-out of 2000 ms. With fewer members or quicker answers, a time-out counted from
        // the queueing would pass unnoticed.
        constexpr int Members = 80;
        QHash<QString, QString> pictures;
        for (int i = 0; i < Members; ++i)
            pictures.insert(QString::number(100 + i),
                            QStringLiteral("http://127.0.0.1:%1/p/%2.png").arg(server.port()).arg(i));
        // The directory address names the same host and port as the pictures, since pictures from
        // elsewhere are not taken. No team document is read from it in this test.
        store.setMembers(QStringLiteral("http://127.0.0.1:%1/team.xml").arg(server.port()), pictures);
        auto kept = [&]() {
            int count = 0;
            for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
                count += store.lookup(it.key()).isEmpty() ? 0 : 1;
            return count;
        };
        QVERIFY2(QTest::qWaitFor([&] { return kept() == Members; }, 30000),
                 qPrintable(QStringLiteral("%1 of %2 pictures kept, %3 served").arg(kept()).arg(Members).arg(served)));
        // Read after the last picture is kept, when the maximum can no longer rise.
        QVERIFY(most <= TeamPictureStore::MaxDownloadsInFlight);
    }

    // What the configuration gives the feature codes and the voicemail indicator.
    void featureConfiguration() {
        RemotePhonebookSync sync;
        QSignalSpy parking(&sync, &RemotePhonebookSync::parkingConfigurationChanged);
        sync.onCoreStartedChanged(true);
        QVERIFY(parking.wait(10000));
        // The configured "1, 2,,2 " is split at the commas and trimmed; the empty part is dropped
        // while the repeated slot stays.
        QCOMPARE(sync.getParkingSlots(), (QStringList{"1", "2", "2"}));
        QVERIFY(sync.getParkingAvailable());
        QVERIFY(!sync.getDndAvailable()); // no disable code
        QVERIFY(sync.getVoicemailEnabled());
        QCOMPARE(sync.getVoicemailAccessCode(), QStringLiteral("*97"));
        QSignalSpy transfer(&sync, &RemotePhonebookSync::transferCurrentCallRequested);
        // The slot is trimmed and appended to the park prefix: *85 and 2 give *852. Slot 10 is not
        // configured, so that call asks for no transfer and one signal remains.
        sync.parkCurrentCall(QStringLiteral(" 2 "));
        sync.parkCurrentCall(QStringLiteral("10"));
        QCOMPARE(transfer.size(), 1);
        QCOMPARE(transfer[0][0].toString(), QStringLiteral("*852"));
    }

    // The error column holds the exact reason, an empty text when the document is accepted, or "*"
    // for a reason that need not have particular wording, as when the XML itself is broken.
    void directoryDocuments_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("entries"); // name|numbers|photo
        QTest::addColumn<QString>("error");
        QTest::newRow("good") << Phonebook << QStringList{"Zoe Park|201,0601020304|", "Anna Bell|202|"} << QString();
        QTest::newRow("no declaration")
                << QByteArray("<YealinkIPPhoneDirectory><DirectoryEntry><Name>A</Name><Telephone>1</Telephone>"
                              "</DirectoryEntry></YealinkIPPhoneDirectory>")
                << QStringList{"A|1|"} << QString();
        // A document type is enough for the refusal, even when it declares no entity.
        QTest::newRow("document type")
                << QByteArray("<?xml version='1.0'?><!DOCTYPE YealinkIPPhoneDirectory><YealinkIPPhoneDirectory/>")
                << QStringList{} << QStringLiteral("Directory entities are not supported.");
        // The root must match in letter case; a different case makes it an unknown document.
        QTest::newRow("root in another case") << QByteArray("<yealinkipphonedirectory/>") << QStringList{}
                                              << QStringLiteral("Unexpected directory document.");
        // The entry element must match in letter case too, but here a mismatch is no error: the
        // entry is passed over and the directory is read as empty.
        QTest::newRow("entry in another case")
                << QByteArray("<YealinkIPPhoneDirectory><directoryentry><Name>A</Name><Telephone>1</Telephone>"
                              "</directoryentry></YealinkIPPhoneDirectory>")
                << QStringList{} << QString();
        // Inside an entry the names of the elements match in any case. " 101 " and "101" are one
        // number once trimmed, the empty Telephone adds none, and of the two pictures the later
        // AvatarUrl, p2, is the one read.
        QTest::newRow("numbers trimmed and once")
                << QByteArray("<YealinkIPPhoneDirectory><DirectoryEntry><NAME>A</NAME><telephone> 101 </telephone>"
                              "<Telephone>101</Telephone><Telephone/><photo>p1</photo><AvatarUrl>p2</AvatarUrl>"
                              "</DirectoryEntry></YealinkIPPhoneDirectory>")
                << QStringList{"A|101|p2"} << QString();
        // A name may hold text alone. The element inside it makes the whole document fail, so not
        // even a partial entry comes back.
        QTest::newRow("element inside a name")
                << QByteArray("<YealinkIPPhoneDirectory><DirectoryEntry><Name>A<b/></Name><Telephone>1</Telephone>"
                              "</DirectoryEntry></YealinkIPPhoneDirectory>")
                << QStringList{} << QStringLiteral("*");
        QTest::newRow("empty") << QByteArray() << QStringList{} << QStringLiteral("*");
    }
    void directoryDocuments() {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, entries);
        QFETCH(QString, error);
        QString reason;
        QStringList read;
        // The call in the loop header runs once, before the first pass, and sets the reason by
        // reference; the reason is therefore complete when it is checked after the loop, even if
        // there were no entries.
        for (const auto &e : RemotePhonebookSync::readDirectory(document, reason))
            read << e.name + "|" + e.telephones.join(',') + "|" + e.photo;
        QCOMPARE(read, entries);
        if (error == QLatin1String("*"))
            QVERIFY(!reason.isEmpty());
        else
            QCOMPARE(reason, error);
    }

    void dialogStates_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("remoteUser");
        // Leaves dialog-info open: each row adds its dialogs and the closing tag, except the row
        // that tests a truncated body.
        const QByteArray head = "<?xml version='1.0'?><dialog-info xmlns='urn:ietf:params:xml:ns:dialog-info' "
                                "version='1' state='full' entity='sip:201-acme@pbx'>";
        // An early dialog towards the member is ringing. The remote user is the identity without
        // its scheme, in any letter case, and without the host: 0601.
        QTest::newRow("ringing")
                << head + "<dialog id='1' direction='recipient'><state>early</state><remote><identity>SIP:0601@pbx"
                          "</identity></remote></dialog></dialog-info>"
                << "ringing"
                << "0601";
        // Two dialogs at once: ringing goes before busy, whichever comes first. A proceeding
        // dialog with no direction counts as ringing.
        QTest::newRow("confirmed and early") << head + "<dialog id='1'><state>Confirmed</state></dialog><dialog id="
                                                       "'2'><state>proceeding</state></dialog></dialog-info>"
                                             << "ringing"
                                             << "";
        QTest::newRow("confirmed in capitals")
                << head + "<dialog id='1'><state>CONFIRMED</state></dialog></dialog-info>"
                << "busy"
                << "";
        // The state may also stand in an attribute of the dialog instead of an element of its own.
        QTest::newRow("state attribute") << head + "<dialog id='1' state='confirmed'/></dialog-info>"
                                         << "busy"
                                         << "";
        // An early dialog that the member started is a call being placed, so the member is busy
        // and not ringing.
        QTest::newRow("placing a call is no ringing")
                << head + "<dialog id='1' direction='initiator'><state>early</state></dialog></dialog-info>"
                << "busy"
                << "";
        QTest::newRow("terminated") << head + "<dialog id='1'><state>terminated</state></dialog></dialog-info>"
                                    << "available"
                                    << "";
        QTest::newRow("no dialog") << head + "</dialog-info>"
                                   << "available"
                                   << "";
        // The early state was already read when the text breaks off, yet the answer is unknown: a
        // body that is not whole gives no state.
        QTest::newRow("truncated") << head + "<dialog id='1'><state>early"
                                   << "unknown"
                                   << "";
        // Text before the declaration is skipped, a dialog without a state does not make the
        // member busy, and an identity with neither scheme nor host is taken as it stands.
        QTest::newRow("identity without scheme")
                << "junk" + head + "<dialog><remote><identity>bob</identity></remote></dialog></dialog-info>"
                << "available"
                << "bob";
        QTest::newRow("sips identity")
                << head + "<dialog><remote><identity>SIPS:bob@pbx.test</identity></remote></dialog></dialog-info>"
                << "available"
                << "bob";
        // Nothing stands before the at sign, so cutting there would leave an empty user; the text
        // is kept whole.
        QTest::newRow("identity starting with an at sign")
                << head + "<dialog><remote><identity>@host</identity></remote></dialog></dialog-info>"
                << "available"
                << "@host";
    }
    // State and remote user are read by two separate functions, so each row checks that both cope
    // with the same body.
    void dialogStates() {
        QFETCH(QByteArray, body);
        QFETCH(QString, state);
        QFETCH(QString, remoteUser);
        QCOMPARE(RemotePhonebookSync::parseDialogState(body), state);
        QCOMPARE(RemotePhonebookSync::parseDialogRemoteUser(body), remoteUser);
    }

    // The credential goes to the service domain and its subdomains over https, or to this machine, never elsewhere.
    void directoryAuthorization_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("sent");
        QTest::newRow("service domain over https") << "https://pbx.test/d.xml" << true;
        QTest::newRow("subdomain in capitals") << "https://Tenant.PBX.test/d.xml" << true;
        // The host ends with the letters of the service domain but without a dot before them. A
        // plain comparison of endings would take it for a subdomain.
        QTest::newRow("letters only") << "https://evilpbx.test/d.xml" << false;
        // The right domain over plain http gets no credential. The local server of the other tests
        // does get it over http, as it is on this machine.
        QTest::newRow("plain http") << "http://pbx.test/d.xml" << false;
        QTest::newRow("another host") << "https://other.test/d.xml" << false;
    }
    void directoryAuthorization() {
        QFETCH(QString, url);
        QFETCH(bool, sent);
        // The request is built and inspected but not sent, so the hosts need not exist.
        QNetworkRequest request{QUrl(url)};
        RemotePhonebookSync::applyDirectoryAuthorization(request, {"pbx.test", "tenant", "secret"});
        QCOMPARE(request.hasRawHeader("Authorization"), sent);
    }

    // The phonebook moved to another host (this server under another name): the move is not followed with the
    // credential, and the download fails.
    void movedPhonebookKeepsItsCredential() {
        const QString moved = QStringLiteral("http://127.0.0.1:%1/moved.xml").arg(mPort);
        // The target is this same server under another host name. If the move were followed, the
        // request would arrive here and be recorded, and its headers could be checked.
        mServer->move("/moved.xml", QStringLiteral("http://localhost:%1/phonebook.xml").arg(mPort).toUtf8());
        auto setUrl = [this](const QString &url) {
            mSip.run([&]() {
                mSip.model()->getCore()->getConfig()->setString("app", "remote_phonebook_url", url.toStdString());
            });
        };
        // An address not used before has no cache file yet, so the start downloads at once in
        // spite of the hourly limit.
        setUrl(moved);
        // Requests from earlier tests are still recorded; the number marks where those of this
        // test begin.
        const int before = int(mServer->requests("/phonebook.xml").size());
        coretest::MessageLog::install();
        coretest::MessageLog::take();
        bool failed = false;
        {
            RemotePhonebookSync sync;
            sync.onCoreStartedChanged(true);
            // Refused, or followed to the other host.
            QVERIFY(QTest::qWaitFor(
                    [&] {
                        // Once seen, the log line stays noted: the log is taken anew at each poll,
                        // and a later poll need not hold the line again.
                        failed = failed || coretest::MessageLog::contains(coretest::MessageLog::take(),
                                                                          "Remote phonebook download failed");
                        // Following the move ends the wait as well, so that outcome is caught by
                        // the checks below and not by a time-out.
                        return failed || mServer->requests("/phonebook.xml").size() > before;
                    },
                    10000));
        }
        coretest::MessageLog::uninstall();
        // Set back after the sync object is gone, because the next tests and cachePath() work with
        // the usual address.
        setUrl(QStringLiteral("http://127.0.0.1:%1/phonebook.xml").arg(mPort));
        const auto first = mServer->requests("/moved.xml");
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].header("Authorization"), "Basic " + QByteArray("tenant:secret").toBase64());
        // Looks at requests that came since the count was taken. If there were none the loop
        // checks nothing, and the last check decides.
        for (const auto &request : mServer->requests("/phonebook.xml").mid(before))
            QCOMPARE(request.header("Authorization"), QByteArray());
        QVERIFY(failed);
    }

    // Last: with the server down the download fails and the friend list and the cache stay.
    void serverDownKeepsTheCache() {
        RemotePhonebookSync sync;
        QSignalSpy applied(&sync, &RemotePhonebookSync::phonebookApplied);
        sync.onCoreStartedChanged(true);
        QVERIFY(applied.wait(10000)); // the cached document
        const QStringList before = phonebookFriends();
        QFile cache(cachePath());
        QVERIFY(cache.open(QIODevice::ReadOnly));
        // Kept whole, but only the document in it is compared below, as the time of the attempt
        // may change with a failed download.
        const QByteArray cached = cache.readAll();
        cache.close();
        mServer.reset(); // nobody listens on its port any more
        coretest::MessageLog::install();
        // Forced, as an ordinary fetch within the hour would not try the server and so could not
        // fail.
        sync.fetchPhonebook(true);
        QVERIFY(QTest::qWaitFor(
                [&] {
                    return coretest::MessageLog::contains(coretest::MessageLog::take(),
                                                          "Remote phonebook download failed");
                },
                10000));
        coretest::MessageLog::uninstall();
        QCOMPARE(phonebookFriends(), before);
        // Opened again by name, so the check reads the file as it is now, even if it had been
        // replaced in the meantime.
        QVERIFY(cache.open(QIODevice::ReadOnly));
        const QJsonObject now = QJsonDocument::fromJson(cache.readAll()).object();
        QCOMPARE(now.value("xml"), QJsonDocument::fromJson(cached).object().value("xml"));
    }

    // A configured refresh interval longer than the hour holds after a download (the hour is the shortest gap
    // between downloads, not the interval).
    void configuredRefreshIntervalKept() {
        // Written before the sync object exists, so that its start already finds the interval.
        mSip.run([&]() {
            mSip.model()->getCore()->getConfig()->setInt("app", "remote_phonebook_refresh_seconds", 7200);
        });
        RemotePhonebookSync sync;
        sync.onCoreStartedChanged(true);
        QVERIFY(QTest::qWaitFor([&] { return sync.phonebookTimer.isActive(); }, 10000));
        sync.fetchPhonebook(true);
        QTest::qWait(300);
        // 7200 seconds are 7,200,000 ms. Asking for more than 7,000,000 allows for time gone by,
        // yet an interval that fell back to the hour, 3,600,000, would fail.
        QVERIFY2(sync.phonebookTimer.interval() > 7000 * 1000,
                 qPrintable(QString::number(sync.phonebookTimer.interval())));
        // Taken out again, so that a later test gets the default interval.
        mSip.run(
                [&]() { mSip.model()->getCore()->getConfig()->cleanEntry("app", "remote_phonebook_refresh_seconds"); });
    }

    // The team search finds a member by name or extension in any letter case, as the team view filters.
    void teamSearchIgnoresCase() {
        RemotePhonebookSync sync;
        // The rows are put in directly, with neither a started core nor a server, so this test
        // also works after the server is gone. Each entry is a name, its numbers and a picture.
        sync.applyBlfDirectory({{QStringLiteral("Front Desk"), {QStringLiteral("Desk1")}, {}},
                                {QStringLiteral("Zoe Park"), {QStringLiteral("201")}, {}}},
                               QStringLiteral("acme"), QStringLiteral("pbx.test"));
        // "desk1" is found in the extension alone and "front" in the name alone, while "DESK" is
        // in both and must still give the member once.
        for (const QString &text : {QStringLiteral("desk1"), QStringLiteral("DESK"), QStringLiteral("front")}) {
            const QVariantList found = sync.searchTeam(text);
            QCOMPARE(found.size(), 1);
            QCOMPARE(found[0].toMap().value("extension").toString(), QStringLiteral("Desk1"));
        }
        sync.setTeamFilter(QStringLiteral("desk1"), QStringLiteral("all"));
        QCOMPARE(sync.getTeamView()->rowCount(), 1);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed; QImage and QColor work without
// one.
QTEST_GUILESS_MAIN(TestContactsPhonebook)
#include "tst_contacts_phonebook.moc"
