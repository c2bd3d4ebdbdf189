/*
 * Loads what a reader of a log should find, so that tests can compare against it.
 * loadWnlogExpectation() gathers the text and raw binary files that share one base name into a
 * WnlogExpectation, whose lookups then search plain vectors. A file that cannot be opened raises
 * no error here: it leaves empty or zero fields, so a test has to notice that itself.
 */
#pragma once
// The logs of make_wnlog.py with the values expected of them: record times, channel names and
// units, and every channel's values record by record (the time words as numbers).
#include "../fixtures/fixture_folder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ryn::testing
{

struct WnlogExpectation
{
    std::string name;
    std::string path;
    std::vector<std::string> channelNames;
    std::vector<std::string> channelUnits;
    std::vector<std::int64_t> times;
    // values[record * channels + channel]
    std::vector<double> values;
    std::uint64_t dataStart = 0;

    std::size_t channelCount() const { return channelNames.size(); }
    std::uint64_t recordCount() const { return times.size(); }
    double value(std::uint64_t record, std::size_t channel) const
    {
        // No bounds check: both indices must be in range. With 3 channels, record 2 of channel 1
        // is values[2 * 3 + 1], the eighth value.
        return values[record * channelCount() + channel];
    }
    int channelIndex(const std::string& channel) const
    {
        // Of channels that share a name, the first is returned.
        for (std::size_t k = 0; k < channelNames.size(); ++k)
            if (channelNames[k] == channel)
                return static_cast<int>(k);
        return -1;
    }
    // The last record whose time is not after `time`; 0 before the first.
    std::uint64_t recordAt(std::int64_t time) const
    {
        // The scan runs to the end, so of equal times the last record wins: times 10, 20, 20, 30
        // give 2 for a `time` of 20 or 25.
        std::uint64_t found = 0;
        for (std::uint64_t r = 0; r < times.size(); ++r)
            if (times[r] <= time)
                found = r;
        return found;
    }
};

// Equal, or both NaN.
inline bool wnlogSameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

template<class T>
std::vector<T> readWnlogExpectedArray(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // Bytes short of a whole T are dropped: 20 bytes read as double give 2 values.
    std::vector<T> out(bytes.size() / sizeof(T));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
    return out;
}

inline WnlogExpectation loadWnlogExpectation(const ulvo::testing::FixtureFolder& folder,
                                             const std::string& name)
{
    WnlogExpectation log;
    log.name = name;
    log.path = folder.path(name + ".wnlog");
    std::ifstream names(folder.path(name + ".names"));
    for (std::string line; std::getline(names, line);)
    {
        // Without a tab, substr(0, npos) takes the whole line as the name and the unit is empty.
        const std::size_t tab = line.find('\t');
        log.channelNames.push_back(line.substr(0, tab));
        log.channelUnits.push_back(tab == std::string::npos ? std::string() : line.substr(tab + 1));
    }
    log.times = readWnlogExpectedArray<std::int64_t>(folder.path(name + ".times"));
    log.values = readWnlogExpectedArray<double>(folder.path(name + ".values"));
    // Read only to step over it to the data start; recordCount() goes by the times.
    std::uint64_t records = 0;
    std::ifstream(folder.path(name + ".records")) >> records >> log.dataStart;
    return log;
}

// The names listed in one of the fixture's list files ("logs", "refused").
inline std::vector<std::string> wnlogFixtureList(const ulvo::testing::FixtureFolder& folder,
                                                 const std::string& list)
{
    std::vector<std::string> out;
    std::ifstream in(folder.path(list));
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

// The first line only, without its line end; empty when the file cannot be opened.
inline std::string wnlogFixtureText(const ulvo::testing::FixtureFolder& folder, const std::string& name)
{
    std::ifstream in(folder.path(name));
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace ryn::testing
