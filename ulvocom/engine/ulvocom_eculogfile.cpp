#include "ulvocom_eculogfile.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace ulvocom
{

namespace
{
constexpr std::array<std::string_view, 8> kLeadingTexts = {
    "ECU LOGGING FILE V0.01\x1A",    "ECU LOGGING FILE V0.02\x1A",  "ECU LOGGING FILE V0.03\x1A",
    "ECU LOGGING FILE V0.04\x1A",    "ECU LOGGING FILE V0.05\x1A",  "ECU LOGGING FILE V0.06\x1A",
    "ECU LINEAR LOG FILE V0.01\x1A", "ECU LOG AND SETUP 00v01\x1A",
};

std::mutex g_factoryMutex;
LogProcessorFactory g_factory;

std::size_t longestLeadingText()
{
    std::size_t longest = 0;
    for (const auto text : kLeadingTexts)
        longest = std::max(longest, text.size());
    return longest;
}
} // namespace

void setLogProcessorFactory(LogProcessorFactory factory)
{
    const std::lock_guard lock(g_factoryMutex);
    g_factory = std::move(factory);
}

EcuLogFile openEcuLogFile(const ulvo::String& path)
{
    const std::filesystem::path file(path.ToStdWstring());
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    EcuLogFile log;
    log.stream = std::make_unique<std::ifstream>(file, std::ios::binary);
    if (error || !*log.stream)
        throw ulvo::Exception(ulvo::String("Cannot open log file %0").arg(path));
    if (size <= 256)
        throw BadLogFile("Log file too small");
    std::string head(longestLeadingText(), '\0');
    log.stream->read(head.data(), static_cast<std::streamsize>(head.size()));
    for (std::size_t i = 0; i < kLeadingTexts.size(); ++i)
        if (std::string_view(head).starts_with(kLeadingTexts[i]))
        {
            log.size = size;
            log.type = static_cast<std::uint32_t>(i + 1);
            log.stream->clear();
            log.stream->seekg(static_cast<std::streamoff>(kLeadingTexts[i].size()));
            return log;
        }
    throw BadLogFile("Unrecognised file type");
}

void processEcuLogFile(const ulvo::String& logPath, const ulvo::String& outputPath, ICalibration* calibration,
                       IProcessLogDelegate* progress)
{
    EcuLogFile log = openEcuLogFile(logPath);
    LogProcessorFactory factory;
    {
        const std::lock_guard lock(g_factoryMutex);
        factory = g_factory;
    }
    if (!factory)
        throw ulvo::Exception("No ECU log processor available");
    std::unique_ptr<ILogProcessor> processor = factory(log.type, log.size, calibration, progress);
    if (!processor)
        throw ulvo::Exception("No ECU log processor available");
    processor->process(*log.stream, logPath, outputPath);
}

} // namespace ulvocom
