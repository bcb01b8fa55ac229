#pragma once
// Finding the items of a window's scene as a user sees them, and clicking them as a user does.

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

namespace scene {

// The visible item under the root, in the order of the scene, with that name.
inline QQuickItem *visibleItem(QQuickItem *root, const QString &name) {
    if (!root || !root->isVisible()) return nullptr;
    if (root->objectName() == name) return root;
    for (auto child : root->childItems())
        if (auto found = visibleItem(child, name)) return found;
    return nullptr;
}

// Every visible item under the root with that name, in the order of the scene.
inline QList<QQuickItem *> visibleItems(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> found;
    if (!root || !root->isVisible()) return found;
    if (root->objectName() == name) found << root;
    for (auto child : root->childItems())
        found << visibleItems(child, name);
    return found;
}

// The texts shown under the item.
inline QStringList texts(QQuickItem *root) {
    QStringList found;
    if (root->metaObject()->indexOfProperty("text") >= 0 && root->isVisible())
        found << root->property("text").toString();
    for (auto child : root->childItems())
        found << texts(child);
    return found;
}

// The visible item under the root whose text is that one.
inline QQuickItem *withText(QQuickItem *root, const QString &text) {
    if (!root->isVisible()) return nullptr;
    if (root->property("text").toString() == text) return root;
    for (auto child : root->childItems())
        if (auto found = withText(child, text)) return found;
    return nullptr;
}

// The visible item of the window with that name, once there is one.
inline QQuickItem *item(QQuickWindow *window, const char *name, int timeout = 5000) {
    QQuickItem *found = nullptr;
    (void)QTest::qWaitFor(
            [&]() {
                found = visibleItem(window->contentItem(), QString::fromLatin1(name));
                return found != nullptr;
            },
            timeout);
    return found;
}

// A click in the middle of the item, as the user's.
inline void click(QQuickWindow *window, QQuickItem *target) {
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// True once the item has kept its place and size in the scene for a few frames: a popup's content is still laid out
// (and moves) for a while after the popup reports it is open, and a click meanwhile lands on a neighbour. False when
// the item goes meanwhile (a list that made its rows again): the caller looks for it again.
inline bool settled(QQuickItem *target, int timeout = 5000) {
    QPointer<QQuickItem> guard(target);
    if (!guard) return false;
    const auto place = [&guard]() {
        return QRectF(guard->mapToScene(QPointF(0, 0)), QSizeF(guard->width(), guard->height()));
    };
    QRectF last = place();
    QElapsedTimer still;
    still.start();
    const bool waited = QTest::qWaitFor(
            [&]() {
                if (!guard) return true;
                const QRectF now = place();
                if (now != last) {
                    last = now;
                    still.restart();
                }
                return still.elapsed() >= 250;
            },
            timeout);
    return waited && guard;
}

// The main window's settings opened with a click on the first of the tab bar's bottom actions, as the user opens
// them: true once the settings page shows.
inline bool openSettings(QQuickWindow *window, QQuickItem *tabBar) {
    auto actions = tabBar ? tabBar->findChild<QQuickItem *>(QStringLiteral("bottomActions")) : nullptr;
    if (!actions || actions->childItems().isEmpty()) return false;
    click(window, actions->childItems().at(0));
    return QTest::qWaitFor(
            [&]() { return visibleItem(window->contentItem(), QStringLiteral("settingsPage")) != nullptr; }, 30000);
}

} // namespace scene
