#pragma once

#include <QObject>

// CRM connector; starts and stops itself with the SIP core.
class ReapitCrmModel : public QObject {
    Q_OBJECT

public:
    explicit ReapitCrmModel(QObject *parent = nullptr);
    ~ReapitCrmModel() override;

    bool isCoreStarted() const;
    void onCoreStartedChanged(bool coreStarted);

private:
    bool mCoreStarted = false;
};
