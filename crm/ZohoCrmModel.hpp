#pragma once

#include <QObject>

// CRM connector; starts and stops itself with the SIP core.
class ZohoCrmModel : public QObject {
    Q_OBJECT

public:
    explicit ZohoCrmModel(QObject *parent = nullptr);
    ~ZohoCrmModel() override;

    bool isCoreStarted() const;
    void onCoreStartedChanged(bool coreStarted);

private:
    bool mCoreStarted = false;
};
