#pragma once

#include <QObject>
#include <memory>

// Carries the one signal through which the owner of a model asks it, from any thread, to unregister itself on its
// own thread.
class ListenerPrivate : public QObject {
    Q_OBJECT
public:
    ListenerPrivate() {
        connect(this, &ListenerPrivate::removeListener, this, &ListenerPrivate::onRemoveListener, Qt::QueuedConnection);
    }
    virtual void onRemoveListener() {}

Q_SIGNALS:
    void removeListener();
};

// Keeps the library's listener registration of a model consistent with the pair (object listened to, listener):
// the listener is registered on the object exactly when both are set.
template <class T, class L> class Listener : public ListenerPrivate {
public:
    Listener(std::shared_ptr<T> monitor) { setMonitor(monitor); }
    ~Listener() {
        setListener(nullptr);
        setMonitor(nullptr);
    }

    void setMonitor(std::shared_ptr<T> monitor) {
        if (mMonitor && mListener) mMonitor->removeListener(mListener);
        mMonitor = monitor;
        if (mMonitor && mListener) mMonitor->addListener(mListener);
    }
    void setListener(const std::shared_ptr<L> &listener) {
        if (mMonitor && mListener) mMonitor->removeListener(mListener);
        mListener = listener;
        if (mMonitor && mListener) mMonitor->addListener(mListener);
    }
    void onRemoveListener() override { setListener(nullptr); }
    // The object listened to. Set once, when the model is made, so any thread may read it afterwards.
    std::shared_ptr<T> getMonitor() const { return mMonitor; }

    std::shared_ptr<T> mMonitor;
    std::shared_ptr<L> mListener;
};
