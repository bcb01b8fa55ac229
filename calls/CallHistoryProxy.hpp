#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QDate>
#include <QPointer>
#include <QSharedPointer>
#include <functional>

class CallHistoryCore;
class CallHistoryList;

// Paged view of the application's call history.
class CallHistoryProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    // When not empty, only the entries with this very address (same user, host and port) are listed.
    Q_PROPERTY(QString remoteAddressFilter READ getRemoteAddressFilter WRITE setRemoteAddressFilter NOTIFY
                       remoteAddressFilterChanged)
    // While the history loads, until its first page is in (the list is not empty, it is not there yet).
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    // The day the entries' dates are told against ("today", "yesterday"): a date text that reads it is told again when
    // the day changes, with the entries and the rows as they are.
    Q_PROPERTY(QDate today READ getToday NOTIFY todayChanged)

public:
    // What of a SIP address names the party: user, host (in small letters) and port (the scheme's default when the
    // address names none); no host when it is no address.
    struct SipParty {
        QString user;
        QString host;
        int port = 0;
        bool operator==(const SipParty &other) const {
            return !host.isEmpty() && user == other.user && host == other.host && port == other.port;
        }
    };
    static SipParty partyOf(QString address);
    // The party as one text, which two addresses share exactly when they name the same party (empty for no address).
    static QString partyKeyOf(const QString &address);

    // Sorting and filtering layer between the list and the paging proxy.
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        ~SortFilterList() override;
        // Entries whose name or address contains the filter text literally, in any case, and that have the
        // address filter's address when one is set.
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        // By start date, then by call id.
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

        void setRemoteAddress(const QString &address);

    private:
        const CallHistoryCore *entryAt(int sourceRow) const;
        QString mRemoteAddress;
        // The address filter's party, read once for all the rows, as the entries keep theirs (partyKey); the filter
        // text case-folded, made again when the text changes.
        QString mRemotePartyKey;
        mutable QString mFoldedFor, mFoldedText;
    };

    // Whether two SIP addresses name the same party: same user (exactly), host (in any case) and port (the scheme's
    // default when none is given); the display name, parameters and headers are left out.
    static bool sameAddress(const QString &a, const QString &b);
    // Whether an address names the same party as this one, as sameAddress tells.
    static std::function<bool(const QString &)> sameAddressAs(const QString &address);

    explicit CallHistoryProxy(QObject *parent = nullptr);
    ~CallHistoryProxy() override;

    Q_INVOKABLE void removeAllEntries();
    // Removes every entry with this very address (as sameAddress tells), here and in the SIP core.
    Q_INVOKABLE void removeEntriesWithFilter(const QString &address);
    Q_INVOKABLE void reload();

    QSharedPointer<CallHistoryList> getList() const;
    QString getRemoteAddressFilter() const;
    bool isLoading() const;
    QDate getToday() const { return mToday; }
    void setRemoteAddressFilter(const QString &address);

signals:
    void listAboutToBeReset();
    void remoteAddressFilterChanged();
    void loadingChanged();
    void todayChanged();

private:
    QSharedPointer<CallHistoryList> mHistoryList;
    // Child of the shared list; removed with this proxy so that the list does not collect them.
    QPointer<SortFilterList> mSortFilterList;
    QString mRemoteAddressFilter;
    QDate mToday;

    DECLARE_ABSTRACT_OBJECT
};
