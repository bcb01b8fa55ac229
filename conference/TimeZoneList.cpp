#include "conference/TimeZoneList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "conference/TimeZoneModel.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdlib>

DEFINE_ABSTRACT_OBJECT(TimeZoneList)

QSharedPointer<TimeZoneList> TimeZoneList::create() {
    auto list = QSharedPointer<TimeZoneList>(new TimeZoneList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

TimeZoneList::TimeZoneList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // The task holds a guarded pointer and reaches the list only on the list's own thread, where the guard is
    // checked: a list destroyed before the task ends gets nothing.
    QPointer<TimeZoneList> guard(this);
    const QString prefix = log();
    QThread *target = thread();
    (void)QtConcurrent::run(QThreadPool::globalInstance(), [guard, prefix, target]() {
        QElapsedTimer timer;
        timer.start();
        QList<QSharedPointer<TimeZoneModel>> models;
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
            auto model = QSharedPointer<TimeZoneModel>::create(QTimeZone(id));
            const QTimeZone zone = model->getTimeZone();
            if (std::any_of(models.begin(), models.end(), [&](const auto &m) { return m->getTimeZone() == zone; }))
                continue;
            if (model->getCountryName().toUpper() == QStringLiteral("DEFAULT")) continue;
            model->moveToThread(target);
            models.append(model);
        }
        // Zones without a territory are left out, but UTC itself is listed: a computer set to UTC finds its zone.
        auto utc = QSharedPointer<TimeZoneModel>::create(QTimeZone::utc());
        utc->moveToThread(target);
        models.append(utc);
        std::sort(models.begin(), models.end(), [](const auto &a, const auto &b) { return before(*a, *b); });
        qDebug().noquote() << prefix.arg(
                QStringLiteral("Sorting %1 TZ : %2ms").arg(models.size()).arg(timer.elapsed()));
        QList<QSharedPointer<QObject>> rows;
        rows.reserve(models.size());
        for (const auto &model : models)
            rows.append(model.objectCast<QObject>());
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, rows]() {
            if (guard) guard->ListProxy::resetData(rows);
        });
    });
}

TimeZoneList::~TimeZoneList() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }

namespace {
bool withoutTerritory(const TimeZoneModel &model) { return model.getTimeZone().territory() == QLocale::AnyTerritory; }

// The same offsets from UTC as the other zone, now and half a year from now (one of them in summer time, where the
// zones have one).
bool sameOffsets(const QTimeZone &zone, const QTimeZone &other, const QDateTime &now) {
    const QDateTime later = now.addDays(182);
    return zone.standardTimeOffset(now) == other.standardTimeOffset(now) &&
           zone.offsetFromUtc(now) == other.offsetFromUtc(now) &&
           zone.offsetFromUtc(later) == other.offsetFromUtc(later);
}
} // namespace

bool TimeZoneList::before(const TimeZoneModel &left, const TimeZoneModel &right) {
    const int l = left.getStandardHours(), r = right.getStandardHours();
    if (l != r) return l < r;
    // UTC heads the zones of its hour.
    if (withoutTerritory(left) != withoutTerritory(right)) return withoutTerritory(left);
    return left.getCountryName() < right.getCountryName();
}

QString TimeZoneList::label(const TimeZoneModel &model) {
    const int hours = model.getStandardHours();
    // The one zone without a territory in the list is UTC, named as such.
    if (withoutTerritory(model))
        return QStringLiteral("(GMT%1%2%3:00) UTC")
                .arg(hours >= 0 ? QStringLiteral("+") : QStringLiteral("-"))
                .arg(std::abs(hours) < 10 ? QStringLiteral("0") : QString())
                .arg(std::abs(hours));
    const QString comment = model.getTimeZone().comment();
    return QStringLiteral("(GMT%1%2%3:00) %4 %5")
            .arg(hours >= 0 ? QStringLiteral("+") : QStringLiteral("-"))
            .arg(std::abs(hours) < 10 ? QStringLiteral("0") : QString())
            .arg(std::abs(hours))
            .arg(model.getCountryName())
            .arg(comment.isEmpty() ? QString() : QStringLiteral(" - ") + comment);
}

QVariant TimeZoneList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= getCount()) return QVariant();
    auto model = getAt(index.row()).objectCast<TimeZoneModel>();
    if (!model) return QVariant();
    if (role == 1) return QVariant::fromValue(model.get());
    return label(*model);
}

QHash<int, QByteArray> TimeZoneList::roleNames() const { return {{0, "$modelData"}, {1, "$timeZoneModel"}}; }

int TimeZoneList::get(const QTimeZone &zone) const {
    const auto rows = itemsAs<TimeZoneModel>();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i] && rows[i]->getTimeZone() == zone) return i;
    const QDateTime now = QDateTime::currentDateTime();
    auto sameTerritory = [&](const QTimeZone &other) {
        return zone.territory() == QLocale::AnyTerritory || zone.territory() == other.territory();
    };
    // A zone of the same territory that keeps the same time all year (Etc/UTC finds UTC, and a zone without summer
    // time is not given one that has it), else one of the same standard offset.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i] && sameTerritory(rows[i]->getTimeZone()) && sameOffsets(zone, rows[i]->getTimeZone(), now))
            return i;
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i]) continue;
        const QTimeZone other = rows[i]->getTimeZone();
        if (sameTerritory(other) && zone.standardTimeOffset(now) == other.standardTimeOffset(now)) return i;
    }
    return 0;
}
