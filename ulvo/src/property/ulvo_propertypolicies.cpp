/*
 * Turns property values into text and back, and fills the label tables that do the same for
 * enumerations. A Variant that holds text is parsed as text, and another kind is converted
 * directly. Writers and parsers have to agree on the notation, so a change to one side needs a
 * matching change to the other.
 */
#include "ulvo_propertypolicies.h"

#include "ulvo_stringconversion.h"
#include "ulvo_textconv.h"

#include <algorithm>

namespace ulvo
{
namespace
{

bool isTextVariant(const Variant& value)
{
    return value.kind() == Variant::Kind::String || value.kind() == Variant::Kind::Utf8String;
}

// The prefix integerPropertyText writes, so that a property's own text reads back.
String withoutBasePrefix(const String& text, int base)
{
    // Only the prefix of the given base is removed: 0x1F becomes 1F for base 16 but stays whole
    // for base 10.
    const String trimmedText = trimmed(text);
    if ((base == 16 && (startsWith(trimmedText, "0x") || startsWith(trimmedText, "0X"))) ||
        (base == 2 && (startsWith(trimmedText, "0b") || startsWith(trimmedText, "0B"))))
        return trimmedText.substr(2);
    return trimmedText;
}

std::uint64_t parseUnsignedInBase(const String& text, int base)
{
    return parseUInt64(withoutBasePrefix(text, base), nullptr, base);
}

} // namespace

String numberToText(std::uint64_t value, int base, int width, wchar_t fill)
{
    if (base != 2 && base != 8 && base != 10 && base != 16)
        return String("???");
    String text = String::number(static_cast<unsigned long long>(value), base).toUpperAscii();
    // Padding only lengthens: 255 in base 16 with width 8 gives 000000FF, while a text longer than
    // the width is kept whole.
    if (static_cast<int>(text.length()) < width)
        text = String(std::wstring(static_cast<std::size_t>(width) - text.length(), fill)) + text;
    return text;
}

String integerPropertyText(std::uint64_t value, int base)
{
    // Only the low 32 bits are written, so a signed -1, which arrives with all 64 bits set, gives
    // 0xFFFFFFFF.
    if (base == 16)
        return String("0x") + numberToText(static_cast<std::uint32_t>(value), 16, 8);
    if (base == 2)
        return String("0b") + numberToText(static_cast<std::uint32_t>(value), 2, 32);
    return numberToText(value, base);
}

std::optional<bool> BoolPropertyPolicy::parse(const String& text) const
{
    return toBool(text);
}

std::optional<bool> BoolPropertyPolicy::fromVariant(const Variant& value) const
{
    return isTextVariant(value) ? toBool(value.toString()) : value.toBool();
}

std::optional<bool> YesNoPolicy::parse(const String& text) const
{
    // The two words valueText writes are matched exactly, case included; other texts are left to
    // the base policy.
    if (text == "Yes")
        return true;
    if (text == "No")
        return false;
    return BoolPropertyPolicy::parse(text);
}

String UnsignedIntPolicy::valueText(std::uint64_t value) const
{
    return integerPropertyText(value, base);
}

std::optional<std::uint64_t> UnsignedIntPolicy::parse(const String& text) const
{
    return parseUnsignedInBase(text, base);
}

std::optional<std::uint64_t> UnsignedIntPolicy::fromVariant(const Variant& value) const
{
    return isTextVariant(value) ? parse(value.toString()) : static_cast<std::uint64_t>(value.toInt64());
}

String SignedIntPolicy::valueText(std::int64_t value) const
{
    if (base == 16 || base == 2 || value >= 0)
        return integerPropertyText(static_cast<std::uint64_t>(value), base);
    // Subtracting in unsigned arithmetic gives the magnitude without overflow, even for the
    // smallest value: -5 becomes 5 and is written as -5.
    return String("-") + numberToText(0 - static_cast<std::uint64_t>(value), base);
}

// In base 16, 0xFFFFFFFF is read as 4294967295 and narrowed through 32 bits to -1, which reverses
// valueText.
std::optional<std::int64_t> SignedIntPolicy::parse(const String& text) const
{
    // Hexadecimal and binary texts are the 32 bits of the value.
    if (base == 16 || base == 2)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(parseUnsignedInBase(text, base)));
    return parseInt64(trimmed(text), nullptr, base);
}

std::optional<std::int64_t> SignedIntPolicy::fromVariant(const Variant& value) const
{
    return isTextVariant(value) ? parse(value.toString()) : static_cast<std::int64_t>(value.toInt());
}

std::optional<std::int64_t> BoundedIntPolicy::parse(const String& text) const
{
    // With the default bounds, 70000 becomes 65535 and -3 becomes 0. The minimum must not exceed
    // the maximum, as std::clamp requires.
    return std::clamp<std::int64_t>(parseInt64(trimmed(text), nullptr, -1), minimum, maximum);
}

std::optional<std::int64_t> BoundedIntPolicy::fromVariant(const Variant& value) const
{
    if (isTextVariant(value))
        return parse(value.toString());
    return std::clamp<std::int64_t>(value.toInt64(), minimum, maximum);
}

} // namespace ulvo

// EnumLabelTable::instance finds this overload through the enumeration's namespace, so it has to
// stay in the global one, like the enumeration.
void fillEnumLabels(ulvo::EnumLabelTable<EthernetToasterMode>& table)
{
    table.setFallback(EthernetToasterLinkLocalOnly);
    table.add("Link Local Only", EthernetToasterLinkLocalOnly);
    table.add("All IP Addresses", EthernetToasterAllIpAddresses);
}

void fillEnumLabels(ulvo::EnumLabelTable<ColourMode>& table)
{
    table.setFallback(ColourModeDefault);
    table.add("Default", ColourModeDefault);
    table.add("None", ColourModeNone);
    table.add("Gradient", ColourModeGradient);
}

// The order of these calls does not reach the editor: items() goes by value and lists Preferred
// second, before None and Auto.
void fillEnumLabels(ulvo::EnumLabelTable<RangeMode>& table)
{
    table.setFallback(RangeModeDefault);
    table.add("Default", RangeModeDefault);
    table.add("None", RangeModeNone);
    table.add("Auto", RangeModeAuto);
    table.add("Preferred", RangeModePreferred);
    table.add("Fixed", RangeModeFixed);
    table.add("User", RangeModeUser);
}

void fillEnumLabels(ulvo::EnumLabelTable<EraseLogMode>& table)
{
    // An unknown label reads as the fallback, so after a label is renamed, texts with the old
    // wording give this value.
    table.setFallback(EraseLogAlwaysAsk);
    table.add("Always Ask", EraseLogAlwaysAsk);
    table.add("Always Erase", EraseLogAlwaysErase);
    table.add("Always Keep", EraseLogAlwaysKeep);
}

namespace ulvo
{

void fillEnumLabels(EnumLabelTable<YesNoDefault>& table)
{
    table.setFallback(YesNoDefaultDefault);
    table.add("Default", YesNoDefaultDefault);
    table.add("Yes", YesNoDefaultYes);
    table.add("No", YesNoDefaultNo);
}

} // namespace ulvo
