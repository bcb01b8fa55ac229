#pragma once

#include <QObject>

// CRM connector; starts and stops itself with the SIP core.
class OpenCrmModel : public QObject {
    Q_OBJECT

public:
    explicit OpenCrmModel(QObject *parent = nullptr);
    ~OpenCrmModel() override;

    bool isCoreStarted() const;
    void onCoreStartedChanged(bool coreStarted);

private:
    bool mCoreStarted = false;
};
