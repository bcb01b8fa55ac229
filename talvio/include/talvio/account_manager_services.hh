#pragma once

// AccountManagerServices, AccountManagerServicesRequest, AccountManagerServicesRequestListener, AccountDevice,
// Dictionary: how it behaves.
//
// **Built:** `Core::createAccountManagerServices`; the nine requests below to the account-manager web service at
// `[account_creator] url` (read at `submit`; https only, plain http only for 127.0.0.1/localhost/[::1]; no redirections
// followed; the root CA of `[sip] root_ca` when set); each submitted request runs on its own worker thread (libcurl, 10
// s to connect, 30 s in all, answers over 1 MiB refused) and reports exactly once to its listeners during
// `Core::iterate`; a request is kept alive by the core until it is reported; removing a listener stops its callbacks; a
// request dropped by its owner or a core destroyed while a transfer runs cancels the transfer; failures: no answer (no
// or refused URL, unreachable, cancelled) → `onRequestError` with status 0 and the reason; a non-2xx answer → its
// status, the `message` of its JSON body (else "the account manager answered with status N") and a `Dictionary` of
// `errors` (field → its messages joined by spaces; null when none); a 2xx answer without the expected field → error
// with its status and "the account manager's answer cannot be read"; tokens, passwords, codes and bodies are never
// logged
//
// **Not there yet:** admin requests (100–102) and the push token request (0) have no factory
//
// The account manager's REST interface.
//
// `<base>` is `[account_creator] url` without trailing slash. Every request sends `Accept: application/json` (and
// `Accept-Language` when `AccountManagerServices::setLanguage` gave one); POST bodies are JSON objects of strings
// (`Content-Type: application/json`). Account requests (4–9) also send `From: sip:<user>@<domain>` of the identity
// given and answer an HTTP Digest challenge (`WWW-Authenticate: Digest`, SHA-256 preferred, else MD5, `qop=auth`) with
// the core's credentials for that user and domain: the password, or the stored HA1 when the challenge's realm and
// algorithm are those of the HA1. Without usable credentials the 401 is reported as the error.
//
// - type: 1; request: `createGetAccountCreationRequestTokenRequest`; method and path: POST
//   `<base>/account_creation_request_tokens`; body: `{}`; success (2xx) reply → data: `{"token", "validation_url"}` →
//   `validation_url` (its last path segment is the request token)
// - type: 2; request: `createGetAccountCreationTokenFromRequestTokenRequest`; method and path: POST
//   `<base>/account_creation_tokens/using-account-creation-request-token`; body: `account_creation_request_token`;
//   success (2xx) reply → data: `{"token"}` → the token; a request token not yet validated is answered with an error
//   without `errors`
// - type: 3; request: `createNewAccountUsingTokenRequest`; method and path: POST
//   `<base>/accounts/with-account-creation-token`; body: `username`, `password`, `algorithm`, `account_creation_token`;
//   success (2xx) reply → data: `{"sip_address", ...}` → `sip_address`
// - type: 4; request: `createSendPhoneNumberLinkingCodeBySmsRequest`; method and path: POST
//   `<base>/accounts/me/phone/request`; body: `phone`; success (2xx) reply → data: the reply text (422: phone numbers
//   cannot be validated)
// - type: 5; request: `createLinkPhoneNumberToAccountUsingCodeRequest`; method and path: POST
//   `<base>/accounts/me/phone`; body: `code`; success (2xx) reply → data: the reply text
// - type: 6; request: `createSendEmailLinkingCodeByEmailRequest`; method and path: POST
//   `<base>/accounts/me/email/request`; body: `email`; success (2xx) reply → data: the reply text
// - type: 7; request: `createLinkEmailToAccountUsingCodeRequest`; method and path: POST `<base>/accounts/me/email`;
//   body: `code`; success (2xx) reply → data: the reply text
// - type: 8; request: `createGetDevicesListRequest`; method and path: GET `<base>/accounts/me/devices`; body: —;
//   success (2xx) reply → data: `[{"uuid", "name", "user_agent", "update_time" (seconds since the epoch)}]` →
//   `onDevicesListFetched`
// - type: 9; request: `createDeleteDeviceRequest`; method and path: DELETE `<base>/accounts/me/devices/<uuid,
//   percent-encoded>`; body: —; success (2xx) reply → data: the reply text
//
// Error replies: any non-2xx status with `{"message": "...", "errors": {"<field>": ["...", ...] or "..."}}` (both
// optional).

#include "talvio/types.hh"

#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace talvio {

class AccountDevice;
class AccountManagerServicesRequest;
class AccountManagerServicesRequestListener;
class Dictionary;
struct AccountServicesHub;

/// Requests to the account-manager web service of the SIP provider (REST over HTTPS, JSON bodies). Made by
/// Core::createAccountManagerServices. The service address is the core configuration's "[account_creator] url",
/// read when a request is submitted; it must be an https URL (http only for 127.0.0.1 and localhost).
/// Requests run on a worker thread each; their outcome reaches the request's listeners during Core::iterate, on
/// the iterating thread.
class AccountManagerServices : public std::enable_shared_from_this<AccountManagerServices> {
public:
    AccountManagerServices(const std::weak_ptr<Core> &core, const std::weak_ptr<AccountServicesHub> &hub);

    /// Language asked of the service for its messages (Accept-Language); empty for none.
    void setLanguage(const std::string &language);
    std::string getLanguage() const;

    /// Asks for an account-creation request token. Success data: the URL the user opens to prove they are a
    /// person; its last path segment is the request token.
    std::shared_ptr<AccountManagerServicesRequest> createGetAccountCreationRequestTokenRequest();
    /// Turns a request token (once validated in the browser) into an account-creation token. Success data: the
    /// creation token.
    std::shared_ptr<AccountManagerServicesRequest>
    createGetAccountCreationTokenFromRequestTokenRequest(const std::string &requestToken);
    /// Creates an account with a creation token. Success data: the SIP address of the new account.
    std::shared_ptr<AccountManagerServicesRequest> createNewAccountUsingTokenRequest(const std::string &username,
                                                                                     const std::string &password,
                                                                                     const std::string &algorithm,
                                                                                     const std::string &token);
    /// Sends a code by SMS to the phone number, to link it with the account (authenticated as the account).
    std::shared_ptr<AccountManagerServicesRequest>
    createSendPhoneNumberLinkingCodeBySmsRequest(const std::shared_ptr<const Address> &sipIdentity,
                                                 const std::string &phoneNumber);
    /// Links the phone number with the account using the code received by SMS.
    std::shared_ptr<AccountManagerServicesRequest>
    createLinkPhoneNumberToAccountUsingCodeRequest(const std::shared_ptr<const Address> &sipIdentity,
                                                   const std::string &code);
    /// Sends a code by e-mail to the address, to link it with the account.
    std::shared_ptr<AccountManagerServicesRequest>
    createSendEmailLinkingCodeByEmailRequest(const std::shared_ptr<const Address> &sipIdentity,
                                             const std::string &emailAddress);
    /// Links the e-mail address with the account using the code received by e-mail.
    std::shared_ptr<AccountManagerServicesRequest>
    createLinkEmailToAccountUsingCodeRequest(const std::shared_ptr<const Address> &sipIdentity,
                                             const std::string &code);
    /// Lists the devices of the account (outcome: onDevicesListFetched).
    std::shared_ptr<AccountManagerServicesRequest>
    createGetDevicesListRequest(const std::shared_ptr<const Address> &sipIdentity);
    /// Deletes one device of the account.
    std::shared_ptr<AccountManagerServicesRequest>
    createDeleteDeviceRequest(const std::shared_ptr<const Address> &sipIdentity,
                              const std::shared_ptr<const AccountDevice> &device);

private:
    std::shared_ptr<AccountManagerServicesRequest> make(int type, const std::shared_ptr<const Address> &identity);

    std::weak_ptr<Core> mCore;
    std::weak_ptr<AccountServicesHub> mHub;
    mutable std::mutex mMutex;
    std::string mLanguage;
};

/// One request to the account-manager service. Submitted once; its outcome (exactly one callback) reaches its
/// listeners during Core::iterate on the iterating thread. A request that cannot be sent (no or unusable service
/// URL, no account address) reports onRequestError with status 0; an account request without usable credentials
/// reports the service's 401. A request submitted after its core is gone is only logged (no iterate can report it).
class AccountManagerServicesRequest : public std::enable_shared_from_this<AccountManagerServicesRequest> {
public:
    enum class Type {
        SendAccountCreationTokenByPush = 0,
        AccountCreationRequestToken = 1,
        AccountCreationTokenFromAccountCreationRequestToken = 2,
        CreateAccountUsingToken = 3,
        SendPhoneNumberLinkingCodeBySms = 4,
        LinkPhoneNumberUsingCode = 5,
        SendEmailLinkingCodeByEmail = 6,
        LinkEmailUsingCode = 7,
        GetDevicesList = 8,
        DeleteDevice = 9,
        GetCreationTokenAsAdmin = 100,
        GetAccountInfoAsAdmin = 101,
        DeleteAccountAsAdmin = 102
    };

    ~AccountManagerServicesRequest();
    AccountManagerServicesRequest(const AccountManagerServicesRequest &) = delete;
    AccountManagerServicesRequest &operator=(const AccountManagerServicesRequest &) = delete;

    Type getType() const;
    /// Sends the request (once; later calls are ignored and logged).
    void submit();

    void addListener(const std::shared_ptr<AccountManagerServicesRequestListener> &listener);
    void removeListener(const std::shared_ptr<AccountManagerServicesRequestListener> &listener);

    class Private;
    explicit AccountManagerServicesRequest(std::unique_ptr<Private> d);
    Private *getPrivate() const { return d.get(); }

private:
    std::unique_ptr<Private> d;
};

/// Listener of an AccountManagerServicesRequest. Callbacks run on the core's iterating thread, inside iterate.
class AccountManagerServicesRequestListener {
public:
    virtual ~AccountManagerServicesRequestListener() = default;
    /// The request succeeded; data depends on the request type (a URL, a token, a SIP address, or the service's
    /// reply text).
    virtual void onRequestSuccessful(const std::shared_ptr<const AccountManagerServicesRequest> &request,
                                     const std::string &data) {}
    /// The request failed. statusCode: the HTTP status of the answer, 0 when no answer came (unreachable service,
    /// refused URL, missing credentials). parameterErrors: the message of each refused request field by field name,
    /// or null when the service named none.
    virtual void onRequestError(const std::shared_ptr<const AccountManagerServicesRequest> &request, int statusCode,
                                const std::string &errorMessage,
                                const std::shared_ptr<const Dictionary> &parameterErrors) {}
    /// The devices-list request succeeded.
    virtual void onDevicesListFetched(const std::shared_ptr<const AccountManagerServicesRequest> &request,
                                      const std::list<std::shared_ptr<AccountDevice>> &devicesList) {}
};

} // namespace talvio
