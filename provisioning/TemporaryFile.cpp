#include "provisioning/TemporaryFile.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "talvio/content.hh"
#include "talvio/factory.hh"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <atomic>

DEFINE_ABSTRACT_OBJECT(TemporaryFile)

namespace {
std::atomic<void (*)()> gCoreStepObserver{nullptr};
} // namespace

void TemporaryFile::setCoreStepObserver(void (*observer)()) { gCoreStepObserver = observer; }

TemporaryFile::TemporaryFile(QObject *parent) : QObject(parent) {}

TemporaryFile::~TemporaryFile() { discardFile(); }

namespace {
struct ReadablePath {
    QString path;
    bool owned = false;
    bool readable = true;
};

// SIP-core thread: the content's readable path, a plain copy when one is asked for and the SIP core can make it.
ReadablePath readablePathOf(const std::shared_ptr<talvio::Content> &content, bool exportPlainFile) {
    ReadablePath result;
    if (exportPlainFile) {
        result.path = QString::fromStdString(content->exportPlainFile());
        result.owned = !result.path.isEmpty();
    }
    if (result.path.isEmpty()) {
        result.path = QString::fromStdString(content->getFilePath());
        result.readable = !content->isFileEncrypted();
    }
    return result;
}
} // namespace

void TemporaryFile::createFile(const QString &filePath, bool exportPlainFile) {
    // The SIP core's work does not touch this object, which lives on the GUI thread and may go meanwhile: its result
    // comes back to the GUI thread, and only there is the object looked for. A plain copy made for an object that has
    // gone is removed.
    QPointer<TemporaryFile> self(this);
    auto deliver = [self](const ReadablePath &result) {
        if (self)
            self->apply(result.path, result.owned, result.readable);
        else if (result.owned)
            QFile::remove(result.path);
    };
    auto work = [deliver, filePath, exportPlainFile]() {
        Thread::mustBeInTalvioThread(QStringLiteral("TemporaryFile::createFile"));
        auto content = talvio::Factory::get()->createContentFromFile(filePath.toStdString());
        if (!content) return;
        const ReadablePath result = readablePathOf(content, exportPlainFile);
        if (auto observer = gCoreStepObserver.load()) observer();
        QMetaObject::invokeMethod(
                QCoreApplication::instance(), [deliver, result]() { deliver(result); }, Qt::QueuedConnection);
    };
    auto coreModel = CoreModel::getInstance();
    // The SIP core's objects belong to its thread.
    if (coreModel && coreModel->thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(coreModel.get(), work, Qt::QueuedConnection);
        return;
    }
    auto content = talvio::Factory::get()->createContentFromFile(filePath.toStdString());
    if (content) deliver(readablePathOf(content, exportPlainFile));
}

void TemporaryFile::apply(const QString &path, bool owned, bool readable) {
    if (mIsReadable != readable) {
        mIsReadable = readable;
        Q_EMIT isReadableChanged();
    }
    if (path == mFilePath) return;
    discardFile();
    mFilePath = path;
    mOwnsFile = owned;
    Q_EMIT filePathChanged();
}

void TemporaryFile::discardFile() {
    if (mOwnsFile && !mFilePath.isEmpty()) QFile::remove(mFilePath);
    mFilePath.clear();
    mOwnsFile = false;
}
