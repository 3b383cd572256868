/*
 * Takes address texts apart and puts them together again. Endpoint names and listen addresses go
 * through one splitter and the same checks of host and port; they differ in what may be left out
 * and in how a failure is told, as a message or as an empty result. The splitter only finds the
 * pieces, so its callers still have to check them. No connection is made here.
 */
#include "link/tcp_endpoint.h"

#include <cerrno>
#include <charconv>
#include <optional>

namespace {

constexpr std::string_view kScheme = "tcp://";

bool bad_host_char(char c)
{
    // The cast keeps bytes above 127, negative where char is signed, from counting as control
    // characters. A colon passes because IPv6 hosts contain it.
    return static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '[' || c == ']' || c == '@' || c == '?'
        || c == '#';
}

bool host_is_valid(const std::string& host)
{
    // An empty host passes, so the callers handle that case themselves.
    for (char c : host)
        if (bad_host_char(c))
            return false;
    return true;
}

// A port number from lowest to 65535, written in decimal digits only.
std::optional<int> port_number(std::string_view text, int lowest)
{
    int port = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // Parsing stops at the first character that does not fit, so end has to be compared with last:
    // "502x" yields 502 but is refused.
    const auto [end, error] = std::from_chars(first, last, port);
    if (text.empty() || error != std::errc() || end != last || port < lowest || port > 65535)
        return std::nullopt;
    return port;
}

// "HOST[:PORT]" taken apart: the host (an IPv6 address without its brackets), and the port's
// text when a colon gives one. `quoted` names the whole text in the messages.
struct HostPort {
    std::string host;
    // A view into the text given to split_host_port, which must outlive it. No value means no
    // colon, so a default port can apply; an empty view means a colon with nothing behind it,
    // which port_number refuses.
    std::optional<std::string_view> port;
};

std::variant<HostPort, std::string> split_host_port(std::string_view rest, const std::string& quoted)
{
    HostPort parts;
    if (!rest.empty() && rest.front() == '[') {  // [IPv6 address]
        const size_t close = rest.find(']');
        if (close == std::string_view::npos)
            return "Missing \"]\" after the IPv6 address in " + quoted;
        // In "[::1]:502" the bracket closes at index 4, so the host is the 3 characters "::1" and
        // ":502" is left for the port.
        parts.host = std::string(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return "Unexpected text after the host in " + quoted;
            parts.port = rest.substr(1);
        }
        return parts;
    }
    const size_t colon = rest.rfind(':');
    // More than one colon is ambiguous without brackets: the end of "::1:502" could be a port or
    // part of the address.
    if (colon != std::string_view::npos && rest.find(':') != colon)
        return "Write an IPv6 address in brackets, as in tcp://[::1]:502, not " + quoted;
    if (colon != std::string_view::npos) {
        parts.port = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    parts.host = std::string(rest);
    return parts;
}

} // namespace

std::string TcpEndpoint::text() const
{
    // The brackets keep the port apart from the address, so that split_host_port can read the
    // result again.
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool is_tcp_port_name(std::string_view port_name)
{
    if (port_name.size() < kScheme.size())
        return false;
    for (size_t i = 0; i < kScheme.size(); ++i) {
        char c = port_name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kScheme[i])
            return false;
    }
    return true;
}

std::variant<TcpEndpoint, std::string> parse_tcp_endpoint(std::string_view port_name)
{
    const std::string quoted = "\"" + std::string(port_name) + "\"";
    if (!is_tcp_port_name(port_name))
        return quoted + " is not a Modbus TCP address (tcp://HOST[:PORT])";
    const auto split = split_host_port(port_name.substr(kScheme.size()), quoted);
    if (const auto* error = std::get_if<std::string>(&split))
        return *error;
    const HostPort& parts = std::get<HostPort>(split);

    TcpEndpoint endpoint;
    endpoint.host = parts.host;
    if (endpoint.host.empty())
        return "Missing host in " + quoted + " (tcp://HOST[:PORT])";
    if (!host_is_valid(endpoint.host))
        return "Invalid host \"" + endpoint.host + "\" in " + quoted;
    if (parts.port) {
        const auto port = port_number(*parts.port, 1);
        if (!port)
            return "Invalid port \"" + std::string(*parts.port) + "\" in " + quoted + " (1 to 65535)";
        endpoint.port = *port;
    }
    return endpoint;
}

std::optional<TcpEndpoint> parse_listen_address(std::string_view text, std::string_view default_host)
{
    // Without a colon or brackets the whole text is the port.
    const bool port_only = text.find_first_of(":[") == std::string_view::npos;
    // "8502" becomes a port with an empty host, which default_host then fills. An empty text also
    // takes this way and fails in port_number.
    const auto split = port_only ? std::variant<HostPort, std::string>(HostPort {{}, text})
                                 : split_host_port(text, std::string(text));
    const HostPort* parts = std::get_if<HostPort>(&split);
    if (!parts || !parts->port)
        return std::nullopt;
    TcpEndpoint address;
    address.host = parts->host.empty() ? std::string(default_host) : parts->host;
    if (!host_is_valid(address.host))
        return std::nullopt;
    const auto port = port_number(*parts->port, 0);
    if (!port)
        return std::nullopt;
    address.port = *port;
    return address;
}

std::string connect_error_text(const TcpEndpoint& endpoint, int error_code)
{
    if (error_code == EINPROGRESS)
        error_code = ETIMEDOUT;
    return "Cannot connect to " + endpoint.text() + ": " + modbus_strerror(error_code);
}

modbus_t* new_tcp_context(const TcpEndpoint& endpoint)
{
    return modbus_new_tcp_pi(endpoint.host.c_str(), std::to_string(endpoint.port).c_str());
}
