#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"
#include "utils/ToolModel.hpp"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <memory>

class ChatMessageContentModel;
class ChatMessageModel;
class ConferenceInfoCore;
class ConferenceInfoGui;
namespace talvio {
class Content;
}

// One content of a message on the GUI thread (a text, a file, a voice recording, a meeting invitation): its name,
// file, sizes, kind, text as escaped rich text and thumbnail, and its file actions (download, cancel, open), carried
// out by its ChatMessageContentModel on the SIP-core thread.
class ChatMessageContentCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName CONSTANT)
    Q_PROPERTY(quint64 fileOffset READ getFileOffset WRITE setFileOffset NOTIFY fileOffsetChanged)
    Q_PROPERTY(QUrl thumbnail READ getThumbnail WRITE setThumbnail NOTIFY thumbnailChanged)
    Q_PROPERTY(bool wasDownloaded READ getWasDownloaded WRITE setWasDownloaded NOTIFY wasDownloadedChanged)
    Q_PROPERTY(QString filePath READ getFilePath WRITE setFilePath NOTIFY filePathChanged)
    Q_PROPERTY(QString utf8Text READ getUtf8Text CONSTANT)
    Q_PROPERTY(QString richFormatText READ getRichFormatText WRITE setRichFormatText NOTIFY richFormatTextChanged)
    Q_PROPERTY(QString searchTextPart READ getSearchedTextPart WRITE setSearchedTextPart NOTIFY searchedTextPartChanged)
    Q_PROPERTY(bool isFile READ isFile WRITE setIsFile NOTIFY isFileChanged)
    Q_PROPERTY(bool isFileEncrypted READ isFileEncrypted WRITE setIsFileEncrypted NOTIFY isFileEncryptedChanged)
    Q_PROPERTY(bool isFileTransfer READ isFileTransfer WRITE setIsFileTransfer NOTIFY isFileTransferChanged)
    Q_PROPERTY(bool isCalendar READ isCalendar CONSTANT)
    // The meeting of an invitation: meetings are not read from invitations in this version (always null).
    Q_PROPERTY(QObject *conferenceInfo READ getConferenceInfoGui CONSTANT)
    Q_PROPERTY(bool isMultipart READ isMultipart CONSTANT)
    Q_PROPERTY(bool isText READ isText CONSTANT)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY isVideoChanged)
    Q_PROPERTY(bool isVoiceRecording READ isVoiceRecording CONSTANT)
    Q_PROPERTY(int fileDuration READ getFileDuration CONSTANT)
    Q_PROPERTY(quint64 fileSize READ getFileSize CONSTANT)
    // The state of the message that carries the content: a view made during a transfer reads it at once.
    Q_PROPERTY(TalvioEnums::ChatMessageState msgState READ getMsgState NOTIFY msgStateChanged)

public:
    // SIP-core thread: the core of the content (with its model and wiring), handed to the GUI thread.
    static QSharedPointer<ChatMessageContentCore> create(const std::shared_ptr<talvio::Content> &content,
                                                         const std::shared_ptr<ChatMessageModel> &chatMessageModel);
    ChatMessageContentCore(const std::shared_ptr<talvio::Content> &content,
                           const std::shared_ptr<ChatMessageModel> &chatMessageModel);
    ~ChatMessageContentCore() override;
    void setSelf(QSharedPointer<ChatMessageContentCore> me);

    std::shared_ptr<ChatMessageContentModel> getContentModel() const { return mContentModel; }
    // The meeting of an invitation (a calendar content), null for another content; made on the GUI thread.
    QObject *getConferenceInfoGui() const;

    QString getName() const { return mName; }
    quint64 getFileOffset() const { return mFileOffset; }
    void setFileOffset(quint64 offset);
    QUrl getThumbnail() const { return mThumbnail; }
    void setThumbnail(const QUrl &thumbnail);
    bool getWasDownloaded() const { return mWasDownloaded; }
    void setWasDownloaded(bool downloaded);
    QString getFilePath() const { return mFilePath; }
    void setFilePath(const QString &path);
    QString getUtf8Text() const { return mUtf8Text; }
    QString getRichFormatText() const { return mRichFormatText; }
    void setRichFormatText(const QString &text);
    QString getSearchedTextPart() const { return mSearchedTextPart; }
    Q_INVOKABLE void setSearchedTextPart(const QString &searchedTextPart);
    bool isFile() const { return mIsFile; }
    void setIsFile(bool isFile);
    bool isFileEncrypted() const { return mIsFileEncrypted; }
    void setIsFileEncrypted(bool encrypted);
    bool isFileTransfer() const { return mIsFileTransfer; }
    void setIsFileTransfer(bool transfer);
    bool isCalendar() const { return mIsCalendar; }
    bool isMultipart() const { return mIsMultipart; }
    bool isText() const { return mIsText; }
    bool isVideo() const { return mIsVideo; }
    bool isVoiceRecording() const { return mIsVoiceRecording; }
    int getFileDuration() const { return mFileDuration; }
    quint64 getFileSize() const { return mFileSize; }
    TalvioEnums::ChatMessageState getMsgState() const { return mMsgState; }
    void setMsgState(TalvioEnums::ChatMessageState state);

Q_SIGNALS:
    void msgStateChanged(TalvioEnums::ChatMessageState state);
    void thumbnailChanged();
    void fileOffsetChanged();
    void filePathChanged();
    void isFileChanged();
    void isFileTransferChanged();
    void isFileEncryptedChanged();
    void wasDownloadedChanged(bool downloaded);
    void isVideoChanged();
    void searchedTextPartChanged();
    void richFormatTextChanged();
    // Requests of the interface.
    void lCreateThumbnail(bool force = false);
    void lDownloadFile();
    void lCancelDownloadFile();
    void lOpenFile(bool showDirectory = false);
    // Saves a copy of the file at the path (percent-encoded, as a file dialog gives it) on the SIP-core thread: true
    // once the copy is asked for, false without a path or without the content's model; fileSaved tells how the copy
    // went.
    bool lSaveAs(QString path);
    // Removes the file this content was downloaded to (a received file only: a sent file is the user's own, and
    // stays); wasDownloaded follows.
    void lRemoveDownloadedFile();
    void fileSaved(bool success);

private:
    bool mIsFile = false;
    bool mIsVideo = false;
    bool mIsFileEncrypted = false;
    bool mIsFileTransfer = false;
    bool mIsCalendar = false;
    bool mIsMultipart = false;
    bool mIsText = false;
    bool mIsVoiceRecording = false;
    int mFileDuration = 0;
    QUrl mThumbnail;
    QString mUtf8Text;
    QString mRichFormatText;
    QString mSearchedTextPart;
    QString mFilePath;
    QString mName;
    quint64 mFileSize = 0;
    quint64 mFileOffset = 0;
    bool mWasDownloaded = false;
    TalvioEnums::ChatMessageState mMsgState = TalvioEnums::ChatMessageState::StateIdle;
    // The participants of the message's room, read when the core was made: mentions are encoded with them on the
    // GUI thread without touching the SIP core there.
    QList<ToolModel::MentionParticipant> mMentionParticipants;
    bool mHasRoom = false;
    // The meeting that a calendar content carries, read from it when the core was made.
    QSharedPointer<ConferenceInfoCore> mConferenceInfo;
    mutable QPointer<ConferenceInfoGui> mConferenceInfoGui;
    std::shared_ptr<ChatMessageContentModel> mContentModel;
    QSharedPointer<SafeConnection<ChatMessageContentCore, ChatMessageContentModel>> mContentModelConnection;

    DECLARE_ABSTRACT_OBJECT
};

// QML handle of a message content; QML owns it, it shares its core.
class ChatMessageContentGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ChatMessageContentCore *core READ getCore CONSTANT)

public:
    explicit ChatMessageContentGui(QSharedPointer<ChatMessageContentCore> core = nullptr);
    ~ChatMessageContentGui() override;
    ChatMessageContentCore *getCore() const { return mCore.get(); }

    QSharedPointer<ChatMessageContentCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
