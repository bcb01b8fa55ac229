#include "crm/DeskPhoneCrmLookup.hpp"

#include "crm/CrmModel.hpp"

DeskPhoneCrmLookup::DeskPhoneCrmLookup(CrmModel *crm, QObject *parent) : QObject(parent), mCrm(crm) {
    if (mCrm) connect(mCrm, &CrmModel::callerMatchesChanged, this, &DeskPhoneCrmLookup::takeMatch);
}

void DeskPhoneCrmLookup::callerRinging(const QString &number) {
    // A new ring: the record of the one before is not this one's.
    mRingNumber = number;
    mRingRecord = {};
    mRecordFound = false;
    mRingConnector = mCrm ? mCrm->getCurrent() : nullptr;
    if (mCrm && mCrm->isConnected()) mCrm->lookupCaller(number);
}

void DeskPhoneCrmLookup::takeMatch() {
    CrmConnector *connector = mCrm ? mCrm->getCurrent() : nullptr;
    if (!connector || connector != mRingConnector || mRingNumber.isEmpty()) return;
    // The record kept for the ring's number, as the CRM answers it now (none once it answered with nobody).
    const CrmConnector::CallerMatch found = connector->callerMatch(mRingNumber);
    mRingRecord = found.record;
    mRecordFound = !found.record.recordId.isEmpty();
}

bool DeskPhoneCrmLookup::noticeClicked() {
    if (!mNoticeShown) return false;
    mNoticeShown = false;
    // Opened by the connector that found it, while it is still the CRM in use and signed in.
    CrmConnector *connector = mCrm ? mCrm->getCurrent() : nullptr;
    return mRecordFound && connector && connector == mRingConnector && connector->isConnected() &&
           connector->openRecord(mRingRecord);
}
