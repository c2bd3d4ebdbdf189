#include "recording_traffic_listener.h"
#include "ulvo_porttrafficmonitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

// A clock at 10:00:00 local time whose counter, one count per microsecond, the test moves.
struct FakeClock
{
    static inline std::int64_t counter = 0;
    static inline int reads = 0;

    FakeClock()
    {
        counter = 1000;
        previous = ulvo::setClockSource({[] { return std::uint32_t(counter / 1000); },
                                         []
                                         {
                                             ++reads;
                                             return counter;
                                         },
                                         [] { return std::int64_t(1'000'000); },
                                         []
                                         {
                                             ++reads;
                                             return std::uint32_t(10 * 3600 * 1000);
                                         }});
    }
    ~FakeClock() { ulvo::setClockSource(previous); }

    ulvo::ClockSource previous;
};

TEST(PortTrafficMonitor, RecordsCarryTypeTagIdentityTimeAndData)
{
    FakeClock clock;
    ulvo::PortTrafficMonitor monitor;
    const int readsAtStart = FakeClock::reads;
    monitor.reportFrame(10, 0, "lost", 4, 0);
    monitor.reportText("lost", 0);
    EXPECT_EQ(FakeClock::reads, readsAtStart) << "nobody listening: no clock read";

    auto listener = std::make_shared<ryn::sim::RecordingTrafficListener>();
    monitor.setListener(listener);
    FakeClock::counter += 250;
    const std::string hundred(100, 'x');
    struct Case
    {
        const char* what;
        std::function<void()> report;
        int type;
        int tag;
        std::uint32_t identifier;
        int flags;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"failed send of 100 bytes",
         [&] {
             monitor.reportFrame(12, {0x80000123, 1}, 0, hundred.data(), 100, 0x40000000);
         },
         7, 3, 0x80000123u, 1, "ERROR"},
        {"empty frame received",
         [&] {
             monitor.reportFrame(12, {0x7ff, 1}, 1, nullptr, 0, 0);
         },
         2, 12, 0x7ffu, 1, ""},
        {"frame sent",
         [&] {
             monitor.reportFrame(9, {5, 0}, 0, "ab", 2, 0);
         },
         1, 9, 5u, 0, "ab"},
        {"failed receive without identity", [&] { monitor.reportFrame(10, 1, "ab", 2, -1); }, 8, 3, 0u, 0,
         "ERROR"},
        {"text, code 0", [&] { monitor.reportText(L"Driver: \u00e9", 0); }, 3, 3, 0u, 0, "Driver: \xc3\xa9"},
        {"text, code 2", [&] { monitor.reportText("caution", 2); }, 5, 3, 0u, 0, "caution"},
        {"text, negative code", [&] { monitor.reportText("caution", -7); }, 5, 3, 0u, 0, "caution"},
    };
    for (const Case& c : cases)
    {
        const std::size_t before = listener->entries().size();
        c.report();
        const auto entries = listener->entries();
        ASSERT_EQ(entries.size(), before + 1) << c.what;
        const ryn::sim::TrafficEntry& got = entries.back();
        EXPECT_EQ(got.type, c.type) << c.what;
        EXPECT_EQ(got.tag, c.tag) << c.what;
        EXPECT_EQ(got.identifier, c.identifier) << c.what;
        EXPECT_EQ(got.flags, c.flags) << c.what;
        EXPECT_EQ(got.data, c.data) << c.what;
        EXPECT_EQ(got.time, std::int64_t(10) * 3600 * 1'000'000 + 250) << c.what;
    }

    monitor.setListener(nullptr);
    monitor.reportFrame(10, 0, "gone", 4, 0);
    EXPECT_EQ(listener->entries().size(), cases.size());
    EXPECT_EQ(listener.use_count(), 1) << "let go";
}

// The ports' name for it stays.
static_assert(std::is_same_v<ulvo::TrafficMonitorHub, ulvo::PortTrafficMonitor>);

} // namespace
