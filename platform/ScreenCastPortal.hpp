#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QSize>
#include <QVariantMap>

namespace platform {

// A share of the screen through the desktop's screen-cast portal (org.freedesktop.portal.ScreenCast on the session
// bus), the way a Wayland desktop lets a program see a screen or a window: the program asks for a kind of source, the
// desktop lets the user pick one in a dialog of its own, and hands out a PipeWire connection on which the pick is
// streamed. One object is one portal session: start() runs CreateSession, SelectSources, Start and
// OpenPipeWireRemote; close() (or the object's end) closes the session, which ends the desktop's capture.
//
// What the user picked is kept for the next share of the same kind while the program runs (the portal's restore
// token, persist mode 1), so a desktop that honours it asks only once. GUI thread.
class ScreenCastPortal : public QObject {
    Q_OBJECT
public:
    // The portal's kinds of source (its "types" bits).
    enum SourceType : uint { Monitor = 1, Window = 2 };

    explicit ScreenCastPortal(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~ScreenCastPortal() override;

    // The kinds of source the desktop's portal offers (SourceType bits): 0 without a portal on the bus. Asks the bus
    // (a short call).
    static uint availableSourceTypes(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // Asks the desktop for a source of the kind; ends in started(), cancelled() or failed(). Ignored while a start
    // runs or a stream is held.
    void start(uint sourceType);
    // Ends the portal session (nothing without one).
    void close();
    bool isActive() const { return !mSession.path().isEmpty(); }

    // Forgets the picks kept for the next shares (tests).
    static void forgetRestoreTokens();

Q_SIGNALS:
    // The desktop streams the pick: fd is the PipeWire connection, the receiver's to close; nodeId the stream's node;
    // sourceType what it shows (Monitor or Window); size its size when the desktop tells it (else empty).
    void started(int fd, quint32 nodeId, uint sourceType, QSize size);
    // The user closed the desktop's dialog without a pick.
    void cancelled();
    // The portal refused or is missing: why, for the user.
    void failed(const QString &reason);
    // The desktop ended the session after it started (the user stopped the share from the desktop).
    void closedByDesktop();

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results);
    void onSessionClosed(const QVariantMap &details, const QDBusMessage &message);

private:
    enum class Step { None, CreateSession, SelectSources, Start };
    // Calls a portal method whose answer comes as a Response signal on a request object.
    bool request(Step step, const QString &method, const QList<QVariant> &arguments, QVariantMap options);
    void fail(const QString &reason);
    void reset();
    QString requestPath(const QString &token) const;
    void watchRequest(const QString &path, bool watch);

    QDBusConnection mBus;
    Step mStep = Step::None;
    uint mSourceType = 0;
    uint mVersion = 0;
    uint mCursorModes = 0;
    QString mRequestPath;
    QDBusObjectPath mSession;
    bool mSessionWatched = false;
    // The desktop streams the session's pick.
    bool mStreaming = false;
};

} // namespace platform
