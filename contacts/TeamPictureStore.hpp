#pragma once

#include "utils/BoundedNetworkAccessManager.hpp"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QNetworkReply;

// The pictures of the PBX team's members (GUI thread), for the team tab's cards: each member's picture that the team
// directory names is downloaded, checked to be a picture, made at most MaxPictureSide pixels a side and kept in a
// folder of the program's data for that directory (its pictures stay across runs, and go with a member who left or
// a directory replaced), each picture a file of its own. A refresh downloads the pictures again: one that changed
// gets a new file, hence a new address that views load anew. Every change of the pictures raises the revision, which
// views read so that their look-ups run again. A picture that cannot be downloaded or read leaves the one kept, if
// any; the views then show what they show without one. At most MaxDownloadsInFlight downloads run at once, the others
// wait their turn, so that each one's time-out counts from when it is sent (a large team on a slow link would
// otherwise see its later pictures time out while still waiting behind the first).
class TeamPictureStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(int revision READ getRevision NOTIFY picturesChanged)

public:
    static constexpr qint64 MaxDownloadBytes = 2 * 1024 * 1024;
    static constexpr int MaxSourceSide = 4096;
    static constexpr int MaxPictureSide = 256;
    static constexpr int DownloadTimeoutMs = 30000;
    static constexpr int MaxDownloadsInFlight = 4;

    // rootFolder holds one folder per directory.
    explicit TeamPictureStore(const QString &rootFolder, QObject *parent = nullptr);
    ~TeamPictureStore() override;

    int getRevision() const { return mRevision; }

    // The members of the directory at that address and the addresses of their pictures (web addresses, by
    // extension): a picture is downloaded for each member whose address is new or changed; the pictures of members
    // who left, or have none now, are deleted, and so is the folder of another directory.
    void setMembers(const QString &directoryUrl, const QHash<QString, QString> &pictures);
    // The member's kept picture, as a file address; empty when none is kept.
    Q_INVOKABLE QString lookup(const QString &extension) const;
    // Downloads every member's picture again (returns at once).
    Q_INVOKABLE void refresh();

signals:
    void picturesChanged();

private:
    struct Entry {
        QString source;    // the address it was downloaded from
        QString file;      // its name in the folder
        QByteArray digest; // of what was downloaded
    };
    static QString folderKey(const QString &directoryUrl);
    QString indexPath() const;
    void readIndex();
    bool writeIndex() const;
    // Queues the member's picture (at its address in mSources), in place of a download of it under way.
    void download(const QString &extension);
    void startDownloads();
    // True when the picture at that address is being downloaded for the member, or waits its turn.
    bool downloading(const QString &extension, const QString &source) const;
    void cancelDownload(const QString &extension);
    void cancelDownloads();
    void take(QNetworkReply *reply, const QString &extension, const QString &source);
    void removeEntry(const QString &extension);
    void changed();

    QString mRootFolder;
    QString mFolder; // of the directory now, empty without one
    QString mDirectoryUrl;
    QHash<QString, QString> mSources;                   // the members' picture addresses, by extension
    QHash<QString, Entry> mEntries;                     // the pictures kept, by extension
    QHash<QString, QPointer<QNetworkReply>> mDownloads; // in flight
    QStringList mWaiting;                               // extensions whose download waits its turn, in order
    BoundedNetworkAccessManager mNetwork;
    int mRevision = 0;
};
