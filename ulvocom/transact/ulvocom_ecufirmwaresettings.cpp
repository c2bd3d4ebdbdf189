#include "ulvocom_ecufirmwaresettings.h"

#include "ulvo_settings.h"

#include <atomic>
#include <limits>

namespace ulvocom
{
namespace
{
std::atomic<ulvo::ISettings*> firmwareSettingsSource{nullptr};

template <typename T>
T storedCode(ulvo::ISettings& settings, const wchar_t* key, T fallback)
{
    const std::int64_t value = settings.valueForKey(key, ulvo::Variant(std::int64_t(fallback))).toInt64();
    if (value < 0 || std::uint64_t(value) > std::numeric_limits<T>::max())
        return fallback;
    return T(value);
}
} // namespace

void setEcuFirmwareSettingsSource(ulvo::ISettings* settings)
{
    firmwareSettingsSource.store(settings);
}

EcuFirmwareSettings ecuFirmwareSettings()
{
    EcuFirmwareSettings result;
    ulvo::ISettings* settings = firmwareSettingsSource.load();
    if (!settings)
        return result;
    result.ispEnableCode = storedCode(*settings, L"ecu/isp_enable_code", result.ispEnableCode);
    result.bootloaderEntryCode = storedCode(*settings, L"ecu/bootloader_entry_code", result.bootloaderEntryCode);
    result.testOutputCode = storedCode(*settings, L"ecu/test_output_code", result.testOutputCode);
    result.allowStressTest = settings->valueForKey(L"allow_ecu_stress_test", ulvo::Variant(false)).toBool();
    return result;
}

} // namespace ulvocom
