/*
 * Converts raw log numbers to and from engineering units and text, and supplies the texts for
 * versions, channels and timestamps. EHLScaledValue does the core work: a bound item scales the
 * raw number, and the width flag switches to differences from the scaled zero. The raw number with
 * its type code is what is kept; texts and engineering values are worked out at each call. The
 * constructors of EHLCalibration and EHLValues number their blocks by channel id.
 */
#include "tqcore_ehlvalues.h"

#include "ulvocom_dimensions.h"
#include "ulvocom_metaobject.h"

#include "ulvo_stringarg.h"
#include "ulvo_stringconversion.h"
#include "ulvo_textconv.h"

#include <sstream>

namespace tqcore
{

namespace
{

using ulvocom::Var;

double engineeringOf(const ulvocom::MetaObject& item, const Var& raw)
{
    return item.toReal(raw, ulvocom::Dimensions()).toDouble();
}

// Scaled zero, which a width is measured from.
double engineeringZero(const ulvocom::MetaObject& item)
{
    return engineeringOf(item, Var(0, Var::kU16));
}

} // namespace

ulvo::String ehlVersionText(EHLVersionId version)
{
    switch (version)
    {
    case 1:
        return L"0.01";
    case 2:
        return L"0.02";
    default:
        return {};
    }
}

// Compares with the output of ehlVersionText, so the two directions cannot drift apart. A new
// version has to be added to this list as well as to that switch.
EHLVersionId ehlVersionFromText(const ulvo::String& text)
{
    for (const EHLVersionId version : {1, 2})
        if (text == ehlVersionText(version))
            return version;
    return 0;
}

EHLScaledValue::EHLScaledValue(const Var& value, ulvocom::MetaObject* scaling) : raw(value), item(scaling)
{
    if (item != nullptr)
        raw.convertTo(item->valueType());
}

ulvo::String EHLScaledValue::text() const
{
    ulvo::String out;
    if (item == nullptr)
        raw.toText(out);
    else if (width)
    {
        // The item's own text would include the scaling's offset, which a difference must not
        // have, so the number is written plainly and without the item's formatting.
        std::ostringstream number;
        number << toEngineering();
        out = ulvo::String(number.str());
    }
    else
        item->toText(out, raw, ulvocom::Dimensions(), -1);
    return out;
}

// Raw is assigned last, so text that fails to parse throws and leaves the old value untouched. A
// width is read as a plain number and goes through fromEngineering, the reverse of how text()
// writes it.
void EHLScaledValue::setText(const ulvo::String& text)
{
    Var value;
    if (item == nullptr)
    {
        value = Var::fromText(text);
        if (value.type() == Var::kUndefined)
            throw ulvo::BadStringConversion::converting(text, "number");
    }
    else if (width)
    {
        bool ok = false;
        const double number = ulvo::parseDouble(text, &ok);
        if (!ok)
            throw ulvo::BadStringConversion::converting(text, "double");
        value = fromEngineering(number);
    }
    else
    {
        bool ok = false;
        value = item->fromText(text, ulvocom::Dimensions(), &ok);
        if (!ok)
            throw ulvo::BadStringConversion::converting(text, "number");
    }
    // Back to the type held before the edit, because differsFrom counts a changed type as a
    // difference even when the number is equal.
    value.convertTo(raw.type());
    raw = value;
}

// For a scaling of raw * 0.1 - 40, raw 100 is -30 as a plain value. As a width it is -30 - (-40) =
// 10, since the offset cancels out.
double EHLScaledValue::toEngineering() const
{
    if (item == nullptr)
        return raw.toDouble();
    const double value = engineeringOf(*item, raw);
    return width ? value - engineeringZero(*item) : value;
}

// The inverse of toEngineering: with raw * 0.1 - 40, a width of 10 becomes 10 + (-40) = -30, which
// scales back to raw 100. Leaving out the scaled zero would give raw 500.
Var EHLScaledValue::fromEngineering(double value) const
{
    Var out = Var::fromDouble(value);
    if (item != nullptr)
        out = item->toRaw(Var::fromDouble(width ? value + engineeringZero(*item) : value),
                          ulvocom::Dimensions());
    out.convertTo(raw.type());
    return out;
}

bool EHLChannelSettings::differsFrom(const EHLChannelSettings& other) const
{
    const auto same = [](const EHLScaledValue& a, const EHLScaledValue& b)
    { return a.raw.type() == b.raw.type() && a.raw.payload() == b.raw.payload(); };
    return !same(rpmFilter, other.rpmFilter) || !same(pedalFilter, other.pedalFilter) ||
           !same(valueFilter, other.valueFilter) || !same(binStart, other.binStart) ||
           !same(binSize, other.binSize) || binCount != other.binCount;
}

EHLCalibration::EHLCalibration()
{
    // Untyped until a version-1 image supplies them, so that other versions do not show them.
    for (EHLScaledValue& filter : filters)
        filter.raw = Var(0, Var::kUndefined);
    // Index and channel id have to agree, since addChannel names a block by its id.
    for (int id = 0; id < kEhlChannelCount; ++id)
        channels[std::size_t(id)] = EHLChannelSettings(id);
}

// The month is checked before it indexes the table. The year is the stored byte without a century:
// low 0x0E050318 and high 0x2D1E give "14:30:45, 5 Mar 24".
ulvo::String EHLTimestamp::toString() const
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month() < 1 || month() > 12)
        return ulvo::translate(L"Invalid");
    const auto twoDigits = [](int value) { return ulvo::String::Format(L"%02d", value); };
    return ulvo::translate(L"%0:%1:%2, %3 %4 %5")
        .arg(twoDigits(hour()))
        .arg(twoDigits(minute()))
        .arg(twoDigits(second()))
        .arg(ulvo::toString(day()))
        .arg(ulvo::translate(months[month() - 1]))
        .arg(ulvo::toString(year()));
}

// "Coolant" is treated as unset whatever the channel, so channel 3 with that name becomes "Oil
// Pressure". An id out of range with no usable name gives an empty text.
ulvo::String ehlChannelName(int channel, const ulvo::String& name)
{
    if (!name.empty() && name != L"Coolant")
        return name;
    static const wchar_t* const standard[] = {L"Engine RPM", L"Coolant Temperature", L"Oil Temperature",
                                              L"Oil Pressure", L"Fuel Pressure"};
    if (channel < 0 || channel >= kEhlChannelCount)
        return {};
    return ulvo::translate(standard[channel]);
}

ulvo::String EHLHistogram::name() const
{
    return ehlChannelName(channel, binStart.name);
}

// Units from the item win; "[rpm]" is the fallback for engine speed when there is no item or it
// has no unit text.
ulvo::String EHLHistogram::title(const ulvocom::MetaObject* item) const
{
    if (item != nullptr)
    {
        const ulvo::String units = item->preferredUnitText();
        if (!units.empty())
            return name() + ulvo::String(L" [%0]").arg(units);
    }
    if (channel == kEhlEngineSpeed)
        return name() + L" [rpm]";
    return name();
}

EHLValues::EHLValues()
{
    for (int id = 0; id < kEhlChannelCount; ++id)
        histograms[std::size_t(id)] = EHLHistogram(id);
}

} // namespace tqcore
