#include "serve/mqtt_client.h"

#include "link/tcp_endpoint.h"

#include <mosquitto.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>

namespace {

constexpr int kMqttPort = 1883;
constexpr int kMqttsPort = 8883;
constexpr int kKeepAliveSeconds = 30;

// libmosquitto wants its global set-up once per process, before the first client.
void mosquitto_once()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string mosquitto_error_text(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return std::strerror(errno);
    return mosquitto_strerror(rc);
}

} // namespace

std::optional<BrokerAddress> parse_broker_url(const std::string& url, std::string& error)
{
    BrokerAddress address;
    std::string rest;
    for (const auto& [scheme, tls] : {std::pair {"mqtt://", false}, std::pair {"mqtts://", true}})
        if (url.rfind(scheme, 0) == 0) {
            rest = url.substr(std::strlen(scheme));
            address.tls = tls;
        }
    if (rest.empty()) {
        error = "the broker is mqtt://HOST[:PORT] or mqtts://HOST[:PORT], not '" + url + "'";
        return std::nullopt;
    }
    // Host and port follow the rules of a Modbus TCP endpoint; only the default port differs.
    const auto endpoint = parse_tcp_endpoint("tcp://" + rest);
    if (const auto* why = std::get_if<std::string>(&endpoint)) {
        error = "broker '" + url + "': " + *why;
        return std::nullopt;
    }
    const TcpEndpoint& given = std::get<TcpEndpoint>(endpoint);
    address.host = given.host;
    const bool port_given = given.port != kModbusTcpPort || rest.ends_with(":" + std::to_string(kModbusTcpPort));
    address.port = port_given ? given.port : address.tls ? kMqttsPort : kMqttPort;
    return address;
}

struct MqttClient::Impl {
    mosquitto* handle = nullptr;
    std::function<void()> connected_callback;
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<int> first_answer;       // the first connect's result
    std::optional<std::string> lost_early;  // the connection closed before any answer
    std::atomic<bool> connected {false};
    bool looping = false;
    // QoS 1 messages the broker has not acknowledged yet, by message id (guarded by `mutex`).
    std::set<int> unacknowledged;
    std::condition_variable acknowledged;

    static Impl& of(void* object) { return *static_cast<Impl*>(object); }

    static void on_connect(mosquitto*, void* object, int rc)
    {
        Impl& self = of(object);
        {
            std::lock_guard lock(self.mutex);
            if (!self.first_answer)
                self.first_answer = rc;
        }
        self.answered.notify_all();
        self.connected = rc == 0;
        if (rc == 0 && self.connected_callback)
            self.connected_callback();
    }

    // An error the library reports before the broker answered (a TLS handshake that failed,
    // for one) ends the wait for the first connect at once, with its words.
    static void on_log(mosquitto*, void* object, int level, const char* text)
    {
        if (!(level & MOSQ_LOG_ERR) || !text)
            return;
        Impl& self = of(object);
        {
            std::lock_guard lock(self.mutex);
            if (self.first_answer || self.lost_early)
                return;
            self.lost_early = text;
        }
        self.answered.notify_all();
    }

    // Called when a QoS 1 message is acknowledged (and when a QoS 0 message is sent).
    static void on_publish(mosquitto*, void* object, int mid)
    {
        Impl& self = of(object);
        {
            std::lock_guard lock(self.mutex);
            self.unacknowledged.erase(mid);
        }
        self.acknowledged.notify_all();
    }

    static void on_disconnect(mosquitto*, void* object, int rc)
    {
        Impl& self = of(object);
        self.connected = false;
        {
            std::lock_guard lock(self.mutex);
            if (!self.first_answer && !self.lost_early)
                self.lost_early = mosquitto_error_text(rc);
        }
        self.answered.notify_all();
        self.acknowledged.notify_all();
    }
};

MqttClient::MqttClient(const std::string& client_id) : impl_(std::make_unique<Impl>())
{
    mosquitto_once();
    impl_->handle = mosquitto_new(client_id.c_str(), true, impl_.get());
    if (!impl_->handle)
        return;
    mosquitto_int_option(impl_->handle, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(impl_->handle, &Impl::on_connect);
    mosquitto_disconnect_callback_set(impl_->handle, &Impl::on_disconnect);
    mosquitto_log_callback_set(impl_->handle, &Impl::on_log);
    mosquitto_publish_callback_set(impl_->handle, &Impl::on_publish);
    // A broker that went away is tried again after 1 s, then every 2 s.
    mosquitto_reconnect_delay_set(impl_->handle, 1, 2, false);
}

MqttClient::~MqttClient()
{
    if (!impl_->handle)
        return;
    if (impl_->looping)
        mosquitto_loop_stop(impl_->handle, true);
    mosquitto_destroy(impl_->handle);
}

void MqttClient::on_connected(std::function<void()> callback) { impl_->connected_callback = std::move(callback); }

std::optional<BrokerFailure> MqttClient::connect(const BrokerAddress& address, const BrokerLogin& login,
                                                 const BrokerWill& will, std::chrono::milliseconds wait)
{
    mosquitto* m = impl_->handle;
    if (!m)
        return BrokerFailure {"cannot make a message-bus client: " + std::string(std::strerror(errno))};
    if (!login.user.empty()) {
        const char* password = login.password ? login.password->c_str() : nullptr;
        if (const int rc = mosquitto_username_pw_set(m, login.user.c_str(), password))
            return BrokerFailure {"the login cannot be used: " + mosquitto_error_text(rc)};
    }
    if (address.tls) {
        const char* ca_file = login.ca_file.empty() ? nullptr : login.ca_file.c_str();
        const char* ca_path = login.ca_file.empty() ? "/etc/ssl/certs" : nullptr;
        if (const int rc = mosquitto_tls_set(m, ca_file, ca_path, nullptr, nullptr, nullptr))
            return BrokerFailure {"TLS cannot be set up with '" + login.ca_file + "': " + mosquitto_error_text(rc)};
    }
    if (const int rc = mosquitto_will_set(m, will.topic.c_str(), int(will.payload.size()), will.payload.data(), 1, true))
        return BrokerFailure {"the will on '" + will.topic + "' cannot be set: " + mosquitto_error_text(rc)};

    const std::string where = address.host + ":" + std::to_string(address.port);
    if (const int rc = mosquitto_connect(m, address.host.c_str(), address.port, kKeepAliveSeconds)) {
        std::string text = "cannot reach the broker at " + where + ": " + mosquitto_error_text(rc);
        std::lock_guard lock(impl_->mutex);
        if (impl_->lost_early)  // the library's own words, such as why a certificate was refused
            text += " (" + *impl_->lost_early + ")";
        return BrokerFailure {text};
    }
    if (const int rc = mosquitto_loop_start(m))
        return BrokerFailure {"cannot start the message-bus thread: " + mosquitto_error_text(rc)};
    impl_->looping = true;

    std::unique_lock lock(impl_->mutex);
    impl_->answered.wait_for(lock, wait, [&] { return impl_->first_answer || impl_->lost_early; });
    if (impl_->first_answer && *impl_->first_answer == 0)
        return std::nullopt;
    BrokerFailure failure;
    if (impl_->first_answer) {
        failure.refused = true;
        failure.text = "the broker at " + where + " refused the connection: " + mosquitto_connack_string(*impl_->first_answer);
    } else if (impl_->lost_early) {
        failure.text = "cannot reach the broker at " + where + ": " + *impl_->lost_early;
    } else {
        failure.text = "the broker at " + where + " did not answer within "
                       + std::to_string(wait.count()) + " ms";
    }
    lock.unlock();
    mosquitto_disconnect(m);
    mosquitto_loop_stop(m, true);
    impl_->looping = false;
    return failure;
}

bool MqttClient::publish(const std::string& topic, const std::string& payload, int qos, bool retain)
{
    if (!impl_->handle)
        return false;
    // The id is noted under the lock the acknowledgement takes, so that an acknowledgement that
    // comes at once finds it. (In threaded mode publishing calls back nothing on this thread.)
    std::lock_guard lock(impl_->mutex);
    int mid = 0;
    const int rc = mosquitto_publish(impl_->handle, &mid, topic.c_str(), int(payload.size()), payload.data(), qos, retain);
    if (qos > 0 && (rc == MOSQ_ERR_SUCCESS || rc == MOSQ_ERR_NO_CONN))
        impl_->unacknowledged.insert(mid);
    return rc == MOSQ_ERR_SUCCESS;
}

void MqttClient::disconnect(std::chrono::milliseconds wait)
{
    if (!impl_->handle || !impl_->looping)
        return;
    {
        // Once disconnecting, the library takes an acknowledgement still on its way for a
        // protocol error and drops the connection with the messages not yet sent: so the
        // goodbye waits for every acknowledgement first.
        std::unique_lock lock(impl_->mutex);
        impl_->acknowledged.wait_for(lock, wait, [&] { return impl_->unacknowledged.empty() || !impl_->connected; });
    }
    mosquitto_disconnect(impl_->handle);
    mosquitto_loop_stop(impl_->handle, false);
    impl_->looping = false;
}

bool MqttClient::connected() const { return impl_->connected; }
