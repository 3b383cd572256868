// The one connection of `zolt-cli serve` to its message broker, through libmosquitto: the only
// place that speaks MQTT. The library's own thread keeps the connection, reconnects after the
// broker went away, and calls back after every connect so that retained messages can be put
// there again (a restarted broker may have lost them).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// mqtt://HOST[:PORT] (1883) or mqtts://HOST[:PORT] (8883), with the login and the TLS trust.
struct BrokerAddress {
    std::string host;
    int port = 1883;
    bool tls = false;
};

// The broker address a URL gives, or why it gives none.
std::optional<BrokerAddress> parse_broker_url(const std::string& url, std::string& error);

struct BrokerLogin {
    std::string user;      // empty: no login
    std::optional<std::string> password;  // none: the user alone; never logged
    std::string ca_file;   // mqtts: the certificate authorities to trust; empty: the system's
};

// A message the broker publishes for us when our connection dies without a goodbye.
struct BrokerWill {
    std::string topic;
    std::string payload;
};

struct BrokerFailure {
    std::string text;
    bool refused = false;  // the broker answered and refused us (bad login, not authorised)
};

class MqttClient {
public:
    explicit MqttClient(const std::string& client_id);
    ~MqttClient();
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Called on the library's thread after every accepted connect, the first one included.
    void on_connected(std::function<void()> callback);

    // Connects (the will is retained, QoS 1) and waits up to `wait` for the broker's answer.
    // From then on the connection is kept: lost, it is made again every second or two.
    std::optional<BrokerFailure> connect(const BrokerAddress& address, const BrokerLogin& login,
                                         const BrokerWill& will, std::chrono::milliseconds wait);

    // Sends a message (QoS 0 or 1). While the broker is away QoS 0 messages are dropped and QoS
    // 1 messages wait for the next connection. False when it was dropped.
    bool publish(const std::string& topic, const std::string& payload, int qos, bool retain);

    // Says goodbye (no will is published) once the broker acknowledged the QoS 1 messages
    // published so far, or `wait` passed, and stops.
    void disconnect(std::chrono::milliseconds wait = std::chrono::seconds(3));

    bool connected() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
