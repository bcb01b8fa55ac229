#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>
#include <atomic>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace talvio {
class Friend;
class FriendList;
class SearchResult;
} // namespace talvio

class CoreModel;
class FriendCore;
class MagicSearchModel;

// The results of one contact search as FriendCore rows: the settings of the search, the search run by its model on
// the SIP-core thread, the results turned into contacts (bare addresses and numbers as unsaved ones, the user's own
// address left out unless asked), the matching entries of the PBX phonebook added; a completed search keeps the rows
// of the last one that it has again, removes the others and adds its new ones (the last rows stay until then);
// results of a search a newer request superseded are dropped. Contacts created elsewhere (one, or a list's) join the
// rows as the list's search, run again, takes them. Results that depend on the day (call logs, meetings) are fetched
// again, by the last search, when the calendar date changes.
class MagicSearchList : public ListProxy, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("contacts/FriendCore.hpp")
public:
    static QSharedPointer<MagicSearchList> create();
    explicit MagicSearchList(QObject *parent = nullptr);
    ~MagicSearchList() override;
    void setSelf(QSharedPointer<MagicSearchList> me);

    // Starts a search with the text and the stored settings; an empty text empties the rows and searches nothing.
    void setSearch(const QString &search);
    // Runs the last search again as it was asked (its text, whoever asked it), if one was.
    void searchAgain();
    // GUI thread: the last search again, once for every request made before it runs (a list's sections, each told of
    // the same change, ask together).
    void searchAgainSoon();
    // While the last search runs again (its request being emitted): the same search, whose list keeps its page.
    bool isSearchingAgain() const { return mSearchingAgain; }
    // The text of the last search run, while one was.
    std::optional<QString> getLastSearch() const { return mLastSearch; }
    QString getSearch() const { return mSearchFilter; }
    int getSourceFlags() const { return mSourceFlags; }
    void setSourceFlags(int flags);
    TalvioEnums::MagicSearchAggregation getAggregationFlag() const { return mAggregationFlag; }
    void setAggregationFlag(TalvioEnums::MagicSearchAggregation flag);
    int getMaxResults() const { return mMaxResults; }
    void setMaxResults(int maxResults);
    bool getShowMe() const { return mShowMe; }
    void setShowMe(bool showMe);
    // Whether the search of the rows found more contacts than the rows hold (its maximum of results).
    bool getLimitReached() const { return mLimitReached; }

    void setResults(const QList<QSharedPointer<FriendCore>> &contacts, bool limitReached = false);
    QSharedPointer<FriendCore> findFriendByAddress(const QString &address) const;
    int findFriendIndexByAddress(const QString &address) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // SIP-core thread: the results of the running search, turned into the rows (dropped when a newer request
    // superseded it).
    void onResults(const std::list<std::shared_ptr<talvio::SearchResult>> &results);

Q_SIGNALS:
    void lSearch(QString filter, int sourceFlags, TalvioEnums::MagicSearchAggregation aggregationFlag, int maxResults);
    void sourceFlagsChanged(int sourceFlags);
    void aggregationFlagChanged(TalvioEnums::MagicSearchAggregation flag);
    void maxResultsChanged(int maxResults);
    void showMeChanged(bool showMe);
    void limitReachedChanged();
    // A contact the user created joined the rows (or was there already).
    void friendCreated(QSharedPointer<FriendCore> contact);
    void friendStarredChanged();
    // Around the rows taking a search's results: sameSearch when the rows held the results of the same text (the
    // search run again), whose views keep their place; another text's results are a new list.
    void resultsComing(bool sameSearch);
    void resultsProcessed(bool sameSearch);
    void initialized();

private:
    void setLimitReached(bool limitReached);
    void connectItem(const QSharedPointer<FriendCore> &contact);
    // SIP-core thread. Go through the connection they are given, which the list drops first when it is destroyed: a
    // contact created meanwhile is then ignored. A friend or a list of friends the core made: the list, if it shows
    // a search, runs it again (its text, sources and limit decide which of them are rows, in name order).
    void onFriendCreated(const QWeakPointer<SafeConnection<MagicSearchList, CoreModel>> &weakConnection,
                         const std::shared_ptr<talvio::Friend> &f, bool byUser);
    void onFriendsCreated(const QWeakPointer<SafeConnection<MagicSearchList, CoreModel>> &weakConnection,
                          const std::shared_ptr<talvio::FriendList> &list);
    // GUI thread: the results of request landed; the rows of contacts the user made before it are announced.
    void announceCreated(qint64 request);

    int mSourceFlags = int(TalvioEnums::MagicSearchSource::Friends) | int(TalvioEnums::MagicSearchSource::LdapServers);
    TalvioEnums::MagicSearchAggregation mAggregationFlag = TalvioEnums::MagicSearchAggregation::Friend;
    QString mSearchFilter = QStringLiteral("*");
    int mMaxResults = 500;
    bool mShowMe = false;
    bool mLimitReached = false;
    std::atomic<qint64> mRequestId{0};
    // Friends the user made, with the request current then, until results of a later request land (GUI thread).
    std::vector<std::pair<std::weak_ptr<const void>, qint64>> mCreatedByUser;
    bool mSearchAgainPosted = false;
    bool mSearchingAgain = false;
    // The text of the last search run, while one was.
    std::optional<QString> mLastSearch;
    // The text of the search whose results the rows hold (their order puts a name typed whole first).
    QString mSortedSearch;
    // The text of the request whose results the rows hold, while they hold some.
    std::optional<QString> mRowsSearch;
    // The running search, on the SIP-core thread.
    QString mModelSearchFilter;
    bool mModelShowMe = false;
    qint64 mModelRequestId = 0;
    int mModelMaxResults = 500;

    QWeakPointer<MagicSearchList> mSelf;
    std::shared_ptr<MagicSearchModel> mMagicSearch;
    QSharedPointer<SafeConnection<MagicSearchList, MagicSearchModel>> mModelConnection;
    QSharedPointer<SafeConnection<MagicSearchList, CoreModel>> mCoreModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
