/*
 * Unpacks one bzip2 archive on a pool thread and reports back through queued calls. extract()
 * copies the paths and starts the worker, which runs the static decompress(); progress and outcome
 * are posted to the application object, and the worker itself touches no member. mExtracting is
 * the lock: while it is set, the setters and a second extract() are refused, so getExtractPath()
 * keeps naming the file being written. It is cleared before extractFinished or extractFailed is
 * emitted.
 */
#include "provisioning/FileExtractor.hpp"

#include "bridge/compat/QtCompat.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>

#include "utils/Bzip2.hpp"

DEFINE_ABSTRACT_OBJECT(FileExtractor)

FileExtractor::FileExtractor(QObject *parent) : QObject(parent) {}

FileExtractor::~FileExtractor() = default;

void FileExtractor::setFile(const QString &file) {
    if (mExtracting) {
        qWarning().noquote() << log().arg("Unable to set file, a file is extracting.");
        return;
    }
    if (mFile == file) return;
    mFile = file;
    Q_EMIT fileChanged(mFile);
}

void FileExtractor::setExtractFolder(const QString &folder) {
    if (mExtracting) {
        qWarning().noquote() << log().arg("Unable to set extract folder, a file is extracting.");
        return;
    }
    if (mExtractFolder == folder) return;
    mExtractFolder = folder;
    Q_EMIT extractFolderChanged(mExtractFolder);
}

void FileExtractor::setExtractName(const QString &name) {
    if (mExtracting) {
        qWarning().noquote() << "Unable to set extract name, a file is extracting.";
        return;
    }
    if (mExtractName == name) return;
    mExtractName = name;
    Q_EMIT extractNameChanged(mExtractName);
}

// Only the last suffix of the archive is dropped when no name is set: lib.so.1.bz2 unpacks to
// lib.so.1.
QString FileExtractor::getExtractPath() const {
    const QString name = mExtractName.isEmpty() ? QFileInfo(mFile).completeBaseName() : mExtractName;
    return QDir::cleanPath(mExtractFolder) + QDir::separator() + name;
}

void FileExtractor::setExtracting(bool extracting) {
    if (mExtracting == extracting) return;
    mExtracting = extracting;
    Q_EMIT extractingChanged(extracting);
}

void FileExtractor::setReadBytes(qint64 bytes) {
    mReadBytes = bytes;
    Q_EMIT readBytesChanged(bytes);
}

void FileExtractor::setTotalBytes(qint64 bytes) {
    mTotalBytes = bytes;
    Q_EMIT totalBytesChanged(bytes);
}

QString FileExtractor::decompress(const QString &archive, const QString &target,
                                  const std::function<void(qint64)> &progress, qint64 maxBytes) {
    QFile input(archive);
    if (!input.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read `%1`").arg(archive);
    // The bytes go to a temporary file until the commit, so an earlier file at the target survives
    // any failure before it.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) return QStringLiteral("Could not write into `%1`.").arg(target);
    bool writeFailed = false;
    QString error = bzip2::decompress(
            input,
            [&output, &writeFailed](const char *data, qint64 size) {
                writeFailed = output.write(data, size) != size;
                return !writeFailed;
            },
            maxBytes, progress);
    // A short write makes the sink return false; this text then replaces whatever the decompressor
    // reported, since the write is the real cause.
    if (writeFailed) error = QStringLiteral("Could not write into `%1`.").arg(target);
    if (!error.isEmpty()) {
        output.cancelWriting();
        return error;
    }
    if (!commitSaveFile(output)) return QStringLiteral("Could not write into `%1`.").arg(target);
    return QString();
}

void FileExtractor::fail(const QString &line) {
    qWarning().noquote() << line;
    setExtracting(false);
    Q_EMIT extractFailed();
}

void FileExtractor::extract() {
    if (mExtracting) {
        qWarning().noquote() << log().arg("Unable to extract file. Already extracting!");
        return;
    }
    setExtracting(true);
    const QString archive = mFile;
    const QString target = getExtractPath();
    const QFileInfo input(archive);
    if (!input.isFile() || !input.isReadable()) {
        fail(QStringLiteral("Unable to extract file with bzip2: `%1` (code: %2).").arg(archive).arg(-1));
        return;
    }
    setTotalBytes(input.size());
    // The extractor may be destroyed while the worker runs. The worker therefore only carries this
    // pointer, and the calls posted to the application object test it before use; posting to the
    // extractor itself would need it alive.
    QPointer<FileExtractor> self(this);
    // The decompression runs on a worker thread; its progress and outcome come back to this object's thread.
    QThreadPool::globalInstance()->start([self, archive, target]() {
        const QString error = decompress(archive, target, [self](qint64 read) {
            QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, read]() {
                        if (self && self->mExtracting) self->setReadBytes(read);
                    },
                    Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, archive, error]() {
                    if (!self) return;
                    if (!error.isEmpty()) {
                        self->fail(self->log().arg("Unable to extract file `%1`: %2").arg(archive, error));
                        return;
                    }
                    // The last progress report may lie below the archive's size, so the count is
                    // set to the total and a progress bar ends full.
                    self->setReadBytes(self->mTotalBytes);
                    self->setExtracting(false);
                    Q_EMIT self->extractFinished();
                },
                Qt::QueuedConnection);
    });
}

// The path is worked out anew, so after a change of folder or name this looks for another file
// than the one last written.
bool FileExtractor::remove() {
    const QString target = getExtractPath();
    return QFileInfo::exists(target) && QFile::remove(target);
}
