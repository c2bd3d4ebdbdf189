#pragma once
// The tests' fixture folder, found from the benchmark program's own place in the build tree:
// RYN_FIXTURES_DIR is relative to it.
#include <filesystem>
#include <string>

inline std::string benchFixturesFolder()
{
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    return (program.parent_path() / RYN_FIXTURES_DIR).lexically_normal().string();
}
