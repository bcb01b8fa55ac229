#pragma once

#include <QObject>
#include <QString>
#include <QTimeZone>

// One time zone as the meeting pages show it. Every read is computed at that moment (offsets at the current
// date-time, names in the default locale).
class TimeZoneModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QTimeZone timezone READ getTimeZone CONSTANT)
    Q_PROPERTY(int offsetFromUtc READ getOffsetFromUtc CONSTANT)
    Q_PROPERTY(int standardTimeOffset READ getStandardTimeOffset CONSTANT)
    Q_PROPERTY(QString countryName READ getCountryName CONSTANT)
    Q_PROPERTY(QString displayName READ getDisplayName CONSTANT)

public:
    explicit TimeZoneModel(const QTimeZone &timeZone, QObject *parent = nullptr);
    ~TimeZoneModel() override;

    QTimeZone getTimeZone() const;
    int getOffsetFromUtc() const;
    int getStandardTimeOffset() const;
    QString getCountryName() const;
    QString getDisplayName() const;
    // Whole hours of the standard offset (truncated toward zero).
    int getStandardHours() const;

private:
    const QTimeZone mTimeZone;
};
Q_DECLARE_METATYPE(TimeZoneModel *)
