#include "params/session.h"

#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus.h"

namespace {
// Constant-initialised, so the views below are bound before any code runs and no static
// initialiser elsewhere can meet them unbound.
constinit Session the_process_session;
} // namespace

Session& process_session() { return the_process_session; }

// The process-wide names are views onto the process's session.
constinit Modbusinis& Modbusini = the_process_session.settings;
constinit std::shared_ptr<ModbusConnection>& client = the_process_session.connection;
constinit ZOLT_data& ZOLT_data_main = the_process_session.catalogue;
constinit std::vector<TTempItem>& tempData = the_process_session.rows;

std::mutex& shared_state_lock() { return the_process_session.lock; }

SessionCopy copy_under_lock(Session& session)
{
    std::lock_guard lock(session.lock);
    return {session.connection, session.settings, session.catalogue.ZOLT_model_name};
}

std::span<ZOLT_code> rows_of_command_thread(Session& session)
{
    std::lock_guard lock(session.lock);
    return session.catalogue.ZOLT_code;
}
