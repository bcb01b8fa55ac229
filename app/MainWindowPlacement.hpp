#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <optional>

class QWindow;

// Restores a window on the screen it was last shown on, with its last normal size and position
// pulled back into that screen's available area, maximized again when it was; then follows the
// window's moves, resizes and state changes and writes them to the settings group
// "MainWindowPlacement" 350 ms after they stop, and once more when the application quits.
// On Wayland, where the desktop alone places windows, only the size and the maximized state are
// restored and written (the screen and position stored by an X11 session stay as they are).
// A child of the window it places.
class MainWindowPlacement : public QObject {
public:
    static constexpr int SaveDelayMs = 350;

    explicit MainWindowPlacement(QWindow *window);

    // Writes "size", "position", "screen" and "maximized" to the settings store at once.
    virtual void save();

    // The geometry for a window in the available area `available`: the stored size (default the
    // minimum) at least `minimum` (itself bounded by the area) and at most the area, less 40
    // pixels of its height; the stored position (default centred) kept inside the area
    // horizontally and between 30 pixels below its top and 10 pixels above its bottom vertically,
    // so that the whole window, its title bar above it, lies in the area.
    static QRect placeInArea(const QRect &available, const QSize &minimum, const std::optional<QSize> &storedSize,
                             const std::optional<QPoint> &storedPosition);

    QRect getNormalGeometry() const { return mNormalGeometry; }
    bool isMaximized() const { return mMaximized; }

private:
    void restartSaveTimer();

    QWindow *mWindow = nullptr;
    QTimer mSaveTimer;
    QRect mNormalGeometry;
    bool mMaximized = false;
    bool mMaximizeOnShow = false;
};
