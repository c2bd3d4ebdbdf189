#include "log_storagekeys.h"

#include "ulvo_settings.h"
#include "ulvo_sha1.h"

#include <atomic>
#include <cstdio>

namespace ryn::vmf
{

namespace
{

std::atomic<ulvo::ISettings*> vmfKeySettings{nullptr};

constexpr const char* kPasswordTextsKey = "vmf/password_texts";
constexpr const char* kCalibrationKeyKey = "vmf/calibration_key";
// Two braced identifiers, 38 characters each, joined.
constexpr const char* kDefaultPasswordTexts =
    "{8E3F6A21-4C7B-4D19-9A05-2B6E8F1C3D47}{D04B72E9-13A6-4F8C-B5E2-6C9A0F7D8B13}";
constexpr const char* kDefaultCalibrationKey = "{5B1CE0A4-7D92-4F63-B8A1-3C6E9F2D0B57}";

std::string vmfSettingText(const char* key, const char* fallback)
{
    ulvo::ISettings* settings = vmfKeySettings.load();
    if (!settings)
        return fallback;
    const ulvo::String text = settings->valueForKey(key, ulvo::Variant(ulvo::String(fallback))).toString();
    return text.empty() ? std::string(fallback) : std::string(text.utf8_str());
}

} // namespace

void setKeySettings(ulvo::ISettings* settings)
{
    vmfKeySettings.store(settings);
}

const std::string& documentPassword()
{
    static const std::string password = []
    {
        const std::string texts = vmfSettingText(kPasswordTextsKey, kDefaultPasswordTexts);
        std::uint8_t digest[ulvo::hash::Sha1::kDigestSize];
        ulvo::hash::sha1(texts.data(), texts.size(), digest);
        std::string hex;
        char pair[3];
        for (std::uint8_t byte : digest)
        {
            std::snprintf(pair, sizeof pair, "%02X", byte);
            hex += pair;
        }
        return hex;
    }();
    return password;
}

const std::string& calibrationKey()
{
    static const std::string key = vmfSettingText(kCalibrationKeyKey, kDefaultCalibrationKey);
    return key;
}

} // namespace ryn::vmf
