#include "crm/CrmModel.hpp"

#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"

CrmModel::CrmModel(ZohoCrmModel *zoho, ReapitCrmModel *reapit, SalesforceCrmModel *salesforce, JupixCrmModel *jupix,
                   OpenCrmModel *opencrm, QObject *parent)
    : QObject(parent), mZoho(zoho), mReapit(reapit), mSalesforce(salesforce), mJupix(jupix), mOpenCrm(opencrm) {}

CrmModel::~CrmModel() = default;

ZohoCrmModel *CrmModel::getZoho() const { return mZoho; }

ReapitCrmModel *CrmModel::getReapit() const { return mReapit; }

SalesforceCrmModel *CrmModel::getSalesforce() const { return mSalesforce; }

JupixCrmModel *CrmModel::getJupix() const { return mJupix; }

OpenCrmModel *CrmModel::getOpenCrm() const { return mOpenCrm; }
