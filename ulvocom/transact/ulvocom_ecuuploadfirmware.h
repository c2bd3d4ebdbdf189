#pragma once
// Programs the ECU's firmware: an ECU that has the target type already may be left alone, an
// old co-processor refuses some upgrades, ISP is enabled where the definition fits names, and the
// new identity is verified after the user has reset the ECU. Programming never starts on a
// running engine.
#include "ulvocom_ecuuploadfirmwarebase.h"

namespace ulvocom
{

class EcuUploadFirmware : public EcuUploadFirmwareBase
{
public:
    static constexpr EcuError kIspRestricted = 24;
    // The firmware from which an old co-processor must be updated first, and its minimum.
    static constexpr const char* kCoProGateFirmware = "02X00";
    static constexpr const char* kMinimumCoPro = "00X35";

    struct Options
    {
        bool skipSameBaseType = false;
        bool verifyAfterProgramming = true;
        // Set on the link after programming; 0 keeps the rate.
        std::uint32_t restoreRate = 0;
    };

    // Without an expected identity the firmware file's is taken.
    EcuUploadFirmware(const ulvo::String& path, const EcuIdentity& expectedIdentity, const Options& options);

protected:
    bool start() override;

private:
    bool hasTargetType() const;
    bool coProVersionStep();
    void onCoProVersion(const EcuOperation& op);
    bool upgradeAllowed(const std::string& coProVersion);
    void ispStep();
    void programStep();
    void onProgrammed(EcuError code);
    void restoreTransferRate();

    ulvo::String m_path;
    Options m_options;
};

} // namespace ulvocom
