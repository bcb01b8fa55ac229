#pragma once

#include <QAbstractListModel>
#include <QTimer>

// PBX remote phonebook and busy-lamp presence. Switched on and off with the
// SIP core through App::coreStartedChanged.
class RemotePhonebookSync : public QAbstractListModel {
    Q_OBJECT

public:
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

    QTimer phonebookTimer;
    QTimer blfTimer;

private:
    bool mCoreStarted = false;
    QString mPhonebookUrl;
};
