#pragma once

#include "bridge/AbstractObject.hpp"

#include <QList>
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>

// Helpers shared by every page and by the classes of every feature. QML reaches
// them through the singleton "UtilsCpp"; C++ calls the static functions.
class Utils : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit Utils(QObject *parent = nullptr) : QObject(parent) {}

    // Windows (GUI thread).
    Q_INVOKABLE static QQuickWindow *getMainWindow();
    Q_INVOKABLE static QQuickWindow *getLastActiveWindow();
    Q_INVOKABLE static void setLastActiveWindow(QQuickWindow *data);
    Q_INVOKABLE static void smartShowWindow(QQuickWindow *window);
    // Any thread: the window's QML function runs on the window's thread.
    Q_INVOKABLE static void showInformationPopup(const QString &title, const QString &description,
                                                 bool isSuccess = true, QQuickWindow *window = nullptr);
    Q_INVOKABLE static QList<QVariant> append(const QList<QVariant> &a, const QList<QVariant> &b);

    // Durations.
    Q_INVOKABLE static QString formatDuration(int durationMs);

    // Operating system and product texts (any thread).
    static QString getOsProduct();
    static QString getAppProductToken();

    // Downloadable codecs (SIP-core thread). No codec is downloadable on this platform yet,
    // so the list is empty and nothing is posted.
    static void updateDownloadableCodecs();
    static void checkCodecUpdates() { updateDownloadableCodecs(); }

    // Text exchanged with the SIP core is UTF-8 (any thread).
    static std::string toCoreString(const QString &str);
    static QString fromCoreString(const std::string &str);

    // A shared pointer whose last release hands the object to its thread's event loop.
    template <class T, class... Args> static std::shared_ptr<T> makeQObject_ptr(Args &&...args) {
        T *obj = new T(std::forward<Args>(args)...);
        try {
            return std::shared_ptr<T>(obj, [](T *o) { o->deleteLater(); });
        } catch (...) {
            obj->deleteLater();
            throw;
        }
    }

    DECLARE_ABSTRACT_OBJECT
};
