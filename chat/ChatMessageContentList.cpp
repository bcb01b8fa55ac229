/*
 * Holds the contents shown for one message, or the files attached in the composer when no message
 * is set, and offers them to QML through a filtering proxy. Message contents already exist and are
 * simply listed, while attached files are checked on the GUI thread, turned into contents on the
 * SIP-core thread and appended back on the GUI thread. A generation number and a list of pending
 * paths, both handled on the GUI thread, tie these steps together: the first discards results that
 * arrive after a clear, the second keeps files in preparation within the limit.
 */
#include "chat/ChatMessageContentList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatPopup.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/content.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QMimeDatabase>

DEFINE_ABSTRACT_OBJECT(ChatMessageContentList)
DEFINE_ABSTRACT_OBJECT(ChatMessageContentProxy)

QSharedPointer<ChatMessageContentList> ChatMessageContentList::create() {
    auto list = QSharedPointer<ChatMessageContentList>(new ChatMessageContentList(), &deleteLaterWhileRunning);
    // The constructor insists on the main thread, so this move changes nothing there. setSelf
    // comes after it because it needs the finished shared pointer and triggers the first fill.
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

ChatMessageContentList::ChatMessageContentList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

ChatMessageContentList::~ChatMessageContentList() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    // The attachment steps capture this as a raw pointer, so the connection is cut before the
    // members go away.
    if (mModelConnection) mModelConnection->cut();
}

void ChatMessageContentList::setSelf(QSharedPointer<ChatMessageContentList> me) {
    mModelConnection = SafeConnection<ChatMessageContentList, CoreModel>::create(me, CoreModel::getInstance());
    // Connected before the emit below, which would otherwise reach nobody. With no message set
    // yet, that first update leaves the list as it is.
    connect(this, &ChatMessageContentList::lUpdate, this, &ChatMessageContentList::rebuildFromMessage);
    connect(this, &ChatMessageContentList::lAddFiles, this, &ChatMessageContentList::addFiles);
    Q_EMIT lUpdate();
}

QVariant ChatMessageContentList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model() || index.row() >= rowCount() ||
        role != 0)
        return QVariant();
    // Each read makes a new handle, which the QML engine owns and collects. The handles of a row
    // share one core, so state is never kept in the handle. Role 0 is Qt::DisplayRole, and other
    // roles give an invalid value.
    return QVariant::fromValue(new ChatMessageContentGui(mList.at(index.row()).objectCast<ChatMessageContentCore>()));
}

void ChatMessageContentList::clearData() {
    // Makes steps already under way outdated: one started at generation 3 finds 4 on its return
    // and drops its files. Their pending paths are forgotten as well, so they no longer take up
    // places under the limit.
    ++mGeneration;
    mPendingFiles.clear();
    // Contents may outlive the list's hold on them, so the list stops listening before it lets go.
    // Connections to other receivers are untouched.
    for (const auto &content : itemsAs<ChatMessageContentCore>())
        if (content) disconnect(content.get(), nullptr, this, nullptr);
    ListProxy::clearData();
}

bool ChatMessageContentList::remove(QSharedPointer<QObject> item) {
    // Otherwise a removed content that is still alive elsewhere could go on triggering updates
    // here.
    if (item) disconnect(item.get(), nullptr, this, nullptr);
    return ListProxy::remove(item);
}

QSharedPointer<ChatMessageContentCore> ChatMessageContentList::getContentAt(int row) const {
    // An out-of-range row, including the -1 passed for an invalid index, gives null rather than a
    // failed access.
    if (row < 0 || row >= rowCount()) return nullptr;
    return mList.at(row).objectCast<ChatMessageContentCore>();
}

void ChatMessageContentList::setChatMessageCore(QSharedPointer<ChatMessageCore> core) {
    // Setting the same message again neither signals nor rebuilds. Setting null does signal, but
    // the rebuild then returns early and keeps the present rows.
    if (core == mChatMessageCore) return;
    mChatMessageCore = core;
    Q_EMIT chatMessageChanged();
    Q_EMIT lUpdate();
}

ChatMessageGui *ChatMessageContentList::getChatMessageGui() const {
    return mChatMessageCore ? new ChatMessageGui(mChatMessageCore) : nullptr;
}

void ChatMessageContentList::setChatMessageGui(ChatMessageGui *gui) { setChatMessageCore(gui ? gui->mCore : nullptr); }

void ChatMessageContentList::rebuildFromMessage() {
    // A rebuild often meets the same content objects again. Without this, connections would pile
    // up: after three rebuilds, one new thumbnail would trigger three more. Only these two signals
    // are dropped, so an attachment keeps its isFileChanged connection.
    for (const auto &content : itemsAs<ChatMessageContentCore>()) {
        if (!content) continue;
        disconnect(content.get(), &ChatMessageContentCore::wasDownloadedChanged, this, nullptr);
        disconnect(content.get(), &ChatMessageContentCore::thumbnailChanged, this, nullptr);
    }
    if (!mChatMessageCore) return; // the composer keeps its files
    const auto contents = mChatMessageCore->getChatMessageContentList();
    for (const auto &content : contents) {
        if (!content) continue;
        ChatMessageContentCore *object = content.get();
        // The captured pointer is the sender itself, so it is valid whenever this runs. A finished
        // download asks for a thumbnail, whose arrival then rebuilds the rows through the
        // connection below.
        connect(object, &ChatMessageContentCore::wasDownloadedChanged, this, [object](bool downloaded) {
            if (downloaded) Q_EMIT object->lCreateThumbnail(false);
        });
        connect(object, &ChatMessageContentCore::thumbnailChanged, this, &ChatMessageContentList::lUpdate);
    }
    QList<QSharedPointer<QObject>> items;
    for (const auto &content : contents)
        items.append(content.objectCast<QObject>());
    ListProxy::resetData(items);
}

void ChatMessageContentList::addFiles(const QStringList &paths) {
    // The rows, the pending paths and the generation have no lock, so they are used on the main
    // thread.
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // The files of an earlier call still being prepared count too.
    const int current = rowCount() + int(mPendingFiles.size());
    int missing = 0;
    int overLimit = 0;
    QString lastMissing;
    QList<QFileInfo> accepted;
    for (const QString &path : paths) {
        QFileInfo info(path);
        if (!info.exists()) {
            ++missing;
            // A missing file takes no place. For the others, if MaxFiles were 12 with 9 rows and 2
            // files pending, current would be 11: the first file passes (0 + 11 < 12) and the
            // second (1 + 11) is over the limit.
            lastMissing = path;
        } else if (int(accepted.size()) + current < MaxFiles) {
            accepted.append(info);
        } else {
            ++overLimit;
        }
    }
    // One message per kind of refusal, however many files: a single missing file is named, several
    // are counted. Files that were accepted still go on.
    if (missing > 0)
        showChatPopup(tr("popup_error_title"),
                      missing == 1 ? tr("popup_error_path_does_not_exist_message").arg(lastMissing)
                                   : tr("popup_error_nb_files_not_found_message").arg(missing),
                      false);
    if (overLimit > 0)
        showChatPopup(tr("popup_error_title"), tr("popup_error_max_files_count_message", "", overLimit), false);
    if (accepted.isEmpty() || !mModelConnection) return;
    // Noted before the work is handed over, so that a second call made meanwhile already counts
    // these files.
    for (const QFileInfo &info : accepted)
        mPendingFiles.append(info.filePath());
    // The generation is copied now, on the GUI thread, and compared there later. The SIP-core
    // thread merely carries it.
    mModelConnection->invokeToModel(
            [this, accepted, generation = mGeneration]() { createAttachments(accepted, generation); });
}

void ChatMessageContentList::createAttachments(const QList<QFileInfo> &files, int generation) {
    // Contents are made by the SIP core, so this runs on its thread. Refusals are counted rather
    // than shown, because popups belong to the GUI step at the end.
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    int tooBig = 0;
    int unsupported = 0;
    QString lastUnsupported;
    QList<QSharedPointer<ChatMessageContentCore>> contents;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    QMimeDatabase database;
    for (const QFileInfo &info : files) {
        const qint64 size = info.size();
        // A file of exactly MaxFileSize still passes.
        if (size > MaxFileSize) {
            ++tooBig;
            qWarning().noquote() << log().arg("Unable to send file. (Size limit=%1)").arg(MaxFileSize);
            continue;
        }
        const QString path = info.filePath();
        // The name must split into type and subtype, as "image/png" gives "image" and "png". A
        // file Qt does not recognise gets "application/octet-stream", which has two parts and
        // passes too.
        const QStringList mime = database.mimeTypeForFile(path).name().split(QLatin1Char('/'));
        if (mime.size() != 2) {
            ++unsupported;
            lastUnsupported = path;
            qWarning().noquote() << log().arg("Unable to get supported mime type for: `%1`.").arg(path);
            continue;
        }
        auto content = core ? core->createContent() : nullptr;
        // Without a running core this is reached for each file that passed the checks above, and
        // the file is reported as unsupported.
        if (!content) {
            qWarning().noquote() << log().arg("No content could be made for: `%1`.").arg(path);
            ++unsupported;
            lastUnsupported = path;
            continue;
        }
        content->setType(Utils::toCoreString(mime.at(0)));
        content->setSubtype(Utils::toCoreString(mime.at(1)));
        content->setSize(size_t(size));
        content->setName(Utils::toCoreString(info.fileName()));
        content->setFilePath(Utils::toCoreString(path));
        // There is no message yet, hence the null model. create also moves the new core to the GUI
        // thread, where it is connected and listed.
        contents.append(ChatMessageContentCore::create(content, nullptr));
    }
    mModelConnection->invokeToCore([this, files, generation, contents, tooBig, unsupported, lastUnsupported]() {
        // Cleared meanwhile (sent, given up, or another conversation shown): these files are not the list's any more.
        if (generation != mGeneration) return;
        // Refused files are released too, since all of them were counted. One entry is removed per
        // file, because the same path may be pending twice.
        for (const QFileInfo &info : files)
            mPendingFiles.removeOne(info.filePath());
        if (tooBig > 0)
            showChatPopup(tr("popup_error_title"), tr("popup_error_file_too_big_message", "", tooBig).arg(MaxFileSize),
                          false);
        if (unsupported > 0)
            showChatPopup(tr("popup_error_title"),
                          unsupported == 1 ? tr("popup_error_unsupported_file_message").arg(lastUnsupported)
                                           : tr("popup_error_unsupported_files_message").arg(unsupported),
                          false);
        // Done after the pending paths are released and within the same GUI step, so that no file
        // is counted both as pending and as a row.
        appendAttachments(contents);
    });
}

void ChatMessageContentList::appendAttachments(const QList<QSharedPointer<ChatMessageContentCore>> &contents) {
    for (const auto &content : contents) {
        if (!content) continue;
        ChatMessageContentCore *object = content.get();
        // Connected before the thumbnail is requested, so that a change of kind resulting from it
        // reaches the row.
        connect(object, &ChatMessageContentCore::isFileChanged, this, [this, object]() { refreshContentRow(object); });
        add(content.objectCast<QObject>());
        Q_EMIT content->lCreateThumbnail(true);
    }
}

void ChatMessageContentList::refreshContentRow(ChatMessageContentCore *content) {
    // Stays -1 when the content is no longer listed, and then nothing is signalled. Otherwise
    // dataChanged makes views read the row again, and a QSortFilterProxyModel by default also
    // filters it again.
    int row = -1;
    get(content, &row);
    if (row < 0) return;
    const QModelIndex index = this->index(row, 0);
    Q_EMIT dataChanged(index, index);
}

// ---- Proxy ---------------------------------------------------------------------------------------------------------

bool ChatMessageContentProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    // A source of another type, or a row without a content, is hidden.
    auto list = qobject_cast<ChatMessageContentList *>(sourceModel());
    auto core = list ? list->getContentAt(sourceRow) : nullptr;
    if (!core) return false;
    switch (FilterContentType(mFilterType)) {
        case FilterContentType::File:
            // A voice recording is usually stored as a file as well, so it is excluded here to
            // appear under Voice alone.
            return !core->isVoiceRecording() && (core->isFile() || core->isFileTransfer());
        case FilterContentType::Text:
            return core->isText();
        case FilterContentType::Voice:
            return core->isVoiceRecording();
        case FilterContentType::Conference:
            return core->isCalendar();
        case FilterContentType::All:
            return true;
        default:
            // A filter value outside the enum shows nothing, rather than everything.
            return false;
    }
}

ChatMessageContentProxy::ChatMessageContentProxy(QObject *parent) : LimitProxy(parent) {
    // The proxy keeps the list through its shared pointer, while the filter model receives a plain
    // pointer to it.
    mList = ChatMessageContentList::create();
    setSourceModels(new SortFilterList(mList.get()));
}

ChatMessageContentProxy::~ChatMessageContentProxy() = default;

ChatMessageGui *ChatMessageContentProxy::getChatMessageGui() const { return mList->getChatMessageGui(); }

void ChatMessageContentProxy::setChatMessageGui(ChatMessageGui *gui) { mList->setChatMessageGui(gui); }

ChatMessageContentGui *ChatMessageContentProxy::getChatMessageContentAtIndex(int i) {
    auto inner = qobject_cast<QSortFilterProxyModel *>(sourceModel());
    if (!inner || i < 0 || i >= rowCount()) return nullptr;
    // The index passes through two models, first this limiting proxy and then the filter. With a
    // text at list row 0, files at rows 1 and 2 and the File filter, i = 0 maps to filter row 0
    // and then to list row 1.
    const QModelIndex listIndex = inner->mapToSource(mapToSource(index(i, 0)));
    auto core = mList->getContentAt(listIndex.isValid() ? listIndex.row() : -1);
    return core ? new ChatMessageContentGui(core) : nullptr;
}

void ChatMessageContentProxy::addFiles(const QStringList &paths) { Q_EMIT mList->lAddFiles(paths); }

void ChatMessageContentProxy::removeContent(ChatMessageContentGui *contentGui) {
    if (!contentGui || !contentGui->mCore) return;
    // The handle is just a wrapper: the core it shares is what the list holds, so another handle
    // of the same content would remove the same row.
    mList->remove(contentGui->mCore.objectCast<QObject>());
}

// Also gives up files still being prepared, which a removal row by row would let in afterwards.
void ChatMessageContentProxy::clear() { mList->clearData(); }
