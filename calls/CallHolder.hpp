#pragma once

#include <QObject>
#include <QSharedPointer>

class CallGui;

// The call a window shows, held for as long as it shows it: whoever writes it (the window following the call list's
// current call, the program giving it a call to show, a page), it holds the call's shared handle, which the script
// engine never collects and which lives while it is held, however the call list changes meanwhile. Written with
// another handle of the same call, it keeps its own and tells of no change.
class CallHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(CallGui *call READ getCall WRITE setCall NOTIFY callChanged)

public:
    explicit CallHolder(QObject *parent = nullptr);
    ~CallHolder() override;

    CallGui *getCall() const;
    void setCall(CallGui *call);

signals:
    void callChanged();

private:
    QSharedPointer<CallGui> mCall;
};
