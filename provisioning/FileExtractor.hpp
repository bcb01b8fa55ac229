#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QPointer>
#include <QString>

// Decompresses a bzip2 archive into a folder, in this process (libbz2) on a worker thread: no program is run or
// fetched. The target is written under a temporary name and renamed once complete, so a failed or cut-short
// decompression leaves no partial file behind.
class FileExtractor : public QObject, public AbstractObject {
    Q_OBJECT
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

    // Starts the decompression; ends with extractFinished or extractFailed (on this object's thread).
    void extract();
    // Deletes the target file when it exists; whether it was deleted.
    bool remove();

    // Decompresses the bzip2 file (one or more streams) into the target; the error text on failure, else empty.
    static QString decompress(const QString &archive, const QString &target);

Q_SIGNALS:
    void fileChanged();
    void extractFolderChanged();
    void extractNameChanged();
    void extractFinished();
    void extractFailed();

private:
    QString mFile;
    QString mExtractFolder;
    QString mExtractName;
    bool mExtracting = false;

    DECLARE_ABSTRACT_OBJECT
};
