#include "chat/ChatMessageFileList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "chat/ChatModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/content.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ChatMessageFileList)
DEFINE_ABSTRACT_OBJECT(ChatMessageFileProxy)

QSharedPointer<ChatMessageFileList> ChatMessageFileList::create() {
    auto list = QSharedPointer<ChatMessageFileList>(new ChatMessageFileList(), &deleteLaterWhileRunning);
    list->setSelf(list);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

ChatMessageFileList::ChatMessageFileList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

ChatMessageFileList::~ChatMessageFileList() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mModelConnection) mModelConnection->cut();
}

void ChatMessageFileList::setSelf(QSharedPointer<ChatMessageFileList> me) {
    mModelConnection = SafeConnection<ChatMessageFileList, CoreModel>::create(me, CoreModel::getInstance());
    connect(this, &ChatMessageFileList::lUpdate, this, [this]() {
        Thread::mustBeInMainThread(log().arg(QStringLiteral("lUpdate")));
        // A load answered after a later one was asked (another conversation, or none) is dropped.
        const int generation = ++mGeneration;
        auto chatModel = mChatCore ? mChatCore->getModel() : nullptr;
        if (!chatModel || !mModelConnection) {
            mMedia.clear();
            ListProxy::resetData();
            return;
        }
        mModelConnection->invokeToModel([this, chatModel, generation]() {
            Thread::mustBeInTalvioThread(getClassName());
            QList<QSharedPointer<QObject>> items;
            QHash<const QObject *, bool> media;
            auto add = [&items, &media](const std::list<std::shared_ptr<talvio::Content>> &contents) {
                for (const auto &content : contents) {
                    if (!content || content->isVoiceRecording()) continue;
                    auto core = ChatMessageContentCore::create(content, nullptr);
                    const QString path = core->getFilePath();
                    media.insert(core.get(), core->isVideo() || Utils::isVideo(path) || Utils::isImage(path) ||
                                                     Utils::isAnimatedImage(path));
                    items.append(core.objectCast<QObject>());
                }
            };
            add(chatModel->getMediaContents());
            add(chatModel->getDocumentContents());
            mModelConnection->invokeToCore([this, items, media, generation]() {
                if (generation != mGeneration) return;
                mMedia = media;
                ListProxy::resetData(items);
            });
        });
    });
}

void ChatMessageFileList::setChatCore(QSharedPointer<ChatCore> chat) {
    if (chat == mChatCore) return;
    mChatCore = chat;
    Q_EMIT lUpdate();
    Q_EMIT chatChanged();
}

QVariant ChatMessageFileList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= rowCount() ||
        role != 0)
        return QVariant();
    return QVariant::fromValue(new ChatMessageContentGui(mList.at(index.row()).objectCast<ChatMessageContentCore>()));
}

bool ChatMessageFileProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    if (mFilterType == int(FilterContentType::All)) return true;
    auto list = qobject_cast<ChatMessageFileList *>(sourceModel());
    if (!list || sourceRow < 0 || sourceRow >= list->rowCount()) return false;
    auto core = list->getAt(sourceRow).objectCast<ChatMessageContentCore>();
    if (!core) return false;
    const bool media = list->isMedia(core.get());
    return mFilterType == int(FilterContentType::Medias) ? media : !media;
}

ChatMessageFileProxy::ChatMessageFileProxy(QObject *parent) : LimitProxy(parent) {
    mList = ChatMessageFileList::create();
    connect(mList.get(), &ChatMessageFileList::chatChanged, this, &ChatMessageFileProxy::chatGuiChanged);
    connect(this, &LimitProxy::filterTypeChanged, this, [this]() { invalidate(); });
    setSourceModels(new SortFilterList(mList.get()));
}

ChatMessageFileProxy::~ChatMessageFileProxy() = default;

ChatGui *ChatMessageFileProxy::getChat() const {
    auto chat = mList->getChatCore();
    return chat ? new ChatGui(chat) : nullptr;
}

void ChatMessageFileProxy::setChat(ChatGui *chatGui) { mList->setChatCore(chatGui ? chatGui->mCore : nullptr); }
