#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QTimer>
#include <QVariantList>

// PBX remote phonebook and busy-lamp presence. Switched on and off with the
// SIP core through App::coreStartedChanged.
class RemotePhonebookSync : public QAbstractListModel {
    Q_OBJECT

public:
    // One member of the PBX team (busy-lamp) directory.
    struct BlfEntry {
        QString name;
        QString extension;
        // The address watched for the member's call state: the extension (with the tenant code) at the SIP domain.
        QString blfAddress;
    };

    explicit RemotePhonebookSync(QObject *parent = nullptr);
    ~RemotePhonebookSync() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Starts a download of the PBX's phonebook; userRequested is true when the
    // user asked for it.
    void fetchPhonebook(bool userRequested);

    // SIP-core thread: makes the contact views reload when the remote phonebook
    // list holds contacts.
    static void refreshPhonebookView();
    // Posts refreshPhonebookView to the SIP-core thread.
    static void postRefreshPhonebookView();

    void onCoreStartedChanged(bool started);

    // Replaces the team directory (nothing downloads it yet, so it stays empty in the program); the rows are kept
    // sorted by name.
    void setBlfRows(QList<BlfEntry> rows);
    const QList<BlfEntry> &blfRows() const { return mBlfRows; }

    // Team members whose name contains the trimmed text (any case) or whose extension contains it (case kept), in
    // name order, at most 20: maps of "name", "extension" and "address" (the extension at the SIP domain). Blank
    // text or an empty directory gives an empty list.
    Q_INVOKABLE QVariantList searchTeam(const QString &text) const;

    QTimer phonebookTimer;
    QTimer blfTimer;

private:
    bool mCoreStarted = false;
    QString mPhonebookUrl;
    QList<BlfEntry> mBlfRows;
};
