#pragma once
// A log of two runs with every timing the reader knows: fixed rates with a sensor and NaN gaps,
// bursts and stored times, with the times and values each channel should read back.
#include "ulvolog_test_support.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace ryn::testing
{

inline constexpr std::int64_t kSliceSecond = 1000000000;

// Times and engineering values of one channel, as the fixture wrote them.
struct SliceChannel
{
    std::string name;
    std::vector<std::int64_t> times{};
    std::vector<double> values{};
};

struct SliceFixture
{
    UlvoLogDocument document;
    std::vector<SliceChannel> expected;
};

// Two runs of 60 s and 30 s on a 1 MHz clock: at 10 Hz a ramp, a scaled sine and a float with
// NaN gaps; at 100 Hz in bursts a counter; at irregular stored times a step.
inline SliceFixture sliceFixture()
{
    SliceFixture fixture;
    UlvoLogDocument& document = fixture.document;
    document.logGroups = {UlvoLogLogGroup{0, 100000}, UlvoLogLogGroup{1, 10000}, UlvoLogLogGroup{2, 1}};
    SliceChannel ramp{"Ramp"}, sine{"Sine"}, gappy{"Gappy"}, counter{"Counter"}, step{"Step"};
    const std::uint64_t runSeconds[2] = {60, 30};
    std::int64_t runStart = 0;
    std::uint64_t rampNext = 0;
    std::uint64_t counterNext = 0;
    for (int r = 0; r < 2; ++r)
    {
        const std::uint64_t n = runSeconds[r] * 10;
        std::vector<std::uint64_t> rampWords, sineWords, gappyWords;
        for (std::uint64_t i = 0; i < n; ++i, ++rampNext)
        {
            const std::int64_t time = runStart + static_cast<std::int64_t>(i) * kSliceSecond / 10;
            rampWords.push_back(rampNext);
            ramp.times.push_back(time);
            ramp.values.push_back(static_cast<double>(rampNext));
            const auto scaled =
                static_cast<std::int16_t>(std::lround(1000 * std::sin(2 * M_PI * double(rampNext) / 50)));
            sineWords.push_back(static_cast<std::uint16_t>(scaled));
            sine.times.push_back(time);
            sine.values.push_back(scaled * 0.001);
            const float real =
                (rampNext / 40) % 3 == 1 ? std::numeric_limits<float>::quiet_NaN() : float(rampNext) * 0.25f;
            std::uint32_t bits = 0;
            std::memcpy(&bits, &real, 4);
            gappyWords.push_back(bits);
            gappy.times.push_back(time);
            gappy.values.push_back(real);
        }
        UlvoLogRecordSpec slow;
        slow.streams.push_back(UlvoLogStreamSpec{.channels = {UlvoLogChannel{.name = "Ramp"}},
                                                 .data = packElements(rampWords, 2)});
        slow.streams.push_back(UlvoLogStreamSpec{
            .channels = {UlvoLogChannel{
                .name = "Sine", .sensor = UlvoLogChannel::Sensor::Scalar, .gain = 0.001, .arithmetic = 1}},
            .data = packElements(sineWords, 2)});
        slow.streams.push_back(
            UlvoLogStreamSpec{.channels = {UlvoLogChannel{.name = "Gappy", .arithmetic = 2}},
                              .elementSize = 4,
                              .data = packElements(gappyWords, 4)});

        // Bursts of 100 samples at 0, 10 and 30 s into each run (0 and 20 s in the second).
        UlvoLogBursts bursts;
        std::vector<std::uint64_t> counterWords;
        const std::vector<std::uint64_t> burstSeconds =
            r == 0 ? std::vector<std::uint64_t>{0, 10, 30} : std::vector<std::uint64_t>{0, 20};
        for (std::size_t b = 0; b < burstSeconds.size(); ++b)
        {
            bursts.records.emplace_back(burstSeconds[b] * 1000000, b * 100);
            for (std::uint64_t k = 0; k < 100; ++k, ++counterNext)
            {
                counterWords.push_back(100000 + 3 * counterNext);
                counter.times.push_back(runStart + static_cast<std::int64_t>(burstSeconds[b]) * kSliceSecond +
                                        static_cast<std::int64_t>(k) * kSliceSecond / 100);
                counter.values.push_back(double(100000 + 3 * counterNext));
            }
        }
        UlvoLogRecordSpec fast;
        fast.streams.push_back(UlvoLogStreamSpec{.channels = {UlvoLogChannel{.name = "Counter"}},
                                                 .elementSize = 4,
                                                 .data = packElements(counterWords, 4),
                                                 .bursts = bursts});

        // A step every 7 samples at irregular times, stored in milliseconds.
        UlvoLogRecordSpec irregular;
        UlvoLogTimestamps stamps;
        stamps.scaleDenominator = 1000;
        std::vector<std::uint64_t> stepWords;
        std::uint64_t ms = 0;
        for (std::uint64_t i = 0; i < 200; ++i)
        {
            stamps.values.push_back(ms);
            stepWords.push_back((i / 7) % 4 * 5);
            step.times.push_back(runStart + static_cast<std::int64_t>(ms) * 1000000);
            step.values.push_back(double((i / 7) % 4 * 5));
            ms += 1 + (i * 37) % 250;
        }
        irregular.streams.push_back(UlvoLogStreamSpec{.channels = {UlvoLogChannel{.name = "Step"}},
                                                      .elementSize = 1,
                                                      .data = packElements(stepWords, 1)});
        irregular.timestamps = stamps;

        UlvoLogRunSpec run;
        run.durationTicks = runSeconds[r] * 1000000;
        run.groups = {UlvoLogGroupSpec{0, {slow}}, UlvoLogGroupSpec{1, {fast}},
                      UlvoLogGroupSpec{2, {irregular}}};
        document.runs.push_back(run);
        runStart += static_cast<std::int64_t>(runSeconds[r]) * kSliceSecond;
    }
    fixture.expected = {counter, gappy, ramp, sine, step};
    return fixture;
}

} // namespace ryn::testing
