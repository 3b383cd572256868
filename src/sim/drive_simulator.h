// A Modbus RTU slave that behaves like a drive of one catalogue model, serving a
// pseudo-terminal, or the same drive served over Modbus TCP (as behind an Ethernet gateway).
// Used by the "Simulated drive" port, by `zolt-cli simulate`, by tests and by benchmarks.
//
// The drive: functions 3, 6 and 16. A read covers up to max_block registers that all exist
// (exception 2 when one in the range does not, exception 3 above max_block); a block write
// (function 16) up to max_block parameters, stored as single writes store them (exception 2
// when an address in the range is no parameter, 3 above max_block or for a value outside its
// limits, and then nothing of the block is kept); every
// parameter of the catalogue at its parameter and RAM address, starting inside its limits;
// command word 0x2000, set-point 0x1000 (10000 = 50 Hz), run status 0x3000, fault code
// 0x8000 and the catalogue's monitor registers with live values. The output frequency ramps
// at 10 Hz/s both ways; jog runs at 5 Hz; a fault code switches the output off and blocks
// run commands until the fault-reset command.
//
// One simulator may serve several slave addresses on its line or TCP port, each a drive of its
// own with its own registers; requests to other addresses go unanswered.
//
// Every member may be called from any thread while the simulator serves. The catalogue is
// read once, when the simulator is constructed. start() after stop() or drop_line() serves
// a new pseudo-terminal (a new device path) or listens again; the registers keep their values.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ZOLT_data;

// Where the simulator listens for Modbus TCP masters; port 0 takes any free port.
struct SimTcpAddress {
    std::string host = "127.0.0.1";
    int port = 0;
};

struct SimulatorOptions {
    std::string model = "EVRO";
    const ZOLT_data* catalogue = nullptr;  // when set, served instead of the named model's (tests)
    int slave = 1;
    // The slave addresses served, each a drive of its own, in this order; empty serves `slave`
    // alone. The first keeps the catalogue's starting values; every further one has its numeric
    // parameters spread over their limits, seeded by its address, so that drives can be told
    // apart. An address listed twice is served once.
    std::vector<int> slaves {};
    int baud = 9600;
    char parity = 'N';         // 'N', 'E' or 'O': with parity a character takes 11 bits instead of 10
    int data_bits = 8;
    int stop_bits = 1;
    bool wire_timing = false;  // delay answers by the time request and answer take on a real line
    int max_block = 12;        // most registers one read may ask for (1 to 125), or one block write carry
    bool trace = false;        // print one line per request on standard output
    // Serve Modbus TCP here instead of a pseudo-terminal: requests carry the slave address as
    // their unit id and get the same answers as on the serial line; masters may connect at the
    // same time or in turn. Line faults act as on the serial line, except that a corrupt CRC
    // has nothing to spoil (TCP sends no CRC). With wire_timing the answers take as long as
    // they would through a gateway to the serial line.
    std::optional<SimTcpAddress> tcp {};
    // How many of the latest requests request_log() keeps; older ones are dropped, so a
    // simulator that serves for hours keeps a flat memory. 0 keeps none.
    size_t request_log_limit = 2048;
};

// One request as the simulator saw it.
struct SimRequest {
    uint8_t slave = 0;
    uint8_t function = 0;
    uint16_t address = 0;
    uint16_t value_or_quantity = 0;
    // What the simulator did: "ok", "exception N", "silent" (fault injection), "other slave"
    // (addressed to no slave served, no answer), "broadcast" (slave 0: carried out by every slave
    // served, no answer; logged once), "bad frame" (bytes without a valid CRC, dropped), "other baud rate N" (the master set the
    // line to N baud, not the simulator's rate: no answer). Injected faults append ", wrong slave",
    // ", corrupt crc", ", delayed N ms".
    std::string answer;
};

class DriveSimulator {
public:
    explicit DriveSimulator(SimulatorOptions options);
    ~DriveSimulator();  // stops serving and closes the pseudo-terminal
    DriveSimulator(const DriveSimulator&) = delete;
    DriveSimulator& operator=(const DriveSimulator&) = delete;

    // Creates the pseudo-terminal (or the TCP listener) and starts serving on a thread of its
    // own. Returns an error text (unknown model, no pseudo-terminal, address refused), or
    // nothing on success.
    std::optional<std::string> start();
    void stop();
    bool serving() const;
    // Device path of the pseudo-terminal end that a master opens (e.g. /dev/pts/5); over TCP
    // the port name a master connects to ("tcp://127.0.0.1:1502", with the port bound).
    std::string device_path() const;

    // Register values (parameters by parameter or RAM address, fixed and monitor registers);
    // nothing for an address the drive does not have. set_reg stores without limit checks:
    // on 0x2000 it carries out the command, on 0x8000 it raises the fault, on a monitor or
    // the run status it replaces the live value, and an unknown address becomes a register.
    // These act on the first slave served; slave_reg and set_slave_reg on the one named (nothing
    // and no change for an address not served).
    std::optional<uint16_t> reg(uint16_t address) const;
    void set_reg(uint16_t address, uint16_t value);
    std::optional<uint16_t> slave_reg(int slave, uint16_t address) const;
    void set_slave_reg(int slave, uint16_t address, uint16_t value);
    // The slave addresses served, in the order of the options.
    std::vector<int> slaves() const;

    // Fault injection.
    void set_silent(bool silent);                            // answer nothing
    void set_exception(std::optional<uint8_t> code);         // answer every request with this exception
    void set_corrupt_crc(bool corrupt);
    void set_wrong_slave(bool wrong);                        // answer from another slave address
    void set_reply_delay(std::chrono::milliseconds delay);   // delay every answer
    void delay_next_reply(std::chrono::milliseconds delay);  // delay only the next answer
    void set_silent_for(std::vector<uint16_t> addresses);    // no answer for these registers
    void raise_fault(uint16_t code);                         // fault code register of the first slave; 0 clears
    void clear_faults();                                     // line faults above off; the fault code stays
    void drop_line();                                        // close the pseudo-terminal (as stop())

    // What the drive answers to one request frame whose CRC is good, decided as the serving
    // thread decides it (and logged), but returned instead of sent: empty for no answer.
    std::vector<uint8_t> answer(std::span<const uint8_t> frame);

    // The latest requests received since start (or the last clear), oldest first: at most
    // request_log_limit of them.
    std::vector<SimRequest> request_log() const;
    void clear_request_log();
    // How many requests arrived since the simulator was made, including those the log dropped.
    uint64_t requests_received() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
