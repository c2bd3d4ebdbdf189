#pragma once
// The stored form of the logger's maths programs: the instruction encodings the compiler emits,
// the datastore read sequence of a channel, and the code blob with its program offset table.
#include "setup_item.h"

#include <cstdint>
#include <vector>

namespace ryn::kps
{

using CodeBytes = std::vector<std::uint8_t>;

enum class MathValueType : std::uint8_t
{
    None,
    Int,
    UInt,
    Real
};

namespace op
{
inline constexpr std::uint8_t Nop = 1, End = 2, EndWithResult = 3, Jump = 8, JumpIfZero = 9, TableLookup = 11,
                              PushS8 = 16, PushS16 = 17, PushS32 = 18, PushU8 = 19, PushU16 = 20,
                              PushU32 = 21, Push64 = 22, ReadSigned = 23, ReadUnsigned = 24, CallProgram = 27,
                              Dup = 64, RealToUInt = 68, RealToInt = 69, IntToReal = 70, UIntToReal = 71,
                              FloatToReal = 72, Swap = 85, ShiftLeftBy = 87, ShiftRightArithBy = 88,
                              ShiftRightBy = 89, SignExtend = 93, And = 147;
} // namespace op

// Type codes of results and function-table columns.
inline constexpr std::uint8_t kTypeUInt64 = 3, kTypeInt64 = 7, kTypeFloat = 10, kTypeDouble = 11,
                              kTypeNone = 15;

// Appends the unsigned varint; returns its extension byte count. ulvo::narrow_cast_error from 2^30.
int emitVarUInt(CodeBytes& code, std::uint32_t value);
inline int writeUnsignedVarint(CodeBytes& code, std::uint32_t value)
{
    return emitVarUInt(code, value);
}
// The bytes of a signed varint; ulvo::narrow_cast_error outside -2^29 .. 2^29 - 1.
CodeBytes signedVarint(std::int64_t value);
// How many extension bytes the signed varint has; refused as by signedVarint.
int signedVarintExtensions(std::int64_t value);
// Overwrites the placeholder byte at `position` and inserts the extension bytes after it;
// returns the number inserted.
int patchSignedVarint(CodeBytes& code, std::size_t position, std::int64_t offset);

void emitSignedLiteral(CodeBytes& code, std::int64_t value);
void emitUnsignedLiteral(CodeBytes& code, std::uint64_t value);
// Whether the value takes the float form: a float that widens back to it exactly.
bool fitsFloat(double value);
void emitRealLiteral(CodeBytes& code, double value);
void emitProgramEnd(CodeBytes& code, MathValueType type);

// The last bit of a DBC field: counting up when kept, in the big-endian numbering when swapped.
std::uint32_t dbcLastBit(std::uint32_t startBit, std::uint32_t length, bool swapped);
// The value type a channel's arithmetic gives its samples.
MathValueType sampleValueType(const Item& channel);
// Reads the channel's sample from its datastore and leaves it as `type`. Throws ulvo::Exception
// for a type the channel cannot give.
void emitDatastoreRead(CodeBytes& code, const Item& channel, std::uint16_t storeIndex,
                       std::uint16_t storeSize, MathValueType type);

// Stores the blob as the maths code item's data and replaces its program offset table; no
// table without programs.
void writeMathsCode(const Item& loggerItem, const CodeBytes& blob,
                    const std::vector<std::uint32_t>& programStarts);

} // namespace ryn::kps
