/*
 * Converts typed values to and from text, variants and archives. A value is a 64-bit payload plus
 * a type code, and the functions here branch on that code to decide how the payload bits are read
 * or printed. Text comes in through fromText, which either follows an '@' prefix into fromTextAs
 * or picks a type from the text itself. Archives hold either two named fields, type and value, or
 * a single text field from which loading infers the type again.
 */
#include "ulvocom_var.h"

#include "ulvo_archive.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringconversion.h"
#include "ulvo_variant.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

namespace ulvocom
{
namespace
{

// Exactly 2 × size upper-case hexadecimal or 8 × size binary digits of the low size bytes.
ulvo::String fixedDigits(std::uint64_t value, std::uint32_t size, int bitsPerDigit)
{
    // Size 4 gives 4 * 8 / 4 = 8 hexadecimal or 4 * 8 / 1 = 32 binary digits.
    const int digits = static_cast<int>(size) * 8 / bitsPerDigit;
    std::wstring text(static_cast<std::size_t>(digits), L'0');
    // Filled from the right: each step takes the lowest bits and shifts them out, so bits above
    // the low size bytes are never reached. 0x1AB with size 1 gives "AB".
    for (int i = digits - 1; i >= 0; --i, value >>= bitsPerDigit)
        text[static_cast<std::size_t>(i)] = L"0123456789ABCDEF"[value & ((1u << bitsPerDigit) - 1)];
    return ulvo::String(text);
}

// Lets fromText and fromTextAs send such texts to the unsigned reader before they try a real or
// signed reading.
bool isBinaryOrHex(const ulvo::String& text)
{
    int base = 0;
    ulvo::detectBase(text, base);
    return base == 2 || base == 16;
}

// Picks the archive call by the static type: int64 and std::string have calls of their own, the
// rest goes through value(). Returns false with the value untouched when the field cannot be
// entered, which callers use to keep their present payload.
template<class T>
bool transferNamedVarField(ulvo::Archive& archive, const wchar_t* name, T& value)
{
    ulvo::Archive::LeaveNamedValueGuard leave(archive);
    if (!archive.enterNamedValue(name))
        return false;
    if constexpr (std::is_same_v<T, std::int64_t>)
        archive.serializeInt64(value);
    else if constexpr (std::is_same_v<T, std::string>)
        archive.text(value);
    else
        archive.value(value);
    return true;
}

// Type 0 reads a signed integer, and an unsigned one when the text is none.
void transferUndefinedPayload(ulvo::Archive& archive, const wchar_t* name, std::uint64_t& payload)
{
    std::int64_t value = static_cast<std::int64_t>(payload);
    // The signed reading comes first, so "-1" ends as a payload with all 64 bits set. A text the
    // signed conversion refuses is entered again under the same name and read as unsigned.
    try
    {
        if (transferNamedVarField(archive, name, value))
            payload = static_cast<std::uint64_t>(value);
    }
    catch (const ulvo::BadStringConversion&)
    {
        // Saving has no text to read in a second way, so the exception passes on to the caller.
        if (!archive.isLoading())
            throw;
        transferNamedVarField(archive, name, payload);
    }
}

bool equalsUndefinedWord(const std::string& text)
{
    static const char kWord[] = "undefined";
    // sizeof counts the terminating null, so 10 - 1 = 9 characters are required. The equal length
    // also keeps the index into kWord within bounds below.
    if (text.size() != sizeof kWord - 1)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kWord[i])
            return false;
    return true;
}

// Reads the number at the start and ignores what follows. from_chars does not depend on the
// locale, so only the point is a decimal separator: "1.5abc" gives 1.5 and "1,5" gives 1. Without
// a leading number, or out of range, the result stays 0.
double leadingDouble(const std::string& text)
{
    const std::string head = text.substr(0, 63);
    const char* first = head.data();
    const char* last = first + head.size();
    // from_chars accepts neither leading white space nor a plus sign, so both are stepped over by
    // hand.
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    std::from_chars(first, last, value);
    return value;
}

} // namespace

// Decimal follows the signedness of the type, while hexadecimal and binary show the payload bits
// cut to the type's size: a 2-byte signed -1 is "-1" in radix 10 and "0xFFFF" in radix 16. Any
// other radix gives an empty text.
void Var::toString(ulvo::String& out, int radix) const
{
    switch (radix)
    {
    case 10:
        out = isSigned() ? ulvo::toString(static_cast<long long>(signedPayload()))
                         : ulvo::toString(static_cast<unsigned long long>(m_payload));
        break;
    case 16:
        out = L"0x" + fixedDigits(m_payload, size(), 4);
        break;
    case 2:
        out = L"0b" + fixedDigits(m_payload, size(), 1);
        break;
    default:
        out.clear();
        break;
    }
}

// Format and precision apply to floating types only; every other type ignores them and prints in
// decimal.
void Var::toRealString(ulvo::String& out, char format, int precision) const
{
    if (isFloating())
        out.setNum(toDouble(), format, precision);
    else
        toString(out, 10);
}

void Var::toText(ulvo::String& out) const
{
    toRealString(out, 'f', -1);
}

// Writes the four-character prefix that parseTypePrefix reads, then the value: a 2-byte signed -5
// becomes "@2i:-5".
ulvo::String Var::toTypedText() const
{
    ulvo::String value;
    if (m_type == kUndefined)
        value = L"undefined";
    else
        toText(value);
    const wchar_t kind = isFloating() ? L'f' : isSigned() ? L'i' : L'u';
    return L"@" + ulvo::toString(size()) + kind + L":" + value;
}

void Var::toHexDigits(ulvo::String& out) const
{
    out = fixedDigits(m_payload, size(), 4);
}

// Expects '@', one size digit, one kind letter and ':'. For 'u' the byte size is itself the type
// code, for 'i' signedType() maps it. Another kind letter is no error but gives kUndefined. When
// the result is false, type and prefixLength are left as they were.
bool Var::parseTypePrefix(const wchar_t* chars, std::size_t length, std::uint32_t& type,
                          std::size_t& prefixLength)
{
    // The length test must stay first, because chars[3] is read right after it. Four characters
    // are enough, so a prefix with nothing behind it passes here.
    if (length < 4 || chars[0] != L'@' || chars[3] != L':')
        return false;
    const wchar_t digit = chars[1];
    const wchar_t kind = chars[2];
    const bool integerSize =
        digit == L'1' || digit == L'2' || digit == L'3' || digit == L'4' || digit == L'8';
    // Meaningful only once integerSize has accepted the digit; for other characters the number is
    // computed but not used.
    const std::uint32_t size = static_cast<std::uint32_t>(digit - L'0');
    if (kind == L'i' || kind == L'u')
    {
        if (!integerSize)
            return false;
        type = kind == L'i' ? signedType(size) : size;
    }
    else if (kind == L'f')
    {
        if (digit != L'4' && digit != L'8')
            return false;
        type = digit == L'4' ? kFloat : kDouble;
    }
    else
        type = kUndefined;
    prefixLength = 4;
    return true;
}

// The result has the requested type even on failure, then with payload 0. The ok pointer may be
// null when the caller does not need to tell a failed reading from a real 0.
Var Var::fromTextAs(const ulvo::String& text, std::uint32_t type, bool* ok)
{
    bool good = false;
    Var result(0, type);
    // Hexadecimal and binary digits are the payload bits themselves, for real types too:
    // "0x3F800000" read as kFloat is 1.0, not 1065353216.
    if (isBinaryOrHex(text))
        result.m_payload = text.toUInt64(&good, -1);
    else if (type == kDouble)
        result.m_payload = std::bit_cast<std::uint64_t>(text.toDouble(&good));
    else if (type == kFloat)
        result.m_payload = std::bit_cast<std::uint32_t>(text.toFloat(&good));
    else if (isSigned(type))
        result.m_payload = static_cast<std::uint64_t>(text.toInt64(&good, -1));
    else
        result.m_payload = text.toUInt64(&good, -1);
    // An empty text counts as a failure whatever the conversion reported.
    good = good && !text.empty();
    if (!good)
        result.m_payload = 0;
    if (ok)
        *ok = good;
    return result;
}

// Without a prefix the text decides the type: hexadecimal and binary become unsigned integers,
// other numbers become doubles unless they are very large integers. Text that is no number gives a
// default value.
Var Var::fromText(const ulvo::String& text)
{
    if (text.empty())
        return Var();
    if (text[0] == L'@')
    {
        std::uint32_t type = kUndefined;
        std::size_t prefix = 0;
        if (!parseTypePrefix(text.wc_str(), text.length(), type, prefix))
            return Var();
        // No ok pointer is passed, so "@4u:abc" gives a 4-byte unsigned 0, whereas plain "abc"
        // gives a default value.
        return fromTextAs(text.mid(prefix), type);
    }
    bool ok = false;
    if (isBinaryOrHex(text))
    {
        const std::uint64_t value = text.toUInt64(&ok, -1);
        // The value and not the number of digits picks the width: 0xFFFFFFFF is kU32, 0x100000000
        // is kU64.
        return ok ? Var(value, value <= 0xFFFFFFFFull ? kU32 : kU64) : Var();
    }
    // The real reading decides whether the text is a number at all and which sign it has; the
    // integer readings below only replace it for large magnitudes.
    const double real = text.toDouble(&ok);
    if (!ok)
        return Var();
    // Integers of 2^48 and more keep every digit.
    constexpr long long kLargest = 281474976710655;
    bool integer = false;
    if (real < 0)
    {
        // "-281474976710655" stays a double, which holds it exactly, and "-281474976710656"
        // becomes a signed integer. If the integer reading fails, the real is kept.
        const long long value = text.toInt64(&integer, 10);
        return integer && value < -kLargest ? fromSigned(value) : fromDouble(real);
    }
    // The same limit on the positive side: 281474976710655 is a double, 281474976710656 an
    // unsigned integer.
    const unsigned long long value = text.toUInt64(&integer, 10);
    return integer && value > static_cast<unsigned long long>(kLargest) ? fromUnsigned(value)
                                                                        : fromDouble(real);
}

// Integers of up to 32 bits share one unsigned and one signed 32-bit kind, so the variant does not
// tell a kU8 from a kU32.
ulvo::Variant Var::toVariant() const
{
    switch (m_type)
    {
    case kU8:
    case kU16:
    case kU24:
    case kU32:
    case kComCode16:
    case kComCode24:
    case kComCode32:
        return ulvo::Variant(static_cast<std::uint32_t>(m_payload));
    case kU64:
        return ulvo::Variant(m_payload);
    case kBool:
        return ulvo::Variant(m_payload != 0);
    case kI8:
    case kI16:
    case kI24:
    case kI32:
        return ulvo::Variant(static_cast<std::int32_t>(m_payload));
    case kI64:
        return ulvo::Variant(signedPayload());
    case kDouble:
        return ulvo::Variant(toDouble());
    case kFloat:
        return ulvo::Variant(floatValue());
    case kHalf:
        return ulvo::Variant(static_cast<float>(m_payload));
    default:
        return ulvo::Variant();
    }
}

// Signed kinds are stored as their two's-complement bits under the unsigned types: an Int32 of -1
// gives kU32 with payload 0xFFFFFFFF.
Var Var::fromVariant(const ulvo::Variant& variant)
{
    using Kind = ulvo::Variant::Kind;
    switch (variant.kind())
    {
    case Kind::Bool:
        return Var(variant.toBool() ? 1 : 0, kBool);
    case Kind::Int32:
    case Kind::UInt32:
        return Var(static_cast<std::uint32_t>(variant.toInt64()), kU32);
    case Kind::Int64:
        return Var(static_cast<std::uint64_t>(variant.toInt64()), kU64);
    case Kind::UInt64:
        return Var(variant.toUInt64(), kU64);
    case Kind::Double:
        return fromDouble(variant.toDouble());
    case Kind::Float:
        return fromFloat(variant.toFloat());
    default:
        return Var();
    }
}

// The type is transferred before the value, because the type just loaded selects how the value
// field is read. A value field that cannot be entered leaves the payload as it was.
void Var::serialize(ulvo::Archive& archive, const wchar_t* valueName, const wchar_t* typeName,
                    std::uint32_t defaultType)
{
    // Data without a type field is read as defaultType: a double as a real, every other type as a
    // signed 64-bit integer.
    if (archive.isLoading() && !archive.hasNamedValue(typeName))
    {
        m_type = defaultType;
        if (defaultType == kDouble)
        {
            double value = toDouble();
            if (transferNamedVarField(archive, valueName, value))
                m_payload = std::bit_cast<std::uint64_t>(value);
        }
        else
        {
            std::int64_t value = signedPayload();
            if (transferNamedVarField(archive, valueName, value))
                m_payload = static_cast<std::uint64_t>(value);
        }
        return;
    }
    unsigned int type = m_type;
    if (transferNamedVarField(archive, typeName, type))
        m_type = type;
    if (m_type == kFloat)
    {
        float value = floatValue();
        if (transferNamedVarField(archive, valueName, value))
            setFloatBits(value);
    }
    else if (m_type == kDouble)
    {
        double value = std::bit_cast<double>(m_payload);
        if (transferNamedVarField(archive, valueName, value))
            m_payload = std::bit_cast<std::uint64_t>(value);
    }
    else if (isSigned())
    {
        std::int64_t value = signedPayload();
        if (transferNamedVarField(archive, valueName, value))
            m_payload = static_cast<std::uint64_t>(value);
    }
    else if (m_type == kUndefined)
        transferUndefinedPayload(archive, valueName, m_payload);
    else
        transferNamedVarField(archive, valueName, m_payload);
}

// The type itself is not stored. Saving writes the value in the form of its kind, and loading
// yields an undefined value, a double or a kI64, whatever integer type was saved.
void Var::serializeAsText(ulvo::Archive& archive, const wchar_t* name)
{
    if (!archive.isLoading())
    {
        if (m_type == kUndefined)
        {
            std::string word = "undefined";
            transferNamedVarField(archive, name, word);
        }
        else if (m_type == kFloat || m_type == kHalf)
        {
            float value = m_type == kFloat ? floatValue() : static_cast<float>(m_payload);
            transferNamedVarField(archive, name, value);
        }
        else if (m_type == kDouble)
        {
            double value = toDouble();
            transferNamedVarField(archive, name, value);
        }
        else if (isSigned())
        {
            std::int64_t value = signedPayload();
            transferNamedVarField(archive, name, value);
        }
        else
        {
            std::uint64_t value = m_payload;
            transferNamedVarField(archive, name, value);
        }
        return;
    }
    std::string text;
    // A missing or empty field keeps the present value.
    if (!transferNamedVarField(archive, name, text) || text.empty())
        return;
    if (equalsUndefinedWord(text))
    {
        *this = Var();
        return;
    }
    if (text.find_first_of(".,") != std::string::npos)
    {
        *this = fromDouble(leadingDouble(text));
        return;
    }
    // A leading '-' selects the signed parser. Everything else is read as unsigned, so the bits of
    // numbers from 2^63 up are kept even though the type set next is signed.
    const std::string head = text.substr(0, 63);
    const std::uint64_t value = text[0] == '-'
                                    ? static_cast<std::uint64_t>(std::strtoll(head.c_str(), nullptr, 10))
                                    : ulvo::parseUInt64(head.data(), head.data() + head.size(), 0);
    *this = Var(value, kI64);
    // Small magnitudes become doubles, like plain numbers in fromText. Larger ones stay kI64,
    // since a double cannot hold every integer beyond 2^53.
    if (isSmallMagnitude())
        *this = fromDouble(static_cast<double>(signedPayload()));
}

} // namespace ulvocom
