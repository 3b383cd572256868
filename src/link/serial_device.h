// The platform-specific side of a serial port: its device path, exclusive use, the exact
// line speed, reading the line settings back, and draining late input.
// All of it lives in serial_device.cpp so that a Windows build only has to touch that unit.
#pragma once

#include "link/modbus_connection.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace serial_device {

// Device path of a port name: "\\.\COM3" on Windows, "/dev/ttyUSB0" on Linux.
// A name that already is an absolute path is used as it is.
std::string device_path(std::string_view port_name);

// True when both paths lead to one device (a symbolic link such as /dev/serial/by-id/… and the
// device it points at count as one).
bool same_device(const std::string& path_a, const std::string& path_b);

// Claims the device for this process alone before anything configures it: opens it and takes
// an exclusive lock. On success `reservation` holds the descriptor that keeps the claim.
// Errors say whether the port is missing, in use or not permitted (with what to do about it).
std::optional<ModbusError> reserve(const std::string& path, int& reservation);

// Makes further opens of the line fail (TIOCEXCL) while the connection holds it.
void forbid_other_opens(int line_fd);

// Undoes forbid_other_opens and gives up the claim; call before the line is closed.
void release(int& reservation, int line_fd);

// Sets the line to exactly `baud` bits per second, through an arbitrary-rate request where the
// system has no fixed constant for it, and reads the speed back. Fails when the port refuses it.
std::optional<ModbusError> set_exact_speed(int line_fd, int baud);

// The line settings as the system reports them for an open line.
std::optional<LineSettings> read_line_settings(int line_fd);

// Waits until nothing has arrived on the line for `quiet` counted from `since`; any arriving
// byte is read and dropped and restarts the quiet time, for at most `limit` in total.
struct Drained {
    size_t dropped = 0;        // bytes read and dropped
    bool never_quiet = false;  // bytes kept coming until the limit ended the wait
};
Drained drain_until_quiet(int line_fd, std::chrono::steady_clock::time_point since,
                          std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
// The same, returning the number of bytes dropped.
size_t drain_input(int line_fd, std::chrono::steady_clock::time_point since,
                   std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

// Reads and drops whatever is waiting on the line right now, without waiting.
// Returns the number of bytes dropped.
size_t discard_waiting(int line_fd);

// True when a byte arrives within `wait` (the byte stays on the line).
bool input_arrives(int line_fd, std::chrono::milliseconds wait);

// The message for a port the user may not open, with what to do about it.
std::string permission_message(const std::string& path);
// The same from the device's permission bits (st_mode) and its group's name: joining the
// group is advised only where the group may read and write; otherwise the message says
// which permission the group lacks.
std::string permission_message(const std::string& path, unsigned mode, const std::string& group);

} // namespace serial_device
