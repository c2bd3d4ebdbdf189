// termios2 comes from the kernel headers, which clash with <termios.h>: this file includes
// only those.
#include "serial_line.h"

#include <algorithm>
#include <asm/termbits.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform
{

namespace
{

tcflag_t characterSizeFlag(int dataBits)
{
    switch (dataBits)
    {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

tcflag_t parityFlags(char parity)
{
    switch (parity)
    {
    case 'O':
        return PARENB | PARODD;
    case 'E':
        return PARENB;
    case 'M':
        return PARENB | CMSPAR | PARODD;
    case 'S':
        return PARENB | CMSPAR;
    default:
        return 0;
    }
}

// Raw input and output: no echo, no line editing, no character translation; reads return what
// is there (VMIN 0, VTIME 0) and the caller waits with poll.
void makeRaw(struct termios2& tio, const SerialLineFormat& format)
{
    tio.c_iflag = 0;
    if (format.parity != 'N' && format.checkParity)
        tio.c_iflag |= INPCK;
    if (format.handshake == 2)
        tio.c_iflag |= IXON | IXOFF;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    tio.c_cflag = CREAD | CLOCAL | BOTHER | characterSizeFlag(format.dataBits) | parityFlags(format.parity);
    if (format.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    if (format.handshake == 1)
        tio.c_cflag |= CRTSCTS;
    tio.c_ispeed = format.baudRate;
    tio.c_ospeed = format.baudRate;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

// Waits for `events` until the deadline; the poll flags seen, 0 when the time ran out, -1 on
// failure.
int waitFor(int fd, short events, SerialLine::Deadline deadline)
{
    for (;;)
    {
        const auto left = deadline - std::chrono::steady_clock::now();
        const auto ns =
            std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
        const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd entry{fd, events, 0};
        const int n = ppoll(&entry, 1, &timeout, nullptr);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n;
        return entry.revents;
    }
}

bool isHangup(int err)
{
    return err == EIO || err == ENXIO || err == ENODEV;
}

// One read or write loop: `move` transfers what the driver takes now (like read or write), and
// the loop waits for `events` in between. A hang-up is reported once nothing more moves.
template<class Move>
SerialTransfer transferUntil(int fd, std::size_t count, short events, SerialLine::Deadline deadline,
                             Move move)
{
    SerialTransfer result;
    bool hangupSeen = false;
    while (result.bytes < count)
    {
        const ssize_t n = move(result.bytes);
        if (n > 0)
        {
            result.bytes += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
        {
            result.error = errno;
            result.hangup = isHangup(errno);
            return result;
        }
        if (hangupSeen)
        {
            result.error = EIO;
            result.hangup = true;
            return result;
        }
        const int seen = waitFor(fd, events, deadline);
        if (seen < 0)
        {
            result.error = errno;
            return result;
        }
        if (seen == 0)
            return result;
        hangupSeen = (seen & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    return result;
}

} // namespace

SerialLine::~SerialLine()
{
    close();
}

int SerialLine::open(const std::string& path)
{
    close();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct termios2 tio
    {
    };
    if (ioctl(fd, TCGETS2, &tio) != 0)
    {
        ::close(fd);
        return ENOTTY;
    }
    // TIOCEXCL keeps other users out but not root; the lock binds every process that asks.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0)
    {
        const int err = errno;
        ::close(fd);
        return err;
    }
    m_fd = fd;
    m_hasCounters = true;
    return 0;
}

void SerialLine::close()
{
    if (m_fd < 0)
        return;
    // The exclusive flag belongs to the terminal, not to this descriptor: give it back.
    ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

int SerialLine::applyFormat(const SerialLineFormat& format)
{
    struct termios2 tio
    {
    };
    if (ioctl(m_fd, TCGETS2, &tio) != 0)
        return errno;
    makeRaw(tio, format);
    if (ioctl(m_fd, TCSETS2, &tio) != 0)
        return errno;
    return 0;
}

SerialTransfer SerialLine::read(std::uint8_t* buffer, std::size_t count, Deadline deadline)
{
    return transferUntil(m_fd, count, POLLIN, deadline,
                         [&](std::size_t done) { return ::read(m_fd, buffer + done, count - done); });
}

SerialTransfer SerialLine::write(const std::uint8_t* data, std::size_t count, Deadline deadline)
{
    return transferUntil(m_fd, count, POLLOUT, deadline,
                         [&](std::size_t done) { return ::write(m_fd, data + done, count - done); });
}

int SerialLine::queuedInput() const
{
    int queued = 0;
    if (ioctl(m_fd, FIONREAD, &queued) != 0)
        return -1;
    return queued;
}

void SerialLine::purgeInput()
{
    ioctl(m_fd, TCFLSH, TCIFLUSH);
}

bool SerialLine::counts(SerialLineCounts& out) const
{
    if (!m_hasCounters)
        return false;
    serial_icounter_struct counter{};
    if (ioctl(m_fd, TIOCGICOUNT, &counter) != 0)
    {
        // A driver without counters never gains them: stop asking.
        m_hasCounters = errno != ENOTTY && errno != EINVAL;
        return false;
    }
    out.frame = static_cast<std::uint32_t>(counter.frame);
    out.overrun = static_cast<std::uint32_t>(counter.overrun);
    out.parity = static_cast<std::uint32_t>(counter.parity);
    out.brk = static_cast<std::uint32_t>(counter.brk);
    out.bufferOverrun = static_cast<std::uint32_t>(counter.buf_overrun);
    return true;
}

int SerialLine::setModemLine(SerialModemLine line, bool on)
{
    int bits = line == SerialModemLine::Dtr ? TIOCM_DTR : TIOCM_RTS;
    return ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0 ? 0 : errno;
}

int SerialLine::setBreak(bool on)
{
    return ioctl(m_fd, on ? TIOCSBRK : TIOCCBRK) == 0 ? 0 : errno;
}

int SerialLine::flowOutput(bool resume)
{
    return ioctl(m_fd, TCXONC, resume ? TCOON : TCOOFF) == 0 ? 0 : errno;
}

std::uint32_t SerialLine::modemStatus() const
{
    int bits = 0;
    if (ioctl(m_fd, TIOCMGET, &bits) != 0)
        return 0;
    std::uint32_t status = 0;
    if (bits & TIOCM_CTS)
        status |= kModemStatusCts;
    if (bits & TIOCM_DSR)
        status |= kModemStatusDsr;
    if (bits & TIOCM_RNG)
        status |= kModemStatusRing;
    if (bits & TIOCM_CAR)
        status |= kModemStatusRlsd;
    return status;
}

} // namespace platform
