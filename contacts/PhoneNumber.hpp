#pragma once

#include "bridge/AbstractObject.hpp"

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

namespace talvio {
class DialPlan;
}

// One dial plan of the SIP core as a read-only QML object: country, flag and calling code.
class PhoneNumber : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString flag MEMBER mFlag CONSTANT)
    Q_PROPERTY(int nationalNumberLength MEMBER mNationalNumberLength CONSTANT)
    Q_PROPERTY(QString countryCallingCode MEMBER mCountryCallingCode CONSTANT)
    Q_PROPERTY(QString isoCountryCode MEMBER mIsoCountryCode CONSTANT)
    Q_PROPERTY(QString internationalCallPrefix MEMBER mInternationalCallPrefix CONSTANT)
    Q_PROPERTY(QString country MEMBER mCountry CONSTANT)

public:
    // SIP-core thread: the object for the dial plan, living on the GUI thread.
    static QSharedPointer<PhoneNumber> create(const std::shared_ptr<talvio::DialPlan> &dialPlan);
    explicit PhoneNumber(const std::shared_ptr<talvio::DialPlan> &dialPlan);
    ~PhoneNumber() override;

    QString getCountry() const { return mCountry; }
    // The key that orders the countries by name as the user's language orders names (as the contacts are ordered).
    const QByteArray &getCountryOrder() const { return mCountryOrder; }
    QString getCountryCallingCode() const { return mCountryCallingCode; }

private:
    QString mFlag;
    int mNationalNumberLength = 0;
    QString mCountryCallingCode;
    QString mIsoCountryCode;
    QString mInternationalCallPrefix;
    QString mCountry;
    QByteArray mCountryOrder;

    DECLARE_ABSTRACT_OBJECT
};
