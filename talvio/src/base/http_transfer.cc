#include "base/http_transfer.hh"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>

namespace talvio::http {

namespace {

struct State {
    const Options *options;
    Result *result;
};

size_t writeBody(char *data, size_t size, size_t count, void *user) {
    auto *s = static_cast<State *>(user);
    const size_t n = size * count;
    if (s->options->onBody) return s->options->onBody(data, n) ? n : 0;
    if (s->result->body.size() + n > s->options->maxBodyBytes) {
        s->result->tooLarge = true;
        return 0; // aborts the transfer
    }
    s->result->body.append(data, n);
    return n;
}

size_t readHeader(char *data, size_t size, size_t count, void *user) {
    auto *s = static_cast<State *>(user);
    const size_t n = size * count;
    if (s->options->onHeader) s->options->onHeader(data, n);
    return n;
}

int progress(void *user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
    const auto &options = *static_cast<State *>(user)->options;
    if (options.onProgress)
        options.onProgress(static_cast<uint64_t>(std::max<curl_off_t>(0, downTotal)),
                           static_cast<uint64_t>(std::max<curl_off_t>(0, downNow)),
                           static_cast<uint64_t>(std::max<curl_off_t>(0, upTotal)),
                           static_cast<uint64_t>(std::max<curl_off_t>(0, upNow)));
    const auto *cancelled = options.cancelled;
    return cancelled && cancelled->load() ? 1 : 0;
}

} // namespace

Result transfer(const Options &options) {
    Result result;
    CURL *curl = curl_easy_init();
    if (!curl) return result;
    result.started = true;
    State state{&options, &result};

    curl_slist *list = nullptr;
    for (const auto &h : options.headers)
        list = curl_slist_append(list, h.c_str());
    curl_mime *form = nullptr;
    if (options.filePart.data || !options.filePart.path.empty()) {
        form = curl_mime_init(curl);
        curl_mimepart *part = curl_mime_addpart(form);
        curl_mime_name(part, options.filePart.name.c_str());
        if (options.filePart.data)
            curl_mime_data(part, options.filePart.data->data(), options.filePart.data->size());
        else
            curl_mime_filedata(part, options.filePart.path.c_str());
        // After the data: curl_mime_filedata names the part after the file, the name given wins.
        curl_mime_filename(part, options.filePart.fileName.c_str());
        curl_mime_type(part, options.filePart.type.c_str());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, options.protocols.c_str());
    if (options.maxRedirects > 0) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, options.redirectProtocols.c_str());
    } else {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    }
    if (!options.method.empty()) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, options.method.c_str());
    if (options.body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, options.body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(options.body->size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeout);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeout);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
    if (!options.username.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, options.username.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, options.password ? options.password->c_str() : "");
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, options.httpAuth);
    }
    if (!options.rootCa.empty()) {
        std::error_code ec;
        if (options.rootCaAlways)
            curl_easy_setopt(curl, CURLOPT_CAINFO, options.rootCa.c_str());
        else if (std::filesystem::exists(options.rootCa, ec))
            curl_easy_setopt(curl, std::filesystem::is_directory(options.rootCa, ec) ? CURLOPT_CAPATH : CURLOPT_CAINFO,
                             options.rootCa.c_str());
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_slist_free_all(list);
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    result.performed = code == CURLE_OK;
    if (!result.performed) result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    return result;
}

std::string percentEncoded(const std::string &text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    return out;
}

std::string forLog(const std::string &url) {
    // A query or fragment may carry a token, the user information a password: neither goes to the log.
    std::string shown = url.substr(0, url.find_first_of("?#"));
    const auto scheme = shown.find("://");
    if (scheme == std::string::npos) return shown;
    const auto hostEnd = shown.find('/', scheme + 3);
    const auto at = shown.rfind('@', hostEnd == std::string::npos ? shown.size() : hostEnd);
    if (at == std::string::npos || at < scheme) return shown;
    return shown.substr(0, scheme + 3) + shown.substr(at + 1);
}

} // namespace talvio::http
