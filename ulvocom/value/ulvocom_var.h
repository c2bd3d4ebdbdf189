#pragma once
// The typed ECU value: an 8-byte payload and a 32-bit type code that says how many bytes the
// value takes in ECU memory and how they read (unsigned, signed, floating, boolean, com code).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "ulvo_string.h"

namespace ulvo
{
class Archive;
class Variant;
} // namespace ulvo

namespace ulvocom
{

class OrtArchive;

class Var
{
public:
    // Type code bits: the low four bits are the size in bytes.
    static constexpr std::uint32_t kSizeMask = 0x0F;
    static constexpr std::uint32_t kBoolBit = 0x10;
    static constexpr std::uint32_t kComCodeBit = 0x20;
    static constexpr std::uint32_t kFloatBit = 0x40;
    static constexpr std::uint32_t kSignedBit = 0x80;

    static constexpr std::uint32_t kUndefined = 0;
    static constexpr std::uint32_t kU8 = 1;
    static constexpr std::uint32_t kU16 = 2;
    static constexpr std::uint32_t kU24 = 3;
    static constexpr std::uint32_t kU32 = 4;
    static constexpr std::uint32_t kU64 = 8;
    static constexpr std::uint32_t kI8 = 129;
    static constexpr std::uint32_t kI16 = 130;
    static constexpr std::uint32_t kI24 = 131;
    static constexpr std::uint32_t kI32 = 132;
    static constexpr std::uint32_t kI64 = 136;
    static constexpr std::uint32_t kBool = 17;
    static constexpr std::uint32_t kComCode16 = 34;
    static constexpr std::uint32_t kComCode24 = 35;
    static constexpr std::uint32_t kComCode32 = 36;
    static constexpr std::uint32_t kHalf = 66;
    static constexpr std::uint32_t kFloat = 68;
    static constexpr std::uint32_t kDouble = 72;

    Var() = default;
    Var(std::uint64_t payload, std::uint32_t type) : m_payload(payload), m_type(type) {}
    static Var fromDouble(double value);
    // The float in the low 4 bytes, the high bytes clear.
    static Var fromFloat(float value);
    static Var fromSigned(std::int64_t value, std::uint32_t type = kI64);
    static Var fromUnsigned(std::uint64_t value, std::uint32_t type = kU64);
    static Var nan();

    std::uint32_t type() const { return m_type; }
    std::uint64_t payload() const { return m_payload; }
    std::int64_t signedPayload() const { return static_cast<std::int64_t>(m_payload); }
    std::uint32_t size() const { return sizeOf(m_type); }
    // The numeric value: doubles as they are, floats widened, signed types from the signed
    // payload, every other type from the unsigned payload.
    double toDouble() const
    {
        if (m_type == kDouble)
            return std::bit_cast<double>(m_payload);
        if (m_type == kFloat)
            return floatValue();
        return isSigned() ? static_cast<double>(signedPayload()) : static_cast<double>(m_payload);
    }
    float floatValue() const { return std::bit_cast<float>(static_cast<std::uint32_t>(m_payload)); }

    static std::uint32_t sizeOf(std::uint32_t type) { return type & kSizeMask; }
    static std::uint32_t signedType(std::uint32_t type) { return (type & kSizeMask) | kSignedBit; }
    static bool isFloating(std::uint32_t type) { return (type & kFloatBit) != 0; }
    static bool isSigned(std::uint32_t type) { return (type & kSignedBit) != 0; }
    static bool isComCode(std::uint32_t type) { return (type & kComCodeBit) != 0; }
    bool isFloating() const { return isFloating(m_type); }
    bool isSigned() const { return isSigned(m_type); }
    bool isComCode() const { return isComCode(m_type); }

    std::uint32_t makeSigned();
    bool isNull() const;
    bool isSmallMagnitude() const;
    static Var maxOf(std::uint32_t type);
    static Var minOf(std::uint32_t type);

    // In place; an unknown target changes nothing. A com code target reads the value as a com
    // code of its own size and packs that into the target's 16, 24 or 32 bits.
    void convertTo(std::uint32_t type);
    // The first of 132, 4, 136, 8 that holds the value exactly replaces it.
    bool narrowToInteger();
    // The word a com code is read from: reals truncated, others their low 32 bits. The com code
    // class lives in the area above, which unpacks the word by the value's size.
    std::uint32_t comCodeWord() const;

    friend bool operator==(const Var& a, const Var& b);
    friend bool operator<(const Var& a, const Var& b);
    friend bool operator>(const Var& a, const Var& b) { return b < a; }
    friend bool operator<=(const Var& a, const Var& b) { return a == b || a < b; }
    friend bool operator>=(const Var& a, const Var& b) { return a == b || a > b; }

    // The left operand's type, made floating by a floating right operand; integers are not
    // reduced to their size. An integer division by zero gives 0.
    friend Var operator+(const Var& a, const Var& b);
    friend Var operator-(const Var& a, const Var& b);
    friend Var operator*(const Var& a, const Var& b);
    friend Var operator/(const Var& a, const Var& b);
    Var negate() const;
    Var abs() const;
    static Var absDifference(const Var& a, const Var& b);
    // Shift counts are taken modulo 64.
    Var operator>>(int count) const;
    Var operator<<(int count) const;
    // Integers step by n within their type's range; reals by n percent.
    Var adjustBy(std::int64_t steps) const;

    static Var interpolate(const Var& low, const Var& high, double fraction);
    static double fraction(const Var& value, const Var& low, const Var& high);

    // Radix 2, 10 or 16; any other radix gives no text.
    void toString(ulvo::String& out, int radix) const;
    void toRealString(ulvo::String& out, char format, int precision) const;
    void toText(ulvo::String& out) const;
    ulvo::String toTypedText() const;
    void toHexDigits(ulvo::String& out) const;
    // Never throw: unreadable text gives the undefined value, or a zero payload and ok false.
    static Var fromText(const ulvo::String& text);
    static Var fromTextAs(const ulvo::String& text, std::uint32_t type, bool* ok = nullptr);
    static bool parseTypePrefix(const wchar_t* chars, std::size_t length, std::uint32_t& type,
                                std::size_t& prefixLength);

    ulvo::Variant toVariant() const;
    static Var fromVariant(const ulvo::Variant& variant);

    // The value under `valueName`, its type under `typeName`; `defaultType` (72 or 136) when an
    // archive being read has no type.
    void serialize(ulvo::Archive& archive, const wchar_t* valueName, const wchar_t* typeName,
                   std::uint32_t defaultType = kDouble);
    void serializeAsText(ulvo::Archive& archive, const wchar_t* name);
    // Record forms of definition files, built with the file format in the area above: a u16
    // type code and the low payload bytes; the numeric value as a double (read as 72); an i32
    // (read as 132).
    void serializeRecord(OrtArchive& archive);
    void serializeRecordDouble(OrtArchive& archive);
    void serializeRecordInt32(OrtArchive& archive);

private:
    bool isReal() const { return m_type == kFloat || m_type == kDouble; }
    void setFloatBits(float value);

    std::uint64_t m_payload = 0;
    std::uint32_t m_type = kUndefined;
    // The value's last four bytes, always 0: a copy then moves two whole words, and a copy read
    // right after the value was built is not held up by a half-written word.
    std::uint32_t m_spare = 0;
};

// Kind codes that storage documents keep for a value's type, with a byte-order flag; 255 for a
// type without one.
std::uint8_t mapKindCode(std::uint32_t type, bool byteOrderFlag = false);
std::uint8_t mapKindCode(const Var& value);
// Type 0 with the flag clear for an unknown kind.
std::uint32_t typeCodeOfKind(std::uint8_t kind, bool* byteOrderFlag = nullptr);

// For an endian mode and a size of 1 to 8 bytes: byte i names the byte of the value that goes
// to position i; positions from the size up hold 0xFF.
std::array<std::uint8_t, 8> endianByteOrder(int mode, int size);

} // namespace ulvocom
