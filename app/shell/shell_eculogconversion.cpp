#include "shell_eculogconversion.h"

#include "ulvocom_eculogfile.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_logprocessor.h"

namespace ryn
{

namespace
{

class EcuLogConversion : public ulvocom::ILogProcessor, private ulvocom::IEcuLogSource
{
public:
    EcuLogConversion(std::uint32_t type, std::uint64_t size, ulvocom::ICalibration* calibration,
                     ulvocom::IProcessLogDelegate* delegate)
        : m_calibration(calibration), m_processor(type, size, this, delegate)
    {
    }

    void process(std::istream& stream, const ulvo::String& logPath, const ulvo::String& outputPath) override
    {
        m_processor.process(stream, logPath, outputPath);
    }

private:
    ulvocom::Ort* definition() const override
    {
        return m_calibration ? m_calibration->definition() : nullptr;
    }
    ulvocom::ICalibration* calibration() const override { return m_calibration; }

    ulvocom::ICalibration* m_calibration;
    ulvocom::LogProcessor m_processor;
};

} // namespace

void registerEcuLogConversion()
{
    ulvocom::setLogProcessorFactory(
        [](std::uint32_t type, std::uint64_t size, ulvocom::ICalibration* calibration,
           ulvocom::IProcessLogDelegate* delegate) -> std::unique_ptr<ulvocom::ILogProcessor>
        { return std::make_unique<EcuLogConversion>(type, size, calibration, delegate); });
}

} // namespace ryn
