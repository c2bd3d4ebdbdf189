#include "ulvocom_comtype.h"

#include "ulvocom_enumeration.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"
#include "ulvocom_userscalar.h"

#include "ulvo_exception.h"
#include "ulvo_textconv.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace ulvocom
{

namespace
{

constexpr int kMaxSingleSteps = 65535;

// The visit order of the scans: the first axis outermost; only the first cell when an axis is
// empty.
template<class F>
void forEachCell(const ComType& item, Dimensions& cell, std::uint32_t axisCount, ICalibration* calibration,
                 F&& visit)
{
    axisCount = std::min(axisCount, Dimensions::kCapacity);
    Dimensions lengths;
    lengths.resize(axisCount);
    bool anyEmpty = false;
    for (std::uint32_t i = 0; i < axisCount; ++i)
    {
        const MetaObject* axis = item.axis(i, calibration);
        lengths[i] = axis ? axis->cellCount(calibration) : 0;
        anyEmpty = anyEmpty || lengths[i] == 0;
    }
    cell.resize(axisCount);
    for (std::uint32_t i = 0; i < axisCount; ++i)
        cell[i] = 0;
    visit(true);
    if (anyEmpty)
        return;
    for (;;)
    {
        std::uint32_t k = axisCount;
        while (k-- > 0)
        {
            if (++cell[k] < lengths[k])
                break;
            cell[k] = 0;
        }
        if (k == static_cast<std::uint32_t>(-1))
            return;
        visit(false);
    }
}

// Type and payload alike; two values that are not set are the same.
bool sameValue(const Var& a, const Var& b)
{
    return a.type() == b.type() && a.payload() == b.payload();
}

ulvo::String storedText(const StoreText& text)
{
    return text.empty() ? ulvo::String() : ulvo::String(text.data(), text.size());
}

std::wstring_view textView(const ulvo::String& text)
{
    return {text.wx_str(), text.length()};
}

void assignStored(StoreText& text, std::wstring_view chars)
{
    // Most units have no qualifier and many items no unit: nothing to do for those.
    if (!text.empty() || !chars.empty())
        text.assign(chars.data(), chars.size());
}

} // namespace

ComType::ComType(const ComType& other)
    : EcuObject(other), ComTypeSpecialCopyData(other), m_unit(other.m_unit), m_quantity(other.m_quantity),
      m_qualifier(other.m_qualifier), m_gain(other.m_gain), m_offset(other.m_offset),
      m_denominator(other.m_denominator), m_gainAsDouble(other.m_gainAsDouble),
      m_offsetAsDouble(other.m_offsetAsDouble), m_integerCoefficients(other.m_integerCoefficients),
      m_bitMaskFlag(other.m_bitMaskFlag), m_isRealFlag(other.m_isRealFlag), m_radixMode(other.m_radixMode),
      m_table(other.m_table), m_storedMaximum(other.m_storedMaximum), m_storedMinimum(other.m_storedMinimum),
      m_hasUserScalar(other.m_hasUserScalar), m_userScalarIndex(other.m_userScalarIndex),
      m_enumerationIndex(other.m_enumerationIndex), m_isReciprocal(other.m_isReciprocal),
      m_isComCodeValue(other.m_isComCodeValue), m_hasPicture(other.m_hasPicture),
      m_formatText(other.m_formatText ? std::make_unique<ulvo::String>(*other.m_formatText) : nullptr),
      m_hasFunctionTable(other.m_hasFunctionTable), m_minimumCache(other.m_minimumCache),
      m_maximumCache(other.m_maximumCache),
      m_viewCache(other.m_viewCache ? std::make_unique<ViewRangeCache>(*other.m_viewCache) : nullptr),
      m_inputMask(other.m_inputMask), m_routineStamp(other.m_routineStamp), m_pinAnswers(other.m_pinAnswers)
{
}

void ComType::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<ComType>(visitor, *this))
        EcuObject::accept(visitor);
}

// Conversions

ICalibration* ComType::keptContext(ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    return context && owner() && context == owner()->currentCalibration() ? context : nullptr;
}

Var ComType::rawToReal(const Var& raw, const Dimensions& cell, ICalibration* calibration) const
{
    if (raw.type() == 0)
        return {};
    ICalibration* context = resolve(calibration);
    if (keptContext(context))
        return keptRawToReal()(*this, asValueType(raw, context), cell, context);
    Var real;
    generalRawToReal(&raw, &real, 1, cell, context);
    return real;
}

Var ComType::asValueType(const Var& raw, ICalibration* context) const
{
    Var value = raw;
    const std::uint32_t type = valueType(context);
    if (type != 0 && value.type() != type)
        value.convertTo(type);
    return value;
}

void ComType::generalRawToReal(const Var* raws, Var* reals, std::size_t count, const Dimensions& cell,
                               ICalibration* context) const
{
    // The scaling is worked out once for the whole run.
    const bool masked = maskedInput(context);
    prepareMasks();
    const ScaleKind kind = scaleKind(context);
    const bool withUserScalar = activeUserScalar(context) != nullptr;
    const bool whole = !keepsFraction(context);
    for (std::size_t i = 0; i < count; ++i)
        reals[i] = raws[i].type() == 0 ? Var()
                                       : convertRawToReal(*this, asValueType(raws[i], context), cell, context,
                                                          kind, masked, withUserScalar, whole);
}

Var ComType::realToRaw(const Var& real, const Dimensions& cell, ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    if (keptContext(context))
        return keptRealToRaw()(*this, real, cell, context);
    prepareMasks();
    return convertRealToRaw(*this, real, cell, context, scaleKind(context),
                            activeUserScalar(context) != nullptr, valueClass(context));
}

void ComType::rawToReal(const Var* raws, Var* reals, std::size_t count, const Dimensions& cell,
                        ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    if (keptContext(context))
    {
        keptRawToRealBlock()(*this, raws, reals, count, cell, context);
        return;
    }
    generalRawToReal(raws, reals, count, cell, context);
}

ComType::RawToRealFn ComType::keptRawToReal() const
{
    ICalibration* context = owner() ? owner()->currentCalibration() : nullptr;
    const std::uint32_t count = owner() ? owner()->changeCount() : 0;
    if (count != m_routineStamp)
    {
        dropRoutines();
        m_routineStamp = count;
    }
    if (!m_rawToReal)
    {
        m_rawToReal = chooseRawToReal(context, maskedInput(context));
        m_rawToRealBlock =
            rawToRealBlockRoutine(scaleKind(context), maskedInput(context),
                                  activeUserScalar(context) != nullptr, !keepsFraction(context));
        m_realToRaw = chooseRealToRaw(context, activeUserScalar(context) != nullptr);
    }
    return m_rawToReal;
}

ComType::RealToRawFn ComType::keptRealToRaw() const
{
    keptRawToReal();
    return m_realToRaw;
}

ComType::RawToRealFn ComType::chooseRawToReal(ICalibration* calibration, bool maskInput) const
{
    prepareMasks();
    return rawToRealRoutine(scaleKind(calibration), maskInput, activeUserScalar(calibration) != nullptr,
                            !keepsFraction(calibration));
}

ComType::RealToRawFn ComType::chooseRealToRaw(ICalibration* calibration, bool withUserScalar) const
{
    prepareMasks();
    return realToRawRoutine(scaleKind(calibration), withUserScalar, valueClass(calibration));
}

void ComType::prepareMasks() const
{
    m_inputMask = byteWidthMask(rawSize());
    std::tie(m_valueMask, m_signMask) = valueAndSignMasks();
}

bool ComType::maskedInput(ICalibration* calibration) const
{
    return m_enumerationIndex >= 0 && !isSigned(calibration);
}

ValueClass ComType::valueClass(ICalibration* calibration) const
{
    const std::uint32_t type = valueType(calibration);
    return Var::isFloating(type)   ? ValueClass::Real
           : isSigned(calibration) ? ValueClass::Signed
                                   : ValueClass::Unsigned;
}

ScaleKind ComType::scaleKind(ICalibration* calibration) const
{
    if (usesAxisSourceScaling(calibration))
        return ScaleKind::AxisSource;
    if (m_table)
        return ScaleKind::Lookup;
    const bool realCoefficients = m_gain.isFloating() && m_offset.isFloating();
    if (m_isReciprocal)
        return realCoefficients ? ScaleKind::ReciprocalReal : ScaleKind::Reciprocal;
    if (m_gain.toDouble() == 1.0 && m_offset.payload() == 0)
        return m_denominator.payload() != 0 ? ScaleKind::DivideOnly : ScaleKind::Identity;
    if (m_denominator.payload() != 0)
        return ScaleKind::LinearDivide;
    return realCoefficients ? ScaleKind::LinearReal : ScaleKind::Linear;
}

bool ComType::keepsFraction(ICalibration* calibration) const
{
    return isReal(calibration);
}

bool ComType::isReal(ICalibration* calibration) const
{
    if (m_enumerationIndex >= 0 || isBoolean(calibration))
        return false;
    if (const UserScalar* scalar = activeUserScalar(calibration))
        return scalar->isReal(calibration);
    return m_isRealFlag;
}

UserScalar* ComType::userScalar(ICalibration*) const
{
    if (UserScalar* cached = m_userScalarCache.get())
        return cached;
    UserScalar* found = m_userScalarOverride.get();
    if (!found && m_hasUserScalar && owner())
        if (OrtItem* item = owner()->itemAt(ItemKind::kUserScalar, m_userScalarIndex))
            found = item->asUserScalar();
    // A miss leaves the cache as it is: it holds no scalar already.
    if (found)
        m_userScalarCache = found;
    return found;
}

const UserScalar* ComType::activeUserScalar(ICalibration* calibration) const
{
    const UserScalar* scalar = userScalar(calibration);
    return scalar && scalar->isEnabled() ? scalar : nullptr;
}

Var ComType::gain() const
{
    if (m_denominator.payload() == 0)
        return m_gain;
    return Var::fromDouble(m_gain.toDouble() / m_denominator.toDouble());
}

RationalFunction ComType::userScaling(ICalibration* calibration) const
{
    const UserScalar* scalar = activeUserScalar(calibration);
    return scalar ? scalar->userScaling(calibration) : RationalFunction();
}

RationalFunction ComType::scaling(ICalibration*) const
{
    if (m_isReciprocal)
        return RationalFunction::fromCoefficients(Var::fromDouble(0.0), gain(), Var::fromDouble(1.0),
                                                  m_offset);
    return RationalFunction::fromCoefficients(gain(), m_offset, Var::fromDouble(0.0), Var::fromDouble(1.0));
}

// Limits

bool ComType::isIncreasing(ICalibration* calibration) const
{
    bool increasing = (m_gain.toDouble() >= 0) != (m_denominator.toDouble() < 0);
    if (const UserScalar* scalar = activeUserScalar(calibration))
        if (!scalar->isIncreasing(calibration))
            increasing = !increasing;
    return increasing;
}

Var ComType::reciprocalLimit(bool wantMaximum, ICalibration* calibration) const
{
    const Var low = rawMinimum(calibration);
    const Var high = rawMaximum(calibration);
    const std::uint32_t type = valueType(calibration);
    auto inRange = [&](double raw) { return raw >= low.toDouble() && raw <= high.toDouble(); };
    auto realAt = [&](double raw)
    {
        Var value = Var::fromDouble(raw);
        value.convertTo(type);
        return rawToReal(value, {}, calibration);
    };
    // The first whole raw past the pole, on the side the gain points to.
    const double offset = m_offset.toDouble();
    const double whole = std::floor(offset);
    double nearPole = whole == offset ? 1 - whole : -whole;
    if (!inRange(nearPole))
        nearPole = 1;
    const bool positive = m_gain.toDouble() >= 0;
    if (wantMaximum == positive)
        return realAt(nearPole);
    // The other side: the raw just before the pole, or the ends of the raw range.
    Var best;
    auto consider = [&](const Var& real)
    {
        if (real.type() != 0 && (best.type() == 0 || (wantMaximum ? real > best : real < best)))
            best = real;
    };
    const double beforePole = whole == offset ? -offset - 1 : nearPole - 1;
    if (inRange(beforePole))
        consider(realAt(beforePole));
    consider(rawToReal(low, {}, calibration));
    consider(rawToReal(high, {}, calibration));
    return best;
}

Var ComType::naturalMinimum(const Dimensions& cell, ICalibration* calibration) const
{
    const std::uint32_t type = valueType(calibration);
    if (m_enumerationIndex >= 0)
    {
        const Enumeration* names = enumeration(calibration);
        if (!names)
            throw ulvo::InternalException(L"invalid enumeration pointer");
        return names->entries().empty() ? Var()
                                        : rawToReal(names->entries().front().value, cell, calibration);
    }
    if (m_table)
    {
        const UserScalar* scalar = activeUserScalar(calibration);
        return scalar ? scalar->realFromRaw(m_table->lowestReal(), calibration) : m_table->lowestReal();
    }
    if (bitMask() != 0)
        return isSigned(calibration) ? rawToReal(rawMinimum(calibration), cell, calibration)
                                     : rawToReal(Var(0, type), cell, calibration);
    if (m_isReciprocal)
        return reciprocalLimit(false, calibration);
    if (Var::isFloating(type))
        return rawSize() == 8 ? Var::fromDouble(-1e10) : Var::fromFloat(-1e10f);
    return rawToReal(isIncreasing(calibration) ? Var::minOf(type) : Var::maxOf(type), cell, calibration);
}

Var ComType::naturalMaximum(const Dimensions& cell, ICalibration* calibration) const
{
    const std::uint32_t type = valueType(calibration);
    if (m_enumerationIndex >= 0)
    {
        const Enumeration* names = enumeration(calibration);
        if (!names)
            throw ulvo::InternalException(L"invalid enumeration pointer");
        return names->entries().empty() ? Var() : rawToReal(names->entries().back().value, cell, calibration);
    }
    if (m_table)
    {
        const UserScalar* scalar = activeUserScalar(calibration);
        return scalar ? scalar->realFromRaw(m_table->highestReal(), calibration) : m_table->highestReal();
    }
    if (bitMask() != 0)
        return isSigned(calibration) ? rawToReal(rawMaximum(calibration), cell, calibration)
                                     : rawToReal(Var(effectiveMask(), type), cell, calibration);
    if (m_isReciprocal)
        return reciprocalLimit(true, calibration);
    if (Var::isFloating(type))
        return rawSize() == 8 ? Var::fromDouble(1e10) : Var::fromFloat(1e10f);
    return rawToReal(isIncreasing(calibration) ? Var::maxOf(type) : Var::minOf(type), cell, calibration);
}

void ComType::naturalLimits(const Dimensions& cell, ICalibration* calibration, Var& low, Var& high) const
{
    const std::uint32_t type = valueType(calibration);
    ICalibration* context = resolve(calibration);
    if (m_enumerationIndex >= 0 || m_table || bitMask() != 0 || m_isReciprocal || Var::isFloating(type) ||
        keptContext(context))
    {
        low = naturalMinimum(cell, calibration);
        high = naturalMaximum(cell, calibration);
        return;
    }
    const bool increasing = isIncreasing(calibration);
    const Var raws[2] = {increasing ? Var::minOf(type) : Var::maxOf(type),
                         increasing ? Var::maxOf(type) : Var::minOf(type)};
    Var reals[2];
    generalRawToReal(raws, reals, 2, cell, context);
    low = reals[0];
    high = reals[1];
}

bool ComType::scalingValid(ICalibration* calibration) const
{
    return activeUserScalar(calibration) == nullptr;
}

bool ComType::hasFixedLimits(ICalibration* calibration) const
{
    const UserScalar* scalar = activeUserScalar(calibration);
    return scalar ? scalar->hasFixedLimits(calibration) : true;
}

Var ComType::maximum(ICalibration* calibration) const
{
    if (m_maximumCache.type() != 0)
        return m_maximumCache;
    const std::uint32_t axes = dimensionCount(calibration);
    Dimensions cell;
    m_maximumCache = axes > 0 && !hasFixedLimits(calibration) ? maxRealOverCells(cell, axes, calibration)
                                                              : naturalMaximum({}, calibration);
    return m_maximumCache;
}

Var ComType::minimum(ICalibration* calibration) const
{
    if (m_minimumCache.type() != 0)
        return m_minimumCache;
    const std::uint32_t axes = dimensionCount(calibration);
    Dimensions cell;
    m_minimumCache = axes > 0 && !hasFixedLimits(calibration) ? minRealOverCells(cell, axes, calibration)
                                                              : naturalMinimum({}, calibration);
    return m_minimumCache;
}

void ComType::range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
                    ICalibration* calibration) const
{
    Var low;
    Var high;
    if (!cell.empty())
    {
        low = naturalMinimum(cell, calibration);
        high = naturalMaximum(cell, calibration);
    }
    else if (useCache)
    {
        low = m_storedMinimum;
        high = m_storedMaximum;
    }
    else
    {
        low = this->minimum(calibration);
        high = this->maximum(calibration);
        const_cast<ComType*>(this)->m_storedMinimum = low;
        const_cast<ComType*>(this)->m_storedMaximum = high;
    }
    if (minimum)
        *minimum = low;
    if (maximum)
        *maximum = high;
}

void ComType::viewRange(Var* minimum, Var* maximum, ICalibration* calibration) const
{
    Var keyLow;
    Var keyHigh;
    viewRangeBounds(&keyLow, &keyHigh);
    if (!m_viewCache)
        m_viewCache = std::make_unique<ViewRangeCache>();
    ViewRangeCache& view = *m_viewCache;
    const bool cached = view.minimum.type() != 0 || view.maximum.type() != 0;
    if (!cached || !sameValue(keyLow, view.keyMinimum) || !sameValue(keyHigh, view.keyMaximum))
    {
        const Var rawLow = rawMinimum(calibration);
        const Var rawHigh = rawMaximum(calibration);
        const Var low = keyLow.type() != 0 ? std::max(keyLow, rawLow) : rawLow;
        const Var high = keyHigh.type() != 0 ? std::min(keyHigh, rawHigh) : rawHigh;
        const std::uint32_t axes = dimensionCount(calibration);
        if (axes == 0 || hasFixedLimits(calibration))
        {
            view.minimum = rawToReal(low, {}, calibration);
            view.maximum = rawToReal(high, {}, calibration);
        }
        else
        {
            Dimensions cell;
            realRangeOverCells(low, high, cell, axes, calibration, view.minimum, view.maximum);
        }
        view.keyMinimum = keyLow;
        view.keyMaximum = keyHigh;
    }
    if (minimum)
        *minimum = view.minimum;
    if (maximum)
        *maximum = view.maximum;
}

void ComType::setMaximum(const Var& value)
{
    dropRoutines();
    if (value > maximum())
        m_storedMaximum = maximum();
    else if (value < minimum())
        return;
    else
    {
        m_storedMaximum = value;
        if (m_storedMinimum > value)
            m_storedMinimum = value;
    }
}

void ComType::setMinimum(const Var& value)
{
    dropRoutines();
    if (value < minimum())
        m_storedMinimum = minimum();
    else if (value > maximum())
        return;
    else
    {
        m_storedMinimum = value;
        if (m_storedMaximum < value)
            m_storedMaximum = value;
    }
}

void ComType::realRangeOverCells(const Var& rawLow, const Var& rawHigh, Dimensions& cell,
                                 std::uint32_t axisCount, ICalibration* calibration, Var& low,
                                 Var& high) const
{
    forEachCell(*this, cell, axisCount, calibration,
                [&](bool first)
                {
                    const Var a = rawToReal(rawLow, cell, calibration);
                    const Var b = rawToReal(rawHigh, cell, calibration);
                    if (first)
                    {
                        low = a > b ? b : a;
                        high = a > b ? a : b;
                        return;
                    }
                    // Ties keep the later cell's value.
                    high = high > a ? high : a;
                    high = high > b ? high : b;
                    low = low < a ? low : a;
                    low = low < b ? low : b;
                });
}

Var ComType::maxRealOverCells(Dimensions& cell, std::uint32_t axisCount, ICalibration* calibration) const
{
    Var result;
    forEachCell(*this, cell, axisCount, calibration,
                [&](bool first)
                {
                    const Var value = naturalMaximum(cell, calibration);
                    if (first || !(result > value))
                        result = value;
                });
    return result;
}

Var ComType::minRealOverCells(Dimensions& cell, std::uint32_t axisCount, ICalibration* calibration) const
{
    Var result;
    forEachCell(*this, cell, axisCount, calibration,
                [&](bool first)
                {
                    const Var value = naturalMinimum(cell, calibration);
                    if (first || !(result < value))
                        result = value;
                });
    return result;
}

// Steps

Var ComType::step(const Var& real, int steps, const Dimensions& cell, ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    if (m_enumerationIndex >= 0)
    {
        const Enumeration* names = enumeration(context);
        if (!names)
            throw ulvo::InternalException(L"invalid enumeration pointer");
        if (names->entries().empty())
            return real;
        const std::int32_t last = static_cast<std::int32_t>(names->entries().size()) - 1;
        const std::int32_t at =
            std::max(0, names->indexOfValue(enumerationAdapted(toRaw(real, cell, context), context)));
        const std::int32_t next = std::clamp(at + steps, 0, last);
        return rawToReal(names->valueAt(next), cell, context);
    }
    const Var raw = realToRaw(real, cell, context);
    if (isBoolean(context))
    {
        const std::uint64_t on = bitMask() != 0 ? bitMask() : 1;
        return rawToReal(Var(raw.payload() == 0 ? on : 0, valueType(context)), cell, context);
    }
    if (steps == 0)
        return real;
    if (isReal(context) || bitMask() != 0)
        return rawToReal(stepRaw(raw, steps, cell, context), cell, context);
    const Var rawLow = rawMinimum(context);
    const Var rawHigh = rawMaximum(context);
    const int unit = steps < 0 ? -1 : 1;
    Var current = raw;
    Var last = rawToReal(raw, cell, context);
    int total = 0;
    for (int remaining = std::abs(steps); remaining > 0; --remaining)
    {
        Var next = last;
        while (next == last)
        {
            if (++total > kMaxSingleSteps)
                return real;
            current = EcuObject::stepRaw(current, unit, cell, context);
            if (current <= rawLow || current >= rawHigh)
            {
                Var low;
                Var high;
                range(&low, &high, {}, false, context);
                return current <= rawLow ? low : high;
            }
            next = rawToReal(current, cell, context);
        }
        last = next;
    }
    return last;
}

Var ComType::resolution(const Var& raw, const Dimensions& cell, ICalibration* calibration) const
{
    const double r0 = rawToReal(raw, cell, calibration).toDouble();
    const double below = rawToReal(stepRaw(raw, -1, cell, calibration), cell, calibration).toDouble();
    const double above = rawToReal(stepRaw(raw, 1, cell, calibration), cell, calibration).toDouble();
    if (r0 != below && r0 != above)
        return Var::fromDouble(std::min(r0 - below, above - r0));
    return Var::fromDouble(r0 == below ? above - r0 : r0 - below);
}

// Dependencies and links

OrtItem* ComType::getDependency(int index, ICalibration* calibration) const
{
    switch (index)
    {
    case 0:
        return OrtItem::getDependency(0, calibration);
    case 1:
        return userScalar(calibration);
    case 2:
        return enumeration(calibration);
    default:
        if (index < 0)
            return nullptr;
        throw std::out_of_range("ComType::getDependency");
    }
}

void ComType::setUserScalarOverride(UserScalar* scalar)
{
    m_userScalarOverride = scalar;
    m_userScalarCache = scalar;
    invalidateCaches();
}

ulvo::units::UnitID ComType::displayUnits(ICalibration* calibration) const
{
    const UserScalar* scalar = activeUserScalar(calibration);
    return scalar ? scalar->displayUnits(calibration) : units();
}

ulvo::String ComType::formatText(ICalibration* calibration) const
{
    const UserScalar* scalar = activeUserScalar(calibration);
    if (scalar && !scalar->formatText(calibration).empty())
        return scalar->formatText(calibration);
    return ownFormatText();
}

const ulvo::String ComType::kNoFormatText;

void ComType::invalidateCaches() const
{
    m_minimumCache = {};
    m_maximumCache = {};
    if (m_viewCache)
        *m_viewCache = {};
    dropRoutines();
}

void ComType::attributesChanged()
{
    EcuObject::attributesChanged();
    m_pinAnswers.fill(-1);
}

bool ComType::pinAttribute(int which, const wchar_t* key) const
{
    if (!hasAttribute(key))
        return extensionSelects(which);
    std::int32_t& answer = m_pinAnswers[static_cast<std::size_t>(which)];
    if (answer < 0)
    {
        const ulvo::String value = attribute(key);
        answer = !value.empty() && ulvo::toBool(value) ? 1 : 0;
    }
    return answer != 0;
}

bool ComType::extensionSelects(int which) const
{
    // The extension changes with every calibration load, so its answer is not kept.
    static constexpr PinSelector kSelectors[] = {PinSelector::SwitchInput, PinSelector::PwmSelect,
                                                 PinSelector::A2dInput, PinSelector::OutputPin};
    const Ort* definition = owner();
    const ICalibration* calibration = definition ? definition->currentCalibration() : nullptr;
    const IPinFilters* filters = calibration ? calibration->pinFilters() : nullptr;
    if (!filters)
        return false;
    try
    {
        return filters->selects(kSelectors[which], *this);
    }
    catch (const std::exception&)
    {
        // A filter pattern that does not compile selects nothing.
        return false;
    }
}

const IPinNames* ComType::pinNamesFor(ICalibration* context) const
{
    if (!context)
        return nullptr;
    // Tested in this order: an option selecting a switch is shown by the switch model first.
    const std::pair<bool (ComType::*)(ICalibration*) const, PinSelector> tests[] = {
        {&ComType::isSwitchInput, PinSelector::SwitchInput},
        {&ComType::isPwmSelect, PinSelector::PwmSelect},
        {&ComType::isOutputPin, PinSelector::OutputPin},
        {&ComType::isA2dInput, PinSelector::A2dInput}};
    for (const auto& [test, kind] : tests)
        if ((this->*test)(context))
            return context->pinNames(kind);
    return nullptr;
}

bool ComType::isSwitchInput(ICalibration*) const
{
    return pinAttribute(0, L"swt_in");
}

bool ComType::isPwmSelect(ICalibration*) const
{
    return pinAttribute(1, L"pwm_sel");
}

bool ComType::isA2dInput(ICalibration*) const
{
    return pinAttribute(2, L"a2d_in");
}

bool ComType::isOutputPin(ICalibration*) const
{
    return pinAttribute(3, L"out_pin");
}

// Com codes

EcuComCode ComType::comCodeOf(const Var& raw) const
{
    const std::uint64_t code = raw.payload() & byteWidthMask(rawSize());
    switch (rawSize())
    {
    case 2:
        return EcuComCode::fromCode(static_cast<std::uint16_t>(code));
    case 3:
        return EcuComCode::fromPacked24(static_cast<std::uint32_t>(code));
    default:
        return EcuComCode::fromPacked(static_cast<std::uint32_t>(code));
    }
}

EcuRaw ComType::packComCode(const EcuDataRef& ref, std::uint32_t width, const RawLayout& layout, bool* valid)
{
    EcuRaw raw(width);
    const EcuComCode code = EcuComCode::fromDataRef(ref);
    bool ok = false;
    std::uint64_t value = 0;
    if (width == 2)
        value = code.toCode16(&ok) | 0xC000u;
    else if (width == 3)
        value = code.toCode24(&ok);
    else
        value = code.toValue(&ok);
    // The inverse of reading a value through the layout, so that the code reads back.
    value &= layout.fieldMask;
    value = layout.rightShift < 64 ? value << layout.rightShift : 0;
    value = layout.leftShift < 64 ? value >> layout.leftShift : 0;
    for (std::uint32_t i = 0; i < 8; ++i)
        if (layout.order[i] < width)
            raw.bytes[layout.order[i]] = static_cast<std::uint8_t>(value >> (8 * i));
    if (valid)
        *valid = ok;
    return raw;
}

// Oldest records

void ComType::assignLegacy(const LegacyComTypeRecord& record)
{
    m_gain = Var::fromDouble(record.gain == 0.0f ? 1.0 : static_cast<double>(record.gain));
    m_offset = Var::fromDouble(static_cast<double>(record.offset));
    m_gainAsDouble = m_gain.toDouble();
    m_offsetAsDouble = m_offset.toDouble();
    m_denominator = {};
    m_bitMaskFlag = record.bitMaskFlag;
    m_isRealFlag = record.isReal;
    m_radixMode = record.radixMode >= 0 && record.radixMode <= 3 ? record.radixMode : 0;
    m_table = nullptr;
    m_hasFunctionTable = false;
    m_isReciprocal = record.isReciprocal;
    m_isComCodeValue = record.isComCode;
    m_region = nullptr;
    std::uint32_t bits = flags() & ~(kFlagFloat | kFlagHidden | kFlagSigned | kFlagReadOnly);
    bits |= (record.isSigned ? kFlagSigned : 0) | (record.isReadOnly ? kFlagReadOnly : 0);
    setFlags(bits);
    setEndianMode(0);
    EcuDataRef ref = storedDataRef();
    ref.address = record.address;
    setDataRef(ref);
    setBitMask(record.bitMaskFlag ? record.bitMask : 0);
    setProfiles({});
    setName(record.name);
    assignUnits(textView(record.units), {}, {});
    m_enumerationIndex = -1;
    setUserScalarIndex(record.userScalarIndex);
    if (record.enumerationIndex >= 0)
        setEnumerationIndex(record.enumerationIndex);
    m_formatText.reset();
    m_hasPicture = false;
    m_picture.setFormatFromText({});
    if (!record.format.empty())
        setFormatText(record.format);
    m_storedMaximum = Var::fromDouble(record.maximum);
    m_storedMinimum = Var::fromDouble(record.minimum);
    scalingChanged();
    setMaximum(m_storedMaximum);
    setMinimum(m_storedMinimum);
}

std::int32_t ComType::renumberUserScalar(std::int32_t from, std::int32_t to)
{
    const std::int32_t previous = m_userScalarIndex;
    if (m_userScalarIndex == from)
        m_userScalarIndex = static_cast<std::int16_t>(to);
    m_userScalarCache = nullptr;
    return previous;
}

std::int32_t ComType::renumberEnumeration(std::int32_t from, std::int32_t to)
{
    const std::int32_t previous = m_enumerationIndex;
    if (m_enumerationIndex == from)
        m_enumerationIndex = static_cast<std::int16_t>(to);
    return previous;
}

// Setters

ComType::ChangeBatch::~ChangeBatch()
{
    if (--m_item.m_openBatches == 0 && m_item.m_changePending)
    {
        m_item.m_changePending = false;
        m_item.scalingChanged();
    }
}

void ComType::scalingChanged()
{
    if (m_openBatches != 0)
    {
        m_changePending = true;
        return;
    }
    m_integerCoefficients = !m_gain.isFloating() && !m_gain.isComCode() && !m_offset.isFloating() &&
                            m_gain.type() != 0 && m_offset.type() != 0;
    invalidateCaches();
    if (Ort* ort = owner())
        ort->bumpChangeCount();
}

ulvo::units::UnitID ComType::units() const
{
    ulvo::units::UnitID units(storedText(m_unit), storedText(m_quantity));
    units.qualifier = storedText(m_qualifier);
    return units;
}

void ComType::assignUnits(std::wstring_view unit, std::wstring_view quantity, std::wstring_view qualifier)
{
    assignStored(m_unit, unit);
    assignStored(m_quantity, quantity);
    assignStored(m_qualifier, qualifier);
}

void ComType::setUnits(const ulvo::units::UnitID& units)
{
    assignUnits(textView(units.unit), textView(units.quantity), textView(units.qualifier));
    scalingChanged();
}

void ComType::setUnitTexts(std::wstring_view unit, std::wstring_view quantity)
{
    assignUnits(unit, quantity, {});
    scalingChanged();
}

void ComType::setMultiplier(const Var& multiplier)
{
    m_gain = multiplier;
    m_gainAsDouble = multiplier.toDouble();
    scalingChanged();
}

void ComType::setOffset(const Var& offset)
{
    m_offset = offset;
    m_offsetAsDouble = offset.toDouble();
    scalingChanged();
}

void ComType::setDivisor(const Var& divisor)
{
    m_denominator = divisor;
    scalingChanged();
}

void ComType::setReciprocal(bool reciprocal)
{
    m_isReciprocal = reciprocal;
    scalingChanged();
}

void ComType::setRealFlag(bool isReal)
{
    m_isRealFlag = isReal;
    scalingChanged();
}

void ComType::setRadixMode(std::int16_t mode)
{
    m_radixMode = mode >= 0 && mode <= 3 ? mode : 0;
    scalingChanged();
}

void ComType::setComCodeValue(bool isComCode)
{
    m_isComCodeValue = isComCode;
    scalingChanged();
}

void ComType::setBitMaskFlag(bool isBitField)
{
    m_bitMaskFlag = isBitField;
    scalingChanged();
}

void ComType::setFunctionTable(FunctionTable* table)
{
    m_table = table;
    m_hasFunctionTable = table != nullptr;
    scalingChanged();
}

void ComType::setUserScalarIndex(std::int32_t index)
{
    m_userScalarIndex = static_cast<std::int16_t>(index < 0 ? -1 : index);
    m_hasUserScalar = index >= 0;
    m_userScalarCache = nullptr;
    scalingChanged();
}

void ComType::setEnumerationIndex(std::int32_t index)
{
    if (index >= 0)
    {
        m_enumerationIndex = static_cast<std::int16_t>(index);
        m_userScalarIndex = -1;
        m_hasUserScalar = false;
        m_userScalarCache = nullptr;
    }
    else
        m_enumerationIndex = -1;
    scalingChanged();
}

void ComType::setFormatText(ulvo::String text)
{
    if (text.empty())
        m_formatText.reset();
    else
    {
        if (!m_formatText)
            m_formatText = std::make_unique<ulvo::String>();
        m_formatText->swap(text);
    }
    m_hasPicture = m_formatText != nullptr;
    m_picture.setFormatFromText(ownFormatText());
    scalingChanged();
}

void ComType::storeNaturalLimits()
{
    // What setMaximum(maximum()) then setMinimum(minimum()) store, each limit worked out once.
    const Var high = maximum();
    const Var low = minimum();
    dropRoutines();
    if (!(high < low))
    {
        m_storedMaximum = high;
        if (m_storedMinimum > high)
            m_storedMinimum = high;
    }
    if (!(low > high))
    {
        m_storedMinimum = low;
        if (m_storedMaximum < low)
            m_storedMaximum = low;
    }
}

void ComType::afterLoad()
{
    if (m_radixMode < 0 || m_radixMode > 3)
        m_radixMode = 0;
    setUserScalarIndex(m_userScalarIndex);
    if (m_enumerationIndex >= 0)
        setEnumerationIndex(m_enumerationIndex);
    // Both natural limits at once, so that the scaling is worked out once for them.
    if (dimensionCount() == 0 || hasFixedLimits())
        naturalLimits({}, nullptr, m_minimumCache, m_maximumCache);
    storeNaturalLimits();
    m_hasPicture = m_formatText != nullptr;
    m_picture.setFormatFromText(ownFormatText());
    invalidateCaches();
}

} // namespace ulvocom
