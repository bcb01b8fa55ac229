#pragma once
// A conference server for the tests, kept in the test tree and never shipped: a focus written with the SIP stack on
// 127.0.0.1 that speaks to the cores as any conference server would. It has a chat conference factory (an INVITE with
// the participants as a resource list makes a chat room, whose participants it invites), an audio/video conference
// factory (an INVITE with a session description makes a conference and joins its caller; one with an iCalendar
// books a meeting), and the conferences themselves: calls joined with their sound mixed by the library's conference
// mixer (each member hears the others) and their VP8 video composed by the library's video mixer (each member is
// sent a grid of the others; with forwardVideo, each member is also sent each other member's own pictures on a video
// line of its own, labelled (RFC 4574) as the document's media entry of that member names it, offered again by
// re-INVITE as members come and go: decoded and encoded again, not relayed packet by packet), the conference event
// package (RFC 4575) with the participants, their administrator rights, devices, muting, the active speaker and the
// device that shares its screen, requests of administrators (REFER: add, remove with method=BYE, admin=1/0; an INVITE
// with a Subject), and the messages of chat rooms and conferences (whose chat the available media list) relayed to
// the other members with their delivery and display notifications to the sender only.
// It runs on the test thread: step() drives it.

#include "base/xml_config.hh"
#include "common/LoopbackHttpServer.hpp"
#include "common/SofiaPeer.hpp"
#include "features/chat/cpim.hh"
#include "features/conference/conference_event.hh"
#include "features/conference/icalendar.hh"
#include "media/audio_session.hh"
#include "media/conference_mixer.hh"
#include "media/video_mixer.hh"
#include "media/video_session.hh"
#include "media/video_source.hh"
#include "sip/sdp.hh"
#include "talvio/address.hh"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su_tag_io.h>

namespace focus_test {

// An address's key: its URI without parameters.
inline std::string keyOf(const std::string &text) { return talvio::ConferenceRoster::keyOf(text); }

inline std::string urlText(const url_t *url) {
    if (!url) return {};
    char buffer[1024];
    url_e(buffer, sizeof buffer, url);
    return buffer;
}

class Focus : public sofiapeer::Peer {
public:
    // The streams that forward a member's pictures to the others: what it sends is handed to each (on its
    // receiving thread).
    struct Fanout {
        std::mutex mutex;
        std::map<std::string, std::weak_ptr<talvio::PushVideoSource>> to; // by receiver device
        void push(const std::shared_ptr<const talvio::VideoFrame> &frame) {
            std::lock_guard lock(mutex);
            for (const auto &[device, source] : to)
                if (auto held = source.lock()) held->push(frame);
        }
    };
    // One other member's pictures sent to a member on a video line of their own (its label names the sender).
    struct Forward {
        std::shared_ptr<talvio::VideoSession> session;
        std::shared_ptr<talvio::PushVideoSource> source;
    };
    struct Member {
        std::string uri;    // the participant
        std::string device; // its device (the contact of its call), "" without call
        bool admin = false;
        nua_handle_t *call = nullptr;
        std::shared_ptr<talvio::AudioSession> audio;
        std::string mixerDevice;
        std::string audioStatus = "sendrecv";
        // Video, when its call has some: what it sends goes into the room's layouts, and it is sent its grid of the
        // others.
        std::shared_ptr<talvio::VideoSession> video;
        int videoId = 0;
        // The label the conference's document gives the stream of its pictures (one per member, kept while it is
        // in the room).
        std::string videoLabel;
        std::shared_ptr<Fanout> fanout = std::make_shared<Fanout>();
        // The others' pictures sent to it, by their label, and the labels of its further video lines in order
        // ("" for a line no longer used: port 0).
        std::map<std::string, Forward> forwards;
        std::vector<std::string> lineLabels;
        int vp8Payload = 96;
        uint64_t sdpVersion = 0;
        bool reofferWanted = false; // its lines changed: offered again once its call is ready
        bool mutedByFocus = false;
        time_t joined = 0;
    };
    struct Subscriber {
        nua_handle_t *nh = nullptr;
        std::string who;
        uint64_t version = 0;
        QElapsedTimer since; // the first NOTIFY goes 50 ms after the answer
        bool first = true;
    };
    struct Room {
        std::string uri, user, subject, keywords = "group";
        bool chat = false;
        bool chatOffered = true; // listed in the available media (messages are relayed all the same)
        std::string organizer;   // of a meeting: who may change or cancel it
        talvio::IcalendarEvent meeting;
        bool cancelled = false;
        std::vector<Member> members;
        std::vector<Subscriber> subscribers;
        std::shared_ptr<talvio::ConferenceMixer> mixer;
        std::shared_ptr<talvio::VideoMixer> videoMixer;
        std::string activeSpeaker, screenSharing;
        int nextVideoLabel = 1;
        Member *find(const std::string &who) {
            for (auto &m : members)
                if (keyOf(m.uri) == keyOf(who)) return &m;
            return nullptr;
        }
    };
    struct Relayed {
        std::string room, from, to, contentType;
    };

    /// Credentials the focus answers challenges with ("" for none): the same password for every user, as the test
    /// registrar has.
    std::string password;
    /// When set, the conference addresses are at this registrar (host:port) and the focus registers them there.
    std::string registrar;
    /// Each REFER and each subject change refused by the focus, and each relayed message.
    int refused = 0;
    /// While above 0, a new subscription is answered 480 with Retry-After: 1 (the focus is out of reach for a
    /// while), and the count goes down.
    int unavailableSubscriptions = 0;
    std::vector<Relayed> relayed;
    std::vector<std::string> referTargets;
    /// While true, a meeting's organizer asking to update or cancel it is refused (503), as a server that cannot
    /// change it then.
    bool refuseMeetingChanges = false;
    /// Send each member the others' pictures on lines of their own besides its grid (off: the grid only).
    bool forwardVideo = false;
    /// Re-INVITEs that offered the members' lines (each answered one counts).
    int reoffersAnswered = 0;
    /// Labels of further video lines put at the end of every re-INVITE of the members' lines, as a misbehaving
    /// focus would (none: only the members' own).
    std::vector<std::string> extraDeviceLabels;
    /// The body of the last answer to such a re-INVITE.
    std::string lastReofferAnswer;
    /// Offers every member with video its lines again.
    void reofferAll() {
        for (auto &[user, room] : rooms)
            for (auto &m : room.members)
                if (m.video && m.call) m.reofferWanted = true;
    }
    /// A re-INVITE of the members' lines is on its way or wanted.
    bool reoffering() const {
        if (!reoffers.empty()) return true;
        for (const auto &[user, room] : rooms)
            for (const auto &m : room.members)
                if (m.reofferWanted && m.call) return true;
        return false;
    }
    std::map<std::string, Room> rooms; // by user part

    bool start() {
        return startPeer(&Focus::callback, this,
                         NUTAG_ALLOW("INVITE, ACK, BYE, CANCEL, OPTIONS, MESSAGE, SUBSCRIBE, "
                                     "NOTIFY, REFER"),
                         NUTAG_ALLOW_EVENTS("conference"), NUTAG_APPL_METHOD("SUBSCRIBE"), NUTAG_APPL_METHOD("REFER"),
                         NUTAG_APPL_METHOD("MESSAGE"), NUTAG_ENABLEMESSAGE(1), NUTAG_ENABLEINVITE(1),
                         NUTAG_AUTOANSWER(0), NUTAG_AUTOALERT(0), NUTAG_MEDIA_ENABLE(0));
    }
    ~Focus() {
        if (mCcmp) mCcmp->stop();
        for (auto &[user, room] : rooms)
            for (auto &m : room.members) {
                if (m.audio) m.audio->stop();
                if (m.video) m.video->stop();
                for (auto &[label, f] : m.forwards)
                    f.session->stop();
            }
        stop();
    }

    std::string host() const { return registrar.empty() ? "127.0.0.1:" + std::to_string(port) : registrar; }
    std::string chatFactory() const { return "sip:chat-factory@" + host(); }
    std::string conferenceFactory() const { return "sip:conference-factory@" + host(); }
    std::string uriOf(const std::string &user) const { return "sip:" + user + "@" + host(); }
    Room *room(const std::string &uri) {
        auto parsed = talvio::Address::parse(uri);
        auto it = parsed ? rooms.find(parsed->getUsername()) : rooms.end();
        return it == rooms.end() ? nullptr : &it->second;
    }
    /// The rooms of chat (or not), in order of creation.
    std::vector<Room *> roomsOf(bool chat) {
        std::vector<Room *> out;
        for (auto &[user, r] : rooms)
            if (r.chat == chat) out.push_back(&r);
        return out;
    }

    /// Serves CCMP (RFC 6503) over HTTP on 127.0.0.1 too: meetings created, updated and deleted as conference
    /// objects. Its address: ccmpUrl().
    bool startCcmp() {
        mCcmp = std::make_unique<loopback::TcpServer>();
        if (mCcmp->port() == 0) return false;
        mCcmp->start([this](int connection) {
            auto exchange = std::make_shared<CcmpExchange>();
            exchange->request = loopback::readHttpRequest(connection).body.toStdString();
            {
                std::unique_lock lock(mCcmpMutex);
                mCcmpQueue.push_back(exchange);
                mCcmpDone.wait_for(lock, std::chrono::seconds(5), [&] { return exchange->done; });
            }
            loopback::sendHttpResponse(connection, "HTTP/1.1", exchange->done ? "200 OK" : "503 Busy", {},
                                       "application/ccmp+xml", QByteArray::fromStdString(exchange->answer));
        });
        return true;
    }
    std::string ccmpUrl() const { return "http://127.0.0.1:" + std::to_string(mCcmp->port()) + "/ccmp"; }
    int ccmpRequests = 0;

    void step() {
        su_root_step(root, 0);
        serveCcmp();
        for (auto &[user, room] : rooms) {
            for (auto &s : room.subscribers)
                if (s.first && s.since.elapsed() >= 50) {
                    s.first = false;
                    notify(room, s);
                }
            if (room.mixer && lastSpeakerCheck.elapsed() > 300) watchSpeaker(room);
            for (auto &m : room.members)
                if (m.reofferWanted && m.call && readyCalls.count(m.call) && !reoffers.count(m.call)) reoffer(room, m);
        }
        if (lastSpeakerCheck.elapsed() > 300) lastSpeakerCheck.restart();
        for (auto it = pendingRegisters.begin(); it != pendingRegisters.end();)
            it = it->second ? pendingRegisters.erase(it) : std::next(it);
    }

    /// Registers the conference user at the registrar (when there is one) and waits for the answer.
    bool registerUser(const std::string &user, const std::function<void()> &waiting) {
        if (registrar.empty()) return true;
        const std::string aor = "sip:" + user + "@" + registrar;
        const std::string contact = "<sip:" + user + "@127.0.0.1:" + std::to_string(port) + ">";
        nua_handle_t *nh = nua_handle(nua, this, SIPTAG_TO_STR(aor.c_str()), SIPTAG_FROM_STR(aor.c_str()), TAG_END());
        registerResult[nh] = 0;
        nua_register(nh, NUTAG_M_USERNAME(user.c_str()), SIPTAG_CONTACT_STR(contact.c_str()),
                     NUTAG_REGISTRAR(("sip:" + registrar).c_str()), SIPTAG_EXPIRES_STR("600"), TAG_END());
        QElapsedTimer t;
        t.start();
        while (registerResult[nh] < 200 && t.elapsed() < 5000) {
            su_root_step(root, 5);
            waiting();
        }
        return registerResult[nh] >= 200 && registerResult[nh] < 300;
    }

    /// The devices of the conference announced: the member muted (or not) by the focus.
    void muteByFocus(Room &room, const std::string &who, bool muted) {
        if (auto *m = room.find(who)) {
            m->mutedByFocus = muted;
            notifyAll(room);
        }
    }
    /// The device that shares its screen ("" for nobody).
    void setScreenSharing(Room &room, const std::string &device) {
        room.screenSharing = device;
        notifyAll(room);
    }
    /// Creates a chat room as if a participant had asked the chat factory (for requests the cores do not make).
    void notifyAll(Room &room) {
        for (auto &s : room.subscribers)
            if (!s.first) notify(room, s);
    }

private:
    struct CcmpExchange {
        std::string request, answer;
        bool done = false;
    };
    std::unique_ptr<loopback::TcpServer> mCcmp;
    std::mutex mCcmpMutex;
    std::condition_variable mCcmpDone;
    std::deque<std::shared_ptr<CcmpExchange>> mCcmpQueue;

    static const talvio::xml::Element *child(const talvio::xml::Element *e, const std::string &name) {
        if (!e) return nullptr;
        for (const auto &c : e->children)
            if (c->name == name) return c.get();
        return nullptr;
    }
    // The requests of the CCMP clients, answered on the focus's thread.
    void serveCcmp() {
        std::unique_lock lock(mCcmpMutex);
        while (!mCcmpQueue.empty()) {
            auto exchange = mCcmpQueue.front();
            mCcmpQueue.pop_front();
            lock.unlock();
            exchange->answer = ccmpAnswer(exchange->request);
            lock.lock();
            exchange->done = true;
            mCcmpDone.notify_all();
        }
    }
    std::string ccmpAnswer(const std::string &request) {
        ++ccmpRequests;
        std::string error;
        auto root = talvio::xml::parse(request, error);
        const auto *r = root ? child(root.get(), "ccmpRequest") : nullptr;
        auto text = [&](const talvio::xml::Element *e) { return e ? e->text : std::string(); };
        const std::string operation = text(child(r, "operation"));
        std::string user = text(child(r, "confUserID"));
        if (user.rfind("xcon-userid:", 0) == 0) user = "sip:" + user.substr(12);
        const std::string object = text(child(r, "confObjID"));
        const auto *info = child(child(r, "confRequest"), "confInfo");
        const auto *description = child(info, "conference-description");
        const std::string calendar = text(child(child(child(description, "conference-time"), "entry"), "base"));
        int code = 200;
        Room *room = nullptr;
        if (operation == "create") {
            room = &newRoom("meeting", false);
            room->organizer = keyOf(user);
            room->subject = text(child(description, "subject"));
            talvio::readIcalendar(calendar, room->meeting, error);
        } else {
            const auto at = object.find('@');
            room = object.rfind("xcon:", 0) == 0 && at != std::string::npos && rooms.count(object.substr(5, at - 5))
                           ? &rooms[object.substr(5, at - 5)]
                           : nullptr;
            if (!room)
                code = 404;
            else if (keyOf(room->organizer) != keyOf(user))
                code = 403;
            else if (operation == "delete")
                room->cancelled = true;
            else if (operation == "update")
                room->subject = text(child(description, "subject"));
            else
                code = 400;
        }
        std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ccmp:ccmpResponse "
                        "xmlns:ccmp=\"urn:ietf:params:xml:ns:xcon-ccmp\" "
                        "xmlns:info=\"urn:ietf:params:xml:ns:conference-info\"><ccmpResponse>";
        x += "<confUserID>" + talvio::xml::escape(user) + "</confUserID>";
        if (room) x += "<confObjID>xcon:" + room->user + "@" + host() + "</confObjID>";
        x += "<operation>" + talvio::xml::escape(operation) + "</operation><response-code>" + std::to_string(code) +
             "</response-code><response-string>" + (code == 200 ? "Success" : "Refused") + "</response-string>";
        if (room && code == 200)
            x += "<ccmp:confResponse><confInfo entity=\"xcon:" + room->user + "@" + host() +
                 "\"><info:conference-description><info:conf-uris><info:entry><info:uri>" + room->uri +
                 "</info:uri></info:entry></info:conf-uris></info:conference-description></confInfo></"
                 "ccmp:confResponse>";
        if (code != 200) ++refused;
        return x + "</ccmpResponse></ccmp:ccmpResponse>";
    }

    int nextRoom = 1;
    std::map<nua_handle_t *, int> registerResult;
    std::map<nua_handle_t *, bool> pendingRegisters;
    QElapsedTimer lastSpeakerCheck = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();

    talvio::ConferenceEventDocument documentOf(const Room &room, uint64_t version) const {
        talvio::ConferenceEventDocument d;
        d.entity = room.uri;
        d.version = version;
        d.subjectGiven = true;
        d.subject = room.subject;
        d.keywordsGiven = room.chat;
        d.keywords = room.keywords;
        // Messages are relayed in every room: a conference offers its chat beside its sound.
        d.availableMediaGiven = true;
        if (room.mixer) d.availableMedia.push_back("audio");
        if (room.videoMixer) d.availableMedia.push_back("video");
        if (room.chatOffered) d.availableMedia.push_back("text");
        d.usersGiven = true;
        if (room.mixer) {
            d.activeSpeakerGiven = d.screenSharingGiven = true;
            d.activeSpeaker = room.activeSpeaker;
            d.screenSharing = room.screenSharing;
        }
        for (const auto &m : room.members) {
            talvio::ConferenceEventDocument::User u;
            u.entity = m.uri;
            u.rolesGiven = true;
            u.roles = {"participant"};
            if (m.admin) u.roles.push_back("admin");
            if (!m.device.empty()) {
                talvio::ConferenceEventDocument::Endpoint e;
                e.entity = m.device;
                e.status = m.mutedByFocus ? "muted-via-focus" : "connected";
                e.joined = m.joined;
                e.media.push_back({"1", "audio", m.audioStatus});
                // A focus that forwards the pictures names the stream of each member's.
                if (m.video) e.media.push_back({"2", "video", "sendrecv", forwardVideo ? m.videoLabel : ""});
                u.endpoints.push_back(e);
            }
            d.users.push_back(u);
        }
        return d;
    }

    void notify(Room &room, Subscriber &s, bool terminated = false) {
        const std::string body = talvio::writeConferenceInfo(documentOf(room, ++s.version));
        nua_notify(s.nh, NUTAG_SUBSTATE(terminated ? nua_substate_terminated : nua_substate_active),
                   SIPTAG_CONTENT_TYPE_STR("application/conference-info+xml"), SIPTAG_PAYLOAD_STR(body.c_str()),
                   TAG_END());
    }

    // The loudest member over the last second is the active speaker (when it speaks at all).
    void watchSpeaker(Room &room) {
        std::string loudest;
        double best = 107000; // about -40 dBFS
        for (const auto &m : room.members)
            if (!m.mixerDevice.empty()) {
                const double level = room.mixer->level(m.mixerDevice);
                if (level > best) {
                    best = level;
                    loudest = m.device;
                }
            }
        if (loudest != room.activeSpeaker) {
            room.activeSpeaker = loudest;
            notifyAll(room);
        }
    }

    Room &newRoom(const std::string &prefix, bool chat) {
        const std::string user = prefix + "-" + std::to_string(nextRoom++);
        Room &r = rooms[user];
        r.user = user;
        r.uri = uriOf(user);
        r.chat = chat;
        if (!chat) {
            r.mixer = talvio::ConferenceMixer::create();
            r.videoMixer = std::make_shared<talvio::VideoMixer>();
        }
        registerUser(user, [] {});
        return r;
    }

    // The conference's address as its focus's Contact (RFC 4579): behind a registrar, the room's user there.
    std::string contactOf(const Room &room) const { return "<" + room.uri + ">;isfocus"; }

    // Invites the participant into the chat room (an INVITE without session, with the participants as a list).
    void inviteToChat(Room &room, const std::string &who) {
        nua_handle_t *nh =
                nua_handle(nua, this, SIPTAG_TO_STR(who.c_str()), SIPTAG_FROM_STR(room.uri.c_str()), TAG_END());
        std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><resource-lists "
                           "xmlns=\"urn:ietf:params:xml:ns:resource-lists\"><list>";
        for (const auto &m : room.members)
            list += "<entry uri=\"" + talvio::xml::escape(m.uri) + "\"/>";
        list += "</list></resource-lists>";
        const std::string contact = contactOf(room);
        byeOnAnswer.insert(nh);
        nua_invite(nh, NUTAG_URL(who.c_str()), SIPTAG_CONTACT_STR(contact.c_str()),
                   SIPTAG_SUBJECT_STR(room.subject.c_str()), SIPTAG_CONTENT_TYPE_STR("application/resource-lists+xml"),
                   SIPTAG_PAYLOAD_STR(list.c_str()), TAG_END());
    }
    std::set<nua_handle_t *> byeOnAnswer;

    // The conference's answer to a call: the focus's contact and our audio (PCMU) on a mixer member.
    bool joinAudio(Room &room, nua_handle_t *nh, const sip_t *sip, const std::string &who) {
        talvio::SessionDescription offer;
        std::string reason;
        const std::string sdp(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
        if (!talvio::parseSdp(sdp, offer, reason) || !offer.audio()) return false;
        const auto *audio = offer.audio();
        const talvio::SdpFormat *pcmu = nullptr;
        for (const auto &f : audio->formats)
            if (f.payload == 0 || f.encoding == "PCMU") pcmu = &f;
        if (!pcmu) return false;
        Member *m = room.find(who);
        if (!m) {
            room.members.push_back({});
            m = &room.members.back();
            m->uri = keyOf(who);
            // A meeting's organizer administers it; a conference made by a call, its caller.
            m->admin = room.organizer.empty() ? room.members.size() == 1 : keyOf(room.organizer) == m->uri;
        }
        m->device = sip->sip_contact ? keyOf(urlText(sip->sip_contact->m_url)) : m->uri;
        // A member whose video line carries a presentation (a=content:slides, RFC 4796) shares its screen; one
        // member at a time.
        bool slides = false;
        if (const auto *video = offer.video(); video && video->port != 0)
            for (const auto &[name, value] : video->attributes)
                if (name == "content" && value.find("slides") != std::string::npos) slides = true;
        if (slides && room.screenSharing.empty()) room.screenSharing = m->device;
        if (!slides && !room.screenSharing.empty() && room.screenSharing == m->device) room.screenSharing.clear();
        m->call = nh;
        m->joined = ::time(nullptr);
        m->audio = std::make_shared<talvio::AudioSession>();
        if (!m->audio->open("127.0.0.1")) return false;
        m->mixerDevice = room.mixer->addMember();
        talvio::StreamSettings s;
        s.remoteIp = offer.connectionOf(*audio);
        s.remotePort = static_cast<int>(audio->port);
        s.payload = pcmu->payload;
        s.codec = "PCMU";
        s.clockRate = 8000;
        s.captureCard = m->mixerDevice;
        s.playbackCard = m->mixerDevice;
        std::string error;
        if (!m->audio->start(s, error)) return false;
        talvio::SessionDescription answer;
        answer.sessionId = 4242;
        answer.version = ++m->sdpVersion;
        answer.originAddress = "127.0.0.1";
        answer.address = "127.0.0.1";
        bool audioAnswered = false;
        const bool hadVideo = m->video != nullptr;
        if (!offer.video()) dropVideo(room, *m);
        for (const auto &line : offer.media) {
            talvio::SdpMedia media;
            media.type = line.type;
            if (line.type == "audio" && !audioAnswered) {
                media.port = static_cast<unsigned long>(m->audio->localPort());
                media.formats.push_back({pcmu->payload, "PCMU", 8000, "", ""});
                audioAnswered = true;
            } else if (line.type == "video" && &line == offer.video() && joinVideo(room, *m, offer, line, media)) {
                // answered by joinVideo
            } else if (line.type == "video" && forwardLine(*m, offer, line, media)) {
                // another member's pictures
            } else {
                media.port = 0; // refused
                media.proto = line.proto;
                media.formats = line.formats;
            }
            answer.media.push_back(media);
        }
        // A member that starts or stops sending video changes the others' lines.
        if (forwardVideo && hadVideo != (m->video != nullptr)) wantReoffers(room);
        const std::string body = talvio::printSdp(answer);
        const std::string contact = contactOf(room);
        nua_respond(nh, SIP_200_OK, SIPTAG_CONTACT_STR(contact.c_str()), SIPTAG_CONTENT_TYPE_STR("application/sdp"),
                    SIPTAG_PAYLOAD_STR(body.c_str()), TAG_END());
        return true;
    }

    // The member's video, when its offer has VP8 over plain RTP: the focus sends it its grid of the others and puts
    // what it sends in their layouts. False (the line refused) otherwise.
    bool joinVideo(Room &room, Member &m, const talvio::SessionDescription &offer, const talvio::SdpMedia &line,
                   talvio::SdpMedia &answer) {
        dropVideo(room, m);
        if (!room.videoMixer || line.port == 0 || line.proto != "RTP/AVP" && line.proto != "RTP/AVPF") return false;
        const talvio::SdpFormat *vp8 = nullptr;
        for (const auto &f : line.formats)
            if (f.encoding == "VP8" || f.encoding == "vp8") vp8 = &f;
        if (!vp8) return false;
        auto session = std::make_shared<talvio::VideoSession>();
        if (!session->open("127.0.0.1")) return false;
        std::shared_ptr<talvio::PushVideoSource> layout;
        const int id = room.videoMixer->addMember(layout);
        room.videoMixer->setLayout(id, talvio::VideoMixer::Layout::Grid);
        std::weak_ptr<talvio::VideoMixer> mixer = room.videoMixer;
        session->setSource(layout);
        talvio::StreamSettings s;
        s.remoteIp = offer.connectionOf(line);
        s.remotePort = static_cast<int>(line.port);
        s.payload = vp8->payload;
        s.codec = "VP8";
        s.clockRate = 90000;
        s.sending = line.direction == "sendrecv" || line.direction == "recvonly";
        s.receiving = line.direction == "sendrecv" || line.direction == "sendonly";
        s.feedbackNack = s.feedbackPli = s.feedbackFir = true;
        std::string error;
        if (!session->start(s, error)) {
            room.videoMixer->removeMember(id);
            return false;
        }
        m.video = session;
        m.videoId = id;
        m.vp8Payload = vp8->payload;
        std::weak_ptr<Fanout> fanout = m.fanout;
        session->setFrameTap([mixer, id, fanout](const std::shared_ptr<const talvio::VideoFrame> &frame) {
            if (auto held = mixer.lock()) held->setInput(id, frame);
            if (auto out = fanout.lock()) out->push(frame);
        });
        if (m.videoLabel.empty()) m.videoLabel = "video-" + std::to_string(room.nextVideoLabel++);
        answer.port = static_cast<unsigned long>(session->localPort());
        answer.proto = line.proto;
        answer.formats.push_back({vp8->payload, "VP8", 90000, "", ""});
        answer.direction = line.direction == "sendonly"   ? "recvonly"
                           : line.direction == "recvonly" ? "sendonly"
                                                          : line.direction;
        for (const char *feedback : {"nack", "nack pli", "ccm fir"})
            answer.attributes.emplace_back("rtcp-fb", std::to_string(vp8->payload) + " " + feedback);
        return true;
    }
    // Each member with video is offered again the others' lines (members came, went, or started video).
    void wantReoffers(Room &room) {
        for (auto &m : room.members)
            if (m.video && m.call) m.reofferWanted = true;
    }
    // The forwarded stream of the sender's pictures to the member (made when missing).
    Forward *forwardOf(Room &room, Member &m, const std::string &label) {
        auto it = m.forwards.find(label);
        if (it != m.forwards.end()) return &it->second;
        Member *sender = nullptr;
        for (auto &o : room.members)
            if (o.videoLabel == label && o.video) sender = &o;
        if (!sender) return nullptr;
        Forward f;
        f.session = std::make_shared<talvio::VideoSession>();
        if (!f.session->open("127.0.0.1")) return nullptr;
        f.source = std::make_shared<talvio::PushVideoSource>("forward " + label);
        f.session->setSource(f.source);
        {
            std::lock_guard lock(sender->fanout->mutex);
            sender->fanout->to[m.device] = f.source;
        }
        return &(m.forwards[label] = f);
    }
    void dropForward(Member &m, const std::string &label) {
        auto it = m.forwards.find(label);
        if (it == m.forwards.end()) return;
        it->second.session->stop();
        m.forwards.erase(it);
    }
    // Starts (or changes) the forwarded stream toward the member's line.
    static void startForward(Forward &f, const talvio::SessionDescription &peer, const talvio::SdpMedia &line,
                             int payload) {
        talvio::StreamSettings s;
        s.remoteIp = peer.connectionOf(line);
        s.remotePort = static_cast<int>(line.port);
        s.payload = payload;
        s.codec = "VP8";
        s.clockRate = 90000;
        s.sending = line.direction == "sendrecv" || line.direction == "recvonly";
        s.receiving = false;
        s.videoWidth = 320;
        s.videoHeight = 240;
        s.videoFps = 15;
        s.bitrateKbps = 300;
        s.feedbackNack = s.feedbackPli = s.feedbackFir = true;
        std::string error;
        f.session->start(s, error);
    }
    // A labelled line of the member's offer that names another member's forwarded pictures: answered sendonly.
    bool forwardLine(Member &m, const talvio::SessionDescription &offer, const talvio::SdpMedia &line,
                     talvio::SdpMedia &answer) {
        std::string label;
        for (const auto &[name, value] : line.attributes)
            if (name == "label") label = value;
        auto it = m.forwards.find(label);
        if (label.empty() || it == m.forwards.end() || line.port == 0) return false;
        startForward(it->second, offer, line, m.vp8Payload);
        answer.port = static_cast<unsigned long>(it->second.session->localPort());
        answer.proto = line.proto;
        answer.formats.push_back({m.vp8Payload, "VP8", 90000, "", ""});
        answer.direction = "sendonly";
        answer.attributes.emplace_back("label", label);
        for (const char *feedback : {"nack", "nack pli", "ccm fir"})
            answer.attributes.emplace_back("rtcp-fb", std::to_string(m.vp8Payload) + " " + feedback);
        return true;
    }
    // A re-INVITE to the member: its sound, its grid, and one line per other member with video (the lines of
    // members gone refused, their places reused).
    void reoffer(Room &room, Member &m) {
        m.reofferWanted = false;
        if (!m.audio || !m.video) return;
        std::set<std::string> senders;
        for (const auto &o : room.members)
            if (&o != &m && o.video && !o.videoLabel.empty()) senders.insert(o.videoLabel);
        for (auto &label : m.lineLabels)
            if (!label.empty() && !senders.count(label)) {
                dropForward(m, label);
                label.clear();
            }
        for (const auto &label : senders)
            if (std::find(m.lineLabels.begin(), m.lineLabels.end(), label) == m.lineLabels.end()) {
                auto free = std::find(m.lineLabels.begin(), m.lineLabels.end(), std::string());
                if (free != m.lineLabels.end())
                    *free = label;
                else
                    m.lineLabels.push_back(label);
            }
        talvio::SessionDescription offer;
        offer.sessionId = 4242;
        offer.version = ++m.sdpVersion;
        offer.originAddress = offer.address = "127.0.0.1";
        talvio::SdpMedia audio;
        audio.port = static_cast<unsigned long>(m.audio->localPort());
        audio.formats.push_back({0, "PCMU", 8000, "", ""});
        audio.direction = m.audioStatus == "recvonly" ? "sendonly" : "sendrecv";
        offer.media.push_back(audio);
        talvio::SdpMedia grid;
        grid.type = "video";
        grid.port = static_cast<unsigned long>(m.video->localPort());
        grid.formats.push_back({m.vp8Payload, "VP8", 90000, "", ""});
        for (const char *feedback : {"nack", "nack pli", "ccm fir"})
            grid.attributes.emplace_back("rtcp-fb", std::to_string(m.vp8Payload) + " " + feedback);
        offer.media.push_back(grid);
        for (const auto &label : m.lineLabels) {
            talvio::SdpMedia line;
            line.type = "video";
            line.formats.push_back({m.vp8Payload, "VP8", 90000, "", ""});
            Forward *f = label.empty() ? nullptr : forwardOf(room, m, label);
            if (f) {
                line.port = static_cast<unsigned long>(f->session->localPort());
                line.direction = "sendonly";
                line.attributes.emplace_back("label", label);
                for (const char *feedback : {"nack", "nack pli", "ccm fir"})
                    line.attributes.emplace_back("rtcp-fb", std::to_string(m.vp8Payload) + " " + feedback);
            } else {
                line.direction = "inactive";
            }
            offer.media.push_back(line);
        }
        for (const auto &label : extraDeviceLabels) {
            talvio::SdpMedia line;
            line.type = "video";
            line.port = static_cast<unsigned long>(m.video->localPort());
            line.formats.push_back({m.vp8Payload, "VP8", 90000, "", ""});
            line.direction = "sendonly";
            line.attributes.emplace_back("label", label);
            offer.media.push_back(line);
        }
        const std::string body = talvio::printSdp(offer);
        const std::string contact = contactOf(room);
        reoffers[m.call] = room.user;
        nua_invite(m.call, SIPTAG_CONTACT_STR(contact.c_str()), SIPTAG_CONTENT_TYPE_STR("application/sdp"),
                   SIPTAG_PAYLOAD_STR(body.c_str()), TAG_END());
    }
    // The member's answer: the forwarded streams go to its ports (a refusal: offered again later).
    void reofferAnswered(nua_handle_t *nh, int status, const sip_t *sip) {
        const std::string user = reoffers[nh];
        reoffers.erase(nh);
        Room *room = rooms.count(user) ? &rooms[user] : nullptr;
        Member *m = nullptr;
        if (room)
            for (auto &o : room->members)
                if (o.call == nh) m = &o;
        if (!m) return;
        talvio::SessionDescription answer;
        std::string reason;
        if (status >= 300 || !sip || !sip->sip_payload ||
            !talvio::parseSdp(std::string(sip->sip_payload->pl_data, sip->sip_payload->pl_len), answer, reason)) {
            m->reofferWanted = true;
            return;
        }
        ++reoffersAnswered;
        lastReofferAnswer.assign(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
        for (size_t i = 0; i < m->lineLabels.size() && i + 2 < answer.media.size(); ++i) {
            const auto &label = m->lineLabels[i];
            auto it = m->forwards.find(label);
            if (label.empty() || it == m->forwards.end()) continue;
            const auto &line = answer.media[i + 2];
            if (line.port == 0)
                dropForward(*m, label);
            else
                startForward(it->second, answer, line, m->vp8Payload);
        }
    }
    std::map<nua_handle_t *, std::string> reoffers; // re-INVITEs waiting for their answer: their room
    std::set<nua_handle_t *> readyCalls;            // calls whose last exchange is complete

    void dropVideo(Room &room, Member &m) {
        if (m.video) m.video->stop();
        m.video.reset();
        if (room.videoMixer && m.videoId) {
            room.videoMixer->setInput(m.videoId, nullptr);
            room.videoMixer->removeMember(m.videoId);
        }
        m.videoId = 0;
    }

    // Calls the participant into the audio conference: an offer of PCMU from a session of the mixer.
    bool dialOut(Room &room, const std::string &who) {
        Member m;
        m.uri = who;
        m.audio = std::make_shared<talvio::AudioSession>();
        if (!m.audio->open("127.0.0.1")) return false;
        talvio::SessionDescription offer;
        offer.sessionId = 4343;
        offer.version = 1;
        offer.originAddress = offer.address = "127.0.0.1";
        talvio::SdpMedia media;
        media.port = static_cast<unsigned long>(m.audio->localPort());
        media.formats.push_back({0, "PCMU", 8000, "", ""});
        offer.media.push_back(media);
        const std::string body = talvio::printSdp(offer);
        const std::string contact = contactOf(room);
        m.call = nua_handle(nua, this, SIPTAG_TO_STR(who.c_str()), SIPTAG_FROM_STR(room.uri.c_str()), TAG_END());
        nua_invite(m.call, NUTAG_URL(who.c_str()), SIPTAG_CONTACT_STR(contact.c_str()),
                   SIPTAG_SUBJECT_STR(room.subject.c_str()), SIPTAG_CONTENT_TYPE_STR("application/sdp"),
                   SIPTAG_PAYLOAD_STR(body.c_str()), TAG_END());
        room.members.push_back(m);
        return true;
    }
    // The answer of a participant called out: its sound joins the mix.
    void dialedOut(nua_handle_t *nh, int status, const sip_t *sip) {
        for (auto &[user, room] : rooms)
            for (auto &m : room.members) {
                if (m.call != nh || !m.device.empty()) continue;
                talvio::SessionDescription answer;
                std::string reason;
                if (status >= 300 || !sip || !sip->sip_payload ||
                    !talvio::parseSdp(std::string(sip->sip_payload->pl_data, sip->sip_payload->pl_len), answer,
                                      reason) ||
                    !answer.audio()) {
                    const std::string who = m.uri;
                    leave(room, who);
                    if (status < 300) nua_bye(nh, TAG_END());
                    notifyAll(room);
                    return;
                }
                m.device = sip->sip_contact ? keyOf(urlText(sip->sip_contact->m_url)) : m.uri;
                m.joined = ::time(nullptr);
                m.mixerDevice = room.mixer->addMember();
                talvio::StreamSettings s;
                s.remoteIp = answer.connectionOf(*answer.audio());
                s.remotePort = static_cast<int>(answer.audio()->port);
                s.payload = 0;
                s.codec = "PCMU";
                s.clockRate = 8000;
                s.captureCard = s.playbackCard = m.mixerDevice;
                std::string error;
                m.audio->start(s, error);
                notifyAll(room);
                return;
            }
    }

    void leave(Room &room, const std::string &who) {
        auto it = std::find_if(room.members.begin(), room.members.end(),
                               [&](const Member &m) { return keyOf(m.uri) == keyOf(who); });
        if (it == room.members.end()) return;
        if (it->audio) it->audio->stop();
        const bool hadVideo = it->video != nullptr;
        dropVideo(room, *it);
        for (auto &[label, f] : it->forwards)
            f.session->stop();
        it->forwards.clear();
        if (it->call) {
            readyCalls.erase(it->call);
            reoffers.erase(it->call);
        }
        if (hadVideo && forwardVideo) wantReoffers(room);
        if (room.mixer && !it->mixerDevice.empty()) room.mixer->removeMember(it->mixerDevice);
        room.members.erase(it);
    }

    // What a REFER to the room asks: add, remove (method=BYE) or promote (admin=1/0) the address.
    int refer(Room &room, const std::string &from, const std::string &target) {
        auto address = talvio::Address::parse(target);
        if (!address) return 400;
        referTargets.push_back(target);
        Member *asker = room.find(from);
        const bool self = keyOf(from) == keyOf(address->asStringUriOnly());
        if (!asker || (!asker->admin && !(self && address->getUriParam("method") == "BYE"))) return 403;
        const std::string who = keyOf(address->asStringUriOnly());
        if (address->getUriParam("method") == "BYE") {
            Member *m = room.find(who);
            if (!m) return 404;
            if (m->call) nua_bye(m->call, TAG_END());
            leave(room, who);
            notifyAll(room);
            return 202;
        }
        if (address->hasUriParam("admin")) {
            Member *m = room.find(who);
            if (!m) return 404;
            m->admin = address->getUriParam("admin") == "1";
            notifyAll(room);
            return 202;
        }
        if (room.find(who)) return 202;
        if (!room.chat) return dialOut(room, who) ? 202 : 500;
        room.members.push_back({});
        room.members.back().uri = who;
        inviteToChat(room, who);
        notifyAll(room);
        return 202;
    }

    void relay(Room &room, const std::string &from, const sip_t *sip) {
        const std::string body(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
        std::string type = sip->sip_content_type && sip->sip_content_type->c_type ? sip->sip_content_type->c_type : "";
        talvio::Cpim cpim;
        std::vector<std::string> to;
        if (talvio::cpimRead(body, cpim) && cpim.contentType.find("imdn") != std::string::npos) {
            to.push_back(keyOf(cpim.to)); // a notification goes back to the message's sender only
        } else {
            for (const auto &m : room.members)
                if (keyOf(m.uri) != keyOf(from)) to.push_back(m.uri);
        }
        for (const auto &who : to) {
            if (!room.find(who)) continue;
            nua_handle_t *nh =
                    nua_handle(nua, this, SIPTAG_TO_STR(who.c_str()), SIPTAG_FROM_STR(room.uri.c_str()), TAG_END());
            nua_message(nh, NUTAG_URL(who.c_str()), SIPTAG_CONTENT_TYPE_STR(type.c_str()),
                        SIPTAG_PAYLOAD_STR(body.c_str()), TAG_END());
            relayed.push_back({room.uri, keyOf(from), who, cpim.contentType});
        }
    }

    void onInvite(nua_handle_t *nh, const sip_t *sip) {
        const std::string user =
                sip->sip_request && sip->sip_request->rq_url->url_user ? sip->sip_request->rq_url->url_user : "";
        const std::string from = keyOf(urlText(sip->sip_from->a_url));
        const std::string type =
                sip->sip_content_type && sip->sip_content_type->c_type ? sip->sip_content_type->c_type : "";
        const std::string body = sip->sip_payload && sip->sip_payload->pl_data
                                         ? std::string(sip->sip_payload->pl_data, sip->sip_payload->pl_len)
                                         : std::string();
        const std::string subject = sip->sip_subject && sip->sip_subject->g_value ? sip->sip_subject->g_value : "";
        auto refuse = [&](int status) {
            nua_respond(nh, status, sip_status_phrase(status), TAG_END());
            nua_handle_destroy(nh);
        };
        if (user == "chat-factory") {
            std::string error;
            auto list = talvio::xml::parse(body, error);
            if (!list) return refuse(400);
            Room &room = newRoom("chat", true);
            room.subject = subject;
            room.members.push_back({});
            room.members.back().uri = from;
            room.members.back().admin = true;
            for (const auto &l : list->children) {
                if (l->name != "list") continue;
                if (const auto *name = l->attribute("name"); name && *name == "one-to-one")
                    room.keywords = "one-to-one";
                for (const auto &e : l->children)
                    if (const auto *uri = e->attribute("uri"); uri && !room.find(*uri)) {
                        room.members.push_back({});
                        room.members.back().uri = keyOf(*uri);
                    }
            }
            const std::string contact = contactOf(room);
            nua_respond(nh, SIP_200_OK, SIPTAG_CONTACT_STR(contact.c_str()), TAG_END());
            for (const auto &m : room.members)
                if (m.uri != from) inviteToChat(room, m.uri);
            return;
        }
        if (user == "conference-factory") {
            if (type == "text/calendar") { // a meeting booked
                talvio::IcalendarEvent meeting;
                std::string error;
                if (!talvio::readIcalendar(body, meeting, error)) return refuse(400);
                Room &room = newRoom("meeting", false);
                room.meeting = meeting;
                room.subject = meeting.summary;
                room.organizer = from;
                const std::string contact = contactOf(room);
                nua_respond(nh, SIP_200_OK, SIPTAG_CONTACT_STR(contact.c_str()), TAG_END());
                return;
            }
            if (type != "application/sdp") return refuse(415);
            Room &room = newRoom("conf", false);
            room.subject = subject;
            if (!joinAudio(room, nh, sip, from)) return refuse(488);
            return;
        }
        Room *room = rooms.count(user) ? &rooms[user] : nullptr;
        if (!room) return refuse(404);
        if (type == "application/sdp") {
            if (room->cancelled) return refuse(410);
            if (!joinAudio(*room, nh, sip, from)) return refuse(488);
            notifyAll(*room);
            return;
        }
        if (type == "text/calendar") { // a meeting updated or cancelled by its organizer
            talvio::IcalendarEvent meeting;
            std::string error;
            if (!talvio::readIcalendar(body, meeting, error)) return refuse(400);
            if (keyOf(room->organizer) != from) {
                ++refused;
                return refuse(403);
            }
            if (refuseMeetingChanges) {
                ++refused;
                return refuse(503);
            }
            room->meeting = meeting;
            room->subject = meeting.summary;
            room->cancelled = meeting.method == "CANCEL";
            const std::string contact = contactOf(*room);
            nua_respond(nh, SIP_200_OK, SIPTAG_CONTACT_STR(contact.c_str()), TAG_END());
            return;
        }
        // A new subject, from an administrator.
        Member *asker = room->find(from);
        if (!asker || !asker->admin || subject.empty()) {
            ++refused;
            return refuse(403);
        }
        room->subject = subject;
        const std::string contact = contactOf(*room);
        nua_respond(nh, SIP_200_OK, SIPTAG_CONTACT_STR(contact.c_str()), TAG_END());
        notifyAll(*room);
    }

    static void callback(nua_event_t event, int status, char const *, nua_t *nua, nua_magic_t *magic, nua_handle_t *nh,
                         nua_hmagic_t *, sip_t const *sip, tagi_t tags[]) {
        auto *self = reinterpret_cast<Focus *>(magic);
        if (event == nua_r_shutdown && status >= 200) self->shutDown = true;
        // Challenges of the registrar: answered for the user of the request.
        if ((status == 401 || status == 407) && sip && !self->password.empty() &&
            (event == nua_r_register || event == nua_r_message || event == nua_r_invite || event == nua_r_notify)) {
            const sip_www_authenticate_t *www = sip->sip_www_authenticate;
            const sip_proxy_authenticate_t *proxy = sip->sip_proxy_authenticate;
            const char *realm = www     ? msg_params_find(www->au_params, "realm=")
                                : proxy ? msg_params_find(proxy->au_params, "realm=")
                                        : nullptr;
            const char *user = sip->sip_from && sip->sip_from->a_url->url_user ? sip->sip_from->a_url->url_user : "";
            if (realm) {
                const std::string credentials = std::string("Digest:") + realm + ":" + user + ":" + self->password;
                nua_authenticate(nh, NUTAG_AUTH(credentials.c_str()), TAG_END());
                return;
            }
        }
        switch (event) {
            case nua_r_register:
                if (status >= 200) self->registerResult[nh] = status;
                break;
            case nua_i_invite:
                if (sip && sip->sip_from) self->onInvite(nh, sip);
                break;
            case nua_r_invite:
                if (status < 200) break;
                if (self->reoffers.count(nh)) {
                    self->reofferAnswered(nh, status, sip);
                    break;
                }
                if (!self->byeOnAnswer.count(nh)) {
                    self->dialedOut(nh, status, sip);
                    break;
                }
                if (status < 300) nua_bye(nh, TAG_END());
                if (status >= 300) {
                    self->byeOnAnswer.erase(nh);
                    nua_handle_destroy(nh);
                }
                break;
            case nua_r_bye:
                if (status >= 200) {
                    self->byeOnAnswer.erase(nh);
                    nua_handle_destroy(nh);
                }
                break;
            case nua_i_bye:
                for (auto &[user, room] : self->rooms)
                    for (const auto &m : room.members)
                        if (m.call == nh) {
                            const std::string who = m.uri;
                            self->leave(room, who);
                            self->notifyAll(room);
                            break;
                        }
                break;
            case nua_i_state: {
                int state = nua_callstate_init;
                tl_gets(tags, NUTAG_CALLSTATE_REF(state), TAG_END());
                if (state == nua_callstate_ready)
                    self->readyCalls.insert(nh);
                else
                    self->readyCalls.erase(nh);
                break;
            }
            case nua_r_message:
            case nua_r_notify:
                if (status >= 200 && event == nua_r_message) nua_handle_destroy(nh);
                break;
            case nua_i_message: {
                if (!sip || !sip->sip_from || !sip->sip_payload) {
                    nua_respond(nh, SIP_400_BAD_REQUEST, NUTAG_WITH_THIS(nua), TAG_END());
                    break;
                }
                const std::string user = sip->sip_request->rq_url->url_user ? sip->sip_request->rq_url->url_user : "";
                const std::string from = keyOf(urlText(sip->sip_from->a_url));
                Room *room = self->rooms.count(user) ? &self->rooms[user] : nullptr;
                if (!room || !room->find(from)) {
                    nua_respond(nh, SIP_403_FORBIDDEN, NUTAG_WITH_THIS(nua), TAG_END());
                    break;
                }
                nua_respond(nh, SIP_200_OK, NUTAG_WITH_THIS(nua), TAG_END());
                self->relay(*room, from, sip);
                break;
            }
            case nua_i_subscribe: {
                if (!sip || !sip->sip_from) break;
                const std::string user = sip->sip_request->rq_url->url_user ? sip->sip_request->rq_url->url_user : "";
                const std::string from = keyOf(urlText(sip->sip_from->a_url));
                Room *room = self->rooms.count(user) ? &self->rooms[user] : nullptr;
                const bool ending = sip->sip_expires && sip->sip_expires->ex_delta == 0;
                if (!ending && self->unavailableSubscriptions > 0) {
                    --self->unavailableSubscriptions;
                    nua_respond(nh, SIP_480_TEMPORARILY_UNAVAILABLE, NUTAG_WITH_THIS(nua), SIPTAG_RETRY_AFTER_STR("1"),
                                TAG_END());
                    break;
                }
                if (!room || (!room->find(from) && !ending)) {
                    nua_respond(nh, SIP_403_FORBIDDEN, NUTAG_WITH_THIS(nua), TAG_END());
                    break;
                }
                nua_respond(nh, SIP_200_OK, NUTAG_WITH_THIS(nua), SIPTAG_EXPIRES_STR(ending ? "0" : "600"), TAG_END());
                auto known = std::find_if(room->subscribers.begin(), room->subscribers.end(),
                                          [nh](const Subscriber &s) { return s.nh == nh; });
                if (ending) {
                    nua_notify(nh, NUTAG_SUBSTATE(nua_substate_terminated), TAG_END());
                    if (known != room->subscribers.end()) room->subscribers.erase(known);
                    break;
                }
                if (known == room->subscribers.end()) {
                    Subscriber s;
                    s.nh = nh;
                    s.who = from;
                    s.since.start();
                    room->subscribers.push_back(s);
                }
                break;
            }
            case nua_i_refer: {
                if (!sip || !sip->sip_from || !sip->sip_refer_to) break;
                const std::string user = sip->sip_request->rq_url->url_user ? sip->sip_request->rq_url->url_user : "";
                Room *room = self->rooms.count(user) ? &self->rooms[user] : nullptr;
                const int answer = room ? self->refer(*room, keyOf(urlText(sip->sip_from->a_url)),
                                                      urlText(sip->sip_refer_to->r_url))
                                        : 404;
                if (answer >= 300) ++self->refused;
                nua_respond(nh, answer, sip_status_phrase(answer), NUTAG_WITH_THIS(nua), TAG_END());
                break;
            }
            default:
                break;
        }
    }
};

} // namespace focus_test
