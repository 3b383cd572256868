// A Modbus RTU slave that behaves like a drive of one catalogue model, serving a
// pseudo-terminal. Used by the "Simulated drive" port, by `zolt-cli simulate`, by tests
// and by benchmarks.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SimulatorOptions {
    std::string model = "EVRO";
    int slave = 1;
    int baud = 9600;
    bool wire_timing = false;  // delay answers by the time request and answer take on a real line
    bool trace = false;        // print one line per request on standard output
};

// One request as the simulator saw it.
struct SimRequest {
    uint8_t slave = 0;
    uint8_t function = 0;
    uint16_t address = 0;
    uint16_t value_or_quantity = 0;
    std::string answer;  // "ok", "exception 2", "silent", ...
};

class DriveSimulator {
public:
    explicit DriveSimulator(SimulatorOptions options);
    ~DriveSimulator();  // stops serving and closes the pseudo-terminal
    DriveSimulator(const DriveSimulator&) = delete;
    DriveSimulator& operator=(const DriveSimulator&) = delete;

    // Creates the pseudo-terminal and starts serving on a thread of its own.
    // Returns an error text, or nothing on success.
    std::optional<std::string> start();
    void stop();
    // Device path of the pseudo-terminal end that a master opens (e.g. /dev/pts/5).
    std::string device_path() const;

    // Register values (parameters by parameter address, fixed and monitor registers).
    std::optional<uint16_t> reg(uint16_t address) const;
    void set_reg(uint16_t address, uint16_t value);

    // Fault injection.
    void set_silent(bool silent);                            // answer nothing
    void set_exception(std::optional<uint8_t> code);         // answer every request with this exception
    void set_corrupt_crc(bool corrupt);
    void set_wrong_slave(bool wrong);                        // answer from another slave address
    void set_reply_delay(std::chrono::milliseconds delay);   // delay every answer
    void delay_next_reply(std::chrono::milliseconds delay);  // delay only the next answer
    void set_silent_for(std::vector<uint16_t> addresses);    // no answer for these registers
    void raise_fault(uint16_t code);                         // fault code register; 0 clears
    void drop_line();                                        // close the pseudo-terminal

    // Every request received since start (or the last clear).
    std::vector<SimRequest> request_log() const;
    void clear_request_log();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
