// Modbus TCP endpoints, named like ports: "tcp://HOST[:PORT]" (port 502 when left out).
// A port name of that form selects a Modbus TCP connection instead of a serial line; the
// drive's slave address then travels as the unit identifier.
#pragma once

#include <modbus.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

inline constexpr int kModbusTcpPort = 502;

struct TcpEndpoint {
    std::string host;  // host name, IPv4 address or IPv6 address (without brackets)
    int port = kModbusTcpPort;

    // "HOST:PORT", an IPv6 address in brackets: "[::1]:502".
    std::string text() const;
};

// True for port names that begin with "tcp://" (in any case).
bool is_tcp_port_name(std::string_view port_name);

// The endpoint that a tcp:// port name names, or the reason it names none.
std::variant<TcpEndpoint, std::string> parse_tcp_endpoint(std::string_view port_name);

// The address a Modbus TCP server listens on: "HOST:PORT", "[IPV6]:PORT", ":PORT" or "PORT".
// Host and port follow the rules of an endpoint, except that the port must be given and may be
// 0 (any free port); a host left out is default_host. Nothing when the text is none of these.
std::optional<TcpEndpoint> parse_listen_address(std::string_view text, std::string_view default_host);

// The message for a connection attempt that failed with error_code:
// "Cannot connect to 192.0.2.10:502: Connection refused". A connect that libmodbus gave up
// on after its time-out (still in progress) reads as timed out.
std::string connect_error_text(const TcpEndpoint& endpoint, int error_code);

// A libmodbus Modbus TCP master for the endpoint, not yet connected; nullptr (errno set)
// when libmodbus cannot make one. Host names are resolved when it connects.
modbus_t* new_tcp_context(const TcpEndpoint& endpoint);
