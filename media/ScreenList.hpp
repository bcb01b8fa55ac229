#pragma once

#include "bridge/proxy/AbstractListProxy.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QVariantMap>

// The screens or the windows that can be shared, one map per row under the role "$modelData": a screen row holds
// "name" and "screenIndex" (its position in the application's screen list), a window row "name" (the title, at most
// 1023 characters) and "windowId" (the native handle) for every visible top-level window with a title. A new list is
// in the windows mode and empty; it is rebuilt, in its current mode, when its mode changes, when asked (update) and
// when a screen comes or goes. Any mode other than WINDOWS lists screens.
// Where the program cannot see the desktop's screens and windows (a Wayland session: the desktop lets the user pick
// them in a dialog of its own, through its screen-cast portal), the list holds instead one row, {"desktopPicker":
// true}, when the desktop's portal offers that kind of source, and none when it does not.
class ScreenList : public AbstractListProxy<QVariantMap> {
    Q_OBJECT
public:
    enum Mode { SCREENS = 0, WINDOWS = 1 };
    Q_ENUM(Mode)

    // The longest window title kept.
    static constexpr int MaxTitleLength = 1023;

    explicit ScreenList(QObject *parent = nullptr);
    ~ScreenList() override;

    int getMode() const { return mMode; }
    void setMode(int mode);
    // Rebuilds every row in one reset.
    void update();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The desktop picks what is shared (its portal's dialog), not the program's list.
    static bool desktopPicks();

Q_SIGNALS:
    void modeChanged();

private:
    int mMode = WINDOWS;
};

// The rows of a list of its own, sorted by "screenIndex" (window rows, which have none, keep their order).
class ScreenProxy : public LimitProxy {
    Q_OBJECT
    Q_PROPERTY(ScreenList::Mode mode READ getMode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool desktopPicker READ isDesktopPicker CONSTANT)
public:
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit ScreenProxy(QObject *parent = nullptr);
    ~ScreenProxy() override;

    ScreenList::Mode getMode() const;
    void setMode(ScreenList::Mode mode);
    bool isDesktopPicker() const { return ScreenList::desktopPicks(); }
    Q_INVOKABLE void update();

Q_SIGNALS:
    void modeChanged();

private:
    ScreenList *mList = nullptr;
};
