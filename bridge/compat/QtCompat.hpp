#pragma once

// Qt version compatibility place of the program. Build target is Qt 6.4:
// - QSortFilterProxyModel::beginFilterChange (6.9) / endFilterChange (6.10) do not exist there; every
//   proxy goes through beginFilterChangeCompat/endFilterChangeCompat (or invalidateFilterCompat), which
//   fall back to invalidateFilter.
// - QAccessibleAnnouncementEvent is 6.8; announceAccessibility falls back to the nearest older event
//   (Alert for assertive announcements, NameChanged for polite ones).

#include <QAccessible>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtGlobal>

namespace QtCompat {
namespace detail {
// Reaches the protected members of QSortFilterProxyModel through a pointer-to-member of the base class.
struct FilterAccess : QSortFilterProxyModel {
    using QSortFilterProxyModel::invalidateFilter;
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    using QSortFilterProxyModel::beginFilterChange;
    using QSortFilterProxyModel::endFilterChange;
#endif
};
} // namespace detail

// Re-runs the filter of the proxy (rows and columns).
inline void invalidateFilterCompat(QSortFilterProxyModel *proxy) {
    if (!proxy) return;
    void (QSortFilterProxyModel::*invalidate)() = &detail::FilterAccess::invalidateFilter;
    (proxy->*invalidate)();
}

// Call before changing the state the filter reads.
inline void beginFilterChangeCompat(QSortFilterProxyModel *proxy) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    if (!proxy) return;
    void (QSortFilterProxyModel::*begin)() = &detail::FilterAccess::beginFilterChange;
    (proxy->*begin)();
#else
    Q_UNUSED(proxy)
#endif
}

// Call after changing the state the filter reads: re-filters rows and columns.
inline void endFilterChangeCompat(QSortFilterProxyModel *proxy) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    if (!proxy) return;
    void (QSortFilterProxyModel::*end)(QSortFilterProxyModel::Direction) = &detail::FilterAccess::endFilterChange;
    (proxy->*end)(QSortFilterProxyModel::Direction::Both);
#else
    invalidateFilterCompat(proxy);
#endif
}
} // namespace QtCompat

using QtCompat::beginFilterChangeCompat;
using QtCompat::endFilterChangeCompat;
using QtCompat::invalidateFilterCompat;

// Announces text to assistive technologies on behalf of object (assertive: interrupts the current speech).
// Nothing is sent while no assistive technology is active.
void announceAccessibility(QObject *object, const QString &text, bool assertive);
