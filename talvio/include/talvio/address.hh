#pragma once

// Address: how it behaves.
//
// **Built:** own parser/printer for `sip:`/`sips:` with display name (quoted or token), user (with `%` escapes),
// password, host name/IPv4/IPv6, port, URI parameters, headers and name-addr parameters; `asString`, `asStringUriOnly`,
// `clean`, `clone`, `equal`, `weakEqual` (user, domain, port with the scheme's default), `sameUserAndDomain` (the same
// without the port), getters/setters (setters refuse text that cannot stand in its part)
//
// **Not there yet:** `tel:` URIs

#include "talvio/enums.hh"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace talvio {

/// A SIP address: optional display name and a sip: or sips: URI (user, password, host, port, URI parameters and
/// headers), with the parameters that follow the URI in a name-addr. Made by Factory::createAddress, which gives a
/// null pointer for text that is not a valid SIP address.
class Address {
public:
    /// Parses text; returns nullptr when it is not a valid SIP address.
    static std::shared_ptr<Address> parse(const std::string &text);

    std::shared_ptr<Address> clone() const;
    bool isValid() const { return !mDomain.empty(); }

    /// Full form: "Display Name" <sip:user@host:port;params?headers>;params
    std::string asString() const;
    /// The URI alone with its URI parameters, without display name, headers or name-addr parameters.
    std::string asStringUriOnly() const;
    /// Removes URI parameters, headers and name-addr parameters.
    void clean();

    /// Same URI and display name.
    bool equal(const std::shared_ptr<const Address> &other) const;
    /// Same user, domain (case-insensitive) and port.
    bool weakEqual(const std::shared_ptr<const Address> &other) const;
    /// A text that two addresses share exactly when they are weakly equal (user, domain in lower case, port or the
    /// scheme's default): the key of an index of addresses.
    std::string weakKey() const;
    /// Same user and domain (case-insensitive), whatever the ports: one account's address however a caller wrote it
    /// (with the registrar's port or without).
    bool sameUserAndDomain(const std::shared_ptr<const Address> &other) const;

    std::string getScheme() const { return mSecure ? "sips" : "sip"; }
    bool getSecure() const { return mSecure; }
    void setSecure(bool secure) { mSecure = secure; }
    std::string getDisplayName() const { return mDisplayName; }
    /// Control characters are dropped.
    void setDisplayName(const std::string &displayName);
    std::string getUsername() const { return mUsername; }
    void setUsername(const std::string &username) { mUsername = username; }
    std::string getPassword() const { return mPassword; }
    void setPassword(const std::string &password) { mPassword = password; }
    std::string getDomain() const { return mDomain; }
    /// Refused (returns false) for a text that is not a host name, IPv4 or IPv6 address.
    bool setDomain(const std::string &domain);
    /// 0 when absent.
    int getPort() const { return mPort; }
    /// 0 removes the port; refused outside 0..65535.
    bool setPort(int port);
    /// From the "transport" URI parameter; Udp when absent (Tls for a sips: URI).
    TransportType getTransport() const;
    void setTransport(TransportType transport);

    bool hasUriParam(const std::string &name) const;
    std::string getUriParam(const std::string &name) const;
    /// Parameter and header setters ignore names or values with characters that cannot stand in a URI.
    void setUriParam(const std::string &name, const std::string &value);
    void removeUriParam(const std::string &name);
    bool hasParam(const std::string &name) const;
    std::string getParam(const std::string &name) const;
    void setParam(const std::string &name, const std::string &value);
    void removeParam(const std::string &name);
    std::string getHeader(const std::string &name) const;
    void setHeader(const std::string &name, const std::string &value);

    Address() = default;

private:
    using Params = std::vector<std::pair<std::string, std::string>>;
    static bool parseUri(const std::string &text, Address &out);
    std::string uriText(bool withHeaders) const;

    bool mSecure = false;
    std::string mDisplayName;
    std::string mUsername;
    std::string mPassword;
    std::string mDomain; // IPv6 addresses without brackets
    int mPort = 0;
    Params mUriParams;
    Params mHeaders;
    Params mParams;
};

} // namespace talvio
