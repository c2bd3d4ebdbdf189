#pragma once
// Reading and writing the plain values of a storage item for the scaling types.
#include "ulvocom_var.h"

#include "ulvo_brindleitem.h"

#include <cmath>
#include <cstdint>

namespace ulvocom::brindle
{

inline constexpr std::uint16_t kTidEntry = 108;
inline constexpr std::uint16_t kVidRaw16 = 1025;
inline constexpr std::uint16_t kVidRawReal = 1026;
inline constexpr std::uint16_t kVidText = 1027;
inline constexpr std::uint16_t kVidReal = 1031;

// A value counts as absent unless the item returns exactly its size.
template<class T>
bool read(BL5_Item item, std::uint16_t vid, T& value)
{
    T read{};
    if (BL5_getValue(item, vid, &read, sizeof read) != static_cast<int>(sizeof read))
        return false;
    value = read;
    return true;
}

template<class T>
T readOr(BL5_Item item, std::uint16_t vid, T fallback)
{
    read(item, vid, fallback);
    return fallback;
}

template<class T>
void write(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

inline ulvo::String readText(BL5_Item item, std::uint16_t vid)
{
    ulvo::String text;
    Brindle5::Item::readUtf16(item, vid, text);
    return text;
}

inline void writeText(BL5_Item item, std::uint16_t vid, const ulvo::String& text)
{
    BL5_setUtf16(item, vid, Brindle5::toUtf16(text).c_str());
}

inline void writeTextOrDelete(BL5_Item item, std::uint16_t vid, const ulvo::String& text)
{
    if (text.empty())
        BL5_deleteValue(item, vid);
    else
        writeText(item, vid, text);
}

// The 16-bit form of a value: its whole part (reals truncated toward zero), low 16 bits kept;
// a real beyond the 64-bit range gives 0 rather than an undefined conversion.
inline std::uint16_t low16(const Var& value)
{
    if (!value.isFloating())
        return static_cast<std::uint16_t>(value.payload());
    const double real = value.toDouble();
    if (!(std::fabs(real) < 9.2e18))
        return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(real));
}

} // namespace ulvocom::brindle
