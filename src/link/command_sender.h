// The control page's writes (command words and the speed set-point), sent on a thread of their
// own so that a drive that does not answer never holds up the window. Plain C++.
#pragma once

#include "link/modbus_connection.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// One write to the drive and how it ended.
struct DriveWrite {
    std::shared_ptr<ModbusConnection> link;  // the connection current when the write was asked for
    uint8_t slave = 0;
    uint16_t address = 0;
    uint16_t value = 0;
    std::string what;  // what the user asked for, for the report: "STOP", "Speed set-point"
};
struct DriveWriteOutcome {
    DriveWrite write;
    std::optional<ModbusError> error;  // none: the drive echoed the write
    bool confirmed() const { return !error.has_value(); }
};

// Sends writes one after the other in the order they were given, on one thread, each through
// the connection it names (which lets one exchange run at a time, so the poller's requests
// interleave as whole exchanges). Every outcome goes to the report, on the sender's thread.
class CommandSender {
public:
    using Report = std::function<void(const DriveWriteOutcome&)>;
    explicit CommandSender(Report report);
    // Sends what is queued, then ends the thread.
    ~CommandSender();
    CommandSender(const CommandSender&) = delete;
    CommandSender& operator=(const CommandSender&) = delete;

    // Queues a write and returns at once. A STOP or COAST STOP goes ahead of every write still
    // waiting (after the stops already waiting), and the run and jog words still waiting are
    // dropped unsent and unreported: the user asked for the drive to stop after them.
    void send(DriveWrite write);
    // True when nothing is queued or being sent.
    bool idle() const;

private:
    void run();

    Report report_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<DriveWrite> queue_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;
};
