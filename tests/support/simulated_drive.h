// A drive simulator started for one test, on a pseudo-terminal (Modbus RTU) or on 127.0.0.1 at
// a port chosen free at run time (Modbus TCP), and our open connection to it; what the
// simulator saw of it. The test that lets another master talk to the drive (zolt-cli, a scan,
// the port dialog) asks for no connection and hands out port_name().
#pragma once

#include "link/modbus.h"
#include "loopback.h"
#include "pty_pair.h"
#include "sim/drive_simulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ZOLT_data;

// The same options with the drive served over Modbus TCP on loopback at a free port.
inline SimulatorOptions over_tcp(SimulatorOptions options)
{
    options.tcp = SimTcpAddress {};
    return options;
}

// Options for a drive that serves the active catalogue (ZOLT_data_main as it is now) under its
// model name, taking reads and block writes of up to max_block registers.
SimulatorOptions serving_active_catalogue(int max_block = 12);

// Options for a drive that serves this catalogue (which outlives the drive).
inline SimulatorOptions serving(const ZOLT_data& catalogue)
{
    SimulatorOptions options;
    options.catalogue = &catalogue;
    return options;
}

class SimulatedDrive {
public:
    // Who talks to the drive: our connection, opened at once, or another master.
    enum class Master { Ours, Other };

    // Nothing served until start().
    SimulatedDrive() = default;
    // Serves a drive as the options say and, for Master::Ours, opens a connection to its first
    // slave at its line settings. A failure shows in ok() and fails the test.
    explicit SimulatedDrive(SimulatorOptions options, Master master = Master::Ours);
    ~SimulatedDrive();
    SimulatedDrive(const SimulatedDrive&) = delete;
    SimulatedDrive& operator=(const SimulatedDrive&) = delete;

    // Starts serving (see the constructor); the result says what went wrong.
    ::testing::AssertionResult start(SimulatorOptions options = {}, Master master = Master::Ours);
    // Whether the drive serves and, for Master::Ours, the connection opened.
    ::testing::AssertionResult ok() const;

    DriveSimulator& sim() const { return *sim_; }
    // Our connection; none for Master::Other.
    const std::shared_ptr<ModbusConnection>& connection() const { return connection_; }
    // The settings that reach the drive's first slave (also for Master::Other).
    const Modbusinis& settings() const { return settings_; }
    // The device path of the pseudo-terminal, or "tcp://127.0.0.1:PORT".
    std::string port_name() const { return sim_->device_path(); }

    // Replaces our connection with one that waits as given (short waits give up on a silent
    // drive quickly); the new one is installed as the tool's if the old one was.
    ::testing::AssertionResult reconnect(LinkTimeouts timeouts);

    // Makes our connection the tool's shared one (client and Modbusini), as an applied port
    // dialog does, and the catalogue the active one when given; until the drive goes.
    void install_as_client(const ZOLT_data* catalogue = nullptr) const;

    // From the simulator's request log: the addresses read, the start and quantity of every
    // read, the single writes (function 6) as address and value, in order.
    std::vector<uint16_t> reads() const;
    std::vector<std::pair<uint16_t, uint16_t>> read_shapes() const;
    std::vector<std::pair<uint16_t, uint16_t>> writes() const;
    // Reads of the run status (0x3000): one a poll cycle.
    size_t status_reads() const;

private:
    std::unique_ptr<DriveSimulator> sim_;
    std::shared_ptr<ModbusConnection> connection_;
    Modbusinis settings_;
    std::string error_ = "not started";
};

// The values written (function 6) to one register, in order, from a simulator's log.
std::vector<uint16_t> written_values(const DriveSimulator& sim, uint16_t address);
