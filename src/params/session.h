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
#include <span>
#include <string>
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

// The session of the tool's window. The names the rest of the tool knows, Modbusini, client,
// ZOLT_data_main, tempData and shared_state_lock(), are views onto it.
Session& process_session();

// What a command needs of the session's replaceable parts at its start, copied under the lock.
struct SessionCopy {
    std::shared_ptr<ModbusConnection> connection;  // nullptr before the first apply
    Modbusinis settings;
    std::string model;  // the active catalogue's model name
};
SessionCopy copy_under_lock(Session& session);

// The active catalogue's rows, for the commands. Only the span is taken under the session's lock
// (the catalogue is replaced under it); the rows themselves are not guarded by it: they belong to
// the thread that runs the commands (the window thread, or the command line's one thread). A
// DownLoad or UpLoad of the window writes them on its worker thread while the application-modal
// progress window keeps the window thread's handlers off them. The poller reads no parameter rows.
std::span<ZOLT_code> rows_of_command_thread(Session& session);
