#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/account.hh"
#include "talvio/enums.hh"

#include <QObject>
#include <QString>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace talvio {
class ConferenceInfo;
class ChatRoom;
class MessageWaitingIndication;
class Address;
class DialPlan;
} // namespace talvio

// Values kept beside an account for the whole process: they survive the models made for it.
struct AccountUserData {
    int voicemailCount = 0;
    bool showMwi = false;
};

// The SIP-core-thread model of one SIP account: listener of the account, its parameters and presence.
class AccountModel : public Listener<talvio::Account, talvio::AccountListener>,
                     public talvio::AccountListener,
                     public AbstractObject {
    Q_OBJECT
public:
    explicit AccountModel(const std::shared_ptr<talvio::Account> &account);
    ~AccountModel();

    // Registers the model as the account's listener (the same object, held by the caller's shared pointer).
    void setSelf(const std::shared_ptr<talvio::AccountListener> &self) { setListener(self); }
    std::shared_ptr<talvio::Account> getMonitor() const { return mMonitor; }

    // talvio::AccountListener
    void onRegistrationStateChanged(const std::shared_ptr<talvio::Account> &account, talvio::RegistrationState state,
                                    const std::string &message) override;
    void onMessageWaitingIndicationChanged(const std::shared_ptr<talvio::Account> &account,
                                           const std::shared_ptr<const talvio::MessageWaitingIndication> &mwi) override;
    void onConferenceInformationUpdated(const std::shared_ptr<talvio::Account> &account,
                                        const std::list<std::shared_ptr<talvio::ConferenceInfo>> &infos) override;
    void onPresencePublished(const std::shared_ptr<talvio::Account> &account, bool accepted,
                             const std::string &reason) override;
    void onDefaultAccountChanged();

    void setDefault();
    void removeAccount();
    void refreshUnreadNotifications();
    void resetMissedCallsCount();
    int getMissedCallsCount() const;
    int getUnreadMessagesCount() const;
    std::list<std::shared_ptr<talvio::ChatRoom>> getChatRooms() const;
    int getVoicemailCount() const;
    bool getShowMwi() const;

    static std::shared_ptr<AccountUserData> getUserData(const std::shared_ptr<talvio::Account> &account);
    static void setUserData(const std::shared_ptr<talvio::Account> &account,
                            const std::shared_ptr<AccountUserData> &data);
    static void removeUserData(const std::shared_ptr<talvio::Account> &account);

    // Parameters (clone-edit-apply; a change signal is emitted only when the account took the new parameters).
    QString getRegistrarUri() const;
    void setRegistrarUri(QString value);
    talvio::TransportType getTransport() const;
    void setTransport(talvio::TransportType value, bool apply);
    QString getOutboundProxyUri() const;
    void setOutboundProxyUri(QString value);
    bool getOutboundProxyEnabled() const;
    void setOutboundProxyEnabled(bool value);
    QString getStunServer() const;
    void setStunServer(QString value);
    bool getIceEnabled() const;
    void setIceEnabled(bool value);
    bool getAvpfEnabled() const;
    void setAvpfEnabled(bool value);
    bool getBundleModeEnabled() const;
    void setBundleModeEnabled(bool value);
    int getExpire() const;
    void setExpire(int value);
    QString getConferenceFactoryAddress() const;
    void setConferenceFactoryAddress(QString value);
    QString getAudioVideoConferenceFactoryAddress() const;
    void setAudioVideoConferenceFactoryAddress(QString value);
    QString getLimeServerUrl() const;
    void setLimeServerUrl(QString value);
    QString getCcmpServerUrl() const;
    void setCcmpServerUrl(QString value);
    QString getMwiServerAddress() const;
    void setMwiServerAddress(QString value);
    QString getVoicemailAddress() const;
    void setVoicemailAddress(QString value);
    void setDialPlan(int index);
    static QString dialPlanAsString(const std::shared_ptr<talvio::DialPlan> &dialPlan);
    void setDisplayName(QString displayName);
    void setPictureUri(QString uri);
    void setRegisterEnabled(bool value);
    bool getNotificationsAllowed();
    void setNotificationsAllowed(bool value);
    bool getForwardToVoicemailInDndPresence();
    TalvioEnums::Presence getPresence();
    // SIP-core thread: whether do-not-disturb is in force for the call: the application's own switch, or the
    // do-not-disturb presence of the account it came to (the default account when no account is its own).
    static bool doNotDisturbFor(const std::shared_ptr<talvio::Call> &call);
    void setPresence(TalvioEnums::Presence presence, bool userInitiated, bool resetToAuto, QString note);

    std::string getConfigAccountUiSection();
    // Writes the SIP core's configuration file, which holds the account, now (atomically: a temporary file renamed
    // over it), so that a saved account outlives an abnormal end of the program. False, and told through
    // setValueFailed, when it could not be written.
    bool saveConfiguration();
    // "proxy_<position in the core's account list>", or "account" when the account is not in the list.
    static std::string getAccountConfigSection(const std::shared_ptr<talvio::Account> &account);

    // Texts of the failures, translated when the catalogue has them.
    static QString tr2(const char *id, const char *english);

signals:
    void registrationStateChanged(const std::shared_ptr<talvio::Account> &account, talvio::RegistrationState state,
                                  const std::string &message);
    void conferenceInformationUpdated(const std::shared_ptr<talvio::Account> &account,
                                      const std::list<std::shared_ptr<talvio::ConferenceInfo>> &infos);
    void defaultAccountChanged(bool isDefault);
    void pictureUriChanged(QString uri);
    void unreadNotificationsChanged(int unreadMessagesCount, int unreadCallsCount);
    void displayNameChanged(QString displayName);
    void dialPlanChanged(int index);
    void registerEnabledChanged(bool enabled);
    void notificationsAllowedChanged(bool value);
    void mwiServerAddressChanged(QString value);
    void transportChanged(talvio::TransportType value);
    void registrarUriChanged(QString value);
    void outboundProxyUriChanged(QString value);
    void outboundProxyEnabledChanged(bool value);
    void stunServerChanged(QString value);
    void iceEnabledChanged(bool value);
    void avpfEnabledChanged(bool value);
    void bundleModeEnabledChanged(bool value);
    void expireChanged(int value);
    void conferenceFactoryAddressChanged(QString value);
    void audioVideoConferenceFactoryAddressChanged(QString value);
    void limeServerUrlChanged(QString value);
    void removed();
    void voicemailCountChanged(int count);
    void showMwiChanged(bool show);
    void voicemailAddressChanged(QString value);
    void presenceChanged(TalvioEnums::Presence presence, bool userInitiated);
    // A publication was refused, so its note was not kept: the note stored is still savedNote.
    void presenceNoteRefused(QString refusedNote, QString savedNote);
    // The server answered the publication of the presence: taken, or refused for the reason.
    void presencePublished(bool accepted, QString reason);
    void ccmpServerUrlChanged(QString value);
    void setValueFailed(QString errorMessage);

private:
    std::shared_ptr<talvio::AccountParams> cloneParams() const;
    bool apply(const std::shared_ptr<talvio::AccountParams> &params);
    void finishRemoval();
    // Parses an address text: empty text gives no address (when allowed); ok is false for an unreadable text.
    std::shared_ptr<talvio::Address> parseAddress(const QString &text, bool emptyAllowed, bool &ok) const;
    void reportFailure(const char *id, const char *english, const char *logText, const QString &value);
    // A change applied at once, without the account page's Save: written to the configuration file now (a file
    // that cannot be written is told by the SIP core's model).
    static void saveApplied();

    bool toRemove = false;
    // Keyed without owning the account: an account that goes without a removal through this model (provisioning
    // replaces the accounts) is not kept alive by its voicemail counts; expired entries go at the next write.
    static std::map<std::weak_ptr<talvio::Account>, std::shared_ptr<AccountUserData>,
                    std::owner_less<std::weak_ptr<talvio::Account>>>
            mUserData;

    DECLARE_ABSTRACT_OBJECT
};
