/*
 * Resolves a host name to numeric address text and compares two such lists for a common entry.
 */
#include "fleet/host_addresses.h"

#include <algorithm>
#include <iterator>

#include <netdb.h>
#include <sys/socket.h>

std::vector<std::string> host_addresses(const std::string& host)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // With no socket type set, getaddrinfo may list one address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return {};
    std::vector<std::string> addresses;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        char text[NI_MAXHOST];
        if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
            addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    // std::unique drops only neighbouring duplicates and std::set_intersection needs sorted
    // ranges, so share_an_address relies on this order in both its lists.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

bool share_an_address(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<std::string> common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    return !common.empty();
}
