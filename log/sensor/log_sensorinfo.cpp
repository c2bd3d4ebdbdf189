/*
 * Turns recorded raw words into engineering values and back, and names values that stand for
 * texts. The single-value path goes through rawToInteger and scaleDouble; blocks go through
 * convertRawWords, which picks float or integer decoding, or through applyInPlace when the values
 * are already typed. These paths meet in the same last stage, rational scaling first and
 * breakpoint table second. The decode...Reals methods and rawWordReals are shortcuts that write
 * doubles directly, and a caller must first ask the matching decodes... method whether the
 * shortcut applies. Conversions only read the description's fields, so setters must not run beside
 * them.
 */
#include "log_sensorinfo.h"

#include "log_userformatter.h"

#include "ulvo_arithmetic.h"
#include "ulvo_stringarg.h"
#include "ulvo_vectorwidth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace ryn
{

namespace
{

// Two bytes give 0xFFFF. Eight is handled apart because shifting a 64-bit value by 64 is
// undefined.
std::uint64_t sensorLowBytesMask(int bytes)
{
    if (bytes >= 8)
        return ~std::uint64_t{0};
    return bytes <= 0 ? 0 : (std::uint64_t{1} << (8 * bytes)) - 1;
}

// Sets every bit above `bit` when `bit` is set; leaves the value alone otherwise.
std::uint64_t sensorSignFill(std::uint64_t value, int bit)
{
    // Bit 63 has nothing above it to fill. With bit 7, 0x80 becomes 0xFFFFFFFFFFFFFF80 while 0x7F
    // stays as it is.
    if (bit >= 63 || ((value >> bit) & 1) == 0)
        return value;
    return value | (~std::uint64_t{0} << bit);
}

// The low `bits` bits, sign-extended from their top bit or zero-extended.
std::uint64_t sensorWiden(std::uint64_t value, int bits, bool isSigned)
{
    // A full word needs no widening, and the shift below would be undefined for it. For signed
    // input `bits` must be at least 1, as the sign sits at bits - 1.
    if (bits >= 64)
        return value;
    const std::uint64_t low = value & ((std::uint64_t{1} << bits) - 1);
    return isSigned ? sensorSignFill(low, bits - 1) : low;
}

// Byte i moves to place bytes - 1 - i, so 0x1234 in two bytes becomes 0x3412. Anything above
// `bytes` is dropped.
std::uint64_t sensorReverseBytes(std::uint64_t value, int bytes)
{
    std::uint64_t reversed = 0;
    for (int i = 0; i < bytes; ++i)
        reversed |= ((value >> (8 * i)) & 0xFF) << (8 * (bytes - 1 - i));
    return reversed;
}

// Words of 1, 5, 6 or 7 bytes keep their order even when the sensor asks for a swap.
bool sensorReversibleWidth(int bytes)
{
    return bytes == 2 || bytes == 3 || bytes == 4 || bytes == 8;
}

// The mask must not be zero, which would give -1. A mask of 0x0F00 gives 11.
int sensorTopBit(std::uint64_t mask)
{
    return 63 - std::countl_zero(mask);
}

// NaN becomes 0 and out-of-range values saturate: a cast would be undefined.
std::int64_t sensorTruncate(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 itself does not fit a signed 64-bit integer but -2^63 does, hence >= here and a strict
    // comparison below.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Reals truncate towards zero; from 2^63 up they still fit the unsigned key.
std::uint64_t sensorBitStringKey(const ulvocom::Var& value)
{
    const bool real = value.type() == ulvocom::Var::kDouble || value.type() == ulvocom::Var::kFloat;
    if (!real)
        return value.payload();
    // Negative reals keep their two's complement pattern: -1.0 gives a key with all bits set, as
    // does any number from 2^64 up.
    const double number = value.toDouble();
    if (number >= 9223372036854775808.0)
        return number >= 18446744073709551616.0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(number);
    return static_cast<std::uint64_t>(sensorTruncate(number));
}

// Widths 1 and 2 serve directly as type codes. Three bytes take the 32-bit type and five to seven
// the 64-bit one, so a word must already be extended beyond its own width when it gets this type.
std::uint32_t sensorDecodedType(int bytes, bool isSigned)
{
    std::uint32_t type = ulvocom::Var::kU64;
    if (bytes <= 2)
        type = static_cast<std::uint32_t>(bytes);
    else if (bytes <= 4)
        type = ulvocom::Var::kU32;
    return isSigned ? ulvocom::Var::signedType(type) : type;
}

} // namespace

// A field added to the class must be added to this list too, or copies silently start with its
// default. The RCObject base is built afresh, so the copy does not take over the source's
// reference count.
LogSensorInfo::LogSensorInfo(const LogSensorInfo& other)
    : ulvo::RCObject(), LogSensorInfoMixin(other), byteSelect(other.byteSelect), name(other.name),
      description(other.description), size(other.size), bitmask(other.bitmask), min(other.min),
      max(other.max), scaling(other.scaling), flags(other.flags), typeCode(other.typeCode),
      table(other.table), textTable(other.textTable), bitStrings(other.bitStrings),
      kindParameter(other.kindParameter), storageType(other.storageType),
      storageSubType(other.storageSubType), formatText(other.formatText), formatter(other.formatter),
      mathFunction(other.mathFunction), mathTokens(other.mathTokens), unit(other.unit),
      resampleMs(other.resampleMs)
{
}

LogSensorInfo* LogSensorInfo::clone() const
{
    return new LogSensorInfo(*this);
}

double LogSensorInfo::byteSelectFactor() const
{
    // Selector 9 gives 256, which matches the shift by eight bits in selectByte.
    return hasByteSelect() ? std::ldexp(1.0, byteSelect - 1) : 1.0;
}

void LogSensorInfo::setSigned(bool isSigned)
{
    flags = isSigned ? (flags | kSigned) : (flags & ~kSigned);
    // A type code, once known, decides the sign. Integer codes get their signed bit changed,
    // floating codes stay as they are, and the flag is then set again from the code, so the two
    // cannot disagree.
    if (typeCode == 0)
        return;
    if (!ulvocom::Var::isFloating(typeCode))
        typeCode = isSigned ? (typeCode | ulvocom::Var::kSignedBit) : (typeCode & ~ulvocom::Var::kSignedBit);
    flags = ulvocom::Var::isSigned(typeCode) ? (flags | kSigned) : (flags & ~kSigned);
}

void LogSensorInfo::setMathFunction(const ulvo::String& text)
{
    // Setting the same text again must keep mathTokens, which still describe that script.
    if (text == mathFunction)
        return;
    mathFunction = text;
    mathTokens = MathTokenList();
}

void LogSensorInfo::updateFormatter()
{
    formatter = formatText.empty() ? nullptr : ulvo::RCPtr<Formatter>(new UserFormatter(formatText));
}

// The first match wins, so a sensor with several marks gets one name: a table with a mask is
// "Table", and a mask hides the integrator and text kinds. The mask is recognised by its value,
// not by kKindBitmask.
ulvo::String LogSensorInfo::kindName() const
{
    if (flags & kKindScalar)
        return L"Scalar";
    if (flags & kKindTable)
        return L"Table";
    if (bitmask != 0)
        return L"Bitmask";
    if (flags & kKindIntegrator)
        return L"Integrator";
    if (flags & kKindFunctionText)
        return L"FunctionText";
    if (flags & kKindEcuString)
        return L"ECUString";
    if (flags & kKindBitString)
        return L"BitString";
    if (flags & kKindMaths)
        return L"Maths";
    return L"Unknown";
}

// kEndianSwap means nothing without kEndianGiven, the same rule that swapsBytes applies.
ulvo::String LogSensorInfo::endianText() const
{
    if ((flags & kEndianGiven) == 0)
        return L"-";
    return ulvo::translate((flags & kEndianSwap) ? L"Swap" : L"Retain");
}

std::vector<ulvo::String> LogSensorInfo::endianChoices()
{
    return {L"-", ulvo::translate(L"Swap"), ulvo::translate(L"Retain")};
}

bool LogSensorInfo::valueText(const ulvocom::Var& value, ulvo::String& text) const
{
    // The error text comes first, because an undefined value has no meaningful key for the lookups
    // below. Without an error text it still falls through to them.
    if (value.type() == ulvocom::Var::kUndefined && hasErrorText())
    {
        text = table.errorText();
        return true;
    }
    if (flags & kKindBitString)
    {
        bitStrings.text(sensorBitStringKey(value), text);
        return true;
    }
    if (flags & kKindFunctionText)
    {
        text = textTable.textFor(value);
        return true;
    }
    return false;
}

std::uint64_t LogSensorInfo::swapBytes(std::uint64_t raw, int size) const
{
    if (!swapsBytes() || !sensorReversibleWidth(size))
        return raw;
    return sensorReverseBytes(raw, size);
}

std::uint64_t LogSensorInfo::selectByte(std::uint64_t raw) const
{
    // Selector 0 takes the whole 16-bit word, 1 to 9 take eight bits starting at bit selector - 1,
    // and larger ones, kNoByteSelect among them, change nothing. From 0x1234, selector 1 gives
    // 0x34 and selector 9 gives 0x12.
    if (byteSelect == 0)
        return sensorWiden(raw, 16, isSigned());
    if (hasByteSelect())
        return sensorWiden(raw >> (byteSelect - 1), 8, isSigned());
    return raw;
}

std::uint64_t LogSensorInfo::extendToSize(std::uint64_t raw, int size) const
{
    // Sizes outside 1 to 8 give 0. They would otherwise lead to a shift by a negative count or
    // pass the word through unchecked.
    if (size < 1 || size > 8)
        return 0;
    return sensorWiden(raw, 8 * size, isSigned());
}

std::uint64_t LogSensorInfo::maskAndExtend(std::uint64_t raw, int size) const
{
    return extendToSize(raw & bitmask, size);
}

std::int64_t LogSensorInfo::rawToInteger(std::uint64_t raw, int size) const
{
    // The swap must come before the selection, because selectors count bits in the corrected word.
    // Unsigned raw 0x3412 with a swap and selector 9 becomes 0x1234 and then 0x12.
    std::uint64_t value = swapBytes(raw, size);
    if (size == 2)
        value = selectByte(value);
    if (bitmask == 0)
        return static_cast<std::int64_t>(extendToSize(value, size));
    // The mask is applied in place and its bits are not shifted down. The sign then comes from the
    // mask's top bit: signed, with mask 0x0F00, 0x0A00 has bit 11 set and becomes -1536, while
    // 0x0700 stays 1792.
    value = extendToSize(value, size) & bitmask;
    if (isSigned())
        value = sensorSignFill(value, sensorTopBit(bitmask));
    return static_cast<std::int64_t>(value);
}

double LogSensorInfo::rawToDouble(std::uint64_t raw, int size) const
{
    return scaleDouble(static_cast<double>(rawToInteger(raw, size)));
}

ulvocom::Var LogSensorInfo::scaleAndLookUp(const ulvocom::Var& value) const
{
    // The table is looked up with scaled values, so its raw side is in units after the scaling.
    // unscaleValue undoes the two in the opposite order.
    const ulvocom::Var scaled = scaling.evaluate(value);
    return hasTable() ? table.toReal(scaled) : scaled;
}

double LogSensorInfo::scaleDouble(double x) const
{
    return scaleAndLookUp(ulvocom::Var::fromDouble(x)).toDouble();
}

// Applies the mask to one value and extends the sign from the mask's top bit.
ulvocom::Var LogSensorInfo::maskedWithSign(const ulvocom::Var& value, int top) const
{
    std::uint64_t payload = value.payload();
    std::uint32_t type = value.type();
    // Masking needs integer bits, so a real is first truncated to a 64-bit integer: 6.9 under mask
    // 0x3 becomes 2. Other types that count as floating keep their payload and change only their
    // type.
    if (value.isFloating())
    {
        const bool real = type == ulvocom::Var::kDouble || type == ulvocom::Var::kFloat;
        payload = real ? static_cast<std::uint64_t>(sensorTruncate(value.toDouble())) : payload;
        type = ulvocom::Var::kI64;
    }
    payload &= bitmask;
    if (isSigned())
        payload = sensorSignFill(payload, top);
    return ulvocom::Var(payload, type);
}

ulvocom::Var LogSensorInfo::scaleValue(const ulvocom::Var& value) const
{
    if (bitmask == 0)
        return scaleAndLookUp(value);
    return scaleAndLookUp(maskedWithSign(value, sensorTopBit(bitmask)));
}

ulvocom::Var LogSensorInfo::unscaleValue(const ulvocom::Var& value, int size) const
{
    // Runs the forward path backwards: table, scaling, mask, then the shift into the selected
    // byte.
    ulvocom::Var raw = hasTable() ? table.toRaw(value) : value;
    if (!scaling.isIdentity())
        raw = scaling.evaluateInverse(raw);
    if (bitmask != 0 || byteSelect != kNoByteSelect)
    {
        // A real result must become an integer before its payload can be masked or shifted; the
        // bits of a double would give nonsense.
        std::uint32_t type = size == 1 ? ulvocom::Var::kU8 : ulvocom::Var::kU64;
        if (isSigned())
            type =
                size == 1 ? ulvocom::Var::kI8 : (byteSelect != 0 ? ulvocom::Var::kI64 : ulvocom::Var::kI16);
        raw.convertTo(type);
        if (bitmask != 0)
            raw = ulvocom::Var(raw.payload() & bitmask, raw.type());
    }
    // The mask was applied to the byte at the low end, and only now does the byte move to its
    // place. With selector 9, 0x12 becomes 0x1200. One-byte samples have no other place to move
    // to.
    if (!raw.isFloating() && hasByteSelect() && size != 1)
        raw = ulvocom::Var(raw.payload() << (byteSelect - 1), raw.type());
    return raw;
}

void LogSensorInfo::applyInPlace(std::span<ulvocom::Var> values, int bitWidth) const
{
    // The mask's top bit is found once for all elements; without a mask it is never used.
    const int top = bitmask != 0 ? sensorTopBit(bitmask) : 0;
    const bool identity = scaling.isIdentity();
    for (ulvocom::Var& element : values)
    {
        if (bitmask != 0 && element.isFloating())
        {
            element = maskedWithSign(element, top);
        }
        else if (bitmask != 0)
        {
            std::uint64_t payload = element.payload() & bitmask;
            std::uint32_t type = element.type();
            // A signed sensor takes the sign from the mask's top bit. The type gains the signed
            // bit as well, so that the filled payload reads as negative and not as a huge unsigned
            // number.
            if (isSigned())
            {
                if ((type & (ulvocom::Var::kFloatBit | ulvocom::Var::kComCodeBit)) == 0)
                    type |= ulvocom::Var::kSignedBit;
                payload = sensorSignFill(payload, top);
            }
            else if (ulvocom::Var::isSigned(type) && bitWidth >= 1)
            {
                // The element was signed by its own decoding, and masking cut off its extended
                // sign bits. They are restored from the raw width, not from the mask: at 16 bits,
                // mask 0xFF00 turns -32768 into 0x8000 and this makes it -32768 again.
                payload = sensorSignFill(payload, std::min(bitWidth, 64) - 1);
            }
            element = ulvocom::Var(payload, type);
        }
        if (!identity)
            element = scaling.evaluate(element);
        if (hasTable())
            element = table.toReal(element);
    }
}

void LogSensorInfo::decodeFloatWords(std::span<const std::uint64_t> rawWords, int width,
                                     std::span<ulvocom::Var> out) const
{
    // The mask works on the bit pattern of the float, after the swap, and not on its numeric
    // value. `out` must not be longer than rawWords; convertRawWords sees to that.
    const std::uint64_t low = sensorLowBytesMask(width);
    const std::uint64_t mask = bitmask != 0 ? (bitmask & low) : low;
    const bool swap = swapsBytes();
    const std::uint32_t type = width == 4 ? ulvocom::Var::kFloat : ulvocom::Var::kDouble;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        std::uint64_t word = rawWords[i] & low;
        if (swap)
            word = sensorReverseBytes(word, width);
        out[i] = scaleAndLookUp(ulvocom::Var(word & mask, type));
    }
}

// How one sensor turns the raw words of a run into integers, decided once for the run.
struct SensorIntegerDecode
{
    std::uint64_t low;
    std::uint64_t mask;
    bool isSigned;
    bool asFloat;
    bool swap;
    bool select;
    int width;
    std::int8_t selector;
    bool plainLinear;
    double gain;
    double offset;

    std::uint64_t word(std::uint64_t raw) const
    {
        // Bits above the record's width are not part of the sample and must go before the swap,
        // which counts bytes from the width.
        std::uint64_t word = raw & low;
        if (swap)
            word = sensorReverseBytes(word, width);
        // The selected byte is sign-extended and then cut back to the word's width. Signed raw
        // 0xF234 with selector 9 gives 0xF2, then 0xFFF2, and the last step makes it -14.
        if (select)
            word = sensorWiden(word >> (selector - 1), 8, isSigned) & low;
        // The sign is read at the top bit of the word's width after masking, so a mask that clears
        // this bit gives a number that is not negative.
        return sensorWiden(word & mask, 8 * width, isSigned);
    }

    double linear(std::uint64_t word) const
    {
        // The word is already extended to 64 bits, so it only has to be read with the right sign:
        // all bits set is -1 when signed and about 1.8e19 otherwise.
        const double value =
            isSigned ? static_cast<double>(static_cast<std::int64_t>(word)) : static_cast<double>(word);
        return gain * value + offset;
    }
};

SensorIntegerDecode LogSensorInfo::integerDecode(int width, const RawSampleLayout& layout) const
{
    SensorIntegerDecode decode{};
    decode.width = width;
    decode.low = sensorLowBytesMask(width);
    decode.mask = bitmask != 0 ? (bitmask & decode.low) : decode.low;
    // A field the channel's format declares signed reads as signed whatever the sensor says.
    decode.isSigned = isSigned() || layout.arithmetic == static_cast<std::int32_t>(ulvo::Arithmetic::Signed);
    // Float arithmetic reinterprets the word's bits in castByArithmetic, so such a run must not
    // take the linear shortcut below, which treats the word as an integer.
    decode.asFloat = layout.arithmetic == static_cast<std::int32_t>(ulvo::Arithmetic::Float);
    decode.swap = swapsBytes() && sensorReversibleWidth(width);
    // Selectors above 127 read as negative: they keep the whole word.
    decode.selector = static_cast<std::int8_t>(byteSelect);
    // Only two-byte words have a byte to select. Selector 0 also keeps the whole word here.
    decode.select = width == 2 && decode.selector > 0 && decode.selector < 10;
    // A plain linear scaling in doubles is applied here, once decided for the whole run.
    decode.gain = 1.0;
    decode.offset = 0.0;
    decode.plainLinear =
        !decode.asFloat && !hasTable() && scaling.linearInDoubles(decode.gain, decode.offset);
    return decode;
}

void LogSensorInfo::decodeIntegerWords(std::span<const std::uint64_t> rawWords, int width,
                                       const RawSampleLayout& layout, std::span<ulvocom::Var> out) const
{
    const SensorIntegerDecode decode = integerDecode(width, layout);
    const std::uint32_t type = sensorDecodedType(width, decode.isSigned);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        // The double written by the shortcut skips scaleAndLookUp because plainLinear already
        // rules out a table and holds the whole scaling in gain and offset.
        const std::uint64_t word = decode.word(rawWords[i]);
        if (decode.plainLinear)
        {
            out[i] = ulvocom::Var(std::bit_cast<std::uint64_t>(decode.linear(word)), ulvocom::Var::kDouble);
            continue;
        }
        const ulvocom::Var decoded(word, type);
        out[i] = scaleAndLookUp(decode.asFloat ? layout.castByArithmetic(decoded) : decoded);
    }
}

bool LogSensorInfo::decodesToPlainReals(const RawSampleLayout& layout) const
{
    // Raw types from kRecordField to kRawWord8 are excluded because the block's own decoding
    // handles them. Floats have their own test, decodesFloatsToPlainReals.
    const std::int32_t rawType = layout.decodeRawType;
    if (rawType == kRawFloat || rawType == kRawDouble || layout.recordSize < 1 || layout.recordSize > 8 ||
        (rawType >= RawSampleLayout::kRecordField && rawType <= RawSampleLayout::kRawWord8))
        return false;
    return integerDecode(static_cast<int>(layout.recordSize), layout).plainLinear;
}

bool LogSensorInfo::decodesFloatsToPlainReals(const RawSampleLayout& layout) const
{
    double gain = 1.0;
    double offset = 0.0;
    // Only four-byte floats qualify. The gain and offset found here are thrown away;
    // decodeFloatReals fetches them again.
    return layout.decodeRawType == kRawFloat && !hasTable() && scaling.linearInDoubles(gain, offset);
}

bool LogSensorInfo::decodeFloatReals(std::span<const std::uint64_t> rawWords, double* out) const
{
    double gain = 1.0;
    double offset = 0.0;
    // The result is ignored, so call this only after decodesFloatsToPlainReals has returned true.
    // A table would be passed over without notice.
    scaling.linearInDoubles(gain, offset);
    const std::uint64_t low = sensorLowBytesMask(4);
    const std::uint64_t mask = bitmask != 0 ? (bitmask & low) : low;
    const bool swap = swapsBytes();
    bool finite = true;
    for (std::size_t i = 0; i < rawWords.size(); ++i)
    {
        std::uint64_t word = rawWords[i] & low;
        if (swap)
            word = sensorReverseBytes(word, 4);
        const double value = std::bit_cast<float>(static_cast<std::uint32_t>(word & mask));
        // The test looks at the recorded number, before scaling. The loop does not stop at a
        // failure: `out` is filled to the end, and on false the caller must discard all of it.
        finite &= std::isfinite(value);
        out[i] = gain * value + offset;
    }
    // Other numbers take the typed arithmetic, whose results need not be doubles.
    return finite;
}

void LogSensorInfo::decodeIntegerReals(std::span<const std::uint64_t> rawWords, const RawSampleLayout& layout,
                                       double* out) const
{
    // Valid only when decodesToPlainReals is true for the same layout, since neither plainLinear
    // nor a table is checked here. `out` needs room for one double per raw word.
    const SensorIntegerDecode decode = integerDecode(static_cast<int>(layout.recordSize), layout);
    for (std::size_t i = 0; i < rawWords.size(); ++i)
        out[i] = decode.linear(decode.word(rawWords[i]));
}

namespace
{

// How raw words of one layout become doubles under one sensor, decided once for a run of them.
struct SensorRawWordPlan
{
    // True when the words need no steps, mask or sign handling. It says nothing about scaling,
    // which both loops handle through `scaled`.
    bool plain = true;
    bool steps = false;
    bool signedWord = false;
    std::uint64_t mask = 0;
    // The bit a masked word is sign-extended from; -1 for none.
    int fillBit = -1;
    bool scaled = false;
    double gain = 1.0;
    double offset = 0.0;
};

template<unsigned Width>
std::uint64_t sensorLoadRawWord(const std::uint8_t* bytes)
{
    // The copy allows unaligned bytes and reads no further than Width, so the last sample of a
    // buffer is fine. On a little-endian processor the bytes fill the low end and the rest stays
    // zero.
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, Width);
    return word;
}

// An unsigned word as a double, through the narrowest signed type that holds it: the baseline
// instruction set converts signed integers, 32-bit ones several at a time.
template<unsigned Width>
double sensorPlainWordAsDouble(const std::uint8_t* bytes)
{
    if constexpr (Width == 1)
        return static_cast<double>(static_cast<std::int32_t>(bytes[0]));
    if constexpr (Width == 2)
    {
        std::uint16_t word = 0;
        std::memcpy(&word, bytes, 2);
        return static_cast<double>(static_cast<std::int32_t>(word));
    }
    if constexpr (Width == 4)
    {
        // A 32-bit signed step would turn 0xFFFFFFFF into -1, so four bytes go through 64 bits.
        std::uint32_t word = 0;
        std::memcpy(&word, bytes, 4);
        return static_cast<double>(static_cast<std::int64_t>(word));
    }
    if constexpr (Width == 3 || Width == 5 || Width == 6 || Width == 7)
        return static_cast<double>(static_cast<std::int64_t>(sensorLoadRawWord<Width>(bytes)));
    // Eight-byte words are converted as unsigned, since no signed type here holds values from 2^63
    // up.
    return static_cast<double>(sensorLoadRawWord<Width>(bytes));
}

// Unsigned words as they are: loops the compiler widens several words at a time.
template<unsigned Width>
[[gnu::always_inline]] inline void sensorPlainWordReals(const std::uint8_t* __restrict bytes, std::uint64_t n,
                                                        const SensorRawWordPlan& plan, double* __restrict out)
{
    // This body is forced inline so that the AVX2 variant below compiles it again with its own
    // instruction set instead of calling the baseline code.
    const double gain = plan.gain;
    const double offset = plan.offset;
    if (plan.scaled)
        for (std::uint64_t i = 0; i < n; ++i)
            out[i] = gain * sensorPlainWordAsDouble<Width>(bytes + i * Width) + offset;
    else
        for (std::uint64_t i = 0; i < n; ++i)
            out[i] = sensorPlainWordAsDouble<Width>(bytes + i * Width);
}

// Four words a step where the processor has AVX2 (no FMA: products and sums round as above).
template<unsigned Width>
__attribute__((target("avx2"))) void sensorPlainWordRealsWide(const std::uint8_t* __restrict bytes,
                                                              std::uint64_t n, const SensorRawWordPlan& plan,
                                                              double* __restrict out)
{
    sensorPlainWordReals<Width>(bytes, n, plan, out);
}

template<unsigned Width>
void sensorRawWordRealsOf(const std::uint8_t* __restrict bytes, std::uint64_t n,
                          const RawSampleLayout& layout, const SensorRawWordPlan& plan,
                          double* __restrict out)
{
    if (plan.plain)
    {
        // The check must come before the call: AVX2 instructions fault on a processor that lacks
        // them. Wider words use the baseline loop.
        if constexpr (Width <= 2)
            if (ulvo::wideVectorsAllowed())
                return sensorPlainWordRealsWide<Width>(bytes, n, plan, out);
        sensorPlainWordReals<Width>(bytes, n, plan, out);
        return;
    }
    for (std::uint64_t i = 0; i < n; ++i)
    {
        // Steps run first, because the mask and its fill bit refer to the decoded word and not to
        // the stored one.
        std::uint64_t word = sensorLoadRawWord<Width>(bytes + i * Width);
        if (plan.steps)
            word = layout.applySteps(word);
        if (plan.mask != 0)
        {
            word &= plan.mask;
            if (plan.fillBit >= 0)
                word = sensorSignFill(word, plan.fillBit);
        }
        const double value = plan.signedWord ? static_cast<double>(static_cast<std::int64_t>(word))
                                             : static_cast<double>(word);
        out[i] = plan.scaled ? plan.gain * value + plan.offset : value;
    }
}

} // namespace

bool LogSensorInfo::decodesRawWordsToReals(const RawSampleLayout& layout) const
{
    const std::int32_t rawType = layout.decodeRawType;
    // The raw type's distance from kRecordField is its width in bytes and must equal the record
    // size, as rawWordReals steps through the bytes by that width. Byte selection and swap flags
    // are not asked about because applyInPlace does not use them either.
    if (rawType < RawSampleLayout::kRawWord1 || rawType > RawSampleLayout::kRawWord8 ||
        layout.recordSize != static_cast<std::uint32_t>(rawType - RawSampleLayout::kRecordField) ||
        layout.arithmetic == static_cast<std::int32_t>(ulvo::Arithmetic::Float) || hasTable())
        return false;
    double gain = 1.0;
    double offset = 0.0;
    // Either condition is enough. Where rawWordReals finds no linear form, the scaling is
    // therefore an identity, and leaving the values unscaled is correct.
    return scaling.isIdentity() || scaling.linearInDoubles(gain, offset);
}

void LogSensorInfo::rawWordReals(const std::uint8_t* bytes, std::uint64_t n, const RawSampleLayout& layout,
                                 double* out) const
{
    // As the block's decoding types the words, applyInPlace masks and scales them and
    // valuesToReals reads them.
    SensorRawWordPlan plan;
    // Definitions often compile a step that changes nothing.
    for (std::size_t k = 0; k < layout.steps.size(); ++k)
        plan.steps = plan.steps || !layout.steps[k].isIdentity();
    plan.signedWord = layout.arithmetic == static_cast<std::int32_t>(ulvo::Arithmetic::Signed);
    plan.mask = bitmask;
    // The two branches follow the sign rules of applyInPlace. A signed sensor with mask 0x0FF0
    // fills from bit 11 and makes the word signed even if the layout does not.
    if (bitmask != 0 && isSigned())
    {
        plan.signedWord = true;
        plan.fillBit = sensorTopBit(bitmask);
    }
    else if (bitmask != 0 && plan.signedWord)
    {
        // The layout alone is signed, so the sign sits at the top of the sample: a bit size of 12
        // gives fill bit 11, and a bit size of 0 falls back to the whole record, such as bit 15
        // for two bytes.
        const std::uint64_t bitWidth =
            layout.bitSize != 0 ? layout.bitSize : std::uint64_t(layout.recordSize) * 8;
        if (bitWidth >= 1)
            plan.fillBit = static_cast<int>(std::min<std::uint64_t>(bitWidth, 64)) - 1;
    }
    // A linear function in doubles is the identity when its gain is 1 and its offset 0: decided
    // without the typed comparisons, which cost more than a block of samples.
    plan.scaled =
        scaling.linearInDoubles(plan.gain, plan.offset) && !(plan.gain == 1.0 && plan.offset == 0.0);
    plan.plain = !plan.steps && !plan.signedWord && plan.mask == 0;
    // The width becomes a template argument so that each loop has a fixed stride and load size.
    // Layouts refused by decodesRawWordsToReals must not get here: any unlisted width would be
    // read as eight bytes.
    switch (layout.decodeRawType - RawSampleLayout::kRecordField)
    {
    case 1:
        return sensorRawWordRealsOf<1>(bytes, n, layout, plan, out);
    case 2:
        return sensorRawWordRealsOf<2>(bytes, n, layout, plan, out);
    case 3:
        return sensorRawWordRealsOf<3>(bytes, n, layout, plan, out);
    case 4:
        return sensorRawWordRealsOf<4>(bytes, n, layout, plan, out);
    case 5:
        return sensorRawWordRealsOf<5>(bytes, n, layout, plan, out);
    case 6:
        return sensorRawWordRealsOf<6>(bytes, n, layout, plan, out);
    case 7:
        return sensorRawWordRealsOf<7>(bytes, n, layout, plan, out);
    default:
        return sensorRawWordRealsOf<8>(bytes, n, layout, plan, out);
    }
}

void LogSensorInfo::convertRawWords(std::span<const std::uint64_t> rawWords, const RawSampleLayout& layout,
                                    std::span<ulvocom::Var> out) const
{
    // The decoders index rawWords by the length of `out`, so it is cut to the shorter of the two.
    // Elements past the last raw word keep their old contents.
    out = out.first(std::min(out.size(), rawWords.size()));
    const std::int32_t rawType = layout.decodeRawType;
    const std::uint32_t rawSize = layout.recordSize;
    // For floats the raw type alone sets the width, and the record size is not looked at.
    if (rawType == kRawFloat || rawType == kRawDouble)
    {
        decodeFloatWords(rawWords, rawType == kRawFloat ? 4 : 8, out);
    }
    else if (rawSize >= 1 && rawSize <= 8)
    {
        decodeIntegerWords(rawWords, static_cast<int>(rawSize), layout, out);
    }
    else
    {
        // Leftover values of an earlier block would pass for this block's samples.
        for (ulvocom::Var& value : out)
            value = ulvocom::Var();
    }
}

} // namespace ryn
