// The media encryption of calls: SDES keys in the session descriptions (RFC 4568), ZRTP (RFC 6189, a=zrtp-hash of
// RFC 6189 8.1) and DTLS-SRTP (RFC 5763, RFC 5764: a=fingerprint, a=setup), the short authentication string the
// users compare, and the end of a call whose media cannot be protected as agreed.
#include "base/text.hh"
#include "features/calls/call_private.hh"
#include "media/audio_session.hh"
#include "media/dtls_srtp.hh"
#include "media/key_exchange.hh"
#include "media/srtp_context.hh"
#include "media/zrtp_cache.hh"
#include "media/zrtp_exchange.hh"
#include "talvio/address.hh"
#include "talvio/call_stats.hh"
#include "talvio/config.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <functional>
#include <sstream>

namespace talvio {

namespace {

// The value of the first attribute of that name on the media line, else at the session level ("" when none).
std::string attribute(const SdpMedia &media, const std::string &name, const SessionDescription *session = nullptr) {
    for (const auto &[key, value] : media.attributes)
        if (toLower(key) == name) return value;
    if (session)
        for (const auto &[key, value] : session->attributes)
            if (toLower(key) == name) return value;
    return {};
}

bool hasAttribute(const SdpMedia &media, const std::string &name) {
    return std::any_of(media.attributes.begin(), media.attributes.end(),
                       [&](const auto &a) { return toLower(a.first) == name; });
}

bool dtlsProfile(const std::string &proto) { return proto.find("TLS") != std::string::npos; }
bool secureProfile(const std::string &proto) { return callsSecureProfile(proto); }

// a=zrtp-hash of a version we speak (1.1x), on a line whose profile leaves the keys to the media path.
bool zrtpOffered(const SdpMedia &media) {
    const std::string hash = attribute(media, "zrtp-hash");
    return !hash.empty() && hash.rfind("1.1", 0) == 0 && !secureProfile(media.proto);
}

// An offer over DTLS that can be answered: a fingerprint we can check, a role we can take.
bool dtlsUsable(const SessionDescription &description, const SdpMedia &media) {
    const std::string setup = toLower(attribute(media, "setup", &description));
    return dtlsFingerprintUsable(attribute(media, "fingerprint", &description)) && setup != "holdconn";
}

// The algorithms of the configuration ("[sip] zrtp_hashes" and the others: ZRTP names separated by commas, in order
// of preference); a list without a name we know keeps the defaults. Post-quantum key agreements are none of ours.
template <class T> void readList(const Config &config, const char *key, std::vector<T> &list) {
    std::vector<T> out;
    for (const auto &name : config.getStringList("sip", key, {})) {
        T value;
        if (zrtpParse(name, value) && std::find(out.begin(), out.end(), value) == out.end())
            out.push_back(value);
        else
            log::warning(std::string("ZRTP: [sip] ") + key + " names an algorithm this build has not: " + name);
    }
    if (!out.empty()) list = out;
}

ZrtpChoices zrtpSettings(const Config &config) {
    ZrtpChoices settings;
    readList(config, "zrtp_hashes", settings.hashes);
    readList(config, "zrtp_ciphers", settings.ciphers);
    readList(config, "zrtp_auth_tags", settings.authTags);
    readList(config, "zrtp_key_agreements", settings.keyAgreements);
    readList(config, "zrtp_sas_types", settings.sasTypes);
    // AES-256 needs the 256-bit suites of libsrtp2.
    settings.ciphers.erase(
            std::remove_if(settings.ciphers.begin(), settings.ciphers.end(),
                           [](ZrtpCipher c) { return !srtpSuiteSupported(zrtpSrtpSuite(c, ZrtpAuthTag::Hs80)); }),
            settings.ciphers.end());
    if (settings.ciphers.empty()) settings.ciphers.push_back(ZrtpCipher::Aes1);
    return settings;
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// The core's cache and certificate

std::shared_ptr<ZrtpCache> callsZrtpCache(Core::Private &d, Core &core) {
    if (!d.callRegistry) d.callRegistry = std::make_shared<CallRegistry>();
    auto &cache = d.callRegistry->zrtpCache;
    const std::string path = core.getZrtpSecretsFile();
    if (!cache || cache->path() != path) {
        if (cache) cache->save();
        if (path.empty())
            log::warning("ZRTP: no secrets file (Core::setZrtpSecretsFile): the secrets shared with peers and their "
                         "verification last until the core stops");
        cache = std::make_shared<ZrtpCache>(path);
    }
    return cache;
}

std::shared_ptr<DtlsIdentity> callsDtlsIdentity(Core::Private &d) {
    if (!d.callRegistry) d.callRegistry = std::make_shared<CallRegistry>();
    auto &identity = d.callRegistry->dtlsIdentity;
    if (!identity) {
        identity = DtlsIdentity::create();
        if (!identity) log::error("DTLS-SRTP: no certificate could be made");
    }
    return identity;
}

void callsSaveZrtpCache(Core::Private &d) {
    if (d.callRegistry && d.callRegistry->zrtpCache) d.callRegistry->zrtpCache->save();
}

// ------------------------------------------------------------------------------------------------------------
// What the descriptions say

bool callsSecureProfile(const std::string &proto) { return proto.find("SAVP") != std::string::npos; }

bool callsKeysInMediaPath(const SdpMedia &media) { return dtlsProfile(media.proto) || zrtpOffered(media); }

bool callsUsableCrypto(const SdpMedia &media, CryptoLine &out) {
    for (const auto &[name, value] : media.attributes) {
        if (toLower(name) != "crypto") continue;
        std::istringstream in(value);
        CryptoLine line;
        std::string keyParams;
        if (!(in >> line.tag >> line.suite >> keyParams) || !srtpSuiteSupported(line.suite)) continue;
        if (keyParams.rfind("inline:", 0) != 0 || keyParams.find(';') != std::string::npos) continue;
        std::string key = keyParams.substr(7);
        const auto bar = key.find('|');
        if (bar != std::string::npos) {
            // A lifetime may follow; a master key identifier ("1:4") cannot be used.
            if (key.find(':', bar) != std::string::npos) continue;
            key.resize(bar);
        }
        if (key.empty()) continue;
        line.key = key;
        out = line;
        return true;
    }
    return false;
}

std::string callsEncryptionProblem(Core &core, const SessionDescription &description, const SdpMedia &audio) {
    CryptoLine crypto;
    const bool haveCrypto = callsUsableCrypto(audio, crypto);
    const bool dtls = dtlsProfile(audio.proto);
    if (dtls && !dtlsUsable(description, audio)) return "no usable DTLS-SRTP fingerprint or role";
    if (secureProfile(audio.proto) && !dtls && !haveCrypto) return "no usable SRTP crypto suite";
    if (core.isMediaEncryptionMandatory() && !haveCrypto && !dtls && !zrtpOffered(audio))
        return "media encryption is mandatory";
    return {};
}

MediaEncryption callsOfferedEncryption(const std::string &sdp) {
    SessionDescription description;
    std::string reason;
    if (sdp.empty() || !parseSdp(sdp, description, reason)) return MediaEncryption::None;
    const SdpMedia &audio = *description.audio();
    CryptoLine crypto;
    if (dtlsProfile(audio.proto)) return MediaEncryption::Dtls;
    if (zrtpOffered(audio)) return MediaEncryption::Zrtp;
    if (callsUsableCrypto(audio, crypto)) return MediaEncryption::Srtp;
    return MediaEncryption::None;
}

std::string callsRequiredEncryptionProblem(Core &core, const std::string &sdp) {
    if (!core.isMediaEncryptionMandatory()) return {};
    // The encryption chosen for the core's calls, when it is one whose keys never travel in the SIP messages, is
    // what a new call must use: SDES keys or plain RTP from the caller are not taken instead.
    const MediaEncryption required = core.getMediaEncryption();
    if (required != MediaEncryption::Zrtp && required != MediaEncryption::Dtls) return {};
    if (callsOfferedEncryption(sdp) == required) return {};
    return std::string(required == MediaEncryption::Zrtp ? "ZRTP" : "DTLS-SRTP") +
           " is mandatory and the offer does not use it";
}

void Call::Private::offerEncryption(SdpMedia &audio) {
    auto c = core.lock();
    if (!c || !cd) return;
    const MediaEncryption asked = params ? params->getMediaEncryption() : MediaEncryption::None;
    const bool mandatory = srtpMandatory();
    auto offerSdes = [&] {
        int tag = 1;
        for (const auto &suite : srtpSuites())
            audio.attributes.emplace_back("crypto", std::to_string(tag++) + " " + suite + " inline:" + srtpKey(suite));
    };
    if (asked == MediaEncryption::Dtls) {
        if (!dtls || dtlsSetup.empty()) {
            // The DTLS profile itself: a peer without it refuses the offer.
            if (auto identity = callsDtlsIdentity(*cd)) {
                audio.proto = "UDP/TLS/RTP/SAVP";
                audio.attributes.emplace_back("fingerprint", identity->fingerprint());
                audio.attributes.emplace_back("setup", "actpass");
                return;
            }
            log::warning("Call: DTLS-SRTP cannot be offered without a certificate; SDES keys are offered instead");
        } else {
            // A new offer of a call whose association stands keeps it: our fingerprint and role.
            audio.proto = "UDP/TLS/RTP/SAVP";
            audio.attributes.emplace_back("fingerprint", callsDtlsIdentity(*cd)->fingerprint());
            audio.attributes.emplace_back("setup", dtlsSetup);
            return;
        }
    }
    if (asked == MediaEncryption::Zrtp) {
        if (!zrtp) {
            if (auto cache = callsZrtpCache(*cd, *c))
                zrtp = std::make_shared<ZrtpExchange>(cache, zrtpSettings(*cd->config), dir == Dir::Outgoing);
        }
        if (zrtp) {
            audio.attributes.emplace_back("zrtp-hash", zrtp->helloHash());
            // SDES keys beside, for a peer without ZRTP; not when ZRTP is what the core requires.
            if (!mandatory && negotiated != MediaEncryption::Zrtp) offerSdes();
            return;
        }
    }
    // SDES keys: required (RTP/SAVP) when encryption is mandatory, else offered beside plain RTP for the peers that
    // take them.
    if (asked != MediaEncryption::None || mandatory) {
        if (mandatory) audio.proto = "RTP/SAVP";
        offerSdes();
    }
}

void Call::Private::answerEncryption(const SessionDescription &offer, const SdpMedia &theirs, SdpMedia &audio) {
    auto c = core.lock();
    if (!c || !cd) return;
    if (dtlsProfile(theirs.proto) && dtlsUsable(offer, theirs)) {
        if (auto identity = callsDtlsIdentity(*cd)) {
            // The answerer takes the active role unless the offerer already did (RFC 5763, 5); a call whose
            // association stands keeps its role.
            if (dtlsSetup.empty() || !dtls) {
                const std::string setup = toLower(attribute(theirs, "setup", &offer));
                dtlsSetup = setup == "active" ? "passive" : "active";
            }
            audio.attributes.emplace_back("fingerprint", identity->fingerprint());
            audio.attributes.emplace_back("setup", dtlsSetup);
        }
        return;
    }
    if (zrtpOffered(theirs)) {
        if (!zrtp)
            if (auto cache = callsZrtpCache(*cd, *c))
                zrtp = std::make_shared<ZrtpExchange>(cache, zrtpSettings(*cd->config), dir == Dir::Outgoing);
        if (zrtp) {
            audio.attributes.emplace_back("zrtp-hash", zrtp->helloHash());
            return;
        }
    }
    // The peer's SDES keys are taken whenever it offers keys we can use: our key for its suite and tag.
    if (CryptoLine crypto; callsUsableCrypto(theirs, crypto))
        audio.attributes.emplace_back("crypto", crypto.tag + " " + crypto.suite + " inline:" + srtpKey(crypto.suite));
}

bool Call::Private::setUpEncryption(const SessionDescription &peer, const SdpMedia &audio, StreamSettings &settings) {
    auto c = core.lock();
    if (!c || !cd || !rtp) return false;
    const MediaEncryption asked = params ? params->getMediaEncryption() : MediaEncryption::None;
    const bool mandatory = srtpMandatory();
    const MediaEncryption before = negotiated;
    MediaEncryption chosen = MediaEncryption::None;
    CryptoLine crypto;
    if (zrtp && zrtpOffered(audio)) {
        chosen = MediaEncryption::Zrtp;
    } else if (dtlsProfile(audio.proto) && dtlsUsable(peer, audio) && callsDtlsIdentity(*cd)) {
        chosen = MediaEncryption::Dtls;
    } else if (callsUsableCrypto(audio, crypto)) {
        chosen = MediaEncryption::Srtp;
    }
    // What the call cannot take: no protection when it is required, a profile whose keys we cannot read, ZRTP or
    // DTLS-SRTP required and the peer without them, and less protection than the call already had.
    std::string problem;
    if (chosen == MediaEncryption::None && (mandatory || secureProfile(audio.proto)))
        problem = "media encryption is mandatory";
    else if (mandatory && (asked == MediaEncryption::Zrtp || asked == MediaEncryption::Dtls) && chosen != asked)
        problem = std::string(asked == MediaEncryption::Zrtp ? "ZRTP" : "DTLS-SRTP") +
                  " is mandatory and the peer does not take it";
    else if ((before == MediaEncryption::Zrtp || before == MediaEncryption::Dtls) && chosen != before)
        problem = "the peer dropped the media encryption of the call";
    if (!problem.empty()) {
        log::warning("Call: " + problem);
        mediaProblem = problem;
        if (before != MediaEncryption::None) encryptionFailure = problem; // a running call ends (watchEncryption)
        return false;
    }
    negotiated = chosen;
    switch (chosen) {
        case MediaEncryption::Srtp:
            settings.srtpSuite = crypto.suite;
            settings.srtpSendKey = srtpKey(crypto.suite);
            settings.srtpReceiveKey = crypto.key;
            reportMasterKeys(settings.srtpSendKey, settings.srtpReceiveKey);
            break;
        case MediaEncryption::Zrtp:
            if (before != MediaEncryption::Zrtp) {
                zrtp->setPeerHelloHash(attribute(audio, "zrtp-hash"));
                rtp->setKeyExchange(zrtp);
            }
            break;
        case MediaEncryption::Dtls:
            if (!dtls) {
                // Our role: the one we answered with, or the opposite of the one the answer took (an answer
                // without a=setup is active, RFC 4145).
                if (dtlsSetup.empty()) {
                    const std::string theirs = toLower(attribute(audio, "setup", &peer));
                    dtlsSetup = theirs == "passive" ? "active" : "passive";
                }
                const bool separateRtcp = !hasAttribute(audio, "rtcp-mux");
                dtls = std::make_shared<DtlsSrtp>(callsDtlsIdentity(*cd), dtlsSetup == "active",
                                                  attribute(audio, "fingerprint", &peer), separateRtcp);
                rtp->setKeyExchange(dtls);
            }
            break;
        default:
            break;
    }
    return true;
}

MediaEncryption Call::Private::audioEncryption() const {
    switch (negotiated) {
        case MediaEncryption::Srtp:
            return MediaEncryption::Srtp;
        case MediaEncryption::Zrtp:
            return zrtp && zrtp->status().state == ZrtpStatus::State::Secure ? MediaEncryption::Zrtp
                                                                             : MediaEncryption::None;
        case MediaEncryption::Dtls:
            return dtls && dtls->status().state == DtlsSrtp::Status::State::Secure ? MediaEncryption::Dtls
                                                                                   : MediaEncryption::None;
        default:
            return MediaEncryption::None;
    }
}

MediaEncryption Call::Private::currentEncryption() const {
    // The call is as safe as its weakest stream. The video's keys come from SDES, in the session description: while
    // video runs, a call whose sound is keyed by ZRTP or DTLS-SRTP is no more than SDES, and its short authentication
    // string proves nothing about the video.
    const MediaEncryption audio = audioEncryption();
    if (!videoRunning || audio == MediaEncryption::None) return audio;
    if (videoEncryption == MediaEncryption::None) return MediaEncryption::None;
    return MediaEncryption::Srtp;
}

namespace {
// How much a protection is worth: none, keys in the descriptions, keys agreed in the media path.
int protectionRank(MediaEncryption encryption) {
    switch (encryption) {
        case MediaEncryption::Srtp:
            return 1;
        case MediaEncryption::Zrtp:
        case MediaEncryption::Dtls:
            return 2;
        default:
            return 0;
    }
}
} // namespace

void Call::Private::reportEncryption() {
    const MediaEncryption current = currentEncryption();
    if (currentParams) currentParams->setMediaEncryption(current);
    if (current == encryptionReported) return;
    const bool downgraded = protectionRank(current) < protectionRank(encryptionReported);
    encryptionReported = current;
    auto call = self.lock();
    if (!call || !cd) return;
    if (downgraded) {
        log::message("Call: the call's media protection went down");
        tell([](CallListener &l, const std::shared_ptr<Call> &subject) { l.onSecurityLevelDowngraded(subject); });
    }
    const bool on = current != MediaEncryption::None;
    const std::string token = current == MediaEncryption::Zrtp ? zrtp->status().sas : std::string();
    tell([on, token](CallListener &l, const std::shared_ptr<Call> &subject) {
        l.onEncryptionChanged(subject, on, token);
    });
    cd->notify([call, on, token](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onCallEncryptionChanged(core, call, on, token);
    });
}

void Call::Private::reportMasterKeys(const std::string &sendKey, const std::string &receiveKey) {
    // Only a digest of what was told is kept, to tell a change: the keys themselves stay with the stream.
    const size_t send = std::hash<std::string>{}(sendKey), receive = std::hash<std::string>{}(receiveKey);
    if (!sendKey.empty() && send != sendKeyReported) {
        sendKeyReported = send;
        tell([sendKey](CallListener &l, const std::shared_ptr<Call> &subject) {
            l.onSendMasterKeyChanged(subject, sendKey);
        });
    }
    if (!receiveKey.empty() && receive != receiveKeyReported) {
        receiveKeyReported = receive;
        tell([receiveKey](CallListener &l, const std::shared_ptr<Call> &subject) {
            l.onReceiveMasterKeyChanged(subject, receiveKey);
        });
    }
}

void Call::Private::watchEncryption() {
    if (callEnded(state)) return;
    if (!encryptionFailure.empty()) return endForEncryption(encryptionFailure);
    if (rtp && (negotiated == MediaEncryption::Zrtp || negotiated == MediaEncryption::Dtls)) {
        SrtpKeys keys;
        if (rtp->takeAgreedKeys(keys)) reportMasterKeys(keys.sendKey, keys.receiveKey);
    }
    if (zrtp && negotiated == MediaEncryption::Zrtp) {
        const ZrtpStatus status = zrtp->status();
        if (status.version != zrtpReported) {
            zrtpReported = status.version;
            if (status.state == ZrtpStatus::State::Secure) {
                audioStats->setZrtpAlgorithms(status.cipher, status.keyAgreement, status.hash, status.authTag,
                                              status.sasType);
                bindZrtpPeer(false, false);
                reportEncryption();
            } else if (status.state == ZrtpStatus::State::Failed || status.state == ZrtpStatus::State::NoPeer) {
                // The peer announced ZRTP: its media are not taken in the clear instead.
                return endForEncryption("ZRTP failed: " + status.error);
            }
        }
    }
    if (dtls && negotiated == MediaEncryption::Dtls) {
        const DtlsSrtp::Status status = dtls->status();
        if (status.version != dtlsReported) {
            dtlsReported = status.version;
            if (status.state == DtlsSrtp::Status::State::Secure)
                reportEncryption();
            else if (status.state == DtlsSrtp::Status::State::Failed)
                return endForEncryption("DTLS-SRTP failed: " + status.error);
        }
    }
}

std::string callsDeviceKey(const Address &address) {
    std::string host = toLower(address.getDomain());
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    const int port = address.getPort() ? address.getPort() : (address.getSecure() ? 5061 : 5060);
    return address.getUsername() + "@" + host + ":" + std::to_string(port);
}

// The peer reached at an address is the one of the agreed ZID (Friend::getDevices). Only what we know binds it: the
// address we called (secure call placed by us), or the code the user compared with the peer (checked). The From of
// an incoming call is the caller's claim: it binds nothing unless the user confirms the code of that call, and a
// refused code clears the trust of that address and ZID only.
void Call::Private::bindZrtpPeer(bool checked, bool verified) {
    auto c = core.lock();
    auto call = self.lock();
    if (!c || !cd || !call || !zrtp) return;
    auto remote = call->getRemoteAddress();
    const Bytes peer = zrtp->peerZid();
    if (!remote || peer.empty()) return;
    auto cache = callsZrtpCache(*cd, *c);
    if (!cache) return;
    const std::string key = callsDeviceKey(*remote);
    if (!checked) {
        if (dir == Dir::Outgoing) cache->bindAddress(key, peer);
        return;
    }
    if (verified) cache->bindAddress(key, peer);
    cache->setAddressVerified(key, peer, verified);
}

void Call::Private::endForEncryption(const std::string &why) {
    encryptionFailure.clear();
    if (callEnded(state) || !nh) return;
    log::warning("Call: the call ends, its media cannot be protected: " + why);
    reason = Reason::NotAcceptable;
    failureStatus = 488;
    terminatedHere = true;
    log->setErrorInfo("488 " + why);
    sendEnd("SIP;cause=488;text=\"" + quotableCopy(why) + "\"", callsWarning(localIp, why));
    setState(State::Error, "Media encryption failed: " + why);
}

// ------------------------------------------------------------------------------------------------------------
// The short authentication string

std::string Call::getLocalAuthenticationToken() const {
    if (d->currentEncryption() != MediaEncryption::Zrtp) return {};
    return d->zrtp->status().localToken;
}

std::list<std::string> Call::getRemoteAuthenticationTokens() const {
    if (d->currentEncryption() != MediaEncryption::Zrtp) return {};
    const ZrtpStatus status = d->zrtp->status();
    return {status.remoteChoices.begin(), status.remoteChoices.end()};
}

bool Call::checkAuthenticationTokenSelected(const std::string &token) {
    if (!d->zrtp || d->negotiated != MediaEncryption::Zrtp) {
        log::warning("Call: no short authentication string to check: the call has no ZRTP");
        return false;
    }
    const ZrtpStatus status = d->zrtp->status();
    if (status.state != ZrtpStatus::State::Secure) {
        log::warning("Call: no short authentication string to check yet: the ZRTP keys are not agreed");
        return false;
    }
    if (d->currentEncryption() != MediaEncryption::Zrtp) {
        log::warning("Call: no short authentication string to check while the video's keys come from the session "
                     "description");
        return false;
    }
    const bool verified = !token.empty() && token == status.remoteToken;
    d->zrtp->setSasVerified(verified);
    d->bindZrtpPeer(true, verified);
    log::message(std::string("Call: the short authentication string was ") +
                 (verified ? "verified with the peer" : "refused: the peer is not verified"));
    d->tell([verified](CallListener &l, const std::shared_ptr<Call> &call) {
        l.onAuthenticationTokenVerified(call, verified);
    });
    return true;
}

bool Call::getAuthenticationTokenVerified() const {
    return d->currentEncryption() == MediaEncryption::Zrtp && d->zrtp->status().verified;
}

void Call::skipZrtpAuthentication() {
    if (!d->zrtp || d->negotiated != MediaEncryption::Zrtp) return;
    log::message("Call: the short authentication string check is left for later; the peer stays unverified");
}

bool Call::getZrtpCacheMismatchFlag() const {
    if (!d->zrtp || d->negotiated != MediaEncryption::Zrtp) return false;
    return d->zrtp->status().mismatch;
}

} // namespace talvio
