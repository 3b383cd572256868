// The serial settings in use, the current connection and its replacement. The connection itself
// is in link/modbus_connection.h, the port list in link/port_list.h.
//
// Everything here is plain C++ (no widgets). The window thread and the poller share
// Modbusini and client under shared_state_lock(); take a copy of the shared_ptr under
// the lock and use it after releasing the lock (a closed connection fails its requests).
#pragma once

#include "link/modbus_connection.h"
#include "link/serial_settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The process session's settings and connection (params/session.h holds them).
extern Modbusinis& Modbusini;

// The current connection; none until the first apply. Guarded by shared_state_lock().
extern std::shared_ptr<ModbusConnection>& client;

// The current connection, copied under the shared-state lock (nullptr before the first apply).
std::shared_ptr<ModbusConnection> current_client();

// Makes a new connection from Modbusini, stores it in client, opens it.
std::pair<std::optional<ModbusError>, std::shared_ptr<ModbusConnection>> modbusinit();

// Replaces the connection and starts polling: close the old connection, wait 3 s, open the
// new one, start the poller or make it start over. Runs on a worker thread so the caller
// (the window thread) never blocks; a later call supersedes one still waiting.
// `done` (optional) is called on the worker thread when this run has finished or was superseded.
void modbusRun(std::function<void()> done = {});

// True from a modbusRun call until its worker has finished every run it was given (the new
// connection opened or failed to open, the poller started).
bool connection_switch_pending();
