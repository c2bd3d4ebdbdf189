#pragma once
// Sends a firmware image to the ECU's co-processor. An image larger than the running
// co-processor takes needs it restarted into its bootloader first: the ECU is asked whether it
// can, the bootloader-entry code is written, and after a wait the bootloader's definition must
// be the one loaded before the image goes. Afterwards the ECU's identity is verified, or the ECU
// connected again when no identity is expected.
#include "ulvocom_ecuuploadfirmwarebase.h"

namespace ulvocom
{

class Parameter;

class EcuUploadCoProcessorFirmware : public EcuUploadFirmwareBase
{
public:
    static constexpr std::uint32_t kResetWaitMs = 2000;
    static constexpr EcuError kGenericError = 45;

    EcuUploadCoProcessorFirmware(const ulvo::String& path, const EcuIdentity& expectedIdentity);

protected:
    bool start() override;

private:
    Parameter* resetItem() const;
    ulvo::String coProName() const;
    bool prepare();
    bool checkResetSupport();
    void onResetSupport(const EcuOperation& op);
    void onResetWritten();
    void checkBootloader();
    void onBootloaderIdentified(EcuError code);
    bool switchDefinition(const EcuIdentity& identity);
    void confirmBootloader();
    bool sendStep();
    void onSent(EcuError code);

    ulvo::String m_path;
};

} // namespace ulvocom
