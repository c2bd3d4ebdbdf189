// Kept apart from <termios.h>: the kernel's own termios2 carries rates the classic codes lack.
#include "pty_peer.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace ryn::sim
{

std::uint32_t PtyPeer::lineRate() const
{
    struct termios2 tio
    {
    };
    if (ioctl(m_slave, TCGETS2, &tio) != 0)
        return 0;
    return tio.c_ospeed;
}

} // namespace ryn::sim
