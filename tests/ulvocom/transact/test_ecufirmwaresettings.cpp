#include "ulvocom_ecufirmwaresettings.h"

#include "ulvo_settings.h"

#include <gtest/gtest.h>

// Stored codes replace the defaults only when they fit the code's width.
TEST(EcuFirmwareSettings, StoredCodesHoldWhenTheyFitAndDefaultsOtherwise)
{
    ulvocom::setEcuFirmwareSettingsSource(nullptr);
    const ulvocom::EcuFirmwareSettings defaults = ulvocom::ecuFirmwareSettings();
    EXPECT_EQ(defaults.ispEnableCode, 1);
    EXPECT_FALSE(defaults.allowStressTest);

    ulvo::Settings settings;
    settings.setSavingEnabled(false);
    settings.setValueForKey(L"ecu/isp_enable_code", ulvo::Variant(std::int64_t(0xA5)));
    settings.setValueForKey(L"ecu/bootloader_entry_code", ulvo::Variant(std::int64_t(256)));
    settings.setValueForKey(L"ecu/test_output_code", ulvo::Variant(std::int64_t(-3)));
    settings.setValueForKey(L"allow_ecu_stress_test", ulvo::Variant(true));
    ulvocom::setEcuFirmwareSettingsSource(&settings);
    const ulvocom::EcuFirmwareSettings stored = ulvocom::ecuFirmwareSettings();
    ulvocom::setEcuFirmwareSettingsSource(nullptr);

    EXPECT_EQ(stored.ispEnableCode, 0xA5);
    EXPECT_EQ(stored.bootloaderEntryCode, defaults.bootloaderEntryCode);
    EXPECT_EQ(stored.testOutputCode, defaults.testOutputCode);
    EXPECT_TRUE(stored.allowStressTest);
}
