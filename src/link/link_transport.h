// How a connection carries one Modbus request to the drive and its answer back: RTU on a serial
// line, or Modbus TCP to a gateway. ModbusConnection holds one transport and knows nothing else
// of the line; what an answer must look like to be taken, and when answers are trusted, stays
// in the connection.
#pragma once

#include "link/modbus_connection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class LineGuard;

// The answer PDU of one exchange, or why there is none.
struct WireAnswer {
    std::vector<uint8_t> sent, received;  // the bytes on the wire, for the traffic view
    std::vector<uint8_t> pdu;             // function code and data, when an answer came whole
    int code = 0;                         // 0, a libmodbus error number or an errno
    std::string why;                      // a text of our own for the error, if it needs one
    bool exception = false;               // a well-formed exception answer
    uint8_t exception_code = 0;
};

class LinkTransport {
public:
    virtual ~LinkTransport() = default;

    // Opens the line; the error says why not, and the line is then left closed.
    virtual std::optional<ModbusError> open() = 0;
    virtual void close() = 0;
    // The open line's descriptor, for the line guard; -1 while closed.
    virtual int line_fd() const = 0;
    // Sends one request PDU to `slave` and returns what came back. On RTU a broadcast (slave 0)
    // returns once the request is out.
    virtual WireAnswer exchange(uint8_t slave, std::span<const uint8_t> pdu) = 0;
    // Right after an answer was taken: true when more bytes came or wait behind it (dropped).
    virtual bool bytes_behind_answer() = 0;
    // The line as messages name it: "/dev/ttyUSB0", "tcp://192.0.2.10:502".
    virtual std::string name() const = 0;
    // True when every answer proves itself its request's (the Modbus TCP transaction id), so
    // that no reader needs a second read to tell it from a late answer to another request.
    virtual bool answers_carry_proof() const = 0;
    // True when `code`, from open() or exchange(), says that the line itself is gone or not there
    // (a reset or refused TCP connection, a serial adapter pulled out): opening it again later
    // may bring it back. `opening` tells which of the two the code came from.
    virtual bool line_gone(int code, bool opening) const = 0;
    // True when the frames in WireAnswer carry an MBAP header instead of a CRC.
    virtual bool mbap_frames() const = 0;
    // The line settings as the system has set them up; none for a line that has none.
    virtual std::optional<LineSettings> line_settings() const { return std::nullopt; }
};

// The transport for a port name: Modbus TCP for "tcp://HOST[:PORT]", RTU otherwise. Both report
// what they drop and find on the line to `guard`, which outlives them.
std::unique_ptr<LinkTransport> make_link_transport(const Modbusinis& settings, const LinkTimeouts& timeouts,
                                                   LineGuard& guard);
std::unique_ptr<LinkTransport> make_rtu_transport(const Modbusinis& settings, const LinkTimeouts& timeouts,
                                                  LineGuard& guard);
std::unique_ptr<LinkTransport> make_tcp_transport(const Modbusinis& settings, const LinkTimeouts& timeouts,
                                                  LineGuard& guard);

// An error of the link from a libmodbus error number or an errno, with `why` as its text when
// given; marks whether nothing came back and whether it is an exception answer.
ModbusError link_error(int code, const std::string& why = {}, bool exception = false);

struct _modbus;
// Settings that both transports give their libmodbus context: no frame trace, no automatic
// recovery, and `timeout` for an answer and between its bytes (on TCP: for connecting).
void configure_libmodbus_context(_modbus* context, std::chrono::milliseconds timeout);

// Why an exchange failed whose answer began but was not whole within `limit`.
std::string too_slow_text(std::chrono::milliseconds limit);
