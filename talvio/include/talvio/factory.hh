#pragma once

// Factory: how it behaves.
//
// **Built:** singleton; `createCore`, `createConfig`, `createConfigWithFactory`, `createConfigFromString`,
// `createAddress` (null for malformed text), `createAuthInfo`, `createBearerToken`;
// data/config/download/plug-in/resource folders; `getDialPlans` (`dial_plan.hh`: one `DialPlan` per country or
// territory of the ITU list, in order of name, with ISO code, name, calling code, national number length, international
// call prefix and flag; `byCcc` ("1", "+33", "0033"; shared codes give the main country), `byIso`, `lookupCccFromE164`,
// `lookupCccFromIso`, the generic plan for unknown codes; `formatPhoneNumber` puts a national or international number
// in "+<code>..." form, or with the international prefix when asked)
//
// Meetings (`features/conference/conference_info.cc`): `createConferenceInfo`, `createParticipantInfo`,
// `createConferenceInfoFromIcalendarContent` (see `ConferenceInfo`).
//
// **Not there yet:** —

#include "talvio/types.hh"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace talvio {

class DialPlan;
class FriendPhoneNumber;
class ParticipantInfo;
class VideoSourceDescriptor;

/// Entry point of the library: makes cores, configurations, addresses and credentials, and holds the folders the
/// cores use. Thread-safe.
class Factory {
public:
    static std::shared_ptr<Factory> get();

    /// Makes a core from its configuration file (created on first sync when missing) and the factory file of
    /// defaults (may be empty). systemContext is unused on this platform.
    std::shared_ptr<Core> createCore(const std::string &configPath, const std::string &factoryConfigPath,
                                     void *systemContext);
    std::shared_ptr<Config> createConfig(const std::string &path);
    std::shared_ptr<Config> createConfigWithFactory(const std::string &path, const std::string &factoryPath);
    /// A configuration tied to no file, read from text of the file format.
    std::shared_ptr<Config> createConfigFromString(const std::string &data);
    /// Null for text that is not a valid SIP address.
    std::shared_ptr<Address> createAddress(const std::string &address);
    std::shared_ptr<AuthInfo> createAuthInfo(const std::string &username, const std::string &userid,
                                             const std::string &passwd, const std::string &ha1,
                                             const std::string &realm, const std::string &domain);
    std::shared_ptr<AuthInfo> createAuthInfo(const std::string &username, const std::string &userid,
                                             const std::string &passwd, const std::string &ha1,
                                             const std::string &realm, const std::string &domain,
                                             const std::string &algorithm);
    std::shared_ptr<BearerToken> createBearerToken(const std::string &token, int64_t expirationTime);
    /// A phone number with its label ("work", "home"... or empty) for a contact (vcard.cc).
    std::shared_ptr<FriendPhoneNumber> createFriendPhoneNumber(const std::string &phoneNumber,
                                                               const std::string &label);
    /// A new video source descriptor of type Unknown (video_device.cc).
    std::shared_ptr<VideoSourceDescriptor> createVideoSourceDescriptor();
    /// An empty error record (protocol "SIP", no reason, code 0) for ErrorInfo::set.
    std::shared_ptr<ErrorInfo> createErrorInfo();

    /// A content for the file at the path (a regular file): its name, size, and a type from its suffix
    /// (application/octet-stream when unknown); null when there is no such file (chat.cc).
    std::shared_ptr<Content> createContentFromFile(const std::string &path);
    /// A meeting read from an iCalendar content (text/calendar, RFC 5545, one event with a conference address);
    /// null, logged, for a content that is not one (features/conference/icalendar.cc).
    std::shared_ptr<ConferenceInfo> createConferenceInfoFromIcalendarContent(const std::shared_ptr<Content> &content);
    /// A new, empty meeting (no date: -1; state New).
    std::shared_ptr<ConferenceInfo> createConferenceInfo();
    /// A participant of a meeting with the address (role Speaker); null for a null address.
    std::shared_ptr<ParticipantInfo> createParticipantInfo(const std::shared_ptr<const Address> &address);
    /// Every country's numbering plan, in order of country name (dial_plan.cc).
    std::list<std::shared_ptr<DialPlan>> getDialPlans() const;

    /// Folder of databases and other data ("" selects the default, ~/.local/share/talvio).
    void setDataDir(const std::string &path);
    std::string getDataDir() const;
    void setConfigDir(const std::string &path);
    std::string getConfigDir() const;
    void setDownloadDir(const std::string &path);
    std::string getDownloadDir() const;
    void setMspluginsDir(const std::string &path);
    std::string getMspluginsDir() const;
    void setTopResourcesDir(const std::string &path);
    std::string getTopResourcesDir() const;
    std::string getSoundResourcesDir() const;
    std::string getRingResourcesDir() const;

private:
    mutable std::mutex mMutex;
    std::string mDataDir, mConfigDir, mDownloadDir, mMspluginsDir, mTopResourcesDir;
};

} // namespace talvio
