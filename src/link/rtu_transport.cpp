// Modbus RTU on a serial line: libmodbus opens and configures the line and frames the request;
// the answer is read here (link/rtu_answer.h).
#include "link/link_transport.h"

#include "link/line_guard.h"
#include "link/provided_ports.h"
#include "link/rtu_answer.h"
#include "link/serial_device.h"
#include "modbus/rtu_frame.h"

#include <modbus.h>

#include <cerrno>
#include <utility>
#include <variant>

namespace {

std::optional<ModbusError> check_serial_settings(const Modbusinis& s)
{
    auto bad = [](std::string text) { return ModbusError{0, std::move(text)}; };
    if (s.BaudRate <= 0)
        return bad("Invalid baud rate " + std::to_string(s.BaudRate));
    if (s.DataBits < 5 || s.DataBits > 8)
        return bad("Invalid data bits " + std::to_string(s.DataBits) + " (5 to 8)");
    if (s.Parity != "N" && s.Parity != "O" && s.Parity != "E")
        return bad("Invalid parity \"" + s.Parity + "\" (N, O or E)");
    if (s.StopBits != 1 && s.StopBits != 2)
        return bad("Invalid stop bits " + std::to_string(s.StopBits) + " (1 or 2)");
    return std::nullopt;
}

class RtuTransport final : public LinkTransport {
public:
    RtuTransport(const Modbusinis& settings, const LinkTimeouts& timeouts, LineGuard& guard)
        : settings_(settings), timeouts_(timeouts), guard_(guard)
    {
    }
    ~RtuTransport() override { close(); }

    std::optional<ModbusError> open() override;
    void close() override;
    int line_fd() const override { return context_ ? modbus_get_socket(context_) : -1; }
    WireAnswer exchange(uint8_t slave, std::span<const uint8_t> pdu) override;
    bool bytes_behind_answer() override { return std::exchange(behind_last_answer_, false); }
    std::string name() const override
    {
        return provided_port(settings_.Address) ? settings_.Address : serial_device::device_path(settings_.Address);
    }
    bool answers_carry_proof() const override { return false; }
    // A line that fails to read or write (an adapter pulled out, a pseudo-terminal whose other
    // end closed). A port that cannot be opened when the user applies it (missing, in use, not
    // permitted, refusing its settings) is reported and stays failed until the user applies again.
    bool line_gone(int code, bool opening) const override
    {
        if (opening)
            return false;
        return code == EIO || code == ENXIO || code == ENODEV || code == EBADF || code == ECONNRESET;
    }
    bool mbap_frames() const override { return false; }
    std::optional<LineSettings> line_settings() const override
    {
        return context_ ? serial_device::read_line_settings(line_fd()) : std::nullopt;
    }

private:
    const Modbusinis settings_;
    const LinkTimeouts timeouts_;
    LineGuard& guard_;
    modbus_t* context_ = nullptr;
    int reservation_ = -1;
    std::unique_ptr<ProvidedLine> provided_line_;  // a port the tool provides itself, while open
    bool behind_last_answer_ = false;  // bytes came behind the last answer in its own read (dropped)
};

std::optional<ModbusError> RtuTransport::open()
{
    if (auto bad = check_serial_settings(settings_))
        return bad;

    std::string path = serial_device::device_path(settings_.Address);
    if (auto provided = provided_port(settings_.Address)) {
        auto opened = provided->open(settings_);
        if (auto* why = std::get_if<std::string>(&opened))
            return ModbusError{0, *why};
        provided_line_ = std::move(std::get<std::unique_ptr<ProvidedLine>>(opened));
        path = provided_line_->device_path();
    }

    auto fail = [&](ModbusError error) -> std::optional<ModbusError> {
        close();
        return error;
    };

    if (auto busy = serial_device::reserve(path, reservation_))
        return fail(*busy);

    context_ = modbus_new_rtu(path.c_str(), settings_.BaudRate, settings_.Parity.front(), settings_.DataBits,
                              settings_.StopBits);
    if (!context_)
        return fail(link_error(errno));
    configure_libmodbus_context(context_, timeouts_.answer);
    if (modbus_connect(context_) != 0) {
        const int code = errno;
        if (code == EACCES || code == EPERM)
            return fail(ModbusError{code, serial_device::permission_message(path)});
        return fail(ModbusError{code, "Cannot open " + path + ": " + modbus_strerror(code)});
    }
    if (auto refused = serial_device::set_exact_speed(line_fd(), settings_.BaudRate))
        return fail(*refused);
    serial_device::forbid_other_opens(line_fd());
    return std::nullopt;
}

void RtuTransport::close()
{
    serial_device::release(reservation_, line_fd());
    if (context_) {
        modbus_close(context_);
        modbus_free(context_);
        context_ = nullptr;
    }
    provided_line_.reset();
}

// libmodbus frames the request; read_rtu_answer reads the answer to the length its function code
// tells and checks its slave and CRC.
WireAnswer RtuTransport::exchange(uint8_t slave, std::span<const uint8_t> pdu)
{
    WireAnswer answer;
    behind_last_answer_ = false;
    if (modbus_set_slave(context_, slave) != 0) {
        answer.code = errno;
        return answer;
    }
    answer.sent.reserve(pdu.size() + 3);
    answer.sent.push_back(slave);
    answer.sent.insert(answer.sent.end(), pdu.begin(), pdu.end());
    const int request_length = int(answer.sent.size());
    rtu::append_crc(answer.sent);  // the CRC libmodbus puts behind it
    const auto limit = rtu_exchange_limit(timeouts_.answer, answer.sent.size(), settings_.BaudRate,
                                          1 + settings_.DataBits + (settings_.Parity == "N" ? 0 : 1) + settings_.StopBits);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (modbus_send_raw_request(context_, answer.sent.data(), request_length) < 0) {
        answer.code = errno;
        return answer;
    }
    if (slave == 0)
        return answer;  // a broadcast is never answered
    const RtuAnswer got = receive_rtu_answer(context_, slave, timeouts_.answer, deadline);
    answer.received.assign(got.frame().begin(), got.frame().end());
    // Whatever came behind the frame was read with it: it is dropped and counted at once, as
    // the line guard would find it waiting.
    behind_last_answer_ = guard_.dropped_behind_answer(got.behind);
    answer.code = got.error;
    if (got.error == EMBBADSLAVE)
        answer.why = "Answer does not fit the request: answer from another slave";
    if (got.too_slow)
        answer.why = too_slow_text(limit);
    if (got.error == 0)
        answer.pdu.assign(got.frame().begin() + 1, got.frame().end() - 2);  // without the slave address and the CRC
    return answer;
}

} // namespace

std::unique_ptr<LinkTransport> make_rtu_transport(const Modbusinis& settings, const LinkTimeouts& timeouts,
                                                  LineGuard& guard)
{
    return std::make_unique<RtuTransport>(settings, timeouts, guard);
}
