#pragma once

#include <QObject>
#include <QPointer>

class CrmModel;

// The CRM side of a desk phone's ring (the PBX phonebook service tells it): the caller is looked up in the CRM, and
// the matched record is opened only when the user clicks the ringing notice, as the calls window opens a record only
// on "Open record"; a ring never opens the browser by itself.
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
    // A click on the desk phone's ringing notice: the caller's record is opened when one was found. True when it was.
    bool noticeClicked();

private:
    QPointer<CrmModel> mCrm;
    bool mNoticeShown = false;
};
