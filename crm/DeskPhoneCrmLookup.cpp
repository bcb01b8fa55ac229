#include "crm/DeskPhoneCrmLookup.hpp"

#include "crm/CrmModel.hpp"

DeskPhoneCrmLookup::DeskPhoneCrmLookup(CrmModel *crm, QObject *parent) : QObject(parent), mCrm(crm) {}

void DeskPhoneCrmLookup::callerRinging(const QString &number) {
    if (mCrm && mCrm->isConnected()) mCrm->lookupNumber(number, false);
}

bool DeskPhoneCrmLookup::noticeClicked() {
    if (!mNoticeShown) return false;
    mNoticeShown = false;
    return mCrm && mCrm->getMatchFound() && mCrm->openMatchedRecord();
}
