#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QString>

// A readable path for a file that the SIP core stores: a plain copy made by the SIP core when the file is stored
// encrypted (and a copy is asked for), else the stored file itself. A plain copy belongs to this object: it is deleted
// when another path replaces it or the object goes. Lives on the GUI thread (a QML type). The SIP core's work runs on
// the SIP-core thread without touching this object; the properties change on the GUI thread, isReadable before
// filePath.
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

    // Called on the SIP-core thread by each piece of work once it has found the readable path, before its result is
    // sent back: where the object, if the work read it, could already be gone. Null (the program's) calls nothing; a
    // test holds the work there while it deletes the object.
    static void setCoreStepObserver(void (*observer)());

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
