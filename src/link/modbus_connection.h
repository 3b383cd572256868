// One Modbus master connection (RTU on a serial line, or Modbus TCP), its errors, answers and
// waits. Plain C++ (no widgets).
#pragma once

#include "link/serial_settings.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// An error with its message text.
struct ModbusError {
    int code = 0;  // errno or libmodbus error number; 0 for errors of our own
    std::string text;
    bool no_answer = false;  // nothing came back at all (time-out, or the port failed)
    bool exception = false;  // a well-formed Modbus exception answer: the drive answered, and refused
    uint8_t exception_code = 0;  // the code of that exception answer
    // Names the line ("tcp://192.0.2.10:502", "/dev/ttyUSB0") when the line itself broke or is
    // being opened again: the drive may be fine, the way to it is not. Empty otherwise.
    std::string lost_line {};
    const std::string& message() const { return text; }
};

// The settings of an open serial line as the system reports them.
struct LineSettings {
    int baud = 0;
    int data_bits = 0;
    char parity = 'N';          // 'N', 'O' or 'E'
    bool parity_check = false;  // input parity checking on
    int stop_bits = 0;
    bool flow_control = false;  // hardware or software flow control on
};

class ExchangeCounters;

// How long a connection waits. The tool's connection uses the defaults; a bus scan, which asks
// many addresses where nothing answers, waits less.
struct LinkTimeouts {
    std::chrono::milliseconds answer {500};   // for an answer, and between its bytes
    std::chrono::milliseconds connect {500};  // Modbus TCP: for the connection to be accepted
    // After an exchange without a fitting answer the line must stay quiet this long before the
    // next request goes out, so that a late answer is dropped rather than taken for the next one.
    std::chrono::milliseconds late_answer_quiet {400};
    // A wait for a quiet line ends after this long while bytes keep coming: the line is then never
    // quiet (noise, or another master on it), and until it is, reads fail without being sent
    // (writes still go out: the drive may hear a STOP through the noise).
    std::chrono::milliseconds quiet_line_limit {2000};
    // A line that broke, or was not there when it was opened, is opened again after a pause that
    // starts at reopen_first and doubles after each attempt that fails, up to reopen_most.
    std::chrono::milliseconds reopen_first {1000};
    std::chrono::milliseconds reopen_most {10000};
};

// What a connection is doing.
enum class LinkState {
    Closed,        // not opened yet, closed, or its open failed for a reason that stays: requests fail at once
    Open,
    Reconnecting,  // the line broke (a reset TCP connection, a serial adapter pulled out) or was not
                   // there at the open: a request opens it again once the pause is over, and fails
                   // at once before that
};

struct ReadResult {
    std::vector<uint16_t> values;
    std::optional<ModbusError> error;
    bool ok() const { return !error.has_value(); }
};

// One Modbus master connection: RTU on one serial device, or Modbus TCP when the port name is
// "tcp://HOST[:PORT]" (the line settings are then ignored and the slave address is sent as the
// unit identifier). Every exchange runs under the connection's own mutex, so requests from
// several threads interleave only as whole exchanges.
class ModbusConnection {
public:
    explicit ModbusConnection(Modbusinis settings, LinkTimeouts timeouts = {});
    ~ModbusConnection();
    ModbusConnection(const ModbusConnection&) = delete;
    ModbusConnection& operator=(const ModbusConnection&) = delete;

    // Opens and configures the port for this connection alone (the answer time-out, no flow
    // control, no automatic recovery); Modbus TCP connects within the connect time-out. A port the
    // tool provides itself (link/provided_ports.h, such as the simulated drive "SIM") is opened
    // through its provider, which may read the active model under shared_state_lock(), so do
    // not hold the lock while opening.
    std::optional<ModbusError> open();
    // Releases the port; a request still running finishes first, later ones fail at once.
    void close();
    bool is_open() const;
    // A line that broke is logged once ("the connection to … was lost"), and once again when it
    // is back ("reconnected to …"); the attempts in between are silent.
    LinkState state() const;
    const Modbusinis& settings() const;

    // Function 3, function 6 and function 16. Slave addresses above 247 (and 0 for reads), read
    // quantities outside 1..125 and block writes of no value or more than 123 are refused; on a
    // connection that is not open all fail at once.
    //
    // An answer is taken only for its own request. Whatever waits on the line is dropped before
    // each request. After an exchange that got no answer (its answer may still come, at any
    // time) and after bytes nobody asked for, the connection is unsure: a read then counts only
    // when two answers in a row agree with no byte following them, and otherwise fails.
    // An answer counts only when it fits its request: function, size, and on Modbus TCP the
    // transaction id, protocol id 0 and unit id; a write's echo repeats the address and value,
    // a block write's echo its start address and quantity (the values are not in it: a caller
    // that needs them confirmed reads them back).
    // Answers of one length all look alike: a late or duplicated answer taken for a request that
    // was lost on the way fits it. Readers that must not put one register's value into another's
    // place prove the values with a second read (link/value_proof.h).
    ReadResult read_registers(uint8_t slave, uint16_t address, uint16_t quantity);
    std::optional<ModbusError> write_register(uint8_t slave, uint16_t address, uint16_t value);
    // Writes values[k] to address + k with one request (function 16).
    std::optional<ModbusError> write_registers(uint8_t slave, uint16_t address, std::span<const uint16_t> values);

    // The line as the system has set it up; none while the connection is not open or is TCP.
    std::optional<LineSettings> line_settings() const;
    // True for a Modbus TCP connection.
    bool is_tcp() const;
    // True when every answer proves itself its request's (the Modbus TCP transaction id): a
    // reader then needs no second read to prove a value its own register's.
    bool answers_carry_proof() const;
    // The line as messages name it: "/dev/ttyUSB0", "tcp://192.0.2.10:502".
    std::string line_name() const;
    // Counts of this connection's exchanges (see link/exchange_monitor.h).
    ExchangeCounters& counters() const;
    // True while another request waits for the exchange running now: a reader that asks again
    // and again (the poller) lets it have the line first.
    bool request_waiting() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
