#include "calls/CallHistoryProxy.hpp"

#include "bridge/AppContext.hpp"
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryList.hpp"

DEFINE_ABSTRACT_OBJECT(CallHistoryProxy)

CallHistoryProxy::CallHistoryProxy(QObject *parent) : LimitProxy(parent) {
    AppContext *app = AppContext::get();
    if (app) mHistoryList = app->getCallHistoryList();
    if (!mHistoryList) {
        mHistoryList = CallHistoryList::create();
        if (app) app->setCallHistoryList(mHistoryList);
    }
    connect(mHistoryList.get(), &CallHistoryList::listAboutToBeReset, this, &CallHistoryProxy::listAboutToBeReset);
    connect(mHistoryList.get(), &CallHistoryList::loadingChanged, this, &CallHistoryProxy::loadingChanged);
    mSortFilterList = new SortFilterList(mHistoryList.get(), Qt::DescendingOrder);
    setSourceModels(mSortFilterList);
    // A new day changes how the dates read, not the entries: the texts that read the day are told again.
    mToday = QDate::currentDate();
    if (app)
        app->onCurrentDateChanged(this, [this]() {
            mToday = QDate::currentDate();
            emit todayChanged();
        });
}

CallHistoryProxy::~CallHistoryProxy() {
    setSourceModel(nullptr);
    delete mSortFilterList;
}

void CallHistoryProxy::reload() { emit mHistoryList->lUpdate(true); }

void CallHistoryProxy::removeAllEntries() { mHistoryList->removeAllEntries(); }

void CallHistoryProxy::removeEntriesWithFilter(const QString &address) {
    if (address.trimmed().isEmpty()) return;
    mHistoryList->removeEntriesWithAddress(address, sameAddressAs(address));
}

QString CallHistoryProxy::getRemoteAddressFilter() const { return mRemoteAddressFilter; }

bool CallHistoryProxy::isLoading() const { return mHistoryList && mHistoryList->isLoading(); }

void CallHistoryProxy::setRemoteAddressFilter(const QString &address) {
    if (mRemoteAddressFilter == address) return;
    mRemoteAddressFilter = address;
    if (mSortFilterList) mSortFilterList->setRemoteAddress(address);
    emit remoteAddressFilterChanged();
}

CallHistoryProxy::SipParty CallHistoryProxy::partyOf(QString address) {
    address = address.trimmed();
    const auto open = address.indexOf(QLatin1Char('<'));
    if (open >= 0) {
        const auto close = address.indexOf(QLatin1Char('>'), open + 1);
        address = address.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    bool secure = false;
    const auto colon = address.indexOf(QLatin1Char(':'));
    const auto scheme = colon >= 0 ? address.left(colon).toLower() : QString();
    if (scheme == QStringLiteral("sip") || scheme == QStringLiteral("sips")) {
        secure = scheme == QStringLiteral("sips");
        address = address.mid(colon + 1);
    }
    // Parameters and headers end the address (no pattern compiled here: this runs for every entry of a filter).
    for (qsizetype i = 0; i < address.size(); ++i) {
        if (address[i] == QLatin1Char(';') || address[i] == QLatin1Char('?')) {
            address.truncate(i);
            break;
        }
    }
    SipParty party;
    const auto at = address.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) party.user = address.left(at);
    QString hostPort = address.mid(at + 1);
    const auto portColon = hostPort.lastIndexOf(QLatin1Char(':'));
    if (portColon >= 0 && portColon > hostPort.lastIndexOf(QLatin1Char(']'))) {
        party.port = hostPort.mid(portColon + 1).toInt();
        hostPort.truncate(portColon);
    }
    party.host = hostPort.toLower();
    if (party.port == 0) party.port = secure ? 5061 : 5060;
    return party;
}

QString CallHistoryProxy::partyKeyOf(const QString &address) {
    const auto party = partyOf(address);
    // The user may hold any character but a line break, which ends it here.
    return party.host.isEmpty()
                   ? QString()
                   : party.user + QLatin1Char('\n') + party.host + QLatin1Char(':') + QString::number(party.port);
}

bool CallHistoryProxy::sameAddress(const QString &a, const QString &b) { return partyOf(a) == partyOf(b); }

std::function<bool(const QString &)> CallHistoryProxy::sameAddressAs(const QString &address) {
    // The address read once, not once per address it is compared with.
    return [party = partyOf(address)](const QString &other) { return party == partyOf(other); };
}

QSharedPointer<CallHistoryList> CallHistoryProxy::getList() const { return mHistoryList; }

CallHistoryProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list) {
    // A new text or address makes the rows again in one step: a filter changed in place tells each run of rows it
    // takes away or gives back by itself, thousands of runs over a user's history, each handled through the paging
    // layer and the view (and the page then kept the rows it had left, not the first ones of the new text).
    mResetOnFilterText = true;
    sort(0, order);
}

CallHistoryProxy::SortFilterList::~SortFilterList() = default;

const CallHistoryCore *CallHistoryProxy::SortFilterList::entryAt(int sourceRow) const {
    // Read for every row a sort compares or a filter takes: no cast through the meta-object, no handle taken.
    auto list = static_cast<const CallHistoryList *>(sourceModel());
    return list ? list->entryAt(sourceRow) : nullptr;
}

void CallHistoryProxy::SortFilterList::setRemoteAddress(const QString &address) {
    if (address == mRemoteAddress) return;
    // The rows made again in one step, as for a new filter text.
    beginResetModel();
    mRemoteAddress = address;
    mRemotePartyKey = partyKeyOf(address);
    endResetModel();
}

bool CallHistoryProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    const QString &text = mFilterText;
    const bool anyText = text.isEmpty() || text == QStringLiteral("*");
    if (anyText && mRemoteAddress.isEmpty()) return true;
    auto entry = entryAt(sourceRow);
    if (!entry) return false;
    if (!mRemoteAddress.isEmpty() && (mRemotePartyKey.isEmpty() || entry->partyKey() != mRemotePartyKey)) return false;
    if (anyText) return true;
    if (mFoldedFor != text) {
        mFoldedFor = text;
        mFoldedText = text.toCaseFolded();
    }
    return entry->foldedName().contains(mFoldedText) || entry->foldedAddress().contains(mFoldedText);
}

bool CallHistoryProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const auto *a = entryAt(left.row());
    const auto *b = entryAt(right.row());
    if (!a) return b != nullptr;
    if (!b) return false;
    if (a->getDateMs() != b->getDateMs()) return a->getDateMs() < b->getDateMs();
    if (a->callId() == b->callId()) return left.row() < right.row();
    return a->callId().compare(b->callId(), Qt::CaseSensitive) < 0;
}
