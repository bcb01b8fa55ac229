#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

// Application-wide observer of the focus: the last focused item and whether
// the last focus change came from the keyboard (Tab or Shift+Tab).
class FocusNavigator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickItem *lastFocusItem READ getLastFocusItem NOTIFY lastFocusItemChanged)
public:
    explicit FocusNavigator(QObject *parent = nullptr);

    Q_INVOKABLE bool doesLastFocusWasKeyboard() const { return mLastFocusWasKeyboard; }
    Q_INVOKABLE QQuickItem *getLastFocusItem() const { return mLastFocusItem; }

signals:
    void focusChanged(QQuickItem *item, bool keyboardFocus);
    void lastFocusItemChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFocusObjectChanged(QObject *object);

    bool mLastFocusWasKeyboard = false;
    QPointer<QQuickItem> mLastFocusItem;
};
