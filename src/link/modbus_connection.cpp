// ModbusConnection: one Modbus master over a transport (link/link_transport.h), RTU on a serial
// device or Modbus TCP to a "tcp://HOST[:PORT]" endpoint. What an answer must look like to be
// taken, and when answers are trusted, is decided here for both.
#include "link/modbus_connection.h"

#include "base/diag.h"
#include "link/exchange_monitor.h"
#include "link/line_guard.h"
#include "link/link_transport.h"
#include "link/no_answer_note.h"
#include "modbus/answer_check.h"
#include "modbus/rtu_frame.h"

#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <utility>

namespace {

using clock = std::chrono::steady_clock;

// While unsure, a read is sent at most this often before it fails for lack of two agreeing answers.
constexpr int kConfirmAttempts = 4;

constexpr int kMaxSlave = 247;
constexpr int kMaxReadQuantity = 125;
constexpr size_t kMaxWriteQuantity = rtu::MaxWriteQuantity;

ModbusError own_error(std::string text) { return ModbusError{0, std::move(text)}; }

// The error number of an exception answer; codes beyond the standard ones share one number.
int exception_error_code(uint8_t exception_code)
{
    return exception_code >= 1 && exception_code <= MODBUS_EXCEPTION_GATEWAY_TARGET ? MODBUS_ENOBASE + exception_code
                                                                                    : EMBUNKEXC;
}

constexpr const char* kNeverQuiet = "The line is never quiet: noise or another master on it";

} // namespace

struct ModbusConnection::Impl {
    Impl(Modbusinis s, LinkTimeouts t)
        : settings(std::move(s)), timeouts(t), transport(make_link_transport(settings, timeouts, guard))
    {
    }

    const Modbusinis settings;
    const LinkTimeouts timeouts;
    std::atomic<LinkState> state{LinkState::Closed};  // read without the lock so that requests fail at once
    mutable std::mutex exchange;          // one exchange at a time; guards everything below
    std::atomic<int> waiting {0};         // requests waiting for the exchange lock
    ExchangeCounters counters;
    LineGuard guard{counters, timeouts.late_answer_quiet, timeouts.quiet_line_limit};
    const std::unique_ptr<LinkTransport> transport;
    std::chrono::milliseconds reopen_pause {0};  // while reconnecting: the pause before the next attempt
    clock::time_point reopen_at;                 // when the next attempt is due

    // Takes the exchange lock for one request, counted while it waits.
    std::unique_lock<std::mutex> take_line()
    {
        waiting.fetch_add(1, std::memory_order_relaxed);
        std::unique_lock lock(exchange);
        waiting.fetch_sub(1, std::memory_order_relaxed);
        return lock;
    }

    std::optional<ModbusError> open_locked();
    void close_locked();
    void start_reconnecting();
    std::optional<ModbusError> reopen_when_due();
    ModbusError reconnecting_error() const;
    // into_noise: the request goes out even on a line that is never quiet (a write: the drive may
    // still hear a STOP through the noise).
    std::optional<ModbusError> before_request(bool into_noise = false);
    std::optional<ModbusError> noted_noise(std::optional<ModbusError> error) const;
    std::optional<ModbusError> settle(WireAnswer& answer, const modbus_check::AnswerVerdict& verdict,
                                      const char* foreign);
    void report(const ExchangeRequest& request, const WireAnswer& answer, std::span<const uint16_t> values,
                clock::time_point started);
    ReadResult read_once(uint8_t slave, uint16_t address, uint16_t quantity);
    std::optional<ModbusError> write_once(uint8_t slave, uint16_t address, uint16_t value);
    std::optional<ModbusError> write_block_once(uint8_t slave, uint16_t address, std::span<const uint16_t> values);
};

// An open that failed because the line is not there leaves the connection reconnecting; the
// caller reports the failure.
std::optional<ModbusError> ModbusConnection::Impl::open_locked()
{
    if (auto error = transport->open()) {
        if (transport->line_gone(error->code, true)) {
            start_reconnecting();
            error->lost_line = transport->name();
        }
        return error;
    }
    // Whatever is on the line before the first request belongs to nobody; if anything was
    // there, the first answers are not taken on trust either. The wait for a quiet line happens
    // before the first request, so that opening itself returns at once.
    guard.opened(transport->line_fd());
    state = LinkState::Open;
    return std::nullopt;
}

void ModbusConnection::Impl::close_locked()
{
    state = LinkState::Closed;
    guard.closed();
    transport->close();
}

void ModbusConnection::Impl::start_reconnecting()
{
    guard.closed();
    transport->close();
    reopen_pause = timeouts.reopen_first;
    reopen_at = clock::now() + reopen_pause;
    state = LinkState::Reconnecting;
}

ModbusError ModbusConnection::Impl::reconnecting_error() const
{
    ModbusError error{ENOTCONN, reconnecting_note(transport->name())};
    error.no_answer = true;
    error.lost_line = transport->name();
    return error;
}

// While reconnecting: opens the line again once the pause is over; an attempt that fails makes
// the next pause twice as long. Fails at once until the line is back.
std::optional<ModbusError> ModbusConnection::Impl::reopen_when_due()
{
    if (clock::now() < reopen_at)
        return reconnecting_error();
    if (transport->open()) {
        reopen_pause = std::min(reopen_pause * 2, timeouts.reopen_most);
        reopen_at = clock::now() + reopen_pause;
        return reconnecting_error();
    }
    guard.opened(transport->line_fd());
    state = LinkState::Open;
    Log("reconnected to " + transport->name());
    return std::nullopt;
}

// Runs with the lock held, right before a request goes out.
std::optional<ModbusError> ModbusConnection::Impl::before_request(bool into_noise)
{
    if (state == LinkState::Reconnecting)
        if (auto still_gone = reopen_when_due())
            return still_gone;
    if (state != LinkState::Open)
        return own_error("Connection is not open");
    guard.before_request();
    // A request sent into continuous traffic is garbled or garbles another master's; and waiting
    // the full quiet-line limit before each one would keep a transfer going for many seconds.
    if (guard.never_quiet() && !into_noise)
        return own_error(kNeverQuiet);
    return std::nullopt;
}

// A write that failed on a line that is never quiet names the likely reason.
std::optional<ModbusError> ModbusConnection::Impl::noted_noise(std::optional<ModbusError> error) const
{
    if (error && guard.never_quiet())
        error->text += std::string(" (") + kNeverQuiet + ")";
    return error;
}

// Turns what came back into the exchange's error (none when the answer fits its request) and
// tells the line guard.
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
    ModbusError error = link_error(answer.code, answer.why, answer.exception);
    error.exception_code = answer.exception_code;
    if (!error.exception)
        guard.exchange_failed();
    if (transport->line_gone(answer.code, false)) {
        // Logged once here; the requests that fail while the line is away are not.
        Log("the connection to " + transport->name() + " was lost (" + error.text + "); reconnecting");
        start_reconnecting();
        error.lost_line = transport->name();
    }
    return error;
}

// Reports the exchange to the counters and the traffic view.
void ModbusConnection::Impl::report(const ExchangeRequest& request, const WireAnswer& answer,
                                    std::span<const uint16_t> values, clock::time_point started)
{
    exchange_done(counters, request, answer.code, values, started,
                  {answer.sent, answer.received, transport->mbap_frames()});
}

ReadResult ModbusConnection::Impl::read_once(uint8_t slave, uint16_t address, uint16_t quantity)
{
    ReadResult result;
    const uint8_t pdu[] = {MODBUS_FC_READ_HOLDING_REGISTERS, uint8_t(address >> 8), uint8_t(address),
                           uint8_t(quantity >> 8), uint8_t(quantity)};
    const auto started = clock::now();
    WireAnswer answer = transport->exchange(slave, pdu);
    const auto verdict = modbus_check::check_read_answer(quantity, answer.pdu);
    result.error = settle(answer, verdict, "Answer does not fit the request: ");
    if (!result.error) {
        result.values.resize(quantity);
        modbus_check::copy_read_values(answer.pdu, result.values);
    }
    report({slave, MODBUS_FC_READ_HOLDING_REGISTERS, address, quantity}, answer, result.values, started);
    return result;
}

// Function 6: the answer counts only when its echo repeats the slave, address and value sent.
std::optional<ModbusError> ModbusConnection::Impl::write_once(uint8_t slave, uint16_t address, uint16_t value)
{
    const uint8_t pdu[] = {MODBUS_FC_WRITE_SINGLE_REGISTER, uint8_t(address >> 8), uint8_t(address),
                           uint8_t(value >> 8), uint8_t(value)};
    const auto started = clock::now();
    WireAnswer answer = transport->exchange(slave, pdu);
    std::optional<ModbusError> error;
    if (slave != 0) {  // a broadcast is never answered
        error = settle(answer, modbus_check::check_write_answer(address, value, answer.pdu), "Write not confirmed: ");
        if (!error)
            transport->bytes_behind_answer();
    } else if (answer.code != 0) {
        error = settle(answer, {}, "");
    }
    report({slave, MODBUS_FC_WRITE_SINGLE_REGISTER, address, value}, answer, {}, started);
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
    WireAnswer answer = transport->exchange(slave, pdu);
    std::optional<ModbusError> error;
    if (slave != 0) {  // a broadcast is never answered
        error = settle(answer, modbus_check::check_write_multiple_answer(address, quantity, answer.pdu),
                       "Block write not confirmed: ");
        if (!error)
            transport->bytes_behind_answer();
    } else if (answer.code != 0) {
        error = settle(answer, {}, "");
    }
    report({slave, MODBUS_FC_WRITE_MULTIPLE_REGISTERS, address, quantity}, answer, {}, started);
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
    if (impl_->state != LinkState::Closed)
        return own_error("Connection is already open");
    return impl_->open_locked();
}

void ModbusConnection::close()
{
    impl_->state = LinkState::Closed;  // requests from now on fail at once; one in progress finishes first
    std::lock_guard lock(impl_->exchange);
    impl_->close_locked();
}

bool ModbusConnection::is_open() const { return impl_->state == LinkState::Open; }

LinkState ModbusConnection::state() const { return impl_->state; }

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
    if (impl_->state == LinkState::Closed) {
        result.error = own_error("Connection is not open");
        return result;
    }
    const auto lock = impl_->take_line();
    Impl& line = *impl_;
    std::optional<std::vector<uint16_t>> previous;  // the last answer that no byte followed
    for (int attempt = 0; attempt < kConfirmAttempts; ++attempt) {
        const uint64_t before_drain = line.guard.events();
        if (auto refused = line.before_request()) {
            result.error = refused;
            return result;
        }
        if (line.guard.events() != before_drain)
            previous.reset();  // bytes came after the answer kept so far: it proves nothing
        ReadResult answer = line.read_once(slave, address, quantity);
        if (!answer.ok() || line.transport->answers_carry_proof())
            return answer;  // the answer proves itself its request's (the TCP transaction id)
        // More bytes already behind the answer: it may have been an earlier request's.
        if (line.transport->bytes_behind_answer()) {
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
    if (impl_->state == LinkState::Closed)
        return own_error("Connection is not open");
    const auto lock = impl_->take_line();
    if (auto refused = impl_->before_request(true))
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
    if (impl_->state == LinkState::Closed)
        return own_error("Connection is not open");
    const auto lock = impl_->take_line();
    if (auto refused = impl_->before_request(true))
        return refused;
    return impl_->noted_noise(impl_->write_block_once(slave, address, values));
}

bool ModbusConnection::is_tcp() const { return impl_->transport->mbap_frames(); }

bool ModbusConnection::answers_carry_proof() const { return impl_->transport->answers_carry_proof(); }

std::string ModbusConnection::line_name() const { return impl_->transport->name(); }

std::optional<LineSettings> ModbusConnection::line_settings() const
{
    std::lock_guard lock(impl_->exchange);
    if (impl_->state != LinkState::Open)
        return std::nullopt;
    return impl_->transport->line_settings();
}

ExchangeCounters& ModbusConnection::counters() const { return impl_->counters; }

bool ModbusConnection::request_waiting() const { return impl_->waiting.load(std::memory_order_relaxed) > 0; }


