#include "sip/routes.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"

#include <list>
#include <memory>

namespace talvio {

std::string routeSetOf(const AccountParams &params, bool serverWhenNoRoute) {
    std::list<std::shared_ptr<const Address>> hops;
    for (const auto &route : params.getRoutesAddresses())
        hops.push_back(route);
    if (hops.empty() && serverWhenNoRoute && params.getServerAddress()) hops.push_back(params.getServerAddress());
    std::string out;
    for (const auto &route : hops) {
        auto hop = route->clone();
        hop->clean();
        for (const char *keep : {"transport", "maddr"})
            if (route->hasUriParam(keep)) hop->setUriParam(keep, route->getUriParam(keep));
        hop->setUriParam("lr", "");
        if (!out.empty()) out += ", ";
        out += "<" + hop->asStringUriOnly() + ">";
    }
    return out;
}

std::string addressOfRecord(const AccountParams &params) {
    auto aor = params.getIdentityAddress()->clone();
    aor->clean();
    return aor->asString();
}

} // namespace talvio
