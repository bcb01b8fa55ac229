#include "provisioning/FileExtractor.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>

#include <bzlib.h>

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
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) return QStringLiteral("Could not write into `%1`.").arg(target);

    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return QStringLiteral("the decompressor cannot start");
    QByteArray in;
    QByteArray out(1 << 16, Qt::Uninitialized);
    bool streamEnded = false; // the last stream read was complete
    bool anyStream = false;
    qint64 written = 0;
    QString error;
    for (;;) {
        if (stream.avail_in == 0 && !input.atEnd()) {
            in = input.read(1 << 16);
            if (in.isEmpty() && input.error() != QFileDevice::NoError) {
                error = QStringLiteral("cannot read `%1`").arg(archive);
                break;
            }
            stream.next_in = in.data();
            stream.avail_in = unsigned(in.size());
            if (progress) progress(input.pos());
        }
        if (stream.avail_in == 0 && input.atEnd()) {
            if (!streamEnded) error = QStringLiteral("the archive is cut short");
            break;
        }
        stream.next_out = out.data();
        stream.avail_out = unsigned(out.size());
        const int result = BZ2_bzDecompress(&stream);
        const qint64 produced = out.size() - qint64(stream.avail_out);
        written += produced;
        if (written > maxBytes) {
            error = QStringLiteral("the archive unpacks to more than %1 bytes").arg(maxBytes);
            break;
        }
        if (produced > 0 && output.write(out.constData(), produced) != produced) {
            error = QStringLiteral("Could not write into `%1`.").arg(target);
            break;
        }
        if (result == BZ_STREAM_END) {
            // Archives may hold several streams one after the other: go on with the next one, if any.
            anyStream = true;
            streamEnded = true;
            char *rest = stream.next_in;
            const unsigned restSize = stream.avail_in;
            BZ2_bzDecompressEnd(&stream);
            stream = bz_stream{};
            if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
                error = QStringLiteral("the decompressor cannot start");
                break;
            }
            stream.next_in = rest;
            stream.avail_in = restSize;
            continue;
        }
        if (result != BZ_OK) {
            error = QStringLiteral("not bzip2 data (%1)").arg(result);
            break;
        }
        streamEnded = false;
    }
    BZ2_bzDecompressEnd(&stream);
    if (error.isEmpty() && !anyStream) error = QStringLiteral("the archive is empty");
    if (!error.isEmpty()) {
        output.cancelWriting();
        return error;
    }
    if (!output.commit()) return QStringLiteral("Could not write into `%1`.").arg(target);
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
                    self->setReadBytes(self->mTotalBytes);
                    self->setExtracting(false);
                    Q_EMIT self->extractFinished();
                },
                Qt::QueuedConnection);
    });
}

bool FileExtractor::remove() {
    const QString target = getExtractPath();
    return QFileInfo::exists(target) && QFile::remove(target);
}
