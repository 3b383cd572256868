// ModbusConnection: one libmodbus master, RTU on a serial device or Modbus TCP to a
// "tcp://HOST[:PORT]" endpoint. Both transports share the exchange path below.
#include "link/modbus.h"

#include "link/line_guard.h"
#include "link/provided_ports.h"
#include "link/tcp_exchange.h"
#include "modbus/answer_check.h"
#include "modbus/rtu_frame.h"
#include "link/exchange_monitor.h"
#include "link/rtu_answer.h"
#include "link/serial_device.h"
#include "link/tcp_endpoint.h"

#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <utility>
#include <variant>

namespace {

using clock = std::chrono::steady_clock;

// While unsure, a read is sent at most this often before it fails for lack of two agreeing answers.
constexpr int kConfirmAttempts = 4;

constexpr int kMaxSlave = 247;
constexpr int kMaxReadQuantity = 125;
constexpr size_t kMaxWriteQuantity = rtu::MaxWriteQuantity;

ModbusError own_error(std::string text) { return ModbusError{0, std::move(text)}; }

// A Modbus exception is a complete, well-formed answer: nothing more will arrive for it.
bool is_exception_code(int code) { return code > MODBUS_ENOBASE && code <= MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_TARGET; }

// The error number of an exception answer; codes beyond the standard ones share one number.
int exception_error_code(uint8_t exception_code)
{
    return exception_code >= 1 && exception_code <= MODBUS_EXCEPTION_GATEWAY_TARGET ? MODBUS_ENOBASE + exception_code
                                                                                    : EMBUNKEXC;
}

ModbusError libmodbus_error(int code, const std::string& why = {}, bool exception = false)
{
    // A time-out, or a port that fails to read or write: nothing came back from the drive.
    // On TCP a connection reset by the peer: nothing more comes back either.
    ModbusError error{code, why.empty() ? modbus_strerror(code) : why};
    error.no_answer = code == ETIMEDOUT || code == EIO || code == ENXIO || code == EBADF || code == EPIPE
        || code == ECONNRESET;
    error.exception = exception || is_exception_code(code);
    return error;
}

std::optional<ModbusError> check_line_settings(const Modbusinis& s)
{
    if (s.BaudRate <= 0)
        return own_error("Invalid baud rate " + std::to_string(s.BaudRate));
    if (s.DataBits < 5 || s.DataBits > 8)
        return own_error("Invalid data bits " + std::to_string(s.DataBits) + " (5 to 8)");
    if (s.Parity != "N" && s.Parity != "O" && s.Parity != "E")
        return own_error("Invalid parity \"" + s.Parity + "\" (N, O or E)");
    if (s.StopBits != 1 && s.StopBits != 2)
        return own_error("Invalid stop bits " + std::to_string(s.StopBits) + " (1 or 2)");
    return std::nullopt;
}

constexpr const char* kNeverQuiet = "The line is never quiet: noise or another master on it";

// Why an exchange failed whose answer began but was not whole within `limit`.
std::string too_slow_text(std::chrono::milliseconds limit)
{
    return "Answer not whole within " + std::to_string(limit.count()) + " ms: its bytes came too slowly";
}

// A first transaction id that differs from one connection to the next, so that an answer left
// over from an earlier connection does not carry the id of a new request.
uint16_t first_transaction_id()
{
    return uint16_t(std::chrono::steady_clock::now().time_since_epoch().count() >> 10);
}

// The answer PDU of one exchange, or why there is none: 0, a libmodbus error number or an errno.
struct WireAnswer {
    std::vector<uint8_t> sent, received;  // the bytes on the wire, for the traffic view
    std::vector<uint8_t> pdu;
    int code = 0;
    std::string why;
    bool exception = false;  // a well-formed exception answer
    uint8_t exception_code = 0;
};

} // namespace

struct ModbusConnection::Impl {
    Impl(Modbusinis s, LinkTimeouts t) : settings(std::move(s)), timeouts(t), tcp(is_tcp_port_name(settings.Address)) {}

    const Modbusinis settings;
    const LinkTimeouts timeouts;
    const bool tcp;                       // Modbus TCP to settings.Address instead of a serial line
    std::atomic<bool> open{false};        // read without the lock so that requests fail at once
    mutable std::mutex exchange;          // one exchange at a time; guards everything below
    modbus_t* ctx = nullptr;
    int reservation = -1;
    std::unique_ptr<ProvidedLine> provided_line;  // a port the tool provides itself, while open
    ExchangeCounters counters;
    LineGuard guard{counters, timeouts.late_answer_quiet, timeouts.quiet_line_limit};
    uint16_t next_transaction = first_transaction_id();
    bool behind_last_answer = false;  // RTU: bytes came behind the last answer in its own read (dropped)

    int line_fd() const { return ctx ? modbus_get_socket(ctx) : -1; }
    std::optional<ModbusError> open_locked();
    std::optional<ModbusError> open_tcp_locked();
    void configure_context(std::chrono::milliseconds timeout);
    void close_locked();
    // into_noise: the request goes out even on a line that is never quiet (a write: the drive may
    // still hear a STOP through the noise).
    std::optional<ModbusError> before_request(int slave, bool into_noise = false);
    std::optional<ModbusError> noted_noise(std::optional<ModbusError> error) const;
    WireAnswer transact(uint8_t slave, std::span<const uint8_t> pdu);
    bool bytes_behind_answer();
    std::optional<ModbusError> settle(WireAnswer& answer, const modbus_check::AnswerVerdict& verdict,
                                      const char* foreign);
    ReadResult read_once(uint8_t slave, uint16_t address, uint16_t quantity);
    std::optional<ModbusError> write_once(uint8_t slave, uint16_t address, uint16_t value);
    std::optional<ModbusError> write_block_once(uint8_t slave, uint16_t address, std::span<const uint16_t> values);
};

// Settings that both transports share: no frame trace, no automatic recovery, and the time-out
// for an answer and between its bytes (on TCP: for connecting).
void ModbusConnection::Impl::configure_context(std::chrono::milliseconds timeout)
{
    modbus_set_debug(ctx, FALSE);
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_NONE);
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    modbus_set_response_timeout(ctx, static_cast<uint32_t>(usec / 1000000), static_cast<uint32_t>(usec % 1000000));
    modbus_set_byte_timeout(ctx, static_cast<uint32_t>(usec / 1000000), static_cast<uint32_t>(usec % 1000000));
}

// Modbus TCP: the line settings do not apply; the slave address becomes the unit identifier
// of each request.
std::optional<ModbusError> ModbusConnection::Impl::open_tcp_locked()
{
    const auto parsed = parse_tcp_endpoint(settings.Address);
    if (const auto* bad = std::get_if<std::string>(&parsed))
        return own_error(*bad);
    const TcpEndpoint& endpoint = std::get<TcpEndpoint>(parsed);
    ctx = new_tcp_context(endpoint);
    if (!ctx)
        return libmodbus_error(errno);
    configure_context(timeouts.connect);
    if (modbus_connect(ctx) != 0) {
        const int code = errno;
        close_locked();
        return ModbusError{code, connect_error_text(endpoint, code)};
    }
    // Whatever a gateway sends before it was asked belongs to nobody; the transaction ids keep
    // anything still on its way from being taken for an answer.
    guard.opened(line_fd());
    open = true;
    return std::nullopt;
}

std::optional<ModbusError> ModbusConnection::Impl::open_locked()
{
    if (tcp)
        return open_tcp_locked();
    if (auto bad = check_line_settings(settings))
        return bad;

    std::string path = serial_device::device_path(settings.Address);
    if (auto provided = provided_port(settings.Address)) {
        auto opened = provided->open(settings);
        if (auto* why = std::get_if<std::string>(&opened))
            return own_error(*why);
        provided_line = std::move(std::get<std::unique_ptr<ProvidedLine>>(opened));
        path = provided_line->device_path();
    }

    auto fail = [&](ModbusError error) -> std::optional<ModbusError> {
        close_locked();
        return error;
    };

    if (auto busy = serial_device::reserve(path, reservation))
        return fail(*busy);

    ctx = modbus_new_rtu(path.c_str(), settings.BaudRate, settings.Parity.front(), settings.DataBits,
                         settings.StopBits);
    if (!ctx)
        return fail(libmodbus_error(errno));
    configure_context(timeouts.answer);
    if (modbus_connect(ctx) != 0) {
        const int code = errno;
        if (code == EACCES || code == EPERM)
            return fail(ModbusError{code, serial_device::permission_message(path)});
        return fail(ModbusError{code, "Cannot open " + path + ": " + modbus_strerror(code)});
    }
    if (auto refused = serial_device::set_exact_speed(line_fd(), settings.BaudRate))
        return fail(*refused);
    serial_device::forbid_other_opens(line_fd());
    // Whatever is on the line before the first request belongs to nobody; if anything was
    // there, the first answers are not taken on trust either. The wait for a quiet line happens
    // before the first request, so that opening itself returns at once.
    guard.opened(line_fd());
    open = true;
    return std::nullopt;
}

void ModbusConnection::Impl::close_locked()
{
    open = false;
    guard.closed();
    if (ctx) {
        serial_device::release(reservation, tcp ? -1 : line_fd());
        modbus_close(ctx);
        modbus_free(ctx);
        ctx = nullptr;
    } else {
        serial_device::release(reservation, -1);
    }
    provided_line.reset();
}

// Runs with the lock held, right before a request goes out.
std::optional<ModbusError> ModbusConnection::Impl::before_request(int slave, bool into_noise)
{
    if (!open || !ctx)
        return own_error("Connection is not open");
    guard.before_request();
    // A request sent into continuous traffic is garbled or garbles another master's; and waiting
    // the full quiet-line limit before each one would keep a transfer going for many seconds.
    if (guard.never_quiet() && !into_noise)
        return own_error(kNeverQuiet);
    if (!tcp && modbus_set_slave(ctx, slave) != 0)
        return libmodbus_error(errno);
    return std::nullopt;
}

// One request PDU out and one answer PDU back, framed for the transport. On RTU, libmodbus
// frames the request and read_rtu_answer reads the answer to the length its function code tells
// and checks its slave and CRC; on TCP the MBAP header is checked against the request (see
// tcp_exchange).
WireAnswer ModbusConnection::Impl::transact(uint8_t slave, std::span<const uint8_t> pdu)
{
    WireAnswer answer;
    if (tcp) {
        answer.sent = tcp_request_adu(next_transaction++, slave, pdu);
        TcpAnswer got = tcp_exchange(line_fd(), answer.sent, timeouts.answer);
        answer.received = std::move(got.adu);
        answer.pdu = std::move(got.pdu);
        answer.code = got.error;
        if (!got.why.empty())
            answer.why = "Answer does not fit the request: " + got.why;
        if (got.too_slow)
            answer.why = too_slow_text(tcp_exchange_limit(timeouts.answer));
        return answer;
    }
    behind_last_answer = false;
    answer.sent.reserve(pdu.size() + 3);
    answer.sent.push_back(slave);
    answer.sent.insert(answer.sent.end(), pdu.begin(), pdu.end());
    const int request_length = int(answer.sent.size());
    rtu::append_crc(answer.sent);  // the CRC libmodbus puts behind it
    const auto limit = rtu_exchange_limit(timeouts.answer, answer.sent.size(), settings.BaudRate,
                                          1 + settings.DataBits + (settings.Parity == "N" ? 0 : 1) + settings.StopBits);
    const auto deadline = clock::now() + limit;
    if (modbus_send_raw_request(ctx, answer.sent.data(), request_length) < 0) {
        answer.code = errno;
        return answer;
    }
    if (slave == 0)
        return answer;  // a broadcast is never answered
    const RtuAnswer got = receive_rtu_answer(ctx, slave, timeouts.answer, deadline);
    answer.received.assign(got.frame().begin(), got.frame().end());
    // Whatever came behind the frame was read with it: it is dropped and counted at once, as
    // bytes_behind_answer() would find them waiting.
    behind_last_answer = guard.dropped_behind_answer(got.behind);
    answer.code = got.error;
    if (got.error == EMBBADSLAVE)
        answer.why = "Answer does not fit the request: answer from another slave";
    if (got.too_slow)
        answer.why = too_slow_text(limit);
    if (got.error == 0)
        answer.pdu.assign(got.frame().begin() + 1, got.frame().end() - 2);  // without the slave address and the CRC
    return answer;
}

// Right after an answer was taken: true when more bytes came or wait behind it (they are
// dropped). On RTU the answer's own read has already seen them; over TCP the socket is looked at.
bool ModbusConnection::Impl::bytes_behind_answer()
{
    if (tcp)
        return guard.bytes_behind_answer();
    return std::exchange(behind_last_answer, false);
}

// A write that failed on a line that is never quiet names the likely reason.
std::optional<ModbusError> ModbusConnection::Impl::noted_noise(std::optional<ModbusError> error) const
{
    if (error && guard.never_quiet())
        error->text += std::string(" (") + kNeverQuiet + ")";
    return error;
}

// Turns what came back into the exchange's error (none when the answer fits its request), tells
// the line guard, and reports the exchange to the counters and the traffic view.
std::optional<ModbusError> ModbusConnection::Impl::settle(WireAnswer& answer, const modbus_check::AnswerVerdict& verdict,
                                                          const char* foreign)
{
    if (answer.code == 0) {
        if (verdict.kind == modbus_check::AnswerVerdict::Fits) {
            return std::nullopt;
        }
        if (verdict.kind == modbus_check::AnswerVerdict::Exception) {
            answer.code = exception_error_code(verdict.exception_code);
            answer.exception = true;
            answer.exception_code = verdict.exception_code;
            if (answer.code == EMBUNKEXC)
                answer.why = "Exception " + std::to_string(verdict.exception_code) + " from the drive";
        } else {
            answer.code = EMBBADDATA;
            answer.why = foreign + verdict.why;
        }
    }
    ModbusError error = libmodbus_error(answer.code, answer.why, answer.exception);
    error.exception_code = answer.exception_code;
    if (!error.exception)
        guard.exchange_failed();
    return error;
}

ReadResult ModbusConnection::Impl::read_once(uint8_t slave, uint16_t address, uint16_t quantity)
{
    ReadResult result;
    const uint8_t pdu[] = {MODBUS_FC_READ_HOLDING_REGISTERS, uint8_t(address >> 8), uint8_t(address),
                           uint8_t(quantity >> 8), uint8_t(quantity)};
    const auto started = clock::now();
    WireAnswer answer = transact(slave, pdu);
    const auto verdict = modbus_check::check_read_answer(quantity, answer.pdu);
    result.error = settle(answer, verdict, "Answer does not fit the request: ");
    if (!result.error) {
        result.values.resize(quantity);
        modbus_check::copy_read_values(answer.pdu, result.values);
    }
    exchange_done(counters, {slave, MODBUS_FC_READ_HOLDING_REGISTERS, address, quantity}, answer.code, result.values,
                  started, {answer.sent, answer.received, tcp});
    return result;
}

// Function 6: the answer counts only when its echo repeats the slave, address and value sent.
std::optional<ModbusError> ModbusConnection::Impl::write_once(uint8_t slave, uint16_t address, uint16_t value)
{
    const uint8_t pdu[] = {MODBUS_FC_WRITE_SINGLE_REGISTER, uint8_t(address >> 8), uint8_t(address),
                           uint8_t(value >> 8), uint8_t(value)};
    const auto started = clock::now();
    WireAnswer answer = transact(slave, pdu);
    std::optional<ModbusError> error;
    if (slave != 0) {  // a broadcast is never answered
        error = settle(answer, modbus_check::check_write_answer(address, value, answer.pdu), "Write not confirmed: ");
        if (!error)
            bytes_behind_answer();
    } else if (answer.code != 0) {
        error = settle(answer, {}, "");
    }
    exchange_done(counters, {slave, MODBUS_FC_WRITE_SINGLE_REGISTER, address, value}, answer.code, {}, started,
                  {answer.sent, answer.received, tcp});
    return error;
}

// Function 16: the answer counts only when its echo repeats the slave, start address and quantity.
std::optional<ModbusError> ModbusConnection::Impl::write_block_once(uint8_t slave, uint16_t address,
                                                                    std::span<const uint16_t> values)
{
    const auto quantity = uint16_t(values.size());
    std::vector<uint8_t> pdu {MODBUS_FC_WRITE_MULTIPLE_REGISTERS, uint8_t(address >> 8), uint8_t(address),
                              uint8_t(quantity >> 8), uint8_t(quantity), uint8_t(2 * quantity)};
    for (uint16_t value : values) {
        pdu.push_back(uint8_t(value >> 8));
        pdu.push_back(uint8_t(value));
    }
    const auto started = clock::now();
    WireAnswer answer = transact(slave, pdu);
    std::optional<ModbusError> error;
    if (slave != 0) {  // a broadcast is never answered
        error = settle(answer, modbus_check::check_write_multiple_answer(address, quantity, answer.pdu),
                       "Block write not confirmed: ");
        if (!error)
            bytes_behind_answer();
    } else if (answer.code != 0) {
        error = settle(answer, {}, "");
    }
    exchange_done(counters, {slave, MODBUS_FC_WRITE_MULTIPLE_REGISTERS, address, quantity}, answer.code, {}, started,
                  {answer.sent, answer.received, tcp});
    return error;
}

ModbusConnection::ModbusConnection(Modbusinis settings, LinkTimeouts timeouts)
    : impl_(std::make_unique<Impl>(std::move(settings), timeouts))
{
}

ModbusConnection::~ModbusConnection() { close(); }

std::optional<ModbusError> ModbusConnection::open()
{
    std::lock_guard lock(impl_->exchange);
    if (impl_->open)
        return own_error("Connection is already open");
    return impl_->open_locked();
}

void ModbusConnection::close()
{
    impl_->open = false;  // requests from now on fail at once; one in progress finishes first
    std::lock_guard lock(impl_->exchange);
    impl_->close_locked();
}

bool ModbusConnection::is_open() const { return impl_->open; }

const Modbusinis& ModbusConnection::settings() const { return impl_->settings; }

ReadResult ModbusConnection::read_registers(uint8_t slave, uint16_t address, uint16_t quantity)
{
    ReadResult result;
    if (slave == 0 || slave > kMaxSlave) {
        result.error = own_error("Invalid slave address " + std::to_string(slave) + " for a read (1 to 247)");
        return result;
    }
    if (quantity < 1 || quantity > kMaxReadQuantity) {
        result.error = own_error("Invalid read quantity " + std::to_string(quantity) + " (1 to 125)");
        return result;
    }
    if (!impl_->open) {
        result.error = own_error("Connection is not open");
        return result;
    }
    std::lock_guard lock(impl_->exchange);
    Impl& line = *impl_;
    std::optional<std::vector<uint16_t>> previous;  // the last answer that no byte followed
    for (int attempt = 0; attempt < kConfirmAttempts; ++attempt) {
        const uint64_t before_drain = line.guard.events();
        if (auto refused = line.before_request(slave)) {
            result.error = refused;
            return result;
        }
        if (line.guard.events() != before_drain)
            previous.reset();  // bytes came after the answer kept so far: it proves nothing
        ReadResult answer = line.read_once(slave, address, quantity);
        if (!answer.ok() || line.tcp)
            return answer;  // over TCP the transaction id has matched the answer to its request
        // More bytes already behind the answer: it may have been an earlier request's.
        if (line.bytes_behind_answer()) {
            previous.reset();
            continue;
        }
        if (!line.guard.unsure())
            return answer;
        if (line.guard.answer_followed()) {
            previous.reset();
            continue;
        }
        if (previous && *previous == answer.values) {
            line.guard.confirmed();
            return answer;
        }
        previous = std::move(answer.values);
    }
    line.guard.exchange_failed();
    result.error = own_error("No two answers agreed after a late or stray answer on the line");
    return result;
}

std::optional<ModbusError> ModbusConnection::write_register(uint8_t slave, uint16_t address, uint16_t value)
{
    if (slave > kMaxSlave)
        return own_error("Invalid slave address " + std::to_string(slave) + " (0 to 247)");
    if (!impl_->open)
        return own_error("Connection is not open");
    std::lock_guard lock(impl_->exchange);
    if (auto refused = impl_->before_request(slave, true))
        return refused;
    return impl_->noted_noise(impl_->write_once(slave, address, value));
}

std::optional<ModbusError> ModbusConnection::write_registers(uint8_t slave, uint16_t address,
                                                             std::span<const uint16_t> values)
{
    if (slave > kMaxSlave)
        return own_error("Invalid slave address " + std::to_string(slave) + " (0 to 247)");
    if (values.empty() || values.size() > kMaxWriteQuantity)
        return own_error("Invalid write quantity " + std::to_string(values.size()) + " (1 to " +
                         std::to_string(kMaxWriteQuantity) + ")");
    if (uint32_t(address) + values.size() > 0x10000)
        return own_error("Block write beyond register 0xFFFF");
    if (!impl_->open)
        return own_error("Connection is not open");
    std::lock_guard lock(impl_->exchange);
    if (auto refused = impl_->before_request(slave, true))
        return refused;
    return impl_->noted_noise(impl_->write_block_once(slave, address, values));
}

bool ModbusConnection::is_tcp() const { return impl_->tcp; }

std::optional<LineSettings> ModbusConnection::line_settings() const
{
    std::lock_guard lock(impl_->exchange);
    if (!impl_->open || impl_->tcp)
        return std::nullopt;
    return serial_device::read_line_settings(impl_->line_fd());
}

ExchangeCounters& ModbusConnection::counters() const { return impl_->counters; }


