// Contact search for QML (MagicSearchList and MagicSearchProxy) over a real SIP core run by CoreModel on its own
// thread: results as contacts, kinds of contact kept by the filter types, listed and exact matches first, the PBX
// phonebook merged, a result of a number alone, superseded searches dropped, contacts created elsewhere joining the
// rows.
#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/NamesInTheirOrder.hpp"
#include "common/QueuedSignalSpy.hpp"
#include "contacts/ContactsTestSupport.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/MagicSearchList.hpp"
#include "contacts/MagicSearchProxy.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/talvio.hh"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <clocale>

namespace {
// An application that only tells when the calendar date changes.
class DateContext : public contactstest::StubAppContext {
public:
    // Tells the receivers that still exist.
    void turnDate() {
        for (const auto &[receiver, slot] : mDateSlots)
            if (receiver) slot();
    }
    QMetaObject::Connection onCurrentDateChanged(QObject *receiver, std::function<void()> slot) override {
        mDateSlots.emplace_back(receiver, std::move(slot));
        return {};
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> mDateSlots;
};
} // namespace

class TestContactsSearch : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    contactstest::SipCoreThread mSip;

    template <class F> void runOnSipThread(F function) { mSip.run(function); }

    static std::shared_ptr<talvio::Friend> makeFriend(const std::shared_ptr<talvio::Core> &core, const char *name,
                                                      const char *address, const char *phone = nullptr) {
        auto f = core->createFriend();
        f->setName(name);
        if (address) f->setAddress(talvio::Address::parse(address));
        if (phone) f->addPhoneNumber(phone);
        return f;
    }

    static QStringList names(MagicSearchProxy &proxy) {
        QStringList out;
        for (int i = 0; i < proxy.rowCount(); ++i) {
            auto gui = proxy.data(proxy.index(i, 0)).value<FriendGui *>();
            out << (gui && gui->getCore() ? gui->getCore()->getFullName() : QString());
            delete gui;
        }
        return out;
    }

    // Searches and waits for the results to be applied.
    static bool searchFor(MagicSearchProxy &proxy, const QString &text) {
        QSignalSpy done(&proxy, &MagicSearchProxy::resultsProcessed);
        proxy.setSearchText(text);
        return done.wait(10000) || done.count() > 0;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(mSip.start(mDir));
        runOnSipThread([&]() {
            auto core = mSip.model()->getCore();
            auto list = ToolModel::getAppFriendList();
            list->addFriend(makeFriend(core, "Alice Martin", "sip:alice@example.org", "+33 1 23 45 67 89"));
            list->addFriend(makeFriend(core, "Ali", "sip:ali@example.org"));
            auto star = makeFriend(core, "Alistair Star", "sip:star@example.org");
            star->setStarred(true);
            list->addFriend(star);
            auto phonebook = ToolModel::getFriendList("remote_phonebook");
            phonebook->addFriend(makeFriend(core, "Reception", nullptr, "+33 1 00 00 00 01"));
            phonebook->addFriend(makeFriend(core, "Zed Phonebook", nullptr, "+33 1 00 00 00 99"));
        });
    }

    void cleanupTestCase() { QVERIFY(mSip.stop()); }

    void defaults() {
        MagicSearchProxy proxy;
        auto list = proxy.getList();
        QCOMPARE(list->getSearch(), QStringLiteral("*"));
        QCOMPARE(list->getSourceFlags(), 5);
        QCOMPARE(list->getAggregationFlag(), TalvioEnums::MagicSearchAggregation::Friend);
        QCOMPARE(list->getMaxResults(), 500);
        QVERIFY(!list->getShowMe());
        QCOMPARE(list->rowCount(), 0);
    }

    // Stored contacts with the exact name match ahead, an address nobody has as an unsaved contact, the phonebook
    // entry whose number holds the text; each kind of contact kept by its filter type.
    void resultsKindsAndOrder() {
        MagicSearchProxy proxy;
        QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        proxy.setSourceFlags(int(TalvioEnums::MagicSearchSource::Friends) |
                             int(TalvioEnums::MagicSearchSource::Request));
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App) | int(MagicSearchProxy::FilteringTypes::Other));
        QVERIFY(searchFor(proxy, "ali"));
        QCOMPARE(names(proxy), (QStringList{"Ali", "Alice Martin", "Alistair Star"}));
        auto list = proxy.getList();
        const int row = list->findFriendIndexByAddress("sip:alice@example.org");
        QVERIFY(row >= 0);
        QVERIFY(list->data(list->index(row, 0), Qt::DecorationRole).toBool());

        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::Favorites));
        QCOMPARE(names(proxy), QStringList{"Alistair Star"});
        proxy.setFilterType(0);
        QCOMPARE(proxy.rowCount(), 0);

        // An address nobody has: an unsaved contact named after its user, kept only as Other.
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App) | int(MagicSearchProxy::FilteringTypes::Other));
        QVERIFY(searchFor(proxy, "sip:dave@example.org"));
        QCOMPARE(names(proxy), QStringList{"dave"});
        QVERIFY(!list->data(list->index(0, 0), Qt::DecorationRole).toBool());
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
        QCOMPARE(proxy.rowCount(), 0);

        // A number: the phonebook entry whose number holds it.
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
        QVERIFY(searchFor(proxy, "00 99"));
        QCOMPARE(names(proxy), QStringList{"Zed Phonebook"});
    }

    // Names in the order of the user's language (the language of the process's LC_COLLATE, which the SIP core's
    // search follows too): letters with diacritics among the others, every script in the place that language gives it
    // (in German, French and English the Latin names first, then Greek, Cyrillic, Hebrew, Arabic, Devanagari, Thai,
    // Hangul and Han; in Russian the Cyrillic ones first); a search of 10 results at most keeps the first 10 of that
    // order, and the rows come in it.
    void namesInTheLanguagesOrder_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("maxResults");
        QTest::addColumn<QStringList>("order");
        for (const auto &[language, locale, order] : namesorder::rows()) {
            QTest::newRow(language) << locale << 500 << order;
            QTest::addRow("%s, 10 results", language) << locale << 10 << order;
        }
    }
    void namesInTheLanguagesOrder() {
        QFETCH(QString, locale);
        QFETCH(int, maxResults);
        QFETCH(QStringList, order);
        static bool added = false;
        if (!added) {
            added = true;
            runOnSipThread([&]() {
                auto core = mSip.model()->getCore();
                auto list = ToolModel::getAppFriendList();
                // Added in neither the expected order nor byte order.
                for (int i = 0; i < order.size(); ++i) {
                    const QString &name = order[(i * 7) % order.size()];
                    const std::string address = "sip:person" + std::to_string(i) + "@order.test";
                    list->addFriend(makeFriend(core, name.toUtf8().constData(), address.c_str()));
                }
            });
        }
        const std::string before = std::setlocale(LC_COLLATE, nullptr);
        auto restore = qScopeGuard([&] { std::setlocale(LC_COLLATE, before.c_str()); });
        if (!std::setlocale(LC_COLLATE, locale.toLatin1().constData()))
            QFAIL(qPrintable("the locale " + locale + " is missing (scripts/setup --tests generates it)"));
        MagicSearchProxy proxy;
        QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        proxy.setMaxResults(maxResults);
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
        QVERIFY(searchFor(proxy, "order.test"));
        QCOMPARE(names(proxy), order.mid(0, maxResults));
    }

    // A result that is only a phone number (no contact, no address) becomes an unsaved contact named after the
    // number, with that number once.
    void phoneOnlyResult() {
        MagicSearchProxy proxy;
        QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        QVERIFY(searchFor(proxy, "nobody at all"));
        auto list = proxy.getList();
        QSignalSpy done(list.get(), &MagicSearchList::resultsProcessed);
        runOnSipThread([&]() {
            list->onResults({std::make_shared<talvio::SearchResult>(nullptr, nullptr, "+33 6 12 34 56 78",
                                                                    int(TalvioEnums::MagicSearchSource::Request), 0)});
        });
        QVERIFY(done.wait(5000));
        QCOMPARE(list->rowCount(), 1);
        std::unique_ptr<FriendGui> row(list->data(list->index(0, 0)).value<FriendGui *>());
        QVERIFY(row && row->getCore());
        QCOMPARE(row->getCore()->getGivenName(), QStringLiteral("+33 6 12 34 56 78"));
        const QVariantList numbers = row->getCore()->getPhoneNumbers();
        QCOMPARE(numbers.size(), 1);
        QCOMPARE(numbers.first().toMap().value("address").toString(), QStringLiteral("+33 6 12 34 56 78"));
        QCOMPARE(row->getCore()->getAllAddresses().size(), 1);
        QVERIFY(!list->data(list->index(0, 0), Qt::DecorationRole).toBool());
    }

    // A child proxy filters the parent's results with its own kinds; a hide-list proxy hides what it shows.
    void sharedSearchAndHideList() {
        MagicSearchProxy main;
        QSignalSpy ready(&main, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        MagicSearchProxy favorites, others;
        favorites.setFilterType(int(MagicSearchProxy::FilteringTypes::Favorites));
        others.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
        favorites.setParentProxy(&main);
        others.setParentProxy(&main);
        others.setHideListProxy(&favorites);
        main.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
        QVERIFY(searchFor(main, "ali"));
        QCOMPARE(names(favorites), QStringList{"Alistair Star"});
        QCOMPARE(names(others), (QStringList{"Ali", "Alice Martin"}));
        QCOMPARE(main.findFriendIndexByAddress("sip:star@example.org"), 2);
        QCOMPARE(others.findFriendIndexByAddress("sip:star@example.org"), -1);
        std::unique_ptr<FriendGui> found(others.findFriendByAddress("sip:star@example.org"));
        QVERIFY(found);
    }

    // A second request before the first one's results are applied: only the second's rows; an empty text empties.
    void supersededAndEmpty() {
        MagicSearchProxy proxy;
        QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
        QSignalSpy done(&proxy, &MagicSearchProxy::resultsProcessed);
        proxy.setSearchText("alice");
        proxy.setSearchText("alistair");
        QVERIFY(done.wait(10000));
        QTest::qWait(200);
        QCOMPARE(done.count(), 1);
        QCOMPARE(names(proxy), QStringList{"Alistair Star"});
        proxy.setSearchText("");
        QCOMPARE(proxy.getList()->rowCount(), 0);
    }

    // A contact the user creates while results are shown joins the rows once if the search takes it, and the view
    // learns its row; one the search does not match stays out, unannounced.
    void createdContactJoins() {
        MagicSearchProxy proxy;
        QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
        QVERIFY(searchFor(proxy, "ali"));
        const int before = proxy.getList()->rowCount();
        QSignalSpy created(&proxy, &MagicSearchProxy::localFriendCreated);
        runOnSipThread([this]() {
            for (const auto &[name, address] : {std::pair{"Bob New", "sip:bob.new@example.org"},
                                                std::pair{"Alina New", "sip:alina.new@example.org"}}) {
                auto f = makeFriend(mSip.model()->getCore(), name, address);
                ToolModel::getAppFriendList()->addFriend(f);
                Q_EMIT mSip.model()->friendCreated(f);
                Q_EMIT mSip.model()->friendCreatedByUser(f);
            }
        });
        QVERIFY(created.wait(30000));
        for (int round = 0; round < 3; ++round) {
            runOnSipThread([]() {});
            QTest::qWait(100);
        }
        QCOMPARE(created.count(), 1);
        QCOMPARE(proxy.getList()->rowCount(), before + 1);
        QCOMPARE(proxy.getList()->findFriendIndexByAddress("sip:alina.new@example.org"), before);
        QCOMPARE(proxy.getList()->findFriendIndexByAddress("sip:bob.new@example.org"), -1);
        // Its row goes with the list: nothing else holds it.
        QPointer<FriendCore> row = proxy.getList()->findFriendByAddress("sip:alina.new@example.org").get();
        QVERIFY(row);
    }
    void createdContactGoesWithItsList() {
        QPointer<FriendCore> row;
        {
            MagicSearchProxy proxy;
            QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
            QVERIFY(ready.wait(10000));
            proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
            QVERIFY(searchFor(proxy, "carl"));
            QSignalSpy created(&proxy, &MagicSearchProxy::localFriendCreated);
            runOnSipThread([this]() {
                auto f = makeFriend(mSip.model()->getCore(), "Carl New", "sip:carl.new@example.org");
                ToolModel::getAppFriendList()->addFriend(f);
                Q_EMIT mSip.model()->friendCreated(f);
                Q_EMIT mSip.model()->friendCreatedByUser(f);
            });
            QVERIFY(created.wait(5000));
            row = proxy.getList()->findFriendByAddress("sip:carl.new@example.org").get();
            QVERIFY(row);
        }
        QTRY_VERIFY(row.isNull());
    }

    // A book of ten thousand contacts the SIP core adds while nine lists are open, as many as the contacts page
    // and the forms have: each list takes, in one step, the book's contacts its search matches, in name order and
    // within its limit (telling it was reached), and the window (this thread) answers throughout. A list whose search
    // matches none of them is left as it was. The book's removal takes its contacts out of the rows.
    void aNewBookJoinsTheListsAtOnce() {
        const char *const searches[] = {"ali", "zzz", "*"};
        std::vector<std::unique_ptr<MagicSearchProxy>> proxies;
        for (int i = 0; i < 9; ++i) {
            proxies.push_back(std::make_unique<MagicSearchProxy>());
            QSignalSpy ready(proxies.back().get(), &MagicSearchProxy::initialized);
            QVERIFY(ready.wait(10000));
            QVERIFY(searchFor(*proxies.back(), searches[i % 3]));
        }
        auto colleagues = [](MagicSearchList &list) {
            QStringList found;
            for (int i = 0; i < list.rowCount(); ++i) {
                std::unique_ptr<FriendGui> row(list.data(list.index(i, 0)).value<FriendGui *>());
                if (row && row->getCore()->getFullName().startsWith("Colleague "))
                    found << row->getCore()->getFullName();
            }
            return found;
        };
        std::vector<int> before;
        for (const auto &proxy : proxies)
            before.push_back(proxy->getList()->rowCount());
        QVERIFY(before[0] > 0);
        QVERIFY(before[2] > 0 && before[2] < 500);
        constexpr int Book = 10000;
        std::shared_ptr<talvio::FriendList> book;
        // The book's names in name order (the same digits after the same word).
        std::vector<std::string> byName;
        runOnSipThread([&]() {
            auto core = mSip.model()->getCore();
            book = core->createFriendList();
            book->enableDatabaseStorage(false);
            book->setDisplayName("company book");
            for (int i = 0; i < Book; ++i) {
                byName.push_back("Colleague " + std::to_string(i));
                book->addLocalFriend(makeFriend(core, byName.back().c_str(),
                                                ("sip:colleague" + std::to_string(i) + "@example.org").c_str()));
            }
        });
        std::sort(byName.begin(), byName.end());
        // The longest time this thread went without handling its events, from now on.
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&]() { longest = std::max(longest, sinceTick.restart()); });
        sinceTick.start();
        tick.start(10);
        coretest::QueuedSignalSpy announced(mSip.model().get(), &CoreModel::friendListCreated);
        runOnSipThread([&]() { mSip.model()->getCore()->addFriendList(book); });
        QVERIFY(announced.wait(10000));
        for (size_t i = 2; i < proxies.size(); i += 3) {
            QTRY_COMPARE(proxies[i]->getList()->rowCount(), proxies[i]->getList()->getMaxResults());
            QTRY_VERIFY(proxies[i]->getList()->getLimitReached());
        }
        // Settled: what the SIP core and this thread still had to do for the book has been done.
        for (int round = 0; round < 3; ++round) {
            runOnSipThread([]() {});
            QTest::qWait(100);
        }
        tick.stop();
        for (size_t i = 0; i < proxies.size(); ++i) {
            auto list = proxies[i]->getList();
            const QStringList shown = colleagues(*list);
            if (i % 3 != 2) {
                QCOMPARE(list->rowCount(), before[i]);
                QCOMPARE(shown, QStringList());
                QVERIFY(!list->getLimitReached());
                continue;
            }
            QCOMPARE(list->rowCount(), list->getMaxResults());
            QVERIFY(list->getLimitReached());
            // The first colleagues by name, as many as the rows had room for besides the contacts that come before.
            QVERIFY(shown.size() >= list->getMaxResults() - before[i]);
            QStringList first;
            for (qsizetype n = 0; n < shown.size(); ++n)
                first << QString::fromStdString(byName[size_t(n)]);
            QStringList sorted = shown;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(sorted, first);
        }
        qInfo("the window answered within %lld ms throughout", longest);
        QVERIFY2(longest < 1000, qPrintable(QString("%1 ms without an answer").arg(longest)));

        runOnSipThread([&]() { mSip.model()->getCore()->removeFriendList(book); });
        for (const auto &proxy : proxies)
            QTRY_COMPARE(colleagues(*proxy->getList()).size(), 0);
        runOnSipThread([&]() { book.reset(); });
    }

    // Results being turned into rows when their list goes are released with it: the contacts they hold are let go.
    void resultsOfAListThatGoes() {
        std::shared_ptr<talvio::FriendList> bulk;
        std::shared_ptr<talvio::Friend> first;
        long baseline = 0;
        runOnSipThread([&]() {
            auto core = mSip.model()->getCore();
            bulk = core->createFriendList();
            bulk->enableDatabaseStorage(false);
            bulk->setDisplayName("bulk");
            for (int i = 0; i < 3000; ++i) {
                const std::string user = "bulk" + std::to_string(i);
                auto f = makeFriend(core, ("Bulk " + std::to_string(i)).c_str(),
                                    ("sip:" + user + "@example.org").c_str());
                bulk->addLocalFriend(f);
                if (!first) first = f;
            }
        });
        // Once the SIP core has announced the list (and its contacts to the lists there are).
        coretest::QueuedSignalSpy announced(mSip.model().get(), &CoreModel::friendListCreated);
        runOnSipThread([&]() { mSip.model()->getCore()->addFriendList(bulk); });
        QVERIFY(announced.wait(10000));
        runOnSipThread([&]() { baseline = first.use_count(); });
        auto uses = [&]() {
            long count = 0;
            runOnSipThread([&]() { count = first.use_count(); });
            return count;
        };
        {
            auto proxy = std::make_unique<MagicSearchProxy>();
            QSignalSpy ready(proxy.get(), &MagicSearchProxy::initialized);
            QVERIFY(ready.wait(10000));
            proxy->setSourceFlags(int(TalvioEnums::MagicSearchSource::Friends));
            proxy->setSearchText("bulk");
            // The results are being made into rows (the first contact is held by its result and its row): the list
            // goes now, before its rows are all made.
            QVERIFY(QTest::qWaitFor([&]() { return first.use_count() > baseline + 1; }, brevane::test::WaitCeilingMs));
            proxy.reset();
        }
        QTRY_COMPARE(uses(), baseline);
        runOnSipThread([&]() {
            mSip.model()->getCore()->removeFriendList(bulk);
            first.reset();
            bulk.reset();
        });
    }

    // A new day searches again, once, with the text the user typed, also for the proxies that show parts of the
    // results (favourites, contacts, as the contact list has them); a list that has searched nothing searches
    // nothing then either.
    void searchesAgainOnANewDay() {
        DateContext context;
        AppContext::install(&context);
        auto uninstall = qScopeGuard([]() { AppContext::install(nullptr); });
        {
            MagicSearchProxy proxy, idle;
            QSignalSpy ready(&proxy, &MagicSearchProxy::initialized), idleReady(&idle, &MagicSearchProxy::initialized);
            QVERIFY(ready.wait(10000));
            QVERIFY(idleReady.count() > 0 || idleReady.wait(10000));

            MagicSearchProxy favorites, contacts;
            favorites.setParentProxy(&proxy);
            favorites.setFilterType(int(MagicSearchProxy::FilteringTypes::Favorites));
            contacts.setParentProxy(&proxy);
            contacts.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
            proxy.setSourceFlags(int(TalvioEnums::MagicSearchSource::Friends));
            proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
            QVERIFY(searchFor(proxy, "alice"));
            QCOMPARE(names(proxy), QStringList{"Alice Martin"});
            QSignalSpy again(&proxy, &MagicSearchProxy::resultsProcessed);
            QSignalSpy idleAgain(&idle, &MagicSearchProxy::resultsProcessed);
            QTest::qWait(300);
            QCOMPARE(again.count(), 0); // nothing searches by itself
            context.turnDate();
            QVERIFY(again.wait(10000));
            QCOMPARE(names(contacts), QStringList{"Alice Martin"});
            QCOMPARE(names(favorites), QStringList());
            QCOMPARE(names(proxy), QStringList{"Alice Martin"});
            // What the SIP core had to tell has come by now.
            runOnSipThread([]() {});
            QCoreApplication::processEvents();
            runOnSipThread([]() {});
            QCoreApplication::processEvents();
            QCOMPARE(again.count(), 1);
            QCOMPARE(idleAgain.count(), 0);
        }
    }

    // A search list made while the SIP core is stopped (the program quitting as its window builds a list) makes no
    // search of a core that is gone: nothing crashes, and the list stays without one.
    // A list the user paged further keeps its page when its search runs again for a contact that came (the view
    // scrolled down stays where it is); a new search shows its first page again.
    void sameSearchAgainKeepsItsPage() {
        MagicSearchProxy proxy;
        QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
        proxy.setInitialDisplayItems(1);
        proxy.setDisplayItemsStep(1);
        QVERIFY(searchFor(proxy, "ali"));
        QVERIFY(proxy.getList()->rowCount() >= 3);
        proxy.displayMore();
        proxy.displayMore();
        QCOMPARE(proxy.getMaxDisplayItems(), 3);
        QSignalSpy created(&proxy, &MagicSearchProxy::localFriendCreated);
        runOnSipThread([this]() {
            // Early in name order: its row is within the page, which it does not need to grow.
            auto f = makeFriend(mSip.model()->getCore(), "Al Aalis", "sip:al.aalis@example.org");
            ToolModel::getAppFriendList()->addFriend(f);
            Q_EMIT mSip.model()->friendCreated(f);
            Q_EMIT mSip.model()->friendCreatedByUser(f);
        });
        QVERIFY(created.wait(30000));
        QVERIFY(created.first().first().toInt() < 3);
        QCOMPARE(proxy.getMaxDisplayItems(), 3);
        QVERIFY(searchFor(proxy, "star"));
        QCOMPARE(proxy.getMaxDisplayItems(), 1);
    }

    // The same search asked again by each section of a list at once (a book synchronised and a directory's settings
    // saved are told to every section, which each asks the list's search) runs once, and keeps the page: with a
    // book of thousands, each search the SIP core made for them took its thread for a while.
    void sameSearchAskedTogetherRunsOnce() {
        MagicSearchProxy proxy, favorites, contacts;
        QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
        QVERIFY(ready.wait(10000));
        favorites.setParentProxy(&proxy);
        contacts.setParentProxy(&proxy);
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::App));
        proxy.setInitialDisplayItems(1);
        proxy.setDisplayItemsStep(1);
        QVERIFY(searchFor(proxy, "ali"));
        proxy.displayMore();
        QCOMPARE(proxy.getMaxDisplayItems(), 2);
        QSignalSpy searches(proxy.getList().get(), &MagicSearchList::lSearch);
        QSignalSpy done(&proxy, &MagicSearchProxy::resultsProcessed);
        for (auto *asking : {&proxy, &favorites, &contacts})
            Q_EMIT asking->forceUpdate();
        QVERIFY(done.wait(10000));
        // Whatever else was to come has come by now.
        runOnSipThread([]() {});
        QCoreApplication::processEvents();
        QCOMPARE(searches.count(), 1);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(proxy.getMaxDisplayItems(), 2);
    }

    void madeWhileTheCoreIsStopped() {
        bool started = false;
        runOnSipThread([&]() { mSip.model()->stop(); });
        {
            MagicSearchProxy proxy;
            QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
            runOnSipThread([]() {});
            QCoreApplication::sendPostedEvents();
            runOnSipThread([]() {});
            QCoreApplication::sendPostedEvents();
            QCOMPARE(ready.count(), 0);
        }
        runOnSipThread([&]() { started = mSip.model()->start(); });
        QVERIFY(started);
    }
};

QTEST_GUILESS_MAIN(TestContactsSearch)
#include "tst_contacts_search.moc"
