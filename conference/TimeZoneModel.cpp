/*
 * Keeps one fixed time zone and works out each value from it on request, so the offsets follow the
 * current date.
 */
#include "conference/TimeZoneModel.hpp"

#include <QDateTime>
#include <QJSEngine>
#include <QLocale>

TimeZoneModel::TimeZoneModel(const QTimeZone &timeZone, QObject *parent) : QObject(parent), mTimeZone(timeZone) {
    // Keeps the QML engine from collecting an object that C++ shared pointers own.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

TimeZoneModel::~TimeZoneModel() = default;

QTimeZone TimeZoneModel::getTimeZone() const { return mTimeZone; }

int TimeZoneModel::getOffsetFromUtc() const { return mTimeZone.offsetFromUtc(QDateTime::currentDateTime()); }

int TimeZoneModel::getStandardTimeOffset() const { return mTimeZone.standardTimeOffset(QDateTime::currentDateTime()); }

QString TimeZoneModel::getCountryName() const { return QLocale::territoryToString(mTimeZone.territory()); }

QString TimeZoneModel::getDisplayName() const {
    return mTimeZone.displayName(QTimeZone::GenericTime, QTimeZone::LongName, QLocale());
}

// Integer division drops the minutes: 19800 s (+5:30) gives 5, and -12600 s (-3:30) gives -3.
int TimeZoneModel::getStandardHours() const { return getStandardTimeOffset() / 3600; }
