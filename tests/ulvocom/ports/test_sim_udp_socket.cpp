#include "sim/sim_udp_ecu.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// Suites run side by side, each with its own simulated ECUs: two sockets open at once must never
// share a port, or one suite's requests reach the other's ECU.
TEST(SimUdpSocket, SocketsOpenAtOnceNeverShareAPort)
{
    std::vector<int> sockets;
    std::set<std::uint16_t> ports;
    for (int i = 0; i < 600; ++i)
    {
        sockets.push_back(ryn::sim::simUdpSocket("127.0.0.1"));
        ports.insert(ryn::sim::simBoundPort(sockets.back()));
    }
    for (const int fd : sockets)
        ::close(fd);
    EXPECT_EQ(ports.size(), sockets.size());
}

} // namespace
