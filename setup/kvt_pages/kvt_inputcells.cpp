/*
 * Converts between the packed bits of an input and what the cells show: flags, source byte and
 * configuration word go in, texts and numbers come out. The functions keep no state. Those that
 * change a word return the new word and leave storing it to the caller.
 */
#include "kvt_inputcells.h"

#include "ulvo_stringarg.h"

#include <array>

namespace ryn
{

namespace
{

// Indexed by the stored three-bit code, so code 3 means 10 pulses.
constexpr std::array<int, 8> kPulseCounts = {1, 2, 5, 10, 20, 50, 100, 200};
constexpr std::uint32_t kMetresMask = 0xFFu << 8;
constexpr std::uint32_t kPulseCodeMask = 0x7u << 5;

} // namespace

bool hasSwitchablePullUp(const LogChannelInfo& input)
{
    return input.flags.sourceFlag12 != 0;
}

bool hasWiringChoice(const LogChannelInfo& input)
{
    return input.flags.sourceFlag13 != 0;
}

ulvo::String pullUpModeText(const LogChannelInfo& input)
{
    // The pull-up flag is tested first, so an input with both flags gets the empty text.
    if (hasSwitchablePullUp(input))
        return ulvo::String();
    if (!hasWiringChoice(input))
        return ulvo::translate("-");
    return input.sourceByte == kSingleEnded ? ulvo::translate("S/E") : ulvo::translate("Diff");
}

ulvo::String speedTypeText(std::int32_t typeCode)
{
    switch (typeCode)
    {
    case 6:
        return ulvo::translate("Frequency");
    case 7:
        return ulvo::translate("Switched");
    case 8:
        return ulvo::translate("Pulse Width");
    case 9:
        return ulvo::translate("PWM %");
    default:
        return ulvo::translate("-");
    }
}

double metresPerPulse(std::uint32_t word)
{
    return static_cast<double>((word >> 8) & 0xFFu) / 256.0;
}

ulvo::String metresPerPulseText(std::uint32_t word)
{
    ulvo::String text;
    text.setNum(metresPerPulse(word), 'f', 3);
    return text;
}

std::uint32_t withMetresPerPulse(std::uint32_t word, double metres)
{
    // 0.3 metre gives 76.8 steps, stored as 76 and shown again as 0.297. Negative values and NaN
    // fail both tests and store 0. The limits come before the cast because converting an
    // out-of-range double is undefined.
    const double steps = metres * 256.0;
    std::uint32_t count = 0;
    if (steps > 255.0)
        count = 255;
    else if (steps > 0.0)
        count = static_cast<std::uint32_t>(steps);
    return (word & ~kMetresMask) | (count << 8);
}

unsigned pulseCountCode(std::uint32_t word)
{
    return (word & kPulseCodeMask) >> 5;
}

std::uint32_t withPulseCountCode(std::uint32_t word, unsigned code)
{
    return (word & ~kPulseCodeMask) | ((code & 0x7u) << 5);
}

int pulseCountOf(unsigned code)
{
    // The mask keeps the index inside the table: code 9 reads entry 1.
    return kPulseCounts[code & 0x7u];
}

std::uint8_t rk3InputKind(const LogChannelInfo& input)
{
    return static_cast<std::uint8_t>(input.sourceByte & 0x0C);
}

bool rk3HasModeChoice(const LogChannelInfo& input)
{
    if (input.sourceKind == kStatusTypeCode)
        return false;
    const std::uint8_t kind = rk3InputKind(input);
    return kind == kRk3KindSpeed || kind == kRk3KindThermocouple;
}

bool rk3HasPullUp(const LogChannelInfo& input)
{
    return input.sourceKind != kStatusTypeCode && rk3InputKind(input) == kRk3KindSpeed;
}

std::uint8_t rk3ModeBit(const LogChannelInfo& input)
{
    // Bit 0 is the pull-up for kind 0, so the speed mode needs bit 1.
    return rk3InputKind(input) == kRk3KindSpeed ? 0x02 : 0x01;
}

ulvo::String rk3ModeText(const LogChannelInfo& input)
{
    if (!rk3HasModeChoice(input))
        return ulvo::String();
    if ((input.sourceByte & rk3ModeBit(input)) == 0)
        return ulvo::translate("Analogue");
    return rk3InputKind(input) == kRk3KindSpeed ? ulvo::translate("Speed") : ulvo::translate("Thermocouple");
}

} // namespace ryn
