#pragma once
// The text of a CAN database signal in a KVT setup: the words of the message it occupies, its
// one-line CAN signal description and the maths script that decodes it from the logged raw words.
#include "sdb_database.h"

#include <array>
#include <cstddef>
#include <string>

namespace ryn
{

// A logged message is four 16-bit words; word i holds payload bytes 2i and 2i+1.
struct CanWordUsage
{
    std::array<bool, 4> words{};
    bool any = false;
};

// Whether the signal has a length of 1 to 64 bits, all of them in payload bytes 0 to 7; other
// signals would shift by 64 or more, or by a negative count.
bool signalFitsPayloadWords(const sdb::SignalSpec& spec);
// No word is used by a signal that does not fit the payload words.
CanWordUsage signalWordUsage(const sdb::SignalSpec& spec);
bool signalFitsOneWord(const sdb::SignalSpec& spec);

// "256,0|16@1+ (0.25,0)" and a line feed, the identifier as written in DBC.
std::string formatDbcSignal(const sdb::Signal& signal);
// Eight decimals when they read back as the same number, else the shortest text that does, so
// that a tiny factor never becomes zero.
std::string formatCanScaleTerm(double value);

// The names of the frame's raw word outputs; an empty name means the word is not logged.
using CanRawWordNames = std::array<std::string, 4>;
std::string canDecodeExpression(const sdb::SignalSpec& spec, const CanRawWordNames& rawWords);
// "#!CANSPEC:", the signal's description line and the decode expression, with no final line feed.
std::string canSpecScript(const sdb::Signal& signal, const CanRawWordNames& rawWords);

// The setup-wide channel the decode functions read the logger's byte order of each word from.
inline constexpr const char* kLogEswapChannel = "log_eswap";
std::string logEswapScript(bool littleEndianWords);

// The names an enumerated signal's maths channel and text-table sensor take.
std::string canMathsChannelName(const sdb::SignalSpec& spec);
std::string canEnumSensorName(const std::string& outputName);

} // namespace ryn
