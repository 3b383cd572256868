// Linux: the kernel's termios2 interface (<asm/termbits.h>) sets any line speed, but its
// struct termios clashes with the C library's <termios.h>, so this unit uses only the former.
#include "link/serial_device.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#ifdef __linux__
#include <asm/termbits.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace serial_device {

namespace {
// Code 0 marks an error with no errno behind it; the text alone explains it.
[[maybe_unused]] ModbusError own_error(std::string text) { return ModbusError{0, std::move(text)}; }
[[maybe_unused]] ModbusError errno_error(int code, const std::string& what)
{
    return ModbusError{code, what + ": " + std::strerror(code)};
}
} // namespace

#ifdef _WIN32

// The device prefix is needed for ports from COM10 up, which Windows does not open by their bare
// name.
std::string device_path(std::string_view port_name)
{
    return std::string("\\\\.\\") + std::string(port_name);
}

bool same_device(const std::string& path_a, const std::string& path_b)
{
    // Device names are case-insensitive: "\\.\COM3" and "\\.\com3" are one port.
    return path_a.size() == path_b.size()
        && std::equal(path_a.begin(), path_a.end(), path_b.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}
std::optional<ModbusError> reserve(const std::string&, int& reservation)
{
    reservation = -1;  // the Windows open is exclusive by itself
    return std::nullopt;
}
void forbid_other_opens(int) {}
void release(int& reservation, int) { reservation = -1; }
std::optional<ModbusError> set_exact_speed(int, int) { return std::nullopt; }  // the driver takes any rate
std::optional<LineSettings> read_line_settings(int) { return std::nullopt; }
// The Windows build has no line code yet: nothing is seen waiting on the line.
Drained drain_until_quiet(int, std::chrono::steady_clock::time_point since, std::chrono::milliseconds quiet,
                          std::chrono::milliseconds)
{
    std::this_thread::sleep_until(since + quiet);
    return {};
}
size_t discard_waiting(int) { return 0; }
// Sleeps the full wait before answering, so callers keep their timing although nothing is looked
// at.
bool input_arrives(int, std::chrono::milliseconds wait)
{
    std::this_thread::sleep_for(wait);
    return false;
}
std::string permission_message(const std::string& path) { return "Access denied to " + path; }
std::string permission_message(const std::string& path, unsigned, const std::string&)
{
    return permission_message(path);
}

#elif defined(__linux__)

// "ttyUSB0" becomes "/dev/ttyUSB0"; a name starting with a slash is taken as a path already.
std::string device_path(std::string_view port_name)
{
    if (!port_name.empty() && port_name.front() == '/')
        return std::string(port_name);
    return "/dev/" + std::string(port_name);
}

bool same_device(const std::string& path_a, const std::string& path_b)
{
    struct stat a {}, b {};
    // stat follows links, so a link and its target compare as one device. If either path cannot be
    // looked up, for example with the adapter unplugged, only equal spelling counts.
    if (::stat(path_a.c_str(), &a) != 0 || ::stat(path_b.c_str(), &b) != 0)
        return path_a == path_b;
    // Two separate device nodes can lead to one driver device, so character devices are compared
    // by device number and not by inode.
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode))
        return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Joining the group is advised only when the group may both read and write. Mode 0640 gives group
// read without write, so the message names "write" as missing and shows 640.
std::string permission_message(const std::string& path, unsigned mode, const std::string& group)
{
    const bool group_reads = mode & S_IRGRP, group_writes = mode & S_IWGRP;
    if (group_reads && group_writes)
        return "Permission denied opening " + path + ": add your user to the group \"" + group
            + "\" that owns the device (sudo usermod -aG " + group + " $USER), then log in again";
    const char* missing = !group_reads && !group_writes ? "read and write" : !group_reads ? "read" : "write";
    char octal[8];
    std::snprintf(octal, sizeof octal, "%03o", mode & 0777);
    return "Permission denied opening " + path + ": the device's group \"" + group + "\" has no " + missing
        + " permission (mode " + octal + "), so joining the group does not help; the device needs read and "
          "write permission for you or its group (for example a udev rule with MODE=\"0660\")";
}

std::string permission_message(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "Permission denied opening " + path;
    // The numeric id stands in when the group has no name on this system. The name is copied at
    // once, because getgrgid returns storage that a later call may overwrite.
    std::string group = std::to_string(info.st_gid);
    if (const struct group* owner = ::getgrgid(info.st_gid))
        group = owner->gr_name;
    return permission_message(path, info.st_mode, group);
}

// Claims the port by holding a second descriptor with an exclusive lock on it. On success the
// caller owns that descriptor and gives it back through release; on failure reservation stays -1
// and nothing is left open.
std::optional<ModbusError> reserve(const std::string& path, int& reservation)
{
    reservation = -1;
    // O_NONBLOCK keeps the open from waiting for a carrier signal, O_NOCTTY keeps the port from
    // becoming the controlling terminal, and O_CLOEXEC keeps child programs from inheriting the
    // descriptor and with it the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == EACCES || code == EPERM)
            return ModbusError{code, permission_message(path)};
        if (code == ENOENT)
            return ModbusError{code, "No such serial port: " + path};
        if (code == EBUSY)
            return ModbusError{code, "Serial port " + path + " is in use by another program"};
        return errno_error(code, "Cannot open " + path);
    }
    // The lock belongs to this one open, so a second reserve of the same port fails even inside
    // this process. Programs that do not use flock are not stopped by it; forbid_other_opens
    // covers later opens.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK)
            return ModbusError{code, "Serial port " + path + " is in use by another program or connection"};
        return errno_error(code, "Cannot lock " + path);
    }
    reservation = fd;
    return std::nullopt;
}

// Must come after this connection's own opens, as RtuTransport::open does it: once TIOCEXCL is
// set, further opens fail with EBUSY, except for privileged processes.
void forbid_other_opens(int line_fd)
{
    if (line_fd >= 0)
        ::ioctl(line_fd, TIOCEXCL);
}

// Call it while line_fd is still open, because clearing the exclusive mark needs a live
// descriptor. A repeated call does no harm to the reservation, which is -1 after the first.
void release(int& reservation, int line_fd)
{
    if (line_fd >= 0)
        ::ioctl(line_fd, TIOCNXCL);
    if (reservation >= 0) {
        ::flock(reservation, LOCK_UN);
        ::close(reservation);
    }
    reservation = -1;
}

namespace {
std::optional<int> output_speed(int line_fd)
{
    struct termios2 tio {};
    if (::ioctl(line_fd, TCGETS2, &tio) != 0)
        return std::nullopt;
    return static_cast<int>(tio.c_ospeed);
}
} // namespace

// Sets the rate as a plain number, so rates without a termios constant work too, and succeeds only
// when the line reports exactly that rate afterwards.
std::optional<ModbusError> set_exact_speed(int line_fd, int baud)
{
    if (output_speed(line_fd) == baud)
        return std::nullopt;
    struct termios2 tio {};
    if (::ioctl(line_fd, TCGETS2, &tio) != 0)
        return errno_error(errno, "Cannot read the line settings");
    // The input rate has its own bits, IBSHIFT above the output ones. Both fields are cleared and
    // set to BOTHER, which tells the kernel to take the rates from c_ospeed and c_ispeed.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ospeed = static_cast<speed_t>(baud);
    tio.c_ispeed = static_cast<speed_t>(baud);
    if (::ioctl(line_fd, TCSETS2, &tio) != 0)
        return errno_error(errno, "The port refused the baud rate " + std::to_string(baud));
    // A driver may accept the call and still settle on another rate, so the result is read back.
    // Asking for 250000 and reading 249600 is a refusal; an unreadable rate also compares unequal.
    const std::optional<int> actual = output_speed(line_fd);
    if (actual != baud)
        return own_error("The port refused the baud rate " + std::to_string(baud) + " (it runs at "
                         + (actual ? std::to_string(*actual) : std::string("an unknown rate")) + ")");
    return std::nullopt;
}

std::optional<LineSettings> read_line_settings(int line_fd)
{
    struct termios2 tio {};
    if (line_fd < 0 || ::ioctl(line_fd, TCGETS2, &tio) != 0)
        return std::nullopt;
    LineSettings line;
    line.baud = static_cast<int>(tio.c_ospeed);
    switch (tio.c_cflag & CSIZE) {
    case CS5: line.data_bits = 5; break;
    case CS6: line.data_bits = 6; break;
    case CS7: line.data_bits = 7; break;
    default: line.data_bits = 8; break;
    }
    // PARODD matters only with PARENB set: both give 'O', PARENB alone 'E', and without PARENB it
    // is 'N'.
    line.parity = (tio.c_cflag & PARENB) ? ((tio.c_cflag & PARODD) ? 'O' : 'E') : 'N';
    // Kept apart from parity because PARENB adds the parity bit while INPCK decides whether
    // received bytes are checked against it.
    line.parity_check = (tio.c_iflag & INPCK) != 0;
    line.stop_bits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    line.flow_control = (tio.c_cflag & CRTSCTS) || (tio.c_iflag & (IXON | IXOFF));
    return line;
}

// Drops input until the line has been silent for `quiet`, counted from `since` and again from each
// read. With quiet 10 ms and since 3 ms ago it waits 7 ms; bytes read 5 ms into that extend the
// wait to 15 ms. `limit` bounds the whole call. If the silence is already over on entry, it
// returns without reading.
Drained drain_until_quiet(int line_fd, std::chrono::steady_clock::time_point since,
                          std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
    using clock = std::chrono::steady_clock;
    Drained drained;
    if (line_fd < 0)
        return drained;
    const clock::time_point give_up = clock::now() + limit;
    clock::time_point quiet_until = since + quiet;
    for (;;) {
        const clock::time_point now = clock::now();
        // Tested before the limit, so a line that falls quiet just as the limit ends still counts
        // as quiet.
        if (now >= quiet_until)
            break;
        if (now >= give_up) {
            // Reaching the limit without a byte, as when limit is shorter than quiet, does not
            // make the line noisy.
            drained.never_quiet = drained.dropped > 0;
            break;
        }
        const clock::time_point until = std::min(quiet_until, give_up);
        pollfd wait{line_fd, POLLIN, 0};
        // Rounded up, since rounding down would turn the last fraction of a millisecond into
        // zero-length polls in a busy loop.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        // An interrupted poll falls through to the next round, which works out the remaining wait
        // from the clock again.
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            if (!(wait.revents & POLLIN))
                break;  // hang-up or error: nothing more will arrive
            char junk[256];
            const ssize_t got = ::read(line_fd, junk, sizeof junk);
            if (got <= 0)
                break;
            drained.dropped += size_t(got);
            quiet_until = clock::now() + quiet;
        }
    }
    return drained;
}

// Takes only what is waiting now: each poll has a zero time-out, so an empty line returns at once.
// Polling before every read also keeps the read from blocking once the input is used up.
size_t discard_waiting(int line_fd)
{
    size_t dropped = 0;
    if (line_fd < 0)
        return dropped;
    for (;;) {
        pollfd wait{line_fd, POLLIN, 0};
        if (::poll(&wait, 1, 0) <= 0 || !(wait.revents & POLLIN))
            break;
        char junk[256];
        const ssize_t got = ::read(line_fd, junk, sizeof junk);
        if (got <= 0)
            break;
        dropped += size_t(got);
    }
    return dropped;
}

bool input_arrives(int line_fd, std::chrono::milliseconds wait)
{
    if (line_fd < 0)
        return false;
    pollfd p{line_fd, POLLIN, 0};
    // Only looks: the bytes stay on the line for the next read. A hang-up without input wakes poll
    // too, hence the POLLIN test.
    return ::poll(&p, 1, int(wait.count())) > 0 && (p.revents & POLLIN);
}

#else
#error "serial ports are supported on Windows and Linux"
#endif

// Shared by both platforms, for callers that need only the byte count and not whether the line
// ever fell quiet.
size_t drain_input(int line_fd, std::chrono::steady_clock::time_point since, std::chrono::milliseconds quiet,
                   std::chrono::milliseconds limit)
{
    return drain_until_quiet(line_fd, since, quiet, limit).dropped;
}

} // namespace serial_device
