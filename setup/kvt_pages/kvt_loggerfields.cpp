/*
 * Supplies the logger pages with digit parsing, CAN speed tables and names for new sensors. The
 * functions keep no state, and the spans and references they return point into constant tables
 * that live as long as the program. A speed code of 0 marks the entry for a manually entered
 * timing.
 */
#include "kvt_loggerfields.h"

#include "ulvo_stringconversion.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ryn
{
namespace
{

// The user entry must stay last, because canBusSpeedFor returns the last element for codes it does
// not find.
constexpr std::array<CanBusSpeed, 6> kCanBusSpeeds = {{{L"1 MHz", 0x4543},
                                                       {L"500 kHz", 0x4547},
                                                       {L"250 kHz", 0x454F},
                                                       {L"160 kHz", 0x6B4E},
                                                       {L"125 kHz", 0x8004},
                                                       {L"User (Advanced)", 0x0000}}};

constexpr std::array<CanBusSpeed, 5> kRk99CanSpeeds = {{{L"1 MHz", 0x4014},
                                                        {L"500 kHz", 0x4114},
                                                        {L"250 kHz", 0x4314},
                                                        {L"160 kHz", kRk99Code160k},
                                                        {L"User", 0}}};

constexpr std::array<CanBusSpeed, 2> kRk99LegacyCanSpeeds = {
    {{L"1 MHz", 0x4014}, {L"160 kHz", kRk99Code160k}}};

} // namespace

std::optional<std::uint64_t> parseDecimalDigits(const ulvo::String& text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    // The loop goes on after the limit is reached, so a later character that is no digit still
    // rejects the text.
    for (const wchar_t c : text)
    {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - L'0');
        // Past 64 bits a number is only ever too large; keep the largest.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            value = std::numeric_limits<std::uint64_t>::max();
        else
            value = value * 10 + digit;
    }
    return value;
}

std::uint16_t clampedDecimal16(const ulvo::String& text)
{
    if (text.empty())
        return 0;
    const std::optional<std::uint64_t> value = parseDecimalDigits(text);
    if (!value)
        return 0;
    // "70000" gives 65535, while a text such as "12a" has already returned 0.
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(*value, 0xFFFF));
}

std::span<const CanBusSpeed> canBusSpeeds()
{
    return kCanBusSpeeds;
}

const CanBusSpeed& canBusSpeedFor(std::uint16_t code)
{
    for (const CanBusSpeed& speed : kCanBusSpeeds)
        if (speed.code == code)
            return speed;
    return kCanBusSpeeds.back();
}

std::span<const CanBusSpeed> rk99CanSpeeds()
{
    return kRk99CanSpeeds;
}

std::span<const CanBusSpeed> rk99LegacyCanSpeeds()
{
    return kRk99LegacyCanSpeeds;
}

// With the prefix "Sensor", the names "Sensor3", "Sensor12" and "SensorX" give "Sensor13": gaps
// are not filled. Without a matching name the result ends in 1.
ulvo::String newSensorName(const ulvo::String& prefix, const std::vector<ulvo::String>& names)
{
    // Wider than the parsed int, so adding one to the largest int does not overflow.
    long long largest = 0;
    for (const ulvo::String& name : names)
    {
        if (name.length() <= prefix.length() || name.compare(0, prefix.length(), prefix) != 0)
            continue;
        bool ok = false;
        const int number = ulvo::parseInteger(name.substr(prefix.length()), &ok, -1);
        if (ok && number >= largest)
            largest = number;
    }
    return prefix + ulvo::String::number(largest + 1);
}

} // namespace ryn
