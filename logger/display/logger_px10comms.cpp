/*
 * Ties the shared display logger link to the PX10's own processor, handing it the downloaded files
 * and passing its messages and progress back to the link.
 */
#include "logger_px10comms.h"

#include "loggers_px10processor.h"

#include "ulvo_stringarg.h"

namespace ryn
{

PX10Comms::PX10Comms(ulvo::RCPtr<const LoggerFactory> factory, std::int32_t loggerType)
    : DisplayLoggerLink(Model::Px10, loggerType, std::move(factory))
{
}

PX10Comms::~PX10Comms()
{
    // The worker calls this class's overrides, so it must end before they are gone; the base
    // destructor would be too late.
    endWorker();
}

void PX10Comms::setDevice(const platform::devices::UsbLocation& device)
{
    setUsbDevice(device);
}

bool PX10Comms::supportsUploadSetup() const
{
    return true;
}

bool PX10Comms::supportsFirmwareUpload() const
{
    return true;
}

ulvo::String PX10Comms::noDeviceText() const
{
    return ulvo::translate(L"Cannot start PX10 comms - device not selected.");
}

ulvo::String PX10Comms::setupPrefix() const
{
    return L"px10kvt";
}

bool PX10Comms::processDownload(const ulvo::String& setupPath, const std::vector<ulvo::String>& runFiles,
                                const ulvo::String& output)
{
    PX10Processor processor;
    processor.setMessageHandler([this](const ulvo::String& text) { log(text); });
    processor.setProgressHandler([this](double fraction) { setProgress(fraction); });
    return processor.process(setupPath, runFiles, output);
}

} // namespace ryn
