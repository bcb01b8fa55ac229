#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <list>
#include <memory>
#include <string>

namespace talvio {
class AccountDevice;
class AccountManagerServices;
class AccountManagerServicesRequest;
class Address;
class Dictionary;
} // namespace talvio

class AccountManagerServicesRequestModel;

// The SIP-core-thread face of the account-manager services: each operation builds one request, makes it the only
// current one (an earlier request still running is abandoned without a signal), submits it and re-emits its outcome.
class AccountManagerServicesModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit AccountManagerServicesModel(const std::shared_ptr<talvio::AccountManagerServices> &services,
                                         QObject *parent = nullptr);
    ~AccountManagerServicesModel();

    // Account creation: a request token (success data: the URL to open; its last path segment is the token).
    void requestToken();
    // The creation token for a validated request token (success data: the creation token).
    void convertCreationRequestTokenIntoCreationToken(const std::string &requestToken);
    // A new account (success data: its SIP address).
    void createAccountUsingToken(const std::string &username, const std::string &password, const std::string &token,
                                 const std::string &algorithm = "SHA-256");
    // Linking codes sent to a phone number or an e-mail address, and the links made with them.
    void linkPhoneNumberBySms(const std::shared_ptr<talvio::Address> &address, const std::string &phoneNumber);
    void linkEmailByEmail(const std::shared_ptr<talvio::Address> &address, const std::string &emailAddress);
    void linkPhoneNumberToAccountUsingCode(const std::shared_ptr<talvio::Address> &address, const std::string &code);
    void linkEmailToAccountUsingCode(const std::shared_ptr<talvio::Address> &address, const std::string &code);
    // Devices of an account.
    void getDeviceList(const std::shared_ptr<const talvio::Address> &address);
    void deleteDevice(const std::shared_ptr<const talvio::Address> &address,
                      const std::shared_ptr<talvio::AccountDevice> &device);

    // The same operations under the names the account manager uses.
    void getAccountCreationRequestToken() { requestToken(); }
    void getAccountCreationTokenFromRequestToken(const std::string &requestToken) {
        convertCreationRequestTokenIntoCreationToken(requestToken);
    }
    void createNewAccountUsingToken(const std::string &username, const std::string &password, const std::string &token,
                                    const std::string &algorithm) {
        createAccountUsingToken(username, password, token, algorithm);
    }
    void sendPhoneNumberLinkingCodeBySms(const std::shared_ptr<talvio::Address> &address,
                                         const std::string &phoneNumber) {
        linkPhoneNumberBySms(address, phoneNumber);
    }
    void sendEmailLinkingCodeByEmail(const std::shared_ptr<talvio::Address> &address, const std::string &emailAddress) {
        linkEmailByEmail(address, emailAddress);
    }

    // The request model in use (null when idle).
    std::shared_ptr<AccountManagerServicesRequestModel> getCurrentRequest() const { return mCurrentRequest; }

signals:
    void requestSuccessfull(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                            const std::string &data);
    void requestError(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request, int statusCode,
                      const std::string &errorMessage,
                      const std::shared_ptr<const talvio::Dictionary> &parameterErrors);
    void devicesListFetched(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                            const std::list<std::shared_ptr<talvio::AccountDevice>> &devicesList);

private:
    void setRequestAndSubmit(const std::shared_ptr<talvio::AccountManagerServicesRequest> &request);
    void dropCurrentRequest();

    std::shared_ptr<talvio::AccountManagerServices> mServices;
    std::shared_ptr<AccountManagerServicesRequestModel> mCurrentRequest;

    DECLARE_ABSTRACT_OBJECT
};
