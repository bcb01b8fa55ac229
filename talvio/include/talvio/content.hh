#pragma once

#include "talvio/types.hh"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <string>

namespace talvio {

/// One part of a chat message: a text, a file (kept on disk), a file transfer (a file announced by its sender, to
/// fetch from a file server: ChatMessage::downloadContent), a calendar invitation, or a multipart body holding
/// other contents. A file transfer's type, name and size are the file's; once fetched it is a file on disk.
class Content {
public:
    Content() = default;

    std::shared_ptr<Content> clone() const;

    std::string getType() const { return mType; }
    void setType(const std::string &type) { mType = type; }
    std::string getSubtype() const { return mSubtype; }
    void setSubtype(const std::string &subtype) { mSubtype = subtype; }
    /// "type/subtype".
    std::string getContentType() const { return mType + "/" + mSubtype; }

    /// The body as UTF-8 text (what the body bytes are; no conversion).
    std::string getUtf8Text() const { return mBody; }
    void setUtf8Text(const std::string &text) { mBody = text; }
    std::string getBody() const { return mBody; }
    void setBody(const std::string &body) { mBody = body; }

    /// File name (without folder) of a file content.
    std::string getName() const { return mName; }
    void setName(const std::string &name) { mName = name; }
    /// Size in bytes: of the file for file contents, else of the body.
    size_t getSize() const { return mSize ? mSize : mBody.size(); }
    void setSize(size_t size) { mSize = size; }
    /// Size of the file in bytes (0 for contents that are no file).
    uint64_t getFileSize() const { return mSize; }
    std::string getFilePath() const { return mFilePath; }
    void setFilePath(const std::string &path) { mFilePath = path; }
    /// Duration in milliseconds of an audio file (voice recordings), 0 when unknown.
    int getFileDuration() const { return mFileDuration; }
    void setFileDuration(int ms) { mFileDuration = ms; }
    /// Files are stored in the clear.
    bool isFileEncrypted() const { return false; }
    /// The path of a plain copy of an encrypted file; files are stored in the clear, so there is never one: "".
    std::string exportPlainFile() const { return {}; }

    /// text/plain (any parameters).
    bool isText() const;
    /// A file on disk (a file path, not a file-transfer descriptor).
    bool isFile() const;
    /// A file announced by its sender, still to fetch from the file server (not yet on disk).
    bool isFileTransfer() const { return mFileTransfer; }
    void setFileTransfer(bool fileTransfer) { mFileTransfer = fileTransfer; }
    /// text/calendar.
    bool isIcalendar() const;
    /// audio/wav with the "voice-recording=yes" parameter, as voice messages are sent.
    bool isVoiceRecording() const;
    bool isMultipart() const { return mType == "multipart"; }
    /// The parts of a multipart content (empty for others).
    std::list<std::shared_ptr<Content>> getParts() const { return mParts; }
    void addPart(const std::shared_ptr<Content> &part) { mParts.push_back(part); }

    /// Parameters of the content type (";name=value" pairs, as written).
    std::string getParameters() const { return mParameters; }
    void setParameters(const std::string &parameters) { mParameters = parameters; }

private:
    friend struct ChatEngine;
    friend class ChatMessage;
    friend class ChatRoom;
    int64_t mStorageId = 0; // row of the stored content
    std::string mFileUrl;   // where the file server keeps the file (after the upload, or as announced)
    time_t mFileValidUntil = 0;
    std::string mType;
    std::string mSubtype;
    std::string mParameters;
    std::string mBody;
    std::string mName;
    size_t mSize = 0;
    std::string mFilePath;
    int mFileDuration = 0;
    bool mFileTransfer = false;
    std::list<std::shared_ptr<Content>> mParts;
};

} // namespace talvio
