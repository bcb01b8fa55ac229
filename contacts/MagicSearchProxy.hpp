#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>
#include <optional>

class FriendGui;
class MagicSearchList;

// Contact search results for QML: a MagicSearchList (its own, or its parent proxy's), a stage keeping the chosen
// kinds of contact (favourites, local, LDAP, CardDAV, other) and hiding those another proxy shows, listed contacts
// and exact name matches first, then the paging of LimitProxy.
class MagicSearchProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(QString searchText READ getSearchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int sourceFlags READ getSourceFlags WRITE setSourceFlags NOTIFY sourceFlagsChanged)
    Q_PROPERTY(int maxResults READ getMaxResults WRITE setMaxResults NOTIFY maxResultsChanged)
    Q_PROPERTY(bool showMe READ getShowMe WRITE setShowMe NOTIFY showMeChanged)
    // The search found more contacts than its maximum of results: the rows are its first ones (a narrower search
    // finds the others).
    Q_PROPERTY(bool limitReached READ getLimitReached NOTIFY limitReachedChanged)
    Q_PROPERTY(TalvioEnums::MagicSearchAggregation aggregationFlag READ getAggregationFlag WRITE setAggregationFlag
                       NOTIFY aggregationFlagChanged)
    Q_PROPERTY(MagicSearchProxy *parentProxy READ getParentProxy WRITE setParentProxy NOTIFY parentProxyChanged)
    Q_PROPERTY(MagicSearchProxy *hideListProxy READ getHideListProxy WRITE setHideListProxy NOTIFY hideListProxyChanged)
    // Addresses whose people are not offered (the party of a call being transferred): a result with one of them,
    // whatever its port, scheme or parameters, is left out.
    Q_PROPERTY(QStringList excludedAddresses READ getExcludedAddresses WRITE setExcludedAddresses NOTIFY
                       excludedAddressesChanged)

public:
    enum class FilteringTypes { None = 0, Favorites = 1, App = 2, Ldap = 4, CardDAV = 8, Other = 16 };
    Q_ENUM(FilteringTypes)

    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
        QPointer<MagicSearchProxy> mHideListProxy;
        QSet<QString> mExcluded; // partyKey of each excluded address

    private:
        // Names in the order of the user's language as the SIP core's search sorts them, whose first ones it keeps:
        // by the search's own key (talvio::MagicSearch::collationKey, of the process's LC_COLLATE), so that the rows
        // kept are the first ones shown. A name's key is made once, again when LC_COLLATE changes.
        QByteArray collationKey(const QString &name) const;
        mutable QHash<QString, QByteArray> mKeys;
        mutable QByteArray mKeysLocale;
    };
    // The person an address names: its user and host, without scheme, port or parameters ("bob@example.com").
    static QString partyKey(const QString &address);

    explicit MagicSearchProxy(QObject *parent = nullptr);
    ~MagicSearchProxy() override;

    QString getSearchText() const { return mSearchText; }
    void setSearchText(const QString &search);
    int getSourceFlags() const;
    void setSourceFlags(int flags);
    int getMaxResults() const;
    void setMaxResults(int maxResults);
    bool getShowMe() const;
    void setShowMe(bool showMe);
    bool getLimitReached() const;
    TalvioEnums::MagicSearchAggregation getAggregationFlag() const;
    void setAggregationFlag(TalvioEnums::MagicSearchAggregation flag);
    MagicSearchProxy *getParentProxy() const { return mParentProxy; }
    Q_INVOKABLE void setParentProxy(MagicSearchProxy *proxy);
    MagicSearchProxy *getHideListProxy() const;
    void setHideListProxy(MagicSearchProxy *proxy);
    QStringList getExcludedAddresses() const { return mExcludedAddresses; }
    void setExcludedAddresses(const QStringList &addresses);

    Q_INVOKABLE int findFriendIndexByAddress(const QString &address);
    Q_INVOKABLE FriendGui *findFriendByAddress(const QString &address);
    Q_INVOKABLE int loadUntil(const QString &address);

    QSharedPointer<MagicSearchList> getList() const { return mList; }

Q_SIGNALS:
    void excludedAddressesChanged();
    void searchTextChanged();
    void sourceFlagsChanged(int sourceFlags);
    void aggregationFlagChanged(TalvioEnums::MagicSearchAggregation aggregationFlag);
    void maxResultsChanged(int maxResults);
    void showMeChanged(bool showMe);
    void limitReachedChanged();
    void forceUpdate();
    void localFriendCreated(int index);
    void parentProxyChanged();
    void hideListProxyChanged();
    void initialized();
    // The list's results coming and taken (MagicSearchList::resultsComing, resultsProcessed).
    void resultsComing(bool sameSearch);
    void resultsProcessed(bool sameSearch);

private:
    void setList(QSharedPointer<MagicSearchList> list);
    SortFilterList *stage() const { return dynamic_cast<SortFilterList *>(sourceModel()); }

    QSharedPointer<MagicSearchList> mList;
    QString mSearchText;
    QStringList mExcludedAddresses;
    QPointer<MagicSearchProxy> mParentProxy;

    DECLARE_ABSTRACT_OBJECT
};
