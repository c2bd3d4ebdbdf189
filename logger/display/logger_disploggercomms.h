#pragma once
// Every display logger but the PX10: geometry and setup size from the device's information, raw
// copies of what was downloaded when RYN_STORE_LOGGER_RAW is "1", and the processing of such
// copies later without a logger.
#include "logger_displayloggerlink.h"

namespace ryn
{

namespace logger
{
class LoggerProcessor;
}

class DispLoggerComms : public DisplayLoggerLink
{
public:
    static constexpr std::int32_t kLoggerType = 23;

    explicit DispLoggerComms(ulvo::RCPtr<const LoggerFactory> factory = {},
                             std::int32_t loggerType = kLoggerType);
    ~DispLoggerComms() override;

    void setDevice(const platform::devices::UsbLocation& device, std::uint16_t deviceCode);
    std::uint16_t deviceCode() const noexcept { return deviceCode_; }

    // Converts the raw copies in `input` into the log at `output` on the caller's thread.
    void processRawLog(const ulvo::String& input, const ulvo::String& output) override;

    // Whether the environment asks for raw copies: RYN_STORE_LOGGER_RAW exactly "1".
    static bool rawFilesRequested();

protected:
    ulvo::String noDeviceText() const override;
    ulvo::String setupPrefix() const override;
    bool processDownload(const ulvo::String& setupPath, const std::vector<ulvo::String>& runFiles,
                         const ulvo::String& output) override;

private:
    void prepare(logger::LoggerProcessor& processor, const LoggerInfo& info);
    void readRawInfo(const ulvo::String& input);

    bool rawProcessing_ = false;
};

} // namespace ryn
