// The broker URL serve takes: mqtt:// or mqtts://, a host, and the port of the scheme unless given.
#include "serve/mqtt_client.h"

#include <gtest/gtest.h>

namespace {

// Runs parse_broker_url over URLs it takes and URLs it refuses: the first give a host, a port and
// a TLS flag, the others no value but a message in error.
TEST(BrokerUrl, TakesHostAndPortWithTheSchemesDefault)
{
    struct Case {
        const char* url;
        const char* host;
        int port;
        bool tls;
    };
    // TLS follows the scheme and not the port, so mqtts on 1883 is still TLS. Brackets keep the
    // colons of an IPv6 address apart from the port and are not part of the host.
    for (const Case c : {Case {"mqtt://broker", "broker", 1883, false}, Case {"mqtt://10.0.0.5:1884", "10.0.0.5", 1884, false},
                         Case {"mqtts://broker.plant", "broker.plant", 8883, true},
                         Case {"mqtts://broker:1883", "broker", 1883, true},
                         Case {"mqtt://broker:502", "broker", 502, false}, Case {"mqtt://[::1]:1999", "::1", 1999, false},
                         Case {"mqtt://[::1]", "::1", 1883, false}}) {
        SCOPED_TRACE(c.url);
        std::string error;
        const auto address = parse_broker_url(c.url, error);
        ASSERT_TRUE(address) << error;
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->tls, c.tls);
    }
}

TEST(BrokerUrl, RefusesWhatIsNoBroker)
{
    for (const char* url : {"", "broker:1883", "tcp://broker", "http://broker", "mqtt://", "mqtt://broker:0",
                            "mqtt://broker:65536", "mqtt://broker:x", "MQTT:/broker"}) {
        SCOPED_TRACE(url);
        std::string error;
        EXPECT_FALSE(parse_broker_url(url, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
