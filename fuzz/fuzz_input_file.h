#pragma once
// The readers under test open files by path: each input is written to one file of this process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace ryn::fuzz
{

// The same path for every input of this process, so that nothing piles up in the folder.
inline std::string writeInputFile(const std::uint8_t* data, std::size_t size, const char* extension)
{
    static const std::string path = [extension]
    {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/ryn-fuzz-" + std::to_string(::getpid()) +
               extension;
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace ryn::fuzz
