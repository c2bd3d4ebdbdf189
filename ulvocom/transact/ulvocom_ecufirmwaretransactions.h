#pragma once
// Whole firmware images: one of the ECU's four code images read into a file, a firmware file
// programmed onto the ECU it names, and an ECU whose flash was interrupted brought back through
// its bootloader.
#include "ulvocom_ecuuploadfirmwarebase.h"

namespace ulvocom
{

class EcuDownloadFirmware : public EcuTransaction
{
public:
    enum Image
    {
        BootloaderCode = 0,
        ApplicationCode = 1,
        CoProBootloaderCode = 2,
        CoProApplicationCode = 3,
    };

    EcuDownloadFirmware(const ulvo::String& path, int image);

protected:
    bool start() override;

private:
    void readStep();
    RequestId createRead();
    void onRead(EcuError code);

    ulvo::String m_path;
    int m_image;
    bool m_notRunningChecked = false;
};

// Programs the file only onto an ECU of a type the file names, and proves afterwards that the
// ECU runs it.
class EcuProgramPGM : public EcuUploadFirmwareBase
{
public:
    explicit EcuProgramPGM(const ulvo::String& path);

protected:
    bool start() override;

private:
    bool fitsConnectedEcu();
    void onProgrammed(EcuError code);

    ulvo::String m_path;
};

// The recovery talks to the ECU's bootloader, which has no identity of the firmware to check.
class EcuVorlanRecoverECU : public EcuTransaction
{
public:
    // The options are the caller's and the link's business; the transaction only carries them.
    EcuVorlanRecoverECU(const ulvo::String& path, std::uint32_t recoveryOptions);

    std::uint32_t recoveryOptions() const { return m_recoveryOptions; }

protected:
    bool start() override;

private:
    void onRecovered(EcuError code);

    ulvo::String m_path;
    std::uint32_t m_recoveryOptions;
};

} // namespace ulvocom
