/*
 * Gives a view of the shared rows, taken under the shared-state lock.
 */
#include "params/active_rows.h"

#include "base/shared_state.h"
#include "catalog/model_registry.h"

#include <mutex>

std::span<ZOLT_code> active_rows()
{
    std::lock_guard lock(shared_state_lock());
    return ZOLT_data_main.ZOLT_code;
}
