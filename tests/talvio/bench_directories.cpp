// Benchmark of the contact directories (a program, not a test): a search over 10,000 local friends and a first
// CardDAV synchronisation of 10,000 cards from the test's CardDAV server on 127.0.0.1. Prints the times.
//   build/tests/bench_directories <source folder>
#include "talvio/talvio.hh"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

using namespace talvio;

namespace {

struct SyncWaiter : FriendListListener {
    bool done = false, ok = false;
    std::string message;
    void onSyncStatusChanged(const std::shared_ptr<FriendList> &, FriendList::SyncStatus status,
                             const std::string &m) override {
        if (status == FriendList::SyncStatus::Started) return;
        done = true;
        ok = status == FriendList::SyncStatus::Successful;
        message = m;
    }
};

struct SearchWaiter : MagicSearchListener {
    bool done = false;
    void onSearchResultsReceived(const std::shared_ptr<MagicSearch> &) override { done = true; }
};

const char *Names[] = {"Martin",  "Bernard", "Dubois", "Thomas", "Robert",
                       "Richard", "Petit",   "Durand", "Leroy",  "Moreau"};

std::shared_ptr<Core> newCore(const QTemporaryDir &dir, const QString &name) {
    auto core = Factory::get()->createCore(dir.filePath(name).toStdString(), dir.filePath("factory").toStdString(),
                                           nullptr);
    core->getConfig()->setString("storage", "uri", dir.filePath(name + ".db").toStdString());
    core->start();
    return core;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("BREVANE_TEST_SOURCE_DIR");
    QTemporaryDir dir;
    Factory::get()->setDataDir(dir.filePath("data").toStdString());
    QFile factory(dir.filePath("factory"));
    if (!factory.open(QIODevice::WriteOnly)) return 1;
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_tcp_port=0\n");
    factory.close();
    constexpr int Count = 10000;

    // Search over 10,000 local friends.
    {
        auto core = newCore(dir, "search");
        auto list = core->createFriendList();
        list->setDisplayName("app_friends");
        list->enableDatabaseStorage(false);
        core->addFriendList(list);
        for (int i = 0; i < Count; ++i) {
            auto f = core->createFriend();
            const std::string name = std::string(Names[i % 10]) + " " + std::to_string(i);
            f->setName(name);
            f->addAddress(Factory::get()->createAddress("sip:user" + std::to_string(i) + "@pbx.test"));
            f->addPhoneNumber("+3361234" + std::to_string(10000 + i));
            list->addFriend(f);
        }
        auto search = core->createMagicSearch();
        for (const char *filter : {"mar", "user123", "", "12345"}) {
            QElapsedTimer timer;
            timer.start();
            const auto results = search->getContactsList(filter, "", static_cast<int>(MagicSearch::Source::Friends),
                                                         MagicSearch::Aggregation::Friend);
            std::printf("search \"%s\" over %d local friends: %lld ms (%zu results)\n", filter, Count,
                        static_cast<long long>(timer.elapsed()), results.size());
        }
        auto waiter = std::make_shared<SearchWaiter>();
        search->addListener(waiter);
        search->setLimitedSearch(true);
        search->setSearchLimit(50);
        QElapsedTimer timer;
        timer.start();
        search->getContactsListAsync("mar", "", static_cast<int>(MagicSearch::Source::Friends),
                                     MagicSearch::Aggregation::Friend);
        while (!waiter->done)
            core->iterate();
        std::printf("asynchronous search \"mar\" limited to 50, until its callback: %lld ms\n",
                    static_cast<long long>(timer.elapsed()));
        core->stop();
    }

    // First CardDAV synchronisation of 10,000 cards.
    QDir books(dir.filePath("books"));
    QDir().mkpath(books.path());
    for (int i = 0; i < Count; ++i) {
        QFile card(books.filePath(QStringLiteral("card%1.vcf").arg(i)));
        if (!card.open(QIODevice::WriteOnly)) return 1;
        card.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:card%1\r\nFN:%2 %1\r\nIMPP:sip:user%1@pbx.test\r\n"
                                  "TEL;TYPE=work:+33612%1\r\nEND:VCARD\r\n")
                           .arg(i)
                           .arg(Names[i % 10])
                           .toUtf8());
    }
    QProcess server;
    server.start("/usr/bin/python3", {source + "/tests/talvio/carddav_server.py", books.path()});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the CardDAV server did not start\n");
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(QString::fromUtf8(server.readLine()).trimmed());
    auto core = newCore(dir, "carddav");
    core->addAuthInfo(Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "127.0.0.1"));
    auto list = core->createFriendList();
    list->setType(FriendList::Type::CardDAV);
    list->setDisplayName("bench");
    list->setUri(url.toStdString());
    core->addFriendList(list);
    auto waiter = std::make_shared<SyncWaiter>();
    list->addListener(waiter);
    QElapsedTimer timer;
    timer.start();
    list->synchronizeFriendsFromServer();
    while (!waiter->done) {
        core->iterate();
        QThread::msleep(2);
    }
    std::printf("first CardDAV synchronisation of %d cards: %lld ms (%s, %zu friends)\n", Count,
                static_cast<long long>(timer.elapsed()), waiter->ok ? "success" : waiter->message.c_str(),
                list->getFriends().size());
    timer.restart();
    waiter->done = false;
    list->synchronizeFriendsFromServer();
    while (!waiter->done) {
        core->iterate();
        QThread::msleep(2);
    }
    std::printf("second synchronisation, nothing changed: %lld ms\n", static_cast<long long>(timer.elapsed()));
    core->stop();
    server.closeWriteChannel();
    server.waitForFinished(3000);
    return waiter->ok ? 0 : 1;
}
