#pragma once

#include "bridge/AbstractObject.hpp"

#include <QSharedPointer>
#include <QSortFilterProxyModel>
#include <QString>

class ChatGui;
class EventLogGui;
class EventLogList;

// The history of the conversation view (row 0 the newest entry, drawn at the bottom): QML creates it, sets its
// conversation, pages and searches it. Rows are those of its own EventLogList, never hidden; the display limit only
// records how far the view was made to reach.
class EventLogProxy : public QSortFilterProxyModel, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("chat/ChatGui.hpp")
    Q_MOC_INCLUDE("chat/EventLogCore.hpp")
    Q_PROPERTY(int count READ getCount NOTIFY countChanged)
    Q_PROPERTY(ChatGui *chatGui READ getChatGui WRITE setChatGui NOTIFY chatGuiChanged)
    Q_PROPERTY(int initialDisplayItems READ getInitialDisplayItems WRITE setInitialDisplayItems NOTIFY
                       initialDisplayItemsChanged)
    Q_PROPERTY(int maxDisplayItems READ getMaxDisplayItems WRITE setMaxDisplayItems NOTIFY maxDisplayItemsChanged)
    Q_PROPERTY(int displayItemsStep READ getDisplayItemsStep WRITE setDisplayItemsStep NOTIFY displayItemsStepChanged)
    Q_PROPERTY(QString filterText READ getFilterText WRITE setFilterText NOTIFY filterTextChanged)
    // Whether the rows are a window far back that lacks the newest entries (their bottom is not the conversation's).
    Q_PROPERTY(bool lacksNewest READ getLacksNewest NOTIFY lacksNewestChanged)
    // Whether an older page is asked and not in yet: displayMore asks no other meanwhile. Told once its rows are in.
    Q_PROPERTY(bool olderLoading READ getOlderLoading NOTIFY olderLoadingChanged)

public:
    explicit EventLogProxy(QObject *parent = nullptr);
    ~EventLogProxy() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    virtual int getCount() const;

    ChatGui *getChatGui() const;
    void setChatGui(ChatGui *chatGui);
    int getInitialDisplayItems() const { return mInitialDisplayItems; }
    void setInitialDisplayItems(int value);
    int getMaxDisplayItems() const { return mMaxDisplayItems; }
    void setMaxDisplayItems(int value);
    int getDisplayItemsStep() const { return mDisplayItemsStep; }
    void setDisplayItemsStep(int value);
    QString getFilterText() const { return mFilterText; }
    void setFilterText(const QString &text);
    bool getLacksNewest() const;
    bool getOlderLoading() const;

    Q_INVOKABLE void displayMore();
    Q_INVOKABLE void loadUntil(int index);
    Q_INVOKABLE EventLogGui *getEventAtIndex(int i);
    Q_INVOKABLE int findFirstUnreadIndex();
    Q_INVOKABLE void markIndexAsRead(int proxyIndex);
    Q_INVOKABLE void findIndexCorrespondingToFilter(int startIndex, bool forward = true, bool isFirstResearch = true);
    Q_INVOKABLE void findChatMessageById(const QString &messageId);

    EventLogList *getList() const { return mList.get(); }

Q_SIGNALS:
    void eventInsertedByUser(int index);
    void indexWithFilterFound(int index);
    void foundMessagById(int index);
    void chatGuiChanged();
    void chatAboutToChange();
    void countChanged();
    void initialDisplayItemsChanged();
    void maxDisplayItemsChanged();
    void displayItemsStepChanged();
    void filterTextChanged();
    void modelUpdated();
    void lacksNewestChanged();
    void olderLoadingChanged();

private:
    EventLogList *sourceList() const;
    int toListRow(int proxyRow) const;
    int toProxyRow(int listRow) const;
    int getDisplayCount(int rows) const;

    QSharedPointer<EventLogList> mList;
    int mInitialDisplayItems = -1;
    int mMaxDisplayItems = -1;
    int mDisplayItemsStep = 5;
    QString mFilterText;

    DECLARE_ABSTRACT_OBJECT
};
