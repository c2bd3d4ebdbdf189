#pragma once
// The generated 1 GiB logs of the log benchmarks: a WNLOG log (10 channels of 4-byte words, every
// record timed), a KPO log of the tests' container generator (fixed-rate u16 and variable-rate
// float streams) and a ulvo log of the tests' writer (16 channels of 16-bit words at a fixed rate
// in bursts, two runs, half of the channels scaled by their sensor).
#include "bench_wnlogwriter.h"
#include "ulvo_log_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace ryn::bench
{

inline constexpr std::uint64_t kLargeLogBytes = 1ull << 30;
inline constexpr std::uint64_t kLargeWnlogValues = 8;
inline constexpr std::uint64_t kLargeUlvoChannels = 16;
inline constexpr std::uint64_t kLargeUlvoRuns = 2;
inline constexpr std::uint64_t kLargeUlvoBursts = 500;

inline void writeLargeWnlog(const std::string& file)
{
    writeBenchWnlog(file, kLargeLogBytes, kLargeWnlogValues, 10000,
                    [](std::uint64_t r, std::uint64_t k)
                    { return static_cast<float>(r % 1000) + static_cast<float>(k); });
}

// `script` is the tests' make_containers.py; `pairs` pairs of a fixed and a variable stream
// ("Fixed", "Variable", then "Fixed2", "Variable2" ...) share the size, `bytes` in all.
inline void writeLargeKpo(const std::string& file, const std::string& script, int pairs = 1,
                          std::uint64_t bytes = kLargeLogBytes)
{
    std::string command = "python3 " + script + " kpo-bench " + file + " " + std::to_string(bytes >> 20);
    if (pairs != 1)
        command.append(" ").append(std::to_string(pairs));
    if (std::system(command.c_str()) != 0)
        std::abort();
}

// Two runs of 16-bit words a sample in bursts at 1 kHz, one stream a channel; odd channels are
// scaled by a sensor of their own.
inline void writeLargeUlvo(const std::string& file)
{
    const std::uint64_t samples = kLargeLogBytes / (2 * kLargeUlvoChannels * kLargeUlvoRuns);
    ryn::testing::UlvoLogDocument document;
    document.frequency = 1000000;
    document.logGroups = {ryn::testing::UlvoLogLogGroup{1, 1000}};
    std::vector<std::uint64_t> words(samples);
    for (std::uint64_t r = 0; r < kLargeUlvoRuns; ++r)
    {
        ryn::testing::UlvoLogRecordSpec record;
        for (std::uint64_t c = 0; c < kLargeUlvoChannels; ++c)
        {
            for (std::uint64_t i = 0; i < samples; ++i)
                words[i] = (i * (c + 1) + r) & 0xFFFF;
            ryn::testing::UlvoLogChannel channel{.name = "Channel" + std::to_string(c)};
            if (c % 2 == 1)
            {
                channel.sensor = ryn::testing::UlvoLogChannel::Sensor::Scalar;
                channel.gain = 0.01 * static_cast<double>(c);
                channel.offset = -5.0;
            }
            ryn::testing::UlvoLogStreamSpec stream;
            stream.channels = {std::move(channel)};
            stream.data = ryn::testing::packElements(words, 2);
            ryn::testing::UlvoLogBursts bursts;
            const std::uint64_t burst = samples / kLargeUlvoBursts;
            for (std::uint64_t b = 0; b < kLargeUlvoBursts; ++b)
                bursts.records.emplace_back(b * burst * 1000 + b * 7, b * burst);
            stream.bursts = std::move(bursts);
            record.streams.push_back(std::move(stream));
        }
        ryn::testing::UlvoLogRunSpec run;
        run.durationTicks = samples * 1000 + kLargeUlvoBursts * 7 + 1000;
        run.groups.push_back(ryn::testing::UlvoLogGroupSpec{0, {std::move(record)}});
        document.runs.push_back(std::move(run));
    }
    ryn::testing::UlvoLogWriter::write(document, file);
}

} // namespace ryn::bench
