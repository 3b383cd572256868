// A fault slave serving on its pseudo-terminal and our connection to it, open: the set-up of the
// tests that hold a connection against a drive that misbehaves on purpose.
#pragma once

#include "fault_slave.h"
#include "link/modbus_connection.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

struct FaultLine {
    explicit FaultLine(FaultSlave::Faults faults = {}, LinkTimeouts waits = {})
        : slave(std::move(faults)), connection(line_settings_for(slave.path()), waits)
    {
        if (!slave.ok()) {
            error = "no pseudo-terminal for the fault slave";
            return;
        }
        slave.start();
        if (auto failed = connection.open())
            error = "the connection to " + slave.path() + " did not open: " + failed->message();
    }
    // Whether the slave serves and the connection opened.
    ::testing::AssertionResult ok() const
    {
        if (error.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << error;
    }

    FaultSlave slave;
    ModbusConnection connection;
    std::string error;
};
