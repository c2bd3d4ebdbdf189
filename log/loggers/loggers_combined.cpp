#include "loggers_combined.h"

#include "eculogs_ethernetecuprocessor.h"
#include "loggers_displaylogger.h"
#include "process_setupfile.h"

#include <cstring>

namespace ryn::logger
{

std::unique_ptr<LoggerProcessor> createProcessorForCombinedFile(const ulvo::String& path)
{
    try
    {
        const std::uint64_t size = fileSizeOf(path);
        if (size < 44)
            return nullptr;
        const std::vector<std::uint8_t> header = readFileBytes(path, 0, 44);
        if (std::memcmp(header.data(), "ECU LOG AND SETUP 00v01", 24) != 0)
            return nullptr;
        std::uint64_t start = 0;
        for (int i = 7; i >= 0; --i)
            start = (start << 8) | header[24 + static_cast<std::size_t>(i)];
        if (start >= size)
            return nullptr;
        const std::vector<std::uint8_t> lead =
            readFileBytes(path, start, std::min<std::uint64_t>(11, size - start));
        if (lead.size() == 11 && std::memcmp(lead.data(), "COPRO ELOG ", 11) == 0)
            return std::make_unique<EthernetEcuLogProcessor>();
        // The KPD processor (header "KPSHDR") is not part of this build.
        if (lead.size() >= 7 && std::memcmp(lead.data() + 4, "DLE", 3) == 0)
            return std::make_unique<DisplayLoggerProcessor>();
    }
    catch (const std::exception&)
    {
    }
    return nullptr;
}

} // namespace ryn::logger
