#pragma once
// Number fields of the logger pages read without the locale GTK set, the CAN speed lists of the
// logger pages, and the names of new sensors.
#include "setup_numbertext.h"

#include "ulvo_string.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ryn
{

// Sets a page's updating flag for a scope and gives it back its value, also when leaving by an
// exception.
class FlagScope
{
public:
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

// A whole text of decimal digits; nothing for an empty text, a sign, blanks or other characters.
std::optional<std::uint64_t> parseDecimalDigits(const ulvo::String& text);
// A 16-bit field from a free decimal edit: empty reads 0 and anything larger stops at 65535
// rather than wrapping.
std::uint16_t clampedDecimal16(const ulvo::String& text);

struct CanBusSpeed
{
    const wchar_t* name;
    std::uint16_t code;
};

// The comms page's presets of RK1, RK2, RK3 and VOREX3 ports; the last, "User (Advanced)" (0),
// stands for every other timing.
std::span<const CanBusSpeed> canBusSpeeds();
// The preset whose code equals the timing code, else the user entry.
const CanBusSpeed& canBusSpeedFor(std::uint16_t code);
// The RK99 page's lists: every speed with a "User" entry (0), and the two of legacy mode.
std::span<const CanBusSpeed> rk99CanSpeeds();
std::span<const CanBusSpeed> rk99LegacyCanSpeeds();
// The 160 kHz timing, which the RK99 flag byte marks.
constexpr std::uint16_t kRk99Code160k = 0xC425;

// The prefix followed by one more than the largest number read after the prefix in the names; a
// name whose rest is no number, or a negative one, does not count.
ulvo::String newSensorName(const ulvo::String& prefix, const std::vector<ulvo::String>& names);

} // namespace ryn
