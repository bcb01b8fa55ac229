#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/ListProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QHash>
#include <QSharedPointer>

class ChatCore;
class ChatGui;
class CoreModel;

// The files shared in one conversation (media first, then documents, voice recordings left out), read from the SIP
// core each time the conversation is set.
class ChatMessageFileList : public ListProxy, public AbstractObject {
    Q_OBJECT
public:
    static QSharedPointer<ChatMessageFileList> create();
    explicit ChatMessageFileList(QObject *parent = nullptr);
    ~ChatMessageFileList() override;
    void setSelf(QSharedPointer<ChatMessageFileList> me);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QSharedPointer<ChatCore> getChatCore() const { return mChatCore; }
    void setChatCore(QSharedPointer<ChatCore> chat);
    // Whether a row's file is a picture or a video, as found once when the conversation's files were read.
    bool isMedia(const QObject *item) const { return mMedia.value(item, false); }

Q_SIGNALS:
    void chatChanged();
    void lUpdate();
    void filterTypeChanged();

private:
    QSharedPointer<ChatCore> mChatCore;
    QSharedPointer<SafeConnection<ChatMessageFileList, CoreModel>> mModelConnection;
    // Found on the SIP-core thread (it may open the file), so that filtering never reads a file.
    QHash<const QObject *, bool> mMedia;
    int mGeneration = 0; // which load the answer under way belongs to (GUI thread)

    DECLARE_ABSTRACT_OBJECT
};

// The shared files of a conversation (chat), all of them or only its media or documents (filterType); QML creates
// it.
class ChatMessageFileProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    Q_MOC_INCLUDE("chat/ChatGui.hpp")
    Q_PROPERTY(ChatGui *chat READ getChat WRITE setChat NOTIFY chatGuiChanged)

public:
    enum class FilterContentType { All = 0, Medias = 1, Documents = 2 };
    Q_ENUM(FilterContentType)

    class SortFilterList : public SortFilterProxy {
    public:
        explicit SortFilterList(QAbstractItemModel *list) : SortFilterProxy(list) {}
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    };

    explicit ChatMessageFileProxy(QObject *parent = nullptr);
    ~ChatMessageFileProxy() override;

    ChatGui *getChat() const;
    void setChat(ChatGui *chatGui);

Q_SIGNALS:
    void chatGuiChanged();
    void filterChanged();

private:
    QSharedPointer<ChatMessageFileList> mList;

    DECLARE_ABSTRACT_OBJECT
};
