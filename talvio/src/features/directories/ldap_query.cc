// One search of an LDAP directory with the system's OpenLDAP client library.
#include "base/http_transfer.hh"
#include "features/directories/directories.hh"
#include "features/friends/friend_private.hh"
#include "talvio/logging.hh"

#include <filesystem>
#include <ldap.h>
#include <sys/time.h>

namespace talvio {

namespace {

// Cuts a comma-separated list into trimmed names, in order, and drops blank pieces: "givenName,
// sn,," gives "givenName" and "sn".
std::vector<std::string> splitAttributes(const std::string &list) {
    std::vector<std::string> out;
    std::string current;
    auto flush = [&] {
        const auto b = current.find_first_not_of(" \t");
        if (b != std::string::npos) out.push_back(current.substr(b, current.find_last_not_of(" \t") - b + 1));
        current.clear();
    };
    for (char c : list) {
        if (c == ',')
            flush();
        else
            current += c;
    }
    // The last name has no comma after it to flush it.
    flush();
    return out;
}

// Only the text is lowered, so the prefix must be given in lower case: "SIPS:desk" starts with
// "sips:".
bool startsWith(const std::string &text, const char *prefix) {
    const std::string p(prefix);
    if (text.size() < p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != p[i]) return false;
    return true;
}

// A directory value as an address and/or a phone number.
void addValue(DirectoryEntry &entry, const std::string &value, const std::string &domain) {
    if (value.empty()) return;
    // Several attributes or values of one entry may lead to the same address; it is kept once.
    auto addAddress = [&](const std::string &uri) {
        for (const auto &a : entry.addresses)
            if (a == uri) return;
        entry.addresses.push_back(uri);
    };
    if (startsWith(value, "sip:") || startsWith(value, "sips:")) {
        addAddress(value);
        return;
    }
    // The phone list keeps the value as the directory wrote it; the normalised number serves only
    // to build a SIP address, and only when a domain is set.
    const std::string number = normalizePhoneNumber(value);
    if (!number.empty()) {
        entry.phones.push_back(value);
        if (!domain.empty()) addAddress("sip:" + number + "@" + domain);
        return;
    }
    if (value.find('@') != std::string::npos) {
        addAddress("sip:" + value);
        return;
    }
    if (!domain.empty() && value.find_first_of(" \t<>\"") == std::string::npos)
        addAddress("sip:" + value + "@" + domain);
}

// Owns the LDAP handle, so that each return of queryLdap after this point closes the connection
// and frees the handle.
struct Connection {
    LDAP *ld = nullptr;
    ~Connection() {
        if (ld) ldap_unbind_ext_s(ld, nullptr, nullptr);
    }
};

} // namespace

std::string escapeLdapFilterValue(const std::string &text) {
    static const char *hex = "0123456789abcdef";
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // A '*' (0x2a) becomes a backslash followed by "2a", a zero byte a backslash followed by
        // "00". Other bytes, those of UTF-8 sequences included, pass unchanged.
        if (c == '*' || c == '(' || c == ')' || c == '\\' || u == 0) {
            out += '\\';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string ldapFilterFor(const std::string &filterTemplate, const std::string &text) {
    const std::string value = escapeLdapFilterValue(text);
    std::string out;
    // Only the template is scanned, not the result, so a "%s" inside the searched text is not
    // replaced in turn. With "(cn=%s*)" and "desk" the filter is "(cn=desk*)".
    for (size_t i = 0; i < filterTemplate.size(); ++i) {
        if (filterTemplate.compare(i, 2, "%s") == 0) {
            out += value;
            ++i;
        } else {
            out += filterTemplate[i];
        }
    }
    return out;
}

bool ldapPasswordWouldGoInClear(const std::string &serverUrl, const LdapParams &params) {
    return params.getAuthMethod() == Ldap::AuthMethod::Simple && !params.getBindDn().empty() &&
           !params.getPassword().empty() && startsWith(serverUrl, "ldap://") && !params.tlsEnabled();
}

DirectoryQuery queryLdap(const LdapSettings &settings, const std::string &text) {
    DirectoryQuery result;
    const LdapParams &p = settings.params;
    const bool verbose = p.getDebugLevel() == Ldap::DebugLevel::Verbose;
    const bool ldaps = startsWith(settings.serverUrl, "ldaps://");
    if (!ldaps && !startsWith(settings.serverUrl, "ldap://")) {
        result.error = "not an ldap:// or ldaps:// address";
        return result;
    }
    // Anyone on the way could read a password sent without TLS: nothing is sent unless the user confirmed it.
    if (ldapPasswordWouldGoInClear(settings.serverUrl, p) && !p.passwordWithoutTlsAllowed()) {
        result.error = "the bind password would be sent without TLS: turn StartTLS on, use ldaps://, or confirm "
                       "sending it in clear";
        return result;
    }
    Connection c;
    if (ldap_initialize(&c.ld, settings.serverUrl.c_str()) != LDAP_SUCCESS || !c.ld) {
        result.error = "cannot use the address " + http::forLog(settings.serverUrl);
        return result;
    }
    int version = LDAP_VERSION3;
    ldap_set_option(c.ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    // The library would otherwise follow referrals and contact other servers than the configured
    // one.
    ldap_set_option(c.ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    struct timeval timeout {
        static_cast<time_t>(settings.timeout ? settings.timeout : 5), 0
    };
    // The first option bounds connecting, the second the synchronous calls that take no time-out
    // of their own, such as StartTLS and the bind. A setting of 0 counts as 5 seconds.
    ldap_set_option(c.ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    ldap_set_option(c.ld, LDAP_OPT_TIMEOUT, &timeout);

    if (ldaps || p.tlsEnabled()) {
        // Any mode other than Disabled demands a valid server certificate.
        int require = p.getServerCertificatesVerificationMode() == Ldap::CertVerificationMode::Disabled
                              ? LDAP_OPT_X_TLS_NEVER
                              : LDAP_OPT_X_TLS_DEMAND;
        ldap_set_option(c.ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &require);
        std::error_code ec;
        // The error_code overloads do not throw: a path that is missing or cannot be examined
        // leaves the library's own CA settings in force.
        if (!settings.rootCa.empty() && std::filesystem::exists(settings.rootCa, ec)) {
            const int option = std::filesystem::is_directory(settings.rootCa, ec) ? LDAP_OPT_X_TLS_CACERTDIR
                                                                                  : LDAP_OPT_X_TLS_CACERTFILE;
            ldap_set_option(c.ld, option, settings.rootCa.c_str());
        }
        int newContext = 0;
        // The TLS options above take effect only in a context built after them, so this comes
        // last, before the first connection. The 0 asks for a client context.
        ldap_set_option(c.ld, LDAP_OPT_X_TLS_NEWCTX, &newContext);
        if (!ldaps) {
            const int rc = ldap_start_tls_s(c.ld, nullptr, nullptr);
            if (rc != LDAP_SUCCESS) {
                result.error = std::string("StartTLS failed: ") + ldap_err2string(rc);
                return result;
            }
        }
    }

    // Without a simple bind and a DN no bind is sent, and the search runs anonymously.
    if (p.getAuthMethod() == Ldap::AuthMethod::Simple && !p.getBindDn().empty()) {
        berval credentials{static_cast<ber_len_t>(p.getPassword().size()), const_cast<char *>(p.getPassword().data())};
        const int rc = ldap_sasl_bind_s(c.ld, p.getBindDn().c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr,
                                        nullptr);
        if (rc != LDAP_SUCCESS) {
            result.error = std::string("bind failed: ") + ldap_err2string(rc);
            return result;
        }
    }

    const auto nameAttributes = splitAttributes(p.getNameAttribute());
    const auto sipAttributes = splitAttributes(p.getSipAttribute());
    std::vector<std::string> wanted = nameAttributes;
    wanted.insert(wanted.end(), sipAttributes.begin(), sipAttributes.end());
    // The pointers lead into the strings of wanted, which must stay unchanged until the search
    // returns. The library finds the end of the array by the null pointer.
    std::vector<char *> attrs;
    for (auto &a : wanted)
        attrs.push_back(a.data());
    attrs.push_back(nullptr);

    const std::string filter = ldapFilterFor(p.getFilter(), text);
    if (verbose)
        log::message("LDAP: searching " + http::forLog(settings.serverUrl) + " under \"" + p.getBaseObject() +
                     "\" for " + filter);
    LDAPMessage *answer = nullptr;
    const int rc = ldap_search_ext_s(c.ld, p.getBaseObject().c_str(), LDAP_SCOPE_SUBTREE, filter.c_str(), attrs.data(),
                                     0, nullptr, nullptr, &timeout, static_cast<int>(settings.limit), &answer);
    // A size limit reached still brings the entries found so far, so it is a success with
    // moreResults set.
    if (rc != LDAP_SUCCESS && rc != LDAP_SIZELIMIT_EXCEEDED) {
        // A failed search can hand back a message too, which the caller has to free.
        if (answer) ldap_msgfree(answer);
        result.error = std::string("search failed: ") + ldap_err2string(rc);
        return result;
    }
    result.moreResults = rc == LDAP_SIZELIMIT_EXCEEDED;
    for (LDAPMessage *e = ldap_first_entry(c.ld, answer); e; e = ldap_next_entry(c.ld, e)) {
        DirectoryEntry entry;
        // Copies the values by their length, so zero bytes inside survive. An attribute the entry
        // lacks gives an empty list.
        auto valuesOf = [&](const std::string &attribute) {
            std::vector<std::string> out;
            berval **values = ldap_get_values_len(c.ld, e, attribute.c_str());
            if (!values) return out;
            for (int i = 0; values[i]; ++i)
                out.emplace_back(values[i]->bv_val, values[i]->bv_len);
            ldap_value_free_len(values);
            return out;
        };
        // The first value of each name attribute, joined in the configured order: "Front" and
        // "Desk" give "Front Desk".
        for (const auto &a : nameAttributes) {
            const auto values = valuesOf(a);
            if (values.empty()) continue;
            if (!entry.name.empty()) entry.name += ' ';
            entry.name += values.front();
        }
        for (const auto &a : sipAttributes)
            for (const auto &v : valuesOf(a))
                addValue(entry, v, p.getSipDomain());
        if (!entry.name.empty() || !entry.addresses.empty() || !entry.phones.empty())
            result.entries.push_back(std::move(entry));
        // Stops at the limit even if the server sent more; entries dropped above as empty do not
        // count.
        if (settings.limit && result.entries.size() >= settings.limit) break;
    }
    ldap_msgfree(answer);
    result.ok = true;
    if (verbose)
        log::message("LDAP: " + std::to_string(result.entries.size()) + " entries from " +
                     http::forLog(settings.serverUrl));
    return result;
}

} // namespace talvio
