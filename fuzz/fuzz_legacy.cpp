// Downloads of the older logger families: the first byte picks the reader, the rest is its input.
// 0: an MZ90 log file; 1: an RK1 download, a 16-bit little-endian setup length, the setup file and
// the data file (no beacons); 2: an RK99 card image; 3: an RK2 download, the information text and
// the setup file each behind its 16-bit little-endian length, then the log file.
#include "fuzz_input_file.h"

#include "legacy_mz90processor.h"
#include "legacy_rk1processor.h"
#include "legacy_rk2processor.h"
#include "legacy_rk99cardreader.h"

#include <exception>
#include <fstream>

namespace
{

void fuzzLegacyInput(std::uint8_t mode, const std::uint8_t* data, std::size_t size)
{
    const ulvo::String path(ryn::fuzz::writeInputFile(data, size, ".raw"));
    const ulvo::String output = path + L".vmf";
    const std::string base = ulvo::toUtf8(path);
    const auto part = [&](std::size_t& at, const char* extension)
    {
        std::size_t length = 0;
        if (at + 2 <= size)
            length = std::min<std::size_t>(size - at - 2, data[at] | (data[at + 1] << 8)), at += 2;
        std::ofstream(base + extension, std::ios::binary)
            .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(length));
        at += length;
    };
    switch (mode % 4)
    {
    case 0:
        ryn::legacy::MZ90Processor().processLog(path, output);
        break;
    case 1:
    {
        if (size < 2)
            return;
        const std::size_t setupSize = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
        std::ofstream(base + ".setup", std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(setupSize));
        std::ofstream(base + ".data", std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 2 + setupSize),
                   static_cast<std::streamsize>(size - 2 - setupSize));
        std::ofstream(base + ".beacons", std::ios::binary);
        ryn::legacy::RK1Processor().processLog(path + L".data", path + L".beacons", path + L".setup", output);
        break;
    }
    case 2:
        ryn::legacy::RK99CardReader().convert(path, output);
        break;
    default:
    {
        std::size_t at = 0;
        part(at, ".info");
        part(at, ".setup");
        std::ofstream(base + ".log", std::ios::binary)
            .write(reinterpret_cast<const char*>(data + std::min(at, size)),
                   static_cast<std::streamsize>(size - std::min(at, size)));
        ryn::legacy::RK2Processor().processLog(path + L".log", path + L".setup", output, path + L".info");
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    try
    {
        fuzzLegacyInput(data[0], data + 1, size - 1);
    }
    catch (const std::exception&)
    {
        // The readers answer false instead; anything thrown here is a stream's own refusal.
    }
    return 0;
}
