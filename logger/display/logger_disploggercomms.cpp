/*
 * Turns display logger data into a log, either from a live USB download or from raw copies saved
 * earlier. For a live logger, setDevice supplies the location and device code, and the downloaded
 * files go through processDownload. processRawLog instead rebuilds the logger information, device
 * code and run list from files in a folder, then processes on the caller's thread. Either way the
 * information and device code must be in place first, since the processor gets its serial details
 * and brand mark from them.
 */
#include "logger_disploggercomms.h"

#include "loggers_displaylogger.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace ryn
{
namespace
{

// The device codes of the displays made for partner firms.
bool carriesBrandMark(std::uint16_t deviceCode)
{
    constexpr std::array<std::uint16_t, 6> branded = {29, 30, 32, 33, 37, 38};
    return std::find(branded.begin(), branded.end(), deviceCode) != branded.end();
}

} // namespace

DispLoggerComms::DispLoggerComms(ulvo::RCPtr<const LoggerFactory> factory, std::int32_t loggerType)
    : DisplayLoggerLink(Model::Display, loggerType, std::move(factory))
{
    // Decided once here, so changing the variable later does not affect an existing object.
    setKeepRawFiles(rawFilesRequested());
}

DispLoggerComms::~DispLoggerComms()
{
    // The worker calls this class's overrides, so it must end before they go; the base destructor
    // would be too late.
    endWorker();
}

bool DispLoggerComms::rawFilesRequested()
{
    const char* value = std::getenv("RYN_STORE_LOGGER_RAW");
    return value && std::strcmp(value, "1") == 0;
}

void DispLoggerComms::setDevice(const platform::devices::UsbLocation& device, std::uint16_t deviceCode)
{
    setUsbDevice(device);
    deviceCode_ = deviceCode;
}

ulvo::String DispLoggerComms::noDeviceText() const
{
    return ulvo::translate(L"Cannot start DispLogger comms - device not selected.");
}

ulvo::String DispLoggerComms::setupPrefix() const
{
    return L"dlgrkvt";
}

void DispLoggerComms::prepare(logger::LoggerProcessor& processor, const LoggerInfo& info)
{
    if (const auto zones = timeZone())
        processor.setTimeZoneConverter(std::make_shared<const logger::TimeZoneConverter>(*zones));
    processor.setLoggerSerial(info);
    processor.setProgressHandler([this](double fraction) { setProgress(fraction); });
    processor.setMessageHandler([this](const ulvo::String& text, ulvo::logging::Level level)
                                { log(text, level); });
    // A raw conversion starts no worker, so the running flag alone could end it at once;
    // rawProcessing_ keeps it going.
    processor.setContinueCallback([this] { return rawProcessing_ || runningFlag().load(); });
}

bool DispLoggerComms::processDownload(const ulvo::String& setupPath,
                                      const std::vector<ulvo::String>& runFiles, const ulvo::String& output)
{
    DisplayLoggerProcessor processor;
    processor.setBrandMark(carriesBrandMark(deviceCode_));
    prepare(processor, loggerInfo());
    logger::ProcessRequest request;
    request.setupPath = setupPath;
    request.runFiles = runFiles;
    request.outputPath = output;
    return processor.process(request);
}

void DispLoggerComms::readRawInfo(const ulvo::String& input)
{
    std::array<std::uint8_t, display::kDisplayInfoSize> raw{};
    std::ifstream info(ulvo::toUtf8(ulvo::fs::join(input, L"displaylogger_info.bin")), std::ios::binary);
    // A missing file and one shorter than kDisplayInfoSize both fail this read; bytes beyond that
    // size are ignored.
    if (!info.read(reinterpret_cast<char*>(raw.data()), raw.size()))
    {
        // Files from before the information was kept: the oldest display logger.
        std::memcpy(raw.data() + 29, "HV7L\0\0\0\0", 8);
        // The two fields touch: the eight bytes above fill 29 to 36, these five fill 37 to 41.
        std::memcpy(raw.data() + 37, "00X00", 5);
    }
    rawInfo_ = raw;
    setLoggerInfo(display::displayInfo(raw.data()));
    const std::string pid = ulvo::fs::readTextFile(ulvo::fs::join(input, L"displaylogger_pid.txt"));
    // An empty text, or one that is not a number, leaves the device code as it was.
    if (!pid.empty())
    {
        bool ok = false;
        const int code = ulvo::fromUtf8(pid.c_str()).toInt(&ok);
        if (ok)
            deviceCode_ = static_cast<std::uint16_t>(code);
    }
}

void DispLoggerComms::processRawLog(const ulvo::String& input, const ulvo::String& output)
{
    rawProcessing_ = true;
    readRawInfo(input);
    std::vector<ulvo::String> parts;
    const std::string list = ulvo::fs::readTextFile(ulvo::fs::join(input, L"displaylogger_runlist.txt"));
    for (const ulvo::String& part :
         [&list]
         {
             std::vector<ulvo::String> split;
             ulvo::String::split(split, ulvo::fromUtf8(list.c_str()), L';');
             return split;
         }())
    {
        if (const ulvo::String run = ulvo::trimmed(part); !run.empty())
            parts.push_back(run);
    }
    // Without a usable list one run named 0 is assumed, so displaylogger_run_0.bin is read.
    if (parts.empty())
        parts.push_back(L"0");
    std::vector<ulvo::String> runFiles;
    for (const ulvo::String& part : parts)
        runFiles.push_back(ulvo::fs::join(input, L"displaylogger_run_" + part + L".bin"));
    const bool processed = processStaged(ulvo::fs::join(input, L"displaylogger_setup.bin"), runFiles, output);
    // Cleared before the result is posted, so a download started from a result handler obeys the
    // running flag again.
    rawProcessing_ = false;
    postResult(processed ? LoggerResult::Success : LoggerResult::Failed);
}

} // namespace ryn
