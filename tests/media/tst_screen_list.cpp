// The screens and windows offered for sharing: the list's modes, rows and roles, and the proxy's order.
#include "media/ScreenList.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

class TestScreenList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A screen list is filled as soon as its mode is set; a window list waits for its first update.
    void modes() {
        ScreenProxy screens;
        QSignalSpy proxyMode(&screens, &ScreenProxy::modeChanged);
        QCOMPARE(screens.getMode(), ScreenList::WINDOWS);
        QCOMPARE(screens.rowCount(), 0);
        screens.setMode(ScreenList::SCREENS);
        QCOMPARE(proxyMode.count(), 1);
        const auto all = QGuiApplication::screens();
        QCOMPARE(screens.rowCount(), int(all.size()));
        for (int i = 0; i < all.size(); ++i) {
            const QVariantMap row = screens.data(screens.index(i, 0)).toMap();
            QCOMPARE(row.value("name").toString(), all[i]->name());
            QCOMPARE(row.value("screenIndex").toLongLong(), qlonglong(i));
            QVERIFY(!row.contains("windowId"));
        }
        // The same mode again: nothing.
        screens.setMode(ScreenList::SCREENS);
        QCOMPARE(proxyMode.count(), 1);

        ScreenProxy windows;
        windows.setMode(ScreenList::WINDOWS);
        QCOMPARE(windows.rowCount(), 0);
        windows.update();
        for (int i = 0; i < windows.rowCount(); ++i) {
            const QVariantMap row = windows.data(windows.index(i, 0)).toMap();
            QVERIFY(row.contains("windowId"));
            QVERIFY(!row.value("name").toString().isEmpty());
            QVERIFY(row.value("name").toString().size() <= ScreenList::MaxTitleLength);
        }
    }

    // Any other mode lists screens; the list has one role and nothing for other roles.
    void listRowsAndRoles() {
        ScreenList list;
        QSignalSpy mode(&list, &ScreenList::modeChanged);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        list.setMode(7);
        QCOMPARE(mode.count(), 1);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(list.rowCount(), int(QGuiApplication::screens().size()));
        QCOMPARE(list.roleNames(), (QHash<int, QByteArray>{{Qt::DisplayRole, "$modelData"}}));
        QVERIFY(list.data(list.index(0, 0), Qt::DisplayRole).isValid());
        QVERIFY(!list.data(list.index(0, 0), Qt::UserRole).isValid());
        QVERIFY(!list.data(list.index(list.rowCount(), 0)).isValid());
        QVERIFY(list.getAt(99).isEmpty());
        list.update();
        QCOMPARE(reset.count(), 2);
    }

    // The proxy sorts by screen index; rows without one compare equal and keep their order.
    void order() {
        ScreenList list;
        ScreenProxy::SortFilterList sorted(&list, Qt::AscendingOrder);
        list.add(QList<QVariantMap>{{{"name", "b"}, {"screenIndex", 2}},
                                    {{"name", "a"}, {"screenIndex", 0}},
                                    {{"name", "w2"}},
                                    {{"name", "c"}, {"screenIndex", 1}}});
        QStringList names;
        for (int i = 0; i < sorted.rowCount(); ++i)
            names << sorted.data(sorted.index(i, 0)).toMap().value("name").toString();
        QCOMPARE(names, QStringList({"a", "w2", "c", "b"}));
    }
};

QTEST_MAIN(TestScreenList)
#include "tst_screen_list.moc"
