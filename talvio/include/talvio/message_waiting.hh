#pragma once

// MessageWaitingIndication, MessageWaitingIndicationSummary: how it behaves.
//
// **Built:** strict reader and writer of message-summary bodies (RFC 3842): status, `Message-Account`, counts new/old
// (urgent) per context class; malformed bodies (bad status, unreadable or overflowing counts, repeated classes, over 64
// KiB) give null; per account with an MWI server address (`AccountParams::setMwiServerAddress`), once it is registered
// or has registration off, the core SUBSCRIBEs to message-summary at that address (refreshed by the core before the
// stack would, at the pace of its requests, started again when the address, identity, routes or expiry change,
// un-SUBSCRIBEd when the address goes, the account goes or the core stops; digest challenges answered from the core's
// credentials, a stored HA1 answer in a new SUBSCRIBE (or PUBLISH) of a fresh handle; a refusal that will not change
// (403, 404, 405, 489, 501, a 6xx without Retry-After, or ended by the notifier as rejected or unknown) is tried again
// after 10 minutes, twice as long at each refusal in a row, up to 4 hours, another failure after 30 s or the server's
// Retry-After); each NOTIFY body of type application/simple-message-summary is read into the account's indication
// (`Account::getLatestReceivedMessageWaitingIndication`) and reported through
// `AccountListener::onMessageWaitingIndicationChanged` and `CoreListener::onMessageWaitingIndicationChanged` (event
// null); a malformed body or another type is logged and never applied
//
// **Not there yet:** —

#include "talvio/types.hh"

#include <list>
#include <memory>
#include <string>

namespace talvio {

/// Message counts of one kind of message (a "message context class" of the message-summary format).
class MessageWaitingIndicationSummary {
public:
    enum class ContextClass { Voice = 0, Fax = 1, Pager = 2, Multimedia = 3, Text = 4, None = 5 };

    MessageWaitingIndicationSummary(ContextClass contextClass, unsigned nbNew, unsigned nbOld, unsigned nbNewUrgent,
                                    unsigned nbOldUrgent)
        : mContextClass(contextClass), mNew(nbNew), mOld(nbOld), mNewUrgent(nbNewUrgent), mOldUrgent(nbOldUrgent) {}

    ContextClass getContextClass() const { return mContextClass; }
    unsigned getNbNew() const { return mNew; }
    unsigned getNbOld() const { return mOld; }
    unsigned getNbNewUrgent() const { return mNewUrgent; }
    unsigned getNbOldUrgent() const { return mOldUrgent; }

private:
    ContextClass mContextClass;
    unsigned mNew;
    unsigned mOld;
    unsigned mNewUrgent;
    unsigned mOldUrgent;
};

/// A message-waiting indication (a message-summary document, RFC 3842) received for an account.
class MessageWaitingIndication {
public:
    MessageWaitingIndication() = default;

    /// Reads a message-summary body. Null, with the reason in error, for a body that does not follow the format
    /// (no or bad "Messages-Waiting" line, unreadable counts, a context class given twice, an unreadable
    /// "Message-Account", over 64 KiB).
    static std::shared_ptr<MessageWaitingIndication> parse(const std::string &body, std::string &error);
    /// The message-summary text of this indication.
    std::string toString() const;

    bool hasMessageWaiting() const { return mWaiting; }
    void setMessageWaiting(bool waiting) { mWaiting = waiting; }
    /// The "Message-Account" the server named; null when it named none.
    std::shared_ptr<const Address> getAccountAddress() const { return mAccount; }
    void setAccountAddress(const std::shared_ptr<const Address> &address) { mAccount = address; }
    /// Summaries in the order the body gave them.
    std::list<std::shared_ptr<const MessageWaitingIndicationSummary>> getSummaries() const { return mSummaries; }
    /// The summary of the class, null when the body gave none.
    std::shared_ptr<const MessageWaitingIndicationSummary>
    getSummary(MessageWaitingIndicationSummary::ContextClass contextClass) const;
    /// New messages of every class together.
    unsigned getNbNew() const;
    /// Adds or replaces the summary of its class.
    void addSummary(const std::shared_ptr<const MessageWaitingIndicationSummary> &summary);

private:
    bool mWaiting = false;
    std::shared_ptr<const Address> mAccount;
    std::list<std::shared_ptr<const MessageWaitingIndicationSummary>> mSummaries;
};

} // namespace talvio
