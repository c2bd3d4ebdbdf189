#pragma once
// The readers under test open files by path: each input is written to one file of this process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace ryn::fuzz
{

inline std::string& inputFilePath()
{
    static std::string path;
    return path;
}

// The input file and what the readers wrote beside it under its name ("<input>.vmf").
inline void removeInputFiles()
{
    const std::filesystem::path input(inputFilePath());
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(input.parent_path(), ignored))
        if (entry.path().filename().string().starts_with(input.filename().string()))
            std::filesystem::remove(entry.path(), ignored);
}

// The same path for every input of this process, so that nothing piles up in the folder, and
// removed when the process exits.
inline std::string writeInputFile(const std::uint8_t* data, std::size_t size, const char* extension)
{
    static const std::string path = [extension]
    {
        const char* folder = std::getenv("TMPDIR");
        inputFilePath() = std::string(folder && *folder ? folder : "/tmp") + "/ryn-fuzz-" +
                          std::to_string(::getpid()) + extension;
        std::atexit(removeInputFiles);
        return inputFilePath();
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace ryn::fuzz
