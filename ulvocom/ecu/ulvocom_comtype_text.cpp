// The texts of a value item's values, and values read from text.
#include "ulvocom_comtype.h"

#include "ulvocom_enumeration.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"
#include "ulvocom_userscalar.h"
#include "ulvocom_var_convert.h"

#include "ulvo_exception.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <stdexcept>
#include <vector>

namespace ulvocom
{

namespace
{

// A lone "0" or a signed form such as "-0x10" does not qualify, because the zero and its letter
// must be the first two characters.
bool hasRadixPrefix(const ulvo::String& text)
{
    if (text.size() < 2 || text[0] != L'0')
        return false;
    const wchar_t c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(static_cast<wchar_t>(text[1]))));
    return c == L'x' || c == L'b';
}

} // namespace

// Returns an empty target for a null definition, a special code or a reference without an address,
// so callers must test `object` before using it. The calibration plays no part in the search.
ComCodeTarget resolveComCode(const EcuComCode& code, const Ort* definition, ICalibration*, int kind)
{
    ComCodeTarget target;
    const EcuDataRef ref = code.toDataRef();
    if (!definition || code.isSpecial() || !ref.hasAddress())
        return target;
    // A reference of zero bytes is widened to one, so that the lookup covers at least the
    // addressed byte.
    EcuDataRef probe = ref;
    probe.byteCount = std::max<std::uint32_t>(ref.byteCount, 1);
    for (const EcuObject* object : definition->objectsAt(probe))
        if (kind < 0 || object->kind() == kind)
        {
            target.object = object;
            break;
        }
    if (!target.object)
        return target;
    // Only address and page decide exactness; a differing byte count still counts as exact. An
    // address inside a larger object finds that object but is not exact.
    const EcuDataRef& own = target.object->storedDataRef();
    target.exact = own.address == ref.address && own.page == ref.page;
    return target;
}

// Returns false with `out` untouched when no object lies at the address, which lets toText fall
// back to the bare number in hex.
bool ComType::comCodeText(ulvo::String& out, const Var& raw, ICalibration* calibration) const
{
    const EcuComCode code = comCodeOf(raw);
    const ComCodeTarget target = resolveComCode(code, owner(), calibration);
    if (!target.object)
        return false;
    out = target.object->displayName(calibration);
    if (!target.exact)
    {
        // The address the code names, beside the item that holds it.
        ulvo::String address;
        Var(code.address(), Var::kU32).toString(address, 16);
        out += L" [" + address + L"]";
    }
    return true;
}

// Looks the text up as a parameter name and packs that parameter's reference at this item's raw
// width. The owner is used unchecked, so fromText tests it before calling, and `readable` must not
// be null.
Var ComType::comCodeFromText(const ulvo::String& text, bool* readable) const
{
    const OrtItem* found = owner()->findItem(ItemKind::kParameter, text);
    const EcuObject* parameter = found ? dynamic_cast<const EcuObject*>(found) : nullptr;
    *readable = parameter != nullptr;
    if (!parameter)
        return {};
    try
    {
        const EcuComCode code = EcuComCode::fromDataRef(parameter->storedDataRef());
        const std::uint32_t packed = rawSize() == 2   ? code.toCode16()
                                     : rawSize() == 3 ? code.toCode24()
                                                      : code.toValue();
        return Var(packed & byteWidthMask(rawSize()), valueType());
    }
    catch (const std::domain_error&)
    {
        // A parameter of a size that no code holds.
        *readable = false;
        return {};
    }
}

int ComType::autoDecimals(double step)
{
    // The negated comparison also sends NaN out here, and it keeps the printed number below ten,
    // well inside the buffer.
    const double magnitude = std::fabs(step);
    if (!(magnitude < 10))
        return 0;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.8f", magnitude);
    const char* point = digits;
    // The decimal mark follows the C locale, so a comma is accepted as well as a point.
    while (*point && *point != '.' && *point != ',')
        ++point;
    if (!*point)
        return 0;
    // `point` rests on the decimal mark, so `point[length]` is the last digit still counted.
    // Trailing zeros go first: a step of 5 ends with length 0 and shows no decimals.
    int length = static_cast<int>(std::char_traits<char>::length(point + 1));
    while (length > 0 && point[length] == '0')
        --length;
    int firstNonZero = 0;
    while (firstNonZero < length && point[1 + firstNonZero] == '0')
        ++firstNonZero;
    // Keeps two digits from the first non-zero one, but no more than exist. For 0.00123 the digits
    // are "00123", with two leading zeros, so min(5, 4) gives 4. From 1 upwards one decimal is the
    // limit: 1.25 gives 1.
    int places = std::min(length, firstNonZero + 2);
    if (magnitude >= 1)
        places = std::min(places, 1);
    return places;
}

// An unsigned raw is cut to its byte width before it is matched with enumeration entries, so stray
// upper bits cannot spoil the match; a signed one keeps its sign extension.
Var ComType::enumerationAdapted(const Var& raw, ICalibration* calibration) const
{
    if (isSigned(calibration))
        return raw;
    return Var(raw.payload() & byteWidthMask(rawSize()), raw.type());
}

void ComType::integerText(ulvo::String& out, const Var& real) const
{
    Var whole = roundHalfAway(real);
    // A rounded value may still be floating, so it is turned into a signed 64-bit integer; only
    // unsigned integers take the unsigned type, which keeps their top bit from reading as a sign.
    whole.convertTo(Var::isSigned(whole.type()) || whole.isFloating() ? Var::kI64 : Var::kU64);
    whole.toString(out, 10);
}

// The order of the tests is the precedence: enumeration, com code and pin name work on the raw and
// return before any scaling. Only what remains is converted to an engineering value and formatted.
void ComType::toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                     ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    out.clear();
    if (m_enumerationIndex >= 0)
    {
        const Enumeration* names = enumeration(context);
        if (!names)
            throw ulvo::InternalException(L"Invalid enumeration pointer");
        names->toText(out, enumerationAdapted(raw, context), {}, precision, context);
        return;
    }
    if (m_isComCodeValue)
    {
        if (raw.payload() == 0)
            out = L"Not Set";
        else if (!comCodeText(out, raw, context))
            Var(raw.payload() & byteWidthMask(rawSize()), rawSize()).toString(out, 16);
        return;
    }
    if (const IPinNames* pins = pinNamesFor(context))
    {
        out = pins->nameForValue(detail::trunc32(raw.toDouble()));
        return;
    }
    const Var real = rawToReal(raw, cell, context);
    if (real.type() == 0)
    {
        out = L"Error";
        return;
    }
    // This cannot loop back here: enumerations, com codes and failed conversions have already
    // returned, so realToText finishes in its user scalar branch.
    if (activeUserScalar(context))
    {
        realToText(out, real, cell, precision, context);
        return;
    }
    if (NumberFormat* format = picture())
        out = format->format(real);
    else if (isReal(context))
        formatReal(out, real, precision, context);
    else if (isBoolean(context))
    {
        // A negative gain swaps the two texts: with gain -1, raw 0 shows "ON" and raw 1 shows
        // "OFF".
        const bool negative = m_gain.toDouble() < 0;
        out = (raw.payload() == 0) != negative ? L"OFF" : L"ON";
    }
    else if (m_radixMode == 0)
        integerText(out, real);
    else if (m_radixMode == 1 || m_radixMode == 2)
    {
        // Hex and binary show the rounded engineering value, not the raw, cut to the raw's width.
        Var whole = roundHalfAway(real);
        whole.convertTo(rawSize());
        whole.toString(out, m_radixMode == 1 ? 16 : 2);
    }
    else
        out = L"Error";
}

void ComType::realToText(ulvo::String& out, const Var& real, const Dimensions& cell, int precision,
                         ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    out.clear();
    if (m_enumerationIndex < 0 && !m_isComCodeValue && real.type() != 0)
    {
        // The scalar's own format wins, then the item's display format, and only then the choice
        // between real and integer text.
        if (const UserScalar* scalar = activeUserScalar(context))
        {
            const ulvo::String own = scalar->formatText(context);
            if (!own.empty())
            {
                NumberFormat format;
                format.parse(own);
                out = format.format(real);
            }
            else if (NumberFormat* format = picture())
                out = format->format(real);
            else if (scalar->isReal(context))
                formatReal(out, real, precision, context);
            else
                integerText(out, real);
            return;
        }
        if (NumberFormat* format = picture())
        {
            out = format->format(real);
            return;
        }
        if (isReal(context))
        {
            formatReal(out, real, precision, context);
            return;
        }
    }
    // Whatever has no direct real format goes back to a raw, so that toText can apply the
    // enumeration, com code, boolean or radix rules.
    toText(out, realToRaw(real, cell, context), cell, precision, context);
}

void ComType::formatRaw(ulvo::String& out, const Var& raw, int precision, ICalibration* calibration) const
{
    formatReal(out, rawToReal(raw, {}, calibration), precision, calibration);
}

void ComType::formatReal(ulvo::String& out, const Var& real, int precision, ICalibration* calibration) const
{
    out.clear();
    // A precision of -1 means "choose for me", and only then does the display format apply; an
    // explicit precision bypasses it.
    if (precision == -1)
        if (NumberFormat* format = picture())
        {
            out = format->format(real);
            return;
        }
    if (!real.isFloating())
    {
        real.toString(out, 10);
        return;
    }
    int places = precision;
    // An option derives its places from the step at this very value, found through its raw: a
    // resolution of 0.25 gives two decimals. Other kinds use their general decimals.
    if (places == -1)
        places = kind() == ItemKind::kOption
                     ? autoDecimals(resolution(realToRaw(real, {}, calibration), {}, calibration).toDouble())
                     : decimals(calibration);
    real.toRealString(out, 'f', places);
}

int ComType::decimals(ICalibration* calibration) const
{
    if (const NumberFormat* format = picture())
        return format->fractionDigits;
    if (isBoolean(calibration))
        return 0;
    return EcuObject::decimals(calibration);
}

void ComType::widestText(ulvo::String& out, int precision, ICalibration* calibration) const
{
    out.clear();
    if (m_enumerationIndex >= 0)
    {
        // A missing enumeration leaves the text empty here, whereas toText throws.
        if (const Enumeration* names = enumeration(calibration))
            names->longestText(out);
        return;
    }
    if (isBoolean(calibration))
    {
        out = L"OFF";
        return;
    }
    // The texts of both limits are compared by length, and a tie goes to the maximum.
    ulvo::String low;
    ulvo::String high;
    realToText(low, minimum(calibration), {}, precision, calibration);
    realToText(high, maximum(calibration), {}, precision, calibration);
    out = low.size() > high.size() ? low : high;
}

// Yields a raw, not an engineering value. The branches are tried in order, so an enumeration or
// boolean item never reaches the numeric parsing. `ok` may be null.
Var ComType::fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                      ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    bool readable = true;
    Var result;
    const std::uint32_t type = valueType(context);
    if (m_enumerationIndex >= 0)
    {
        const Enumeration* names = enumeration(context);
        if (!names)
            throw ulvo::InternalException(L"invalid enumeration pointer");
        result = enumerationAdapted(names->fromText(text, {}, &readable, context), context);
    }
    else if (isBoolean(context))
    {
        if (!text.empty())
        {
            const wchar_t first = text[0];
            const bool off = text.CmpNoCase(L"off") == 0 || first == L'N' || first == L'n' || first == L'0';
            if (off)
                result = Var(0, Var::kU32);
            else if (type == Var::kBool)
                result = Var(1, Var::kBool);
            else
                result = Var(bitMask() != 0 ? bitMask() : 1, rawSize());
        }
    }
    else if (m_isComCodeValue && owner())
        result = comCodeFromText(text, &readable);
    else if (const IPinNames* pins = pinNamesFor(context))
    {
        std::int32_t number = pins->valueForName(text);
        // Zero from the lookup is taken as "no such name", and the text is then read as a decimal
        // pin number.
        if (number == 0)
            number = static_cast<std::int32_t>(std::wcstol(text.wc_str(), nullptr, 10));
        // Widening through a signed 64-bit value first keeps the sign of a negative number in the
        // payload.
        result = Var(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)), Var::kI32);
        result.convertTo(type);
    }
    else if (hasRadixPrefix(text))
    {
        const Var number = Var::fromTextAs(text, type, &readable);
        // In radix mode 0 a prefixed number is the raw itself: "0x10" gives 16 unscaled. In other
        // modes it is an engineering value, as toText shows it, so with gain 2 and offset 0 it
        // gives raw 8.
        result = m_radixMode == 0 ? number : realToRaw(number, cell, context);
    }
    else
    {
        // Parsed in the engineering type rather than the raw type, so that a fraction survives
        // until the scaling is undone.
        const Var number = Var::fromTextAs(text, realType(context), &readable);
        result = readable ? realToRaw(number, cell, context) : Var();
    }
    // Clears whatever a failed branch left behind, so unreadable text gives an empty value.
    if (!readable)
        result = {};
    if (ok)
        *ok = readable;
    return result;
}

} // namespace ulvocom
