#include "sdb_attribute.h"

#include "sdb_number.h"

#include <cmath>

namespace sdb
{

namespace
{

bool isSdbBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isSdbDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view skipSdbBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSdbBlank(text[i]))
        ++i;
    return text.substr(i);
}

double convertSdbReal(std::string_view text)
{
    text = skipSdbBlanks(text);
    std::size_t length = 0;
    while (length < text.size() && isRealRunChar(text[length]))
        ++length;
    return convertCReal(text.substr(0, length));
}

// Optional sign and decimal digits; `digits` tells whether any were there.
std::int64_t convertSdbInteger(std::string_view text, bool& digits)
{
    text = skipSdbBlanks(text);
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint64_t value = 0;
    digits = false;
    for (; i < text.size() && isSdbDigit(text[i]); ++i, digits = true)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

} // namespace

std::int64_t AttributeValue::truncated() const
{
    if (kind == Float)
        return std::isfinite(real) && std::fabs(real) < 9.2e18 ? static_cast<std::int64_t>(real) : 0;
    return kind == String ? 0 : integer;
}

AttributeDefinition::AttributeDefinition(std::string name, int objectKind, int valueKind)
    : m_name(std::move(name)), m_objectKind(objectKind)
{
    m_defaultValue.kind = valueKind;
}

AttributeValue AttributeDefinition::convert(std::string_view text) const
{
    AttributeValue value;
    bool digits = false;
    switch (m_defaultValue.kind)
    {
    case AttributeValue::Float:
        value.kind = AttributeValue::Float;
        value.real = convertSdbReal(text);
        return value;
    case AttributeValue::Integer:
        value.integer = convertSdbInteger(text, digits);
        return value;
    case AttributeValue::Enumeration:
    {
        const auto index = static_cast<std::int32_t>(convertSdbInteger(text, digits));
        if (digits && index >= 0 && static_cast<std::size_t>(index) < m_enumTexts.size())
        {
            value.kind = AttributeValue::Enumeration;
            value.text = m_enumTexts[static_cast<std::size_t>(index)];
            value.integer = index;
            return value;
        }
        break;
    }
    default:
        break;
    }
    value.kind = AttributeValue::String;
    value.text = text;
    return value;
}

void AttributeList::set(const AttributeDefinition* definition, AttributeValue value)
{
    for (auto& entry : m_entries)
        if (entry.first == definition)
        {
            entry.second = std::move(value);
            return;
        }
    m_entries.emplace_back(definition, std::move(value));
}

const AttributeValue* AttributeList::find(std::string_view name) const
{
    for (const auto& entry : m_entries)
        if (entry.first->name() == name)
            return &entry.second;
    return nullptr;
}

} // namespace sdb
