#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class ChatCore;
class ChatGui;
class CoreModel;
class EventLogCore;
namespace talvio {
class EventLog;
}

// The history of one conversation, newest first (row 0): the first page when the conversation is set, older pages
// on demand, entries inserted live as messages are sent and received, replaced when edited, removed when deleted;
// messages found by identifier or by text, and the first unread one. A message found near the rows is loaded with
// the history down to it; one farther back makes the rows the page around it (a window), whose older and newer
// pages load as the view reaches either end, until the newest entries are there again or the list reloads.
class EventLogList : public ListProxy, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("chat/ChatGui.hpp")

public:
    static QSharedPointer<EventLogList> create();
    explicit EventLogList(QObject *parent = nullptr);
    ~EventLogList() override;
    void setSelf(QSharedPointer<EventLogList> me);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    using ListProxy::resetData;
    void resetData() override;

    QSharedPointer<ChatCore> getChatCore() const { return mChatCore; }
    void setChatCore(QSharedPointer<ChatCore> chatCore);
    ChatGui *getChatGui() const;
    void setChatGui(ChatGui *chatGui);
    QSharedPointer<EventLogCore> getEventCoreAt(int row) const;

    int getDisplayItemsStep() const { return mDisplayItemsStep; }
    void setDisplayItemsStep(int step);
    // Appends the next page of older entries (one at a time: nothing while one is asked, nor past the oldest).
    void displayMore();
    // Prepends the next page of newer entries when the rows are a window that lacks them (once at a time).
    void displayNewer();
    // Whether an older page is asked and not in yet (told once its rows are in).
    bool olderLoading() const { return mOlderLoading; }
    // Whether the rows are a window that lacks the newest entries.
    bool lacksNewest() const { return mNewerMissing; }
    // Loads the event with the entries between it and the rows (a few beyond it included), or, when it lies farther
    // from them, makes the rows the page around it; then emits messagesLoadedUpTo. done calls the request's own
    // follow-up with the event (empty when nothing could load).
    void loadMessagesUpTo(const std::shared_ptr<const talvio::EventLog> &event,
                          std::function<void(std::shared_ptr<const talvio::EventLog>)> done = {});
    void findChatMessageById(const QString &messageId);
    void findIndexCorrespondingToFilter(const QString &filter, int startIndex, bool forward, bool isFirstResearch);
    // The row of the oldest unread message on display, or -1.
    int findFirstUnreadIndex() const;
    // The row of the entry of that event, or -1.
    int findRowOfEvent(const std::shared_ptr<const talvio::EventLog> &event) const;
    // Emits lMarkAsRead of the message at the row, when the row is a message.
    void markIndexAsRead(int row);

    void insertEvents(const QList<QSharedPointer<EventLogCore>> &events);
    // How long the pages asked during a reload wait for it (a SIP core that stops may never answer).
    void setReloadTimeout(int milliseconds) { mReloadTimeout.setInterval(milliseconds); }

Q_SIGNALS:
    void lUpdate();
    void modelUpdated();
    void filterChanged(QString filter);
    void eventInsertedByUser(int index);
    void chatGuiChanged();
    void messageWithFilterFound(int index);
    void foundMessagById(int index);
    void displayItemsStepChanged();
    void messagesLoadedUpTo(std::shared_ptr<const talvio::EventLog> event);
    void lacksNewestChanged();
    void olderLoadingChanged();

private:
    void reload();
    void connectItem(const QSharedPointer<EventLogCore> &entry);
    void disconnectItem(const QSharedPointer<EventLogCore> &entry);
    // Makes the items the rows (a model reset); the rows before are let go a slice at a time.
    void replaceRows(const QList<QSharedPointer<QObject>> &items);
    // Connects each entry (connectItem) and makes the entries the rows (replaceRows).
    void connectAndReplaceRows(const QList<QSharedPointer<EventLogCore>> &entries);
    // False when it added no row.
    bool appendBatch(const QList<QSharedPointer<EventLogCore>> &batch);
    void prependBatch(const QList<QSharedPointer<EventLogCore>> &batch);
    // Reads the next older page (asked by displayMore); olderPageIn takes it.
    void readOlderPage();
    void olderPageIn(const QList<QSharedPointer<EventLogCore>> &batch, bool exhausted);
    void setOlderLoading(bool loading);
    void loadOlderPage();
    void loadNewerPage();
    void clearWindow();
    void setNewerMissing(bool missing);
    // Makes the entries (newest first) the rows, a window whose ends are the events read first and last.
    void setWindow(const QList<QSharedPointer<EventLogCore>> &entries, std::shared_ptr<const talvio::EventLog> oldest,
                   std::shared_ptr<const talvio::EventLog> newest, bool newerMissing);
    void reportFilterResult(const std::shared_ptr<const talvio::EventLog> &event);
    void finishUpdating();
    // Runs function once the reload under way is applied (at once when none is).
    void whenNotUpdating(std::function<void()> function);

    QSharedPointer<ChatCore> mChatCore;
    QSharedPointer<SafeConnection<EventLogList, CoreModel>> mCoreModelConnection;
    int mDisplayItemsStep = 0;
    const int mLoadUpToNearCount = 3;
    QSharedPointer<EventLogCore> mLastFoundResult;
    // Paging: the history events taken so far (accepted as rows or not) and the history's size when the first page
    // was read; the next page starts at consumed + (size now - size then), so that events added or deleted since
    // move the offset with them.
    int mConsumed = 0;
    int mSizeAtLoad = 0;
    // Once the rows are a window, pages are read from the oldest and the newest event read so far instead.
    bool mKeyPaging = false;
    bool mNewerMissing = false;
    mutable bool mNewerLoading = false;
    // An older page asked and not in yet (asked again only once it is), and whether the oldest event is in the rows.
    bool mOlderLoading = false;
    bool mOlderExhausted = false;
    std::shared_ptr<const talvio::EventLog> mOldestRead;
    std::shared_ptr<const talvio::EventLog> mNewestRead;
    // Entries that arrived live while the newest ones were not loaded: added once the newer pages reach them.
    QList<QSharedPointer<EventLogCore>> mHeldLive;
    // Which reload the steps under way belong to: a step of an earlier conversation is dropped.
    int mGeneration = 0;
    // Which rows are the list's: those connected since the rows were last all replaced (connectItem).
    int mRowsGeneration = 0;
    // Entries inserted live while a reload is under way: kept when its first page replaces the rows.
    QList<QSharedPointer<EventLogCore>> mInsertedDuringReload;
    QList<std::function<void()>> mWaitingForUpdate;
    bool mReloadPending = false;
    QTimer mReloadTimeout;

    DECLARE_ABSTRACT_OBJECT
};
