/*
 * Exercises the list models that carry shared objects to the views, from the bottom up: gradual
 * release of many items, the plain list, the variant list, then the window and the sort filter
 * laid over a list. Items are bare objects whose name is a number, so a row's content and its
 * order can be read off as text. Signal spies are attached after a list has been filled where just
 * the tested step should count. Where a limit proxy is combined with a filter, rows pass from the
 * list through the filter to the window, and settings made on the window are handed down to the
 * filter.
 */
#include "bridge/GradualRelease.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/ListProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"
#include "bridge/proxy/VariantList.hpp"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Names count up from firstName: makeItems(2, 10) gives "10" and "11". Lists start at "0", so a
// test can tell new rows from old ones by name.
QList<QSharedPointer<QObject>> makeItems(int count, int firstName = 0) {
    QList<QSharedPointer<QObject>> items;
    for (int i = 0; i < count; ++i) {
        auto item = QSharedPointer<QObject>(new QObject());
        item->setObjectName(QString::number(firstName + i));
        items.append(item);
    }
    return items;
}

// Reads through getAt, so the result follows the list's own row order and not a proxy's.
QStringList names(const ListProxy &list) {
    QStringList result;
    for (int i = 0; i < list.getCount(); ++i)
        result.append(list.getAt(i)->objectName());
    return result;
}

// Filters rows whose object name contains the filter text; filter type 1 keeps even numbers only.
class NameFilter : public SortFilterProxy {
public:
    using SortFilterProxy::SortFilterProxy;
    // Sorting starts in the constructor, so the rows are in order before a window is laid over
    // this filter.
    NameFilter(QAbstractItemModel *list, Qt::SortOrder order) : SortFilterProxy(list) { sort(0, order); }
    int filterRuns = 0;

protected:
    // A row without an object is refused before its name is read. With no filter text the last
    // check accepts any name, since every string contains the empty one.
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override {
        // The base class declares this function const, so the count is raised through a cast. It
        // lets a test see whether the rows were filtered again.
        const_cast<NameFilter *>(this)->filterRuns++;
        auto object = sourceModel()->data(sourceModel()->index(sourceRow, 0), 0).value<QObject *>();
        if (!object) return false;
        if (mFilterType == 1 && object->objectName().toInt() % 2 != 0) return false;
        return object->objectName().contains(mFilterText);
    }
    // Compares names as numbers: as text, "10" would sort before "2", and "-1" would not reliably
    // come before "0".
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override {
        return sourceModel()->data(left, 0).value<QObject *>()->objectName().toInt() <
               sourceModel()->data(right, 0).value<QObject *>()->objectName().toInt();
    }
};

class TestLimitProxy : public LimitProxy {
public:
    using LimitProxy::LimitProxy;
};
} // namespace

class TestListProxy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows let go together go a slice at a time from the event loop: none at once, a call posted meanwhile runs
    // before the last slice, and every one goes in the end.
    void gradualReleaseLetsPostedCallsThrough() {
        // Ten slices' worth, so the release can't finish in a single slice.
        constexpr int Count = GradualReleaseSlice * 10;
        auto items = makeItems(Count);
        int destroyed = 0;
        // Declared after destroyed, so it goes first and takes the connections with it; a late
        // deletion can't write to a counter that no longer exists.
        QObject counting; // items still here when a check fails go after this test
        for (const auto &item : std::as_const(items))
            connect(item.get(), &QObject::destroyed, &counting, [&destroyed]() { ++destroyed; });
        // The exchange leaves the local list empty. A copy kept here would hold a share of every
        // object, and none of them would be destroyed.
        releaseGradually(std::exchange(items, {}));
        QCOMPARE(destroyed, 0);
        // -1 means that the posted call never ran, which the first check after the wait rules out.
        int seenByPostedCall = -1;
        QMetaObject::invokeMethod(
                this, [&]() { seenByPostedCall = destroyed; }, Qt::QueuedConnection);
        QTRY_COMPARE(destroyed, Count);
        QVERIFY(seenByPostedCall >= 0);
        // A release in one go would have shown the posted call the full count.
        QVERIFY2(seenByPostedCall < Count, qPrintable(QString::number(seenByPostedCall)));
    }
    void insertionsAnnounceExactRows_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("expected");
        // The expected rows follow from three items already present: two added go to rows 3 to 4,
        // two prepended to rows 0 to 1.
        QTest::newRow("add one") << "add" << 1 << 3 << 3 << QStringList{"0", "1", "2", "10"};
        QTest::newRow("add two") << "add" << 2 << 3 << 4 << QStringList{"0", "1", "2", "10", "11"};
        QTest::newRow("prepend two") << "prepend" << 2 << 0 << 1 << QStringList{"10", "11", "0", "1", "2"};
        QTest::newRow("prepend one") << "prepend" << 1 << 0 << 0 << QStringList{"10", "0", "1", "2"};
    }
    void insertionsAnnounceExactRows() {
        QFETCH(QString, operation);
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, expected);
        ListProxy list;
        list.add(makeItems(3));
        // Attached after the first three items went in, so the insertion under test is the first
        // one counted.
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy countChanged(&list, &Proxy::countChanged);
        auto items = makeItems(count, 10);
        if (operation == "add") {
            if (count == 1)
                list.add(items.first());
            else
                list.add(items);
        } else {
            if (count == 1)
                list.prepend(items.first());
            else
                list.prepend(items);
        }
        // A block is announced once as a whole, not row by row. Argument 0 of the signal is the
        // parent; 1 and 2 are the first and last new row.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), first);
        QCOMPARE(inserted.at(0).at(2).toInt(), last);
        QCOMPARE(countChanged.count(), 1);
        QCOMPARE(names(list), expected);
        QCOMPARE(list.property("count").toInt(), expected.size());
        QCOMPARE(list.property("length").toInt(), expected.size());
    }

    void emptyInsertionsSendNothing() {
        ListProxy list;
        // Watches the announcement before the change: an empty block has no last row, so there is
        // no valid range to announce.
        QSignalSpy any(&list, &QAbstractItemModel::rowsAboutToBeInserted);
        QSignalSpy countChanged(&list, &Proxy::countChanged);
        list.add(QList<QSharedPointer<QObject>>());
        list.prepend(QList<QSharedPointer<QObject>>());
        QCOMPARE(any.count(), 0);
        QCOMPARE(countChanged.count(), 0);
    }

    void removeRowsChecksRange_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rows 1-2") << 1 << 2 << true << QStringList{"0"};
        // Row 2 exists and row 3 does not. The request is refused as a whole and not cut down to
        // the row that could be removed.
        QTest::newRow("past the end") << 2 << 2 << false << QStringList{"0", "1", "2"};
        QTest::newRow("negative row") << -1 << 1 << false << QStringList{"0", "1", "2"};
        QTest::newRow("last row") << 2 << 1 << true << QStringList{"0", "1"};
    }
    void removeRowsChecksRange() {
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(bool, result);
        QFETCH(QStringList, expected);
        ListProxy list;
        list.add(makeItems(3));
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QCOMPARE(list.removeRows(row, count), result);
        QCOMPARE(removed.count(), result ? 1 : 0);
        QCOMPARE(names(list), expected);
    }

    void outOfRangeReadsAreEmpty() {
        ListProxy list;
        auto items = makeItems(2);
        list.add(items);
        QVERIFY(list.getAt(-1).isNull());
        QVERIFY(list.getAt(2).isNull());
        QCOMPARE(list.data(list.index(1, 0), 0).value<QObject *>(), items[1].data());
        // The list serves its objects under role 0, and another role gives an invalid value. The
        // role name $modelData lets a delegate reach the object under that name.
        QVERIFY(!list.data(list.index(1, 0), Qt::UserRole).isValid());
        QVERIFY(!list.data(list.index(5, 0), 0).isValid());
        QCOMPARE(list.roleNames(), (QHash<int, QByteArray>{{0, "$modelData"}}));
    }

    void removeByObjectAndLookup() {
        ListProxy list;
        auto items = makeItems(3);
        list.add(items);
        // The cast picks the raw-pointer overload; a bare nullptr would also fit the
        // shared-pointer one.
        QVERIFY(!list.remove(static_cast<QObject *>(nullptr)));
        // 99 is no possible answer here, so a lookup that forgot to set the index would be
        // noticed. A found item sets its row, a miss sets -1.
        int index = 99;
        QCOMPARE(list.get(items[2].data(), &index), items[2]);
        QCOMPARE(index, 2);
        QVERIFY(list.remove(items[1].data()));
        QCOMPARE(names(list), (QStringList{"0", "2"}));
        // The item has already gone, so two rows are left and the reported index 2 lies just past
        // them. The test also fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Item not found. Unable to remove .*index= 2$"));
        QVERIFY(!list.remove(items[1]));
        QObject stranger;
        QVERIFY(list.get(&stranger, &index).isNull());
        QCOMPARE(index, -1);
        // The list only gave up its share: the caller's pointer still holds the object.
        QCOMPARE(items[1]->objectName(), QString("1"));
    }

    void resetAndClearAlwaysSignal() {
        ListProxy list;
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy countChanged(&list, &Proxy::countChanged);
        // Clearing and resetting an empty list still send both signals, so listeners can't take a
        // signal as proof that the contents differ.
        list.clearData();
        list.resetData();
        QCOMPARE(reset.count(), 2);
        QCOMPARE(countChanged.count(), 2);
        list.resetData(makeItems(4));
        QCOMPARE(list.getCount(), 4);
        list.resetData();
        QCOMPARE(list.getCount(), 0);
    }

    void itemsAsCastsInOrder() {
        ListProxy list;
        auto items = makeItems(2);
        auto timer = QSharedPointer<QObject>(new QTimer());
        list.add(items[0]);
        list.add(timer);
        list.add(items[1]);
        auto timers = list.itemsAs<QTimer>();
        // An item of another type stays in the result as a null pointer, which keeps positions
        // equal to row numbers: the timer is at 1 in both.
        QCOMPARE(timers.size(), 3);
        QVERIFY(timers[0].isNull());
        QCOMPARE(timers[1].data(), static_cast<QTimer *>(timer.data()));
        QVERIFY(timers[2].isNull());
        QCOMPARE(list.itemsAs<QObject>().at(2), items[1]);
    }

    void destroyingListResetsAttachedProxy() {
        auto list = new ListProxy();
        list->add(makeItems(3));
        QSortFilterProxyModel view;
        view.setSourceModel(list);
        QSignalSpy reset(&view, &QAbstractItemModel::modelReset);
        QCOMPARE(view.rowCount(), 3);
        // The view outlives its source here. The reset has to reach it while the list goes, so
        // that it drops its three rows and keeps no mapping to them.
        delete list;
        QVERIFY(reset.count() >= 1);
        QCOMPARE(view.rowCount(), 0);
    }

    void variantListPresentsArray() {
        VariantList list;
        QSignalSpy changed(&list, &VariantList::modelChanged);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QCOMPARE(list.rowCount(), 0);
        // The first change goes through the property by name, as QML would make it, and the second
        // through the setter; together they make the two signals counted below.
        list.setProperty("model", QVariantList{"a", 2});
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.data(list.index(0, 0), 0).toString(), QString("a"));
        QCOMPARE(list.data(list.index(1, 0), 0).toInt(), 2);
        list.setModel(list.getModel()); // An equal list is applied again.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(reset.count(), 2);
        QCOMPARE(list.log().arg("x"), QString("[VariantList]: x"));
    }

    void limitProxyWindow() {
        ListProxy list;
        list.add(makeItems(100));
        NameFilter *inner = new NameFilter(&list, Qt::AscendingOrder);
        TestLimitProxy proxy;
        proxy.setSourceModels(inner);
        // Before a limit is set the window is unlimited and shows the whole source, so there is
        // nothing more to fetch.
        QCOMPARE(proxy.getCount(), 100);
        QVERIFY(!proxy.getHaveMore());

        QStringList order;
        connect(&proxy, &LimitProxy::maxDisplayItemsChanged, [&order]() { order << "max"; });
        connect(&proxy, &LimitProxy::initialDisplayItemsChanged, [&order]() { order << "initial"; });
        proxy.setInitialDisplayItems(20);
        // The initial size may not exceed the maximum, so changing one can move the other. Here 20
        // replaces the unlimited maximum, and the partner announces its change before the property
        // that was set.
        QCOMPARE(order, (QStringList{"max", "initial"}));
        QCOMPARE(proxy.getMaxDisplayItems(), 20);
        QCOMPARE(proxy.getCount(), 20);
        QVERIFY(proxy.getHaveMore());

        proxy.setDisplayItemsStep(30);
        // One step is added to the window: 20 + 30 = 50.
        proxy.displayMore();
        QCOMPARE(proxy.getMaxDisplayItems(), 50);
        QCOMPARE(proxy.getCount(), 50);

        // A step below 1 could not enlarge the window, so both calls are ignored and 30 stays.
        proxy.setDisplayItemsStep(0);
        proxy.setDisplayItemsStep(-3);
        QCOMPARE(proxy.getDisplayItemsStep(), 30);

        order.clear();
        // The other way round: 10 is below the initial 20, so the initial size is pulled down to
        // 10 and announces itself first.
        proxy.setMaxDisplayItems(10);
        QCOMPARE(order, (QStringList{"initial", "max"}));
        QCOMPARE(proxy.getInitialDisplayItems(), 10);
        QCOMPARE(proxy.getCount(), 10);

        // Rows are the first ones in sorted order; a row inserted at the top keeps the window size.
        QCOMPARE(proxy.getAt(0).value<QObject *>()->objectName(), QString("0"));
        QSignalSpy haveMore(&proxy, &LimitProxy::haveMoreChanged);
        // makeItems(1, -1) makes one item named "-1", which sorts before "0". The window now shows
        // -1 to 8, and 9 has moved out of it.
        list.prepend(makeItems(1, -1));
        QCOMPARE(proxy.getCount(), 10);
        QVERIFY(haveMore.count() >= 1);
        QCOMPARE(proxy.getAt(0).value<QObject *>()->objectName(), QString("-1"));
        QCOMPARE(proxy.getAll().size(), 10);
        QVERIFY(!proxy.getAt(-1).isValid());
        QVERIFY(!proxy.getAt(10).isValid());
    }

    void limitProxyDisplayMoreStopsAtSource() {
        ListProxy list;
        list.add(makeItems(45));
        TestLimitProxy proxy;
        proxy.setSourceModels(new NameFilter(&list, Qt::AscendingOrder));
        proxy.setInitialDisplayItems(20);
        proxy.setDisplayItemsStep(30);
        proxy.displayMore();
        // 20 + 30 would be 50, but the source has 45 rows, so the window stops there. Another call
        // changes nothing and must stay silent.
        QCOMPARE(proxy.getMaxDisplayItems(), 45);
        QVERIFY(!proxy.getHaveMore());
        QSignalSpy maxChanged(&proxy, &LimitProxy::maxDisplayItemsChanged);
        proxy.displayMore();
        QCOMPARE(maxChanged.count(), 0);
    }

    void limitProxyUnlimitedWindowIsNeverShrunk() {
        // Growing an unlimited window must not turn it into a window of step - 1 rows.
        ListProxy list;
        list.add(makeItems(100));
        TestLimitProxy proxy;
        proxy.setSourceModels(new NameFilter(&list, Qt::AscendingOrder));
        proxy.displayMore();
        QCOMPARE(proxy.getMaxDisplayItems(), -1);
        QCOMPARE(proxy.getCount(), 100);
        proxy.setMaxDisplayItems(-2); // Any negative window is unlimited.
        QCOMPARE(proxy.getCount(), 100);
        QVERIFY(!proxy.getHaveMore());
    }

    void limitProxyZeroWindow() {
        ListProxy list;
        TestLimitProxy proxy;
        proxy.setSourceModels(new NameFilter(&list, Qt::AscendingOrder));
        proxy.setInitialDisplayItems(0);
        // Zero is a real window of no rows, unlike a negative one. More is available as soon as
        // the source gains a row, although none is shown.
        QCOMPARE(proxy.getMaxDisplayItems(), 0);
        QVERIFY(!proxy.getHaveMore());
        list.add(makeItems(1));
        QCOMPARE(proxy.getCount(), 0);
        QVERIFY(proxy.getHaveMore());
    }

    void filterTextAndTypeRelayAndSurviveListReplacement() {
        ListProxy list;
        list.add(makeItems(30));
        auto inner = new NameFilter(&list, Qt::AscendingOrder);
        TestLimitProxy proxy;
        proxy.setSourceModels(inner);
        QSignalSpy textChanged(&proxy, &LimitProxy::filterTextChanged);
        // The runs are compared before and after because their exact number depends on Qt's proxy.
        // Setting the same text again must add none.
        const int runsBefore = inner->filterRuns;
        proxy.setFilterText("2");
        const int runsAfterFirst = inner->filterRuns;
        proxy.setFilterText("2");
        QCOMPARE(textChanged.count(), 1);
        QVERIFY(runsAfterFirst > runsBefore);
        QCOMPARE(inner->filterRuns, runsAfterFirst);
        // "2", "12", "20".."29"
        QCOMPARE(proxy.getCount(), 12);
        proxy.setFilterType(1);
        QCOMPARE(proxy.getCount(), 7); // 2, 12, 20, 22, 24, 26, 28

        ListProxy otherList;
        otherList.add(makeItems(30));
        // The text and type have to be carried from the old filter to the new one, although the
        // caller sets them just once. The 7 rows of the other list show that they are applied and
        // not merely remembered.
        proxy.setSourceModels(new NameFilter(&otherList, Qt::AscendingOrder));
        QCOMPARE(proxy.getFilterText(), QString("2"));
        QCOMPARE(proxy.getFilterType(), 1);
        QCOMPARE(proxy.getCount(), 7);
    }

    void limitProxyOverPlainListHasNoFilter() {
        ListProxy list;
        list.add(makeItems(3));
        LimitProxy proxy;
        // The list is attached directly, without a sort filter between. Text and type have nowhere
        // to go, so they read back as empty and 0, and no row is hidden.
        proxy.setSourceModel(&list);
        proxy.setFilterText("x");
        proxy.setFilterType(4);
        QCOMPARE(proxy.getFilterText(), QString());
        QCOMPARE(proxy.getFilterType(), 0);
        QCOMPARE(proxy.getCount(), 3);
    }

    void sortFilterProxyRemovesThroughSource() {
        ListProxy list;
        list.add(makeItems(10));
        NameFilter proxy(&list, Qt::AscendingOrder);
        proxy.remove(2);
        QCOMPARE(list.getCount(), 9);
        // After the first removal the rows are 0, 1, 3, 4, 5 and so on, so rows 2 to 4 are the
        // items 3, 4 and 5. Rows are counted in the proxy's order, and the source list loses the
        // items.
        proxy.remove(2, 3);
        QCOMPARE(list.getCount(), 6);
        QCOMPARE(names(list), (QStringList{"0", "1", "6", "7", "8", "9"}));
        // Rows 5 to 8 are asked for, but the last row is 5; again the whole request is refused.
        proxy.remove(5, 4); // Invalid range: nothing changes.
        QCOMPARE(list.getCount(), 6);
        proxy.setSortOrder(Qt::DescendingOrder);
        QCOMPARE(proxy.getAt(0).value<QObject *>()->objectName(), QString("9"));
        QVERIFY(!proxy.getAt(6).isValid());
    }
};

QTEST_GUILESS_MAIN(TestListProxy)
#include "tst_listproxy.moc"
