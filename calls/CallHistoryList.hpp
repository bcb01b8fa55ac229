#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSet>
#include <QSharedPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CallHistoryCore;
class CoreModel;
namespace talvio {
class CallLog;
}

// The call history of the default account, newest first once sorted by its proxy. Loaded from the SIP core in
// pages (the newest first: the first page replaces the rows, the next ones are added as the SIP core makes them,
// each page a short step of its own) when the list is made, the default account changes or a reload is asked (a new
// day only tells the dates again, through the proxies); a call of the default account logged or changed replaces or
// adds its one entry.
class CallHistoryList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    // Entries made in one step of the SIP-core thread: the first page shows at once, and what the SIP core has
    // to answer (a message, a call) waits one page at most.
    static constexpr int PageSize = 100;
    // Beyond this many runs of neighbouring rows, a removal resets the rows rather than removing each run.
    static constexpr int MaxRemovalRuns = 16;

    static QSharedPointer<CallHistoryList> create();
    explicit CallHistoryList(QObject *parent = nullptr);
    ~CallHistoryList() override;
    void setSelf(QSharedPointer<CallHistoryList> me);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The row's entry without a handle of its own (GUI thread; every row is an entry): what a sort or a filter reads
    // for each row, many times over a user's history, where data() makes a new object for QML.
    const CallHistoryCore *entryAt(int row) const;

    // Removes every entry, then clears the default account's history in the SIP core.
    void removeAllEntries();
    // Removes the entries whose address is the given one (`same` tells of an entry's address), in one pass, then the
    // SIP core's logs with that address, at once.
    void removeEntriesWithAddress(const QString &address, const std::function<bool(const QString &)> &same);
    // The entry's row goes when the entry is removed.
    void trackRemoval(const QSharedPointer<CallHistoryCore> &entry);
    // From the list's making, and from each load's start, until the load's first page is in the rows.
    bool isLoading() const { return mLoading; }

signals:
    void lUpdate(bool signalReset = true);
    void lRemoveEntriesForAddress(QString address);
    void lRemoveAllEntries();
    void listAboutToBeReset();
    void loadingChanged();

private:
    using Logs = std::vector<std::shared_ptr<talvio::CallLog>>;
    // SIP-core thread: makes the entries of logs from `from` on, one page, hands them over and asks for the next
    // page in a later step; a load that a newer one (or a removal of every entry) replaced stops.
    void makePage(quint64 load, std::shared_ptr<const Logs> logs, size_t from);
    // GUI thread: the page's entries into the rows, the first one of a load in place of them all.
    void takePage(quint64 load, const QList<QSharedPointer<QObject>> &entries, bool first, bool last);
    // GUI thread: the entry of a log logged or changed, in place of the log's former entry, or added.
    void takeEntry(const QSharedPointer<CallHistoryCore> &entry);
    void setLoading(bool loading);

    QSharedPointer<SafeConnection<CallHistoryList, CoreModel>> mModelConnection;
    // The load under way (read on the SIP-core thread too): pages of an earlier one are dropped.
    std::atomic<quint64> mLoad{0};
    bool mLoading = true;
    bool mPaging = false; // pages of the load still to come
    // Logs whose entries came one by one while a load's pages come: its pages leave them out.
    QSet<const void *> mTakenAlone;

    DECLARE_ABSTRACT_OBJECT
};
