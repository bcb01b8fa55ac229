#pragma once

#include <QObject>
#include <QString>

// A yes/no question shown by the main window's confirmation popup.
class RequestDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message READ getMessage WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString details READ getDetails WRITE setDetails NOTIFY detailsChanged)
public:
    RequestDialog(QString message, QString details, QObject *parent = nullptr);

    QString getMessage() const { return mMessage; }
    void setMessage(const QString &message);
    QString getDetails() const { return mDetails; }
    void setDetails(const QString &details);

signals:
    void messageChanged();
    void detailsChanged();
    // 1 when accepted, 0 when rejected.
    void result(int data);

private:
    QString mMessage;
    QString mDetails;
};
