// SimPty::line_speed: the kernel's termios2 interface reports the exact rate a master set,
// also rates without a B-constant. Its struct termios clashes with the C library's
// <termios.h>, so this member lives apart from the rest of SimPty.
#include "sim/sim_pty.h"

#ifdef __linux__
#include <asm/termbits.h>
#include <sys/ioctl.h>
#endif

std::optional<int> SimPty::line_speed() const
{
#ifdef __linux__
    // On the master side the terminal ioctls act on the slave's settings, which the peer set.
    struct termios2 tio {};
    if (fd_ >= 0 && ::ioctl(fd_, TCGETS2, &tio) == 0)
        return static_cast<int>(tio.c_ospeed);
#endif
    return std::nullopt;
}
