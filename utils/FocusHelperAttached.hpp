#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

// Attached to a QML object as FocusHelper: tells whether the item got its
// focus from the keyboard (keyboardFocus) or from code (otherFocus).
class FocusHelperAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool keyboardFocus READ getKeyboardFocus NOTIFY keyboardFocusChanged)
    Q_PROPERTY(bool otherFocus READ getOtherFocus NOTIFY otherFocusChanged)
public:
    explicit FocusHelperAttached(QObject *parent = nullptr);

    bool getKeyboardFocus() const { return mKeyboardFocus; }
    bool getOtherFocus() const { return mOtherFocus; }

signals:
    void keyboardFocusChanged();
    void otherFocusChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> mItem;
    bool mKeyboardFocus = false;
    bool mOtherFocus = false;
};
