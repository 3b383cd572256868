// ModbusConnection: one libmodbus master, RTU on a serial device or Modbus TCP to a
// "tcp://HOST[:PORT]" endpoint. Both transports share the exchange path below.
#include "link/modbus.h"

#include "app/shared_state.h"
#include "catalog/model_registry.h"
#include "link/exchange_monitor.h"
#include "link/serial_device.h"
#include "link/tcp_endpoint.h"
#include "sim/drive_simulator.h"

#include <modbus.h>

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

constexpr int kMaxSlave = 247;
constexpr int kMaxReadQuantity = 125;

ModbusError own_error(std::string text) { return ModbusError{0, std::move(text)}; }
ModbusError libmodbus_error(int code) { return ModbusError{code, modbus_strerror(code)}; }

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
    ExchangeCounters counters;

    int line_fd() const { return ctx ? modbus_get_socket(ctx) : -1; }
    std::optional<ModbusError> open_locked();
    std::optional<ModbusError> open_tcp_locked();
    void configure_context();
    void close_locked();
    std::optional<ModbusError> before_request(int slave);
    ModbusError after_failure(int code);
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
    failed_at.reset();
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

// Runs with the lock held, right before a request goes out.
std::optional<ModbusError> ModbusConnection::Impl::before_request(int slave)
{
    if (!open || !ctx)
        return own_error("Connection is not open");
    if (failed_at) {
        if (serial_device::drain_input(line_fd(), *failed_at, kLateAnswerQuiet, kLateAnswerLimit) > 0)
            counters.note_discarded();
        modbus_flush(ctx);
        failed_at.reset();
    }
    if (modbus_set_slave(ctx, slave) != 0)
        return libmodbus_error(errno);
    return std::nullopt;
}

ModbusError ModbusConnection::Impl::after_failure(int code)
{
    if (!is_exception_answer(code))
        failed_at = clock::now();
    return libmodbus_error(code);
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
    if (auto refused = impl_->before_request(slave)) {
        result.error = refused;
        return result;
    }
    result.values.resize(quantity);
    const auto started = clock::now();
    const int got = modbus_read_registers(impl_->ctx, address, quantity, result.values.data());
    const int code = got < 0 ? errno : 0;
    if (got < 0) {
        result.values.clear();
        result.error = impl_->after_failure(code);
    } else {
        result.values.resize(static_cast<size_t>(got));
    }
    exchange_done(impl_->counters, {slave, MODBUS_FC_READ_HOLDING_REGISTERS, address, quantity}, code, result.values,
                  started);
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
    const auto started = clock::now();
    const int code = modbus_write_register(impl_->ctx, address, value) < 0 ? errno : 0;
    exchange_done(impl_->counters, {slave, MODBUS_FC_WRITE_SINGLE_REGISTER, address, value}, code, {}, started);
    if (code != 0)
        return impl_->after_failure(code);
    return std::nullopt;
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
