// A request of 2 bytes and an answer of 4 over a pseudo-terminal, through SerialPort and through
// raw write and read on the same line; the peer answers on its own thread in both.
#include "pty_peer.h"
#include "ulvo_serialport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

ryn::sim::PtyPeer::Bytes answerFourBytes(const ryn::sim::PtyPeer::Bytes& request)
{
    return {request[0], request[1], 0x5A, 0xA5};
}

void reportPercentiles(benchmark::State& state, std::vector<double>& microseconds)
{
    if (microseconds.empty())
        return;
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.counters["p99_us"] = microseconds[microseconds.size() * 99 / 100];
}

void serialPortRoundTrip(benchmark::State& state)
{
    ryn::sim::PtyPeer peer;
    peer.serve(2, answerFourBytes);
    ulvo::SerialSettings settings;
    settings.baudRate = 115200;
    settings.readTimeoutConstant = 1000;
    ulvo::RCPtr<ulvo::SerialPort> port(new ulvo::SerialPort(settings));
    if (!port->open(peer.devicePath()).empty())
    {
        state.SkipWithError("the pseudo-terminal did not open");
        return;
    }
    ulvo::PortCanRunCheckerAlways always;
    const std::uint8_t request[2] = {0x12, 0x34};
    std::uint8_t answer[4];
    std::vector<double> times;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        std::uint32_t moved = 0;
        port->write(request, 2, &moved);
        if (!port->read(answer, 4, &moved, always).empty())
            state.SkipWithError("no answer");
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    reportPercentiles(state, times);
}

// The same exchange with nothing but the system calls a minimal client needs.
void rawPtyRoundTrip(benchmark::State& state)
{
    ryn::sim::PtyPeer peer;
    peer.serve(2, answerFourBytes);
    const int fd = ::open(peer.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const std::uint8_t request[2] = {0x12, 0x34};
    std::uint8_t answer[4];
    std::vector<double> times;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        if (::write(fd, request, 2) != 2)
            state.SkipWithError("write failed");
        std::size_t got = 0;
        while (got < 4)
        {
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, 1000) <= 0)
                break;
            const ssize_t n = ::read(fd, answer + got, 4 - got);
            if (n > 0)
                got += static_cast<std::size_t>(n);
        }
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ::close(fd);
    reportPercentiles(state, times);
}

} // namespace

BENCHMARK(serialPortRoundTrip)->Iterations(20000)->UseRealTime();
BENCHMARK(rawPtyRoundTrip)->Iterations(20000)->UseRealTime();
