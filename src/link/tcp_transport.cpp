// Modbus TCP to a gateway: libmodbus connects; every exchange is framed and checked against its
// request here (link/tcp_exchange.h). The line settings do not apply; the slave address travels
// as the unit identifier.
#include "link/link_transport.h"

#include "link/line_guard.h"
#include "link/tcp_endpoint.h"
#include "link/tcp_exchange.h"

#include <modbus.h>

#include <cerrno>
#include <chrono>
#include <variant>

namespace {

// A first transaction id that differs from one connection to the next, so that an answer left
// over from an earlier connection does not carry the id of a new request.
uint16_t first_transaction_id()
{
    return uint16_t(std::chrono::steady_clock::now().time_since_epoch().count() >> 10);
}

class TcpTransport final : public LinkTransport {
public:
    TcpTransport(const Modbusinis& settings, const LinkTimeouts& timeouts, LineGuard& guard)
        : port_name_(settings.Address), timeouts_(timeouts), guard_(guard)
    {
    }
    ~TcpTransport() override { close(); }

    std::optional<ModbusError> open() override;
    void close() override;
    int line_fd() const override { return context_ ? modbus_get_socket(context_) : -1; }
    WireAnswer exchange(uint8_t slave, std::span<const uint8_t> pdu) override;
    bool bytes_behind_answer() override { return guard_.bytes_behind_answer(); }
    std::string name() const override { return port_name_; }
    bool answers_carry_proof() const override { return true; }
    // Any connect that failed for lack of the endpoint (refused, unreachable, timed out), and an
    // exchange whose connection was reset or closed. A time-out of an exchange is a drive that
    // does not answer behind a connection that still stands.
    bool line_gone(int code, bool opening) const override
    {
        if (opening)
            return code != 0;
        return code == EPIPE || code == ECONNRESET || code == ENOTCONN || code == ECONNABORTED;
    }
    bool mbap_frames() const override { return true; }

private:
    const std::string port_name_;
    const LinkTimeouts timeouts_;
    LineGuard& guard_;
    modbus_t* context_ = nullptr;
    uint16_t next_transaction_ = first_transaction_id();
};

std::optional<ModbusError> TcpTransport::open()
{
    const auto parsed = parse_tcp_endpoint(port_name_);
    if (const auto* bad = std::get_if<std::string>(&parsed))
        return ModbusError{0, *bad};
    const TcpEndpoint& endpoint = std::get<TcpEndpoint>(parsed);
    context_ = new_tcp_context(endpoint);
    if (!context_)
        return link_error(errno);
    configure_libmodbus_context(context_, timeouts_.connect);
    if (modbus_connect(context_) != 0) {
        const int code = errno;
        close();
        return ModbusError{code, connect_error_text(endpoint, code)};
    }
    return std::nullopt;
}

void TcpTransport::close()
{
    if (!context_)
        return;
    modbus_close(context_);
    modbus_free(context_);
    context_ = nullptr;
}

// The MBAP header of the answer is checked against the request (see tcp_exchange).
WireAnswer TcpTransport::exchange(uint8_t slave, std::span<const uint8_t> pdu)
{
    WireAnswer answer;
    answer.sent = tcp_request_adu(next_transaction_++, slave, pdu);
    TcpAnswer got = tcp_exchange(line_fd(), answer.sent, timeouts_.answer);
    answer.received = std::move(got.adu);
    answer.pdu = std::move(got.pdu);
    answer.code = got.error;
    if (!got.why.empty())
        answer.why = "Answer does not fit the request: " + got.why;
    if (got.too_slow)
        answer.why = too_slow_text(tcp_exchange_limit(timeouts_.answer));
    return answer;
}

} // namespace

std::unique_ptr<LinkTransport> make_tcp_transport(const Modbusinis& settings, const LinkTimeouts& timeouts,
                                                  LineGuard& guard)
{
    return std::make_unique<TcpTransport>(settings, timeouts, guard);
}
