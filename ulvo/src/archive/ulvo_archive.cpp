/*
 * Moves numbers and texts between variables and a stream, as raw binary, as number text, or
 * through the readValue and writeValue calls of a typed archive. The public calls branch on
 * m_loading, so one routine can serve both directions; numbers then pass through loadNumber or
 * saveNumber, which pick the form. Number text ends up in readText and writeText, which handle a
 * count, a width flag and the characters. The templates at the top parse and format: quick paths
 * take plain decimals, and the general readers decide on the rest.
 */
#include "ulvo_archive.h"

#include "ulvo_archivememento.h"
#include "ulvo_filestream.h"
#include "ulvo_narrowcast.h"
#include "ulvo_shortreal.h"
#include "ulvo_storageerror.h"
#include "ulvo_stringconversion.h"
#include "ulvo_textconv.h"
#include "ulvo_variant.h"

#include "os/codepage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
#include <system_error>

namespace ulvo
{
namespace
{

// The binary form fixes the sizes of the Windows design: long is 4 bytes, long double 8.
template<class T>
struct RawForm
{
    using type = T;
};
// One byte in the stream, whatever size the compiler gives a bool.
template<>
struct RawForm<bool>
{
    using type = std::uint8_t;
};
// Where long has 8 bytes, the stored form is narrower than the type, so writeRaw sends it through
// narrow_cast.
template<>
struct RawForm<long>
{
    using type = std::int32_t;
};
template<>
struct RawForm<unsigned long>
{
    using type = std::uint32_t;
};
// Digits beyond a double's precision are lost in the binary form.
template<>
struct RawForm<long double>
{
    using type = double;
};

// The zero-width space counts as white space too, so it ends a run of binary digits just as a
// blank does.
bool isDigitSpace(wchar_t c)
{
    return detail::isAsciiSpace(c) || c == L'\u200B';
}

// At most `limit` binary digits, ended by white space; the digits before the stop make the number.
template<class Char, class Wide>
bool readBinaryDigits(const Char* digits, std::size_t length, int limit, Wide& value)
{
    // Digits past the limit are ignored, not refused. The caller passes the value bits of T, 31
    // for a 32-bit signed integer, so the result cannot reach the sign bit.
    const std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(limit));
    Wide bits = 0;
    std::size_t read = 0;
    // "101 1" stops at the blank and gives 5, while "102" fails on its last digit.
    for (; read < n && !isDigitSpace(digits[read]); ++read)
    {
        const wchar_t c = digits[read];
        if (c != L'0' && c != L'1')
            return false;
        bits = static_cast<Wide>(bits << 1 | (c == L'1'));
    }
    value = bits;
    // Empty text, or text that starts with white space, has no digits and is no number.
    return read > 0;
}

// The digits of an integer text in the base it marks; false when they are no number of type T.
template<class T, class Char>
bool readIntegerDigits(const detail::BasicNumberDigits<Char>& digits, T& value)
{
    using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
    const int base = digits.base;
    // Read in the widest type of the same signedness, so that a number too large for T is seen
    // whole and refused: 300 for an unsigned char is read as 300 and then fails the range test,
    // where a direct cast would give 44.
    Wide wide = 0;
    bool good = false;
    if (base == 2)
        good = readBinaryDigits(digits.first, digits.length, std::numeric_limits<T>::digits, wide);
    else if (base == 8 || base == 10 || base == 16)
        good = detail::readNumber(digits.first, digits.length, base, wide) &&
               wide >= std::numeric_limits<T>::min() && wide <= std::numeric_limits<T>::max();
    // The target is written on success alone, which lets callers try another reader after a
    // failure.
    if (good)
        value = static_cast<T>(wide);
    return good;
}

// The digits of an integer text in a base the readers know; false for anything else.
template<class T>
bool readIntegerText(const String& text, T& value)
{
    const detail::NumberDigits digits = detail::findNumberDigits(text);
    const int base = digits.base;
    return (base == 2 || base == 8 || base == 10 || base == 16) && readIntegerDigits(digits, value);
}

template<class T>
T parseIntegerText(const String& text)
{
    // The digits stay in the text: a copy per number would cost more than reading it.
    const detail::NumberDigits digits = detail::findNumberDigits(text);
    const int base = digits.base;
    // Checked before the digits are read, so that an unknown base is reported as such and not as a
    // failed conversion.
    if (base != 2 && base != 8 && base != 10 && base != 16)
        throw BadStringConversion::unknownBase(base, text);
    T value{};
    if (!readIntegerDigits(digits, value))
        throw BadStringConversion::converting(String(digits.first, digits.length),
                                              detail::arithmeticTypeName<T>());
    return value;
}

// A real from ASCII text, as parseRealText reads it; false when there is none.
template<class T>
bool readRealChars(const char* first, const char* last, T& value)
{
    // std::from_chars takes neither leading blanks nor a plus sign, so both are skipped here.
    while (first != last && detail::isAsciiSpace(static_cast<unsigned char>(*first)))
        ++first;
    // "+5" loses its sign, but "+-5" and a lone "+" keep theirs and so fail.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    // Where the number ends is not checked, so "12abc" reads as 12. A number outside T's range,
    // such as 1e999 for a double, counts as a failure.
    return std::from_chars(first, last, value).ec == std::errc();
}

// A decimal real as a classic-locale stream reads it (leading blanks and "+" allowed, trailing
// characters ignored), and the tokens "nan", "inf" and "-inf" that the writer uses.
template<class T>
T parseRealText(const String& text)
{
    // Only the ASCII start can hold the number: in the narrow form anything after it is no digit
    // either. Most numbers fit the buffer on the stack.
    const wchar_t* wide = text.wc_str();
    std::size_t length = 0;
    // The test against 0 is needed where wchar_t is signed.
    while (length < text.length() && wide[length] >= 0 && wide[length] < 0x80)
        ++length;
    char local[64];
    std::string heap;
    char* first = local;
    // Exactly 64 characters still fit the local buffer, since the reader works on a range and
    // needs no terminating NUL.
    if (length > sizeof local)
    {
        heap.resize(length);
        first = heap.data();
    }
    std::copy(wide, wide + length, first);
    T value{};
    if (!readRealChars(first, first + length, value))
        throw BadStringConversion::converting(text, detail::arithmeticTypeName<T>());
    return value;
}

template<class T>
T parseText(const String& text)
{
    if constexpr (std::is_same_v<T, bool>)
        return toBool(text);
    else if constexpr (std::is_floating_point_v<T>)
        return parseRealText<T>(text);
    else
        return parseIntegerText<T>(text);
}

// Decimal digits after an optional minus, the form numbers are written in, read without the base
// rules; false, `value` untouched, for anything else or a number outside T, which the general
// reader then decides on.
template<class T>
bool readPlainDecimal(std::string_view text, T& value)
{
    // Eighteen digits cannot overflow the magnitude.
    constexpr std::size_t kMostDigits = 18;
    // Reads the first character unchecked, so the text must not be empty; the callers of
    // parseByteText handle empty text before they get here.
    const bool negative = text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    // A lone minus has no digits and is refused here along with overlong numbers.
    if (text.size() == first || text.size() - first > kMostDigits)
        return false;
    std::uint64_t magnitude = 0;
    for (std::size_t i = first; i < text.size(); ++i)
    {
        // A character below '0' wraps round to a huge unsigned value, so the single comparison
        // with 9 catches both sides of the digit range.
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0');
        if (digit > 9)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
    {
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            return false;
        value = static_cast<T>(magnitude);
        return true;
    }
    // An unsigned target refuses every minus sign here, even that of "-0", and leaves the text to
    // the general reader.
    if constexpr (std::is_unsigned_v<T>)
        return false;
    else
    {
        // Negated in 64 bits before the range test, so "-2147483648" fits a 32-bit integer
        // although its magnitude does not.
        const auto signedValue = -static_cast<long long>(magnitude);
        if (signedValue < static_cast<long long>(std::numeric_limits<T>::min()))
            return false;
        value = static_cast<T>(signedValue);
        return true;
    }
}

// Decimal digits after an optional minus, as most reals are written, without the library's
// reader, which allocates on every call; false for anything else. The digits are exact in the
// integer, and its conversion rounds as the reader rounds the same digits.
template<class T>
bool readPlainDecimalReal(std::string_view text, T& value)
{
    // Eighteen digits cannot overflow the magnitude.
    constexpr std::size_t kMostDigits = 18;
    // The emptiness test matters here, unlike in the integer reader: the caller cuts the text at
    // its first non-ASCII byte, which may leave nothing.
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > kMostDigits)
        return false;
    std::uint64_t magnitude = 0;
    for (const char c : digits)
    {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c) - '0');
        // A decimal point or an exponent ends the quick path too: "12.5" fails at the point and
        // goes to readRealChars.
        if (digit > 9)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    const T read = static_cast<T>(magnitude);
    // The sign is applied to the real and not to the integer, so "-0" keeps its negative zero.
    value = negative ? -read : read;
    return true;
}

// A number from single-byte text as parseText reads the same text widened; false where that
// would throw, and then `value` is untouched.
template<class T>
bool parseByteText(std::string_view text, T& value)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        // Other spellings of a bool are refused here, and readNumberText then hands them to toBool
        // by way of the wide text.
        if (text.size() != 1 || (text[0] != '0' && text[0] != '1'))
            return false;
        value = text[0] == '1';
        return true;
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        // Only the ASCII start can hold the number, as in the wide form.
        std::size_t length = 0;
        while (length < text.size() && static_cast<unsigned char>(text[length]) < 0x80)
            ++length;
        // A local takes the result, so a failure in both readers leaves `value` untouched.
        T read{};
        if (!readPlainDecimalReal(text.substr(0, length), read) &&
            !readRealChars(text.data(), text.data() + length, read))
            return false;
        value = read;
        return true;
    }
    else
    {
        // The quick reader goes first; what it refuses, such as a text with a base mark or more
        // than 18 digits, goes to the reader that knows the bases.
        return readPlainDecimal(text, value) ||
               readIntegerDigits(detail::findNumberDigits(text.data(), text.size()), value);
    }
}

// The shortest text that reads back to the same value; NaN of any sign as "nan". Answers the
// length; the digits are ASCII, widened by hand.
constexpr std::size_t kNumberTextRoom = Archive::kNumberTextRoom;
template<class T>
std::size_t formatChars(T value, wchar_t (&out)[kNumberTextRoom])
{
    const auto widened = [&out](std::string_view text)
    {
        // No terminating NUL is written, so callers must go by the returned length.
        std::copy(text.begin(), text.end(), out);
        return text.size();
    };
    if constexpr (std::is_same_v<T, bool>)
    {
        return widened(value ? "1" : "0");
    }
    else
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            // Caught before the formatting, which would put a minus sign before a NaN whose sign
            // bit is set.
            if (std::isnan(value))
                return widened("nan");
        }
        char buffer[kNumberTextRoom] = {};
        char* end = nullptr;
        if constexpr (std::is_same_v<T, double>)
            end = toShortestChars(buffer, buffer + sizeof buffer, value);
        else
            end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        return widened(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    }
}

void ensureLength(std::uint64_t length)
{
    // Stream lengths are passed as int, so callers check here before they cast. A wide text of
    // 1073741824 units needs 2147483648 bytes, one more than fits, and is refused.
    if (length > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        throw ArchiveWriteFailException();
}

} // namespace

// Binary is the default: without kTextForm in the flags the archive is binary, and without
// kLoading it saves.
Archive::Archive(std::uint32_t flags, int version)
    : m_flags(flags), m_loading((flags & kLoading) != 0), m_binary((flags & kTextForm) == 0),
      m_version(version)
{
}

// The stream is borrowed and goes into the slot of the archive's own direction. The other slot is
// not set, so using the archive the wrong way round ends in an exception from inputStream or
// outputStream.
Archive::Archive(TStream* stream, std::uint32_t flags, int version) : Archive(flags, version)
{
    (m_loading ? m_input : m_output) = stream;
}

Archive::Archive(const Archive& other)
    : m_flags(other.m_flags), m_loading(other.m_loading), m_binary(other.m_binary),
      m_version(other.m_version), m_codePage(other.m_codePage), m_messages(other.m_messages),
      m_wideText(other.m_wideText), m_option(other.m_option)
{
    // A borrowed stream is shared with the copy, so both move the same position. An owned stream
    // is not, because it goes when its owner does; the copy of such an archive starts without a
    // stream.
    if (!other.m_ownedStream)
    {
        m_input = other.m_input;
        m_output = other.m_output;
    }
}

Archive::~Archive() = default;

TStream& Archive::inputStream() const
{
    if (!m_input)
        throw ArchiveException(translate("Attempted to get invalid input stream"));
    return *m_input;
}

TStream& Archive::outputStream() const
{
    if (!m_output)
        throw ArchiveException(translate("Attempted to get invalid output stream"));
    return *m_output;
}

void Archive::readBytes(char* data, int length)
{
    // Fetched outside the try block, so the message about a missing stream reaches the caller
    // instead of turning into a general read failure.
    TStream& stream = inputStream();
    try
    {
        if (length < 0)
            throw ArchiveReadFailException();
        stream.read(data, length);
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory is passed on as it is; other standard exceptions from the stream
        // become the archive's own read failure.
        throw;
    }
    catch (const std::exception&)
    {
        throw ArchiveReadFailException();
    }
}

void Archive::writeBytes(const char* data, int length)
{
    // The same order as in readBytes: a missing stream is reported by its own message, and
    // failures while writing become one exception type.
    TStream& stream = outputStream();
    try
    {
        if (length < 0)
            throw ArchiveWriteFailException();
        stream.write(data, length);
    }
    catch (const std::bad_alloc&)
    {
        throw;
    }
    catch (const std::exception&)
    {
        throw ArchiveWriteFailException();
    }
}

void Archive::checkCount(std::uint64_t count, std::uint64_t minBytes) const
{
    // The stream's size bounds the count in binary form alone. Callers ask before they allocate,
    // so that a damaged count fails here and not in a huge allocation.
    if (!m_binary || !m_input || count == 0)
        return;
    const std::int64_t left = std::max<std::int64_t>(m_input->size() - m_input->position(), 0);
    // Dividing avoids the overflow that count * minBytes could have. With 39 bytes left and 4 per
    // item, 39 / 4 = 9, so a count of 10 is refused. minBytes must not be 0.
    if (count > static_cast<std::uint64_t>(left) / minBytes)
        throw ArchiveReadFailException();
}

template<class T>
void Archive::readRaw(T& value)
{
    typename RawForm<T>::type raw{};
    readBytes(reinterpret_cast<char*>(&raw), sizeof raw);
    // Any byte other than 0 reads as true. The bytes of numbers are taken in the machine's own
    // order, with no swapping.
    if constexpr (std::is_same_v<T, bool>)
        value = raw != 0;
    else
        value = static_cast<T>(raw);
}

template<class T>
void Archive::writeRaw(const T& value)
{
    using Raw = typename RawForm<T>::type;
    Raw raw{};
    if constexpr (std::is_same_v<T, long> || std::is_same_v<T, unsigned long>)
        raw = narrow_cast<Raw>(value);
    else
        raw = static_cast<Raw>(value);
    // Uses the size of the stored form, not of T, and so matches what readRaw takes back.
    writeBytes(reinterpret_cast<const char*>(&raw), sizeof raw);
}

// These overloads give the text that a number has in the text form, through the same formatter as
// writeNumberText.
std::size_t Archive::numberText(bool value, wchar_t (&out)[kNumberTextRoom])
{
    return formatChars(value, out);
}

std::size_t Archive::numberText(std::int32_t value, wchar_t (&out)[kNumberTextRoom])
{
    return formatChars(value, out);
}

std::size_t Archive::numberText(std::uint32_t value, wchar_t (&out)[kNumberTextRoom])
{
    return formatChars(value, out);
}

std::size_t Archive::numberText(std::uint64_t value, wchar_t (&out)[kNumberTextRoom])
{
    // As value(std::uint64_t&) writes it.
    return formatChars(static_cast<unsigned long long>(value), out);
}

std::size_t Archive::numberText(double value, wchar_t (&out)[kNumberTextRoom])
{
    return formatChars(value, out);
}

template<class T>
void Archive::writeNumberText(T value)
{
    wchar_t text[kNumberTextRoom];
    writeChars(text, formatChars(value, text));
}

template<class T>
void Archive::readNumberText(T& value)
{
    // Most stored numbers are single bytes: read in place, without a String. Whatever that way
    // cannot read goes the wide way, which reports it.
    std::string_view bytes;
    // Must leave the stored text in place: when the bytes turn out to be unreadable as a number,
    // readText below reads the same text again.
    if (readByteText(bytes))
    {
        if (bytes.empty())
        {
            // Empty text stands for zero in both ways of reading, and is not an error.
            value = T{};
            return;
        }
        if (parseByteText(bytes, value))
            return;
    }
    m_scratch.clear();
    readText(m_scratch);
    value = m_scratch.empty() ? T{} : parseText<T>(m_scratch);
}

template<class T>
void Archive::saveNumber(T value)
{
    // The binary test comes first, so writeValue is reached from here only by typed archives that
    // are not binary.
    if (m_binary)
        writeRaw(value);
    else if (isTyped())
        writeValue(value);
    else
        writeNumberText(value);
}

template<class T>
void Archive::loadNumber(T& value)
{
    // Into a copy, so that a failed read leaves the target as it was.
    T read = value;
    if (m_binary)
        readRaw(read);
    else if (isTyped())
        readValue(read);
    else
        readNumberText(read);
    value = read;
}

template<class T>
void Archive::transferNumber(T& value)
{
    if (m_loading)
        loadNumber(value);
    else
        saveNumber(value);
}

void Archive::readText(String& text)
{
    text.clear();
    std::uint32_t count = 0;
    std::uint8_t wide = 0;
    // A text is stored as a 4-byte count, a flag byte and the characters; "abc" in wide form is 3,
    // 1 and six bytes. The flag decides how to read it, whatever m_wideText says.
    readRaw(count);
    readRaw(wide);
    if (count == 0)
        return;
    // Computed in 64 bits, since doubling a count of 0x80000000 would wrap to 0 in 32.
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * (wide ? 2 : 1);
    // Comes before the buffers below are allocated from the stored count.
    checkCount(bytes, 1);
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        throw ArchiveReadFailException();
    if (wide)
    {
        std::u16string units(count, u'\0');
        readBytes(reinterpret_cast<char*>(units.data()), static_cast<int>(bytes));
        text = String(platform::utf16ToWide(units.data(), units.size()));
        return;
    }
    std::string narrow(count, '\0');
    readBytes(narrow.data(), static_cast<int>(bytes));
    std::wstring converted;
    // The same code page as in writeText, taken from the platform, so narrow text reads back
    // unchanged where both sides use the same page.
    platform::multiByteToWide(platform::ansiCodePage(), narrow.data(), narrow.size(), converted);
    text = String(converted);
}

// This class has no text to offer in place, so readNumberText goes on to readText.
bool Archive::readByteText(std::string_view&)
{
    return false;
}

void Archive::writeChars(const wchar_t* text, std::size_t length)
{
    // The scratch string is reused from call to call, which can save an allocation per number. It
    // must therefore hold nothing that is still needed when a number is written.
    m_scratch.assign(text, length);
    writeText(m_scratch);
}

void Archive::writeText(const String& text)
{
    const std::wstring wide = text.ToStdWstring();
    if (m_wideText)
    {
        // The count is in UTF-16 units, not characters: one outside the basic plane counts as 2
        // and takes four bytes.
        const std::u16string units = platform::wideToUtf16(wide.data(), wide.size());
        ensureLength(units.size() * 2);
        writeRaw(static_cast<std::uint32_t>(units.size()));
        writeRaw(std::uint8_t{1});
        writeBytes(reinterpret_cast<const char*>(units.data()), static_cast<int>(units.size() * 2));
        return;
    }
    // The count is that of the converted bytes: a character may take several.
    std::string narrow;
    platform::wideToMultiByte(platform::ansiCodePage(), wide.data(), wide.size(), narrow);
    ensureLength(narrow.size());
    writeRaw(static_cast<std::uint32_t>(narrow.size()));
    writeRaw(std::uint8_t{0});
    writeBytes(narrow.data(), static_cast<int>(narrow.size()));
}

void Archive::readText(std::wstring& text)
{
    // Starts from the present text, so a readText that leaves its argument alone also leaves the
    // caller's text as it was.
    String read(text);
    readText(read);
    text = read.ToStdWstring();
}

void Archive::writeText(const std::wstring& text)
{
    writeText(String(text));
}

void Archive::readUtf8(std::string& text)
{
    std::wstring before;
    platform::multiByteToWide(platform::kCodePageUtf8, text.data(), text.size(), before);
    String read(before);
    // The string goes in holding the old text, and the comparison below then tells whether the
    // read changed it.
    readText(read);
    // Untouched when nothing was read, so that bytes that are no UTF-8 stay as they were.
    if (read.ToStdWstring() != before)
        text = toUtf8(read);
}

void Archive::writeUtf8(const std::string& text)
{
    std::wstring wide;
    platform::multiByteToWide(platform::kCodePageUtf8, text.data(), text.size(), wide);
    writeText(String(wide));
}

// This form has no place for comments, so they are dropped.
void Archive::writeComment(const String&) {}

template<class T>
void Archive::writeSlot(T value)
{
    // Does not ask isTyped, as saveNumber does: saveNumber calls writeValue for typed archives,
    // and going back through it from here would never end.
    if (m_binary)
        writeRaw(value);
    else
        writeNumberText(value);
}

template<class T>
void Archive::readSlot(T& value)
{
    // Either way the target is assigned after the read has succeeded, so an exception leaves it
    // unchanged.
    if (m_binary)
        readRaw(value);
    else
        readNumberText(value);
}

// Each arithmetic type has its own overload, so a call picks its type exactly. long and long long
// stay apart even where they have the same size, because their binary forms differ.
void Archive::writeValue(bool value)
{
    writeSlot(value);
}

// In text form a char is written as its number, so 'A' becomes "65" and not the letter.
void Archive::writeValue(char value)
{
    writeSlot(value);
}

void Archive::writeValue(signed char value)
{
    writeSlot(value);
}

void Archive::writeValue(unsigned char value)
{
    writeSlot(value);
}

void Archive::writeValue(short value)
{
    writeSlot(value);
}

void Archive::writeValue(unsigned short value)
{
    writeSlot(value);
}

void Archive::writeValue(int value)
{
    writeSlot(value);
}

void Archive::writeValue(unsigned int value)
{
    writeSlot(value);
}

void Archive::writeValue(long long value)
{
    writeSlot(value);
}

void Archive::writeValue(unsigned long long value)
{
    writeSlot(value);
}

// Takes four bytes in binary form, where long long takes eight.
void Archive::writeValue(long value)
{
    writeSlot(value);
}

void Archive::writeValue(unsigned long value)
{
    writeSlot(value);
}

void Archive::writeValue(float value)
{
    writeSlot(value);
}

void Archive::writeValue(double value)
{
    writeSlot(value);
}

void Archive::writeValue(long double value)
{
    writeSlot(value);
}

// The counterparts of the writeValue overloads; each must read the type that was written, since
// the binary form stores no type to check against.
void Archive::readValue(bool& value)
{
    readSlot(value);
}

void Archive::readValue(char& value)
{
    readSlot(value);
}

void Archive::readValue(signed char& value)
{
    readSlot(value);
}

void Archive::readValue(unsigned char& value)
{
    readSlot(value);
}

void Archive::readValue(short& value)
{
    readSlot(value);
}

void Archive::readValue(unsigned short& value)
{
    readSlot(value);
}

void Archive::readValue(int& value)
{
    readSlot(value);
}

void Archive::readValue(unsigned int& value)
{
    readSlot(value);
}

void Archive::readValue(long long& value)
{
    readSlot(value);
}

void Archive::readValue(unsigned long long& value)
{
    readSlot(value);
}

void Archive::readValue(long& value)
{
    readSlot(value);
}

void Archive::readValue(unsigned long& value)
{
    readSlot(value);
}

void Archive::readValue(float& value)
{
    readSlot(value);
}

void Archive::readValue(double& value)
{
    readSlot(value);
}

void Archive::readValue(long double& value)
{
    readSlot(value);
}

// The calls from here on describe a flat archive: it has no elements, so entering a child or a
// named value answers false and leaving one does nothing.
bool Archive::isStructured() const
{
    return false;
}

bool Archive::enterChild(const wchar_t*)
{
    return false;
}

void Archive::leaveChild() {}

// Without names there is no telling what is absent, so the answer is yes and a caller that asks
// first goes on to read.
bool Archive::hasChild(const wchar_t*)
{
    return true;
}

bool Archive::beginCData()
{
    return false;
}

void Archive::endCData() {}

bool Archive::enterNamedValue(const wchar_t*)
{
    return false;
}

bool Archive::inNamedValue() const
{
    return false;
}

void Archive::leaveNamedValue() {}

// Yes for the same reason as in hasChild.
bool Archive::hasNamedValue(const wchar_t*)
{
    return true;
}

void Archive::reportMessage(const String& text)
{
    m_messages(text);
}

// There is no position to remember here, so callers must be ready for null.
RCPtr<ArchiveMemento> Archive::createMemento()
{
    return nullptr;
}

bool Archive::enterFirstChild()
{
    return false;
}

bool Archive::nextChild()
{
    return false;
}

String Archive::currentName() const
{
    return String();
}

void Archive::setOption(bool option)
{
    m_option = option;
}

void Archive::readByteOrderMark()
{
    TStream& stream = inputStream();
    if (stream.position() != 0)
        throw ArchiveException(
            translate("Byte order mark may only be read when stream is at start position"));
    // The detection works on the first bytes; the stream then moves just past the mark.
    char head[4] = {};
    // A stream shorter than 4 bytes is read as far as it goes, so a file of one or two characters
    // can be probed too.
    const auto length = static_cast<std::size_t>(std::clamp<std::int64_t>(stream.size(), 0, 4));
    stream.read(head, static_cast<std::int64_t>(length));
    std::istringstream probe(std::string(head, length));
    m_codePage = static_cast<int>(detectByteOrderMark(probe));
    // The detection leaves the probe just past the mark, at 3 for the UTF-8 mark EF BB BF. tellg
    // answers -1 when the probe has failed, and the stream then goes back to 0.
    const std::streamoff markLength = probe.tellg();
    stream.seek(markLength > 0 ? markLength : 0, 0);
}

void Archive::decodeText(const std::string& bytes, String& out, int codePage)
{
    std::size_t count = bytes.size();
    switch (codePage)
    {
    case kCodePageUtf16LE:
    case kCodePageUtf16BE:
        // UTF-16 comes in pairs of bytes, so a single one left at the end is dropped: 5 bytes are
        // decoded as 4.
        count &= ~std::size_t{1};
        out = decodeMarkedText(static_cast<std::uint32_t>(codePage), bytes.data(), count);
        break;
    case kCodePageNoMark:
        // Text without a mark is taken as code page 1252, not as UTF-8.
        out = decodeMarkedText(platform::kCodePage1252, bytes.data(), count);
        break;
    case platform::kCodePageUtf8:
        out = decodeMarkedText(platform::kCodePageUtf8, bytes.data(), count);
        break;
    default:
        throw ArchiveException(translate("Unhandled codepage"));
    }
    // When the chosen decoding yields nothing, the same bytes are tried once more as code page
    // 1252. An empty input simply stays empty.
    if (out.empty())
        out = decodeMarkedText(platform::kCodePage1252, bytes.data(), count);
}

void Archive::readStreamText(TStream& stream, String& out, int codePage)
{
    // Takes what lies between the present position and the end, so a mark that readByteOrderMark
    // has passed is not part of the text. A position beyond the end counts as nothing left.
    const std::int64_t left = std::max<std::int64_t>(stream.size() - stream.position(), 0);
    std::string bytes(static_cast<std::size_t>(left), '\0');
    stream.read(bytes.data(), left);
    decodeText(bytes, out, codePage);
}

void Archive::openForReading(const String& path)
{
    try
    {
        m_ownedStream = std::make_unique<TFileStream>(path, Win32File::kRead);
    }
    catch (const Exception&)
    {
        // Replaces the stream's own exception with one that names the path, so callers can tell a
        // file that does not open from one with bad content.
        throw ArchiveInvalidFileException(translate("Failed to open \"%1\" for reading").arg(path));
    }
    // m_input only points at the owned stream, which must live as long as the archive reads.
    m_input = m_ownedStream.get();
}

void Archive::text(String& value)
{
    if (m_loading)
        readText(value);
    else
        writeText(value);
}

void Archive::text(std::string& utf8)
{
    if (m_loading)
        readUtf8(utf8);
    else
        writeUtf8(utf8);
}

void Archive::value(int& value)
{
    // Goes through the static pair loadInt and saveInt, which lead to the same loadNumber and
    // saveNumber as the other types.
    if (m_loading)
        loadInt(*this, value);
    else
        saveInt(*this, value);
}

void Archive::value(unsigned int& value)
{
    transferNumber(value);
}

void Archive::value(std::uint64_t& value)
{
    // As unsigned long long: a typed backend must see the 64-bit slot, not the 4-byte long one.
    unsigned long long wide = value;
    transferNumber(wide);
    // Also runs after saving, when it puts the same value back.
    value = wide;
}

void Archive::value(double& value)
{
    transferNumber(value);
}

void Archive::value(float& value)
{
    transferNumber(value);
}

void Archive::value(bool& value)
{
    // Read directly, a bool has no default: an empty text is as unreadable as a wrong one.
    if (m_loading && !m_binary && !isTyped())
    {
        m_scratch.clear();
        readText(m_scratch);
        value = toBool(m_scratch);
        return;
    }
    // Saving, binary and typed archives take the common way, and so does no direct text read.
    transferNumber(value);
}

void Archive::serializeInt64(std::int64_t& value)
{
    // Widened for the same reason as the unsigned value: where std::int64_t is a long, it would
    // otherwise be stored in four bytes.
    long long wide = value;
    transferNumber(wide);
    value = wide;
}

void Archive::serializeInts(std::initializer_list<std::pair<const wchar_t*, int*>> fields)
{
    for (const auto& [name, field] : fields)
    {
        // A binary archive stores the bare numbers one after another, so the order of the list is
        // part of the format and must be the same for loading and saving.
        if (isBinary())
            value(*field);
        else
            namedValue(name, *field);
    }
}

Archive& Archive::saveInt(Archive& archive, const std::int32_t& value)
{
    // Returns the archive so that calls can be chained.
    archive.saveNumber(value);
    return archive;
}

namespace
{

// readNumberText's two steps, for callers holding the text themselves.
template<class T>
bool numberFromByteText(std::string_view bytes, T& value)
{
    // Empty text gives zero, just as readNumberText has it, so both routes agree on a blank value.
    if (bytes.empty())
    {
        value = T{};
        return true;
    }
    return parseByteText(bytes, value);
}

template<class T>
void numberFromWideText(const String& text, T& value)
{
    value = text.empty() ? T{} : parseText<T>(text);
}

} // namespace

// False means the bytes are not readable this way and `value` is unchanged; the caller then passes
// the wide text to numberFromText, which throws if that fails as well.
bool Archive::numberFromBytes(std::string_view bytes, double& value)
{
    return numberFromByteText(bytes, value);
}

bool Archive::numberFromBytes(std::string_view bytes, std::int32_t& value)
{
    return numberFromByteText(bytes, value);
}

bool Archive::numberFromBytes(std::string_view bytes, unsigned long long& value)
{
    return numberFromByteText(bytes, value);
}

// Unlike numberFromBytes, these report an unreadable text by an exception.
void Archive::numberFromText(const String& text, double& value)
{
    numberFromWideText(text, value);
}

void Archive::numberFromText(const String& text, std::int32_t& value)
{
    numberFromWideText(text, value);
}

void Archive::numberFromText(const String& text, unsigned long long& value)
{
    numberFromWideText(text, value);
}

bool Archive::namedValueWithin(const wchar_t* name, int& value, int low, int high)
{
    // Saving does not check the range; the limits apply to what is loaded.
    if (!m_loading)
        return namedValue(name, value);
    int read = value;
    if (m_binary || isTyped())
    {
        if (!namedValue(name, read))
            return false;
    }
    else
    {
        // Text archives read the value as a string first, so that malformed digits answer false
        // here instead of throwing as the number reader would.
        String text;
        if (!namedValue(name, text) || !readIntegerText(text, read))
            return false;
    }
    // With limits 0 and 4, a stored 7 answers false and the variable keeps its earlier value.
    if (read < low || read > high)
        return false;
    value = read;
    return true;
}

Archive& Archive::loadInt(Archive& archive, std::int32_t& value)
{
    // loadNumber works on a copy, so the integer keeps its value when the read throws.
    archive.loadNumber(value);
    return archive;
}

} // namespace ulvo
