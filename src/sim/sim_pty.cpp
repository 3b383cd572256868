/*
 * Owns the master descriptor of a pseudo-terminal and moves raw bytes through it. After a
 * successful open, the caller waits for input, drains it with read_available and answers with
 * write_all; peer_present tells beforehand whether anyone would receive the answer.
 */
#include "sim/sim_pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

SimPty::~SimPty() { close(); }

std::optional<std::string> SimPty::open()
{
    close();
    // O_NOCTTY keeps the terminal from becoming the process's controlling one. O_NONBLOCK lets
    // read_available end with EAGAIN once the input is drained.
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::string("posix_openpt: ") + std::strerror(errno);
    if (grantpt(fd) != 0 || unlockpt(fd) != 0) {
        // Saved before ::close, which may overwrite errno.
        const std::string err = std::strerror(errno);
        ::close(fd);
        return "grantpt/unlockpt: " + err;
    }
    const char* name = ptsname(fd);
    if (!name) {
        const std::string err = std::strerror(errno);
        ::close(fd);
        return "ptsname: " + err;
    }
    // Raw mode on the master applies to the slave's line discipline: no echo, no line
    // editing, no CR/LF translation, 8 data bits.
    termios tio {};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    // Set only on success, so a failed open leaves the object closed. path_ takes a copy because
    // ptsname returns static storage.
    fd_ = fd;
    path_ = name;
    return std::nullopt;
}

void SimPty::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

SimPty::Wait SimPty::wait_readable(std::chrono::milliseconds timeout)
{
    if (fd_ < 0)
        return Wait::Error;
    pollfd p {fd_, POLLIN, 0};
    const int n = ::poll(&p, 1, int(timeout.count()));
    if (n < 0)
        return errno == EINTR ? Wait::Timeout : Wait::Error;
    if (n == 0)
        return Wait::Timeout;
    // Tested before POLLHUP so that bytes left by a peer that has closed are still read.
    if (p.revents & POLLIN)
        return Wait::Readable;
    if (p.revents & POLLHUP)
        return Wait::NoPeer;  // the slave side is closed: reading would fail with EIO
    return Wait::Error;
}

bool SimPty::read_available(std::vector<uint8_t>& out)
{
    uint8_t chunk[256];
    for (;;) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            out.insert(out.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;  // EIO: the peer closed the device
    }
}

bool SimPty::peer_present() const
{
    if (fd_ < 0)
        return false;
    pollfd p {fd_, POLLOUT, 0};
    return ::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP);
}

bool SimPty::write_all(std::span<const uint8_t> bytes)
{
    size_t done = 0;
    int stalls = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Progress does not reset stalls: one call waits at most 99 times for up to 10 ms, about a
        // second, before it gives up on a peer that does not read.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++stalls < 100) {
            pollfd p {fd_, POLLOUT, 0};
            ::poll(&p, 1, 10);
            continue;
        }
        return false;
    }
    return true;
}

// The slack is in nanoseconds; 1 is the smallest request, as 0 would restore the thread's default.
void sleep_precisely()
{
#ifdef __linux__
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}
