#include "contacts/MagicSearchList.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/FriendModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/MagicSearchModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/core.hh"
#include "talvio/friend.hh"
#include "talvio/friend_list.hh"
#include "talvio/search_result.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <map>
#include <unordered_set>

DEFINE_ABSTRACT_OBJECT(MagicSearchList)

QSharedPointer<MagicSearchList> MagicSearchList::create() {
    QSharedPointer<MagicSearchList> list(new MagicSearchList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

MagicSearchList::MagicSearchList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (auto context = AppContext::get()) {
        context->onCoreStartedChanged(this, [this](bool started) {
            if (started) return;
            ++mRequestId;
            resetData();
            mRowsSearch.reset();
        });
        context->onCurrentDateChanged(this, [this]() { searchAgain(); });
    }
}

MagicSearchList::~MagicSearchList() {
    Thread::mustBeInMainThread("~" + getClassName());
    // The search results and contact reports are handled on the SIP-core thread with this list's members: the
    // handling under way ends first, and no other starts.
    if (mCoreModelConnection) mCoreModelConnection->cut();
    if (mModelConnection) mModelConnection->cut();
    mCoreModelConnection.reset();
    mModelConnection.reset();
    // The search model holds itself as its search's listener until asked to let go.
    if (mMagicSearch) Q_EMIT mMagicSearch->removeListener();
    mMagicSearch.reset();
}

void MagicSearchList::setSelf(QSharedPointer<MagicSearchList> me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    mSelf = me;
    mCoreModelConnection = SafeConnection<MagicSearchList, CoreModel>::create(me, coreModel);
    // These run on the SIP-core thread and may race the list's destruction: they reach the list only through a
    // connection they can still lock.
    QWeakPointer<SafeConnection<MagicSearchList, CoreModel>> weakConnection = mCoreModelConnection;
    mCoreModelConnection->makeConnectToModel(&CoreModel::friendCreated,
                                             [this, weakConnection](const std::shared_ptr<talvio::Friend> &f) {
                                                 onFriendCreated(weakConnection, f, false);
                                             });
    mCoreModelConnection->makeConnectToModel(&CoreModel::friendCreatedByUser,
                                             [this, weakConnection](const std::shared_ptr<talvio::Friend> &f) {
                                                 onFriendCreated(weakConnection, f, true);
                                             });
    mCoreModelConnection->makeConnectToModel(&CoreModel::friendsCreated,
                                             [this, weakConnection](const std::shared_ptr<talvio::FriendList> &list) {
                                                 onFriendsCreated(weakConnection, list);
                                             });
    mCoreModelConnection->makeConnectToModel(&CoreModel::friendsReset, [this, weakConnection]() {
        if (auto connection = weakConnection.toStrongRef()) connection->invokeToCore([this]() { searchAgain(); });
    });
    mCoreModelConnection->invokeToModel([this]() {
        auto coreModel = CoreModel::getInstance();
        // The program may be stopping: its SIP core is gone, and no search is made for a list that goes with it.
        auto core = coreModel ? coreModel->getCore() : nullptr;
        if (!core) return;
        auto search = core->createMagicSearch();
        search->setLimitedSearch(false);
        auto model = coreModel->createMagicSearchModel(search);
        mCoreModelConnection->invokeToCore([this, model]() {
            auto self = mSelf.toStrongRef();
            if (!self) return;
            mMagicSearch = model;
            mMagicSearch->setListener(std::shared_ptr<talvio::MagicSearchListener>(model, model.get()));
            mModelConnection = SafeConnection<MagicSearchList, MagicSearchModel>::create(self, mMagicSearch);
            mModelConnection->makeConnectToCore(
                    &MagicSearchList::lSearch, [this](QString filter, int sourceFlags,
                                                      TalvioEnums::MagicSearchAggregation aggregation, int maxResults) {
                        // The rows of the last results stay until the new ones come: those they share are kept.
                        mLastSearch = filter;
                        const qint64 request = ++mRequestId;
                        const bool showMe = mShowMe;
                        mModelConnection->invokeToModel(
                                [this, filter, sourceFlags, aggregation, maxResults, request, showMe]() {
                                    mModelSearchFilter = filter;
                                    mModelShowMe = showMe;
                                    mModelRequestId = request;
                                    mModelMaxResults = maxResults;
                                    mMagicSearch->search(filter, sourceFlags, aggregation, maxResults);
                                });
                    });
            mModelConnection->makeConnectToModel(
                    &MagicSearchModel::searchResultsReceived,
                    [this](const std::list<std::shared_ptr<talvio::SearchResult>> &results) { onResults(results); });
            qDebug().noquote() << log().arg("Initialized");
            Q_EMIT initialized();
        });
    });
}

void MagicSearchList::onResults(const std::list<std::shared_ptr<talvio::SearchResult>> &results) {
    if (mModelRequestId != mRequestId) return;
    qInfo().noquote() << log().arg("Search result received : Safe Connection =") << mModelConnection.get();
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core) return; // the program quits: no rows are made of a core that goes
    // The rows go with the post should the list be gone before it runs.
    QList<QSharedPointer<FriendCore>> contacts;
    auto ldapList = ToolModel::getLdapFriendList();
    std::shared_ptr<const talvio::Address> me;
    if (auto account = core->getDefaultAccount())
        if (auto params = account->getParams()) me = params->getIdentityAddress();
    std::unordered_set<const talvio::Friend *> seen;
    // More contacts than the rows may hold: the search cut its results, or they do not all fit in the rows.
    bool limitReached = mMagicSearch && mMagicSearch->getLimitReached();
    const auto full = [&] { return mModelMaxResults > 0 && contacts.size() >= mModelMaxResults; };
    for (const auto &result : results) {
        if (full()) {
            limitReached = true;
            break;
        }
        if (auto f = result->getFriend()) {
            seen.insert(f.get());
            auto address = f->getAddress();
            if (!mModelShowMe && me && address && me->weakEqual(address)) {
                qWarning().noquote() << log().arg("do not show my own address in this contact list");
                continue;
            }
            const bool ldapEntry = ldapList && address && ldapList->findFriendByAddress(address) == f;
            contacts.append(FriendCore::create(f, !ldapEntry, result->getSourceFlags()));
        } else if (auto address = result->getAddress()) {
            if (!mModelShowMe && me && me->weakEqual(address)) {
                qWarning().noquote() << log().arg("do not show my own address in this contact list");
                continue;
            }
            auto contact = core->createFriend();
            contact->setAddress(address);
            const QString displayName = Utils::fromCoreString(address->getDisplayName());
            const QStringList parts = displayName.split(' ', Qt::SkipEmptyParts);
            const QString given =
                    parts.isEmpty()
                            ? (displayName.isEmpty() ? Utils::fromCoreString(address->getUsername()) : displayName)
                            : parts.first();
            const QString family = parts.size() > 1 ? parts.mid(1).join(' ') : QString();
            // The name the contact shows (and sorts by) until it is saved.
            contact->setName(Utils::toCoreString((given + ' ' + family).trimmed()));
            auto item = FriendCore::create(contact, false, result->getSourceFlags());
            item->setGivenName(given);
            item->setFamilyName(family);
            item->setDefaultFullAddress(Utils::fromCoreString(address->asStringUriOnly()));
            item->setDefaultAddress(Utils::fromCoreString(address->asStringUriOnly()));
            contacts.append(item);
        } else if (!result->getPhoneNumber().empty()) {
            const QString number = Utils::fromCoreString(result->getPhoneNumber());
            auto contact = core->createFriend();
            contact->addPhoneNumber(result->getPhoneNumber());
            contact->setName(result->getPhoneNumber());
            // The friend's number is the contact's one entry: the core reads it, labelled "Phone".
            auto item = FriendCore::create(contact, false, result->getSourceFlags());
            item->setGivenName(number);
            contacts.append(item);
        }
    }
    // Entries of the PBX phonebook the search did not return.
    if (auto phonebook = ToolModel::getFriendList("remote_phonebook")) {
        const QString text = mModelSearchFilter.trimmed().toLower();
        const bool all = text.isEmpty() || text == "*";
        for (const auto &f : phonebook->getFriends()) {
            if (!f || seen.count(f.get())) continue;
            bool match = all || Utils::fromCoreString(f->getName()).contains(text, Qt::CaseInsensitive);
            if (!match)
                for (const auto &number : f->getPhoneNumbers())
                    if (Utils::fromCoreString(number).contains(text, Qt::CaseInsensitive)) match = true;
            if (!match) continue;
            if (full()) {
                limitReached = true;
                break;
            }
            contacts.append(FriendCore::create(f, true, 1));
        }
    }
    const qint64 request = mModelRequestId;
    const QString search = mModelSearchFilter;
    mModelConnection->invokeToCore([this, contacts, request, limitReached, search]() {
        if (mRequestId != request) return;
        const bool sameSearch = mRowsSearch == search;
        Q_EMIT resultsComing(sameSearch);
        setResults(contacts, limitReached);
        mRowsSearch = search;
        announceCreated(request);
        Q_EMIT resultsProcessed(sameSearch);
    });
}

void MagicSearchList::onFriendCreated(const QWeakPointer<SafeConnection<MagicSearchList, CoreModel>> &weakConnection,
                                      const std::shared_ptr<talvio::Friend> &f, bool byUser) {
    if (!f) return;
    auto connection = weakConnection.toStrongRef();
    if (!connection) return;
    // An entry a search found in a directory, kept for its results: each list's own search finds it there.
    if (!byUser)
        if (auto ldap = ToolModel::getLdapFriendList(); ldap && f->getFriendList() == ldap) return;
    // The list's own search decides whether the contact is one of its rows (its text, sources and limit, in name
    // order): it runs again, and a contact the user made is announced when the results that hold it land.
    const std::weak_ptr<const void> key = f;
    connection->invokeToCore([this, key, byUser]() {
        Thread::mustBeInMainThread(getClassName());
        if (!mLastSearch) return;
        if (byUser) mCreatedByUser.push_back({key, mRequestId.load()});
        searchAgainSoon();
    });
}

void MagicSearchList::searchAgainSoon() {
    // Contacts reported together (one step of the SIP core) are taken by one search.
    if (mSearchAgainPosted) return;
    mSearchAgainPosted = true;
    QMetaObject::invokeMethod(
            this,
            [this]() {
                mSearchAgainPosted = false;
                searchAgain();
            },
            Qt::QueuedConnection);
}

void MagicSearchList::onFriendsCreated(const QWeakPointer<SafeConnection<MagicSearchList, CoreModel>> &weakConnection,
                                       const std::shared_ptr<talvio::FriendList> &list) {
    if (!list) return;
    auto connection = weakConnection.toStrongRef();
    if (!connection) return;
    // The new friends join the rows only as the list's search takes them: run again, in one step.
    connection->invokeToCore([this]() { searchAgainSoon(); });
}

namespace {
bool hasKey(const std::weak_ptr<const void> &key) {
    const std::weak_ptr<const void> none;
    return key.owner_before(none) || none.owner_before(key);
}
bool sameKey(const std::weak_ptr<const void> &a, const std::weak_ptr<const void> &b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
} // namespace

void MagicSearchList::announceCreated(qint64 request) {
    if (mCreatedByUser.empty()) return;
    // Those made before this search started: the search saw them; their rows, if they are rows, are announced.
    std::vector<std::weak_ptr<const void>> created;
    for (auto it = mCreatedByUser.begin(); it != mCreatedByUser.end();) {
        if (it->second < request) {
            created.push_back(it->first);
            it = mCreatedByUser.erase(it);
        } else {
            ++it;
        }
    }
    if (created.empty()) return;
    for (const auto &row : mList) {
        auto contact = row.objectCast<FriendCore>();
        if (!contact || !hasKey(contact->getFriendKey())) continue;
        for (const auto &key : created)
            if (sameKey(key, contact->getFriendKey())) Q_EMIT friendCreated(contact);
    }
}

void MagicSearchList::searchAgain() {
    if (!mLastSearch) return;
    mSearchingAgain = true;
    Q_EMIT lSearch(*mLastSearch, mSourceFlags, mAggregationFlag, mMaxResults);
    mSearchingAgain = false;
}

void MagicSearchList::setSearch(const QString &search) {
    ++mRequestId;
    mSearchFilter = search;
    if (search.isEmpty()) {
        mLastSearch.reset();
        for (const auto &row : mList)
            if (row) disconnect(row.get(), nullptr, this, nullptr);
        beginResetModel();
        mList.clear();
        endResetModel();
        mSortedSearch.clear();
        mRowsSearch.reset();
        mCreatedByUser.clear();
        setLimitReached(false);
        return;
    }
    Q_EMIT lSearch(search, mSourceFlags, mAggregationFlag, mMaxResults);
}

void MagicSearchList::setSourceFlags(int flags) {
    if (flags == mSourceFlags) return;
    mSourceFlags = flags;
    Q_EMIT sourceFlagsChanged(flags);
}

void MagicSearchList::setAggregationFlag(TalvioEnums::MagicSearchAggregation flag) {
    if (flag == mAggregationFlag) return;
    mAggregationFlag = flag;
    Q_EMIT aggregationFlagChanged(flag);
}

void MagicSearchList::setMaxResults(int maxResults) {
    if (maxResults == mMaxResults) return;
    mMaxResults = maxResults;
    Q_EMIT maxResultsChanged(maxResults);
}

void MagicSearchList::setShowMe(bool showMe) {
    if (showMe == mShowMe) return;
    mShowMe = showMe;
    Q_EMIT showMeChanged(showMe);
}

void MagicSearchList::connectItem(const QSharedPointer<FriendCore> &contact) {
    connect(contact.get(), &FriendCore::removed, this, [this](FriendCore *c) { remove(get(c)); });
    connect(contact.get(), &FriendCore::starredChanged, this, &MagicSearchList::friendStarredChanged);
}

namespace {
// Whether a row of the last results stands for the contact of a new result as the sections filter and sort it: the
// same friend, or for a bare address or number (made a friend of its own by each search) the same name and address,
// found in the same kind of source.
bool sameRow(const FriendCore &row, const FriendCore &result) {
    if (row.getIsStored() != result.getIsStored() || row.getIsLdap() != result.getIsLdap() ||
        row.getIsCardDAV() != result.getIsCardDAV())
        return false;
    if (hasKey(row.getFriendKey()) || hasKey(result.getFriendKey())) return row.isSameFriend(result);
    return row.getDefaultAddress() == result.getDefaultAddress() && row.getFullName() == result.getFullName() &&
           row.getGivenName() == result.getGivenName();
}
} // namespace

void MagicSearchList::setResults(const QList<QSharedPointer<FriendCore>> &contacts, bool limitReached) {
    Thread::mustBeInMainThread(getClassName());
    qDebug().noquote() << log().arg(QStringLiteral("SetResults: %1").arg(contacts.size()));
    // The rows of the last results that the new ones have again are kept as they are, the others removed and the
    // new ones added: the views keep the rows they made of a contact still listed (a letter typed that narrows the
    // search makes none again), where replacing every row made each view make all its rows again.
    std::map<std::weak_ptr<const void>, qsizetype, std::owner_less<std::weak_ptr<const void>>> byFriend;
    QMultiHash<QString, qsizetype> byAddress;
    for (qsizetype row = 0; row < mList.size(); ++row) {
        auto contact = mList[row].objectCast<FriendCore>();
        if (!contact) continue;
        if (hasKey(contact->getFriendKey()))
            byFriend.emplace(contact->getFriendKey(), row);
        else
            byAddress.insert(contact->getDefaultAddress(), row);
    }
    QList<bool> kept(mList.size(), false);
    QList<QSharedPointer<QObject>> rows, added; // the results' rows (kept ones in place of theirs), the new ones
    for (const auto &contact : contacts) {
        if (!contact) continue;
        qsizetype found = -1;
        if (hasKey(contact->getFriendKey())) {
            auto it = byFriend.find(contact->getFriendKey());
            if (it != byFriend.end() && !kept[it->second]) found = it->second;
        } else {
            for (auto it = byAddress.constFind(contact->getDefaultAddress());
                 it != byAddress.cend() && it.key() == contact->getDefaultAddress(); ++it)
                if (!kept[it.value()]) {
                    found = it.value();
                    break;
                }
        }
        auto row = found >= 0 ? mList[found].objectCast<FriendCore>() : nullptr;
        if (row && sameRow(*row, *contact)) {
            kept[found] = true;
            rows.append(mList[found]);
        } else {
            rows.append(contact);
            added.append(contact);
        }
    }
    // The sections put a name typed whole first: when a kept row became that name or stopped being it, the order
    // changes, and the rows are replaced at once (sorted again), the kept ones' objects among them.
    const QString search = mSearchFilter.trimmed();
    bool reordered = false;
    for (qsizetype row = 0; row < mList.size() && !reordered; ++row) {
        auto contact = kept[row] ? mList[row].objectCast<FriendCore>() : nullptr;
        if (!contact) continue;
        const QString name = contact->getFullName();
        reordered = (name.compare(search, Qt::CaseInsensitive) == 0) !=
                    (name.compare(mSortedSearch, Qt::CaseInsensitive) == 0);
    }
    mSortedSearch = search;
    if (reordered) {
        for (qsizetype row = 0; row < mList.size(); ++row)
            if (!kept[row] && mList[row]) disconnect(mList[row].get(), nullptr, this, nullptr);
        resetData(rows);
    } else {
        // The rows gone, by runs from the end, then the new ones at once.
        for (qsizetype row = mList.size() - 1; row >= 0;) {
            if (kept[row]) {
                --row;
                continue;
            }
            const qsizetype last = row;
            while (row >= 0 && !kept[row])
                --row;
            for (qsizetype gone = row + 1; gone <= last; ++gone)
                if (mList[gone]) disconnect(mList[gone].get(), nullptr, this, nullptr);
            beginRemoveRows(QModelIndex(), int(row + 1), int(last));
            mList.remove(row + 1, last - row);
            endRemoveRows();
        }
        if (!added.isEmpty()) add(added);
    }
    for (const auto &row : added)
        connectItem(row.objectCast<FriendCore>());
    setLimitReached(limitReached);
}

void MagicSearchList::setLimitReached(bool limitReached) {
    if (limitReached == mLimitReached) return;
    mLimitReached = limitReached;
    Q_EMIT limitReachedChanged();
}

int MagicSearchList::findFriendIndexByAddress(const QString &address) const {
    if (getCount() <= 0) return -1;
    for (int row = 0; row < mList.size(); ++row) {
        auto contact = mList[row].objectCast<FriendCore>();
        if (!contact) continue;
        for (const QVariant &entry : contact->getAllAddresses())
            if (entry.toMap().value("address").toString() == address) return row;
    }
    return -1;
}

QSharedPointer<FriendCore> MagicSearchList::findFriendByAddress(const QString &address) const {
    const int row = findFriendIndexByAddress(address);
    return row < 0 ? nullptr : mList[row].objectCast<FriendCore>();
}

QVariant MagicSearchList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= mList.size()) return QVariant();
    auto contact = mList[row].objectCast<FriendCore>();
    if (!contact) return QVariant();
    if (role == Qt::DisplayRole) return QVariant::fromValue(new FriendGui(contact));
    if (role == Qt::DecorationRole) return contact->getIsStored() || contact->getIsLdap() || contact->getIsCardDAV();
    return QVariant();
}

QHash<int, QByteArray> MagicSearchList::roleNames() const {
    return {{Qt::DisplayRole, "$modelData"}, {Qt::DecorationRole, "isStored"}};
}
