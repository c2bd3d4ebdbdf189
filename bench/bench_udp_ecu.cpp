// Reading an ECU file over loopback UDP in bursts of 16 blocks of 2048 bytes through the
// Ethernet file stream, against the simulated ECU of the tests. Reference: the same bursts as
// raw datagrams between two plain sockets (one request, sixteen replies of the same size),
// with no framing, sequence checks or assembly.
#include "sim/sim_udp_ecu.h"
#include "ulvocom_uethernetfilestream.h"
#include "ulvocom_uethernetport.h"

#include <benchmark/benchmark.h>

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

// Payload of a file block on both sides of the comparison: the simulated ECU serves blocks of this
// size, and the raw client copies this many bytes out of each datagram.
constexpr std::uint32_t kBlockSize = 2048;
// Has to stay a multiple of kBurst. The raw client steps by whole bursts, here 256 of them, and
// would write past the end of its buffer on a partial last one.
constexpr std::uint32_t kBlocks = 16 * 256; // 8 MiB
constexpr std::uint32_t kBurst = 16;
// 2060 bytes: 8 + 4 in front of the payload, which is the 12 the raw client skips when it copies a
// block out.
constexpr std::size_t kReplySize = 8 + 4 + kBlockSize;

void BM_EthernetFileStreamRead(benchmark::State& state)
{
    ryn::sim::SimUdpEcu ecu;
    ryn::sim::Bytes file(std::size_t{kBlocks} * kBlockSize);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 31);
    ecu.setFile(1, {file, kBlockSize});
    ulvo::RCPtr<ulvocom::UEthernetPort> port(new ulvocom::UEthernetPort("127.0.0.1", ecu.port(), 0));
    if (port->open() != 0)
        std::abort();
    std::vector<std::uint8_t> out(file.size());
    ulvo::PortCanRunCheckerAlways always;
    for (auto _ : state)
    {
        // A new stream for each pass, because the last pass read its stream to the end. Opening it
        // is therefore part of the measured time, while the port stays open throughout.
        ulvo::RCPtr<ulvocom::UEthernetPortFileIStream> stream(new ulvocom::UEthernetPortFileIStream(port, 1));
        std::uint64_t size = 0;
        if (stream->open(size) != 0 || size != file.size())
            std::abort();
        std::size_t done = 0;
        // A read may deliver less than the 64 KiB asked for, so only the count in got moves the
        // position. A successful read of nothing aborts, as the loop would otherwise never end.
        while (done < size)
        {
            std::size_t got = 0;
            if (stream->read(out.data() + done, 64 * 1024, got, always) != 0 || got == 0)
                std::abort();
            done += got;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Compared outside the timed loop, so this checks the bytes left by the last pass.
    if (out != file)
        std::abort();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
// Wall time, because the reading thread also waits for replies, and that waiting does not show in
// its CPU time.
BENCHMARK(BM_EthernetFileStreamRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Answers every request with a burst of sixteen datagrams of a block reply's size.
class RawBurstServer
{
public:
    RawBurstServer() : m_fd(ryn::sim::simUdpSocket("127.0.0.1")), m_thread([this] { serve(); }) {}
    // The thread uses the socket until it ends, so the order is flag, join, close. Joining can
    // take about 20 ms, the time an idle poll needs to return and let the loop see the flag.
    ~RawBurstServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    std::uint16_t port() const { return ryn::sim::simBoundPort(m_fd); }

private:
    void serve()
    {
        std::vector<std::uint8_t> reply(kReplySize, 0x5A);
        std::uint8_t request[64];
        while (!m_stop)
        {
            // The 20 ms limit lets the loop look at m_stop again when no request comes. A timeout
            // and a poll error both just start the next round.
            pollfd entry{m_fd, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t size = sizeof from;
            if (::recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &size) <= 0)
                continue;
            for (std::uint32_t i = 0; i < kBurst; ++i)
                ::sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
        }
    }

    int m_fd;
    std::atomic<bool> m_stop{false};
    // Declared last because members are initialised in this order: the thread starts running
    // serve() at once and needs the socket and the stop flag ready.
    std::thread m_thread;
};

void BM_RawUdpBursts(benchmark::State& state)
{
    RawBurstServer server;
    const int fd = ryn::sim::simUdpSocket("127.0.0.1");
    // Replies queue here while the client copies earlier ones. A whole burst is 16 * 2060 = 32,960
    // bytes, and the system may grant less than is asked for.
    int buffer = 8192000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    const sockaddr_in to = ryn::sim::simLoopback(server.port());
    // Larger than a reply, so a datagram that is too long shows up as a wrong length instead of
    // being cut to the right one.
    std::vector<std::uint8_t> datagram(4096);
    std::vector<std::uint8_t> out(std::size_t{kBlocks} * kBlockSize);
    for (auto _ : state)
    {
        for (std::uint32_t first = 0; first < kBlocks; first += kBurst)
        {
            ryn::sim::simSendTo(fd, to, {7});
            for (std::uint32_t i = 0; i < kBurst; ++i)
            {
                const ssize_t got = ::recv(fd, datagram.data(), datagram.size(), 0);
                if (got != static_cast<ssize_t>(kReplySize))
                    std::abort();
                // Blocks are placed by order of arrival, as the replies carry no number: first =
                // 32 and i = 3 fill block 35, at byte 71,680.
                std::memcpy(out.data() + std::size_t{first + i} * kBlockSize, datagram.data() + 12,
                            kBlockSize);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_RawUdpBursts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
