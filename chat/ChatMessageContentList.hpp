#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/ListProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QFileInfo>
#include <QSharedPointer>
#include <QStringList>

class ChatMessageContentCore;
class ChatMessageContentGui;
class ChatMessageCore;
class ChatMessageGui;
class CoreModel;

// The contents of one message (message mode), or the files attached to the message being written (composer mode:
// at most MaxFiles files of at most MaxFileSize bytes each, checked as they come).
class ChatMessageContentList : public ListProxy, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("chat/ChatMessageCore.hpp")

public:
    static constexpr int MaxFiles = 12;
    static constexpr qint64 MaxFileSize = 524288000; // 500 MiB

    static QSharedPointer<ChatMessageContentList> create();
    explicit ChatMessageContentList(QObject *parent = nullptr);
    ~ChatMessageContentList() override;
    void setSelf(QSharedPointer<ChatMessageContentList> me);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void clearData() override;
    using ListProxy::remove;
    bool remove(QSharedPointer<QObject> item) override;

    QSharedPointer<ChatMessageCore> getChatMessageCore() const { return mChatMessageCore; }
    void setChatMessageCore(QSharedPointer<ChatMessageCore> core);
    ChatMessageGui *getChatMessageGui() const;
    void setChatMessageGui(ChatMessageGui *gui);
    QSharedPointer<ChatMessageContentCore> getContentAt(int row) const;

    void addFiles(const QStringList &paths);
    // The files accepted by addFiles that are still being prepared (they come as rows once ready). Clearing the
    // list drops them too: none comes after it.
    QStringList getPendingFiles() const { return mPendingFiles; }

Q_SIGNALS:
    void lAddFiles(QStringList paths);
    void isFileChanged();
    void lUpdate();
    void chatMessageChanged();

private:
    void rebuildFromMessage();
    void createAttachments(const QList<QFileInfo> &files, int generation);
    void appendAttachments(const QList<QSharedPointer<ChatMessageContentCore>> &contents);
    void refreshContentRow(ChatMessageContentCore *content);

    QSharedPointer<ChatMessageCore> mChatMessageCore;
    QSharedPointer<SafeConnection<ChatMessageContentList, CoreModel>> mModelConnection;
    // Files accepted and still being prepared on the SIP-core thread: they count against the limit already.
    QStringList mPendingFiles;
    // Counts the clearings: files prepared for a list cleared since are not added.
    int mGeneration = 0;

    DECLARE_ABSTRACT_OBJECT
};

// The contents of a message of one kind (filterType: a FilterContentType), or the composer's attachments; QML creates
// it.
class ChatMessageContentProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("chat/ChatMessageCore.hpp")
    Q_MOC_INCLUDE("chat/ChatMessageContentCore.hpp")
    Q_PROPERTY(ChatMessageGui *chatMessageGui READ getChatMessageGui WRITE setChatMessageGui NOTIFY chatChanged)

public:
    enum class FilterContentType { Unknown = 0, File = 1, Text = 2, Voice = 3, Conference = 4, All = 5 };
    Q_ENUM(FilterContentType)

    class SortFilterList : public SortFilterProxy {
    public:
        explicit SortFilterList(QAbstractItemModel *list) : SortFilterProxy(list) {}
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &, const QModelIndex &) const override { return false; }
    };

    explicit ChatMessageContentProxy(QObject *parent = nullptr);
    ~ChatMessageContentProxy() override;

    ChatMessageGui *getChatMessageGui() const;
    void setChatMessageGui(ChatMessageGui *gui);
    ChatMessageContentList *getList() const { return mList.get(); }

    Q_INVOKABLE ChatMessageContentGui *getChatMessageContentAtIndex(int i);
    Q_INVOKABLE void addFiles(const QStringList &paths);
    Q_INVOKABLE void removeContent(ChatMessageContentGui *contentGui);
    // Drops every attachment, those still being prepared too.
    Q_INVOKABLE void clear();
    // The paths of the attachments still being prepared.
    Q_INVOKABLE QStringList getPendingFiles() const { return mList->getPendingFiles(); }

Q_SIGNALS:
    void chatChanged();

private:
    QSharedPointer<ChatMessageContentList> mList;

    DECLARE_ABSTRACT_OBJECT
};
