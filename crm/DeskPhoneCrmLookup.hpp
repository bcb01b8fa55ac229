#pragma once

#include "crm/CrmConnector.hpp"

#include <QObject>
#include <QPointer>

class CrmModel;

// The CRM side of a desk phone's ring (the PBX phonebook service tells it): the caller is looked up in the CRM, and
// the record found for the ring is opened only when the user clicks the ringing notice, as the calls window opens a
// record only on "Open record"; a ring never opens the browser by itself. The ring's look-up is the caller's own
// (CrmConnector::lookupCaller): it leaves the match of a softphone call shown as it is, and another look-up meanwhile
// does not change the record the notice opens.
class DeskPhoneCrmLookup : public QObject {
    Q_OBJECT
public:
    explicit DeskPhoneCrmLookup(CrmModel *crm, QObject *parent = nullptr);

    // The desk phone rings for this caller (a number or an address): looked up while the CRM is connected.
    void callerRinging(const QString &number);
    // The ringing notice is shown; a later click on it is for this ring.
    void noticeShown() { mNoticeShown = true; }
    // The tray showed another message since: a click is on that one, and opens no record.
    void otherNoticeShown() { mNoticeShown = false; }
    // A click on the desk phone's ringing notice: the ringing caller's record is opened when one was found. True when
    // it was.
    bool noticeClicked();

private:
    // A record that the connector the ring was looked up in found for the ring's own number: the ring's record.
    void takeMatch();

    QPointer<CrmModel> mCrm;
    bool mNoticeShown = false;
    QString mRingNumber;
    QPointer<CrmConnector> mRingConnector;
    CrmConnector::MatchedRecord mRingRecord;
    bool mRecordFound = false;
};
