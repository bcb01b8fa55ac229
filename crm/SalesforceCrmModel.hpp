#pragma once

#include <QObject>

// CRM connector; starts and stops itself with the SIP core.
class SalesforceCrmModel : public QObject {
    Q_OBJECT

public:
    explicit SalesforceCrmModel(QObject *parent = nullptr);
    ~SalesforceCrmModel() override;

    bool isCoreStarted() const;
    void onCoreStartedChanged(bool coreStarted);

private:
    bool mCoreStarted = false;
};
