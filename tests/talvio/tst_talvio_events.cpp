/*
 * Drives the event side of a talvio core over real SIP on the loopback interface: message-waiting
 * subscriptions, presence publications and dialog subscriptions. The test thread alternates core
 * iterations with steps of a Sofia-SIP notifier in the same process, so requests, answers and
 * listener callbacks move on only while a wait loop runs. The notifier stores the requests it gets
 * and the recorders store what the listeners hear; the checks compare the two. The back-off test
 * puts a kamailio registrar in the notifier's place and moves the channels' clock, and the
 * document test calls the dialog-info parser alone. The cores read one factory file that
 * initTestCase writes, so it has to run first.
 */
#include "common/KamailioRegistrar.hpp"
#include "common/SofiaPeer.hpp"
#include "common/WarningRecorder.hpp"
#include "features/events/event_channel.hh"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_protos.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su.h>

using namespace talvio;

namespace {

// A SIP peer on 127.0.0.1 that accepts message-summary subscriptions (and sends the NOTIFY bodies the test gives)
// and presence publications (and records them). Runs on the test thread: step() drives it.
struct Notifier : sofiapeer::Peer {
    // The first subscription accepted, and the one notify() writes to. Later ones do not replace
    // it, and it is kept after the subscription ends.
    nua_handle_t *subscription = nullptr;
    std::string firstBody;
    // Sent with firstBody in the NOTIFY that follows each accepted SUBSCRIBE, so both are set
    // before the core subscribes.
    std::string firstType = "application/simple-message-summary";
    // A copy of the header values the checks need. Sofia-SIP lends the parsed message only for the
    // length of the callback, so no pointer into it may be kept.
    struct Request {
        std::string event, accept, contentType, body, requestUri, toUser;
        // -1 when the request has no Expires header, which keeps that case apart from 0, the
        // request to end.
        int expires = -1;
    };
    std::vector<Request> subscribes;
    std::vector<Request> publishes;

    bool start() {
        // The two NUTAG_APPL_METHOD entries hand SUBSCRIBE and PUBLISH to callback(), which then
        // has to answer each of them itself.
        return startPeer(&Notifier::callback, this, NUTAG_ALLOW("SUBSCRIBE, NOTIFY, PUBLISH"),
                         NUTAG_ALLOW_EVENTS("message-summary, presence, dialog"), NUTAG_APPL_METHOD("SUBSCRIBE"),
                         NUTAG_APPL_METHOD("PUBLISH"));
    }
    // Handles what is ready and returns without waiting (time-out 0), because the core needs its
    // turn on the same thread.
    void step() { su_root_step(root, 0); }
    // Needs an accepted subscription. The call only queues the NOTIFY: it goes out, and its answer
    // comes in, during later steps.
    void notify(const std::string &body, const char *type = "application/simple-message-summary") {
        nua_notify(subscription, NUTAG_SUBSTATE(nua_substate_active), SIPTAG_CONTENT_TYPE_STR(type),
                   SIPTAG_PAYLOAD_STR(body.c_str()), TAG_END());
    }

    // Set by any final answer to a NOTIFY on a handle other than subscription, whatever its
    // status. It tells that the core has dealt with the message, not how it judged it.
    bool strangerAnswered = false;
    bool challenge = false;     // ask for digest credentials before accepting a subscription
    bool refusePublish = false; // answer publications 405, as a registrar without presence does
    // The username parameter as it stands in the Authorization header, quotes included: "bob" is
    // six characters wrong of bare text, so the check compares with the quoted form.
    std::string authorizedUser;
    // Headers that are absent leave the defaults in place, so a check on an empty string or on -1
    // also tells that the header was not sent.
    static Request read(const sip_t *sip) {
        Request r;
        if (!sip) return r;
        if (sip->sip_event) r.event = sip->sip_event->o_type;
        if (sip->sip_accept && sip->sip_accept->ac_type) r.accept = sip->sip_accept->ac_type;
        if (sip->sip_content_type && sip->sip_content_type->c_type) r.contentType = sip->sip_content_type->c_type;
        // Copied by length: the payload may hold any bytes, and the length is what bounds it.
        if (sip->sip_payload && sip->sip_payload->pl_data)
            r.body.assign(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
        if (sip->sip_expires) r.expires = int(sip->sip_expires->ex_delta);
        if (sip->sip_to && sip->sip_to->a_url->url_user) r.toUser = sip->sip_to->a_url->url_user;
        if (sip->sip_request) {
            char buffer[256];
            url_e(buffer, sizeof buffer, sip->sip_request->rq_url);
            r.requestUri = buffer;
        }
        return r;
    }
    // Called by Sofia-SIP from within su_root_step(), on the thread that steps the root. The
    // fields carry no lock, so the test may read them only while no other thread is stepping.
    static void callback(nua_event_t event, int status, char const *, nua_t *nua, nua_magic_t *magic, nua_handle_t *nh,
                         nua_hmagic_t *, sip_t const *sip, tagi_t[]) {
        auto *self = reinterpret_cast<Notifier *>(magic);
        switch (event) {
            case nua_i_subscribe: {
                // Stored before the challenge is decided, so a challenged attempt counts as well:
                // one subscription with credentials leaves two entries.
                self->subscribes.push_back(read(sip));
                if (self->challenge && !(sip && sip->sip_authorization)) {
                    // NUTAG_WITH_THIS ties the answer to the request being handled in this
                    // callback. Leaving here keeps the handle out of subscription, since nothing
                    // has been accepted yet.
                    nua_respond(nh, 401, "Unauthorized", NUTAG_WITH_THIS(nua),
                                SIPTAG_WWW_AUTHENTICATE_STR("Digest realm=\"voicemail\", nonce=\"8e1f\", qop=\"auth\""),
                                TAG_END());
                    break;
                }
                if (self->challenge) {
                    // msg_params_find() returns the text after "username=", or null when the
                    // parameter is missing. The header itself is present here, because a request
                    // without it was challenged above.
                    const char *user = msg_params_find(sip->sip_authorization->au_params, "username=");
                    self->authorizedUser = user ? user : "";
                }
                // Only an explicit Expires of 0 ends the subscription. A SUBSCRIBE without the
                // header counts as a normal one and is granted 600 seconds.
                const bool ending = sip && sip->sip_expires && sip->sip_expires->ex_delta == 0;
                nua_respond(nh, SIP_202_ACCEPTED, NUTAG_WITH_THIS(nua), SIPTAG_EXPIRES_STR(ending ? "0" : "600"),
                            TAG_END());
                if (ending) {
                    // The subscriber may count on one last NOTIFY after it un-subscribes; this one
                    // has the terminated state and no body.
                    nua_notify(nh, NUTAG_SUBSTATE(nua_substate_terminated), TAG_END());
                    break;
                }
                if (!self->subscription) self->subscription = nh;
                // Follows the 202 at once, as the SIP event framework asks. A refreshing SUBSCRIBE
                // takes the same path and so gets firstBody again.
                nua_notify(nh, NUTAG_SUBSTATE(nua_substate_active), SIPTAG_CONTENT_TYPE_STR(self->firstType.c_str()),
                           SIPTAG_PAYLOAD_STR(self->firstBody.c_str()), TAG_END());
                break;
            }
            case nua_i_publish:
                self->publishes.push_back(read(sip));
                if (self->refusePublish) {
                    nua_respond(nh, SIP_405_METHOD_NOT_ALLOWED, NUTAG_WITH_THIS(nua), TAG_END());
                    break;
                }
                // The tag is made from the number of publications stored so far, this one
                // included: the first answer gives "e1", the second "e2". A publisher names the
                // latest tag when it refreshes, changes or withdraws its state, so each answer
                // needs a new one.
                nua_respond(nh, SIP_200_OK, NUTAG_WITH_THIS(nua), SIPTAG_EXPIRES_STR("600"),
                            SIPTAG_ETAG_STR(("e" + std::to_string(self->publishes.size())).c_str()), TAG_END());
                break;
            case nua_r_notify:
                // Provisional answers (below 200) are passed over, and so are answers on the kept
                // subscription.
                if (nh != self->subscription && status >= 200) self->strangerAnswered = true;
                break;
            case nua_r_shutdown:
                // Sofia-SIP may report progress with lower codes first. Only a final status means
                // the stack has finished and may be destroyed.
                if (status >= 200) self->shutDown = true;
                break;
            default:
                break;
        }
    }
};

// Keeps the shared pointers themselves, so a test can check that the account still holds the very
// same indication and not merely an equal one.
struct AccountRecorder : AccountListener {
    std::vector<std::shared_ptr<const MessageWaitingIndication>> indications;
    std::vector<std::string> publications; // "accepted", or the refusal's reason
    void onMessageWaitingIndicationChanged(const std::shared_ptr<Account> &,
                                           const std::shared_ptr<const MessageWaitingIndication> &mwi) override {
        indications.push_back(mwi);
    }
    void onPresencePublished(const std::shared_ptr<Account> &, bool accepted, const std::string &reason) override {
        // One entry for each answer heard, so the size of the list is the number of answers.
        publications.push_back(accepted ? "accepted" : reason);
    }
};

// The core reports the same changes as the account through its own listener. A null indication is
// counted but read as nothing waiting.
struct CoreRecorder : CoreListener {
    int indications = 0;
    bool lastWaiting = false;
    void onMessageWaitingIndicationChanged(const std::shared_ptr<Core> &, const std::shared_ptr<Event> &,
                                           const std::shared_ptr<const MessageWaitingIndication> &mwi) override {
        ++indications;
        lastWaiting = mwi && mwi->hasMessageWaiting();
    }
};

using LogRecorder = talviotest::WarningRecorder;

// What a subscription of the application hears.
struct EventRecorder : EventListener {
    // The two lists grow together: a notification without content adds an empty string to both, so
    // one index always names the same NOTIFY.
    std::vector<std::string> bodies, types;
    // Each state in the order reported, so front() is the first one heard and back() the latest.
    std::vector<SubscriptionState> states;
    void onNotifyReceived(const std::shared_ptr<Event> &, const std::shared_ptr<const Content> &content) override {
        bodies.push_back(content ? content->getUtf8Text() : std::string());
        types.push_back(content ? content->getContentType() : std::string());
    }
    void onSubscribeStateChanged(const std::shared_ptr<Event> &, SubscriptionState state) override {
        states.push_back(state);
    }
};

// Serves twice: as the first NOTIFY body in dialogSubscription and as the "early" row of
// dialogInfoDocuments, which checks the direction, both identities and the entity. A change here
// has to suit both.
const char *const EarlyDialog = R"(<?xml version="1.0"?>
<dialog-info xmlns="urn:ietf:params:xml:ns:dialog-info" version="1" state="full" entity="sip:201-acme@pbx">
  <dialog id="d1" direction="recipient"><state>early</state>
    <remote><identity display="Bob">sip:bob@example.com</identity></remote>
    <local><identity>sip:201-acme@pbx</identity></local></dialog>
</dialog-info>)";

} // namespace

// Qt Test runs initTestCase first and then the other private slots in the order declared; a slot
// ending in _data fills the table for the slot of the same name. Only messageWaitingAndPresence
// uses mCore and mNotifier, and it stops both at its end, so the later tests make their own.
class TalvioEventsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void messageWaitingAndPresence();
    void subscriptionWithCredentials();
    void refusedPublication();
    void refusedChannelsBackOff_data();
    void refusedChannelsBackOff();
    void dialogSubscription();
    void dialogInfoDocuments_data();
    void dialogInfoDocuments();

private:
    // Runs the core and the notifier until the condition holds (at most 5 s).
    bool runUntil(const std::function<bool()> &done, int ms = 5000) {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the time, so one that already holds returns true without
        // a step. Passing a condition that is never true turns this into a run of fixed length,
        // used to show that something does not happen; the result is then ignored.
        while (!done()) {
            if (timer.elapsed() >= ms) return false;
            mCore->iterate();
            mNotifier.step();
            QThread::msleep(2);
        }
        return true;
    }
    // Holds the factory file and most of the cores' own configuration files, and is deleted with
    // the test object.
    QTemporaryDir mDir;
    Notifier mNotifier;
    // Null until messageWaitingAndPresence creates it; runUntil() must not be called before that.
    std::shared_ptr<Core> mCore;
};

void TalvioEventsTest::initTestCase() {
    QVERIFY(mDir.isValid());
    // Set before the first core is created, so that the cores' data goes below the temporary
    // directory.
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("talviorc-factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    // Each createCore() call in these tests names this file. It keeps the cores on the loopback
    // address, where the notifiers listen.
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_tcp_port=0\n");
    factory.close();
    // The counts are new/old, then urgent new/old in brackets. "2/8 (0/2)" therefore has to read
    // as 2 new, 8 old and 2 urgent old, and the account line as user 8000.
    mNotifier.firstBody =
            "Messages-Waiting: yes\r\nMessage-Account: sip:8000@127.0.0.1\r\nVoice-Message: 2/8 (0/2)\r\n";
    QVERIFY(mNotifier.start()); // the notifier must run: without it the test fails
}

void TalvioEventsTest::messageWaitingAndPresence() {
    // Added before the core exists so that no warning is missed; the check on malformed bodies
    // waits for a log line.
    auto logs = std::make_shared<LogRecorder>();
    LoggingService::get()->addListener(logs);
    mCore = Factory::get()->createCore(mDir.filePath("talviorc").toStdString(),
                                       mDir.filePath("talviorc-factory").toStdString(), nullptr);
    auto coreRecorder = std::make_shared<CoreRecorder>();
    mCore->addListener(coreRecorder);
    QCOMPARE(mCore->start(), 0);
    QVERIFY(runUntil([&] { return mCore->getGlobalState() == GlobalState::On; }));

    const std::string peer = "127.0.0.1:" + std::to_string(mNotifier.port);
    auto params = mCore->createAccountParams();
    QCOMPARE(params->setIdentityAddress(Address::parse("sip:alice@" + peer)), 0);
    params->enableRegister(false); // no registrar here: the channels open at once
    params->setMwiServerAddress(Address::parse("sip:8000@" + peer));
    auto account = mCore->createAccount(params);
    auto recorder = std::make_shared<AccountRecorder>();
    // The listener goes on before the account joins the core, because the subscription starts from
    // there and its first indication is wanted.
    account->addListener(recorder);
    QCOMPARE(mCore->addAccount(account), 0);

    // SUBSCRIBE to the mailbox, first NOTIFY read into the indication.
    QVERIFY(runUntil([&] { return !recorder->indications.empty(); }));
    // Exactly one: the mailbox is asked once, with no second SUBSCRIBE while the first NOTIFY is
    // under way.
    QCOMPARE(int(mNotifier.subscribes.size()), 1);
    QCOMPARE(mNotifier.subscribes[0].event, std::string("message-summary"));
    QCOMPARE(mNotifier.subscribes[0].accept, std::string("application/simple-message-summary"));
    QCOMPARE(mNotifier.subscribes[0].requestUri, "sip:8000@" + peer);
    auto mwi = recorder->indications.back();
    QVERIFY(mwi->hasMessageWaiting());
    auto voice = mwi->getSummary(MessageWaitingIndicationSummary::ContextClass::Voice);
    QVERIFY(voice);
    QCOMPARE(voice->getNbNew(), 2u);
    QCOMPARE(voice->getNbOld(), 8u);
    QCOMPARE(voice->getNbOldUrgent(), 2u);
    QCOMPARE(mwi->getAccountAddress()->getUsername(), std::string("8000"));
    // Compares shared pointers: the account hands out the same object the listener was given.
    QCOMPARE(account->getLatestReceivedMessageWaitingIndication(), mwi);
    // The core's listener is waited for separately, so the test does not depend on which of the
    // two is told first.
    QVERIFY(runUntil([&] { return coreRecorder->indications == 1; }));
    QVERIFY(coreRecorder->lastWaiting);

    // Malformed bodies are refused and logged; the last good indication stays.
    mNotifier.notify("Messages-Waiting: perhaps\r\nVoice-Message: 9/9\r\n");
    QVERIFY(runUntil([&] { return logs->contains("malformed message-waiting notification refused"); }));
    // Two more ways to be wrong: a count that is no number, and a body of another content type. No
    // single event marks their end, so the core runs for a fixed 300 ms and the number of
    // indications must still be 1.
    mNotifier.notify("Messages-Waiting: yes\r\nVoice-Message: lots/0\r\n");
    mNotifier.notify("<html>not a summary</html>", "text/html");
    runUntil([] { return false; }, 300);
    QCOMPARE(int(recorder->indications.size()), 1);
    QCOMPARE(account->getLatestReceivedMessageWaitingIndication(), mwi);

    // A later valid body replaces the indication.
    mNotifier.notify("Messages-Waiting: no\r\nVoice-Message: 0/10\r\n");
    QVERIFY(runUntil([&] { return recorder->indications.size() == 2; }));
    QVERIFY(!recorder->indications.back()->hasMessageWaiting());
    QVERIFY(runUntil([&] { return coreRecorder->indications == 2; }));
    QVERIFY(!coreRecorder->lastWaiting);

    // A NOTIFY outside the subscription (another party, no dialog) is not taken for the account's indication.
    {
        // There is no dialog to route by, so the NOTIFY is addressed straight to the port on which
        // the core listens for UDP.
        const std::string core = "sip:alice@127.0.0.1:" + std::to_string(mCore->getListeningPort(TransportType::Udp));
        nua_handle_t *stranger =
                nua_handle(mNotifier.nua, nullptr, NUTAG_URL(core.c_str()), SIPTAG_TO_STR(core.c_str()), TAG_END());
        // NUTAG_NEWSUB lets the stack send a NOTIFY that no SUBSCRIBE asked for. The body says
        // "yes" with 99 new messages, the opposite of the last good indication, so taking it by
        // mistake would show in both checks below.
        nua_notify(stranger, NUTAG_NEWSUB(1), SIPTAG_EVENT_STR("message-summary"),
                   SIPTAG_SUBSCRIPTION_STATE_STR("active;expires=600"),
                   SIPTAG_CONTENT_TYPE_STR("application/simple-message-summary"),
                   SIPTAG_PAYLOAD_STR("Messages-Waiting: yes\r\nVoice-Message: 99/0\r\n"), TAG_END());
        // Waits for the core's final answer first, then 200 ms more, so that a callback queued by
        // the message would have had time to arrive.
        QVERIFY(runUntil([&] { return mNotifier.strangerAnswered; }));
        runUntil([] { return false; }, 200);
        nua_handle_destroy(stranger);
        QCOMPARE(int(recorder->indications.size()), 2);
        QVERIFY(!account->getLatestReceivedMessageWaitingIndication()->hasMessageWaiting());
    }

    // Presence: publish on, the model is PUBLISHed as PIDF.
    auto withPublish = account->getParams()->clone();
    // The change is made on a clone and takes effect through setParams(); the clone keeps the
    // mailbox address, so publishing is added to the running account.
    withPublish->enablePublish(true);
    account->setParams(withPublish);
    auto model = mCore->createPresenceModel();
    model->setBasicStatus(PresenceBasicStatus::Open);
    model->setActivity(PresenceActivity::Type::Busy, "busy");
    model->getNthService(0)->addNote(mCore->createPresenceNote("in a meeting", "en"));
    account->setPresenceModel(model);
    QVERIFY(runUntil([&] { return !mNotifier.publishes.empty(); }));
    auto publish = mNotifier.publishes.back();
    QCOMPARE(publish.event, std::string("presence"));
    QCOMPARE(publish.contentType, std::string("application/pidf+xml"));
    // The publication goes to the account's own address, not to the mailbox at 8000.
    QCOMPARE(publish.requestUri, "sip:alice@" + peer);
    // Read back with the library's own parser, so the checks compare meaning and not the layout of
    // the XML. The entity is looked for in the raw text further down.
    auto published = PresenceModel::fromPidf(publish.body);
    QVERIFY2(published, publish.body.c_str());
    QCOMPARE(published->getBasicStatus(), PresenceBasicStatus::Open);
    QCOMPARE(published->getActivity()->getType(), PresenceActivity::Type::Busy);
    QCOMPARE(published->getNote("en")->getContent(), std::string("in a meeting"));
    QVERIFY(QString::fromStdString(publish.body).contains("entity=\"sip:alice@" + QString::fromStdString(peer)));

    // A change of presence is published again.
    auto away = mCore->createPresenceModel();
    away->setActivity(PresenceActivity::Type::Away, "away");
    account->setPresenceModel(away);
    // Taken after setPresenceModel() and still correct: the notifier stores requests only while it
    // is stepped, and that starts again in runUntil().
    const size_t before = mNotifier.publishes.size();
    // A PUBLISH that merely refreshes carries no body, so the wait goes on until the latest one
    // holds a document to parse.
    QVERIFY(runUntil([&] { return mNotifier.publishes.size() > before && !mNotifier.publishes.back().body.empty(); }));
    QCOMPARE(PresenceModel::fromPidf(mNotifier.publishes.back().body)->getActivity()->getType(),
             PresenceActivity::Type::Away);
    // The account hears each answer: both taken.
    QVERIFY(runUntil([&] { return recorder->publications.size() >= 2; }));
    // all_of() is true for an empty list, so this check means something only after the wait for
    // two answers.
    QVERIFY(std::all_of(recorder->publications.begin(), recorder->publications.end(),
                        [](const std::string &p) { return p == "accepted"; }));

    // Without a mailbox address the subscription ends (SUBSCRIBE with Expires 0).
    auto noMwi = account->getParams()->clone();
    noMwi->setMwiServerAddress(nullptr);
    account->setParams(noMwi);
    // Generous: the sanitizer build runs this beside the whole suite. Under that load a slow answer makes the
    // SUBSCRIBE go out again over UDP, so the notifier may have seen the first one twice: wait for the last one.
    QVERIFY(runUntil([&] { return mNotifier.subscribes.size() >= 2 && mNotifier.subscribes.back().expires == 0; },
                     15000));

    // Stopping withdraws the publication (PUBLISH with Expires 0); the notifier answers from its own thread
    // meanwhile, so the stop does not wait for its time-out.
    const size_t publishesBeforeStop = mNotifier.publishes.size();
    // stop() holds the test thread, so the notifier has to be stepped elsewhere until it returns.
    // The log written meanwhile is kept, and stopWaited() draws from it the requests that stayed
    // unanswered; an empty text is success.
    const auto stopped =
            talvio_test::loggedWhile([&] { mNotifier.answerWhile([&] { mNotifier.step(); }, [&] { mCore->stop(); }); });
    QCOMPARE(mCore->getGlobalState(), GlobalState::Off);
    const std::string waited = talvio_test::stopWaited(stopped);
    QVERIFY2(waited.empty(), ("stop waited for unanswered requests: " + waited).c_str());
    // Exactly one more: the withdrawal is sent once, and no refresh or new state goes out during
    // the stop.
    QCOMPARE(mNotifier.publishes.size(), publishesBeforeStop + 1);
    QCOMPARE(mNotifier.publishes.back().expires, 0);
    mCore.reset();
    mNotifier.stop();
    // The logging service is shared by the whole process and outlives this test, so the recorder
    // is taken off again.
    LoggingService::get()->removeListener(logs);
}

// A notifier that asks for credentials gets the core's digest answer, then sends the summary.
void TalvioEventsTest::subscriptionWithCredentials() {
    Notifier notifier;
    notifier.challenge = true;
    notifier.firstBody = "Messages-Waiting: yes\r\nVoice-Message: 1/0\r\n";
    QVERIFY(notifier.start());
    auto core = Factory::get()->createCore(mDir.filePath("talviorc-auth").toStdString(),
                                           mDir.filePath("talviorc-factory").toStdString(), nullptr);
    QCOMPARE(core->start(), 0);
    const std::string peer = "127.0.0.1:" + std::to_string(notifier.port);
    // "voicemail" is the realm named in the notifier's challenge, and a digest answer is made for
    // a realm. The credentials are in place before the account is added, because the first
    // SUBSCRIBE is challenged at once.
    core->addAuthInfo(Factory::get()->createAuthInfo("bob", "", "pw", "", "voicemail", "127.0.0.1"));
    auto params = core->createAccountParams();
    QCOMPARE(params->setIdentityAddress(Address::parse("sip:bob@" + peer)), 0);
    params->enableRegister(false);
    params->setMwiServerAddress(Address::parse("sip:bob@" + peer));
    auto account = core->createAccount(params);
    QCOMPARE(core->addAccount(account), 0);
    QElapsedTimer timer;
    timer.start();
    // Written out because runUntil() drives mCore and mNotifier, not the local pair.
    while (!account->getLatestReceivedMessageWaitingIndication() && timer.elapsed() < 5000) {
        core->iterate();
        notifier.step();
        QThread::msleep(2);
    }
    QVERIFY(account->getLatestReceivedMessageWaitingIndication());
    QCOMPARE(int(notifier.subscribes.size()), 2); // challenged, then answered
    QCOMPARE(notifier.authorizedUser, std::string("\"bob\""));
    // A Sofia-SIP root belongs to one thread at a time. It is released here so that the helper
    // thread can obtain it and go on answering while stop() holds this one.
    su_root_release(notifier.root);
    // Atomic because this thread sets it while the helper thread reads it.
    std::atomic<bool> stopped{false};
    std::thread notifierThread([&] {
        su_root_obtain(notifier.root);
        while (!stopped) {
            notifier.step();
            QThread::msleep(2);
        }
        su_root_release(notifier.root);
    });
    core->stop();
    // Set only after stop() has returned, so the notifier answers to the very end of it. The join
    // then makes sure the helper has released the root before this thread obtains it again to shut
    // the notifier down.
    stopped = true;
    notifierThread.join();
    su_root_obtain(notifier.root);
    notifier.stop();
}

// A server that takes no presence (a registrar that answers PUBLISH with 405): the account hears the refusal.
void TalvioEventsTest::refusedPublication() {
    Notifier notifier;
    notifier.refusePublish = true;
    QVERIFY(notifier.start());
    auto core = Factory::get()->createCore(mDir.filePath("talviorc-refused").toStdString(),
                                           mDir.filePath("talviorc-factory").toStdString(), nullptr);
    QCOMPARE(core->start(), 0);
    const std::string peer = "127.0.0.1:" + std::to_string(notifier.port);
    auto params = core->createAccountParams();
    QCOMPARE(params->setIdentityAddress(Address::parse("sip:carol@" + peer)), 0);
    params->enableRegister(false);
    // Publishing is on before the account is added, but the model with the "busy" activity follows
    // only after the listener is in place, so its answer is heard.
    params->enablePublish(true);
    auto account = core->createAccount(params);
    auto recorder = std::make_shared<AccountRecorder>();
    account->addListener(recorder);
    QCOMPARE(core->addAccount(account), 0);
    auto busy = core->createPresenceModel();
    busy->setActivity(PresenceActivity::Type::Busy, "busy");
    account->setPresenceModel(busy);
    QElapsedTimer timer;
    timer.start();
    while (recorder->publications.empty() && timer.elapsed() < 5000) {
        core->iterate();
        notifier.step();
        QThread::msleep(2);
    }
    // Compares the whole list: one refusal, given as status code and phrase, and no acceptance
    // beside it.
    QCOMPARE(recorder->publications, std::vector<std::string>{"405 Method Not Allowed"});
    // The refusal is not followed by another try straight away; the waits between tries are
    // covered by refusedChannelsBackOff.
    QCOMPARE(int(notifier.publishes.size()), 1);
    core->stop();
    notifier.stop();
}

void TalvioEventsTest::refusedChannelsBackOff_data() {
    QTest::addColumn<QString>("method");   // what the account sends: PUBLISH, or SUBSCRIBE (message summary)
    QTest::addColumn<int>("status");       // the registrar's answer to a PUBLISH (a SUBSCRIBE is answered 404)
    QTest::addColumn<QString>("headers");  // of that answer
    QTest::addColumn<QList<int>>("waits"); // seconds between the account's requests, in turn
    // Three waits stand for four requests in all. Each further refusal doubles the wait: 600 s,
    // then 1200 s, then 2400 s.
    QTest::newRow("PUBLISH refused 405") << QStringLiteral("PUBLISH") << 405 << QString()
                                         << QList<int>{600, 1200, 2400};
    QTest::newRow("PUBLISH refused 501") << QStringLiteral("PUBLISH") << 501 << QString() << QList<int>{600, 1200};
    QTest::newRow("PUBLISH refused 603") << QStringLiteral("PUBLISH") << 603 << QString() << QList<int>{600, 1200};
    // The server's own 40 s replaces the built-in wait and does not grow: both waits are 40.
    QTest::newRow("PUBLISH unavailable for 40 s")
            << QStringLiteral("PUBLISH") << 503 << QStringLiteral("Retry-After: 40\r\n") << QList<int>{40, 40};
    // A failure that may pass keeps the same 30 s however often it comes back, unlike the refusals
    // above.
    QTest::newRow("PUBLISH failed 500") << QStringLiteral("PUBLISH") << 500 << QString() << QList<int>{30, 30};
    QTest::newRow("PUBLISH timed out 408") << QStringLiteral("PUBLISH") << 408 << QString() << QList<int>{30, 30};
    QTest::newRow("message summary refused 404")
            << QStringLiteral("SUBSCRIBE") << 0 << QString() << QList<int>{600, 1200};
}

// The account's own channels at a registrar (kamailio) that refuses them: a refusal that will not change (403, 404,
// 405, 489, 501, a 6xx without Retry-After) is asked again after 10 minutes, twice as long after each further one, as
// a friend's refused subscription is; a passing failure after 30 s, or after the Retry-After the server gives. The
// channels' clock is moved past each wait: the request comes neither a second before its time nor later than a moment
// after it.
void TalvioEventsTest::refusedChannelsBackOff() {
    QFETCH(QString, method);
    QFETCH(int, status);
    QFETCH(QString, headers);
    QFETCH(QList<int>, waits);
    kamailio::Registrar registrar;
    // sent() counts from the registrar's list of requests, so logging has to be on. This and the
    // answer to PUBLISH are set before start().
    registrar.logRequests = true;
    registrar.publishStatus = status;
    registrar.publishHeaders = headers;
    QString error;
    QVERIFY2(registrar.start(error), qPrintable(error));
    QTemporaryDir dir;
    auto core = Factory::get()->createCore(QDir(dir.path()).filePath("talviorc").toStdString(),
                                           mDir.filePath("talviorc-factory").toStdString(), nullptr);
    QCOMPARE(core->start(), 0);
    auto account = registrar.addAccount(core, "owner");
    QVERIFY(account);
    auto params = account->getParams()->clone();
    // Only the channel under test is switched on, so the counted requests have one source.
    if (method == QLatin1String("PUBLISH"))
        params->enablePublish(true);
    else
        params->setMwiServerAddress(Address::parse(registrar.aor("voicemail").toStdString()));
    QCOMPARE(account->setParams(params), 0);
    // Counts the requests of the tested method seen so far. A SUBSCRIBE counts only when it is
    // addressed to the mailbox, so subscriptions to other addresses do not disturb the sum; a
    // PUBLISH counts whatever its target.
    auto sent = [&] {
        size_t n = 0;
        for (const auto &r : registrar.requests())
            n += r.method == method && (method == QLatin1String("PUBLISH") || r.to == QLatin1String("voicemail"));
        return n;
    };
    // Gives sentAgainAfterEach() a way to run the core; the registrar needs no stepping from here.
    auto runFor = [&](const std::function<bool()> &done, int ms) {
        return talvio_test::iterateUntil({core}, done, ms);
    };
    // The first request must have been seen before the clock is moved, since the first wait is
    // measured from its refusal. The long limit leaves time for the account to register.
    QVERIFY(runFor([&] { return sent() == 1; }, 30000));
    // Moves the clock by each wait in turn and watches the count. For the row 600, 1200, 2400 this
    // passes 4200 s without spending them. The text returned names what went wrong and is empty
    // when all waits were kept.
    const QString failed =
            talvio_test::sentAgainAfterEach(std::vector<int>(waits.begin(), waits.end()), sent, runFor,
                                            [](int s) { EventChannels::Clock::advance(std::chrono::seconds(s)); });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    core->stop();
}

// A subscription of the application to the "dialog" package: the SUBSCRIBE carries the event, the headers given and
// the expiry; NOTIFY bodies and the state reach the listener during iterate; terminate() un-SUBSCRIBEs, and a
// subscription the notifier ends is Terminated.
void TalvioEventsTest::dialogSubscription() {
    Notifier notifier;
    notifier.firstBody = EarlyDialog;
    notifier.firstType = "application/dialog-info+xml";
    QVERIFY(notifier.start());
    auto core = Factory::get()->createCore(mDir.filePath("talviorc-dialog").toStdString(),
                                           mDir.filePath("talviorc-factory").toStdString(), nullptr);
    const std::string peer = "127.0.0.1:" + std::to_string(notifier.port);
    // The same loop as runUntil(), for the core and notifier of this test.
    auto run = [&](const std::function<bool()> &done, int ms = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() >= ms) return false;
            core->iterate();
            notifier.step();
            QThread::msleep(2);
        }
        return true;
    };
    // Refused before anything is sent: no resource, an event name that is no token, a header that would add others.
    QVERIFY(!core->createSubscribe(nullptr, "dialog", 3600));
    QVERIFY(!core->createSubscribe(Address::parse("sip:201@" + peer), "dia log", 3600));
    // Creating a subscription works before the core is started; only sending it is refused.
    auto early = core->createSubscribe(Address::parse("sip:201-acme@" + peer), "dialog", 3600);
    QVERIFY(early);
    QCOMPARE(early->sendSubscribe(), -1); // the core is not on
    // A line break inside the value would start a header line of its own, so the whole value is
    // refused and not cut short.
    QCOMPARE(early->addCustomHeader("Accept", "application/dialog-info+xml\r\nX-Injected: 1"), -1);

    QCOMPARE(core->start(), 0);
    QVERIFY(run([&] { return core->getGlobalState() == GlobalState::On; }));
    auto params = core->createAccountParams();
    QCOMPARE(params->setIdentityAddress(Address::parse("sip:watcher@" + peer)), 0);
    params->enableRegister(false);
    auto account = core->createAccount(params);
    QCOMPARE(core->addAccount(account), 0);
    // createSubscribe() is given no account, so the default one is set before the subscriptions
    // that are really sent.
    core->setDefaultAccount(account);

    auto event = core->createSubscribe(Address::parse("sip:201-acme@" + peer), "dialog", 3600);
    QVERIFY(event);
    QCOMPARE(event->addCustomHeader("Accept", "application/dialog-info+xml"), 0);
    // Header names do not depend on case: stored as "Accept", found as "accept".
    QCOMPARE(event->getCustomHeader("accept"), std::string("application/dialog-info+xml"));
    auto recorder = std::make_shared<EventRecorder>();
    event->addListener(recorder);
    QCOMPARE(event->sendSubscribe(), 0);
    QCOMPARE(event->sendSubscribe(), -1); // once
    QVERIFY(recorder->states.empty());    // callbacks only during iterate
    // Waits for both, so it does not matter whether the body or the active state arrives first.
    QVERIFY(run([&] { return recorder->bodies.size() == 1 && event->getState() == SubscriptionState::Active; }));
    QCOMPARE(int(notifier.subscribes.size()), 1);
    QCOMPARE(notifier.subscribes[0].event, std::string("dialog"));
    QCOMPARE(notifier.subscribes[0].accept, std::string("application/dialog-info+xml"));
    QCOMPARE(notifier.subscribes[0].requestUri, "sip:201-acme@" + peer);
    // The expiry asked for, not the 600 s the notifier grants in its answer.
    QCOMPARE(notifier.subscribes[0].expires, 3600);
    QCOMPARE(recorder->states.front(), SubscriptionState::OutgoingProgress);
    QCOMPARE(recorder->types[0], std::string("application/dialog-info+xml"));
    std::string error;
    auto info = DialogInfo::parse(recorder->bodies[0], error);
    QVERIFY2(info, error.c_str());
    QCOMPARE(info->getDialogs().at(0).state, std::string("early"));

    // A later body, then the notifier ends the subscription.
    notifier.notify("<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"2\" state=\"full\" "
                    "entity=\"sip:201-acme@pbx\"/>",
                    "application/dialog-info+xml");
    QVERIFY(run([&] { return recorder->bodies.size() == 2; }));
    QCOMPARE(event->getState(), SubscriptionState::Active);
    // The state tag closes the subscription on the notifier's side, while the header text gives
    // the reason the core reads.
    nua_notify(notifier.subscription, NUTAG_SUBSTATE(nua_substate_terminated),
               SIPTAG_SUBSCRIPTION_STATE_STR("terminated;reason=noresource"), TAG_END());
    QVERIFY(run([&] { return event->getState() == SubscriptionState::Terminated; }));
    // The event's state and the listener are waited for one after the other, since the callback
    // may come in a later iteration.
    QVERIFY(run([&] { return recorder->states.back() == SubscriptionState::Terminated; }));

    // A second subscription ended by the application: SUBSCRIBE with Expires 0.
    auto second = core->createSubscribe(Address::parse("sip:202-acme@" + peer), "dialog", 600);
    auto secondRecorder = std::make_shared<EventRecorder>();
    second->addListener(secondRecorder);
    QCOMPARE(second->sendSubscribe(), 0);
    QVERIFY(run([&] { return second->getState() == SubscriptionState::Active; }));
    // Taken before terminate(), so that the closing SUBSCRIBE is sure to be counted as new.
    const size_t before = notifier.subscribes.size();
    second->terminate();
    // The state changes within the call, before any iteration. The SUBSCRIBE with Expires 0 and
    // the callback follow while the loop runs.
    QCOMPARE(second->getState(), SubscriptionState::Terminated);
    QVERIFY(run([&] { return notifier.subscribes.size() > before && notifier.subscribes.back().expires == 0; }));
    // Several subscriptions reach this notifier, so the user in the To header shows which of them
    // was ended.
    QCOMPARE(notifier.subscribes.back().toUser, std::string("202-acme"));
    QVERIFY(run([&] { return secondRecorder->states.back() == SubscriptionState::Terminated; }));

    // A subscription the application lets go without ending it is ended by the core.
    {
        // The last reference of the test goes away at the closing brace. The active state is
        // awaited inside the block, as there is nothing left to ask afterwards.
        auto dropped = core->createSubscribe(Address::parse("sip:203-acme@" + peer), "dialog", 600);
        QCOMPARE(dropped->sendSubscribe(), 0);
        QVERIFY(run([&] { return dropped->getState() == SubscriptionState::Active; }));
    }
    // Read after the object is gone, yet not too late: the notifier is not stepped between the
    // brace and this line, so the closing SUBSCRIBE cannot have been stored.
    const size_t beforeDrop = notifier.subscribes.size();
    QVERIFY(run([&] { return notifier.subscribes.size() > beforeDrop && notifier.subscribes.back().expires == 0; }));
    QCOMPARE(notifier.subscribes.back().toUser, std::string("203-acme"));

    // At stop a running subscription ends as Terminated.
    auto last = core->createSubscribe(Address::parse("sip:204-acme@" + peer), "dialog", 600);
    QCOMPARE(last->sendSubscribe(), 0);
    QVERIFY(run([&] { return last->getState() == SubscriptionState::Active; }));
    // The notifier goes on answering while stop() holds this thread, so the SUBSCRIBE that ends
    // the subscription gets its answer.
    notifier.answerWhile([&] { notifier.step(); }, [&] { core->stop(); });
    // The test still holds the event, so its state can be read after the core is off.
    QCOMPARE(last->getState(), SubscriptionState::Terminated);
    core.reset();
    notifier.stop();
}

// Where accepted is false, the last two columns are not looked at: the test ends once it has seen
// an error text.
void TalvioEventsTest::dialogInfoDocuments_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QByteArray>("firstState");
    QTest::newRow("early") << QByteArray(EarlyDialog) << true << 1 << QByteArray("early");
    QTest::newRow("no dialog") << QByteArray("<dialog-info xmlns='urn:ietf:params:xml:ns:dialog-info'/>") << true << 0
                               << QByteArray();
    // Also shows that a document without the namespace is taken. The first dialog has only the
    // attribute, which does not fill state, so the expected first state is empty.
    QTest::newRow("state attribute")
            << QByteArray("<dialog-info><dialog id='a' state='Confirmed'/><dialog id='b'><state> terminated "
                          "</state></dialog></dialog-info>")
            << true << 2 << QByteArray();
    QTest::newRow("another root") << QByteArray("<presence><dialog><state>early</state></dialog></presence>") << false
                                  << 0 << QByteArray();
    // Refused for the document type alone; the root element after it would be accepted.
    QTest::newRow("document type")
            << QByteArray("<?xml version='1.0'?><!DOCTYPE dialog-info [<!ENTITY x 'early'>]><dialog-info/>") << false
            << 0 << QByteArray();
    // The entity is not declared anywhere, so the text of the state cannot be known and the whole
    // document is refused.
    QTest::newRow("entity") << QByteArray("<dialog-info><dialog><state>&x;</state></dialog></dialog-info>") << false
                            << 0 << QByteArray();
    // The state must be plain text: a child element is refused, even though it holds a valid word.
    QTest::newRow("state holding elements")
            << QByteArray("<dialog-info><dialog><state><b>early</b></state></dialog></dialog-info>") << false << 0
            << QByteArray();
    QTest::newRow("truncated") << QByteArray("<dialog-info><dialog><state>early</state>") << false << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << 0 << QByteArray();
}

void TalvioEventsTest::dialogInfoDocuments() {
    QFETCH(QByteArray, document);
    QFETCH(bool, accepted);
    QFETCH(int, dialogs);
    QFETCH(QByteArray, firstState);
    std::string error;
    auto info = DialogInfo::parse(document.toStdString(), error);
    QCOMPARE(bool(info), accepted);
    if (!info) {
        // A refusal has to come with a reason, since callers show it, as the message of the parse
        // check in dialogSubscription does.
        QVERIFY(!error.empty());
        return;
    }
    QCOMPARE(int(info->getDialogs().size()), dialogs);
    // Without a dialog there is no element 0 to read, so the state is compared only when the row
    // expects at least one.
    if (dialogs > 0) QCOMPARE(QByteArray::fromStdString(info->getDialogs()[0].state), firstState);
    // The tag is a C string; wrapping the literal in QLatin1String compares the text and not two
    // pointers.
    if (QTest::currentDataTag() == QLatin1String("early")) {
        QCOMPARE(info->getDialogs()[0].direction, std::string("recipient"));
        // The identity is the address inside the element, without the display name "Bob".
        QCOMPARE(info->getDialogs()[0].remoteIdentity, std::string("sip:bob@example.com"));
        QCOMPARE(info->getDialogs()[0].localIdentity, std::string("sip:201-acme@pbx"));
        QCOMPARE(info->getEntity(), std::string("sip:201-acme@pbx"));
    }
    if (QTest::currentDataTag() == QLatin1String("state attribute")) {
        // The attribute is kept as written, capital letter included, and apart from state.
        QCOMPARE(info->getDialogs()[0].stateAttribute, std::string("Confirmed"));
        // The spaces around " terminated " are removed.
        QCOMPARE(info->getDialogs()[1].state, std::string("terminated"));
    }
}

// Runs the tests with an event loop but no display. The class with Q_OBJECT is declared in this
// source file, so the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TalvioEventsTest)
#include "tst_talvio_events.moc"
