#include "table_metaobject.h"

#include "ulvo_stringconversion.h"
#include "ulvo_textconv.h"

#include <sstream>

namespace ryn
{

using ulvocom::Var;

MetaObject::~MetaObject() = default;

Var MetaObject::step(const Var& raw, int n, const MetaSite&)
{
    return raw.adjustBy(n);
}

Var MetaObject::toReal(const Var& raw, const MetaSite&)
{
    return raw;
}

Var MetaObject::toRaw(const Var& real, const MetaSite&)
{
    return real;
}

void MetaObject::formatRaw(ulvo::String& out, const Var& raw, const MetaSite& site, int decimals)
{
    formatReal(out, toReal(raw, site), site, decimals);
}

Var MetaObject::parseRaw(const ulvo::String& text, const MetaSite& site, bool* ok)
{
    const Var raw = toRaw(parseReal(text, site, nullptr), site);
    if (ok)
        *ok = raw.type() != Var::kUndefined;
    return raw;
}

void MetaObject::rawLimits(Var* minimum, Var* maximum, const MetaSite&)
{
    if (minimum)
        *minimum = Var();
    if (maximum)
        *maximum = Var();
}

void MetaObject::realLimits(Var* minimum, Var* maximum, const MetaSite&, bool)
{
    if (minimum)
        *minimum = Var();
    if (maximum)
        *maximum = Var();
}

Var MetaObject::defaultValue(const MetaSite&)
{
    return Var();
}

Var MetaObject::parseReal(const ulvo::String& text, const MetaSite&, bool* ok)
{
    const Var value = parseRealText(text);
    if (ok)
        *ok = value.type() != Var::kUndefined;
    return value;
}

void MetaObject::formatReal(ulvo::String& out, const Var& real, const MetaSite&, int decimals)
{
    real.toRealString(out, 'f', decimals);
}

bool MetaObject::setReal(const Var& real, const MetaSite& site, int flags)
{
    return setValue(toRaw(real, site), site, flags);
}

bool MetaObject::setRealText(const ulvo::String& text, const MetaSite& site, int flags)
{
    return setReal(parseReal(text, site, nullptr), site, flags);
}

Var MetaObject::getRealValue(const MetaSite& site, int* state)
{
    return getValue(site, state);
}

void MetaObject::valueText(ulvo::String& out, const MetaSite& site, int* state)
{
    formatReal(out, getRealValue(site, state), site, -1);
}

bool MetaObject::isEditable() const
{
    return true;
}

int MetaObject::decimalPlaces() const
{
    return 2;
}

void MetaObject::sampleText(ulvo::String& out) const
{
    out = L"-9999999.99";
}

ulvo::String numberDigits(const ulvo::String& text, int& base)
{
    if (base != -1)
        return text;
    return ulvo::splitNumberPrefix(text, base);
}

namespace
{

// "@" size kind ":" - size before kind. False for a listed kind with an unlisted size; any other
// kind gives type 0.
bool typedPrefixType(wchar_t size, wchar_t kind, std::uint32_t& type)
{
    const bool integerSize = size == L'1' || size == L'2' || size == L'3' || size == L'4' || size == L'8';
    const std::uint32_t bytes = static_cast<std::uint32_t>(size - L'0');
    type = Var::kUndefined;
    if (kind == L'i' || kind == L'u')
    {
        if (!integerSize)
            return false;
        type = kind == L'i' ? bytes | Var::kSignedBit : bytes;
        return true;
    }
    if (kind == L'f')
    {
        if (size != L'4' && size != L'8')
            return false;
        type = size == L'4' ? Var::kFloat : Var::kDouble;
    }
    return true;
}

Var parseTyped(const ulvo::String& text)
{
    if (text.length() < 4 || text[3] != L':')
        return Var();
    std::uint32_t type = Var::kUndefined;
    if (!typedPrefixType(text[1], text[2], type) || type == Var::kUndefined)
        return Var();
    bool ok = false;
    const Var value = Var::fromTextAs(text.mid(4), type, &ok);
    return ok ? value : Var();
}

Var unsignedResult(std::uint64_t value)
{
    return Var(value, value > 0xFFFFFFFFull ? Var::kU64 : Var::kU32);
}

Var parseBinaryDigits(const ulvo::String& digits)
{
    std::size_t length = 0;
    while (length < digits.length() && length < 64 && !ulvo::detail::isAsciiSpace(digits[length]))
        ++length;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < length; ++i)
        if (digits[i] == L'1')
            value |= std::uint64_t{1} << (length - 1 - i);
    return unsignedResult(value);
}

// Large integral texts keep their exact value instead of a rounded double.
Var parseDecimal(const ulvo::String& text)
{
    std::istringstream stream(ulvo::toNarrow(text));
    stream.imbue(std::locale::classic());
    double real = 0.0;
    if (!(stream >> real))
        return Var();
    bool ok = false;
    if (real < 0)
    {
        const long long integer = ulvo::parseInt64(text, &ok, 10);
        if (ok && integer < -0xFFFFFFFFFFFFll)
            return Var::fromSigned(integer, Var::kI64);
        return Var::fromDouble(real);
    }
    const unsigned long long integer = ulvo::parseUInt64(text, &ok, 10);
    if (ok && integer >= 0x1000000000000ull)
        return Var::fromUnsigned(integer, Var::kU64);
    return Var::fromDouble(real);
}

} // namespace

Var parseRealText(const ulvo::String& text)
{
    if (text.empty())
        return Var();
    if (text[0] == L'@')
        return parseTyped(text);
    int base = -1;
    const ulvo::String digits = numberDigits(text, base);
    if (base == 2)
        return parseBinaryDigits(digits);
    if (base == 16)
    {
        bool ok = false;
        const unsigned long long value = ulvo::parseUInt64(digits, &ok, 16);
        return ok && !digits.empty() ? unsignedResult(value) : Var();
    }
    base = 10;
    return parseDecimal(numberDigits(text, base));
}

} // namespace ryn
