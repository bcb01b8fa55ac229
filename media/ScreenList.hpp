#pragma once

#include <QAbstractListModel>
#include <QSortFilterProxyModel>
#include <QVariantMap>

// The screens or the windows that can be shared, one map per row under the role "$modelData": a screen row holds
// "name" and "screenIndex" (its position in the application's screen list), a window row "name" (the title) and
// "windowId" (the native handle) for every visible top-level window with a title. A new list is in the windows mode
// and empty until its first update; it is rebuilt when its mode changes and when a screen comes or goes.
class ScreenList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Mode { SCREENS = 0, WINDOWS = 1 };
    Q_ENUM(Mode)

    explicit ScreenList(QObject *parent = nullptr);

    Mode getMode() const { return mMode; }
    void setMode(Mode mode);
    // Rebuilds every row in one reset.
    void update();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    Mode mMode = WINDOWS;
    QList<QVariantMap> mRows;
};

// The rows of a list of its own, screens sorted by their index (windows keep their order).
class ScreenProxy : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(ScreenList::Mode mode READ getMode WRITE setMode NOTIFY modeChanged)
public:
    explicit ScreenProxy(QObject *parent = nullptr);

    ScreenList::Mode getMode() const;
    void setMode(ScreenList::Mode mode);
    Q_INVOKABLE void update();

signals:
    void modeChanged();

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    ScreenList *mList = nullptr;
};
