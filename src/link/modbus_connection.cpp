// ModbusConnection: one libmodbus master, RTU on a serial device or Modbus TCP to a
// "tcp://HOST[:PORT]" endpoint. Both transports share the exchange path below.
#include "link/modbus.h"

#include "app/shared_state.h"
#include "catalog/model_registry.h"
#include "link/answer_guard.h"
#include "link/exchange_monitor.h"
#include "link/serial_device.h"
#include "link/tcp_endpoint.h"
#include "sim/drive_simulator.h"

#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <variant>

namespace {

using clock = std::chrono::steady_clock;

constexpr auto kResponseTimeout = std::chrono::milliseconds(500);
// After a failed exchange the line must stay quiet this long before the next request goes
// out, so that an answer arriving after the time-out is dropped instead of being taken for
// the answer to the next request.
constexpr auto kLateAnswerQuiet = std::chrono::milliseconds(400);
constexpr auto kLateAnswerLimit = std::chrono::milliseconds(2000);
// While unsure, an answer counts only if no byte follows it within this time: a late answer
// taken for the current request is followed by the real one (or by more late ones).
constexpr auto kTrailingWait = std::chrono::milliseconds(60);
// After the port opens, the line must be quiet this long before the first request.
constexpr auto kOpenQuiet = std::chrono::milliseconds(30);
// While unsure, a read is sent at most this often before it fails for lack of two agreeing answers.
constexpr int kConfirmAttempts = 4;

constexpr int kMaxSlave = 247;
constexpr int kMaxReadQuantity = 125;

ModbusError own_error(std::string text) { return ModbusError{0, std::move(text)}; }
ModbusError libmodbus_error(int code)
{
    // A time-out, or a port that fails to read or write: nothing came back from the drive.
    // On TCP a connection reset by the peer: nothing more comes back either.
    const bool no_answer = code == ETIMEDOUT || code == EIO || code == ENXIO || code == EBADF || code == EPIPE
        || code == ECONNRESET;
    return ModbusError{code, modbus_strerror(code), no_answer};
}

// A Modbus exception is a complete, well-formed answer: nothing more will arrive for it.
bool is_exception_answer(int code) { return code > MODBUS_ENOBASE && code <= MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_TARGET; }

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

std::string active_model_name()
{
    std::lock_guard lock(shared_state_lock());
    return ZOLT_data_main.ZOLT_model_name;
}

} // namespace

struct ModbusConnection::Impl {
    explicit Impl(Modbusinis s) : settings(std::move(s)), tcp(is_tcp_port_name(settings.Address)) {}

    const Modbusinis settings;
    const bool tcp;                       // Modbus TCP to settings.Address instead of a serial line
    std::atomic<bool> open{false};        // read without the lock so that requests fail at once
    mutable std::mutex exchange;          // one libmodbus call at a time; guards everything below
    modbus_t* ctx = nullptr;
    int reservation = -1;
    std::unique_ptr<DriveSimulator> simulator;
    std::optional<clock::time_point> failed_at;  // last failed exchange, until the line was drained
    // An answer may still be owed to an earlier request (or bytes nobody asked for were seen):
    // the next answers are not taken on trust.
    bool unsure = false;
    bool stray_seen = false;  // the last drain before a request found bytes
    std::optional<clock::time_point> opened_at;  // until the first request has waited for a quiet line
    ExchangeCounters counters;

    int line_fd() const { return ctx ? modbus_get_socket(ctx) : -1; }
    std::optional<ModbusError> open_locked();
    std::optional<ModbusError> open_tcp_locked();
    void configure_context();
    void close_locked();
    std::optional<ModbusError> before_request(int slave);
    ModbusError after_failure(int code);
    bool drop_stray_bytes();
    bool answer_followed_by_more();
    ReadResult read_once(uint16_t address, uint16_t quantity);
    std::optional<ModbusError> write_once(uint8_t slave, uint16_t address, uint16_t value);
    std::optional<ModbusError> write_exchange(uint8_t slave, uint16_t address, uint16_t value);
};

// Settings that both transports share: no frame trace, no automatic recovery, and the
// 500 ms time-out for an answer and between its bytes (on TCP also for connecting).
void ModbusConnection::Impl::configure_context()
{
    modbus_set_debug(ctx, FALSE);
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_NONE);
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(kResponseTimeout).count();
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
    configure_context();
    if (modbus_connect(ctx) != 0) {
        const int code = errno;
        close_locked();
        return ModbusError{code, connect_error_text(endpoint, code)};
    }
    // As on a serial line: whatever a gateway sends before it was asked belongs to nobody, and
    // what is still on its way is caught by the first reads, checked because the link starts
    // unsure. The transaction id alone would not tell such an answer from the first one.
    serial_device::discard_waiting(line_fd());
    failed_at.reset();
    unsure = true;
    open = true;
    return std::nullopt;
}

std::optional<ModbusError> ModbusConnection::Impl::open_locked()
{
    if (tcp)
        return open_tcp_locked();
    if (auto bad = check_line_settings(settings))
        return bad;

    std::string path;
    if (settings.Address == "SIM") {
        SimulatorOptions options;
        const std::string model = active_model_name();
        if (!model.empty())
            options.model = model;
        options.slave = settings.InverterAddress;
        options.baud = settings.BaudRate;
        options.parity = settings.Parity.front();
        options.data_bits = settings.DataBits;
        options.stop_bits = settings.StopBits;
        options.wire_timing = true;
        simulator = std::make_unique<DriveSimulator>(options);
        if (auto failed = simulator->start()) {
            simulator.reset();
            return own_error("Cannot start the simulated drive: " + *failed);
        }
        path = simulator->device_path();
    } else {
        path = serial_device::device_path(settings.Address);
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
    configure_context();
    if (modbus_connect(ctx) != 0) {
        const int code = errno;
        if (code == EACCES || code == EPERM)
            return fail(ModbusError{code, serial_device::permission_message(path)});
        return fail(ModbusError{code, "Cannot open " + path + ": " + modbus_strerror(code)});
    }
    if (auto refused = serial_device::set_exact_speed(line_fd(), settings.BaudRate))
        return fail(*refused);
    serial_device::forbid_other_opens(line_fd());
    // Whatever is on the line before the first request belongs to nobody: drop it, waiting until
    // the line has been quiet for a moment so that bytes still on their way go too. If any
    // came, the first answers are not taken on trust either.
    // The wait happens before the first request, so that opening itself returns at once.
    unsure = serial_device::discard_waiting(line_fd()) > 0;
    opened_at = clock::now();
    failed_at.reset();
    open = true;
    return std::nullopt;
}

void ModbusConnection::Impl::close_locked()
{
    open = false;
    if (ctx) {
        serial_device::release(reservation, tcp ? -1 : line_fd());
        modbus_close(ctx);
        modbus_free(ctx);
        ctx = nullptr;
    } else {
        serial_device::release(reservation, -1);
    }
    simulator.reset();
    failed_at.reset();
}

// Drops what waits on the line: after a failed exchange once the line has been quiet for a
// while, otherwise only what is there now (no waiting). True when anything was dropped; the
// connection is unsure from then on.
bool ModbusConnection::Impl::drop_stray_bytes()
{
    size_t dropped = 0;
    if (opened_at) {
        dropped += serial_device::drain_input(line_fd(), *opened_at, kOpenQuiet, kLateAnswerLimit);
        opened_at.reset();
    }
    if (failed_at) {
        dropped += serial_device::drain_input(line_fd(), *failed_at, kLateAnswerQuiet, kLateAnswerLimit);
        failed_at.reset();
    }
    dropped += serial_device::discard_waiting(line_fd());
    if (dropped > 0) {
        unsure = true;
        counters.note_discarded();
    }
    return dropped > 0;
}

// Runs with the lock held, right before a request goes out.
std::optional<ModbusError> ModbusConnection::Impl::before_request(int slave)
{
    if (!open || !ctx)
        return own_error("Connection is not open");
    stray_seen = drop_stray_bytes();
    if (modbus_set_slave(ctx, slave) != 0)
        return libmodbus_error(errno);
    return std::nullopt;
}

ModbusError ModbusConnection::Impl::after_failure(int code)
{
    // Any answer that was not a clean exception may leave bytes to come, or an owed answer.
    if (!is_exception_answer(code)) {
        failed_at = clock::now();
        unsure = true;
    }
    return libmodbus_error(code);
}

// After an answer was taken while unsure: does another byte follow it?
bool ModbusConnection::Impl::answer_followed_by_more()
{
    if (!serial_device::input_arrives(line_fd(), kTrailingWait))
        return false;
    failed_at = clock::now();  // the next request waits for a quiet line
    return true;
}

ReadResult ModbusConnection::Impl::read_once(uint16_t address, uint16_t quantity)
{
    ReadResult result;
    result.values.resize(quantity);
    const auto started = clock::now();
    const int got = modbus_read_registers(ctx, address, quantity, result.values.data());
    const int code = got < 0 ? errno : 0;
    if (got < 0) {
        result.values.clear();
        result.error = after_failure(code);
    } else {
        result.values.resize(static_cast<size_t>(got));
    }
    exchange_done(counters, {uint8_t(modbus_get_slave(ctx)), MODBUS_FC_READ_HOLDING_REGISTERS, address, quantity}, code,
                  result.values, started);
    return result;
}

// Function 6 sent as a raw frame so that the whole echo can be compared with the request.
std::optional<ModbusError> ModbusConnection::Impl::write_once(uint8_t slave, uint16_t address, uint16_t value)
{
    const auto started = clock::now();
    std::optional<ModbusError> error = write_exchange(slave, address, value);
    exchange_done(counters, {slave, MODBUS_FC_WRITE_SINGLE_REGISTER, address, value}, error ? error->code : 0, {},
                  started);
    return error;
}

std::optional<ModbusError> ModbusConnection::Impl::write_exchange(uint8_t slave, uint16_t address, uint16_t value)
{
    const uint8_t request[] = {slave, 0x06, uint8_t(address >> 8), uint8_t(address), uint8_t(value >> 8),
                               uint8_t(value)};
    if (modbus_send_raw_request(ctx, request, int(sizeof request)) < 0)
        return after_failure(errno);
    if (slave == 0)
        return std::nullopt;  // a broadcast is never answered
    uint8_t answer[MODBUS_MAX_ADU_LENGTH];
    const int got = modbus_receive_confirmation(ctx, answer);
    if (got < 0)
        return after_failure(errno);
    if (got == 0) {  // a frame from another slave
        after_failure(EMBBADSLAVE);
        return ModbusError{EMBBADSLAVE, "Write not confirmed: answer from another slave"};
    }
    // The echo starts at the slave address: the first byte on RTU, the unit id that ends the
    // MBAP header on TCP.
    const int skip = modbus_get_header_length(ctx) - 1;
    const std::span<const uint8_t> echo(answer + skip, size_t(std::max(got - skip, 0)));
    if (echo.size() >= 3 && echo[1] == (0x06 | 0x80))
        return libmodbus_error(MODBUS_ENOBASE + echo[2]);
    if (auto mismatch = write_echo_mismatch(slave, address, value, echo)) {
        after_failure(EMBBADDATA);
        return ModbusError{EMBBADDATA, "Write not confirmed: " + *mismatch};
    }
    return std::nullopt;
}

ModbusConnection::ModbusConnection(Modbusinis settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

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
    const bool was_sure = !line.unsure;
    bool earlier_suspect = false;
    std::optional<std::vector<uint16_t>> previous;  // the last answer that no byte followed
    for (int attempt = 0; attempt < kConfirmAttempts; ++attempt) {
        if (auto refused = line.before_request(slave)) {
            result.error = refused;
            return result;
        }
        // Bytes found before the first request, while the link was sure: the answer taken last
        // was not followed by silence, so it may have been another request's.
        if (attempt == 0 && line.stray_seen && was_sure)
            earlier_suspect = true;
        if (line.stray_seen)
            previous.reset();  // bytes came after the answer kept so far: it proves nothing
        ReadResult answer = line.read_once(address, quantity);
        answer.earlier_answer_suspect = earlier_suspect;
        if (!answer.ok())
            return answer;
        // More bytes already behind the answer: it may have been an earlier request's.
        if (serial_device::discard_waiting(line.line_fd()) > 0) {
            line.unsure = true;
            line.failed_at = clock::now();
            previous.reset();
            continue;
        }
        if (!line.unsure)
            return answer;
        if (line.answer_followed_by_more()) {
            previous.reset();
            continue;
        }
        if (previous && *previous == answer.values) {
            line.unsure = false;
            return answer;
        }
        previous = std::move(answer.values);
    }
    line.failed_at = clock::now();
    result.error = own_error("No two answers agreed after a late or stray answer on the line");
    result.earlier_answer_suspect = earlier_suspect;
    return result;
}

std::optional<ModbusError> ModbusConnection::write_register(uint8_t slave, uint16_t address, uint16_t value)
{
    if (slave > kMaxSlave)
        return own_error("Invalid slave address " + std::to_string(slave) + " (0 to 247)");
    if (!impl_->open)
        return own_error("Connection is not open");
    std::lock_guard lock(impl_->exchange);
    if (auto refused = impl_->before_request(slave))
        return refused;
    return impl_->write_once(slave, address, value);
}

bool ModbusConnection::stray_bytes_waiting()
{
    std::lock_guard lock(impl_->exchange);
    if (!impl_->open || !impl_->ctx)
        return false;
    return impl_->drop_stray_bytes();
}

std::optional<LineSettings> ModbusConnection::line_settings() const
{
    std::lock_guard lock(impl_->exchange);
    if (!impl_->open || impl_->tcp)
        return std::nullopt;
    return serial_device::read_line_settings(impl_->line_fd());
}

ExchangeCounters& ModbusConnection::counters() const { return impl_->counters; }

DriveSimulator* ModbusConnection::simulator() const
{
    std::lock_guard lock(impl_->exchange);
    return impl_->simulator.get();
}
