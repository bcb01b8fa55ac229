/*
 * Builds the rows of a screen or window picker and sorts them for display. Changes of mode or
 * screens lead to ScreenList::update, which replaces the whole list; ScreenProxy owns one such
 * list, passes mode and update requests to it and shows its rows through a sorting filter.
 */
#include "media/ScreenList.hpp"

#include "platform/ScreenCastPortal.hpp"
#include "utils/DesktopTools.hpp"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

namespace {
// The kinds of source the desktop's portal offers, asked once it offers any.
uint desktopSourceTypes() {
    // A zero answer is not kept: the portal is asked again on the next call, until it names some
    // source kind. That answer then stays for the life of the process.
    static uint types = 0;
    if (types == 0) types = platform::ScreenCastPortal::availableSourceTypes();
    return types;
}
} // namespace

bool ScreenList::desktopPicks() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

ScreenList::ScreenList(QObject *parent) : AbstractListProxy<QVariantMap>(parent) {
    connect(this, &ScreenList::modeChanged, this, &ScreenList::update);
    if (auto app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, &ScreenList::update);
        connect(app, &QGuiApplication::screenRemoved, this, &ScreenList::update);
    }
}

ScreenList::~ScreenList() = default;

void ScreenList::setMode(int mode) {
    if (mMode == mode) return;
    mMode = mode;
    Q_EMIT modeChanged();
}

void ScreenList::update() {
    beginResetModel();
    mList.clear();
    if (desktopPicks()) {
        // The source kinds are bit flags, so the portal's answer is tested with a mask.
        const uint wanted = mMode == WINDOWS ? platform::ScreenCastPortal::Window : platform::ScreenCastPortal::Monitor;
        if (desktopSourceTypes() & wanted) mList.append({{QStringLiteral("desktopPicker"), true}});
    } else if (mMode == WINDOWS) {
        const QList<QVariantMap> windows = DesktopTools::getWindows();
        // Window titles may hold mail subjects or document names: only their number goes to the log.
        qDebug().noquote() << QStringLiteral("[ScreenList] %1 windows").arg(windows.size());
        // Each map is a copy, so shortening its title leaves the fetched list as it was.
        for (QVariantMap window : windows) {
            const QString title = window.value(QStringLiteral("name")).toString();
            if (title.size() > MaxTitleLength) window.insert(QStringLiteral("name"), title.left(MaxTitleLength));
            mList.append(window);
        }
    } else {
        const auto screens = QGuiApplication::screens();
        // The list's size is read before the row is appended, so the first screen gets index 0 and
        // the second 1.
        for (QScreen *screen : screens)
            mList.append({{QStringLiteral("name"), screen->name()},
                          {QStringLiteral("screenIndex"), qlonglong(mList.size())}});
    }
    endResetModel();
}

QVariant ScreenList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || index.column() < 0 || row >= mList.size() || role != Qt::DisplayRole)
        return QVariant();
    return mList.at(row);
}

ScreenProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order) : SortFilterProxy(list) {
    // Without this call the proxy would keep the source order and never use lessThan.
    sort(0, order);
}

bool ScreenProxy::SortFilterList::filterAcceptsRow(int, const QModelIndex &) const { return true; }

bool ScreenProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto list = qobject_cast<ScreenList *>(sourceModel());
    if (!list) return false;
    // A missing "screenIndex" reads as 0, so two window rows compare as equal and the stable sort
    // leaves them in place.
    return list->getAt(left.row()).value(QStringLiteral("screenIndex")).toLongLong() <
           list->getAt(right.row()).value(QStringLiteral("screenIndex")).toLongLong();
}

ScreenProxy::ScreenProxy(QObject *parent) : LimitProxy(parent) {
    mList = new ScreenList(this);
    setSourceModels(new SortFilterList(mList, Qt::AscendingOrder));
    // The list connected its own update to this signal earlier, in its constructor, so the rows
    // are already rebuilt when the proxy announces the new mode.
    connect(mList, &ScreenList::modeChanged, this, &ScreenProxy::modeChanged);
}

ScreenProxy::~ScreenProxy() = default;

ScreenList::Mode ScreenProxy::getMode() const { return ScreenList::Mode(mList->getMode()); }

void ScreenProxy::setMode(ScreenList::Mode mode) { mList->setMode(mode); }

void ScreenProxy::update() { mList->update(); }
