/*
 * Copies what the interface shows of a message content out of the SIP core once, in the
 * constructor, so that getters on the GUI thread read plain members. Requests then travel as
 * signals: the interface emits one, the connection built in setSelf runs the work on the model's
 * thread, and the model's answer comes back through the same connection to a setter. The setters
 * emit a change signal only when the value differs, which is what drives QML and the content list.
 * The constructor must run before setSelf, because the wiring needs the model made there.
 */
#include "chat/ChatMessageContentCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "chat/ChatMessageContentModel.hpp"
#include "chat/ChatMessageModel.hpp"
#include "chat/ChatPopup.hpp"
#include "conference/ConferenceInfoGui.hpp"
#include "utils/Utils.hpp"

#include "talvio/chat_room.hh"
#include "talvio/content.hh"
#include "talvio/factory.hh"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ChatMessageContentCore)
DEFINE_ABSTRACT_OBJECT(ChatMessageContentGui)

QSharedPointer<ChatMessageContentCore>
ChatMessageContentCore::create(const std::shared_ptr<talvio::Content> &content,
                               const std::shared_ptr<ChatMessageModel> &chatMessageModel) {
    // The custom deleter replaces a plain delete, and the wiring is finished before the object
    // moves to the GUI thread: moveToThread has to be called from the thread the object currently
    // belongs to, so it comes last.
    QSharedPointer<ChatMessageContentCore> core(new ChatMessageContentCore(content, chatMessageModel),
                                                &deleteLaterWhileRunning);
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

ChatMessageContentCore::ChatMessageContentCore(const std::shared_ptr<talvio::Content> &content,
                                               const std::shared_ptr<ChatMessageModel> &chatMessageModel) {
    // The shared pointer decides the lifetime. Without this, the QML engine could claim an object
    // that has no parent and collect it while C++ still holds it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // A null content leaves the field defaults and no model, and setSelf then wires nothing.
    if (!content) return;
    const QString path = QDir::fromNativeSeparators(Utils::fromCoreString(content->getFilePath()));
    // The announced name wins, and the path is the fallback: with no name and the path
    // "/tmp/in/plan.pdf", the name becomes "plan.pdf". With neither, it stays empty.
    mName = Utils::fromCoreString(content->getName());
    // The file name with its extension: the name is also what a download is stored under.
    if (mName.isEmpty() && !path.isEmpty()) mName = QFileInfo(path).fileName();
    mFilePath = path;
    mIsFile = content->isFile();
    mIsFileEncrypted = content->isFileEncrypted();
    mIsFileTransfer = content->isFileTransfer();
    mIsCalendar = content->isIcalendar();
    // An invitation's meeting: a calendar text that cannot be read still gives a meeting (with its defaults).
    if (mIsCalendar)
        mConferenceInfo =
                ConferenceInfoCore::create(talvio::Factory::get()->createConferenceInfoFromIcalendarContent(content));
    mIsMultipart = content->isMultipart();
    // A file of text (sent, or announced by its sender) is a file, not the text of the message.
    mIsText = content->isText() && !mIsFile && !mIsFileTransfer;
    mIsVoiceRecording = content->isVoiceRecording();
    mIsVideo = Utils::isVideo(mFilePath);
    mFileSize = content->getFileSize();
    mFileDuration = content->getFileDuration();
    mUtf8Text = Utils::fromCoreString(content->getUtf8Text());
    // An attachment still being composed has no message model, so message and room are both null
    // here: the state stays StateIdle and no participants are read.
    auto message = chatMessageModel ? chatMessageModel->getMonitor() : nullptr;
    auto room = message ? message->getChatRoom() : nullptr;
    mHasRoom = room != nullptr;
    if (message) mMsgState = TalvioEnums::fromTalvio(message->getState());
    if (room) mMentionParticipants = ToolModel::getMentionParticipants(room);
    // Needs the participants filled in just above. A null pointer tells the encoder that there is
    // no room at all, which differs from a room with an empty list.
    mRichFormatText = ToolModel::encodeTextToQmlRichFormat(mUtf8Text, mSearchedTextPart, {},
                                                           mHasRoom ? &mMentionParticipants : nullptr);
    // Encodes again from the stored text and participants whenever the search changes, so
    // highlighting needs no round trip to the model's thread.
    connect(this, &ChatMessageContentCore::searchedTextPartChanged, this, [this]() {
        setRichFormatText(ToolModel::encodeTextToQmlRichFormat(mUtf8Text, mSearchedTextPart, {},
                                                               mHasRoom ? &mMentionParticipants : nullptr));
    });
    // Only an existing regular file counts: an empty path, a file since deleted or a directory
    // gives false. A file picked by the user to be sent also gives true.
    mWasDownloaded = !mFilePath.isEmpty() && QFileInfo(mFilePath).isFile();
    mThumbnail = ChatMessageContentModel::makeThumbnailUrl(mFilePath);
    mContentModel = Utils::makeQObject_ptr<ChatMessageContentModel>(content, chatMessageModel);
}

ChatMessageContentCore::~ChatMessageContentCore() {
    // Cut first, because the handlers capture this as a raw pointer. The connection is null when
    // the core was made without a content.
    if (mContentModelConnection) mContentModelConnection->cut();
}

void ChatMessageContentCore::setSelf(QSharedPointer<ChatMessageContentCore> me) {
    // Without a model no handler is connected, so requests have no effect and emitting lSaveAs
    // returns the default value, false.
    if (!mContentModel) return;
    mContentModelConnection =
            SafeConnection<ChatMessageContentCore, ChatMessageContentModel>::create(me, mContentModel);
    auto connection = mContentModelConnection;
    // The pattern of most requests below: the outer handler receives the signal on this object's
    // side, and the inner one does the work on the model's side. Answers take the opposite way,
    // with values copied into the lambda.
    connection->makeConnectToCore(&ChatMessageContentCore::lCreateThumbnail, [this]() {
        mContentModelConnection->invokeToModel([this]() { mContentModel->createThumbnail(); });
    });
    connection->makeConnectToModel(&ChatMessageContentModel::thumbnailChanged, [this](QString thumbnail) {
        mContentModelConnection->invokeToCore(
                [this, thumbnail]() { setThumbnail(QUrl(thumbnail, QUrl::TolerantMode)); });
    });
    connection->makeConnectToCore(&ChatMessageContentCore::lDownloadFile, [this]() {
        const QString name = mName;
        mContentModelConnection->invokeToModel([this, name]() {
            QString error;
            // A successful start says nothing here, since progress and result arrive through the
            // model's own signals. On failure the model's text is shown, or a default message
            // naming the file when that text is empty.
            if (mContentModel->downloadFile(name, &error)) return;
            mContentModelConnection->invokeToCore([this, error, name]() {
                const QString message = error.isEmpty() ? tr("download_file_default_error").arg(name) : error;
                showChatPopup(tr("info_popup_error_title"), message, false);
            });
        });
    });
    connection->makeConnectToModel(&ChatMessageContentModel::wasDownloadedChanged,
                                   [this](const std::shared_ptr<talvio::Content> &, bool downloaded) {
                                       mContentModelConnection->invokeToCore(
                                               [this, downloaded]() { setWasDownloaded(downloaded); });
                                   });
    connection->makeConnectToModel(&ChatMessageContentModel::filePathChanged,
                                   [this](const std::shared_ptr<talvio::Content> &content, QString filePath) {
                                       // The flags are read on the model's side, where the content
                                       // may be used, and cross over as plain booleans. A null
                                       // content gives false for all three.
                                       const bool contentIsFile = content && content->isFile();
                                       const bool isTransfer = content && content->isFileTransfer();
                                       const bool isEncrypted = content && content->isFileEncrypted();
                                       mContentModelConnection->invokeToCore(
                                               [this, filePath, contentIsFile, isTransfer, isEncrypted]() {
                                                   // A path that exists on disk makes this a file even
                                                   // if the content does not say so. The flags are set
                                                   // before the path, so that a handler of
                                                   // filePathChanged already reads matching flags.
                                                   setIsFile(contentIsFile || QFileInfo(filePath).isFile());
                                                   setIsFileTransfer(isTransfer);
                                                   setIsFileEncrypted(isEncrypted);
                                                   setFilePath(filePath);
                                               });
                                   });
    connection->makeConnectToCore(&ChatMessageContentCore::lCancelDownloadFile, [this]() {
        mContentModelConnection->invokeToModel([this]() { mContentModel->cancelDownloadFile(); });
    });
    connection->makeConnectToCore(&ChatMessageContentCore::lOpenFile, [this](bool showDirectory) {
        // Checked before anything is sent to the model, so that the user gets the error at once.
        // An empty path does not exist either and ends here too.
        if (!QFileInfo::exists(mFilePath)) {
            showChatPopup(tr("popup_error_title"), tr("popup_open_file_error_does_not_exist_message").arg(mFilePath),
                          false);
            return;
        }
        const QString name = mName;
        const bool downloaded = mWasDownloaded;
        mContentModelConnection->invokeToModel([this, name, downloaded, showDirectory]() {
            mContentModel->openFile(name, downloaded, showDirectory);
        });
    });
    // Connected here, not through the gate, so that its answer reaches the caller.
    connect(
            this, &ChatMessageContentCore::lSaveAs, this,
            [this](QString path) -> bool {
                // The direct connection runs this inside the emit, so the returned value is that
                // of the signal. True means that the copy was queued, not that it succeeded.
                if (path.isEmpty() || !mContentModelConnection) return false;
                mContentModelConnection->invokeToModel([this, path]() { mContentModel->saveAs(path); });
                return true;
            },
            Qt::DirectConnection);
    connection->makeConnectToModel(&ChatMessageContentModel::fileSavedChanged, [this](bool success) {
        mContentModelConnection->invokeToCore([this, success]() { Q_EMIT fileSaved(success); });
    });
    connection->makeConnectToCore(&ChatMessageContentCore::lRemoveDownloadedFile, [this]() {
        mContentModelConnection->invokeToModel([this]() {
            // The path is asked for and the file removed in one step on the model's thread. An
            // empty path means there is no downloaded file to remove, and nothing changes.
            const QString path = mContentModel->getDownloadedFilePath();
            if (path.isEmpty()) return;
            mContentModel->removeDownloadedFile(path);
            // The content says it is no longer here.
            mContentModel->createThumbnail();
        });
    });
    connection->makeConnectToModel(&ChatMessageContentModel::messageStateChanged,
                                   [this](talvio::ChatMessage::State state) {
                                       // Converted before the hop, so that the GUI side handles
                                       // the interface's own enum.
                                       const auto value = TalvioEnums::fromTalvio(state);
                                       mContentModelConnection->invokeToCore([this, value]() { setMsgState(value); });
                                   });
    // A file still to be fetched asks for its thumbnail straight away. This comes after the
    // wiring, so that thumbnailChanged already has its receiver when the model answers.
    if (mIsFileTransfer && !mWasDownloaded)
        mContentModelConnection->invokeToModel([this]() { mContentModel->createThumbnail(); });
}

void ChatMessageContentCore::setMsgState(TalvioEnums::ChatMessageState state) {
    if (mMsgState == state) return;
    mMsgState = state;
    Q_EMIT msgStateChanged(state);
}

void ChatMessageContentCore::setFileOffset(quint64 offset) {
    if (mFileOffset == offset) return;
    mFileOffset = offset;
    Q_EMIT fileOffsetChanged();
}

// The comparison matters beyond QML: a content list showing a message rebuilds all its rows on
// this signal, so an identical thumbnail must not emit it.
void ChatMessageContentCore::setThumbnail(const QUrl &thumbnail) {
    if (mThumbnail == thumbnail) return;
    mThumbnail = thumbnail;
    Q_EMIT thumbnailChanged();
}

// Going to true makes a content list showing the message ask for a new thumbnail, and going to
// false does not.
void ChatMessageContentCore::setWasDownloaded(bool downloaded) {
    if (mWasDownloaded == downloaded) return;
    mWasDownloaded = downloaded;
    Q_EMIT wasDownloadedChanged(downloaded);
}

// Changes the path alone. The name stays as first read, and the download flag follows its own
// signal.
void ChatMessageContentCore::setFilePath(const QString &path) {
    if (mFilePath == path) return;
    mFilePath = path;
    Q_EMIT filePathChanged();
}

void ChatMessageContentCore::setRichFormatText(const QString &text) {
    if (mRichFormatText == text) return;
    mRichFormatText = text;
    Q_EMIT richFormatTextChanged();
}

// Emitting the signal runs the constructor's handler, which encodes the text again. Called on the
// object's own thread, this happens within the emit, so the rich text is already up to date when
// the call returns.
void ChatMessageContentCore::setSearchedTextPart(const QString &searchedTextPart) {
    if (mSearchedTextPart == searchedTextPart) return;
    mSearchedTextPart = searchedTextPart;
    Q_EMIT searchedTextPartChanged();
}

// In the composer, the attachment list listens to this signal to refresh the content's row.
void ChatMessageContentCore::setIsFile(bool isFile) {
    if (mIsFile == isFile) return;
    mIsFile = isFile;
    Q_EMIT isFileChanged();
}

void ChatMessageContentCore::setIsFileEncrypted(bool encrypted) {
    if (mIsFileEncrypted == encrypted) return;
    mIsFileEncrypted = encrypted;
    Q_EMIT isFileEncryptedChanged();
}

void ChatMessageContentCore::setIsFileTransfer(bool transfer) {
    if (mIsFileTransfer == transfer) return;
    mIsFileTransfer = transfer;
    Q_EMIT isFileTransferChanged();
}

// A handle belongs to the QML engine and may be collected at any time, while the shared pointer
// keeps the core alive as long as needed. A handle made on the SIP-core thread is moved here,
// since only the thread that owns an object can move it away.
ChatMessageContentGui::ChatMessageContentGui(QSharedPointer<ChatMessageContentCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

ChatMessageContentGui::~ChatMessageContentGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }

// Made on the first read and then reused, so that repeated reads return the same object. The
// QPointer turns null if that object is destroyed, and the next read makes another. Parenting it
// to the core ends it with the core, and requires both to live on the same thread.
QObject *ChatMessageContentCore::getConferenceInfoGui() const {
    if (!mConferenceInfo) return nullptr;
    if (!mConferenceInfoGui) {
        mConferenceInfoGui = new ConferenceInfoGui(mConferenceInfo);
        // Kept with the content, whatever the engine does with its wrappers.
        QJSEngine::setObjectOwnership(mConferenceInfoGui.data(), QJSEngine::CppOwnership);
        mConferenceInfoGui->setParent(const_cast<ChatMessageContentCore *>(this));
    }
    return mConferenceInfoGui.data();
}
