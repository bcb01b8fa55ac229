#pragma once

#include "bridge/AbstractObject.hpp"

#include "talvio/chat_message.hh"

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class ChatMessageModel;
namespace talvio {
class Content;
}

// SIP-core-thread side of one content of a message (a text, a file, a voice recording): its local file and
// thumbnail, the download of a file transfer into the download folder, opening the file or its folder with the
// desktop, and cancelling a transfer.
class ChatMessageContentModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    ChatMessageContentModel(const std::shared_ptr<talvio::Content> &content,
                            const std::shared_ptr<ChatMessageModel> &chatMessageModel = nullptr,
                            QObject *parent = nullptr);
    ~ChatMessageContentModel() override;

    std::shared_ptr<talvio::Content> getContent() const { return mContent; }
    std::shared_ptr<ChatMessageModel> getChatMessageModel() const { return mChatMessageModel; }

    // Reports the content's local file: whether it is there, its thumbnail address and its path. Nothing without
    // a path.
    void createThumbnail();
    // Starts the download of a file transfer into the download folder under a free, safe name; true when it
    // started or already runs. error, when given, receives the translated reason of a refusal.
    bool downloadFile(const QString &name, QString *error = nullptr);
    // Downloads the file first when it is not here; otherwise opens it (its folder when asked, when it is missing,
    // or when it is a program or script: a file from someone else is never run with one click).
    void openFile(const QString &name, bool wasDownloaded, bool showDirectory);
    void cancelDownloadFile();
    // Copies the content's file to the path (percent-encoded, as a file dialog gives it), replacing a file there
    // once the copy is whole (a copy that fails leaves that file as it was), and shows the copy (its folder for a
    // program or script); reports the outcome with fileSavedChanged too.
    bool saveAs(const QString &path);
    // Removes the file at the path; nothing for an empty path.
    void removeDownloadedFile(const QString &path);
    // The file a received content was downloaded to; empty for a content of a sent message (its file is the
    // sender's own) and for one without a file.
    QString getDownloadedFilePath() const;

    // The folder received files go to (the SIP core's download folder), with a trailing separator.
    static QString getDownloadFolder();
    // The file name a received name is stored under: no folder part, no control characters, never "." or "..".
    static QString makeSafeFileName(const QString &name);
    // The free path of a received file inside the download folder; empty when no free name is left.
    static QString makeDownloadPath(const QString &name, bool *ok = nullptr);
    // Whether opening the file would run it: programs, scripts, desktop entries, executable files.
    static bool isExecutableFile(const QString &path);
    // "image://thumbnail/<path>" with the characters of the path that an address would read otherwise encoded.
    static QUrl makeThumbnailUrl(const QString &path);

Q_SIGNALS:
    void thumbnailChanged(QString thumbnail);
    void fileOffsetChanged();
    void wasDownloadedChanged(const std::shared_ptr<talvio::Content> &content, bool downloaded);
    void fileSavedChanged(bool success);
    void filePathChanged(const std::shared_ptr<talvio::Content> &content, QString filePath);
    void messageStateChanged(talvio::ChatMessage::State state);

private:
    std::shared_ptr<talvio::Content> mContent;
    std::shared_ptr<ChatMessageModel> mChatMessageModel;

    DECLARE_ABSTRACT_OBJECT
};
