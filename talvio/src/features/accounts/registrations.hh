#pragma once

#include "core/core_private.hh"

#include <chrono>
#include <list>
#include <memory>
#include <string>

struct sip_s;

namespace talvio {

/// The REGISTER dialogs of a core's accounts: registration, its refreshes and retries, digest challenges and
/// un-registration. Owned by Core::Private::registration.
struct Registrations {
    explicit Registrations(Core::Private &core) : d(core) {}
    Core::Private &d;
    std::list<std::shared_ptr<AccountRegistration>> open;

    /// Registers every account that has registration on (the end of a start).
    void startAccounts();
    /// Sends the un-REGISTER of every registered account (the beginning of a stop), without waiting: the answers come
    /// during the stop's other waits (its calls' BYEs), and unregisterAccounts waits for the rest.
    void sendUnregisters();
    /// Un-registers every registered account (sendUnregisters, unless it ran) and waits for the answers, bounded from
    /// when they were sent.
    void unregisterAccounts(Core *core);
    std::chrono::steady_clock::time_point unregisterDeadline{}; // of the un-REGISTERs sent, while the stop waits
    void startRegistration(const std::shared_ptr<Account> &account);
    /// Sends the REGISTER of the registration, with an authorization header of our own when not empty, as soon as
    /// the pace of the accounts' own requests has room (at once for one account alone).
    void sendRegister(AccountRegistration *registration, const AccountParams &params,
                      const std::string &authorization = {}, bool proxyAuthorization = false);
    void sendRegisterNow(AccountRegistration &registration, const AccountParams &params,
                         const std::string &authorization, bool proxyAuthorization);
    /// Ends the account's registration: un-REGISTER when it is registered. report: its answer sets state Cleared.
    void stopRegistration(const std::shared_ptr<Account> &account, bool report);
    void releaseRegistration(AccountRegistration *registration);
    void refreshRegistration(const std::shared_ptr<Account> &account);
    /// Refreshes the accepted registration now (the same binding, on its handle).
    void sendRefresh(AccountRegistration *registration);
    /// Registers again the accounts whose retry time has come, and refreshes those whose refresh by the stack was not
    /// accepted by its time (called by iterate).
    void retryRegistrations();
    /// What the account's server did tells that its registration may be gone: it lost the state of the account's
    /// dialogs (lostState: a refresh of a subscription it had accepted answered 481, and the like), or a request to it
    /// failed in the transport (the server not there). A registered account is registered again now (its state
    /// Progress until the answer); one whose registration waits for its retry time is tried now when the server
    /// answered. Nothing while a REGISTER of the core is on its way, nor for a state lost that the answer to a request
    /// that left before the registrar's last acceptance tells (askedAt: when it left; {} unknown): that acceptance
    /// made the binding again, and another REGISTER would only flicker the account.
    void confirmRegistration(const std::shared_ptr<Account> &account, bool lostState, const std::string &why,
                             std::chrono::steady_clock::time_point askedAt = {});

    /// Registers again now the account whose registration waits for its retry time; false when none waits.
    bool retryRegistrationNow(const std::shared_ptr<Account> &account);
    void accountParamsChanged(const std::shared_ptr<Account> &account,
                              const std::shared_ptr<const AccountParams> &previous);
    void onRegisterEvent(AccountRegistration *registration, int event, int status, const char *phrase,
                         const sip_s *sip);
    /// The stack answered the credentials given for a challenged REGISTER (nua_authenticate) with nua_r_authenticate:
    /// it no longer waited for them (it gave the request up after its own tries), and nothing was sent. The
    /// registration failed: told so, and tried again after the retry delay (an un-REGISTER is over).
    void challengeNotAnswered(AccountRegistration *registration, int status, const char *phrase);
    /// A challenge of the registration's REGISTER (answered by the core or by the stack from its cache): one of its
    /// refresh that is not for a stale nonce has the server asked, once it is accepted, whether it still holds the
    /// account's subscriptions (EventChannels::probeServer).
    void noteChallenge(const AccountRegistration &registration, Account &account, const DigestChallenge &challenge);
    /// Answers a challenge to an un-REGISTER; false when it cannot be answered.
    bool answerUnregisterChallenge(AccountRegistration *registration, int status, const sip_s *sip);
    bool answerChallenge(AccountRegistration *registration, const std::shared_ptr<Account> &account, int status,
                         const sip_s *sip);
    void requestAuthentication(const std::shared_ptr<Account> &account, const std::string &realm);
};

/// Whether a call's local address is the identity of an account of the core: the same user and domain, whatever the
/// port the caller dialled (with the registrar's port or without it); when another account of the core has the same
/// user and domain, the port too (the scheme's default for none), unless the port is no such account's at all.
bool isIdentityOfCall(Core::Private &core, const std::shared_ptr<const Address> &identity,
                      const std::shared_ptr<const Address> &local);

/// Counts a missed call for each account whose address it came to (as Account::getCallLogs matches them):
/// Account::getMissedCallsCount, kept in the configuration.
void countMissedCall(Core::Private &core, const CallLog &log);

/// Gives the counts that earlier builds kept under an account's user and domain alone (while it was the only account
/// of them) to that account's own key: run once the accounts are loaded, and when one is added.
void adoptLegacyMissedCalls(Core::Private &core);

/// An account of that address was removed: its unread missed calls leave its count and the core's
/// ("misc/missed_calls_count"), unless another account of the core has the same address.
void forgetMissedCallsOfAccount(Core::Private &core, const std::shared_ptr<const Address> &identity);

/// An account's address changed: its count follows it to the key of the new address.
void moveMissedCallsOfAccount(Core::Private &core, const std::shared_ptr<const Address> &previous,
                              const std::shared_ptr<const Address> &identity);

} // namespace talvio
