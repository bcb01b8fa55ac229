#pragma once

#include "bridge/AbstractObject.hpp"
#include "utils/Bzip2.hpp"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// Decompresses a bzip2 archive into a folder, in this process (bzip2::decompress) on a worker thread: no program is run
// or fetched. The target is written under a temporary name and renamed once complete, so a failed or cut-short
// decompression leaves no partial file behind. readBytes follows the archive's bytes read, totalBytes is its size.
class FileExtractor : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString file READ getFile WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(QString extractFolder READ getExtractFolder WRITE setExtractFolder NOTIFY extractFolderChanged)
    Q_PROPERTY(QString extractName READ getExtractName WRITE setExtractName NOTIFY extractNameChanged)
    Q_PROPERTY(bool extracting READ isExtracting NOTIFY extractingChanged)
    Q_PROPERTY(qlonglong readBytes READ getReadBytes NOTIFY readBytesChanged)
    Q_PROPERTY(qlonglong totalBytes READ getTotalBytes NOTIFY totalBytesChanged)
public:
    explicit FileExtractor(QObject *parent = nullptr);
    ~FileExtractor() override;

    void setFile(const QString &file);
    QString getFile() const { return mFile; }
    void setExtractFolder(const QString &folder);
    QString getExtractFolder() const { return mExtractFolder; }
    void setExtractName(const QString &name);
    QString getExtractName() const { return mExtractName; }
    // The target: the cleaned extract folder, a separator and the extract name (else the archive's base name).
    QString getExtractPath() const;
    bool isExtracting() const { return mExtracting; }
    qint64 getReadBytes() const { return mReadBytes; }
    qint64 getTotalBytes() const { return mTotalBytes; }

    // Starts the decompression; ends with extractFinished or extractFailed (on this object's thread). A missing or
    // unreadable archive fails before it returns.
    Q_INVOKABLE void extract();
    // Deletes the target file when it exists; whether it was deleted.
    Q_INVOKABLE bool remove();

    // The most an archive may unpack to (the bound of every bzip2 decompression of the program).
    static constexpr qint64 MaxExtractedBytes = bzip2::MaxUnpackedBytes;

    // Decompresses the bzip2 file (one or more streams) into the target; the error text on failure (also when it
    // would unpack to more than maxBytes), else empty. progress, when given, is called with the archive's bytes read
    // so far (on the calling thread).
    static QString decompress(const QString &archive, const QString &target,
                              const std::function<void(qint64)> &progress = {}, qint64 maxBytes = MaxExtractedBytes);

Q_SIGNALS:
    void fileChanged(QString file);
    void extractFolderChanged(QString extractFolder);
    void extractNameChanged(QString extractName);
    void extractingChanged(bool extracting);
    void readBytesChanged(qlonglong readBytes);
    void totalBytesChanged(qlonglong totalBytes);
    void extractFinished();
    void extractFailed();

private:
    void setExtracting(bool extracting);
    void setReadBytes(qint64 bytes);
    void setTotalBytes(qint64 bytes);
    void fail(const QString &line);

    QString mFile;
    QString mExtractFolder;
    QString mExtractName;
    bool mExtracting = false;
    qint64 mReadBytes = 0;
    qint64 mTotalBytes = 0;

    DECLARE_ABSTRACT_OBJECT
};
