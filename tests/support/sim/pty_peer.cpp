/*
 * Opens a pseudo-terminal and plays the device at its master end, either by hand through send()
 * and receive() or through a thread that collects fixed-size requests and returns the handler's
 * replies. Those replies pass through applyFaults() and then send(), whose lock also guards the
 * close in unplug(). The fault settings are atomics because a test may change them while the
 * thread runs. The thread and receive() read the same master, so a test uses one or the other at a
 * time.
 */
#include "pty_peer.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace ryn::sim
{

namespace
{

// Waits for input on fd for at most `ms`; false on time-out or hang-up.
bool ptyPeerReadable(int fd, int ms)
{
    pollfd entry{fd, POLLIN, 0};
    const int n = poll(&entry, 1, ms);
    // poll() also counts a descriptor that reports just a hang-up or an error, so n > 0 alone does
    // not mean there is input.
    return n > 0 && (entry.revents & POLLIN) != 0;
}

void ptyPeerWriteAll(int fd, const PtyPeer::Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write may take part of the bytes, and the rest follows in the next round. EINTR and
        // EAGAIN retry at once; another error drops the rest without a report.
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

} // namespace

PtyPeer::PtyPeer()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("PtyPeer: no pseudo-terminal");
    char name[128] = {};
    ptsname_r(m_master, name, sizeof name);
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw from the start, so that nothing is echoed or held back for a line end.
    termios tio{};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
}

PtyPeer::~PtyPeer()
{
    unplug();
    if (m_slave >= 0)
        ::close(m_slave);
}

void PtyPeer::send(const Bytes& bytes)
{
    std::lock_guard<std::mutex> guard(m_masterLock);
    if (m_master >= 0)
        ptyPeerWriteAll(m_master, bytes);
}

void PtyPeer::waitUntilRead(std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int unread = 0;
    while (::ioctl(m_master, FIONREAD, &unread) == 0 && unread > 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PtyPeer::Bytes PtyPeer::receive(std::size_t count, std::chrono::milliseconds timeout)
{
    Bytes bytes(count);
    std::size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (got < count)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ptyPeerReadable(m_master, static_cast<int>(left.count())))
            break;
        const ssize_t n = ::read(m_master, bytes.data() + got, count - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void PtyPeer::serve(std::size_t requestSize, Handler handler)
{
    // Assigning to a std::thread that is still joinable ends the program, so the old thread is
    // joined first. m_stop is cleared after the join, or the old loop could miss the request to
    // stop.
    stopServing();
    m_stop = false;
    m_server =
        std::thread([this, requestSize, handler = std::move(handler)]() { serveLoop(requestSize, handler); });
}

void PtyPeer::serveLoop(std::size_t requestSize, Handler handler)
{
    Bytes request;
    while (!m_stop)
    {
        // The short wait bounds how long stopServing() blocks on an idle line: m_stop is looked at
        // again after 20 ms.
        if (!ptyPeerReadable(m_master, 20))
            continue;
        std::uint8_t chunk[256];
        // Asks for no more than the request still lacks, so bytes of the next request stay queued:
        // a 300-byte request takes at most 256 bytes, then the other 44.
        const ssize_t n = ::read(m_master, chunk, std::min(sizeof chunk, requestSize - request.size()));
        if (n <= 0)
            continue;
        request.insert(request.end(), chunk, chunk + n);
        if (request.size() < requestSize)
            continue;
        Bytes reply = applyFaults(handler(request));
        request.clear();
        send(reply);
    }
}

PtyPeer::Bytes PtyPeer::applyFaults(Bytes reply)
{
    if (const auto delay = m_delayMs.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (m_dropCount > 0)
    {
        // Returns ahead of the flip below, so a pending flip waits for a reply that is not
        // dropped.
        --m_dropCount;
        return {};
    }
    if (const std::uint8_t mask = m_flipMask.exchange(0); mask != 0 && !reply.empty())
        reply[0] ^= mask;
    return reply;
}

void PtyPeer::stopServing()
{
    m_stop = true;
    if (m_server.joinable())
        m_server.join();
}

void PtyPeer::unplug()
{
    // Joined before the lock is taken: the thread may be in send(), waiting for this same lock.
    stopServing();
    std::lock_guard<std::mutex> guard(m_masterLock);
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

} // namespace ryn::sim
