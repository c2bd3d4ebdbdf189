#pragma once
// Values the ECU firmware defines and checks, kept as settings of the ECU connection so that a
// firmware with other codes needs no new program; the simulated ECU reads the same settings.
#include <cstdint>

namespace ulvo
{
class ISettings;
}

namespace ulvocom
{

struct EcuFirmwareSettings
{
    // Written to "isp enable code" before programming.
    std::uint8_t ispEnableCode = 1;
    // Written to the co-processor's reset item to restart it into its bootloader.
    std::uint8_t bootloaderEntryCode = 1;
    // Written to "TEST Out CODE" by the output test.
    std::uint32_t testOutputCode = 1;
    // Developer setting "allow_ecu_stress_test": the stress test runs on real ports only with it.
    bool allowStressTest = false;
};

// Read at each use; without settings (or with a value out of range) the defaults above hold.
void setEcuFirmwareSettingsSource(ulvo::ISettings* settings);
EcuFirmwareSettings ecuFirmwareSettings();

} // namespace ulvocom
