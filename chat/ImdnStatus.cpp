/*
 * Backs two QML views of a message, its receipts and its reactions, with the same design: a list
 * holds all the records and a proxy accepts those that match its filter. Setting the records
 * resets the list's model, and that reset, not the setter, announces the new value. Setting the
 * filter emits filterChanged, which reruns the filtering. The getters return all the records,
 * whatever the filter. The lists must be built and destroyed in the main thread.
 */
#include "chat/ImdnStatus.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "chat/Reaction.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ImdnStatusList)
DEFINE_ABSTRACT_OBJECT(ImdnStatusProxy)
DEFINE_ABSTRACT_OBJECT(EmojiList)
DEFINE_ABSTRACT_OBJECT(EmojiProxy)

// ---- Receipts ------------------------------------------------------------------------------------------------------

QSharedPointer<ImdnStatusList> ImdnStatusList::create() {
    QSharedPointer<ImdnStatusList> list(new ImdnStatusList(), &deleteLaterWhileRunning);
    // Has no effect when the caller is already in the application's thread, as the constructor's
    // check expects.
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

ImdnStatusList::ImdnStatusList(QObject *parent) : AbstractListProxy<ImdnStatus>(parent) {
    Thread::mustBeInMainThread(getClassName());
    // The shared pointer from create() owns the list; without this, the QML engine could take it
    // over and delete it a second time.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

ImdnStatusList::~ImdnStatusList() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }

QVariant ImdnStatusList::data(const QModelIndex &index, int role) const {
    if (!index.model() || !isValidRow(index) || role != Qt::DisplayRole) return QVariant();
    return QVariant::fromValue(mList.at(index.row()));
}

ImdnStatusProxy::ImdnStatusProxy(QObject *parent) : LimitProxy(parent), mList(ImdnStatusList::create()) {
    setSourceModel(mList.get());
    connect(mList.get(), &QAbstractItemModel::modelReset, this, &ImdnStatusProxy::imdnStatusListChanged);
    // Connected here, ahead of the handlers QML adds, so the rows already match the new filter
    // when those run.
    connect(this, &ImdnStatusProxy::filterChanged, this, &QSortFilterProxyModel::invalidate);
}

ImdnStatusProxy::~ImdnStatusProxy() = default;

bool ImdnStatusProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    // Exact match, with no value for all states: a receipt set again with another state leaves the
    // view of the earlier one.
    return mList->getAt(sourceRow).getState() == mFilter;
}

QList<ImdnStatus> ImdnStatusProxy::getImdnStatusList() const { return mList->getList(); }

void ImdnStatusProxy::setImdnStatusList(const QList<ImdnStatus> &list) { mList->resetData(list); }

void ImdnStatusProxy::setFilter(TalvioEnums::ChatMessageState filter) {
    if (mFilter == filter) return;
    mFilter = filter;
    Q_EMIT filterChanged();
}

// ---- Reactions -----------------------------------------------------------------------------------------------------

QSharedPointer<EmojiList> EmojiList::create() {
    QSharedPointer<EmojiList> list(new EmojiList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

EmojiList::EmojiList(QObject *parent) : AbstractListProxy<Reaction>(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

EmojiList::~EmojiList() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }

EmojiProxy::EmojiProxy(QObject *parent) : LimitProxy(parent), mList(EmojiList::create()) {
    setSourceModel(mList.get());
    connect(mList.get(), &QAbstractItemModel::modelReset, this, &EmojiProxy::reactionsChanged);
    connect(this, &EmojiProxy::filterChanged, this, &QSortFilterProxyModel::invalidate);
}

EmojiProxy::~EmojiProxy() = default;

// The reactions made with exactly the filter's text (all of them without a filter): a skin-tone variant is another
// reaction than its base emoji, as the counts of the groups have it.
bool EmojiProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    // With bodies A, B, A, the filter A accepts rows 0 and 2, and an empty filter all three.
    return mFilter.isEmpty() || mList->getAt(sourceRow).getBody() == mFilter;
}

QList<Reaction> EmojiProxy::getReactions() const { return mList->getList(); }

void EmojiProxy::setReactions(const QList<Reaction> &reactions) { mList->resetData(reactions); }

void EmojiProxy::setFilter(const QString &filter) {
    // The early return keeps a repeated value from filtering the rows again.
    if (mFilter == filter) return;
    mFilter = filter;
    Q_EMIT filterChanged();
}
