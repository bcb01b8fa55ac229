#pragma once

#include <QImage>
#include <QObject>
#include <QVariantMap>

// The program's dealings with the desktop for screen sharing: the windows that may be shared, their icons and
// captures, the screens, and the display-awake switch.
//
// On Linux the display is kept awake through the session bus (org.freedesktop.ScreenSaver Inhibit/UnInhibit);
// without a session bus or screen-saver service the switch only changes the property. Windows are listed, their
// icons read and their content captured through the X server of an X11 session; a session that cannot list other
// programs' windows (Wayland, the offscreen platform) says so once in the log and gives an empty list, null icons
// and null captures.
class DesktopTools : public QObject {
    Q_OBJECT
    Q_PROPERTY(
            bool screenSaverStatus READ getScreenSaverStatus WRITE setScreenSaverStatus NOTIFY screenSaverStatusChanged)
public:
    explicit DesktopTools(QObject *parent = nullptr) : QObject(parent) {}
    ~DesktopTools() override;

    bool getScreenSaverStatus() const { return mScreenSaverStatus; }
    // false keeps the display on; true lets it sleep again.
    void setScreenSaverStatus(bool status);

    Q_INVOKABLE static QList<QVariantMap> getWindows();
    static QImage getWindowIcon(quint64 id);
    static QImage getWindowImage(quint64 id);
    // The application's screens: "name", "screenIndex", "x", "y", "width", "height" (device-independent pixels).
    Q_INVOKABLE static QVariantList getScreens();

    // Whether the screen-saver service holds an inhibition of this object.
    bool isInhibiting() const { return mInhibitCookie != 0; }

signals:
    void screenSaverStatusChanged(bool status);
    void windowIdSelectionStarted();
    void windowIdSelectionEnded();

private:
    void inhibit();
    void uninhibit();

    bool mScreenSaverStatus = true;
    uint mInhibitCookie = 0;
};
