/*
 * Connects pieces of program state to keys of a settings store: loading pulls the stored value and
 * pushes it through setValue, saving takes getValue and stores it. The lambda variant forwards
 * both to callables, and the list functions run the properties in list order, where an exception
 * ends the run.
 */
#include "ulvo_settingsproperty.h"

#include "ulvo_settings.h"

#include <utility>

namespace ulvo
{

SettingsProperty::SettingsProperty(const String& key) : m_key(key)
{
    // load tests for Null alone; an Empty default would pass that test and reach setValue for a
    // missing key.
    m_default.setNull();
}

SettingsProperty::~SettingsProperty() = default;

void SettingsProperty::load(ISettings& settings)
{
    const Variant stored = settings.valueForKey(m_key, m_default);
    if (stored.kind() != Variant::Kind::Null)
        setValue(stored);
}

void SettingsProperty::save(ISettings& settings)
{
    // A null state removes the key from the store, so the next load leaves the state untouched.
    settings.setValueForKey(m_key, getValue());
}

SettingsPropertyLambda::SettingsPropertyLambda(const String& key, Getter getter, Setter setter)
    : SettingsProperty(key), m_getter(std::move(getter)), m_setter(std::move(setter))
{
}

void SettingsPropertyLambda::setValue(const Variant& value)
{
    m_setter(value);
}

Variant SettingsPropertyLambda::getValue()
{
    return m_getter();
}

void addSettingsProperty(SettingsProperties& list, std::shared_ptr<SettingsProperty> property)
{
    list.push_back(std::move(property));
}

void makeLambdaSettingsProperty(SettingsProperties& list, const String& key,
                                SettingsPropertyLambda::Getter getter, SettingsPropertyLambda::Setter setter)
{
    list.push_back(std::make_shared<SettingsPropertyLambda>(key, std::move(getter), std::move(setter)));
}

void loadSettingsProperties(const SettingsProperties& list, ISettings& settings)
{
    for (const auto& property : list)
        property->load(settings);
}

void saveSettingsProperties(const SettingsProperties& list, ISettings& settings)
{
    for (const auto& property : list)
        property->save(settings);
}

} // namespace ulvo
