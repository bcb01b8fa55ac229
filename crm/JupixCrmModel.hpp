#pragma once

#include <QObject>

// CRM connector; starts and stops itself with the SIP core.
class JupixCrmModel : public QObject {
    Q_OBJECT

public:
    explicit JupixCrmModel(QObject *parent = nullptr);
    ~JupixCrmModel() override;

    bool isCoreStarted() const;
    void onCoreStartedChanged(bool coreStarted);

private:
    bool mCoreStarted = false;
};
