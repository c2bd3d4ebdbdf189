#pragma once
// Shared pieces of the Ethernet port suites: a port on a simulated ECU with a traffic recorder,
// and a millisecond tick the tests move by hand.
#include "recording_traffic_listener.h"
#include "sim/sim_udp_ecu.h"
#include "ulvocom_uethernetport.h"

#include "ulvo_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace ryn::ethernet_test
{

// Replaces the system millisecond tick for the scope; the tick starts at the real one.
class ManualTick
{
public:
    ManualTick() : m_previous(ulvo::clockSource())
    {
        s_tick = m_previous.milliseconds();
        ulvo::ClockSource source = m_previous;
        source.milliseconds = [] { return s_tick.load(); };
        ulvo::setClockSource(source);
    }
    ~ManualTick() { ulvo::setClockSource(m_previous); }
    ManualTick(const ManualTick&) = delete;
    ManualTick& operator=(const ManualTick&) = delete;

    void advance(std::uint32_t ms) { s_tick += ms; }
    void set(std::uint32_t tick) { s_tick = tick; }
    std::uint32_t now() const { return s_tick.load(); }

private:
    static inline std::atomic<std::uint32_t> s_tick{0};
    ulvo::ClockSource m_previous;
};

// A port on a simulated ECU, its announcements heard on any free port.
class EthernetPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = new ulvocom::UEthernetPort("127.0.0.1", ecu.port(), 0);
        port->attachMonitor(monitor);
    }

    ryn::sim::SimUdpEcu ecu;
    std::shared_ptr<ryn::sim::RecordingTrafficListener> monitor =
        std::make_shared<ryn::sim::RecordingTrafficListener>();
    ulvo::RCPtr<ulvocom::UEthernetPort> port;
};

inline std::uint32_t sequenceOfRequest(const ryn::sim::Bytes& request)
{
    return static_cast<std::uint32_t>(ryn::sim::simGetLe(request.data() + 3, 4));
}

} // namespace ryn::ethernet_test
