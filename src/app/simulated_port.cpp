/*
 * Offers a simulated drive as a port named SIM. Opening it builds a simulator from the line
 * settings and the active model, starts it and wraps it in a line object that owns it. The
 * optional watch callback receives the running simulator when the line is made and nullptr when it
 * ends.
 */
#include "app/simulated_port.h"

#include "base/shared_state.h"
#include "catalog/ZOLT_data.h"
#include "catalog/model_registry.h"
#include "link/provided_ports.h"
#include "sim/drive_simulator.h"

#include <mutex>

namespace {

std::string active_model_name()
{
    std::lock_guard lock(shared_state_lock());
    return ZOLT_data_main.ZOLT_model_name;
}

class SimulatedLine : public ProvidedLine {
public:
    SimulatedLine(std::unique_ptr<DriveSimulator> sim, std::function<void(DriveSimulator*)> watch)
        : sim_(std::move(sim)), watch_(std::move(watch))
    {
        if (watch_)
            watch_(sim_.get());
    }
    ~SimulatedLine() override
    {
        // The destructor body runs before the members are destroyed, so the watcher drops its
        // pointer while the simulator still exists.
        if (watch_)
            watch_(nullptr);
    }
    std::string device_path() const override { return sim_->device_path(); }

private:
    std::unique_ptr<DriveSimulator> sim_;
    std::function<void(DriveSimulator*)> watch_;
};

} // namespace

void provide_simulated_drive_port(std::function<void(DriveSimulator*)> watch)
{
    provide_port(ProvidedPort {
        "SIM", "Simulated drive",
        [watch](const Modbusinis& settings) -> std::variant<std::unique_ptr<ProvidedLine>, std::string> {
            SimulatorOptions options;
            // Reads the active model under the shared-state lock: do not hold it while opening.
            if (const std::string model = active_model_name(); !model.empty())
                options.model = model;
            options.slave = settings.InverterAddress;
            options.baud = settings.BaudRate;
            // Only the first character counts: "Even" gives 'E', an empty setting 'N'.
            options.parity = settings.Parity.empty() ? 'N' : settings.Parity.front();
            options.data_bits = settings.DataBits;
            options.stop_bits = settings.StopBits;
            options.wire_timing = true;
            auto sim = std::make_unique<DriveSimulator>(options);
            // A value from start() is the error text; the simulator is then destroyed here and
            // watch is never called.
            if (auto failed = sim->start())
                return "Cannot start the simulated drive: " + *failed;
            return std::make_unique<SimulatedLine>(std::move(sim), watch);
        }});
}
