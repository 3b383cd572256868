// Modbus TCP port names, the connect message, and the remembered TCP entries.
#include "link/recent_tcp_ports.h"
#include "link/tcp_endpoint.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// One row of the table below. A null host makes the row a refusal: port is then ignored and
// message_part must be set, because the test searches for it. Accepted rows leave message_part
// null, as it is not read for them.
struct EndpointCase {
    const char* name;
    const char* host;  // nullptr: refused
    int port;
    const char* message_part;  // for refused names
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndpointCase. A failing row is then shown by its name.
void PrintTo(const EndpointCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class TcpPortName : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(TcpPortName, ParsesOrSaysWhatIsWrong)
{
    const EndpointCase& c = GetParam();
    // The result holds either a TcpEndpoint or a string saying why the name was refused.
    const auto parsed = parse_tcp_endpoint(c.name);
    if (c.host) {
        // std::get throws on the wrong alternative, so this check comes first. The streamed text
        // is read only on failure, when the string is the one held.
        ASSERT_TRUE(std::holds_alternative<TcpEndpoint>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<TcpEndpoint>(parsed).host, c.host);
        EXPECT_EQ(std::get<TcpEndpoint>(parsed).port, c.port);
    } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << std::get<TcpEndpoint>(parsed).text();
        const std::string& message = std::get<std::string>(parsed);
        // Only a fragment is compared, so the rest of the wording may change without breaking the
        // test.
        EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
        EXPECT_NE(message.find(c.name), std::string::npos) << message;  // names what was typed
    }
}

// The accepted rows fix the rules: a missing port becomes 502, the scheme's case is ignored, and
// brackets are stripped from an IPv6 host. Ports run from 1 to 65535, so 0 and 65536 are both
// refused, and 50x is not read as 50. An IPv6 host without brackets is refused, because its last
// colon could belong to the address or introduce the port.
INSTANTIATE_TEST_SUITE_P(
    Names, TcpPortName,
    ::testing::Values(EndpointCase {"tcp://127.0.0.1", "127.0.0.1", 502, nullptr},
                      EndpointCase {"tcp://127.0.0.1:1502", "127.0.0.1", 1502, nullptr},
                      EndpointCase {"TCP://gateway-7:65535", "gateway-7", 65535, nullptr},
                      EndpointCase {"tcp://[::1]", "::1", 502, nullptr},
                      EndpointCase {"tcp://[fe80::1]:8502", "fe80::1", 8502, nullptr},
                      EndpointCase {"tcp://", nullptr, 0, "Missing host"},
                      EndpointCase {"tcp://:502", nullptr, 0, "Missing host"},
                      EndpointCase {"tcp://host:", nullptr, 0, "Invalid port"},
                      EndpointCase {"tcp://host:0", nullptr, 0, "Invalid port"},
                      EndpointCase {"tcp://host:65536", nullptr, 0, "Invalid port"},
                      EndpointCase {"tcp://host:50x", nullptr, 0, "Invalid port"},
                      EndpointCase {"tcp://host:-1", nullptr, 0, "Invalid port"},
                      EndpointCase {"tcp://host/path", nullptr, 0, "Invalid host"},
                      EndpointCase {"tcp://my host", nullptr, 0, "Invalid host"},
                      EndpointCase {"tcp://::1:502", nullptr, 0, "brackets"},
                      EndpointCase {"tcp://[::1", nullptr, 0, "Missing \"]\""},
                      EndpointCase {"tcp://[::1]502", nullptr, 0, "Unexpected text"},
                      EndpointCase {"ttyUSB0", nullptr, 0, "not a Modbus TCP address"}));

// Works like EndpointCase with a null host marking a refusal, but has no message field, since the
// listen parser gives no reason.
struct ListenCase {
    const char* text;
    const char* host;  // nullptr: refused
    int port;
};

void PrintTo(const ListenCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TcpListenAddress : public ::testing::TestWithParam<ListenCase> {};

// The address a simulated drive serves Modbus TCP on: the endpoint's host and port rules, but
// the host may be left out (loopback then) and port 0 asks for any free port.
TEST_P(TcpListenAddress, ParsesWithLoopbackAndPortZeroOrRefuses)
{
    const ListenCase& c = GetParam();
    // The second argument is the host to use when the text names none, so "1502" and ":1502" give
    // the same endpoint.
    const auto parsed = parse_listen_address(c.text, "127.0.0.1");
    if (!c.host) {
        EXPECT_FALSE(parsed.has_value()) << parsed->text();
        // Leaves before the checks below, which would dereference an empty optional.
        return;
    }
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
}

// A lone number is taken as a port, but a lone host is refused: unlike a connect name, a listen
// address has no default port. "localhost:0" therefore passes while "localhost" and "localhost:"
// do not.
INSTANTIATE_TEST_SUITE_P(
    Texts, TcpListenAddress,
    ::testing::Values(ListenCase {"0", "127.0.0.1", 0}, ListenCase {"1502", "127.0.0.1", 1502},
                      ListenCase {":1502", "127.0.0.1", 1502}, ListenCase {"0.0.0.0:65535", "0.0.0.0", 65535},
                      ListenCase {"localhost:0", "localhost", 0}, ListenCase {"[::1]:1502", "::1", 1502},
                      ListenCase {"", nullptr, 0}, ListenCase {"localhost", nullptr, 0},
                      ListenCase {"localhost:", nullptr, 0}, ListenCase {"127.0.0.1:65536", nullptr, 0},
                      ListenCase {"-1", nullptr, 0}, ListenCase {"::1:502", nullptr, 0},
                      ListenCase {"[::1]", nullptr, 0}, ListenCase {"[::1]502", nullptr, 0},
                      ListenCase {"my host:502", nullptr, 0}, ListenCase {"host:50x", nullptr, 0}));

// The parameterised tests run under the prefix Names/, so this plain test forms a suite of its own
// despite the shared name.
TEST(TcpPortName, OnlyTheTcpSchemeSelectsTcp)
{
    for (const char* name : {"tcp://h", "TCP://h", "Tcp://h", "tcp://"})
        EXPECT_TRUE(is_tcp_port_name(name)) << name;
    // The near misses show that both slashes are needed and that the scheme must stand at the very
    // start: a leading space or an earlier path is enough to rule it out.
    for (const char* name : {"", "tcp:", "tcp:/h", "udp://h", "SIM", "ttyUSB0", "/dev/tcp://x", " tcp://h"})
        EXPECT_FALSE(is_tcp_port_name(name)) << name;
}

TEST(TcpConnectMessage, NamesTheEndpointAndTheReason)
{
    // Nothing is connected here; the function only turns an endpoint and an errno value into text.
    const TcpEndpoint gateway {"192.0.2.10", 502};
    EXPECT_EQ(connect_error_text(gateway, ECONNREFUSED), "Cannot connect to 192.0.2.10:502: Connection refused");
    // libmodbus leaves a connect it gave up on after its time-out as "in progress".
    EXPECT_EQ(connect_error_text(gateway, EINPROGRESS), "Cannot connect to 192.0.2.10:502: Connection timed out");
    // The host is stored without brackets and printed with them, which keeps the port distinct
    // from the colons of the address.
    EXPECT_EQ(connect_error_text({"::1", 1502}, EHOSTUNREACH), "Cannot connect to [::1]:1502: No route to host");
}

TEST(RecentTcpPorts, MostRecentFirstWithoutCopiesAtMostFive)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(with_recent({}, "tcp://a"), List({"tcp://a"}));
    // A name used again moves to the front, and the others keep their order.
    EXPECT_EQ(with_recent({"tcp://a", "tcp://b", "tcp://c"}, "tcp://c"), List({"tcp://c", "tcp://a", "tcp://b"}));
    EXPECT_EQ(with_recent({"tcp://a", "tcp://b", "tcp://c", "tcp://d", "tcp://e"}, "tcp://f"),
              List({"tcp://f", "tcp://a", "tcp://b", "tcp://c", "tcp://d"}));
    EXPECT_EQ(with_recent({"tcp://a", "tcp://b", "tcp://c", "tcp://d", "tcp://e"}, "tcp://e"),
              List({"tcp://e", "tcp://a", "tcp://b", "tcp://c", "tcp://d"}));
}

TEST(RecentTcpPorts, KeptInTheSettingsBetweenRuns)
{
    // This must be the store that remember_tcp_port and load_recent_tcp_ports work on, because the
    // test later plants a list through it and reads that back.
    QSettings store(QStringLiteral("ZOLT"), QStringLiteral("zolt"));
    // The test program keeps its settings in a temporary folder, never in the user's.
    ASSERT_FALSE(store.fileName().startsWith(QDir::homePath())) << store.fileName().toStdString();
    // This wipes the whole store, so the check on its location has to come first: a failed ASSERT
    // ends the test before anything is deleted.
    store.clear();
    store.sync();

    for (int port = 1; port <= 7; ++port)
        remember_tcp_port("tcp://127.0.0.1:" + std::to_string(port));
    // After ports 1 to 7 the list holds 7, 6, 5, 4, 3. Using 5 again moves it to the front, giving
    // 5, 7, 6, 4, 3.
    remember_tcp_port("tcp://127.0.0.1:5");
    EXPECT_EQ(load_recent_tcp_ports(), (std::vector<std::string> {"tcp://127.0.0.1:5", "tcp://127.0.0.1:7",
                                                                  "tcp://127.0.0.1:6", "tcp://127.0.0.1:4",
                                                                  "tcp://127.0.0.1:3"}));

    // A settings file edited by hand: entries that are no TCP port names and copies are left out.
    store.setValue(QStringLiteral("link/recent_tcp_ports"),
                   QStringList {"ttyUSB0", "tcp://h:1", "", "tcp://h:1", "tcp://h:2"});
    // Writes the planted list out before it is loaded.
    store.sync();
    EXPECT_EQ(load_recent_tcp_ports(), (std::vector<std::string> {"tcp://h:1", "tcp://h:2"}));
    store.clear();
}

} // namespace
