/*
 * Creates the lock on first call, so static initialisers can use it.
 */
#include "base/shared_state.h"

std::mutex& shared_state_lock()
{
    static std::mutex lock;
    return lock;
}
