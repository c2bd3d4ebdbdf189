#pragma once
// How a window keeps its state between runs: a key of a settings store paired with a way to read
// the current state as a value and to apply a stored one. Windows keep a list of them, load it
// once their controls exist and save it while those still exist.
#include "ulvo_string.h"
#include "ulvo_variant.h"

#include <functional>
#include <memory>
#include <vector>

namespace ulvo
{

class ISettings;

class SettingsProperty
{
public:
    explicit SettingsProperty(const String& key);
    virtual ~SettingsProperty();
    SettingsProperty(const SettingsProperty&) = delete;
    SettingsProperty& operator=(const SettingsProperty&) = delete;

    // Applies a stored value.
    virtual void setValue(const Variant& value) = 0;
    // The current state.
    virtual Variant getValue() = 0;

    const String& key() const { return m_key; }

    // Applies the stored value unless it is null, so a missing key changes nothing.
    void load(ISettings& settings);
    void save(ISettings& settings);

private:
    String m_key;
    // Null: what the store answers for a missing key.
    Variant m_default;
};

class SettingsPropertyLambda : public SettingsProperty
{
public:
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;

    // Calling an empty getter or setter throws std::bad_function_call.
    SettingsPropertyLambda(const String& key, Getter getter, Setter setter);

    void setValue(const Variant& value) override;
    Variant getValue() override;

private:
    Getter m_getter;
    Setter m_setter;
};

// The properties of one window, in the order it made them.
using SettingsProperties = std::vector<std::shared_ptr<SettingsProperty>>;

void addSettingsProperty(SettingsProperties& list, std::shared_ptr<SettingsProperty> property);
// Makes a SettingsPropertyLambda and appends it.
void makeLambdaSettingsProperty(SettingsProperties& list, const String& key,
                                SettingsPropertyLambda::Getter getter, SettingsPropertyLambda::Setter setter);
void loadSettingsProperties(const SettingsProperties& list, ISettings& settings);
void saveSettingsProperties(const SettingsProperties& list, ISettings& settings);

} // namespace ulvo
