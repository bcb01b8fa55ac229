#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QString>

// Decompresses a bzip2 archive into a folder with the system's bzip2 program. A missing bzip2 is reported: no
// decompressor is ever downloaded and run.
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
    // Where bzip2 is looked for ("bzip2" in the search path by default).
    void setBzip2Program(const QString &program) { mBzip2 = program; }

    // Starts the decompression (run from the event loop); ends with extractFinished or extractFailed when the bzip2
    // process has finished, or failed after five minutes. Nothing waits for the process.
    void extract();
    // Deletes the target file when it exists; whether it was deleted.
    bool remove();

Q_SIGNALS:
    void fileChanged();
    void extractFolderChanged();
    void extractNameChanged();
    void extractFinished();
    void extractFailed();

private:
    void run();
    void onProcessFinished(int exitCode, bool normalExit);

    QString mFile;
    QString mExtractFolder;
    QString mExtractName;
    QString mBzip2 = QStringLiteral("bzip2");
    bool mExtracting = false;
    class QProcess *mProcess = nullptr;

    DECLARE_ABSTRACT_OBJECT
};
