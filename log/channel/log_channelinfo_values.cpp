/*
 * Computes what a channel can tell about its values: possible range, decimal places, conversion
 * between stored words and values in both directions, display texts and origin. The conversions
 * recurse through getBase with a depth count and throw when it passes kMaxChainDepth.
 * convertValueAt applies the base's sensor before its own, and valueToRawAt undoes them in the
 * opposite order. decimalPlaces can depend on convertValue, as it may measure the step between two
 * neighbouring raw values. For texts a formatter takes the place of the sensor.
 */
#include "log_channelinfo.h"
#include "log_channeltexts.h"
#include "log_userformatter.h"

#include "log_valuetexts.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

using ulvocom::Var;

constexpr int kInfoMaxDecimals = 15;

[[noreturn]] void infoValuesThrowCycle()
{
    throw ulvo::InternalException(ulvo::translate(L"Cyclic channel source graph detected."));
}

// The type of a raw type's samples as values: raw words and record fields are unsigned words.
std::uint32_t infoRawValueType(std::int32_t rawType)
{
    return rawType >= 0x8000 || rawType <= 0 ? Var::kU64 : static_cast<std::uint32_t>(rawType);
}

// Decimal places as a count: non-finite intermediate results give 2, and no more than 15.
int infoCapDecimals(double places)
{
    // Tested before the clamp, since a NaN would pass through it and its cast to int is undefined.
    // Otherwise 3.7 gives 3, -2 gives 0 and 20 gives 15.
    if (!std::isfinite(places))
        return 2;
    return static_cast<int>(std::clamp(places, 0.0, double(kInfoMaxDecimals)));
}

} // namespace

double LogChannelInfo::maximumPossible() const
{
    // A maths channel takes its limit from the sensor if the two ends differ, as equal ends stand
    // for no range, and otherwise from autoMaximum.
    if (flags.maths)
        return m_sensor && m_sensor->min != m_sensor->max ? m_sensor->max : autoMaximum();
    const std::uint32_t type = infoRawValueType(m_rawType);
    const Var high = Var::maxOf(type);
    if (!m_sensor)
        return high.toDouble();
    if (m_sensor->hasTable())
        return m_sensor->table.highestReal().toDouble();
    const int bytes = static_cast<int>(Var::sizeOf(type));
    // Both ends of the raw type are converted because a falling scale turns them round: if 0 to
    // 255 is negated, the maximum is 0 and comes from the lowest word.
    return std::max(m_sensor->rawToDouble(high.payload(), bytes),
                    m_sensor->rawToDouble(Var::minOf(type).payload(), bytes));
}

double LogChannelInfo::minimumPossible() const
{
    if (flags.maths)
        return m_sensor && m_sensor->min != m_sensor->max ? m_sensor->min : autoMinimum();
    const std::uint32_t type = infoRawValueType(m_rawType);
    const Var low = Var::minOf(type);
    if (!m_sensor)
        return low.toDouble();
    if (m_sensor->hasTable())
        return m_sensor->table.lowestReal().toDouble();
    const int bytes = static_cast<int>(Var::sizeOf(type));
    return std::min(m_sensor->rawToDouble(Var::maxOf(type).payload(), bytes),
                    m_sensor->rawToDouble(low.payload(), bytes));
}

double LogChannelInfo::sensorMaximum() const
{
    return m_sensor && m_sensor->min != m_sensor->max ? m_sensor->max : maximumPossible();
}

double LogChannelInfo::sensorMinimum() const
{
    return m_sensor && m_sensor->min != m_sensor->max ? m_sensor->min : minimumPossible();
}

int LogChannelInfo::decimalPlaces() const
{
    // -1 marks a value not computed yet. Relaxed order is enough because the number stands alone:
    // threads that meet here may compute it twice, but none relies on other data published with
    // it.
    int places = m_cachedDecimalPlaces.load(std::memory_order_relaxed);
    if (places == -1)
    {
        places = computeDecimalPlaces();
        m_cachedDecimalPlaces.store(places, std::memory_order_relaxed);
    }
    return places;
}

int LogChannelInfo::computeDecimalPlaces() const
{
    int places = 0;
    if (resolution > 0)
    {
        places = infoCapDecimals(
            std::max(0.0, 1 - std::floor(std::log10(resolution * displayGain + displayOffset))));
    }
    else if (flags.maths)
    {
        return decimalPlacesSetting == -1 ? 2 : std::min(decimalPlacesSetting, kInfoMaxDecimals);
    }
    else
    {
        // The difference between raw 0 and raw 1 is taken as the channel's step. Equal results, as
        // from a flat stretch of a table, give no step, so the setting or else the display range
        // decides instead.
        const double d0 = convertValue(Var::fromSigned(0)).toDouble();
        const double d1 = convertValue(Var::fromSigned(1)).toDouble();
        if (d0 == d1)
        {
            if (decimalPlacesSetting != -1)
                return std::min(decimalPlacesSetting, kInfoMaxDecimals);
            const double span = toDisplay(maximum()) - toDisplay(minimum());
            // Written as a negation so that a NaN span is caught along with a tiny one.
            if (!(std::fabs(span) >= 1e-6))
                return 2;
            // A ten-thousandth of the range serves as the step: a span of 5 gives 0.0005, whose
            // -log10 is about 3.3, so 3 places.
            return infoCapDecimals(std::trunc(std::max(0.0, -std::log10(span / 10000))));
        }
        const double g = std::fabs(d1 - d0);
        // For steps below 1, p places reach the first significant digit, and up to two more are
        // added when digits remain after it. A step of 0.125 starts with p = 1; h = 1.25 leaves
        // 0.25, so p = 2; m = 2.5 leaves 0.5, so p = 3. Remainders up to 0.01 are ignored.
        double p = -std::floor(std::log10(g));
        if (!std::isfinite(p))
            return 2;
        if (p < 0)
        {
            p = 0;
        }
        else
        {
            const double h = std::pow(10.0, p) * g;
            const double f = h - std::floor(h);
            if (f > 0.01)
                ++p;
            const double m = 10 * f;
            if (m - std::floor(m) > 0.01)
                ++p;
        }
        places = infoCapDecimals(p);
    }
    // Here the setting can only lower the count: 3 computed places stay 3 with a setting of 5 and
    // become 2 with a setting of 2.
    return decimalPlacesSetting >= 0 ? std::min(places, decimalPlacesSetting) : places;
}

ulvocom::Var LogChannelInfo::convertValue(const ulvocom::Var& raw) const
{
    return convertValueAt(raw, 0);
}

ulvocom::Var LogChannelInfo::convertValueAt(const ulvocom::Var& raw, int depth) const
{
    if (depth > kMaxChainDepth)
        infoValuesThrowCycle();
    // A floating input is converted by value, while an integer keeps its bits and is read as
    // signed, so 64 set bits become -1.
    Var x = raw;
    if (x.isFloating())
        x.convertTo(Var::kI64);
    else
        x = Var(x.payload(), Var::kI64);
    const Ptr base = getBase();
    // The walk goes on only through bases with a sensor; a base without one ends it, and this
    // channel's sensor then works on the word itself.
    if (base && base->m_sensor)
    {
        Var value = base->convertValueAt(x, depth + 1);
        if (m_sensor)
            m_sensor->applyInPlace(std::span<Var>(&value, 1), static_cast<int>(8 * effectiveRawSize()));
        return value;
    }
    if (m_sensor)
        return Var::fromDouble(m_sensor->scaleDouble(x.toDouble()));
    return x;
}

ulvocom::Var LogChannelInfo::rawValue(const ulvocom::Var& word) const
{
    return rawValueAt(word, 0);
}

ulvocom::Var LogChannelInfo::rawValueAt(const ulvocom::Var& word, int depth) const
{
    if (depth > kMaxChainDepth)
        infoValuesThrowCycle();
    const Ptr base = getBase();
    // Only the sensor at the far end of the walk turns the word into an integer; those passed on
    // the way are not applied.
    if (base && base->m_sensor)
        return base->rawValueAt(word, depth + 1);
    if (m_sensor)
        return Var::fromSigned(m_sensor->rawToInteger(word.payload(), static_cast<int>(effectiveRawSize())));
    return word;
}

ulvocom::Var LogChannelInfo::valueToRaw(const ulvocom::Var& value) const
{
    return valueToRawAt(value, 0);
}

ulvocom::Var LogChannelInfo::valueToRawAt(const ulvocom::Var& value, int depth) const
{
    if (depth > kMaxChainDepth)
        infoValuesThrowCycle();
    Var raw = m_sensor ? m_sensor->unscaleValue(value, static_cast<int>(effectiveRawSize())) : value;
    if (const Ptr base = getBase())
        raw = base->valueToRawAt(raw, depth + 1);
    return raw;
}

bool LogChannelInfo::valueToText(const ulvocom::Var& value, ulvo::String& text) const
{
    // A formatter that returns false is final: the sensor's texts are not tried after it.
    if (formatter)
        return formatter->format(value, text);
    return m_sensor && m_sensor->valueText(value, text);
}

bool LogChannelInfo::hasValueTexts() const
{
    if (formatter)
        return true;
    return m_sensor &&
           ((m_sensor->flags & (LogSensorInfo::kKindBitString | LogSensorInfo::kKindFunctionText)) != 0 ||
            m_sensor->hasErrorText());
}

ulvo::String LogChannelInfo::formatValue(const ulvocom::Var& value, int decimals) const
{
    ulvo::String text;
    if (hasValueTexts() && valueToText(value, text))
        return text;
    return valueText(value, decimals);
}

int LogChannelInfo::kind() const
{
    if (flags.calculatedDistance)
        return kKindDistance;
    if (flags.adjustment)
        return kKindAdjustment;
    if (flags.internal)
        return kKindInternal;
    return flags.maths || hasMathsAncestor() ? kKindMaths : kKindLogged;
}

bool LogChannelInfo::countsAsInput(std::uint16_t modelCode) const
{
    // The source kind is read from the root of the chain, or from this channel if there is none;
    // the named pointer keeps the root alive while node refers to it.
    const Ptr root = baseChain();
    const LogChannelInfo& node = root ? *root : *this;
    if (modelCode == 21)
        return false;
    if (isModel25To31(modelCode))
        return node.sourceKind == 1;
    return node.sourceKind == 4 || node.sourceKind == 5;
}

bool LogChannelInfo::isCcp() const
{
    const Ptr root = baseChain();
    return (root ? *root : *this).flags.ccp;
}

bool LogChannelInfo::isXcp() const
{
    const Ptr root = baseChain();
    return (root ? *root : *this).flags.xcp;
}

bool LogChannelInfo::isRootFlag9() const
{
    const Ptr root = baseChain();
    return (root ? *root : *this).flags.rootFlag9;
}

ulvo::String LogChannelInfo::sourceNameText() const
{
    return flags.hidden ? ulvo::translate(L"****") : baseName();
}

ulvo::String LogChannelInfo::typeText() const
{
    if (flags.hidden)
        return L"***";
    ulvo::String text = dataTypeName(static_cast<std::uint16_t>(m_rawType));
    const SampleFormat& format = sampleFormat;
    switch (format.arithmetic)
    {
    case ulvo::Arithmetic::Float:
        text += L" float";
        break;
    case ulvo::Arithmetic::Signed:
        text += L" signed";
        break;
    case ulvo::Arithmetic::Unsigned:
        text += L" unsigned";
        break;
    case ulvo::Arithmetic::NotSet:
        break;
    }
    if (format.swizzle != ulvo::noSwizzle)
        text += ulvo::String(L", bytes[%0]").arg(format.swizzleText());
    if (format.endian == ulvo::EndianSwap::Swap)
        text += L", swapped";
    if (format.bitLength != 0)
        text +=
            ulvo::String(L", %0 bits, bit offset: %1").arg(int(format.bitLength)).arg(int(format.bitStart));
    if (format.bitMask != 0)
        text += ulvo::String(L", mask: 0x%0")
                    .arg(ulvo::String::number(static_cast<unsigned long long>(format.bitMask), 16).Upper());
    if (format.bitShift > 0)
        text += ulvo::String(L", shift: << %0").arg(int(format.bitShift));
    else if (format.bitShift < 0)
        text += ulvo::String(L", shift: >> %0").arg(-int(format.bitShift));
    return text;
}

// Has to be called after each change of formatText. Empty text removes the formatter, which lets
// valueToText use the sensor.
void LogChannelInfo::updateFormatter()
{
    formatter = formatText.empty() ? nullptr : ulvo::RCPtr<Formatter>(new UserFormatter(formatText));
}

void LogChannelInfo::initMaths()
{
    flags.maths = 1;
    setRawType(static_cast<std::int32_t>(Var::kDouble));
    m_sensor = new LogSensorInfo();
    logRate = LogRate(LogRate::Kind::Undefined);
}

void LogChannelInfo::assignMathsSettings(const LogChannelInfo& other)
{
    units = other.units;
    overrideUnits = other.overrideUnits;
    displayUnits = other.displayUnits;
    displayGain = other.displayGain;
    displayOffset = other.displayOffset;
    name = other.name;
    script = other.script;
    // The flags are copied one by one so that the others, such as maths and adjustment, keep this
    // channel's own state.
    flags.enabled = other.flags.enabled;
    flags.autoRange = other.flags.autoRange;
    flags.resample = other.flags.resample;
    rangeMin = other.rangeMin;
    rangeMax = other.rangeMax;
    resampleMs = other.resampleMs;
    cacheTime = other.cacheTime;
    interpolation = other.interpolation;
    formatText = other.formatText;
    updateFormatter();
    m_rawType = other.m_rawType;
    m_rawSize = other.m_rawSize;
    // Saved around the whole-struct assignment, so this channel keeps its own arithmetic.
    const ulvo::Arithmetic arithmetic = sampleFormat.arithmetic;
    sampleFormat = other.sampleFormat;
    sampleFormat.arithmetic = arithmetic;
    adjustmentBase = other.adjustmentBase;
    filterKind = other.filterKind;
    declickKind = other.declickKind;
    offset = other.offset;
    filterHz1 = other.filterHz1;
    filterHz2 = other.filterHz2;
    filterTaps = other.filterTaps;
    declickThreshold = other.declickThreshold;
    declickMaxWidth = other.declickMaxWidth;
}

} // namespace ryn
