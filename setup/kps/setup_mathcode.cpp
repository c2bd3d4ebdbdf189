/*
 * Encodes maths instructions as bytes and stores the finished program blob in the logger's setup.
 * The emit functions append to a buffer the caller owns and keep no state, so the order of calls
 * is the order of the instructions. Only patchSignedVarint touches bytes written earlier. Literals
 * and varints take the shortest form that holds the value, and a datastore read is built from a
 * fetch followed by just those byte-order, shift, mask and conversion steps the channel needs.
 */
#include "setup_mathcode.h"

#include "setup_class.h"
#include "setup_kpsids.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kMcTidCode = 294;
constexpr std::uint16_t kMcTidOffsets = 293;
constexpr std::uint16_t kMcVidEntryFormat = 8061;
constexpr std::uint16_t kMcFormat16 = 8206;
constexpr std::uint16_t kMcFormat32 = 10043;
constexpr std::uint16_t kMcVidShift = 8034;
constexpr std::uint16_t kMcVidStartBit = 8054;
constexpr std::uint16_t kMcVidLength = 6074;
constexpr std::uint16_t kMcVidByteOrder = 6055;
constexpr std::uint16_t kMcVidMask = 13500;
constexpr std::uint16_t kMcVidArithmetic = 6075;

// Low byte first: 0x1234 in 2 bytes gives 34 12. At most 8 bytes, and higher bits of the value are
// dropped without notice.
void appendLittleEndian(CodeBytes& code, std::uint64_t value, int bytes)
{
    std::uint8_t little[8];
    for (int i = 0; i < bytes; ++i)
        little[i] = static_cast<std::uint8_t>(value >> (8 * i));
    code.insert(code.end(), little, little + bytes);
}

// The opcode, its operand's bytes and the opcode that may follow, appended at once.
void appendInstruction(CodeBytes& code, std::uint8_t opcode, std::uint64_t operand, int bytes,
                       std::uint8_t then = 0)
{
    // Room for the opcode, eight operand bytes and the following opcode. Zero can mean "nothing
    // follows" because no opcode has that value.
    std::uint8_t out[10] = {opcode};
    for (int i = 0; i < bytes; ++i)
        out[1 + i] = static_cast<std::uint8_t>(operand >> (8 * i));
    out[1 + bytes] = then;
    code.insert(code.end(), out, out + 1 + bytes + (then != 0 ? 1 : 0));
}

// At most three extension bytes follow the first.
struct VarintBytes
{
    std::uint8_t bytes[4];
    int size;
};

// The first byte holds the number of extension bytes in its low two bits and the value's low six
// bits above them; each extension byte carries the next eight. 300 with one extension gives (44 <<
// 2) | 1 = 0xB1, then 300 >> 6 = 0x04.
VarintBytes varintBytes(std::uint32_t bits, int extensions)
{
    VarintBytes out{
        {static_cast<std::uint8_t>(((bits & 0x3F) << 2) | static_cast<std::uint32_t>(extensions))},
        extensions + 1};
    for (int i = 0; i < extensions; ++i)
        out.bytes[i + 1] = static_cast<std::uint8_t>(bits >> (6 + 8 * i));
    return out;
}

[[noreturn]] void refuseVarint(const char* source)
{
    throw ulvo::narrow_cast_error("varint", source);
}

// Keeps the two's complement bits, so -1 is the single byte 0xFC.
VarintBytes signedVarintBytes(std::int64_t value)
{
    return varintBytes(static_cast<std::uint32_t>(value), signedVarintExtensions(value));
}

} // namespace

int emitVarUInt(CodeBytes& code, std::uint32_t value)
{
    // Six bits and three extension bytes hold 30 bits. The test also ends the loop below at k = 3,
    // before its shift could reach the width of the type.
    if (value >= (1u << 30))
        refuseVarint("unsigned int");
    int k = 0;
    // One more extension from 64, from 16384 and from 4194304.
    while (value >= (1u << (6 + 8 * k)))
        ++k;
    const VarintBytes bytes = varintBytes(value, k);
    code.insert(code.end(), bytes.bytes, bytes.bytes + bytes.size);
    return k;
}

int signedVarintExtensions(std::int64_t value)
{
    if (value < -(std::int64_t(1) << 29) || value >= (std::int64_t(1) << 29))
        refuseVarint("int64_t");
    int k = 0;
    // The sign takes one bit, so each size reaches half as far as the unsigned form: -32 to 31
    // without an extension, -8192 to 8191 with one.
    while (value < -(std::int64_t(1) << (5 + 8 * k)) || value >= (std::int64_t(1) << (5 + 8 * k)))
        ++k;
    return k;
}

CodeBytes signedVarint(std::int64_t value)
{
    const VarintBytes bytes = signedVarintBytes(value);
    return CodeBytes(bytes.bytes, bytes.bytes + bytes.size);
}

int patchSignedVarint(CodeBytes& code, std::size_t position, std::int64_t offset)
{
    // Encoded first, so an offset out of range throws with the code unchanged, as does a position
    // past the end in the next step.
    const VarintBytes bytes = signedVarintBytes(offset);
    code.at(position) = bytes.bytes[0];
    // Every byte behind the placeholder moves up by the returned count, so positions noted beyond
    // it must be moved as well. An offset of 100 turns the placeholder into 0x91, inserts 0x01 and
    // returns 1.
    code.insert(code.begin() + static_cast<std::ptrdiff_t>(position) + 1, bytes.bytes + 1,
                bytes.bytes + bytes.size);
    return bytes.size - 1;
}

void emitSignedLiteral(CodeBytes& code, std::int64_t value)
{
    // The operand is written from the two's complement bits, cut to the chosen width: -200 becomes
    // PushS16 with 38 FF.
    const auto bits = static_cast<std::uint64_t>(value);
    if (value >= -128 && value <= 127)
        appendInstruction(code, op::PushS8, bits, 1);
    else if (value >= -32768 && value <= 32767)
        appendInstruction(code, op::PushS16, bits, 2);
    else if (value >= INT32_MIN && value <= INT32_MAX)
        appendInstruction(code, op::PushS32, bits, 4);
    else
        appendInstruction(code, op::Push64, bits, 8);
}

// The same choice by size without a sign: 300 becomes PushU16 with 2C 01. Push64 serves signed,
// unsigned and real values alike, as it carries all 64 bits.
void emitUnsignedLiteral(CodeBytes& code, std::uint64_t value)
{
    if (value <= 0xFF)
        appendInstruction(code, op::PushU8, value, 1);
    else if (value <= 0xFFFF)
        appendInstruction(code, op::PushU16, value, 2);
    else if (value <= 0xFFFFFFFF)
        appendInstruction(code, op::PushU32, value, 4);
    else
        appendInstruction(code, op::Push64, value, 8);
}

bool fitsFloat(double value)
{
    // Out of the float's range the conversion is undefined; an infinity widens back unchanged.
    if (std::isinf(value))
        return true;
    // The range test must come first, as it keeps the cast from running on values too large for
    // it. A NaN fails it and so takes the 8-byte form. 0.5 passes, 0.1 does not.
    return std::fabs(value) <= std::numeric_limits<float>::max() &&
           static_cast<double>(static_cast<float>(value)) == value;
}

void emitRealLiteral(CodeBytes& code, double value)
{
    // The float form takes 6 bytes with its FloatToReal, the full double 9.
    if (fitsFloat(value))
        appendInstruction(code, op::PushU32, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4,
                          op::FloatToReal);
    else
        appendInstruction(code, op::Push64, std::bit_cast<std::uint64_t>(value), 8);
}

void emitProgramEnd(CodeBytes& code, MathValueType type)
{
    switch (type)
    {
    // A program without a result ends without a type byte; the others name the 64-bit type of
    // theirs.
    case MathValueType::None:
        code.push_back(op::End);
        return;
    case MathValueType::UInt:
        code.insert(code.end(), {op::EndWithResult, kTypeUInt64});
        return;
    case MathValueType::Int:
        code.insert(code.end(), {op::EndWithResult, kTypeInt64});
        return;
    case MathValueType::Real:
        code.insert(code.end(), {op::EndWithResult, kTypeDouble});
        return;
    }
}

std::uint32_t dbcLastBit(std::uint32_t startBit, std::uint32_t length, bool swapped)
{
    // Without this an empty field would end one bit before its start, and wrap around from bit 0.
    if (length == 0)
        return startBit;
    if (!swapped)
        return startBit + length - 1;
    // In the swapped numbering a field runs down to bit 0 of a byte and goes on at bit 7 of the
    // next, 15 higher. From bit 3 with length 8 it takes 3, 2, 1, 0, 15, 14, 13, 12 and returns
    // 12.
    std::uint32_t bit = startBit;
    for (std::uint32_t i = 1; i < length; ++i)
        bit = bit % 8 == 0 ? bit + 15 : bit - 1;
    return bit;
}

MathValueType sampleValueType(const Item& channel)
{
    // Stored as a byte or as a 16-bit value.
    std::uint8_t narrow = 0;
    std::uint16_t arithmetic = 0;
    if (Item::readValue(channel.handle(), kMcVidArithmetic, narrow))
        arithmetic = narrow;
    else if (!Item::readValue(channel.handle(), kMcVidArithmetic, arithmetic))
        return MathValueType::UInt;
    // A stored 0 means signed, but no value at all means unsigned, so the two must not be merged
    // through a default of 0.
    if (arithmetic == 2 || arithmetic == 3)
        return MathValueType::Real;
    return arithmetic == 0 ? MathValueType::Int : MathValueType::UInt;
}

void emitDatastoreRead(CodeBytes& code, const Item& channel, std::uint16_t storeIndex,
                       std::uint16_t storeSize, MathValueType type)
{
    if (type == MathValueType::None)
        throw ulvo::Exception(ulvo::translate("MathCompilerDataStoreRead: Unsupported type"));
    // Bytes are swapped only when the order is stored and 0; a channel without the value is read
    // as it lies.
    std::uint8_t order = 1;
    const bool swap = Item::readValue(channel.handle(), kMcVidByteOrder, order) && order == 0;
    int shift = channel.valueOr<std::int16_t>(kMcVidShift, 0);
    const auto length = channel.valueOr<std::uint8_t>(kMcVidLength, 0);
    std::uint32_t first = 0;
    // Without a field length the whole store is read, up to the 8 bytes a value can hold.
    std::uint32_t count = std::min<std::uint32_t>(storeSize, 8);
    if (length != 0)
    {
        // Narrows the read to the bytes the field touches. Unswapped, start 12 and length 10 end
        // at bit 21: bytes 1 and 2 are read, and the shift drops by 4 to bring bit 12 down to bit
        // 0.
        const std::uint32_t start = channel.valueOr<std::uint16_t>(kMcVidStartBit, 0);
        const std::uint32_t last = dbcLastBit(start, length, swap);
        first = std::min(start / 8, last / 8);
        count = std::max(start / 8, last / 8) - first + 1;
        shift -= static_cast<int>(start % 8);
    }
    code.push_back(type == MathValueType::Int ? op::ReadSigned : op::ReadUnsigned);
    appendLittleEndian(code, storeIndex, 2);
    code.push_back(ulvo::narrow_cast<std::uint8_t>(count));
    // A field that begins past byte 255 does not fit this operand and is refused. What was
    // appended before a throw stays in the buffer.
    code.push_back(ulvo::narrow_cast<std::uint8_t>(first));
    // Must come before the shift and the mask, which count bits in the value's numeric order.
    if (swap)
        code.insert(code.end(), {op::Swap, static_cast<std::uint8_t>(count)});
    // A stored shift and the field's position are already summed, so at most one shift is emitted.
    // Signed values go right arithmetically to keep their sign.
    if (shift > 0)
        code.insert(code.end(), {op::ShiftLeftBy, ulvo::narrow_cast<std::uint8_t>(shift)});
    else if (shift < 0)
        code.insert(code.end(), {type == MathValueType::Int ? op::ShiftRightArithBy : op::ShiftRightBy,
                                 ulvo::narrow_cast<std::uint8_t>(-shift)});
    std::uint32_t width = count * 8;
    std::uint64_t mask = channel.valueOr<std::uint64_t>(kMcVidMask, 0);
    if (length != 0)
    {
        // Shifting a 64-bit one by 64 or more is undefined, so such lengths take all ones
        // directly. A stored mask is then cut to the field.
        const std::uint64_t field = length >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << length) - 1;
        mask = mask != 0 ? mask & field : field;
    }
    if (mask != 0)
    {
        // The width up to the mask's highest set bit. For the 10-bit field above the mask is
        // 0x3FF, so 10 differs from the 16 bits read: the And is emitted and the width becomes 10.
        const auto bits = static_cast<std::uint32_t>(64 - std::countl_zero(mask));
        if (bits != width)
        {
            emitUnsignedLiteral(code, mask);
            code.push_back(op::And);
            width = bits;
        }
    }
    // The operand is the number of the sign bit, 9 for a 10-bit field. A full 64-bit value has its
    // sign in place.
    if (type == MathValueType::Int && width < 64)
        code.insert(code.end(), {op::SignExtend, static_cast<std::uint8_t>(width - 1)});
    if (type == MathValueType::Real)
    {
        // A 32-bit value is widened and a 64-bit one is a double already. Any other width, such as
        // a 2-byte store read whole, cannot be a real.
        if (width == 32)
            code.push_back(op::FloatToReal);
        else if (width != 64)
            throw ulvo::Exception(ulvo::translate("Invalid floating point type conversion"));
    }
}

void writeMathsCode(const Item& loggerItem, const CodeBytes& blob,
                    const std::vector<std::uint32_t>& programStarts)
{
    const Item codeItem = loggerItem.firstChild(kMcTidCode);
    Brindle5::Item(codeItem.handle()).insertData(static_cast<std::uint32_t>(blob.size()), blob.data());
    // Removed before the return below, so no offsets of earlier programs outlive a blob that has
    // none.
    BL5_deleteItems(codeItem.handle(), kMcTidOffsets);
    if (programStarts.empty())
        return;
    const std::uint32_t largest = *std::max_element(programStarts.begin(), programStarts.end());
    // All entries share one width: a single start above 65535 makes each of them 4 bytes. The
    // entries keep the order of programStarts, in which compileAll puts one start per unit by
    // program index.
    const int width = largest <= 0xFFFF ? 2 : 4;
    CodeBytes table;
    for (const std::uint32_t start : programStarts)
        appendLittleEndian(table, start, width);
    const Item offsets(Brindle5::Item::appendItem(codeItem.handle(), kMcTidOffsets));
    applyClassDefaults(offsets);
    // Set after the class defaults so that they cannot replace it; it has to match the width the
    // table was written with.
    offsets.setInt16(kMcVidEntryFormat, width == 2 ? kMcFormat16 : kMcFormat32);
    Brindle5::Item(offsets.handle()).insertData(static_cast<std::uint32_t>(table.size()), table.data());
}

} // namespace ryn::kps
