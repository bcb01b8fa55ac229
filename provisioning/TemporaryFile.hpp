#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QString>
#include <memory>

namespace talvio {
class Content;
}

// A readable path for a file that the SIP core stores: a plain copy made by the SIP core when the file is stored
// encrypted (and a copy is asked for), else the stored file itself. A plain copy belongs to this object: it is deleted
// when another path replaces it or the object goes. The SIP core's work runs on the SIP-core thread; the properties
// change on this object's thread, isReadable before filePath.
class TemporaryFile : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString filePath READ getFilePath NOTIFY filePathChanged)
    Q_PROPERTY(bool isReadable READ getIsReadable NOTIFY isReadableChanged)

public:
    explicit TemporaryFile(QObject *parent = nullptr);
    ~TemporaryFile() override;

    QString getFilePath() const { return mFilePath; }
    bool getIsReadable() const { return mIsReadable; }

    Q_INVOKABLE void createFile(const QString &filePath, bool exportPlainFile = true);
    // SIP-core thread: the content's readable path; the result reaches this object on its thread.
    void createFileFromContent(const std::shared_ptr<talvio::Content> &content, const bool &exportPlainFile);

Q_SIGNALS:
    void filePathChanged();
    void isReadableChanged();

private:
    void apply(const QString &path, bool owned, bool readable);
    void discardFile();

    QString mFilePath;
    bool mOwnsFile = false;
    bool mIsReadable = false;

    DECLARE_ABSTRACT_OBJECT
};
