#include "notifications/Notifier.hpp"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThread>
#include <QtDebug>

DEFINE_ABSTRACT_OBJECT(Notifier)

const QString Notifier::DocumentFolder = QStringLiteral("qrc:/qt/qml/Talvio/view/Control/Popup/Notification/");
const QStringList Notifier::DocumentFiles = {QStringLiteral("NotificationReceivedMessage.qml"),
                                             QStringLiteral("NotificationReceivedCall.qml")};

bool Notifier::checkMainThread(const QString &context) {
    auto app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return true;
    qCritical().noquote() << "[Thread] Not processing in Main thread from " + context;
    return false;
}

Notifier::Notifier(QObject *parent) : QObject(parent) {
    checkMainThread(sFunctionName);
    mMutex = new QMutex();

    QQmlEngine *engine = qobject_cast<QQmlEngine *>(parent);
    if (!engine && parent) engine = qmlEngine(parent);
    if (!engine) {
        qWarning().noquote() << log().arg("No QML engine: notification documents not loaded.");
        return;
    }
    for (const QString &file : DocumentFiles) {
        auto component = new QQmlComponent(engine, QUrl(DocumentFolder + file), this);
        if (component->isError()) {
            qWarning().noquote() << log().arg("Unable to load " + file + ": " + component->errorString());
            delete component;
            component = nullptr;
        }
        mComponents << component;
    }
}

Notifier::~Notifier() {
    checkMainThread(QStringLiteral("~Notifier"));
    delete mMutex;
    mMutex = nullptr;
}

QList<QQmlComponent *> Notifier::getComponents() const { return mComponents; }

bool Notifier::createNotification(AbstractNotificationBackend::NotificationType type, QVariantMap data) {
    QMutexLocker locker(mMutex);
    checkMainThread(sFunctionName);
    qInfo().noquote() << log().arg("Create notification");
    // The application object owns exactly one back end, created as its child.
    AbstractNotificationBackend *backend =
            QCoreApplication::instance() ? QCoreApplication::instance()->findChild<AbstractNotificationBackend *>(
                                                   QString(), Qt::FindDirectChildrenOnly)
                                         : nullptr;
    if (!backend) {
        qWarning() << "Unable to get notification backend, return.";
        // Nobody takes the map: its wrapper goes with it.
        AbstractNotificationBackend::disposeWrappers(data);
        return false;
    }
    backend->send(type, data);
    return true;
}
