// The port "SIM" ("Simulated drive" in the port list): opening it starts a simulated drive of the
// active model on a pseudo-terminal, at the line settings and slave address of the connection,
// with the pace of a real line; closing the connection stops it.
#pragma once

#include <functional>

class DriveSimulator;

// Adds the port to the link's list of provided ports. `watch`, when given, is told of each
// simulated drive when it has started and with nullptr when it stops (tests use it to reach the
// drive behind a connection).
void provide_simulated_drive_port(std::function<void(DriveSimulator*)> watch = {});
