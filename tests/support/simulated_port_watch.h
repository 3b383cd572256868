// Reaches the simulated drive behind the port "SIM" while a connection has it open: the test's
// side door, so that the connection itself needs no accessor for it.
#pragma once

#include "app/simulated_port.h"

#include <atomic>

class DriveSimulator;

class SimulatedPortWatch {
public:
    SimulatedPortWatch()
    {
        provide_simulated_drive_port([this](DriveSimulator* sim) { sim_ = sim; });
    }
    ~SimulatedPortWatch() { provide_simulated_drive_port(); }
    SimulatedPortWatch(const SimulatedPortWatch&) = delete;
    SimulatedPortWatch& operator=(const SimulatedPortWatch&) = delete;

    // The drive while a connection has the port open; nullptr otherwise.
    DriveSimulator* sim() const { return sim_; }

private:
    std::atomic<DriveSimulator*> sim_ {nullptr};
};
