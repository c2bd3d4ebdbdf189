#pragma once
// Runs a Python reference script from the fixtures folder with the system's Python, which is
// where Debian's numpy and scipy live, and reads back the numbers it prints.
#include "scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace ryn::testing
{

// Asked once per test run.
inline bool pythonOracleAvailable()
{
    static const bool available =
        std::system("/usr/bin/python3 -c 'import numpy, scipy' >/dev/null 2>&1") == 0;
    return available;
}

inline std::string pythonFixturePath(const std::string& name)
{
    const char* fixtures = std::getenv("RYN_TEST_FIXTURES");
    return std::string(fixtures ? fixtures : "tests/fixtures") + "/" + name;
}

// One line of numbers, as the oracles read them.
template<class T>
std::string pythonOracleLine(const std::vector<T>& values)
{
    std::ostringstream line;
    line.precision(17);
    for (const T& value : values)
        line << value << ' ';
    line << '\n';
    return line.str();
}

// The lines the script printed; "error" and other words are kept as text.
inline std::vector<std::string> runPythonOracle(const std::string& script, const std::string& arguments,
                                                const std::string& input)
{
    const ulvo::testing::ScratchFolder folder;
    const std::string inputFile = folder.write("input.txt", input);
    const std::string command =
        "/usr/bin/python3 " + pythonFixturePath(script) + " " + arguments + " < " + inputFile;
    std::vector<std::string> lines;
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        std::string line;
        for (int c; (c = std::fgetc(pipe)) != EOF;)
        {
            if (c != '\n')
            {
                line += static_cast<char>(c);
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
        ::pclose(pipe);
    }
    return lines;
}

// Every number of the lines, in order.
inline std::vector<double> pythonOracleNumbers(const std::vector<std::string>& lines)
{
    std::vector<double> numbers;
    for (const std::string& line : lines)
    {
        std::istringstream words(line);
        for (std::string word; words >> word;)
            numbers.push_back(std::strtod(word.c_str(), nullptr));
    }
    return numbers;
}

} // namespace ryn::testing
