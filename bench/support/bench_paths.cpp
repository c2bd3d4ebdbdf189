/*
 * Resolves against the executable's own folder, not the working directory: "../data/x" for
 * /b/bin/tool gives /b/data/x.
 */
#include "bench_paths.h"

#include <filesystem>

std::string benchBesideProgram(const std::string& relative)
{
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    return (program.parent_path() / relative).lexically_normal().string();
}
