#pragma once
// Typed value access on storage items for the VMF reader and writer.
#include "brindle5/bl5_vid.h"
#include "brindle5/brindle5.h"
#include "ulvo_brindleitem.h"
#include "ulvo_string.h"
#include "ulvo_uuid.h"

#include <cstdint>
#include <optional>

namespace ryn::vmf
{

template<class T>
std::optional<T> readValue(BL5_Item item, std::uint16_t vid)
{
    T value{};
    if (!item || BL5_getValue(item, vid, &value, sizeof value) != static_cast<int>(sizeof value))
        return std::nullopt;
    return value;
}

template<class T>
T valueOr(BL5_Item item, std::uint16_t vid, T fallback)
{
    return readValue<T>(item, vid).value_or(fallback);
}

template<class T>
void writeValue(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

inline bool hasValue(BL5_Item item, std::uint16_t vid)
{
    return item && BL5_valueHandle(item, vid) != nullptr;
}

inline ulvo::String readText(BL5_Item item, std::uint16_t vid)
{
    ulvo::String text;
    Brindle5::Item::readUtf16(item, vid, text);
    return text;
}

// Deletes the value for an empty text when `deleteEmpty`.
inline void writeText(BL5_Item item, std::uint16_t vid, const ulvo::String& text, bool deleteEmpty = false)
{
    if (deleteEmpty && text.empty())
        BL5_deleteValue(item, vid);
    else
        BL5_setUtf16(item, vid, Brindle5::toUtf16(text).c_str());
}

// Value 2005: 32 digits in memory order, or the hyphenated text; zero when absent.
ulvo::Uuid readIdentifier(BL5_Item item);
void writeIdentifier(BL5_Item item, const ulvo::Uuid& identifier);

// A time source's map into its type-250 item: scale and offset as fractions.
void writeTimeMap(BL5_Item item, std::int64_t scaleNumerator, std::int64_t scaleDenominator,
                  std::int64_t offsetNumerator, std::int64_t offsetDenominator);

// The byte order a byte mask stands for when no swizzle is stored.
std::int64_t swizzleFromMask(std::uint8_t mask);

} // namespace ryn::vmf
