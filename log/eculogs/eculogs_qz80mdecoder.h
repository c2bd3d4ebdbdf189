#pragma once
// The internal log of a QZ80M ECU: a combined image whose setup area lists the logged values by
// communication code. The setup document is built here from the ECU definition; the log data
// follow the compact channel sequence.
#include "process_loggerprocessor.h"

#include "ulvocom_ecucomcode.h"
#include "ulvocom_ort.h"
#include "ulvocom_processlogdelegate.h"

namespace ryn
{

class DecodeQZ80M : public logger::LoggerProcessor
{
public:
    static constexpr std::uint16_t kLoggerType = 32;

    explicit DecodeQZ80M(ulvocom::OrtPtr definition);

    // Throws "Invalid setup header ID.", "QZ80M LOG version not supported.", "Invalid setup header
    // ID (must end with LE/BE).", "Invalid sample size (%0 bytes) in comcode (0x%1).".
    void loadSetup(const void* data, std::size_t size) override;
    bool processSetup() override;
    void configureSource(logger::ChannelRecord& record) override;

private:
    void createChannel(std::uint16_t code, std::size_t entry, const ulvocom::EcuComCode& comCode,
                       std::uint8_t byteMask, std::int64_t periodUs);
    BL5_Item addChannelItem(const ulvo::String& name, BL5_Item source, BL5_Item sensor,
                            std::int64_t periodUs);

    ulvocom::OrtPtr m_definition;
};

// The entry point of the ECU log tools: converts the image into a VMF log at `outputPath`.
bool convertQZ80MLog(ulvocom::IProcessLogDelegate* delegate, ulvocom::OrtPtr definition,
                     const ulvo::String& imagePath, const ulvo::String& outputPath);

// Bit `bit` of a 64-bit value counted with its bytes in the opposite order.
int mirrorBitStart(int bit);

} // namespace ryn
