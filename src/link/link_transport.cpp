#include "link/link_transport.h"

#include "link/tcp_endpoint.h"

#include <modbus.h>

#include <cerrno>

std::unique_ptr<LinkTransport> make_link_transport(const Modbusinis& settings, const LinkTimeouts& timeouts,
                                                   LineGuard& guard)
{
    if (is_tcp_port_name(settings.Address))
        return make_tcp_transport(settings, timeouts, guard);
    return make_rtu_transport(settings, timeouts, guard);
}

namespace {

// A Modbus exception is a complete, well-formed answer: nothing more will arrive for it.
bool is_exception_error(int code) { return code > MODBUS_ENOBASE && code <= MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_TARGET; }

} // namespace

ModbusError link_error(int code, const std::string& why, bool exception)
{
    // A time-out, or a port that fails to read or write: nothing came back from the drive.
    // On TCP a connection reset by the peer: nothing more comes back either.
    ModbusError error{code, why.empty() ? modbus_strerror(code) : why};
    error.no_answer = code == ETIMEDOUT || code == EIO || code == ENXIO || code == EBADF || code == EPIPE
        || code == ECONNRESET;
    error.exception = exception || is_exception_error(code);
    return error;
}

void configure_libmodbus_context(_modbus* context, std::chrono::milliseconds timeout)
{
    modbus_set_debug(context, FALSE);
    modbus_set_error_recovery(context, MODBUS_ERROR_RECOVERY_NONE);
    const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    modbus_set_response_timeout(context, static_cast<uint32_t>(usec / 1000000), static_cast<uint32_t>(usec % 1000000));
    modbus_set_byte_timeout(context, static_cast<uint32_t>(usec / 1000000), static_cast<uint32_t>(usec % 1000000));
}

std::string too_slow_text(std::chrono::milliseconds limit)
{
    return "Answer not whole within " + std::to_string(limit.count()) + " ms: its bytes came too slowly";
}
