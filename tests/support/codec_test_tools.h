#pragma once
// Shared by the codec tests: a scratch folder and the Debian tools (xz, openssl) used as oracles.
#include "scratch_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace codectest
{

using TempFolder = ulvo::testing::ScratchFolder;

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command line made only of our own fixed words and scratch paths; the exit status
// and, in `output`, what it wrote to standard output.
inline int run(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    {
        if (output != nullptr)
            output->append(buffer, n);
    }
    return pclose(pipe);
}

inline bool haveTool(const std::string& name)
{
    return run("command -v " + name + " >/dev/null 2>&1") == 0;
}

inline std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

} // namespace codectest
