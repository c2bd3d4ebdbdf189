#include "can_signalscript.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace ryn
{

namespace
{

// Where the signal's least significant bit lies when the payload is read as one big-endian
// 64-bit number; negative when the signal reaches past byte 7.
int motorolaLowBit(const sdb::SignalSpec& spec)
{
    const int start = spec.startBit;
    return (7 - start / 8) * 8 + start % 8 - spec.bitLength + 1;
}

// Bit k of the answer is payload bit k (bit k mod 8 of byte k div 8).
std::uint64_t payloadMask(const sdb::SignalSpec& spec)
{
    const std::uint64_t low =
        spec.bitLength == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << spec.bitLength) - 1;
    if (!spec.bigEndian())
        return low << spec.startBit;
    std::uint64_t bigEndian = low << motorolaLowBit(spec);
    std::uint64_t mask = 0;
    for (int byte = 0; byte < 8; ++byte, bigEndian >>= 8)
        mask = (mask << 8) | (bigEndian & 0xFF);
    return mask;
}

// complement() and combine() count widths modulo 32, arithmetic runs in doubles, and the decode
// functions give a 64-bit field as a signed integer already: a wider field has its high part
// extended and its low 32 bits put back beneath it.
std::string signExtended(const std::string& call, std::uint16_t length)
{
    if (length <= 32)
        return "complement(" + call + ", " + std::to_string(length) + ")";
    if (length == 64)
        return call;
    return "reinterpret_int(combine(complement(" + call + " >> 32, " + std::to_string(length - 32) + "), " +
           call + ", 32))";
}

// As "%.10g" writes it, whatever the process locale.
std::string generalNumber(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10);
    return std::string(text, written.ptr);
}

} // namespace

bool signalFitsPayloadWords(const sdb::SignalSpec& spec)
{
    if (spec.bitLength == 0 || spec.bitLength > 64 || spec.startBit >= 64)
        return false;
    if (spec.bigEndian())
        return motorolaLowBit(spec) >= 0;
    return spec.startBit + spec.bitLength <= 64;
}

CanWordUsage signalWordUsage(const sdb::SignalSpec& spec)
{
    CanWordUsage usage;
    if (!signalFitsPayloadWords(spec))
        return usage;
    const std::uint64_t mask = payloadMask(spec);
    for (std::size_t word = 0; word < 4; ++word)
    {
        usage.words[word] = ((mask >> (16 * word)) & 0xFFFF) != 0;
        usage.any = usage.any || usage.words[word];
    }
    return usage;
}

bool signalFitsOneWord(const sdb::SignalSpec& spec)
{
    const CanWordUsage usage = signalWordUsage(spec);
    int used = 0;
    for (const bool word : usage.words)
        used += word ? 1 : 0;
    return used == 1;
}

std::string formatDbcSignal(const sdb::Signal& signal)
{
    const sdb::SignalSpec& spec = signal.spec();
    const char* type = spec.valueType == 1 ? "f" : spec.valueType == 2 ? "d" : spec.isSigned() ? "-" : "+";
    return std::to_string(signal.owner()->id()) + "," + std::to_string(spec.startBit) + "|" +
           std::to_string(spec.bitLength) + "@" + (spec.bigEndian() ? "0" : "1") + type + " (" +
           generalNumber(spec.factor) + "," + generalNumber(spec.offset) + ")\n";
}

std::string formatCanScaleTerm(double value)
{
    char text[400];
    auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
    if (written.ec == std::errc())
    {
        double back = 0.0;
        const auto read = std::from_chars(text, written.ptr, back);
        if (read.ec == std::errc() && back == value)
            return std::string(text, written.ptr);
    }
    written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string canDecodeExpression(const sdb::SignalSpec& spec, const CanRawWordNames& rawWords)
{
    const CanWordUsage usage = signalWordUsage(spec);
    const std::string length = std::to_string(spec.bitLength);
    std::string call = std::string(spec.bigEndian() ? "can_decode_be(" : "can_decode_le(") +
                       std::to_string(spec.startBit) + ", " + length + ", ";
    for (std::size_t word = 0; word < 4; ++word)
        call += usage.words[word] && !rawWords[word].empty() ? "'" + rawWords[word] + "', " : "0, ";
    call += std::string("'") + kLogEswapChannel + "')";
    if (spec.valueType == 1)
        call = "reinterpret_float32(" + call + ")";
    else if (spec.valueType == 2)
        call = "reinterpret_float64(" + call + ")";
    else if (spec.isSigned())
        call = signExtended(call, spec.bitLength);
    else if (spec.bitLength == 64)
        call = "reinterpret_uint(" + call + ")";
    if (spec.factor != 1.0)
        call += " * " + formatCanScaleTerm(spec.factor);
    if (spec.offset != 0.0)
        call += " + " + formatCanScaleTerm(spec.offset);
    return call;
}

std::string canSpecScript(const sdb::Signal& signal, const CanRawWordNames& rawWords)
{
    return "#!CANSPEC:" + formatDbcSignal(signal) + canDecodeExpression(signal.spec(), rawWords);
}

std::string logEswapScript(bool littleEndianWords)
{
    std::string script = "# Indicates endian-ness of CAN words logged by the logger.\n";
    script += littleEndianWords ? '0' : '1';
    return script;
}

std::string canMathsChannelName(const sdb::SignalSpec& spec)
{
    return spec.valueDescriptions.empty() ? spec.name : spec.name + "_raw";
}

std::string canEnumSensorName(const std::string& outputName)
{
    return outputName + "_ENUM";
}

} // namespace ryn
