#pragma once
// Settings that hand the definition-file signature a test key.
#include "ulvo_settings.h"

#include <map>

namespace orttest
{

inline constexpr const char* kTestKey = "00112233445566778899AABBCCDDEEFF";
inline constexpr const char* kOtherKey = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

class KeySettings : public ulvo::ISettings
{
public:
    bool setValueForKey(const ulvo::String& key, const ulvo::Variant& value) override
    {
        m_values[key] = value.toString();
        return true;
    }
    ulvo::Variant valueForKey(const ulvo::String& key, const ulvo::Variant& fallback) override
    {
        const auto found = m_values.find(key);
        return found == m_values.end() ? fallback : ulvo::Variant(found->second);
    }
    void clearValueForKey(const ulvo::String& key) override { m_values.erase(key); }

private:
    std::map<ulvo::String, ulvo::String> m_values;
};

} // namespace orttest
