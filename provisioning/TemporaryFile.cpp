#include "provisioning/TemporaryFile.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "talvio/content.hh"
#include "talvio/factory.hh"

#include <QFile>
#include <QPointer>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(TemporaryFile)

TemporaryFile::TemporaryFile(QObject *parent) : QObject(parent) {}

TemporaryFile::~TemporaryFile() { discardFile(); }

void TemporaryFile::createFile(const QString &filePath, bool exportPlainFile) {
    QPointer<TemporaryFile> self(this);
    auto work = [self, filePath, exportPlainFile]() {
        auto content = talvio::Factory::get()->createContentFromFile(filePath.toStdString());
        if (self) self->createFileFromContent(content, exportPlainFile);
    };
    auto coreModel = CoreModel::getInstance();
    // The SIP core's objects belong to its thread.
    if (coreModel && coreModel->thread() != QThread::currentThread())
        QMetaObject::invokeMethod(coreModel.get(), work, Qt::QueuedConnection);
    else
        work();
}

void TemporaryFile::createFileFromContent(const std::shared_ptr<talvio::Content> &content,
                                          const bool &exportPlainFile) {
    Thread::mustBeInTalvioThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    if (!content) return;
    QString path;
    bool owned = false;
    bool readable = true;
    if (exportPlainFile) {
        path = QString::fromStdString(content->exportPlainFile());
        owned = !path.isEmpty();
    }
    if (path.isEmpty()) {
        path = QString::fromStdString(content->getFilePath());
        owned = false;
        readable = !content->isFileEncrypted();
    }
    if (thread() == QThread::currentThread()) {
        apply(path, owned, readable);
        return;
    }
    QPointer<TemporaryFile> self(this);
    QMetaObject::invokeMethod(
            this,
            [self, path, owned, readable]() {
                if (self) self->apply(path, owned, readable);
            },
            Qt::QueuedConnection);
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
