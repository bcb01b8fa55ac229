#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>
#include <QTimeZone>

class TimeZoneModel;

// Every time zone that Qt knows and that belongs to a territory, and UTC, by whole hours of standard offset (west
// first), then by country name (UTC first of its hour). Built once on a thread of the global pool: empty until then.
class TimeZoneList : public ListProxy, public AbstractObject {
    Q_OBJECT
public:
    static QSharedPointer<TimeZoneList> create();
    explicit TimeZoneList(QObject *parent = nullptr);
    ~TimeZoneList() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The row of the zone; else the first of its territory (any, for a zone without one) with its offsets now and
    // half a year from now; else the first of its territory with its standard offset; else 0.
    int get(const QTimeZone &zone) const;

    // The row label: "(GMT+01:00) Country" and the zone's comment after " - " when it has one; "(GMT+00:00) UTC".
    static QString label(const TimeZoneModel &model);
    // The order of the rows.
    static bool before(const TimeZoneModel &left, const TimeZoneModel &right);

    DECLARE_ABSTRACT_OBJECT
};
