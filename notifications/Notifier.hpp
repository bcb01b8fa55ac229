#ifndef NOTIFIER_H_
#define NOTIFIER_H_

#include "bridge/AbstractObject.hpp"
#include "notifications/AbstractNotificationBackend.hpp"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QVariantMap>

class QQmlComponent;
class QQmlEngine;

// Entry point of call and message notifications: hands each one to the application's notification back end.
class Notifier : public QObject, public AbstractObject {
    Q_OBJECT
public:
    // Folder of the notification documents and their file names, one per notification kind.
    static const QString DocumentFolder;
    static const QStringList DocumentFiles;

    // parent: the application's QML engine (or an object created by it); the notification documents are loaded
    // through that engine. GUI thread only.
    explicit Notifier(QObject *parent = nullptr);
    ~Notifier() override;

    // GUI thread. Hands the notification to the application's back end (the AbstractNotificationBackend that is a
    // child of the application object); false when there is none.
    bool createNotification(AbstractNotificationBackend::NotificationType type, QVariantMap data);

    // The notification documents as loaded (null entries for documents that could not be loaded).
    QList<QQmlComponent *> getComponents() const;

    DECLARE_ABSTRACT_OBJECT

private:
    static bool checkMainThread(const QString &context);

    QMutex *mMutex = nullptr;
    QList<QQmlComponent *> mComponents;
};

#endif
