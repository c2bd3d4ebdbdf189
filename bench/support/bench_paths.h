#pragma once
// Files the benchmark programs use, found from the program's own place in the build tree so
// that no build path is compiled in: RYN_FIXTURES_DIR and the program paths are relative to it.
#include <filesystem>
#include <string>

std::string benchBesideProgram(const std::string& relative);
