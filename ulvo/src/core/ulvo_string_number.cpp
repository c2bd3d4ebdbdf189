#include "ulvo_string.h"
#include "ulvo_stringconversion.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ulvo
{
namespace
{

// At most `limit` binary digits; white space ends them early, but every digit keeps the place it
// has in the first min(length, limit) characters.
template<class T>
bool readBinary(const String& text, std::size_t limit, T& value)
{
    const wchar_t* c = text.wc_str();
    const std::size_t n = std::min(text.length(), limit);
    bool good = true;
    unsigned long long bits = 0;
    std::size_t i = 0;
    for (; i < n && !detail::isAsciiSpace(c[i]); ++i)
    {
        if (c[i] == L'1')
            bits |= 1ull << (n - 1 - i);
        else if (c[i] != L'0')
            good = false;
    }
    value = static_cast<T>(bits);
    // White space before any digit is no number, not zero.
    return good && i > 0;
}

template<class T>
T toInteger(const String& text, bool* ok, int base, std::size_t binaryLimit, const char* typeName)
{
    if (text.empty())
        return 0;
    const String digits = base == -1 ? splitNumberPrefix(text, base) : text;
    if (base != 2 && base != 8 && base != 10 && base != 16)
    {
        if (!ok)
            throw BadStringConversion::unknownBase(base, text);
        *ok = false;
        return 0;
    }
    T value = 0;
    const bool good =
        base == 2 ? readBinary(digits, binaryLimit, value) : detail::readNumber(digits, base, value);
    if (ok)
        *ok = good;
    else if (!good)
        throw BadStringConversion::converting(text, typeName);
    return value;
}

template<class T>
T toReal(const String& text, bool* ok, const char* typeName)
{
    if (text.empty())
        return 0;
    T value = 0;
    const bool good = detail::readNumber(text, value);
    if (ok)
        *ok = good;
    else if (!good)
        throw BadStringConversion::converting(text, typeName);
    return value;
}

constexpr std::uint32_t kDeBruijn = 0x077CB531;

constexpr std::array<int, 32> makeBitPositions()
{
    std::array<int, 32> table{};
    for (int bit = 0; bit < 32; ++bit)
        table[static_cast<std::uint32_t>(kDeBruijn << bit) >> 27] = bit;
    return table;
}

constexpr std::array<int, 32> kBitPositions = makeBitPositions();

int floorLog2(std::uint32_t x)
{
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    const std::uint32_t highest = (x >> 1) + 1;
    return kBitPositions[static_cast<std::uint32_t>(highest * kDeBruijn) >> 27];
}

} // namespace

int String::toInt(bool* ok, int base) const
{
    return toInteger<int>(*this, ok, base, 31, "int");
}

long long String::toInt64(bool* ok, int base) const
{
    return toInteger<long long>(*this, ok, base, 63, "long long");
}

unsigned long long String::toUInt64(bool* ok, int base) const
{
    return toInteger<unsigned long long>(*this, ok, base, 64, "unsigned long long");
}

float String::toFloat(bool* ok) const
{
    return toReal<float>(*this, ok, "float");
}

double String::toDouble(bool* ok) const
{
    return toReal<double>(*this, ok, "double");
}

int FloorLog2(unsigned long long value)
{
    if (value >> 32)
        return 32 + floorLog2(static_cast<std::uint32_t>(value >> 32));
    return floorLog2(static_cast<std::uint32_t>(value));
}

} // namespace ulvo
