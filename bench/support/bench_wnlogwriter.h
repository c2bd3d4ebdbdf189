#pragma once
// Generated WNLOG logs for the benchmarks, written straight from the byte layout.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace ryn::bench
{

// A little-endian WNLOG of about `bytes`: "TimeHigh", "TimeLow" and a channel for each of
// `descriptors` ("name [unit]"), records `ticksPerRecord` ticks apart from `firstTicks`, each value
// `value(record, channel)` as a float.
template<class Value>
void writeWnlogRecords(const std::string& file, std::uint64_t bytes,
                       const std::vector<std::string>& descriptors, std::uint64_t firstTicks,
                       std::uint64_t ticksPerRecord, Value value)
{
    const std::uint64_t values = descriptors.size();
    std::ofstream out(file, std::ios::binary);
    std::string header("L-LE\x04\x02\x00\x00", 8);
    header += static_cast<char>(2 + values);
    header += std::string("\x00\x00\x00", 3);
    const auto descriptor = [&](const std::string& text)
    {
        header += static_cast<char>(text.size());
        header += text;
    };
    descriptor("TimeHigh []");
    descriptor("TimeLow []");
    for (const std::string& text : descriptors)
        descriptor(text);
    header += '\0';
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    const std::uint64_t records = (bytes - header.size()) / (4 * (2 + values));
    std::vector<std::uint32_t> chunk;
    for (std::uint64_t r = 0; r < records;)
    {
        chunk.clear();
        for (const std::uint64_t end = std::min(records, r + 65536); r < end; ++r)
        {
            const std::uint64_t ticks = firstTicks + r * ticksPerRecord;
            chunk.push_back(static_cast<std::uint32_t>(ticks >> 32));
            chunk.push_back(static_cast<std::uint32_t>(ticks));
            for (std::uint64_t k = 0; k < values; ++k)
            {
                const float v = value(r, k);
                std::uint32_t word;
                std::memcpy(&word, &v, 4);
                chunk.push_back(word);
            }
        }
        out.write(reinterpret_cast<const char*>(chunk.data()),
                  static_cast<std::streamsize>(chunk.size() * 4));
    }
}

// Channels "Value0" ... in volts, the time starting just below a carry into the high word.
template<class Value>
void writeBenchWnlog(const std::string& file, std::uint64_t bytes, std::uint64_t values,
                     std::uint64_t ticksPerRecord, Value value)
{
    std::vector<std::string> descriptors;
    for (std::uint64_t k = 0; k < values; ++k)
        descriptors.push_back("Value" + std::to_string(k) + " [V]");
    writeWnlogRecords(file, bytes, descriptors, 0x1FFFF0000ull, ticksPerRecord, value);
}

} // namespace ryn::bench
