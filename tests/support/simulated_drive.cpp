/*
 * Serves a simulated drive to a test and holds the Modbus connection that talks to it. start()
 * launches the simulator before anything else, because the port name that goes into the settings
 * comes from it, and then makes the connection from those settings. Its outcome stays in error_,
 * where an empty string means success. The connection may also become the tool's shared client,
 * and that exchange happens under shared_state_lock(). The query methods filter the simulator's
 * request log by function code.
 */
#include "simulated_drive.h"

#include "base/shared_state.h"
#include "catalog/ZOLT_data.h"
#include "catalog/model_registry.h"

#include <algorithm>
#include <deque>
#include <mutex>

SimulatorOptions serving_active_catalogue(int max_block)
{
    // Every copy stays until the test program ends: a simulator may be made from the options
    // long after they were, and a few catalogues take little room.
    static std::deque<ZOLT_data> served;
    {
        std::lock_guard lock(shared_state_lock());
        // A deque leaves its existing elements in place when it grows at the end, so catalogue
        // pointers in options handed out earlier stay valid.
        served.push_back(ZOLT_data_main);
    }
    SimulatorOptions options;
    options.catalogue = &served.back();
    options.model = served.back().ZOLT_model_name;
    options.max_block = max_block;
    return options;
}

SimulatedDrive::SimulatedDrive(SimulatorOptions options, Master master)
{
    // A constructor has no result to return, so a failed start becomes a non-fatal test failure
    // and the test body still runs.
    if (::testing::AssertionResult started = start(std::move(options), master); !started)
        ADD_FAILURE() << started.message();
}

SimulatedDrive::~SimulatedDrive()
{
    if (connection_) {
        {
            // The shared client is dropped only if it is still this connection, since another may
            // have been installed since. The lock ends with this block, before close() runs.
            std::lock_guard lock(shared_state_lock());
            if (client == connection_)
                client.reset();
        }
        connection_->close();
    }
    if (sim_)
        sim_->stop();
}

::testing::AssertionResult SimulatedDrive::start(SimulatorOptions options, Master master)
{
    // These values are copied out first because options is moved into the simulator below.
    const bool tcp = options.tcp.has_value();
    const int slave = options.slaves.empty() ? options.slave : options.slaves.front();
    const std::string parity(1, options.parity);
    const int baud = options.baud, data_bits = options.data_bits, stop_bits = options.stop_bits;
    sim_ = std::make_unique<DriveSimulator>(std::move(options));
    if (auto error = sim_->start()) {
        error_ = "the simulator did not start: " + *error;
        return ok();
    }
    // Clears the initial "not started", or the error of an earlier start, so that ok() succeeds
    // from here on.
    error_.clear();
    settings_ = tcp ? tcp_settings(port_name(), uint8_t(slave))
                    : line_settings_for(port_name(), baud, data_bits, parity, stop_bits, uint8_t(slave));
    if (master == Master::Other)
        return ok();
    connection_ = std::make_shared<ModbusConnection>(settings_);
    if (auto error = connection_->open())
        error_ = "our connection to " + port_name() + " did not open: " + error->message();
    return ok();
}

::testing::AssertionResult SimulatedDrive::ok() const
{
    if (error_.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error_;
}

::testing::AssertionResult SimulatedDrive::reconnect(LinkTimeouts timeouts)
{
    // One connection at a time has a serial device: the old one closes first.
    const std::shared_ptr<ModbusConnection> old = std::exchange(connection_, nullptr);
    if (old)
        old->close();
    connection_ = std::make_shared<ModbusConnection>(settings_, timeouts);
    {
        // The shared client moves to the new connection before that one is opened, so it moves
        // even if the opening fails.
        std::lock_guard lock(shared_state_lock());
        if (old && client == old)
            client = connection_;
    }
    if (auto error = connection_->open())
        return ::testing::AssertionFailure() << "our connection to " << port_name() << " did not open: " << error->message();
    return ::testing::AssertionSuccess();
}

void SimulatedDrive::install_as_client(const ZOLT_data* catalogue) const
{
    // One lock covers the three globals, so whoever takes it sees a connection, settings and
    // catalogue that belong together.
    std::lock_guard lock(shared_state_lock());
    client = connection_;
    Modbusini = settings_;
    if (catalogue)
        ZOLT_data_main = *catalogue;
}

std::vector<uint16_t> SimulatedDrive::reads() const
{
    std::vector<uint16_t> addresses;
    // A block read counts once, by its start address: four registers read from 0x3000 add just
    // 0x3000.
    for (const SimRequest& r : sim_->request_log())
        if (r.function == 3)
            addresses.push_back(r.address);
    return addresses;
}

std::vector<std::pair<uint16_t, uint16_t>> SimulatedDrive::read_shapes() const
{
    std::vector<std::pair<uint16_t, uint16_t>> shapes;
    for (const SimRequest& r : sim_->request_log())
        if (r.function == 3)
            shapes.emplace_back(r.address, r.value_or_quantity);
    return shapes;
}

std::vector<std::pair<uint16_t, uint16_t>> SimulatedDrive::writes() const
{
    std::vector<std::pair<uint16_t, uint16_t>> written;
    // Block writes (function 16) are left out.
    for (const SimRequest& r : sim_->request_log())
        if (r.function == 6)
            written.emplace_back(r.address, r.value_or_quantity);
    return written;
}

size_t SimulatedDrive::status_reads() const
{
    const std::vector<uint16_t> all = reads();
    return size_t(std::count(all.begin(), all.end(), uint16_t {0x3000}));
}

std::vector<uint16_t> written_values(const DriveSimulator& sim, uint16_t address)
{
    std::vector<uint16_t> values;
    for (const SimRequest& r : sim.request_log())
        if (r.function == 6 && r.address == address)
            values.push_back(r.value_or_quantity);
    return values;
}
