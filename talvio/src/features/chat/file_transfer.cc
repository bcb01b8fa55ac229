// Files of chat messages over HTTP(S): a sent file is uploaded to the file server ("[misc] file_transfer_server_url")
// as a multipart/form-data POST (part "File"), whose answer is the file-transfer description that the message then
// carries; a received description is fetched on request (ChatMessage::downloadContent) or at once when small enough
// ("[app] auto_download_incoming_files_max_size"). Each transfer runs on a worker thread; its progress and its end
// are reported during iterate. Downloads are written only into the download folder, under a name of their own.
#include "base/http_transfer.hh"
#include "base/text.hh"
#include "features/chat/chat_private.hh"
#include "features/chat/file_transfer_info.hh"
#include "sip/authenticator.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace talvio {

/// The largest file sent: 500 MiB.
constexpr uint64_t MaxFileTransferSize = 524288000;

// One upload or download, shared by two threads. The iterating thread fills it in, starts the
// worker and puts it in transfers; the worker runs the HTTP request and sets finished last;
// transfersIterate then joins the worker and applies the result to the message. Plain fields are
// not locked, so each belongs to one thread at a time, and only the atomics may be touched by both
// while the worker runs.
struct FileTransferJob {
    bool upload = true;
    std::shared_ptr<ChatMessage> message;
    std::shared_ptr<Content> content;
    // What the worker reads (copied before it starts).
    std::string url, path, name, mime, rootCa, userAgent;
    std::string username, password, ha1, ha1Realm, ha1Algorithm; // the account's, for the server's challenge
    // Owned by the job: transfersIterate closes it at the end and sets it back to -1, so the
    // destructor does not close it a second time.
    int fd = -1;                                                 // download: the file being written
    uint64_t expected = 0;                                       // download: the announced size (0: unknown)
    // Shared with the worker.
    std::atomic<uint64_t> done{0}, total{0};
    // cancelled goes from the iterating thread to the worker, and finished goes the other way. ok,
    // status, error and answer may be read only once finished is true.
    std::atomic<bool> cancelled{false}, finished{false};
    // Called from the worker to have the iterating thread run soon; it may be empty, so it is
    // tested before each call.
    std::function<void()> wake;
    // Written by the worker before finished.
    bool ok = false;
    long status = 0;
    std::string error, answer;
    // Uses the other members through a raw pointer, so it has to be joined before any of them is
    // destroyed.
    std::thread thread;
    // The iterating thread's.
    uint64_t reported = UINT64_MAX;
    std::chrono::steady_clock::time_point lastReport;
    // Set once the result has been taken over. Such a job no longer counts as a transfer of its
    // message and is removed at the end of transfersIterate.
    bool ended = false;

    ~FileTransferJob() {
        // The flag is raised before the join so that a transfer still running is told to stop. The
        // file is closed only after the join, when the worker can no longer write to it.
        cancelled = true;
        if (thread.joinable()) thread.join();
        if (fd >= 0) ::close(fd);
    }
};

namespace {

// The Authorization header answering a digest challenge of the server with the account's credentials; "" when none
// can (no credentials, another scheme).
std::string digestAnswer(const FileTransferJob &job, const std::vector<std::string> &challenges) {
    // The user name is placed between quotes in the header, so one that cannot stand there
    // unchanged gets no answer, just like the challenge's own values below.
    if (job.username.empty() || !quotableAsIs(job.username)) return {};
    // The algorithm is the outer loop, so a SHA-256 challenge is answered before an MD5 one
    // whatever order the server sent them in.
    for (const char *algorithm : {"SHA-256", "MD5"})
        for (const auto &c : challenges) {
            DigestChallenge ch;
            if (!parseDigestChallenge(c, ch) || toLower(ch.algorithm) != toLower(algorithm)) continue;
            if (!quotableAsIs(ch.realm) || !quotableAsIs(ch.nonce) || !quotableAsIs(ch.opaque)) continue;
            std::string ha1;
            // A password can answer any realm. A stored ha1 already has its realm and algorithm
            // mixed in, so it is used only when both match the challenge; one stored without an
            // algorithm counts as MD5.
            if (!job.password.empty())
                ha1 = hexDigest(algorithm, job.username + ":" + ch.realm + ":" + job.password);
            else if (!job.ha1.empty() && job.ha1Realm == ch.realm &&
                     toLower(job.ha1Algorithm.empty() ? std::string("MD5") : job.ha1Algorithm) == toLower(algorithm))
                ha1 = job.ha1;
            else
                continue;
            // The digest covers the path of the upload address; "/" stands in when the address
            // cannot be parsed or has no path.
            std::string uri = "/";
            CURLU *parsed = curl_url();
            char *path = nullptr;
            if (parsed && curl_url_set(parsed, CURLUPART_URL, job.url.c_str(), 0) == CURLUE_OK &&
                curl_url_get(parsed, CURLUPART_PATH, &path, 0) == CURLUE_OK && path)
                uri = path;
            // Both calls accept null, so this clean-up is right whichever step of the condition
            // above failed.
            curl_free(path);
            curl_url_cleanup(parsed);
            ch.algorithm = algorithm;
            return digestAuthorization(ch, job.username, ha1, "POST", uri);
        }
    return {};
}

// Progress from the transfer: kept for the iterating thread, which is woken now and then.
void track(FileTransferJob &job, uint64_t total, uint64_t now) {
    // A total of 0 means not known yet and must not overwrite a size set earlier.
    if (total) job.total = total;
    if (now == job.done) return;
    job.done = now;
    // Each transfer has its own thread, so this is in effect one clock per job. It starts at the
    // clock's epoch, so the first progress wakes the iterating thread at once. Wake-ups left out
    // within 50 ms lose nothing: done is stored already, and the end of the job wakes it anyway.
    thread_local auto last = std::chrono::steady_clock::time_point();
    const auto t = std::chrono::steady_clock::now();
    if (t - last > std::chrono::milliseconds(50) && job.wake) {
        last = t;
        job.wake();
    }
}

// Runs on the worker thread and touches only the job. Each way out leaves either ok with the
// answer or an error text; the thread's lambda sets finished afterwards.
void runUpload(FileTransferJob &job) {
    std::string authorization;
    http::Options options;
    options.url = job.url;
    options.protocols = "http,https";
    options.maxRedirects = 0;
    options.connectTimeout = 10;
    options.timeout = 0; // a large file takes its time; cancel stops it
    options.userAgent = job.userAgent;
    options.rootCa = job.rootCa;
    // The answer is expected to be a small description, so it is bounded; going over the limit
    // gets an error text of its own below.
    options.maxBodyBytes = 65536;
    options.cancelled = &job.cancelled;
    std::vector<std::string> challenges;
    options.onHeader = [&challenges](const char *data, size_t n) {
        static const char name[] = "www-authenticate:";
        // Header names are compared without regard to case, and each matching line is kept,
        // because a server may offer several challenges. The line break at the end is cut off so
        // that it does not end up in the last value.
        if (n > sizeof name - 1 && strncasecmp(data, name, sizeof name - 1) == 0) {
            std::string value(data + sizeof name - 1, n - (sizeof name - 1));
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
                value.pop_back();
            challenges.push_back(value);
        }
    };
    // With credentials, an empty request first: a server that asks for them gets them before the file is sent.
    if (!job.username.empty()) {
        // Must outlive the probe, since options holds only a pointer to it.
        const std::string empty;
        options.body = &empty;
        options.method = "POST";
        const auto probe = http::transfer(options);
        // Body and method are reset before the same options are used for the real request, which
        // sends the file part instead.
        options.body = nullptr;
        options.method.clear();
        // Without a 401, or without a usable challenge, authorization stays empty and the upload
        // is simply tried without it.
        if (probe.performed && probe.status == 401) authorization = digestAnswer(job, challenges);
        if (job.cancelled) {
            job.error = "cancelled";
            return;
        }
    }
    if (!authorization.empty()) options.headers.push_back("Authorization: " + authorization);
    options.filePart.name = "File";
    options.filePart.fileName = job.name;
    options.filePart.type = job.mime;
    options.filePart.path = job.path;
    // The request holds the file and the multipart framing around it: the progress is told in bytes of the file.
    const uint64_t fileSize = job.total;
    options.onProgress = [&job, fileSize](uint64_t, uint64_t, uint64_t upTotal, uint64_t upNow) {
        // With a file of 1000 bytes in a request of 1250, 625 bytes sent are told as 500. Sizes
        // are capped at 524288000, below 2^30, so the product stays far within 64 bits. upTotal is
        // 0 while the request's size is unknown, and dividing by it must be avoided.
        if (upTotal) track(job, fileSize, std::min(fileSize, upNow * fileSize / upTotal));
    };
    const auto result = http::transfer(options);
    job.status = result.status;
    // Cancellation is tested first because a stopped transfer also looks like a failed one, and
    // the user's cancel should not be told as a network error.
    if (job.cancelled) {
        job.error = "cancelled";
    } else if (!result.performed) {
        job.error = result.tooLarge ? "the file server's answer is too large" : result.error;
    } else if (result.status < 200 || result.status >= 300) {
        job.error = "the file server answered " + std::to_string(result.status);
    } else {
        job.answer = result.body;
        job.ok = true;
        // Rounding may leave the scaled progress short of the end, so a success is set to the full
        // size.
        job.done = fileSize;
    }
}

// Writes the answer straight to job.fd, which download opened beforehand. The file is neither
// closed nor removed here; transfersIterate does both as needed.
void runDownload(FileTransferJob &job) {
    http::Options options;
    options.url = job.url;
    options.protocols = "http,https";
    options.maxRedirects = 3;
    options.redirectProtocols = "http,https";
    options.connectTimeout = 10;
    options.timeout = 0;
    options.userAgent = job.userAgent;
    options.rootCa = job.rootCa;
    options.cancelled = &job.cancelled;
    uint64_t written = 0;
    bool writeFailed = false, tooLong = false;
    // Returning false refuses the data. The flags set before it tell the code below why, since the
    // transfer's own error would not.
    options.onBody = [&](const char *data, size_t n) {
        // Never more than the sender announced.
        if (job.expected && written + n > job.expected) {
            tooLong = true;
            return false;
        }
        size_t at = 0;
        // write may take fewer bytes than asked for, so the rest is offered again until the block
        // is done; an interrupted call is simply repeated.
        while (at < n) {
            const ssize_t w = ::write(job.fd, data + at, n - at);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                writeFailed = true;
                return false;
            }
            at += static_cast<size_t>(w);
        }
        written += n;
        return true;
    };
    options.onProgress = [&job](uint64_t downTotal, uint64_t downNow, uint64_t, uint64_t) {
        // The announced size is preferred to the server's, so the total stays the same through the
        // whole download.
        track(job, job.expected ? job.expected : downTotal, downNow);
    };
    const auto result = http::transfer(options);
    job.status = result.status;
    // The order matters: our own reasons for stopping come before the transfer's general error.
    // Only status 200 counts as the file, so a 204 or 206 is a failure. fsync comes last, so ok
    // also means that the data was handed to the disk without an error.
    if (job.cancelled)
        job.error = "cancelled";
    else if (tooLong)
        job.error = "the file server sent more than the announced " + std::to_string(job.expected) + " bytes";
    else if (writeFailed)
        job.error = std::string("the file cannot be written: ") + std::strerror(errno);
    else if (!result.performed)
        job.error = result.error;
    else if (result.status != 200)
        job.error = "the file server answered " + std::to_string(result.status);
    else if (::fsync(job.fd) != 0)
        job.error = "the file cannot be written";
    else
        job.ok = true;
    // Set from the bytes really written, whatever the last progress call said; with an unknown
    // size they also become the total.
    job.done = written;
    if (!job.total) job.total = written;
}

// The file name part of a name that came from elsewhere: no folder, no control characters, never "." or "..".
std::string safeName(const std::string &name) {
    // Both kinds of slash end a folder, so "a/b\\c.txt" gives "c.txt" and a name such as "../../x"
    // cannot leave the download folder.
    std::string base = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    std::string out;
    for (unsigned char c : base)
        if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    const auto b = out.find_first_not_of(' ');
    out = b == std::string::npos ? std::string() : out.substr(b);
    // Dots at the end go as well, so ".." becomes empty here and then "file".
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    if (out.empty() || out == "." || out == "..") out = "file";
    if (out.size() > 200) {
        // A long name is shortened in its stem: 250 characters ending in ".jpeg" become the first
        // 195 plus ".jpeg". A dot more than 16 characters from the end is not treated as an
        // extension, and the name is cut at 200.
        const auto dot = out.find_last_of('.');
        const std::string ext = dot != std::string::npos && out.size() - dot <= 16 ? out.substr(dot) : std::string();
        out = out.substr(0, 200 - ext.size()) + ext;
    }
    return out;
}

// Creates a new file in the folder under the name, else under "name (N).ext"; its descriptor and path, -1 when
// none could be made. Never opens what is there already (a file or a link).
int createUnique(const std::string &folder, const std::string &name, std::string &path) {
    const auto dot = name.find_last_of('.');
    // A leading dot does not start an extension: ".profile" is tried next as ".profile (1)", while
    // "a.tar.gz" becomes "a.tar (1).gz".
    const bool hasExt = dot != std::string::npos && dot > 0;
    const std::string stem = hasExt ? name.substr(0, dot) : name;
    const std::string ext = hasExt ? name.substr(dot) : std::string();
    for (int n = 0; n < 1000; ++n) {
        path = folder + "/" + (n == 0 ? name : stem + " (" + std::to_string(n) + ")" + ext);
        // O_EXCL makes the test for an existing name and the creation one step, so two downloads
        // cannot get the same file. Mode 0600 keeps the file to its owner.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        // Only a name already taken is worth another try; a missing folder or a lack of rights
        // would fail the same way for each number.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

} // namespace

// ------------------------------------------------------------------------------------------------------------

bool ChatEngine::transferring(const ChatMessage &message) const {
    // Compares the message by address. Jobs that have ended are ignored although they are still in
    // the list, which transfersIterate relies on when it asks about the message whose job it has
    // just ended.
    return std::any_of(transfers.begin(), transfers.end(),
                       [&](const auto &job) { return job->message.get() == &message && !job->ended; });
}

// Starts the upload of the message's first file that has no URL yet, so its files go up one after
// another. False means either that no file is left or that the next one could not be started; in
// the latter case that file still has no URL, which is how transfersIterate tells the two apart.
bool ChatEngine::uploadNext(const std::shared_ptr<ChatMessage> &message) {
    if (!d) return false;
    auto it = std::find_if(message->mContents.begin(), message->mContents.end(),
                           [](const auto &c) { return c->isFile() && c->mFileUrl.empty(); });
    if (it == message->mContents.end()) return false;
    const auto content = *it;
    const std::string server = d->config->getString("misc", "file_transfer_server_url", "");
    if (server.empty() ||
        (strncasecmp(server.c_str(), "https://", 8) != 0 && strncasecmp(server.c_str(), "http://", 7) != 0)) {
        log::error("Chat: no file transfer server (an http or https address) is set; the file " + content->getName() +
                   " is not sent");
        setFailure(*message, ChatMessage::Failure::NoFileServer);
        return false;
    }
    struct stat st {};
    // stat follows links, so a link to a regular file is accepted, while folders and devices are
    // refused.
    if (::stat(content->getFilePath().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        log::error("Chat: the file " + content->getFilePath() + " cannot be read; not sent");
        setFailure(*message, ChatMessage::Failure::FileUnreadable);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > MaxFileTransferSize) {
        log::error("Chat: the file " + content->getName() + " has " + std::to_string(st.st_size) +
                   " bytes, more than the " + std::to_string(MaxFileTransferSize) + " a file may have; not sent");
        setFailure(*message, ChatMessage::Failure::FileUnreadable);
        return false;
    }
    // The size comes from the file as it is now, not from what the content said before.
    content->setSize(static_cast<size_t>(st.st_size));
    auto job = std::make_shared<FileTransferJob>();
    job->upload = true;
    job->message = message;
    job->content = content;
    job->url = server;
    job->path = content->getFilePath();
    job->name = content->getName().empty() ? std::string("file") : content->getName();
    job->mime = content->getType().empty() ? std::string("application/octet-stream")
                                           : content->getType() + "/" + content->getSubtype();
    job->rootCa = d->config->getString("sip", "root_ca", "");
    job->userAgent = d->owner ? d->owner->getUserAgent() : d->userAgentName;
    job->total = static_cast<uint64_t>(st.st_size);
    job->wake = d->wakeup.waker();
    // Credentials are looked up by the account's identity, with no realm, as the server has not
    // named one yet. Without an account or a match the fields stay empty, and runUpload then skips
    // its probe.
    if (auto account = message->getChatRoom() ? message->getChatRoom()->getAccount() : nullptr) {
        const auto identity = account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
        if (identity && d->owner)
            if (auto info = d->owner->findAuthInfo("", identity->getUsername(), identity->getDomain())) {
                job->username = info->getUsername();
                job->password = info->getPassword();
                job->ha1 = info->getHa1();
                job->ha1Realm = info->getRealm();
                job->ha1Algorithm = info->getAlgorithm();
            }
    }
    // libcurl's global set-up is done before this function's first worker thread exists.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    log::message("Chat: uploading " + job->name + " (" + std::to_string(st.st_size) + " bytes) to " +
                 http::forLog(server));
    // The worker gets a raw pointer, not a shared one: if it held the last reference, the
    // destructor would run on the worker and try to join itself. The join in the destructor keeps
    // the pointer valid for as long as the thread runs.
    auto *raw = job.get();
    job->thread = std::thread([raw] {
        runUpload(*raw);
        // Has to come after runUpload, since it hands the plain result fields over to the
        // iterating thread; the wake comes after it so that the iteration it causes sees the flag.
        raw->finished = true;
        if (raw->wake) raw->wake();
    });
    transfers.push_back(job);
    return true;
}

// Returns true once the worker has been started; the outcome comes later through transfersIterate.
// Contents of one message can be fetched side by side, but the same content not twice at once.
bool ChatEngine::download(const std::shared_ptr<ChatMessage> &message, const std::shared_ptr<Content> &content) {
    if (!d || !content ||
        std::find(message->mContents.begin(), message->mContents.end(), content) == message->mContents.end()) {
        log::error("Chat: the content to download is not one of the message's");
        return false;
    }
    if (!content->isFileTransfer() || content->mFileUrl.empty()) {
        log::error("Chat: the content " + content->getName() + " is no file to fetch from the file server");
        return false;
    }
    if (std::any_of(transfers.begin(), transfers.end(),
                    [&](const auto &job) { return job->content == content && !job->ended; })) {
        log::warning("Chat: the file " + content->getName() + " is being downloaded already");
        return false;
    }
    namespace fs = std::filesystem;
    std::string folder = Factory::get()->getDownloadDir();
    // "/data/in//" becomes "/data/in", while a folder that is just "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::error_code ec;
    // An error is not looked at here: if the folder is unusable, createUnique fails and reports
    // it.
    fs::create_directories(folder, ec);
    // The name the caller chose (the file name of the path it set), else the sender's: only its last part, in the
    // download folder.
    const std::string wanted = safeName(content->getFilePath().empty() ? content->getName() : content->getFilePath());
    std::string path;
    // The file exists, empty, from here on, so an unsuccessful transfer has to remove it again.
    const int fd = createUnique(folder, wanted, path);
    if (fd < 0) {
        log::error("Chat: no file can be made in the download folder " + folder + " for " + wanted);
        return false;
    }
    auto job = std::make_shared<FileTransferJob>();
    job->upload = false;
    job->message = message;
    job->content = content;
    job->url = content->mFileUrl;
    job->path = path;
    job->fd = fd;
    // Also the limit in runDownload: a size of 0 means unknown and lifts it.
    job->expected = content->getFileSize();
    job->total = job->expected;
    job->rootCa = d->config->getString("sip", "root_ca", "");
    job->userAgent = d->owner ? d->owner->getUserAgent() : d->userAgentName;
    job->wake = d->wakeup.waker();
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    log::message("Chat: downloading " + content->getName() + " into " + path);
    // Kept only for the first of several downloads. A second one would otherwise record
    // FileTransferInProgress, and a cancel would go back to that.
    if (!transferring(*message)) message->mStateBeforeTransfer = message->mState;
    auto *raw = job.get();
    job->thread = std::thread([raw] {
        runDownload(*raw);
        raw->finished = true;
        if (raw->wake) raw->wake();
    });
    // Added after the thread has started, which is fine because the worker never looks at the
    // list.
    transfers.push_back(job);
    setMessageState(message, ChatMessage::State::FileTransferInProgress);
    return true;
}

// A null message stands for all messages. For a single message this only raises the flag and shows
// the cancelling state; the final state follows in transfersIterate once the worker has finished.
void ChatEngine::cancelTransfers(const std::shared_ptr<ChatMessage> &message) {
    bool any = false;
    for (const auto &job : transfers)
        if ((!message || job->message == message) && !job->ended && !job->cancelled) {
            job->cancelled = true;
            any = true;
            if (message) setMessageState(message, ChatMessage::State::FileTransferCancelling);
        }
    if (!any) return;
    if (!message || !d) {
        // The core stops: the workers end now (their transfers see the flag at once) and the messages get their
        // final states before the database closes.
        for (const auto &job : transfers)
            if (job->thread.joinable()) job->thread.join();
        transfersIterate();
    }
}

// Called from the iterating thread. For each job it first tells progress, then, once the worker
// has finished, takes the result over: an upload leads to the next file or to sending the message,
// a download to the content naming its new file.
void ChatEngine::transfersIterate() {
    if (transfers.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    // The copy is needed because uploadNext appends to transfers inside this loop; a job added
    // that way is looked at in the next call.
    auto jobs = transfers; // a job's end may start the next upload
    for (const auto &job : jobs) {
        if (job->ended) continue;
        // Read before done and total: when it is true, the values read after it are the final
        // ones.
        const bool finished = job->finished;
        const uint64_t done = job->done, total = job->total;
        // At most one report in 100 ms, but the last value is told without waiting. reported
        // starts at UINT64_MAX, so even a done of 0 is told once.
        if (done != job->reported && (finished || now - job->lastReport >= std::chrono::milliseconds(100))) {
            job->reported = done;
            job->lastReport = now;
            if (d) {
                auto message = job->message;
                auto content = job->content;
                // Listeners are called later through post, so the values and shared pointers are
                // captured by copy and do not depend on the job.
                d->post([message, content, done, total](const std::shared_ptr<Core> &) {
                    for (const auto &l : message->listeners())
                        l->onFileTransferProgressIndication(message, content, static_cast<size_t>(done),
                                                            static_cast<size_t>(total));
                });
            }
        }
        if (!finished) continue;
        if (job->thread.joinable()) job->thread.join();
        // Set before the states below are worked out, so that transferring does not count this job
        // itself.
        job->ended = true;
        if (job->fd >= 0) {
            ::close(job->fd);
            job->fd = -1;
        }
        auto message = job->message;
        auto content = job->content;
        const bool cancelled = job->cancelled;
        auto terminated = [this, message, content] {
            if (d)
                d->post([message, content](const std::shared_ptr<Core> &) {
                    for (const auto &l : message->listeners())
                        l->onFileTransferTerminated(message, content);
                });
        };
        if (job->upload) {
            FileTransferInfo info;
            // An HTTP success is not enough: an answer that holds no file-transfer description
            // turns the upload into a failure.
            if (job->ok && !readFileTransferInfo(job->answer, info)) {
                job->ok = false;
                job->error = "the file server's answer is no file-transfer description";
            }
            // The message's remaining files are not tried after a failure. A cancelled upload
            // leaves the message NotDelivered, any other failure FileTransferError.
            if (!job->ok) {
                log::error("Chat: the upload of " + job->name + " failed: " + job->error);
                // Cancelled by the user: no failure to tell.
                if (!cancelled) setFailure(*message, ChatMessage::Failure::FileServer, int(job->status));
                setMessageState(message,
                                cancelled ? ChatMessage::State::NotDelivered : ChatMessage::State::FileTransferError);
                continue;
            }
            // The URL also marks this file as done, so it must be set before uploadNext, which
            // would otherwise pick the same file again.
            content->mFileUrl = info.url;
            content->mFileValidUntil = info.until;
            updateContent(*content);
            log::message("Chat: " + job->name + " uploaded");
            terminated();
            if (uploadNext(message)) continue;
            // uploadNext started nothing, yet a file without a URL remains: it could not be sent,
            // and so neither is the message.
            if (std::any_of(message->mContents.begin(), message->mContents.end(),
                            [](const auto &c) { return c->isFile() && c->mFileUrl.empty(); })) {
                setMessageState(message, ChatMessage::State::FileTransferError);
                continue;
            }
            setMessageState(message, ChatMessage::State::FileTransferDone);
            // Reached only when each file of the message has its URL, which the request needs to
            // describe them.
            sendMessageRequest(message);
            continue;
        }
        if (!job->ok) {
            std::error_code ec;
            std::filesystem::remove(job->path, ec); // nothing half-written is left behind
            // The content names no file: it is still one to fetch.
            content->setFilePath("");
            updateContent(*content);
            log::warning("Chat: the download of " + content->getName() + " failed: " + job->error);
            // The message changes state only when its last running download ends. With two files,
            // the first failure leaves it in progress, and the outcome of the second decides the
            // state.
            if (!transferring(*message))
                setMessageState(message,
                                cancelled ? message->mStateBeforeTransfer : ChatMessage::State::FileTransferError);
            continue;
        }
        content->setFilePath(job->path);
        // From here on the content is an ordinary file, so download and autoDownload no longer
        // take it as one to fetch.
        content->setFileTransfer(false);
        // Only an unknown size is filled in, from the bytes written; an announced one is kept.
        if (!content->getFileSize()) content->setSize(static_cast<size_t>(job->done));
        updateContent(*content);
        log::message("Chat: " + content->getName() + " downloaded into " + job->path);
        terminated();
        if (!transferring(*message)) setMessageState(message, ChatMessage::State::FileTransferDone);
    }
    // Removal waits until after the loop and drops each ended job, whose worker has already been
    // joined.
    transfers.remove_if([](const auto &job) { return job->ended; });
}

void ChatEngine::autoDownload(const std::shared_ptr<ChatMessage> &message) {
    if (!d) return;
    // The default of -1 turns automatic downloads off, 0 fetches files of any size, and a positive
    // number is the largest size in bytes. With 100000, a file of exactly 100000 bytes is fetched,
    // while one of unknown size (0) is left for the user to ask for.
    const int limit = d->config->getInt("app", "auto_download_incoming_files_max_size", -1);
    if (limit < 0) return;
    for (const auto &content : message->mContents)
        if (content->isFileTransfer() &&
            (limit == 0 || (content->getFileSize() > 0 && content->getFileSize() <= static_cast<uint64_t>(limit))))
            download(message, content);
}

} // namespace talvio
