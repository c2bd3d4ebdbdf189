#pragma once
// The PX10 display logger: the display logger link with the PX10's fixed pages and information
// layout, setup and firmware upload, and its own log processor.
#include "logger_displayloggerlink.h"

namespace ryn
{

class PX10Comms : public DisplayLoggerLink
{
public:
    static constexpr std::int32_t kLoggerType = 23;

    explicit PX10Comms(ulvo::RCPtr<const LoggerFactory> factory = {}, std::int32_t loggerType = kLoggerType);
    ~PX10Comms() override;

    void setDevice(const platform::devices::UsbLocation& device);

    bool supportsUploadSetup() const override;
    bool supportsFirmwareUpload() const override;

protected:
    ulvo::String noDeviceText() const override;
    ulvo::String setupPrefix() const override;
    bool processDownload(const ulvo::String& setupPath, const std::vector<ulvo::String>& runFiles,
                         const ulvo::String& output) override;
};

} // namespace ryn
