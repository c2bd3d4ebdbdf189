#pragma once
// The expected samples a fixture writer puts beside a log: per channel a line
// "channel NAME COUNT", then COUNT lines "TIME_NS VALUE" (VALUE may be nan).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ryn::testing
{

struct ExpectedSamples
{
    std::vector<std::int64_t> times;
    std::vector<double> values;
};

// Channels by name, in the file's order of names lost; empty when the file cannot be read.
inline std::map<std::string, ExpectedSamples> readExpectedSamples(const std::string& path)
{
    std::map<std::string, ExpectedSamples> channels;
    std::ifstream in(path);
    std::string line;
    ExpectedSamples* current = nullptr;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string first;
        std::string second;
        words >> first >> second;
        if (first == "channel")
        {
            current = &channels[second];
            continue;
        }
        if (!current || first.empty())
            continue;
        current->times.push_back(std::strtoll(first.c_str(), nullptr, 10));
        current->values.push_back(std::strtod(second.c_str(), nullptr));
    }
    return channels;
}

} // namespace ryn::testing
