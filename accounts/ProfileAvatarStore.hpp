#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The profile pictures of the user's own accounts (GUI thread). A picture chosen for an account (on its settings
// page or on its card) is copied into the program's data folder, one file per account, and kept there until the
// user deletes it; the copy outlives the account's own avatar file, which the account replaces at will. A call
// with one of these accounts' extensions (the user part of its address) finds its picture here.
//
// The folder holds the pictures, named after a digest of the account's address with a part of their own (a picture
// that replaces another has a new name, hence a new address), and an index that names, for each picture, the
// account's address and its user part. Every change of the pictures raises the revision, which views
// read so that their look-ups run again.
class ProfileAvatarStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(int revision READ getRevision NOTIFY avatarsChanged)

public:
    // The program's store, over "profile-avatars" in its data folder (made on first use, on the GUI thread).
    static ProfileAvatarStore *instance();
    // A store over the folder given (the tests' own).
    explicit ProfileAvatarStore(const QString &folder, QObject *parent = nullptr);

    int getRevision() const { return mRevision; }
    QString getFolder() const { return mFolder; }

    // The stored picture of the account with this address, as a file URL; empty when it has none.
    Q_INVOKABLE QString avatarOf(const QString &accountAddress) const;
    // Stores the picture given as the account's: an avatar address made by Utils::createAvatar ("image://avatar/"
    // and the name of a file of the avatars folder). False, and nothing changed, when the picture is not a file of
    // the avatars folder or cannot be copied.
    Q_INVOKABLE bool upload(const QString &accountAddress, const QString &pictureUri);
    // Deletes the account's stored picture, when it has one.
    Q_INVOKABLE void remove(const QString &accountAddress);
    // The picture of the account whose extension (the user part of its address) is the one given, or a number
    // written as that extension; empty when no account has it.
    Q_INVOKABLE QString lookup(const QString &extension) const;
    // Reads the folder again (pictures added or removed by another copy of the program).
    Q_INVOKABLE void refresh();

signals:
    void avatarsChanged();

private:
    struct Entry {
        QString address;
        QString username;
        QString file;
    };
    static QString normalizedAddress(const QString &address);
    static QString usernameOf(const QString &address);
    static QString keyOf(const QString &address);
    QString indexPath() const;
    QHash<QString, Entry> readIndex() const;
    bool writeIndex(const QHash<QString, Entry> &entries) const;
    void changed();

    QString mFolder;
    QHash<QString, Entry> mEntries; // by key (keyOf the account's address)
    int mRevision = 0;
};
