#include "provisioning/FileExtractor.hpp"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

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
    Q_EMIT fileChanged();
}

void FileExtractor::setExtractFolder(const QString &folder) {
    if (mExtracting) {
        qWarning().noquote() << log().arg("Unable to set extract folder, a file is extracting.");
        return;
    }
    if (mExtractFolder == folder) return;
    mExtractFolder = folder;
    Q_EMIT extractFolderChanged();
}

void FileExtractor::setExtractName(const QString &name) {
    if (mExtracting) {
        qWarning().noquote() << log().arg("Unable to set extract name, a file is extracting.");
        return;
    }
    if (mExtractName == name) return;
    mExtractName = name;
    Q_EMIT extractNameChanged();
}

QString FileExtractor::getExtractPath() const {
    const QString name = mExtractName.isEmpty() ? QFileInfo(mFile).completeBaseName() : mExtractName;
    return QDir::cleanPath(mExtractFolder) + QDir::separator() + name;
}

void FileExtractor::extract() {
    if (mExtracting) {
        qWarning().noquote() << log().arg("Unable to extract file. Already extracting!");
        return;
    }
    mExtracting = true;
    QTimer::singleShot(0, this, &FileExtractor::run);
}

void FileExtractor::run() {
    const QString target = getExtractPath();
    const QString program =
            QStandardPaths::findExecutable(mBzip2).isEmpty() && !QFileInfo(mBzip2).isExecutable()
                    ? QString()
                    : (QFileInfo(mBzip2).isAbsolute() ? mBzip2 : QStandardPaths::findExecutable(mBzip2));
    if (program.isEmpty()) {
        qWarning().noquote()
                << log().arg("Unable to extract file `%1`. bzip2 is unavailable, please install it.").arg(mFile);
        mExtracting = false;
        Q_EMIT extractFailed();
        return;
    }
    if (QFileInfo::exists(target)) QFile::remove(target);
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << log().arg("Could not write into `%1`.").arg(target);
        mExtracting = false;
        Q_EMIT extractFailed();
        return;
    }
    output.close();
    mProcess = new QProcess(this);
    mProcess->setStandardOutputFile(target);
    connect(mProcess, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        onProcessFinished(exitCode, status == QProcess::NormalExit);
    });
    connect(mProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) onProcessFinished(-1, false);
    });
    // A decompression that hangs is ended after five minutes; finished then reports it as failed.
    QTimer::singleShot(5 * 60 * 1000, mProcess, [process = mProcess]() { process->kill(); });
    mProcess->start(program, {QStringLiteral("-d"), QStringLiteral("-c"), QStringLiteral("-q"), mFile});
}

void FileExtractor::onProcessFinished(int exitCode, bool normalExit) {
    if (!mProcess) return;
    mProcess->deleteLater();
    mProcess = nullptr;
    mExtracting = false;
    if (!normalExit || exitCode != 0) {
        qWarning().noquote()
                << log().arg("Unable to extract file with bzip2: `%1` (code: %2).").arg(mFile).arg(exitCode);
        QFile::remove(getExtractPath());
        Q_EMIT extractFailed();
        return;
    }
    Q_EMIT extractFinished();
}

bool FileExtractor::remove() {
    const QString target = getExtractPath();
    return QFileInfo::exists(target) && QFile::remove(target);
}
