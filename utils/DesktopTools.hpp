#pragma once

#include <QImage>
#include <QObject>
#include <QVariantMap>

// The program's dealings with the desktop for screen sharing: the windows that
// may be shared, their icons and captures, and the display-awake switch.
// This platform offers no window enumeration or capture to the program: the
// list is empty and captures are null images.
class DesktopTools : public QObject {
    Q_OBJECT
    Q_PROPERTY(
            bool screenSaverStatus READ getScreenSaverStatus WRITE setScreenSaverStatus NOTIFY screenSaverStatusChanged)
public:
    explicit DesktopTools(QObject *parent = nullptr) : QObject(parent) {}
    ~DesktopTools() override;

    bool getScreenSaverStatus() const { return mScreenSaverStatus; }
    void setScreenSaverStatus(bool status);

    Q_INVOKABLE static QList<QVariantMap> getWindows();
    static QImage getWindowIcon(quint64 id);
    static QImage getWindowImage(quint64 id);

signals:
    void screenSaverStatusChanged(bool status);
    void windowIdSelectionStarted();
    void windowIdSelectionEnded();

private:
    bool mScreenSaverStatus = true;
};
