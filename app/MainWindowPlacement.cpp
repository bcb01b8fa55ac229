#include "app/MainWindowPlacement.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <algorithm>

namespace {
const QString GroupName = QStringLiteral("MainWindowPlacement");
const QString ScreenKey = QStringLiteral("screen");
const QString SizeKey = QStringLiteral("size");
const QString PositionKey = QStringLiteral("position");
const QString MaximizedKey = QStringLiteral("maximized");

// A Wayland desktop places windows itself: the program can neither put its window on a screen or at a position nor
// learn where it is. There it restores the size and the maximized state only, and keeps the screen and position that
// another session (X11) stored for the next one.
bool placesItsWindows() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
} // namespace

QRect MainWindowPlacement::placeInArea(const QRect &available, const QSize &minimum,
                                       const std::optional<QSize> &storedSize,
                                       const std::optional<QPoint> &storedPosition) {
    // The whole window in the area, its frame's title bar included: at most the area's height less the 30 pixels
    // kept above the window and the 10 below it (a size stored on a taller screen put the window's foot off this one).
    const QSize room(available.width(), std::max(0, available.height() - 40));
    const QSize boundedMinimum = minimum.boundedTo(room);
    const QSize size = storedSize.value_or(boundedMinimum).expandedTo(boundedMinimum).boundedTo(room);
    const QPoint centre = available.center();
    const QPoint defaultPosition(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    QPoint position = storedPosition.value_or(defaultPosition);

    const int x = std::max(available.left(), std::min(position.x(), available.right() + 1 - size.width()));
    const int top = available.top() + 30;
    const int y = std::max(top, std::min(position.y(), std::max(top, available.bottom() - size.height() - 10)));
    return QRect(QPoint(x, y), size);
}

MainWindowPlacement::MainWindowPlacement(QWindow *window) : QObject(window), mWindow(window) {
    mSaveTimer.setSingleShot(true);
    mSaveTimer.setInterval(SaveDelayMs);
    if (!mWindow) return;

    QSettings settings;
    settings.beginGroup(GroupName);

    QScreen *screen = mWindow->screen();
    const QString storedScreen = settings.value(ScreenKey).toString();
    const auto screens = QGuiApplication::screens();
    for (QScreen *candidate : screens)
        if (candidate->name() == storedScreen) screen = candidate;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return; // No screen: keep the window's geometry and never save.

    if (placesItsWindows()) mWindow->setScreen(screen);
    const QRect available = screen->availableGeometry();

    // Without a stored size, the size the window's document gives it: its minimum, but where the desktop sizes the
    // window, whose minimum is lower there, the larger size it is designed to open at.
    std::optional<QSize> storedSize = mWindow->size();
    if (settings.contains(SizeKey)) storedSize = settings.value(SizeKey).toSize();
    std::optional<QPoint> storedPosition;
    if (settings.contains(PositionKey)) storedPosition = settings.value(PositionKey).toPoint();

    const QRect placed = placeInArea(available, mWindow->minimumSize(), storedSize, storedPosition);
    if (placesItsWindows())
        mWindow->setGeometry(placed);
    else
        mWindow->resize(placed.size());
    mNormalGeometry = mWindow->geometry();
    mMaximized = settings.value(MaximizedKey, false).toBool();
    settings.endGroup();

    connect(&mSaveTimer, &QTimer::timeout, this, [this]() { save(); });
    auto onGeometry = [this]() {
        if (mWindow->visibility() == QWindow::Windowed) restartSaveTimer();
    };
    connect(mWindow, &QWindow::xChanged, this, onGeometry);
    connect(mWindow, &QWindow::yChanged, this, onGeometry);
    connect(mWindow, &QWindow::widthChanged, this, onGeometry);
    connect(mWindow, &QWindow::heightChanged, this, onGeometry);
    connect(mWindow, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        if (mMaximizeOnShow && visibility != QWindow::Hidden) {
            // Some platforms drop a state set before the window first shows: apply it again.
            mMaximizeOnShow = false;
            if (visibility == QWindow::Windowed) {
                mWindow->setWindowState(Qt::WindowMaximized);
                return;
            }
        }
        if (visibility == QWindow::Maximized)
            mMaximized = true;
        else if (visibility == QWindow::Windowed)
            mMaximized = false;
        restartSaveTimer();
    });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this]() { save(); });

    if (mMaximized) {
        mMaximizeOnShow = !mWindow->isVisible();
        mWindow->setWindowState(Qt::WindowMaximized);
    }
}

void MainWindowPlacement::restartSaveTimer() { mSaveTimer.start(); }

void MainWindowPlacement::save() {
    if (mWindow->visibility() == QWindow::Windowed) mNormalGeometry = mWindow->geometry();
    QSettings settings;
    settings.beginGroup(GroupName);
    settings.setValue(SizeKey, mNormalGeometry.size());
    if (placesItsWindows()) {
        settings.setValue(PositionKey, mNormalGeometry.topLeft());
        settings.setValue(ScreenKey, mWindow->screen() ? mWindow->screen()->name() : QString());
    }
    settings.setValue(MaximizedKey, mMaximized);
    settings.endGroup();
    settings.sync();
}
