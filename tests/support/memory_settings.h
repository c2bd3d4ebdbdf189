#pragma once
// A settings store in memory that records the defaults it is asked with, for tests of what is
// saved and loaded through settings properties.
#include "ulvo_settings.h"

#include <map>
#include <vector>

namespace ulvo::testing
{

class MemorySettingsStore : public ISettings
{
public:
    bool setValueForKey(const String& key, const Variant& value) override
    {
        values[key] = value;
        return true;
    }
    Variant valueForKey(const String& key, const Variant& defaultValue) override
    {
        defaultKinds.push_back(defaultValue.kind());
        const auto found = values.find(key);
        return found != values.end() ? found->second : defaultValue;
    }
    void clearValueForKey(const String& key) override { values.erase(key); }

    std::map<String, Variant> values;
    std::vector<Variant::Kind> defaultKinds;
};

} // namespace ulvo::testing
