/*
 * Copies the fields of one dial plan into a QObject and hands it to the GUI thread, where QML
 * reads it and where it must be destroyed. The fields are written in the constructor alone, so no
 * lock guards them. A null dial plan leaves them empty.
 */
#include "contacts/PhoneNumber.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include "talvio/dial_plan.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(PhoneNumber)

QSharedPointer<PhoneNumber> PhoneNumber::create(const std::shared_ptr<talvio::DialPlan> &dialPlan) {
    QSharedPointer<PhoneNumber> number(new PhoneNumber(dialPlan), &deleteLaterWhileRunning);
    // moveToThread works only from the thread the object lives in, so the creating thread calls it
    // here.
    if (auto app = QCoreApplication::instance()) number->moveToThread(app->thread());
    return number;
}

PhoneNumber::PhoneNumber(const std::shared_ptr<talvio::DialPlan> &dialPlan) : QObject(nullptr) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (!dialPlan) return;
    mFlag = Utils::fromCoreString(dialPlan->getFlag());
    mNationalNumberLength = dialPlan->getNationalNumberLength();
    mCountryCallingCode = Utils::fromCoreString(dialPlan->getCountryCallingCode());
    mIsoCountryCode = Utils::fromCoreString(dialPlan->getIsoCountryCode());
    mInternationalCallPrefix = Utils::fromCoreString(dialPlan->getInternationalCallPrefix());
    mCountry = Utils::fromCoreString(dialPlan->getCountry());
    mCountryOrder = Utils::collationKey(mCountry);
}

PhoneNumber::~PhoneNumber() { Thread::mustBeInMainThread(QStringLiteral("PhoneNumber")); }
