// Presence and registration colours, icons and texts, read from the style documents.
#include "utils/Utils.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"
#include "bridge/compat/QtCompat.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace {
const char *const kStyleDocument = "qrc:/qt/qml/Talvio/view/Style/DefaultStyle.qml";
const char *const kIconsDocument = "qrc:/qt/qml/Talvio/view/Style/AppIcons.qml";

QQmlEngine *styleEngine() {
    if (auto app = AppContext::get())
        if (auto engine = app->getEngine()) return engine;
    // Without the application's engine (tools, tests) the documents are read with an engine of their own.
    static QQmlEngine *ownEngine = nullptr;
    if (!ownEngine) {
        ownEngine = new QQmlEngine();
        // Where the module's documents are, as the application's engine has it: the style documents (the palette's
        // theme table among them) import it.
        ownEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    return ownEngine;
}

// The document object, created on first use and kept for the life of the process; a failed creation is tried
// again on the next lookup.
QObject *styleObject(QObject *&cache, const char *document) {
    if (cache) return cache;
    QQmlEngine *engine = styleEngine();
    const QUrl url(QString::fromLatin1(document));
    QQmlComponent component(engine);
    // The style documents are the pages' singletons: a component cannot instantiate a singleton document, so this
    // private instance is made from the document's text without its singleton pragma.
    QFile file(QLatin1Char(':') + url.path());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("[Utils]: cannot read %1").arg(url.toString());
        return nullptr;
    }
    static const QRegularExpression singletonPragma(QStringLiteral("^\\s*pragma\\s+Singleton\\s*;?\\s*$"),
                                                    QRegularExpression::MultilineOption);
    QString text = QString::fromUtf8(file.readAll());
    text.replace(singletonPragma, QString());
    // Under its own name in the same folder: the folder's other documents still resolve, and an engine that has
    // read the module's qmldir does not take the copy for the singleton type the qmldir names.
    QUrl copyUrl = url;
    copyUrl.setPath(QFileInfo(url.path()).path() + QStringLiteral("/Private") + QFileInfo(url.path()).fileName());
    component.setData(text.toUtf8(), copyUrl);
    QObject *object = component.create();
    if (!object) {
        qWarning().noquote() << QStringLiteral("[Utils]: cannot create %1:").arg(QString::fromLatin1(document))
                             << component.errorString();
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    cache = object;
    return cache;
}

QObject *defaultStyle() {
    static QObject *object = nullptr;
    return styleObject(object, kStyleDocument);
}

QObject *appIcons() {
    static QObject *object = nullptr;
    return styleObject(object, kIconsDocument);
}

QString context(const char *function) {
    return QStringLiteral("[%1]: %2").arg(QStringLiteral("Utils"), QString::fromUtf8(function));
}
} // namespace

QColor Utils::getDefaultStyleColor(const QString &name) {
    Thread::mustBeInMainThread(context(Q_FUNC_INFO));
    QObject *style = defaultStyle();
    if (!style) return QColor();
    const QVariant value = style->property(name.toUtf8().constData());
    if (value.metaType().id() == QMetaType::QColor) return value.value<QColor>();
    if (!value.isValid()) return QColor();
    QVariant converted = value;
    if (!converted.convert(QMetaType::fromType<QColor>())) return QColor();
    return converted.value<QColor>();
}

QUrl Utils::getAppIcon(const QString &name) {
    QObject *icons = appIcons();
    if (!icons) return QUrl();
    const QVariant value = icons->property(name.toUtf8().constData());
    if (!value.isValid()) return QUrl();
    if (value.metaType().id() == QMetaType::QUrl) return value.toUrl();
    return QUrl(value.toString());
}

QColor Utils::getPresenceColor(TalvioEnums::Presence presence) {
    Thread::mustBeInMainThread(context(Q_FUNC_INFO));
    switch (presence) {
        case TalvioEnums::Presence::Undefined:
            return getDefaultStyleColor(QStringLiteral("transparent"));
        case TalvioEnums::Presence::Online:
            return getDefaultStyleColor(QStringLiteral("account_status_green"));
        case TalvioEnums::Presence::Busy:
        case TalvioEnums::Presence::DoNotDisturb:
            return getDefaultStyleColor(QStringLiteral("account_status_red"));
        case TalvioEnums::Presence::Offline:
            return getDefaultStyleColor(QStringLiteral("account_status_grey"));
        case TalvioEnums::Presence::Away:
            return getDefaultStyleColor(QStringLiteral("account_status_yellow"));
    }
    return QColor(0, 0, 0, 0);
}

QColor Utils::getPresenceBackgroundColor(TalvioEnums::Presence presence) {
    Thread::mustBeInMainThread(context(Q_FUNC_INFO));
    switch (presence) {
        case TalvioEnums::Presence::Undefined:
            return getDefaultStyleColor(QStringLiteral("transparent"));
        case TalvioEnums::Presence::Online:
            return getDefaultStyleColor(QStringLiteral("account_status_background_green"));
        case TalvioEnums::Presence::Busy:
        case TalvioEnums::Presence::DoNotDisturb:
            return getDefaultStyleColor(QStringLiteral("account_status_background_red"));
        case TalvioEnums::Presence::Offline:
            return getDefaultStyleColor(QStringLiteral("account_status_background_grey"));
        case TalvioEnums::Presence::Away:
            return getDefaultStyleColor(QStringLiteral("account_status_background_yellow"));
    }
    return QColor(0, 0, 0, 0);
}

QUrl Utils::getPresenceIcon(TalvioEnums::Presence presence) {
    Thread::mustBeInMainThread(context(Q_FUNC_INFO));
    switch (presence) {
        case TalvioEnums::Presence::Undefined:
            return QUrl();
        case TalvioEnums::Presence::Online:
            return getAppIcon(QStringLiteral("presenceOnline"));
        case TalvioEnums::Presence::Busy:
            return getAppIcon(QStringLiteral("presenceBusy"));
        case TalvioEnums::Presence::DoNotDisturb:
            return getAppIcon(QStringLiteral("presenceDoNotDisturb"));
        case TalvioEnums::Presence::Offline:
            return getAppIcon(QStringLiteral("presenceOffline"));
        case TalvioEnums::Presence::Away:
            return getAppIcon(QStringLiteral("presenceAway"));
    }
    return QUrl();
}

QString Utils::getPresenceStatus(TalvioEnums::Presence presence) {
    Thread::mustBeInMainThread(context(Q_FUNC_INFO));
    switch (presence) {
        case TalvioEnums::Presence::Undefined:
            return QString();
        case TalvioEnums::Presence::Online:
            return tr("contact_presence_status_available");
        case TalvioEnums::Presence::Busy:
            return tr("contact_presence_status_busy");
        case TalvioEnums::Presence::DoNotDisturb:
            return tr("contact_presence_status_do_not_disturb");
        case TalvioEnums::Presence::Offline:
            return tr("contact_presence_status_offline");
        case TalvioEnums::Presence::Away:
            return tr("contact_presence_status_away");
    }
    return QString();
}

QUrl Utils::getRegistrationStateIcon(TalvioEnums::RegistrationState state) {
    Thread::mustBeInMainThread(context(Q_FUNC_INFO));
    switch (state) {
        case TalvioEnums::RegistrationState::None:
        case TalvioEnums::RegistrationState::Cleared:
            return getAppIcon(QStringLiteral("registrationDeactivated"));
        case TalvioEnums::RegistrationState::Progress:
        case TalvioEnums::RegistrationState::Refreshing:
            return getAppIcon(QStringLiteral("registrationProgress"));
        case TalvioEnums::RegistrationState::Failed:
            return getAppIcon(QStringLiteral("registrationError"));
        case TalvioEnums::RegistrationState::Ok:
            break;
    }
    return QUrl();
}

QString Utils::getIconAsPng(const QString &imagePath, const QSize &size) {
    static const QString internalPrefix = QStringLiteral("image://internal/");
    QString path = imagePath;
    if (path.startsWith(internalPrefix)) path = QStringLiteral(":/data/image/") + path.mid(internalPrefix.size());
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return QString();

    // Rendered pictures live in the user's own cache folder, not under a guessable name in the shared temporary
    // folder, and are written once under their final name.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/icons");
    if (!QDir().mkpath(folder)) return QString();
    const QString target = folder + QStringLiteral("/talvio_") + QFileInfo(path).baseName() + QStringLiteral(".png");
    if (!QFileInfo(target).isFile()) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        QSaveFile file(target);
        // A picture that could not be written has no path to give.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !commitSaveFile(file)) return QString();
    }
    return target;
}
