#include "ulvocom_ortsignature.h"

#include "ulvo_settings.h"
#include "ulvo_sha256.h"

#include <atomic>
#include <string>

namespace ulvocom
{

namespace
{

std::atomic<ulvo::ISettings*> ortKeySettings{nullptr};

constexpr const char* kSignatureKeyKey = "ecu/ort_signature_key";
constexpr const char* kDefaultSignatureKey = "5D1A93C47E0B28F6A3C9104E7B52D86F";

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseKey(const std::string& text, OrtSignatureKey& key)
{
    if (text.size() != key.size() * 2)
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
    {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        key[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

} // namespace

void setOrtKeySettings(ulvo::ISettings* settings)
{
    ortKeySettings.store(settings);
}

OrtSignatureKey defaultOrtSignatureKey()
{
    OrtSignatureKey key{};
    parseKey(kDefaultSignatureKey, key);
    return key;
}

OrtSignatureKey ortSignatureKey()
{
    ulvo::ISettings* settings = ortKeySettings.load();
    if (!settings)
        return defaultOrtSignatureKey();
    const ulvo::String text =
        settings->valueForKey(kSignatureKeyKey, ulvo::Variant(ulvo::String(kDefaultSignatureKey))).toString();
    OrtSignatureKey key{};
    return parseKey(ulvo::toUtf8(text), key) ? key : defaultOrtSignatureKey();
}

std::vector<std::uint8_t> ortSignature(std::span<const std::uint8_t> file, const OrtSignatureKey& key)
{
    if (file.size() < 96)
        return {};
    const ulvo::hash::HmacSha256 mac(key.data(), key.size());
    ulvo::hash::Sha256 inner = mac.start();
    inner.update(file.data(), 64);
    inner.update(file.data() + 96, file.size() - 96);
    std::vector<std::uint8_t> digest(ulvo::hash::Sha256::kDigestSize);
    mac.finish(inner, digest.data());
    return digest;
}

} // namespace ulvocom
