#pragma once
// Attribute definitions and values of a CAN signal database.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdb
{

struct AttributeValue
{
    enum Kind : int
    {
        Integer = 0,
        Float = 1,
        String = 2,
        Enumeration = 3,
    };

    int kind = Integer;
    std::string text;
    // The 64-bit number: `integer` for kinds 0 and 3 (the enumeration index), `real` for kind 1.
    std::int64_t integer = 0;
    double real = 0.0;

    // The number as an integer, a float truncated toward zero; 0 for a string.
    std::int64_t truncated() const;
};

struct AttributeRange
{
    int kind = AttributeValue::Integer;
    std::int64_t integerMinimum = 0;
    std::int64_t integerMaximum = 0;
    double realMinimum = 0.0;
    double realMaximum = 0.0;
};

class AttributeDefinition
{
public:
    enum ObjectKind : int
    {
        DatabaseObject = 0,
        SignalObject = 2,
        FrameObject = 3,
        NodeObject = 4,
    };

    AttributeDefinition(std::string name, int objectKind, int valueKind);

    const std::string& name() const { return m_name; }
    int objectKind() const { return m_objectKind; }
    const AttributeValue& defaultValue() const { return m_defaultValue; }
    void setDefaultValue(AttributeValue value) { m_defaultValue = std::move(value); }
    const AttributeRange& range() const { return m_range; }
    void setRange(const AttributeRange& range) { m_range = range; }
    const std::vector<std::string>& enumTexts() const { return m_enumTexts; }
    void setEnumTexts(std::vector<std::string> texts) { m_enumTexts = std::move(texts); }

    // Reads a value text by the kind of the default value, the definition's working type.
    AttributeValue convert(std::string_view text) const;

private:
    std::string m_name;
    int m_objectKind;
    AttributeValue m_defaultValue;
    AttributeRange m_range;
    std::vector<std::string> m_enumTexts;
};

class AttributeList
{
public:
    using Entry = std::pair<const AttributeDefinition*, AttributeValue>;

    // Replaces the value of the same definition object, else appends.
    void set(const AttributeDefinition* definition, AttributeValue value);
    const AttributeValue* find(std::string_view name) const;
    std::size_t count() const { return m_entries.size(); }
    const Entry& entry(std::size_t index) const { return m_entries[index]; }

private:
    std::vector<Entry> m_entries;
};

} // namespace sdb
