#pragma once
// A simulated Ethernet ECU on loopback UDP: answers sync frames, raw frames and the file and
// service commands 0-8, pushes block bursts, and can misbehave on request (drop, duplicate,
// reorder or shorten burst replies, spoil a reply's check byte or sequence, stay silent).
// Written on plain sockets, apart from the port code it tests. Also sends announcements and
// datagrams from 127.0.0.2, a stranger's address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ryn::sim
{

using Bytes = std::vector<std::uint8_t>;

inline void simPutLe(Bytes& out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline std::uint64_t simGetLe(const std::uint8_t* at, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

inline std::uint8_t simCheckByte(const std::uint8_t* header)
{
    std::uint8_t check = 0;
    for (int i = 0; i < 7; ++i)
        check ^= header[i];
    return check;
}

// A reply datagram: header (kind, length 0, sequence, check) and payload.
inline Bytes simReply(std::uint8_t kind, std::uint32_t sequence, const Bytes& payload = {})
{
    Bytes out{kind};
    simPutLe(out, 0, 2);
    simPutLe(out, sequence, 4);
    out.push_back(simCheckByte(out.data()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Bound to a free port. No SO_REUSEADDR: with it Linux may hand one free port to two sockets at
// once, and the suites running side by side would then answer each other's requests.
inline int simUdpSocket(const char* address)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
    {
        ::close(fd);
        throw std::runtime_error(std::string("bind ") + address);
    }
    return fd;
}

inline std::uint16_t simBoundPort(int fd)
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    return ntohs(local.sin_port);
}

inline void simSendTo(int fd, const sockaddr_in& to, const Bytes& datagram)
{
    ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

inline sockaddr_in simLoopback(std::uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    return to;
}

// An announcement datagram: "ULVOCOM", 8 name bytes, 5 version bytes, flags, serial, aux value,
// padded with zeros (or cut) to `size` bytes.
inline Bytes simAnnouncement(const std::string& name, const std::string& version, std::uint8_t flags,
                             std::uint32_t serial, std::uint32_t aux = 0, std::size_t size = 30)
{
    Bytes out{'U', 'L', 'V', 'O', 'C', 'O', 'M'};
    std::string field = name;
    field.resize(8, '\0');
    out.insert(out.end(), field.begin(), field.end());
    field = version;
    field.resize(5, '\0');
    out.insert(out.end(), field.begin(), field.end());
    out.push_back(flags);
    simPutLe(out, serial, 4);
    simPutLe(out, aux, 4);
    out.resize(size, 0);
    return out;
}

// Sends one datagram to 127.0.0.1:port from a fresh socket bound to `from`.
inline void simSendDatagram(std::uint16_t port, const Bytes& datagram, const char* from = "127.0.0.1")
{
    int fd = simUdpSocket(from);
    simSendTo(fd, simLoopback(port), datagram);
    ::close(fd);
}

class SimUdpEcu
{
public:
    struct File
    {
        Bytes data;
        std::uint32_t blockSize = 512;
        // What command 0 reports when set; the data's size otherwise.
        std::int64_t reportedSize = -1;
        std::uint32_t reportedBlockSize = 0;
        bool failInfo = false;
    };

    struct BurstRequest
    {
        std::uint8_t type;
        std::uint32_t first;
        std::uint16_t count;
        std::uint16_t blockLength;
    };

    // One block reply of a burst about to go out: its index and the bytes after the index.
    struct BurstReply
    {
        std::uint32_t index;
        Bytes data;
    };

    SimUdpEcu() : m_fd(simUdpSocket("127.0.0.1")), m_thread([this] { serve(); }) {}
    ~SimUdpEcu()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    SimUdpEcu(const SimUdpEcu&) = delete;
    SimUdpEcu& operator=(const SimUdpEcu&) = delete;

    std::uint16_t port() const { return simBoundPort(m_fd); }

    // Sent from the ECU's own socket, so a listener hearing it learns the port that answers.
    void announce(std::uint16_t listenerPort, const Bytes& datagram) const
    {
        simSendTo(m_fd, simLoopback(listenerPort), datagram);
    }

    void setFile(std::uint8_t type, File file)
    {
        std::lock_guard lock(m_mutex);
        m_files[type] = std::move(file);
    }
    Bytes writtenFile(std::uint8_t type)
    {
        std::lock_guard lock(m_mutex);
        return m_files[type].data;
    }
    // Answers nothing at all while set.
    void setSilent(bool silent) { m_silent = silent; }
    // Leaves sync frames unanswered while set.
    void setIgnoreSync(bool ignore) { m_ignoreSync = ignore; }
    // The status byte answered to commands 2, 4, 5, 6 and 8.
    void setStatus(std::uint8_t command, std::uint8_t status)
    {
        std::lock_guard lock(m_mutex);
        m_status[command] = status;
    }
    // Rewrites the replies of each burst before they go out.
    void setBurstPlan(std::function<void(std::vector<BurstReply>&)> plan)
    {
        std::lock_guard lock(m_mutex);
        m_burstPlan = std::move(plan);
    }
    // Rewrites the next reply datagram (header included) before it goes out; once.
    void spoilNextReply(std::function<void(Bytes&)> spoil)
    {
        std::lock_guard lock(m_mutex);
        m_spoilers.push_back(std::move(spoil));
    }
    // The answer to a raw frame's payload (none: the frame goes unanswered); an echo by default.
    void setRawHandler(std::function<std::optional<Bytes>(const Bytes&)> handler)
    {
        std::lock_guard lock(m_mutex);
        m_rawHandler = std::move(handler);
    }

    // Every request datagram as received.
    std::vector<Bytes> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<BurstRequest> bursts()
    {
        std::lock_guard lock(m_mutex);
        return m_bursts;
    }
    std::size_t countRequests(std::uint8_t kind, int command = -1)
    {
        std::size_t count = 0;
        for (const Bytes& request : requests())
            if (request[0] == kind && (command < 0 || (request.size() > 8 && request[8] == command)))
                ++count;
        return count;
    }
    // The port the last request came from.
    std::uint16_t clientPort()
    {
        std::lock_guard lock(m_mutex);
        return ntohs(m_client.sin_port);
    }

    // Waits up to a second for the n-th request to have come in.
    bool waitForRequests(std::size_t n)
    {
        for (int i = 0; i < 1000 && requests().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return requests().size() >= n;
    }
    void clearLog()
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
        m_bursts.clear();
    }

    // A valid data reply carrying the last request's sequence, sent from 127.0.0.2.
    void replyFromStranger(const Bytes& payload)
    {
        std::uint32_t sequence;
        sockaddr_in to;
        {
            std::lock_guard lock(m_mutex);
            sequence = m_lastSequence;
            to = m_client;
        }
        int fd = simUdpSocket("127.0.0.2");
        simSendTo(fd, to, simReply(0x81, sequence, payload));
        ::close(fd);
    }

private:
    void serve()
    {
        Bytes buffer(65536);
        while (!m_stop)
        {
            pollfd entry{m_fd, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t size = sizeof from;
            ssize_t got =
                ::recvfrom(m_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (got >= 8)
                answer(Bytes(buffer.begin(), buffer.begin() + got), from);
        }
    }

    void answer(const Bytes& request, const sockaddr_in& from)
    {
        const std::uint32_t sequence = static_cast<std::uint32_t>(simGetLe(request.data() + 3, 4));
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            m_client = from;
            m_lastSequence = sequence;
        }
        if (m_silent)
            return;
        const Bytes payload(request.begin() + 8, request.end());
        switch (request[0])
        {
        case 0xFE:
            if (!m_ignoreSync)
                send(simReply(0x80, sequence));
            break;
        case 0xFF:
        {
            std::function<std::optional<Bytes>(const Bytes&)> handler;
            {
                std::lock_guard lock(m_mutex);
                handler = m_rawHandler;
            }
            if (const std::optional<Bytes> reply = handler ? handler(payload) : payload)
                send(simReply(0x81, sequence, *reply));
            break;
        }
        case 0xFB:
            if (!payload.empty())
                command(payload, sequence, static_cast<std::uint16_t>(simGetLe(request.data() + 1, 2)));
            break;
        default:
            break;
        }
    }

    void command(const Bytes& p, std::uint32_t sequence, std::uint16_t replyLength)
    {
        const std::uint8_t code = p[0];
        const std::uint8_t type = p.size() > 1 ? p[1] : 0;
        Bytes out;
        std::unique_lock lock(m_mutex);
        File& file = m_files[type];
        switch (code)
        {
        case 0:
            if (file.failInfo)
                return;
            simPutLe(out, file.reportedSize >= 0 ? file.reportedSize : file.data.size(), 8);
            simPutLe(out, file.reportedBlockSize ? file.reportedBlockSize : file.blockSize, 4);
            break;
        case 1:
        {
            const std::uint64_t index = simGetLe(p.data() + 2, 4);
            out = blockBytes(file, index, file.blockSize);
            break;
        }
        case 2:
            out.assign(12, 0);
            out[0] = m_status[2];
            if (out[0] == 0)
                file.data.clear();
            break;
        case 3:
            file.data.clear();
            file.data.resize(simGetLe(p.data() + 2, 8));
            simPutLe(out, file.blockSize, 4);
            break;
        case 4:
        {
            const std::uint64_t at = simGetLe(p.data() + 2, 4) * file.blockSize;
            const std::size_t length = p.size() - 6;
            if (at + length > file.data.size())
                file.data.resize(at + length);
            std::memcpy(file.data.data() + at, p.data() + 6, length);
            out.assign(5, 0);
            out[4] = m_status[4];
            break;
        }
        case 5:
        case 6:
        case 8:
            out.push_back(m_status[code]);
            break;
        case 7:
        {
            BurstRequest burst{type, static_cast<std::uint32_t>(simGetLe(p.data() + 2, 4)),
                               static_cast<std::uint16_t>(simGetLe(p.data() + 6, 2)),
                               static_cast<std::uint16_t>(replyLength - 4)};
            m_bursts.push_back(burst);
            std::vector<BurstReply> replies;
            for (std::uint32_t i = 0; i < burst.count; ++i)
                replies.push_back({burst.first + i, blockBytes(file, burst.first + i, file.blockSize)});
            if (m_burstPlan)
                m_burstPlan(replies);
            lock.unlock();
            for (const BurstReply& reply : replies)
            {
                Bytes body;
                simPutLe(body, reply.index, 4);
                body.insert(body.end(), reply.data.begin(), reply.data.end());
                send(simReply(0x81, sequence, body));
            }
            return;
        }
        default:
            return;
        }
        lock.unlock();
        send(simReply(0x81, sequence, out));
    }

    static Bytes blockBytes(const File& file, std::uint64_t index, std::uint32_t blockSize)
    {
        const std::uint64_t at = index * blockSize;
        if (at >= file.data.size())
            return {};
        const std::uint64_t end = std::min<std::uint64_t>(at + blockSize, file.data.size());
        return Bytes(file.data.begin() + at, file.data.begin() + end);
    }

    void send(Bytes datagram)
    {
        sockaddr_in to;
        {
            std::lock_guard lock(m_mutex);
            to = m_client;
            if (!m_spoilers.empty())
            {
                m_spoilers.front()(datagram);
                m_spoilers.pop_front();
            }
        }
        simSendTo(m_fd, to, datagram);
    }

    int m_fd;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_ignoreSync{false};
    std::mutex m_mutex;
    std::map<std::uint8_t, File> m_files;
    std::map<std::uint8_t, std::uint8_t> m_status;
    std::function<void(std::vector<BurstReply>&)> m_burstPlan;
    std::deque<std::function<void(Bytes&)>> m_spoilers;
    std::function<std::optional<Bytes>(const Bytes&)> m_rawHandler;
    std::vector<Bytes> m_requests;
    std::vector<BurstRequest> m_bursts;
    sockaddr_in m_client{};
    std::uint32_t m_lastSequence = 0;
    std::thread m_thread;
};

} // namespace ryn::sim
