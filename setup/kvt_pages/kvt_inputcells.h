#pragma once
// The texts and stored values of the fixed input pages' cells: pull-ups and wiring modes of
// analogue inputs, the signal type, distance per pulse and pulse count of speed inputs, and the
// mode and pull-up bits of the analogue inputs of the RK3 loggers.
#include "log_channelinfo.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

// Analogue inputs: flag bit 12 offers a switchable pull-up, bit 13 a choice of wiring.
bool hasSwitchablePullUp(const LogChannelInfo& input);
bool hasWiringChoice(const LogChannelInfo& input);
// Empty for a pull-up input (the cell shows a check box), "-" without either choice.
ulvo::String pullUpModeText(const LogChannelInfo& input);
// Byte 1 is single-ended; anything else differential.
constexpr std::uint8_t kDifferential = 0;
constexpr std::uint8_t kSingleEnded = 1;

// Speed inputs: the signal type by input type code 6 to 9, "-" for any other.
ulvo::String speedTypeText(std::int32_t typeCode);
// Bits 8 to 15 of the configuration word count 1/256 metre.
double metresPerPulse(std::uint32_t word);
ulvo::String metresPerPulseText(std::uint32_t word);
// Clamped to 0..255/256 metre, truncated to the step below; the other bits stay.
std::uint32_t withMetresPerPulse(std::uint32_t word, double metres);
// Bits 5 to 7 of the configuration word choose one of eight pulse counts.
unsigned pulseCountCode(std::uint32_t word);
std::uint32_t withPulseCountCode(std::uint32_t word, unsigned code);
// 1, 2, 5 ... 200 for the codes 0 to 7.
int pulseCountOf(unsigned code);

// RK3 internal/analogue inputs: bits 2 and 3 of the pull-up/mode byte tell the kind of input.
constexpr std::uint8_t kRk3KindSpeed = 0;
constexpr std::uint8_t kRk3KindThermocouple = 4;
constexpr std::int32_t kStatusTypeCode = 6;
std::uint8_t rk3InputKind(const LogChannelInfo& input);
// False for the status channel and the inputs without choices.
bool rk3HasModeChoice(const LogChannelInfo& input);
bool rk3HasPullUp(const LogChannelInfo& input);
ulvo::String rk3ModeText(const LogChannelInfo& input);
// The bit a mode box writes: bit 1 (speed) for kind 0, bit 0 (thermocouple) for kind 4.
std::uint8_t rk3ModeBit(const LogChannelInfo& input);

} // namespace ryn
