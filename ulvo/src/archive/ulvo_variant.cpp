/*
 * Implements a value that holds one kind of data at a time, with kind_ saying how payload_ is to
 * be read. Small kinds lie in the payload itself; texts, bytes, icons, maps, lists, bitmaps and
 * fonts are heap objects the variant owns, so copyFrom and release must agree on them. Conversions
 * build on one another: integers mostly pass through toUInt64, text and bytes through numberText.
 * equals and compare try numbers first, then texts, and leave the other pairs to equalsOther and
 * compareOther, which fall back on toString.
 */
#include "ulvo_variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "ulvo_jsonvariant.h"
#include "ulvo_narrowcast.h"
#include "ulvo_textconv.h"

namespace ulvo
{
namespace
{

constexpr int kUtf8 = 65001;

// The UTF-16 code units of a text, one at a time; -1 after the last.
class Utf16Units
{
public:
    // Keeps pointers into the text, which must outlive this object and stay unchanged.
    explicit Utf16Units(const String& text) : at_(text.wc_str()), end_(at_ + text.length()) {}

    long next()
    {
        // Zero can stand for "nothing pending" because a low surrogate is at least 0xDC00.
        if (low_ != 0)
            return std::exchange(low_, 0);
        if (at_ == end_)
            return -1;
        const unsigned long c = static_cast<unsigned long>(*at_++);
        if (c <= 0xFFFF)
            return static_cast<long>(c);
        // Where wchar_t has 32 bits, U+1F600 is split here: 0xF600 remains after the subtraction,
        // giving 0xD83D now and 0xDE00 at the next call. Where it has 16 bits the units pass
        // through above.
        low_ = static_cast<long>(0xDC00 + ((c - 0x10000) & 0x3FF));
        return static_cast<long>(0xD800 + ((c - 0x10000) >> 10));
    }

private:
    const wchar_t* at_;
    const wchar_t* end_;
    long low_ = 0;
};

// Gives 0 when neither side is less, which would make NaN equal to every number; compareNumbers
// sorts NaN out before calling it.
template<class T>
int threeWay(const T& left, const T& right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

String hexText(std::uint64_t value, int minimumDigits)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text;
    // Takes the lowest four bits each round and puts the digit in front. 255 with a minimum of 1
    // gives "FF", with 8 "000000FF", and 0 with a minimum of 1 still gives "0".
    for (; value != 0 || static_cast<int>(text.size()) < minimumDigits; value >>= 4)
        text.insert(text.begin(), digits[value & 15]);
    return String(text);
}

// The truncation of a real, or the smallest value of the type where the truncation does not
// fit (what the processor's own truncation gives for signed types), never undefined behaviour.
template<class T, class Real>
T truncated(Real value)
{
    // As a 32-bit signed integer, 2.9 gives 2, while 3e9 does not fit and gives -2147483648.
    return detail::conversionDefined<T>(value) ? static_cast<T>(value) : std::numeric_limits<T>::min();
}

// Integral values in the signed 64-bit range as that integer, others as a stream writes them.
template<class Real>
String realText(Real value)
{
    // 3.0 becomes "3" and 2.5 goes to the stream. The range test comes first because the cast is
    // defined only for values that pass it.
    if (detail::conversionDefined<std::int64_t>(value) && std::trunc(value) == value)
        return toString(static_cast<long long>(value));
    String text;
    StringStream(text) << value;
    return text;
}

String utf8Text(const char* bytes, std::size_t count)
{
    return String::fromCodePage(bytes, count, kUtf8);
}

String utf8Text(const ByteVector& bytes)
{
    return utf8Text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A number of any numeric kind, exactly: signed, unsigned or real.
struct Number
{
    // Tells which of the fields below counts. Integers are not squeezed into a double, which
    // cannot hold each 64-bit value exactly.
    enum class Form
    {
        Signed,
        Unsigned,
        Real
    };
    Form form;
    std::int64_t integer = 0;
    std::uint64_t natural = 0;
    double real = 0;
};

int compareSigned(std::int64_t left, std::uint64_t right)
{
    // A negative left side is settled before the cast, which would turn -1 into the largest
    // unsigned value.
    return left < 0 ? -1 : threeWay(static_cast<std::uint64_t>(left), right);
}

// Exact, NaN excluded: the integer part first, then the fraction.
template<class Integer>
int compareReal(double real, Integer integer)
{
    // A real outside the integer type's range lies beyond all its values, so its sign alone
    // decides.
    if (!detail::conversionDefined<Integer>(real))
        return real < 0 ? -1 : 1;
    const double whole = std::trunc(real);
    // Comparing as integers keeps large values apart: 9007199254740992.0 against 9007199254740993
    // gives -1, although the integer converted to double would look equal.
    if (const int order = threeWay(static_cast<Integer>(whole), integer))
        return order;
    // The integer parts are equal, so the fraction decides: 2.5 against 2 gives 1, and -2.5
    // against -2 gives -1.
    return threeWay(real, whole);
}

int compareNumbers(const Number& left, const Number& right)
{
    using Form = Number::Form;
    if (left.form == Form::Real && right.form == Form::Real)
    {
        // For ordering, NaN equals NaN and comes after all other numbers, which keeps sorting
        // consistent. equals treats NaN differently and checks it beforehand.
        if (std::isnan(left.real) || std::isnan(right.real))
            return threeWay(std::isnan(left.real), std::isnan(right.real));
        return threeWay(left.real, right.real);
    }
    if (left.form == Form::Real)
        return -compareNumbers(right, left);
    if (right.form == Form::Real)
    {
        if (std::isnan(right.real))
            return -1;
        return left.form == Form::Signed ? -compareReal(right.real, left.integer)
                                         : -compareReal(right.real, left.natural);
    }
    if (left.form == right.form)
        return left.form == Form::Signed ? threeWay(left.integer, right.integer)
                                         : threeWay(left.natural, right.natural);
    // Mixed signedness is compared by value: signed -1 is less than unsigned 0.
    return left.form == Form::Signed ? compareSigned(left.integer, right.natural)
                                     : -compareSigned(right.integer, left.natural);
}

// Meant for values that passed isNumeric; a kind not named here is read as a signed integer.
Number numberOf(const Variant& value)
{
    switch (value.kind())
    {
    case Variant::Kind::UInt32:
    case Variant::Kind::UInt64:
        return {Number::Form::Unsigned, 0, value.toUInt64()};
    case Variant::Kind::Double:
    case Variant::Kind::Float:
        return {Number::Form::Real, 0, 0, value.toDouble()};
    default:
        return {Number::Form::Signed, value.toInt64()};
    }
}

bool hasNaN(const Number& number)
{
    return number.form == Number::Form::Real && std::isnan(number.real);
}

// Compares pairwise until compareItems finds a difference. If one sequence ends first it is the
// smaller one, so 1, 2 comes before 1, 2, 3.
template<class Container>
int compareSequences(const Container& left, const Container& right, auto compareItems)
{
    auto l = left.begin();
    auto r = right.begin();
    for (; l != left.end() && r != right.end(); ++l, ++r)
    {
        if (const int order = compareItems(*l, *r))
            return order;
    }
    return threeWay(l != left.end(), r != right.end());
}

} // namespace

// The order is by code unit and not by code point: U+1F600 starts with 0xD83D and so comes before
// U+FF21. The -1 at the end is below every unit, which puts a prefix before the longer text.
int compareUtf16(const String& left, const String& right)
{
    Utf16Units l(left);
    Utf16Units r(right);
    for (;;)
    {
        const long a = l.next();
        const long b = r.next();
        // Equal units continue the loop, so equal negatives mean both texts ended together and the
        // result is 0.
        if (a != b || a < 0)
            return threeWay(a, b);
    }
}

bool Utf16Less::operator()(const String& left, const String& right) const
{
    return compareUtf16(left, right) < 0;
}

ComparisonException::ComparisonException() : Exception(translate("Invalid types for comparison")) {}

VariantTypeException::VariantTypeException() : Exception(translate("Invalid variant type")) {}

// Starts as Empty because setDouble goes through setWord, which clears the old value first; kind_
// must not name an owned object before there is one.
Variant::Variant(double value) : kind_(Kind::Empty)
{
    setDouble(value);
}

Variant::Variant(float value) : kind_(Kind::Float)
{
    // The float covers only part of the word; zeroing first gives the rest a definite value.
    payload_.word = 0;
    payload_.real32 = value;
}

Variant::Variant(Handle handle) : kind_(Kind::Handle)
{
    payload_.word = handle.value;
}

Variant::Variant(Address address) : kind_(Kind::Address)
{
    payload_.word = address.value;
}

Variant::Variant(const String& text) : kind_(Kind::String)
{
    payload_.text = new String(text);
}

Variant::Variant(const ColourRgba<unsigned char>& colour) : kind_(Kind::Empty)
{
    setColour(colour);
}

Variant::Variant(const gui::wx::Icon& icon) : kind_(Kind::Icon)
{
    payload_.icon = new gui::wx::Icon(icon);
}

Variant::Variant(ByteVector bytes) : kind_(Kind::Bytes)
{
    payload_.bytes = new ByteVector(std::move(bytes));
}

Variant::Variant(VariantMap map) : kind_(Kind::Map)
{
    payload_.map = new VariantMap(std::move(map));
}

Variant::Variant(VariantList list) : kind_(Kind::List)
{
    payload_.list = new VariantList(std::move(list));
}

Variant Variant::fromString(const String& text)
{
    return Variant(text);
}

Variant Variant::fromUtf8(std::string utf8)
{
    Variant variant;
    // The kind changes only after the allocation, so if that throws the variant does not claim a
    // text it lacks.
    variant.payload_.utf8 = new std::string(std::move(utf8));
    variant.kind_ = Kind::Utf8String;
    return variant;
}

Variant Variant::hexInteger(std::uint32_t value)
{
    Variant variant;
    variant.setWord(Kind::HexInteger, value);
    return variant;
}

Variant::Variant(const Variant& other) : kind_(Kind::Empty)
{
    payload_.word = 0;
    copyFrom(other);
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other)
    {
        // The copy is complete before the old value is given up. A failed allocation leaves this
        // variant as it was, and `other` may even be an element of this variant's own list or map.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Overwrites the payload without releasing it, so the target must own nothing when this is called.
// Containers are copied deeply. A new kind with a heap object needs a case here and in release;
// the default would share the pointer, and both variants would delete it.
void Variant::copyFrom(const Variant& other)
{
    switch (other.kind_)
    {
    case Kind::String:
        payload_.text = new String(*other.payload_.text);
        break;
    case Kind::Utf8String:
        payload_.utf8 = new std::string(*other.payload_.utf8);
        break;
    case Kind::Bitmap:
    case Kind::Font:
        payload_.object = other.payload_.object->clone();
        break;
    case Kind::Icon:
        payload_.icon = new gui::wx::Icon(*other.payload_.icon);
        break;
    case Kind::Bytes:
        payload_.bytes = new ByteVector(*other.payload_.bytes);
        break;
    case Kind::Map:
        payload_.map = new VariantMap(*other.payload_.map);
        break;
    case Kind::List:
        payload_.list = new VariantList(*other.payload_.list);
        break;
    default:
        // Kinds without a heap object, pointers and handles included, are copied as plain bits;
        // what they refer to is not duplicated.
        payload_ = other.payload_;
        break;
    }
    kind_ = other.kind_;
}

// Frees the owned object but leaves kind_ and the payload as they were, so the caller has to reset
// or overwrite them before anything reads or releases them again.
void Variant::release()
{
    switch (kind_)
    {
    case Kind::String:
        delete payload_.text;
        break;
    case Kind::Utf8String:
        delete payload_.utf8;
        break;
    case Kind::Bitmap:
    case Kind::Font:
        delete payload_.object;
        break;
    case Kind::Icon:
        delete payload_.icon;
        break;
    case Kind::Bytes:
        delete payload_.bytes;
        break;
    case Kind::Map:
        delete payload_.map;
        break;
    case Kind::List:
        delete payload_.list;
        break;
    default:
        break;
    }
}

// The common path for kinds stored in place. Clearing comes first because it needs the old kind to
// know what to free.
void Variant::setWord(Kind kind, std::uint64_t word)
{
    clear();
    kind_ = kind;
    payload_.word = word;
}

void Variant::setBool(bool value)
{
    // Zeroes the whole word before the narrower member is written, so no bits of an earlier value
    // remain beside it.
    setWord(Kind::Bool, 0);
    payload_.boolean = value;
}

void Variant::setInt32(std::int32_t value)
{
    setWord(Kind::Int32, 0);
    payload_.int32 = value;
}

void Variant::setUInt32(std::uint32_t value)
{
    setWord(Kind::UInt32, value);
}

void Variant::setInt64(std::int64_t value)
{
    setWord(Kind::Int64, static_cast<std::uint64_t>(value));
}

void Variant::setUInt64(std::uint64_t value)
{
    setWord(Kind::UInt64, value);
}

void Variant::setDouble(double value)
{
    setWord(Kind::Double, 0);
    payload_.real = value;
}

void Variant::setColour(const ColourRgba<unsigned char>& colour)
{
    // Packs as alpha, red, green, blue from the top: alpha FF, red 12, green 34, blue 56 give
    // 0xFF123456. toString writes this as "#FF123456", and toColour takes it apart again by the
    // same shifts.
    setWord(Kind::Colour, std::uint32_t(colour.alpha) << 24 | std::uint32_t(colour.red) << 16 |
                              std::uint32_t(colour.green) << 8 | colour.blue);
}

void Variant::setString(const String& text)
{
    *this = Variant(text);
}

void Variant::setMap(VariantMap map)
{
    *this = Variant(std::move(map));
}

void Variant::setList(VariantList list)
{
    *this = Variant(std::move(list));
}

void Variant::setNull()
{
    setWord(Kind::Null, 0);
}

void Variant::setEmpty()
{
    clear();
}

// Only for the two text kinds: anything but String is read as a UTF-8 pointer, so callers check
// the kind first.
String Variant::text() const
{
    return kind_ == Kind::String ? *payload_.text : utf8Text(payload_.utf8->data(), payload_.utf8->size());
}

ByteVector Variant::toBytes() const
{
    return kind_ == Kind::Bytes ? *payload_.bytes : ByteVector();
}

// The text that the number conversions parse, or nothing for kinds that have none. Callers use
// this to tell "not convertible" from "text to be tried".
std::optional<String> Variant::numberText() const
{
    switch (kind_)
    {
    case Kind::String:
    case Kind::Utf8String:
        return text();
    case Kind::Bytes:
        // The ANSI code page, which is UTF-8 in this build.
        return String(std::string(payload_.bytes->begin(), payload_.bytes->end()).c_str());
    default:
        return std::nullopt;
    }
}

bool Variant::toBool(bool* ok) const
{
    bool good = true;
    bool value = false;
    switch (kind_)
    {
    case Kind::Bool:
        value = payload_.boolean;
        break;
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::Int64:
    case Kind::UInt64:
    case Kind::HexInteger:
        // Widening keeps every bit, so a negative number counts as true as well.
        value = toUInt64() != 0;
        break;
    case Kind::Double:
    case Kind::Float:
        value = toDouble() != 0.0; // NaN too
        break;
    default:
        good = false;
        if (const auto text = numberText())
            value = ulvo::toBool(*text, &good);
        break;
    }
    if (ok)
        *ok = good;
    return good && value;
}

String Variant::toString(bool* ok) const
{
    bool good = true;
    String text;
    switch (kind_)
    {
    case Kind::Bool:
        text = payload_.boolean ? "1" : "0";
        break;
    case Kind::Int32:
    case Kind::Int64:
        text = ulvo::toString(static_cast<long long>(toInt64()));
        break;
    case Kind::UInt32:
    case Kind::UInt64:
        text = ulvo::toString(static_cast<unsigned long long>(toUInt64()));
        break;
    case Kind::Double:
        text = realText(payload_.real);
        break;
    case Kind::Float:
        text = realText(payload_.real32);
        break;
    case Kind::Pointer:
    case Kind::Handle:
    case Kind::Address:
        text = hexText(payload_.word, 1);
        break;
    case Kind::Colour:
        text = "#" + hexText(payload_.uint32, 8);
        break;
    case Kind::String:
    case Kind::Utf8String:
        text = this->text();
        break;
    case Kind::Bytes:
        text = utf8Text(*payload_.bytes);
        break;
    case Kind::Map:
    case Kind::List:
        // The JSON conversion sets the success flag itself, so an element without a JSON form can
        // make the whole text fail.
        text = toJson(&good);
        break;
    case Kind::HexInteger:
        text = "0x" + hexText(payload_.uint32, 1);
        break;
    default:
        good = false;
        break;
    }
    if (ok)
        *ok = good;
    return text;
}

std::int32_t Variant::toInt(bool* ok) const
{
    bool good = true;
    std::int32_t value = 0;
    switch (kind_)
    {
    case Kind::Double:
        value = truncated<std::int32_t>(payload_.real);
        break;
    case Kind::Float:
        value = truncated<std::int32_t>(payload_.real32);
        break;
    case Kind::Bool:
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::Colour:
    case Kind::HexInteger:
    case Kind::Int64:
    case Kind::UInt64:
        // Keeps the low 32 bits: a 64-bit 4294967297 gives 1, and `ok` still reports success.
        value = static_cast<std::int32_t>(toUInt64());
        break;
    default:
        good = false;
        if (const auto text = numberText())
            value = text->toInt(&good, -1);
        break;
    }
    if (ok)
        *ok = good;
    return good ? value : 0;
}

std::uint32_t Variant::toUInt(bool* ok) const
{
    bool good = true;
    std::uint32_t value = 0;
    switch (kind_)
    {
    case Kind::Double:
    case Kind::Float:
        // Goes through the signed 64-bit form so that negatives wrap: -1.0 gives 4294967295. A
        // real beyond that range becomes the smallest 64-bit value, whose low half is 0.
        value = static_cast<std::uint32_t>(toInt64());
        break;
    case Kind::Bool:
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::Colour:
    case Kind::HexInteger:
    case Kind::Int64:
    case Kind::UInt64:
        value = static_cast<std::uint32_t>(toUInt64());
        break;
    default:
        good = false;
        if (const auto text = numberText())
        {
            const unsigned long long parsed = text->toUInt64(&good, -1);
            // Text is parsed in 64 bits and then checked, so "4294967296" fails and gives 0, where
            // a stored 64-bit integer of that value would be cut to its low bits without failing.
            good = good && parsed <= std::numeric_limits<std::uint32_t>::max();
            value = static_cast<std::uint32_t>(parsed);
        }
        break;
    }
    if (ok)
        *ok = good;
    return good ? value : 0;
}

std::int64_t Variant::toInt64() const
{
    switch (kind_)
    {
    case Kind::Double:
        return truncated<std::int64_t>(payload_.real);
    case Kind::Float:
        return truncated<std::int64_t>(payload_.real32);
    case Kind::String:
    case Kind::Utf8String:
    case Kind::Bytes:
    {
        bool good = false;
        // The optional is certain to hold a value, since these kinds are the ones numberText
        // answers for.
        const long long value = numberText()->toInt64(&good, -1);
        return good ? value : 0;
    }
    default:
        // Reinterprets the 64 bits, so an unsigned value above the signed maximum comes out
        // negative. toUInt64 does not call back into this method, which keeps the pair from
        // recursing endlessly.
        return static_cast<std::int64_t>(toUInt64());
    }
}

std::uint64_t Variant::toUInt64() const
{
    switch (kind_)
    {
    case Kind::Bool:
        return payload_.boolean ? 1 : 0;
    case Kind::Int32:
        // Widened as signed first, so that -1 fills all 64 bits and toInt64 gets -1 back.
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(payload_.int32));
    case Kind::UInt32:
    case Kind::Colour:
    case Kind::HexInteger:
        return payload_.uint32;
    case Kind::Int64:
    case Kind::UInt64:
        return payload_.word;
    case Kind::Double:
    case Kind::Float:
    {
        // Negative values wrap as the signed kinds do; beyond both ranges gives 0.
        const double real = toDouble();
        // The unsigned range is tried first because it reaches higher; -1.0 fails there, fits the
        // signed range and wraps to the largest unsigned value.
        if (detail::conversionDefined<std::uint64_t>(real))
            return static_cast<std::uint64_t>(real);
        if (detail::conversionDefined<std::int64_t>(real))
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(real));
        return 0;
    }
    case Kind::String:
    case Kind::Utf8String:
    case Kind::Bytes:
    {
        bool good = false;
        const unsigned long long value = numberText()->toUInt64(&good, -1);
        return good ? value : 0;
    }
    default:
        return 0;
    }
}

double Variant::toDouble(bool* ok) const
{
    bool good = true;
    double value = 0;
    switch (kind_)
    {
    case Kind::Double:
        value = payload_.real;
        break;
    case Kind::Float:
        value = payload_.real32;
        break;
    case Kind::Bool:
    case Kind::Int32:
    case Kind::Int64:
        // Integers of large magnitude may be rounded here, which is why numberOf keeps them as
        // integers for comparison.
        value = static_cast<double>(toInt64());
        break;
    case Kind::UInt32:
    case Kind::Colour:
    case Kind::HexInteger:
    case Kind::UInt64:
        value = static_cast<double>(toUInt64());
        break;
    default:
        good = false;
        if (const auto text = numberText())
            value = text->toDouble(&good);
        break;
    }
    if (ok)
        *ok = good;
    return good ? value : 0;
}

float Variant::toFloat() const
{
    if (kind_ == Kind::Float)
        return payload_.real32;
    // Text is parsed straight to float, avoiding a second rounding by way of double.
    if (const auto text = numberText())
    {
        bool good = false;
        const float value = text->toFloat(&good);
        return good ? value : 0;
    }
    const double value = toDouble();
    // Beyond the float range the conversion itself would be undefined.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

ColourRgba<unsigned char> Variant::toColour() const
{
    std::uint32_t packed = 0;
    if (isText())
    {
        const String text = this->text();
        if (!text.empty() && text[0] == L'#')
        {
            std::string digits = toNarrow(text.mid(1));
            // Reads up to the first character that is no hex digit. "#FF123456" gives all four
            // channels, "#123456" gives alpha 0, and a text without "#" leaves everything 0.
            std::from_chars(digits.data(), digits.data() + digits.size(), packed, 16);
        }
    }
    else
        packed = toUInt();
    // Each cast keeps the lowest eight bits, so the shift alone selects the channel; the result
    // lists red, green, blue, alpha.
    return {static_cast<unsigned char>(packed >> 16), static_cast<unsigned char>(packed >> 8),
            static_cast<unsigned char>(packed), static_cast<unsigned char>(packed >> 24)};
}

bool Variant::toList(VariantList& list) const
{
    bool ok = false;
    if (kind_ == Kind::List)
    {
        list = *payload_.list;
        ok = true;
    }
    else if (kind_ == Kind::String)
        parseJsonList(*payload_.text, list, &ok);
    else if (kind_ == Kind::Utf8String)
        parseJsonList(std::string_view(*payload_.utf8), list, &ok);
    else
        list.clear();
    return ok;
}

VariantList Variant::toList(bool* ok) const
{
    VariantList list;
    const bool good = toList(list);
    if (ok)
        *ok = good;
    return list;
}

bool Variant::toMap(VariantMap& map) const
{
    bool ok = false;
    if (kind_ == Kind::Map)
    {
        map = *payload_.map;
        ok = true;
    }
    else if (kind_ == Kind::String)
        parseJsonMap(*payload_.text, map, &ok);
    else if (kind_ == Kind::Utf8String)
        parseJsonMap(std::string_view(*payload_.utf8), map, &ok);
    else
        map.clear();
    return ok;
}

VariantMap Variant::toMap(bool* ok) const
{
    VariantMap map;
    const bool good = toMap(map);
    if (ok)
        *ok = good;
    return map;
}

gui::wx::Icon Variant::toIcon() const
{
    return kind_ == Kind::Icon ? *payload_.icon : gui::wx::Icon();
}

bool Variant::toIcon(gui::wx::Icon& icon) const
{
    if (kind_ != Kind::Icon)
        return false;
    // The caller's icon is assigned only on success and otherwise keeps its content.
    icon = *payload_.icon;
    return true;
}

void* Variant::toPointer() const
{
    if (kind_ == Kind::Pointer || kind_ == Kind::Handle || kind_ == Kind::Address)
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(payload_.word));
    return nullptr;
}

// Stricter than equals, for which the 32-bit integer 1 and the double 1.0 are the same.
bool Variant::equalsSameKind(const Variant& other) const
{
    return kind_ == other.kind_ && equals(other);
}

bool Variant::equals(const Variant& other) const
{
    if (isNumeric() && other.isNumeric())
    {
        const Number left = numberOf(*this);
        const Number right = numberOf(other);
        // NaN equals nothing here, not even itself, although compare gives 0 for two NaN values.
        return !hasNaN(left) && !hasNaN(right) && compareNumbers(left, right) == 0;
    }
    if (isText() && other.isText())
        return text() == other.text();
    return equalsOther(other);
}

// Decides the pairs left by equals. The order of the tests matters: kinds with a rule of their own
// must be gone before the text comparison at the end.
bool Variant::equalsOther(const Variant& other) const
{
    const auto either = [&](Kind kind) { return kind_ == kind || other.kind_ == kind; };
    if (kind_ == other.kind_ && (kind_ == Kind::Colour || kind_ == Kind::Pointer))
        return payload_.word == other.payload_.word;
    if (either(Kind::Null))
        return kind_ == other.kind_;
    // Bitmaps and icons are not compared by content, so even a copy is unequal to its source.
    if (either(Kind::Bitmap) || either(Kind::Icon))
        return false;
    if (either(Kind::Font))
        return kind_ == other.kind_ && payload_.object->equals(*other.payload_.object);
    if (either(Kind::Bytes))
        return kind_ == other.kind_ && *payload_.bytes == *other.payload_.bytes;
    if (kind_ == other.kind_ && kind_ == Kind::Map)
        return *payload_.map == *other.payload_.map;
    if (kind_ == other.kind_ && kind_ == Kind::List)
        return *payload_.list == *other.payload_.list;
    if (kind_ == other.kind_ && kind_ == Kind::HexInteger)
        return payload_.uint32 == other.payload_.uint32;
    bool leftGood = false;
    bool rightGood = false;
    // Everything else is equal when both sides have the same text: the number 5 equals the text
    // "5", and a handle 0xFF equals "FF". A side without a text form makes the answer false.
    const String left = toString(&leftGood);
    const String right = other.toString(&rightGood);
    return leftGood && rightGood && left == right;
}

// Throws ComparisonException for pairs without an order, so sorting mixed variants can throw.
// Nested maps and lists come back here for each element and may throw too.
int Variant::compare(const Variant& other) const
{
    if (isNumeric() && other.isNumeric())
        return compareNumbers(numberOf(*this), numberOf(other));
    if (isText() && other.isText())
        return compareUtf16(text(), other.text());
    return compareOther(other);
}

int Variant::compareOther(const Variant& other) const
{
    const auto either = [&](Kind kind) { return kind_ == kind || other.kind_ == kind; };
    if (kind_ == other.kind_ && kind_ == Kind::Colour)
    {
        // Blue weighs most, then green, then red; alpha takes no part in this order.
        const auto key = [](const ColourRgba<unsigned char>& c)
        { return c.blue << 16 | c.green << 8 | c.red; };
        return threeWay(key(toColour()), key(other.toColour()));
    }
    if (kind_ == other.kind_ && kind_ == Kind::Pointer)
        return threeWay(payload_.word, other.payload_.word);
    // Null comes before everything else and equals Null. Testing it here lets Null be ordered even
    // against a bitmap, which would throw below.
    if (either(Kind::Null))
        return threeWay(other.kind_ == Kind::Null, kind_ == Kind::Null);
    if (either(Kind::Bitmap) || either(Kind::Font) || either(Kind::Icon))
        throw ComparisonException();
    if (either(Kind::Bytes))
    {
        if (kind_ != other.kind_)
            throw ComparisonException();
        return compareSequences(*payload_.bytes, *other.payload_.bytes,
                                [](unsigned char l, unsigned char r) { return threeWay(l, r); });
    }
    if (kind_ == other.kind_ && kind_ == Kind::Map)
        return compareSequences(*payload_.map, *other.payload_.map,
                                [](const auto& l, const auto& r)
                                {
                                    // Keys decide before values: the values of two entries are
                                    // compared only when their keys are equal.
                                    if (const int order = compareUtf16(l.first, r.first))
                                        return order;
                                    return l.second.compare(r.second);
                                });
    if (kind_ == other.kind_ && kind_ == Kind::List)
        return compareSequences(*payload_.list, *other.payload_.list,
                                [](const Variant& l, const Variant& r) { return l.compare(r); });
    // Compared as numbers because the text order would put "0x10" before "0x9".
    if (kind_ == other.kind_ && kind_ == Kind::HexInteger)
        return threeWay(payload_.uint32, other.payload_.uint32);
    bool leftGood = false;
    bool rightGood = false;
    const String left = toString(&leftGood);
    const String right = other.toString(&rightGood);
    if (!leftGood || !rightGood)
        throw ComparisonException();
    // A number against a text is ordered as text, so 10 comes before "9".
    return compareUtf16(left, right);
}

} // namespace ulvo
