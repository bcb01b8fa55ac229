#pragma once

#include <QObject>
#include <QPointer>

class ZohoCrmModel;
class ReapitCrmModel;
class SalesforceCrmModel;
class JupixCrmModel;
class OpenCrmModel;

// Front over the five CRM connectors.
class CrmModel : public QObject {
    Q_OBJECT

public:
    CrmModel(ZohoCrmModel *zoho, ReapitCrmModel *reapit, SalesforceCrmModel *salesforce, JupixCrmModel *jupix,
             OpenCrmModel *opencrm, QObject *parent = nullptr);
    ~CrmModel() override;

    ZohoCrmModel *getZoho() const;
    ReapitCrmModel *getReapit() const;
    SalesforceCrmModel *getSalesforce() const;
    JupixCrmModel *getJupix() const;
    OpenCrmModel *getOpenCrm() const;

private:
    QPointer<ZohoCrmModel> mZoho;
    QPointer<ReapitCrmModel> mReapit;
    QPointer<SalesforceCrmModel> mSalesforce;
    QPointer<JupixCrmModel> mJupix;
    QPointer<OpenCrmModel> mOpenCrm;
};
