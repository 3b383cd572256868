// One drive session: the serial settings, the connection, the active catalogue and the
// parameter list's rows, and the lock that guards replacing them. The tool's window works on
// the process's session; the command-line tool and the fleet backup make sessions of their own.
#pragma once

#include "catalog/ZOLT_data.h"
#include "link/modbus_connection.h"
#include "link/serial_settings.h"
#include "params/list_rows.h"

#include <memory>
#include <mutex>
#include <vector>

struct Session {
    // Held only to copy or replace settings, connection or catalogue; never while waiting for the
    // window thread or for a Modbus exchange.
    std::mutex lock;
    Modbusinis settings;                            // all zero or empty until the first apply
    std::shared_ptr<ModbusConnection> connection;   // none until the first apply
    ZOLT_data catalogue;                            // the active catalogue; empty until the first apply
    std::vector<TTempItem> rows;                    // the list's row texts, one per catalogue row
    // The list's search filter over rows, by catalogue index; empty when no search is active.
    // While it is set, the list shows the rows it marks, each under its group's header, whatever
    // the groups' expanded state (which the filter leaves as it was).
    std::vector<bool> row_filter;
};

// The session of the tool's window, made on first use.
Session& process_session();
