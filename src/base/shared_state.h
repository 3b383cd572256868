// The one lock that guards the state the window thread and the poller share:
// the active catalogue ZOLT_data_main, the serial settings Modbusini and the connection client.
// Hold it only to copy or replace those; never while waiting for the window thread
// or for a Modbus exchange. It is the process session's lock (params/session.h).
#pragma once

#include <mutex>

std::mutex& shared_state_lock();
