/*
 * Runs one screen-cast session over D-Bus as a chain of steps. start() checks what the portal
 * offers and sends the first request; each successful Response reaches onResponse, which takes the
 * current step from mStep and sends the next, until the PipeWire descriptor is handed out with
 * started(). Failures found on the way go through fail(), which closes the session before it
 * reports. Both close() and a closing by the desktop end in reset(), which drops the signal
 * subscriptions and makes the object ready for another start(). The restore tokens are shared by
 * all objects without a lock, so the code belongs to one thread.
 */
#include "platform/ScreenCastPortal.hpp"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDebug>
#include <QHash>
#include <QRandomGenerator>

#include <fcntl.h>

namespace platform {

namespace {
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// The portal answers its methods at once; the user's pick comes later, as the request's Response.
constexpr int CallTimeoutMs = 10000;
// Cursor modes: the pointer drawn into the pictures.
constexpr uint CursorEmbedded = 2;
// Persist mode: the pick holds while the program runs.
constexpr uint PersistWhileRunning = 1;

// The pick of each kind of source, for the next share of that kind while the program runs.
QHash<uint, QString> &restoreTokens() {
    // Keyed by source type, so a window's token does not displace a screen's. Being static, the
    // table outlives the portal objects that fill it.
    static QHash<uint, QString> tokens;
    return tokens;
}

// The counter keeps tokens distinct within the process, the random number between processes. The
// token becomes the last element of an object path, so it holds nothing but letters, digits and
// underscores: the third call gives "brevane3_" and a number.
QString newToken() {
    static uint counter = 0;
    return QStringLiteral("brevane%1_%2").arg(++counter).arg(QRandomGenerator::global()->generate());
}

// Fetches the version, source types and cursor modes in one call, which blocks the caller for at
// most 3 seconds. A failure gives an empty map, whose missing values then read as 0, the same as
// no portal.
QVariantMap portalProperties(const QDBusConnection &bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(
            PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << ScreenCastInterface;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

// The texts for the user, of this class's catalogue (its context has no namespace, as the catalogues are made).
const char *const Ended = QT_TRANSLATE_NOOP("ScreenCastPortal", "screencast_portal_ended");
const char *const KindUnavailable = QT_TRANSLATE_NOOP("ScreenCastPortal", "screencast_portal_kind_unavailable");
const char *const Missing = QT_TRANSLATE_NOOP("ScreenCastPortal", "screencast_portal_missing");
const char *const NoBus = QT_TRANSLATE_NOOP("ScreenCastPortal", "screencast_portal_no_bus");
const char *const NoStream = QT_TRANSLATE_NOOP("ScreenCastPortal", "screencast_portal_no_stream");
const char *const Refused = QT_TRANSLATE_NOOP("ScreenCastPortal", "screencast_portal_refused");
// The constants above are catalogue keys; the translation is looked up at the call, so it follows
// the translators installed at that moment.
QString portalText(const char *id) { return QCoreApplication::translate("ScreenCastPortal", id); }

// The handle is accepted as an object path or as a plain string. A missing value gives an empty
// text, which onResponse treats as a failure.
QString textOf(const QVariant &value) {
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    return value.toString();
}
} // namespace

ScreenCastPortal::ScreenCastPortal(const QDBusConnection &bus, QObject *parent) : QObject(parent), mBus(bus) {}

// close() emits nothing, so no receiver is called from the destructor. The pending watchers are
// children of this object and go with it.
ScreenCastPortal::~ScreenCastPortal() { close(); }

uint ScreenCastPortal::availableSourceTypes(const QDBusConnection &bus) {
    if (!bus.isConnected()) return 0;
    return portalProperties(bus).value(QStringLiteral("AvailableSourceTypes")).toUInt();
}

void ScreenCastPortal::forgetRestoreTokens() { restoreTokens().clear(); }

void ScreenCastPortal::start(uint sourceType) {
    // Two tests, because mStep is set before a session exists, and is None again once the stream
    // runs while the session is still held.
    if (mStep != Step::None || isActive()) return;
    if (!mBus.isConnected()) return fail(portalText(NoBus));
    const QVariantMap properties = portalProperties(mBus);
    const uint available = properties.value(QStringLiteral("AvailableSourceTypes")).toUInt();
    // Zero is tested apart from the mask below to give the user the right reason: no portal at
    // all, or a portal without this kind. With 1 (Monitor) offered and 2 (Window) asked, 1 & 2 is
    // 0 and the kind is unavailable.
    if (available == 0) return fail(portalText(Missing));
    if (!(available & sourceType)) return fail(portalText(KindUnavailable));
    mSourceType = sourceType;
    qInfo().noquote() << QStringLiteral("[ScreenCastPortal] Asks the desktop for %1")
                                 .arg(sourceType == Window ? QStringLiteral("a window") : QStringLiteral("a screen"));
    // Kept for the SelectSources options, which are put together later, in onResponse.
    mVersion = properties.value(QStringLiteral("version")).toUInt();
    mCursorModes = properties.value(QStringLiteral("AvailableCursorModes")).toUInt();
    // This token names the session; request() adds another, handle_token, which names the request
    // object.
    request(Step::CreateSession, QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), newToken()}});
}

// The reply to the method brings just the path of the request object; the result itself comes
// later to onResponse. An error in the reply is reported through failed(), so true says no more
// than that the call was sent.
bool ScreenCastPortal::request(Step step, const QString &method, const QList<QVariant> &arguments,
                               QVariantMap options) {
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    // Watched before the call: the answer may come before the call returns.
    mRequestPath = requestPath(token);
    watchRequest(mRequestPath, true);
    mStep = step;
    qDebug().noquote() << QStringLiteral("[ScreenCastPortal] %1").arg(method);
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface, method);
    call.setArguments(arguments + QList<QVariant>{options});
    auto *watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call, CallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, step, method](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QDBusObjectPath> reply = *w;
        // The Response may have been handled before this reply, and mStep has then moved on. Going
        // further would put the old path over that of the next request and lose its answer.
        if (mStep != step) return;
        if (reply.isError()) {
            qWarning().noquote() << QStringLiteral("[ScreenCastPortal] %1 refused: %2 %3")
                                            .arg(method, reply.error().name(), reply.error().message());
            return fail(portalText(Refused).arg(reply.error().message()));
        }
        // An older portal names its request object itself.
        const QString path = reply.value().path();
        // The subscription moves to the path the portal gave; left on the predicted one, the
        // Response would not arrive and the start would hang.
        if (!path.isEmpty() && path != mRequestPath) {
            watchRequest(mRequestPath, false);
            mRequestPath = path;
            watchRequest(mRequestPath, true);
        }
    });
    return true;
}

// Response 0 is success, 1 the user's cancel, and other values an end for another reason. The
// request is finished in each case, so its subscription goes first.
void ScreenCastPortal::onResponse(uint response, const QVariantMap &results) {
    watchRequest(mRequestPath, false);
    mRequestPath.clear();
    // The step is taken and cleared before the switch, because request() sets mStep to the next
    // one in there.
    const Step step = std::exchange(mStep, Step::None);
    if (response == 1) {
        qInfo().noquote() << "[ScreenCastPortal] The user closed the desktop's dialog without a pick";
        // Closed before the signal, so that a receiver may call start() again from its slot.
        close();
        Q_EMIT cancelled();
        return;
    }
    if (response != 0) {
        qWarning().noquote() << "[ScreenCastPortal] The desktop ended the request" << int(step) << "with" << response;
        return fail(portalText(Ended));
    }
    switch (step) {
        case Step::CreateSession: {
            // From here isActive() is true and close() has a session to end at the portal.
            mSession = QDBusObjectPath(textOf(results.value(QStringLiteral("session_handle"))));
            if (mSession.path().isEmpty()) return fail(portalText(Ended));
            // The result is kept so that reset() disconnects just what was connected.
            mSessionWatched = mBus.connect(PortalService, mSession.path(), SessionInterface, QStringLiteral("Closed"),
                                           this, SLOT(onSessionClosed(QVariantMap, QDBusMessage)));
            // With "multiple" false the user picks one source, which is why the Start step reads a
            // single stream.
            QVariantMap options{{QStringLiteral("types"), mSourceType}, {QStringLiteral("multiple"), false}};
            // Sent only when the portal lists the mode, since it may refuse one it does not offer;
            // otherwise its default applies. Offered modes 7 hold bit 2, modes 1 do not.
            if (mCursorModes & CursorEmbedded) options.insert(QStringLiteral("cursor_mode"), CursorEmbedded);
            // Restore tokens and persistence came with version 4 of the interface.
            if (mVersion >= 4) {
                options.insert(QStringLiteral("persist_mode"), PersistWhileRunning);
                const QString token = restoreTokens().value(mSourceType);
                if (!token.isEmpty()) options.insert(QStringLiteral("restore_token"), token);
            }
            request(Step::SelectSources, QStringLiteral("SelectSources"), {QVariant::fromValue(mSession)}, options);
            return;
        }
        // Start is what brings up the dialog, so its Response may take as long as the user does;
        // CallTimeoutMs limits the method's reply, not this wait.
        case Step::SelectSources:
            // No parent window handle: the desktop places its dialog itself.
            request(Step::Start, QStringLiteral("Start"), {QVariant::fromValue(mSession), QString()}, {});
            return;
        case Step::Start: {
            // The token is for one use: each start gives the next.
            const QString token = results.value(QStringLiteral("restore_token")).toString();
            // Replaces the token just used for this kind. When the portal gives none, the table
            // stays as it was.
            if (!token.isEmpty()) restoreTokens().insert(mSourceType, token);
            quint32 node = 0;
            // One kind is asked for at a time, so the pick is of that kind (a portal may name it wrongly in the
            // stream's "source_type").
            const uint kind = mSourceType;
            QSize size;
            bool found = false;
            const QDBusArgument streams = results.value(QStringLiteral("streams")).value<QDBusArgument>();
            // A missing "streams" gives an argument of another type, which skips the reading and
            // ends in the NoStream failure below.
            if (streams.currentType() == QDBusArgument::ArrayType) {
                streams.beginArray();
                // Stops after the first entry. An empty array leaves found false.
                while (!streams.atEnd() && !found) {
                    QVariantMap properties;
                    streams.beginStructure();
                    // Each entry is a structure of node id and property map, and D-Bus arguments
                    // must be read in that order.
                    streams >> node >> properties;
                    streams.endStructure();
                    found = true;
                    const QVariant sizeValue = properties.value(QStringLiteral("size"));
                    // The size is a nested structure of two integers. Without it, size stays the
                    // invalid default QSize, which the receiver gets as "not told" and the log
                    // line leaves blank.
                    if (sizeValue.canConvert<QDBusArgument>()) {
                        const QDBusArgument pair = sizeValue.value<QDBusArgument>();
                        int width = 0, height = 0;
                        pair.beginStructure();
                        pair >> width >> height;
                        pair.endStructure();
                        size = QSize(width, height);
                    }
                }
                streams.endArray();
            }
            if (!found) return fail(portalText(NoStream));
            QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface,
                                                               QStringLiteral("OpenPipeWireRemote"));
            call.setArguments({QVariant::fromValue(mSession), QVariantMap()});
            mStep = Step::Start; // until the remote is open
            auto *watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call, CallTimeoutMs), this);
            connect(watcher, &QDBusPendingCallWatcher::finished, this,
                    [this, node, kind, size](QDBusPendingCallWatcher *w) {
                        w->deleteLater();
                        mStep = Step::None;
                        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
                        // An answer without an error may still carry no usable descriptor, so both
                        // are tested before it is copied.
                        if (reply.isError() || !reply.value().isValid())
                            return fail(portalText(Refused).arg(reply.error().message()));
                        // The descriptor of the reply closes with it: the receiver gets a copy of its own.
                        const int fd = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
                        if (fd < 0) return fail(portalText(NoStream));
                        qInfo().noquote()
                                << QStringLiteral("[ScreenCastPortal] The desktop streams %1 %2 on node %3")
                                           .arg(kind == Window ? QStringLiteral("a window")
                                                               : QStringLiteral("a screen"))
                                           .arg(size.isValid()
                                                        ? QStringLiteral("%1x%2").arg(size.width()).arg(size.height())
                                                        : QString())
                                           .arg(node);
                        // Set before the signal: from now on a closing by the desktop is reported
                        // as closedByDesktop() and no longer as failed().
                        mStreaming = true;
                        Q_EMIT started(fd, node, kind, size);
                    });
            return;
        }
        case Step::None:
            return;
    }
}

void ScreenCastPortal::onSessionClosed(const QVariantMap &, const QDBusMessage &message) {
    // A session let go already (its Closed may cross the program's own Close) is none of this one's business.
    if (message.path() != mSession.path()) return;
    // Read before reset() clears it, as it decides which signal goes out. The signal comes last,
    // when the object can already be started again.
    const bool streaming = mStreaming;
    qInfo().noquote() << "[ScreenCastPortal] The desktop closed the screen-cast session";
    reset();
    if (streaming)
        Q_EMIT closedByDesktop();
    else
        Q_EMIT failed(portalText(Ended));
}

// Sends Close without waiting for the answer and emits nothing, so callers that need a signal emit
// their own. The session path is used before reset() empties it. With no session, reset() alone
// runs, so calling this twice does no harm.
void ScreenCastPortal::close() {
    if (isActive()) {
        QDBusMessage call = QDBusMessage::createMethodCall(PortalService, mSession.path(), SessionInterface,
                                                           QStringLiteral("Close"));
        mBus.asyncCall(call, CallTimeoutMs);
    }
    reset();
}

// The session is closed first, so a slot on failed() finds the object idle and may call start() at
// once.
void ScreenCastPortal::fail(const QString &reason) {
    close();
    Q_EMIT failed(reason);
}

// Both subscriptions are dropped while their paths are still known; clearing mRequestPath or
// mSession earlier would leave nothing to disconnect them by.
void ScreenCastPortal::reset() {
    if (!mRequestPath.isEmpty()) watchRequest(mRequestPath, false);
    mRequestPath.clear();
    if (mSessionWatched)
        mBus.disconnect(PortalService, mSession.path(), SessionInterface, QStringLiteral("Closed"), this,
                        SLOT(onSessionClosed(QVariantMap, QDBusMessage)));
    mSessionWatched = false;
    mSession = QDBusObjectPath();
    mStep = Step::None;
    mStreaming = false;
}

// Predicts the path the portal gives the request object, from the bus name of this connection and
// the token. For the name ":1.42" the colon goes and the dot becomes an underscore, so the token
// "brevane3_77" gives a path ending in "request/1_42/brevane3_77".
QString ScreenCastPortal::requestPath(const QString &token) const {
    QString sender = mBus.baseService();
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void ScreenCastPortal::watchRequest(const QString &path, bool watch) {
    // QtDBus takes an empty path as a match for any object, which would bring in Responses to
    // other requests.
    if (path.isEmpty()) return;
    if (watch)
        mBus.connect(PortalService, path, RequestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    else
        mBus.disconnect(PortalService, path, RequestInterface, QStringLiteral("Response"), this,
                        SLOT(onResponse(uint, QVariantMap)));
}

} // namespace platform
