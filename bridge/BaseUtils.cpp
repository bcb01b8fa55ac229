#include "bridge/BaseUtils.hpp"

#include "bridge/AppAccess.hpp"

#include "talvio/magic_search.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

QString BaseUtils::getOsProduct() {
    QString type = QSysInfo::productType();
    QString version = QSysInfo::productVersion();
    type.replace(QLatin1Char(' '), QLatin1Char('-'));
    version.remove(QLatin1Char(' '));
    return type + QLatin1Char('/') + version;
}

QString BaseUtils::getAppProductToken() {
    QString product = QStringLiteral("Brevane PBX-Desktop");
    product.remove(QLatin1Char(' '));
    return product + QLatin1Char('/') + QCoreApplication::applicationVersion();
}

std::string BaseUtils::toCoreString(const QString &str) { return str.toStdString(); }

QString BaseUtils::addressForLog(const QString &address) {
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty()) {
        // Not read as an address: what would be its user information and query is dropped all the same.
        const QString shown = address.left(address.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
        const qsizetype at = shown.left(shown.indexOf(QLatin1Char('/'))).lastIndexOf(QLatin1Char('@'));
        return at < 0 ? shown : shown.mid(at + 1);
    }
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString BaseUtils::fromCoreString(const std::string &str) {
    return QString::fromUtf8(str.data(), qsizetype(str.size()));
}

QByteArray BaseUtils::collationKey(const QString &name) {
    const std::string key = talvio::MagicSearch::collationKey(toCoreString(name));
    return QByteArray(key.data(), qsizetype(key.size()));
}

void BaseUtils::showInformationPopup(const QString &title, const QString &description, bool isSuccess,
                                     QQuickWindow *window, bool richDescription) {
    // The windows, and the application's accessor of the main one, are read on the GUI thread only: a caller of
    // another thread (the SIP core's) hands the popup over to it.
    QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        QPointer<QQuickWindow> given(window);
        // A window given by the caller that has gone meanwhile leaves the popup to the main window.
        QMetaObject::invokeMethod(application, [title, description, isSuccess, given, richDescription]() {
            showInformationPopup(title, description, isSuccess, given.data(), richDescription);
        });
        return;
    }
    const char *function = richDescription ? "showRichInformationPopup" : "showInformationPopup";
    const QByteArray signature = QByteArray(function) + "(QVariant,QVariant,QVariant)";
    // The given window when it shows popups (a bare test window, a window of a component may not), else the main one.
    if (window && window->metaObject()->indexOfMethod(signature.constData()) < 0) window = nullptr;
    if (!window) window = AppAccess::getMainWindow();
    if (!window) {
        qWarning().noquote() << QStringLiteral("[Utils]: no window to show the popup \"%1\"").arg(title);
        return;
    }
    QMetaObject::invokeMethod(window, function, Qt::AutoConnection, Q_ARG(QVariant, title),
                              Q_ARG(QVariant, description), Q_ARG(QVariant, isSuccess));
}
