#include "media/ScreenList.hpp"

#include "utils/DesktopTools.hpp"

#include <QDebug>
#include <QGuiApplication>

ScreenList::ScreenList(QObject *parent) : QAbstractListModel(parent) {
    connect(qApp, &QGuiApplication::screenAdded, this, [this]() {
        if (mMode == SCREENS) update();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this]() {
        if (mMode == SCREENS) update();
    });
}

void ScreenList::setMode(Mode mode) {
    if (mMode == mode) return;
    mMode = mode;
    update();
}

void ScreenList::update() {
    beginResetModel();
    mRows.clear();
    if (mMode == SCREENS) {
        for (const QVariant &screen : DesktopTools::getScreens()) {
            const QVariantMap entry = screen.toMap();
            mRows.append({{QStringLiteral("name"), entry.value(QStringLiteral("name"))},
                          {QStringLiteral("screenIndex"), entry.value(QStringLiteral("screenIndex"))}});
        }
    } else {
        mRows = DesktopTools::getWindows();
        qDebug() << "[ScreenList] windows:" << mRows.size();
    }
    endResetModel();
}

int ScreenList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mRows.size()); }

QVariant ScreenList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= mRows.size() || role != Qt::DisplayRole) return QVariant();
    return mRows.at(index.row());
}

QHash<int, QByteArray> ScreenList::roleNames() const { return {{Qt::DisplayRole, "$modelData"}}; }

ScreenProxy::ScreenProxy(QObject *parent) : QSortFilterProxyModel(parent), mList(new ScreenList(this)) {
    setSourceModel(mList);
    sort(0);
}

ScreenList::Mode ScreenProxy::getMode() const { return mList->getMode(); }

void ScreenProxy::setMode(ScreenList::Mode mode) {
    if (mList->getMode() == mode) return;
    mList->setMode(mode);
    Q_EMIT modeChanged();
}

void ScreenProxy::update() { mList->update(); }

bool ScreenProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const QVariantMap a = left.data().toMap(), b = right.data().toMap();
    const bool screens = a.contains(QStringLiteral("screenIndex")) && b.contains(QStringLiteral("screenIndex"));
    return screens && a.value(QStringLiteral("screenIndex")).toInt() < b.value(QStringLiteral("screenIndex")).toInt();
}
