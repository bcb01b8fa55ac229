#pragma once

// Qt version compatibility place of the program. Build target is Qt 6.4:
// - QSortFilterProxyModel::beginFilterChange (6.9) / endFilterChange (6.10) do not exist there; every
//   proxy goes through beginFilterChangeCompat/endFilterChangeCompat (or invalidateFilterCompat), which
//   fall back to invalidateFilter.
// - QAccessibleAnnouncementEvent is 6.8; announceAccessibility falls back to the nearest older event
//   (Alert for assertive announcements, NameChanged for polite ones).
// - QSaveFile::commit in 6.4 does not look at the last flush of its buffer, which it makes itself: data that only
//   reached the buffer and then not the disk (a full disk, the file size limit) is lost, and the short file takes the
//   old one's place as a success. Every QSaveFile is committed with commitSaveFile, which flushes first and, when that
//   fails, commits nothing (the file stays as it was, the half-written copy goes with the QSaveFile).
// - Qt 6.4's font matching, given text of a script that the font's family does not shape (Devanagari in Noto Sans),
//   tries that family for the script first, reports it as a warning ("OpenType support missing for "Noto Sans",
//   script 11"), then takes a face that has the script, which draws the text as it should: a step of the fallback,
//   not a fault. installFontFallbackFilter turns exactly that report into a debug line of the font matching's
//   category (qt.text.font.match) and passes every other message on to the handler it found.

#include <QAccessible>
#include <QObject>
#include <QSaveFile>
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

// Commits what was written to the file, all of it or nothing: false when some of it could not be written.
inline bool commitSaveFile(QSaveFile &file) {
    if (!file.isOpen() || !file.flush()) return false;
    return file.commit();
}

// Puts the filter of the font matching's report above in front of the handler installed now (again after another
// handler took its place: it stays in front).
void installFontFallbackFilter();
} // namespace QtCompat

using QtCompat::beginFilterChangeCompat;
using QtCompat::commitSaveFile;
using QtCompat::endFilterChangeCompat;
using QtCompat::installFontFallbackFilter;
using QtCompat::invalidateFilterCompat;

// Announces text to assistive technologies on behalf of object (assertive: interrupts the current speech).
// Nothing is sent while no assistive technology is active.
void announceAccessibility(QObject *object, const QString &text, bool assertive);
