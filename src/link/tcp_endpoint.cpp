#include "link/tcp_endpoint.h"

#include <cerrno>
#include <charconv>

namespace {

constexpr std::string_view kScheme = "tcp://";

bool bad_host_char(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '[' || c == ']' || c == '@' || c == '?'
        || c == '#';
}

} // namespace

std::string TcpEndpoint::text() const
{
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
    std::string_view rest = port_name.substr(kScheme.size());

    TcpEndpoint endpoint;
    std::string_view port_text;
    bool has_port = false;
    if (!rest.empty() && rest.front() == '[') {  // [IPv6 address]
        const size_t close = rest.find(']');
        if (close == std::string_view::npos)
            return "Missing \"]\" after the IPv6 address in " + quoted;
        endpoint.host = std::string(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return "Unexpected text after the host in " + quoted;
            has_port = true;
            port_text = rest.substr(1);
        }
    } else {
        const size_t colon = rest.rfind(':');
        if (colon != std::string_view::npos && rest.find(':') != colon)
            return "Write an IPv6 address in brackets, as in tcp://[::1]:502, not " + quoted;
        if (colon != std::string_view::npos) {
            has_port = true;
            port_text = rest.substr(colon + 1);
            rest = rest.substr(0, colon);
        }
        endpoint.host = std::string(rest);
    }

    if (endpoint.host.empty())
        return "Missing host in " + quoted + " (tcp://HOST[:PORT])";
    for (char c : endpoint.host)
        if (bad_host_char(c))
            return "Invalid host \"" + endpoint.host + "\" in " + quoted;
    if (has_port) {
        int port = 0;
        const char* first = port_text.data();
        const char* last = first + port_text.size();
        const auto [end, error] = std::from_chars(first, last, port);
        if (port_text.empty() || error != std::errc() || end != last || port < 1 || port > 65535)
            return "Invalid port \"" + std::string(port_text) + "\" in " + quoted + " (1 to 65535)";
        endpoint.port = port;
    }
    return endpoint;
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
