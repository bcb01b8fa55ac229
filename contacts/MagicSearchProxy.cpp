/*
 * Joins a contact search to a view: requests and settings go to the list in mList, and its rows
 * come back through a filter and sort stage, then through the paging of LimitProxy. setList is
 * where list, stage and connections are exchanged, at construction and when a parent's list is
 * adopted. Proxies sharing a list share its settings and rows, while each has its own stage,
 * search text and exclusions. Row numbers thus exist in two spaces, list rows and stage rows, and
 * mapFromSource turns the first into the second.
 */
#include "contacts/MagicSearchProxy.hpp"

#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/MagicSearchList.hpp"
#include "utils/Utils.hpp"

#include <QRegularExpression>
#include <clocale>

DEFINE_ABSTRACT_OBJECT(MagicSearchProxy)

namespace {
bool has(int filter, MagicSearchProxy::FilteringTypes type) { return filter & int(type); }
} // namespace

MagicSearchProxy::MagicSearchProxy(QObject *parent) : LimitProxy(parent) {
    auto list = MagicSearchList::create();
    setList(list);
    connect(this, &MagicSearchProxy::forceUpdate, this, [this]() {
        // A proxy over its parent's list has no text of its own: the parent's search runs again, with the text the
        // user typed there.
        if (mParentProxy) {
            Q_EMIT mParentProxy->forceUpdate();
            return;
        }
        // An optional without a value equals no text, not even an empty one, so before any search
        // has run the request takes the second branch.
        if (!mList) return;
        // The text the list searched last, run again (a directory's settings saved, a book synchronised), keeps the
        // pages the user scrolled through, once for the sections that ask together; another text (the first search of
        // the list) is a new search.
        if (mList->getLastSearch() == mSearchText)
            mList->searchAgainSoon();
        else
            Q_EMIT mList->lSearch(mSearchText, mList->getSourceFlags(), mList->getAggregationFlag(),
                                  mList->getMaxResults());
    });
    connect(list.get(), &MagicSearchList::resultsComing, this, &MagicSearchProxy::resultsComing);
    connect(list.get(), &MagicSearchList::resultsProcessed, this, &MagicSearchProxy::resultsProcessed);
}

MagicSearchProxy::~MagicSearchProxy() {
    // The stage belongs to the list, which a parent proxy may keep: it goes with this proxy.
    if (auto s = stage()) s->deleteLater();
    // The stage is let go before the list, since this may be the last reference to the list that
    // owns it.
    setSourceModel(nullptr);
    mList.reset();
}

void MagicSearchProxy::setList(QSharedPointer<MagicSearchList> list) {
    if (list == mList) return;
    // Ends the old list's connections to this proxy, so that its settings and contacts are no
    // longer reported here.
    if (mList) disconnect(mList.get(), nullptr, this, nullptr);
    auto previous = stage();
    mList = list;
    if (!mList) return;
    connect(mList.get(), &MagicSearchList::sourceFlagsChanged, this, &MagicSearchProxy::sourceFlagsChanged,
            Qt::QueuedConnection);
    connect(mList.get(), &MagicSearchList::aggregationFlagChanged, this, &MagicSearchProxy::aggregationFlagChanged,
            Qt::QueuedConnection);
    connect(mList.get(), &MagicSearchList::maxResultsChanged, this, &MagicSearchProxy::maxResultsChanged,
            Qt::QueuedConnection);
    connect(mList.get(), &MagicSearchList::showMeChanged, this, &MagicSearchProxy::showMeChanged, Qt::QueuedConnection);
    connect(mList.get(), &MagicSearchList::limitReachedChanged, this, &MagicSearchProxy::limitReachedChanged);
    // A new search shows its first page again, however far the previous one was paged; the same search run again (a
    // contact or a book that came, a directory's settings saved, a new day) keeps the page the user scrolled to.
    connect(mList.get(), &MagicSearchList::lSearch, this, [this]() {
        // Not queued, unlike the settings signals: isSearchingAgain() holds only while the request
        // is being emitted, and a later call would read false and send a scrolled view back to its
        // first page.
        if (!mList || !mList->isSearchingAgain()) showFirstPage();
    });
    MagicSearchList *adopted = mList.get();
    connect(
            mList.get(), &MagicSearchList::friendCreated, this,
            [this, adopted](QSharedPointer<FriendCore> contact) {
                // A call queued before the proxy changed lists can still arrive afterwards, so the
                // list it came from is compared with the current one.
                if (adopted != mList.get() || !contact || !stage()) return;
                int row = -1;
                mList->get(contact.get(), &row);
                if (row < 0 || contact->getIsLdap() || contact->getIsCardDAV()) return;
                // A contact that this proxy filters out maps to an invalid index, whose row is -1,
                // and is not announced.
                const int stageRow = stage()->mapFromSource(mList->index(row, 0)).row();
                if (stageRow < 0) return;
                // The page grows before the signal, so that the announced row is within it: with
                // 20 rows shown and the contact at row 25, the maximum becomes 26. A negative
                // maximum is left alone.
                if (getMaxDisplayItems() >= 0 && stageRow >= getMaxDisplayItems()) setMaxDisplayItems(stageRow + 1);
                Q_EMIT localFriendCreated(stageRow);
            },
            Qt::QueuedConnection);
    connect(
            mList.get(), &MagicSearchList::initialized, this, [this]() { Q_EMIT initialized(); }, Qt::QueuedConnection);
    auto next = new SortFilterList(mList.get(), Qt::AscendingOrder);
    // The handler reads this proxy: it ends with it. The stage may go first (replaced by another list's).
    QPointer<SortFilterList> nextStage(next);
    connect(
            mList.get(), &MagicSearchList::friendStarredChanged, this,
            [this, nextStage]() {
                if (nextStage && has(getFilterType(), FilteringTypes::Favorites)) nextStage->invalidate();
            },
            Qt::QueuedConnection);
    // Blank entries are skipped because their key would be a bare "@", which a contact's blank
    // address would match too.
    for (const QString &address : mExcludedAddresses)
        if (!address.trimmed().isEmpty()) next->mExcluded.insert(partyKey(address));
    // The hide list is stored only in the stage, so it has to be carried over, and its signals
    // connected again with the new stage as context: they end when that stage does.
    if (previous) {
        next->setFilterType(previous->getFilterType());
        next->mHideListProxy = previous->mHideListProxy;
        if (auto hide = next->mHideListProxy.data()) {
            connect(hide, &LimitProxy::countChanged, next, [next]() { next->invalidate(); });
            connect(hide, &QAbstractItemModel::modelReset, next, [next]() { next->invalidate(); });
        }
    }
    setSourceModels(next);
    // Deleted only after its replacement is in place, and from the event loop, so the proxy never
    // reads a deleted model.
    if (previous) previous->deleteLater();
}

// Setting the same text again starts no search; forceUpdate does that, comparing the text kept
// here with the one the list searched last.
void MagicSearchProxy::setSearchText(const QString &search) {
    if (search == mSearchText) return;
    mSearchText = search;
    mList->setSearch(search);
    Q_EMIT searchTextChanged();
}

// The settings are held by the list, so a change made through one proxy applies to those sharing
// it, and each is notified by the list's own signal.
int MagicSearchProxy::getSourceFlags() const { return mList->getSourceFlags(); }
void MagicSearchProxy::setSourceFlags(int flags) { mList->setSourceFlags(flags); }
int MagicSearchProxy::getMaxResults() const { return mList->getMaxResults(); }
void MagicSearchProxy::setMaxResults(int maxResults) { mList->setMaxResults(maxResults); }
bool MagicSearchProxy::getShowMe() const { return mList->getShowMe(); }
bool MagicSearchProxy::getLimitReached() const { return mList && mList->getLimitReached(); }
void MagicSearchProxy::setShowMe(bool showMe) { mList->setShowMe(showMe); }
TalvioEnums::MagicSearchAggregation MagicSearchProxy::getAggregationFlag() const { return mList->getAggregationFlag(); }
void MagicSearchProxy::setAggregationFlag(TalvioEnums::MagicSearchAggregation flag) { mList->setAggregationFlag(flag); }

// Takes the list the parent holds at this moment, so a chain of proxies is linked from the top
// down. A null parent, or one without a list, leaves everything as it was.
void MagicSearchProxy::setParentProxy(MagicSearchProxy *proxy) {
    if (!proxy || !proxy->mList) return;
    mParentProxy = proxy;
    setList(proxy->mList);
    Q_EMIT parentProxyChanged();
}

MagicSearchProxy *MagicSearchProxy::getHideListProxy() const {
    auto s = stage();
    return s ? s->mHideListProxy.data() : nullptr;
}

void MagicSearchProxy::setHideListProxy(MagicSearchProxy *proxy) {
    auto s = stage();
    if (!s || s->mHideListProxy == proxy) return;
    if (s->mHideListProxy) disconnect(s->mHideListProxy.data(), nullptr, s, nullptr);
    s->mHideListProxy = proxy;
    s->invalidate();
    if (proxy) {
        // What is hidden depends on the rows of another proxy, which this stage's own source does
        // not report, so that proxy's changes have to trigger the filter.
        connect(proxy, &LimitProxy::countChanged, s, &SortFilterProxy::refreshFilter);
        connect(proxy, &QAbstractItemModel::modelReset, s, &SortFilterProxy::refreshFilter);
    }
    Q_EMIT hideListProxyChanged();
}

QString MagicSearchProxy::partyKey(const QString &address) {
    static const QRegularExpression scheme(QStringLiteral("^sips?:"), QRegularExpression::CaseInsensitiveOption);
    QString text = address.trimmed();
    // A name-addr: the address between its angle brackets.
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    if (open >= 0) text = text.mid(open + 1).section(QLatin1Char('>'), 0, 0);
    text.remove(scheme);
    text = text.section(QLatin1Char(';'), 0, 0).section(QLatin1Char('?'), 0, 0);
    // The last "@" separates the host, so a user part may contain one itself. Text without any is
    // taken as a host: "1234" gives "@1234".
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    const QString user = at >= 0 ? text.left(at) : QString();
    QString host = at >= 0 ? text.mid(at + 1) : text;
    // An IPv6 host has colons of its own, so it is cut at its bracket: "[2001:db8::1]:5060" gives
    // "[2001:db8::1]".
    host = host.startsWith(QLatin1Char('[')) ? host.section(QLatin1Char(']'), 0, 0) + QLatin1Char(']')
                                             : host.section(QLatin1Char(':'), 0, 0);
    return user + QLatin1Char('@') + host.toLower();
}

void MagicSearchProxy::setExcludedAddresses(const QStringList &addresses) {
    if (addresses == mExcludedAddresses) return;
    mExcludedAddresses = addresses;
    if (auto s = stage()) {
        s->mExcluded.clear();
        for (const QString &address : addresses)
            if (!address.trimmed().isEmpty()) s->mExcluded.insert(partyKey(address));
        // The stage does not watch its set of keys, so the filter has to be run again by hand.
        s->invalidate();
    }
    Q_EMIT excludedAddressesChanged();
}

// Gives a stage row, which may lie beyond the page shown, or -1 when the address is unknown or its
// contact filtered out.
int MagicSearchProxy::findFriendIndexByAddress(const QString &address) {
    auto s = stage();
    auto list = s ? qobject_cast<MagicSearchList *>(s->sourceModel()) : nullptr;
    if (!list) return -1;
    const int row = list->findFriendIndexByAddress(address);
    if (row < 0) return -1;
    return s->mapFromSource(list->index(row, 0)).row();
}

// Looks in the list itself, so it also finds contacts this proxy filters out. Each hit makes a new
// FriendGui, to which the proxy keeps no pointer.
FriendGui *MagicSearchProxy::findFriendByAddress(const QString &address) {
    auto contact = mList ? mList->findFriendByAddress(address) : nullptr;
    return contact ? new FriendGui(contact) : nullptr;
}

// Rows count from zero, so with 20 shown, a step of 20 and the contact at row 45, the maximum
// becomes 65: the contact and 19 rows after it.
int MagicSearchProxy::loadUntil(const QString &address) {
    const int row = findFriendIndexByAddress(address);
    if (row >= 0 && getMaxDisplayItems() >= 0 && row >= getMaxDisplayItems())
        setMaxDisplayItems(row + getDisplayItemsStep());
    return row;
}

MagicSearchProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list) {
    // Without this call the rows would stay in the list's order and lessThan would not be used.
    sort(0, order);
}

namespace {
QSharedPointer<FriendCore> contactAt(const QAbstractItemModel *model, int row) {
    auto list = qobject_cast<const MagicSearchList *>(model);
    if (!list || row < 0 || row >= list->rowCount()) return nullptr;
    return list->getAt(row).objectCast<FriendCore>();
}
} // namespace

bool MagicSearchProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    auto c = contactAt(sourceModel(), sourceRow);
    const int f = getFilterType();
    if (!c || f == 0) return false;
    bool matched = false;
    // A condition on top of the other kinds: a contact without a star is refused whatever else the
    // filter holds.
    if (has(f, FilteringTypes::Favorites)) {
        if (!c->getStarred()) return false;
        matched = true;
    }
    if (has(f, FilteringTypes::Ldap)) matched = c->getIsLdap();
    // These kinds are alternatives. With App and Other (18), a contact outside LDAP passes whether
    // stored or not, and an LDAP one is refused.
    if (!matched) {
        if (has(f, FilteringTypes::CardDAV) && c->getIsCardDAV())
            matched = true;
        else if (has(f, FilteringTypes::App) && c->getIsStored() && !c->getIsLdap())
            matched = true;
        else if (has(f, FilteringTypes::Other) && !c->getIsStored() && !c->getIsLdap())
            matched = true;
        else
            return false;
    }
    // One excluded address hides the whole contact, even if it has others.
    if (!mExcluded.isEmpty())
        for (const QVariant &entry : c->getAllAddresses())
            if (mExcluded.contains(partyKey(entry.toMap().value("address").toString()))) return false;
    if (!mHideListProxy) return true;
    for (const QVariant &entry : c->getAllAddresses())
        if (mHideListProxy->findFriendIndexByAddress(entry.toMap().value("address").toString()) != -1) return false;
    return true;
}

// Each test decides only when the two sides differ and otherwise leaves it to the next, so the
// order stays consistent whichever side comes first. Rows without a contact go last.
bool MagicSearchProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto l = contactAt(sourceModel(), left.row());
    auto r = contactAt(sourceModel(), right.row());
    if (!l) return false;
    if (!r) return true;
    const bool listedL = l->getIsStored() || l->getIsLdap() || l->getIsCardDAV();
    const bool listedR = r->getIsStored() || r->getIsLdap() || r->getIsCardDAV();
    if (listedL != listedR) return listedL;
    auto list = qobject_cast<const MagicSearchList *>(sourceModel());
    const QString search = list ? list->getSearch().trimmed() : QString();
    const QString nameL = l->getFullName(), nameR = r->getFullName();
    // Typing "ann" puts Ann before Aaron Annis, though the latter sorts first by name.
    const bool exactL = nameL.compare(search, Qt::CaseInsensitive) == 0;
    const bool exactR = nameR.compare(search, Qt::CaseInsensitive) == 0;
    if (exactL != exactR) return exactL;
    return collationKey(nameL) < collationKey(nameR);
}

// Returned by value, because making the second key of a comparison may clear the table that held
// the first.
QByteArray MagicSearchProxy::SortFilterList::collationKey(const QString &name) const {
    // A null locale only reads the current setting. Keys made under different locales cannot be
    // compared with each other, hence the clearing below.
    const char *current = std::setlocale(LC_COLLATE, nullptr);
    const QByteArray locale(current ? current : "C");
    // Each key of a name once; the keys of the names of earlier searches go when they are many.
    if (locale != mKeysLocale || mKeys.size() > 20000) {
        mKeys.clear();
        mKeysLocale = locale;
    }
    auto found = mKeys.constFind(name);
    if (found != mKeys.cend()) return *found;
    // The SIP core's own key: the rows in the order of its search.
    return *mKeys.insert(name, Utils::collationKey(name));
}
