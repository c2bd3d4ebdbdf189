#include "ulvocom_metaobject.h"

#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"

#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace ulvocom
{

int decimalPlacesOf(double value)
{
    constexpr double kTolerance = 1e-7;
    if (value == 0.0)
        return 0;
    const double whole = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
    double fraction = std::fabs(value - whole);
    if (fraction <= kTolerance)
        return 0;
    int places = 0;
    do
    {
        fraction *= 10;
        ++places;
        // A fraction beyond the 32-bit range never matches.
        if (fraction < 2147483647.0 && std::fabs(fraction - std::trunc(fraction)) <= kTolerance)
            break;
    } while (places < 15);
    return places;
}

MetaObject::MetaObject(const MetaObject& other)
    : ulvo::GuardedObject(other), m_bitMask(other.m_bitMask), m_effectiveMask(other.m_effectiveMask),
      // A dead target leaves the copy empty rather than holding a dead reference.
      m_sharedRef(other.m_sharedRef.get()), m_decimalsCache(other.m_decimalsCache),
      m_decimalsStamp(other.m_decimalsStamp), m_enabled(other.m_enabled)
{
}

void MetaObject::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<MetaObject>(visitor, *this))
        throw std::bad_cast();
}

void MetaObject::setBitMask(std::uint64_t mask)
{
    m_bitMask = mask;
    m_effectiveMask = mask != 0 ? mask : ~std::uint64_t{0};
}

EcuDataRef MetaObject::elementDataRef(const Dimensions&, ICalibration*) const
{
    return EcuDataRef{EcuDataRef::kNoAddress, 1, 0};
}

MetaObject* MetaObject::axisParameter(std::uint32_t axis, ICalibration* calibration) const
{
    const MetaObject* source = dimension(axis, calibration);
    return source ? source->axisParameter(0, calibration) : nullptr;
}

ulvo::units::UnitID MetaObject::displayUnits(ICalibration*) const
{
    return {};
}

ulvo::String MetaObject::preferredUnitText(ICalibration* calibration) const
{
    return displayUnits(calibration).unit;
}

void MetaObject::realFromText(Var& out, const ulvo::String& text, const Dimensions& cell, bool* ok,
                              ICalibration* calibration) const
{
    out = toReal(fromText(text, cell, ok, calibration), cell, calibration);
}

void MetaObject::realToText(ulvo::String& out, const Var& real, const Dimensions& cell, int precision,
                            ICalibration* calibration) const
{
    toText(out, toRaw(real, cell, calibration), cell, precision, calibration);
}

bool MetaObject::writeReal(const Var& real, const Dimensions& cell, std::uint8_t state,
                           ICalibration* calibration)
{
    return writeValue(toRaw(real, cell, calibration), cell, state, calibration);
}

bool MetaObject::writeText(const ulvo::String& text, const Dimensions& cell, std::uint8_t state,
                           ICalibration* calibration)
{
    bool ok = false;
    const Var raw = fromText(text, cell, &ok, calibration);
    return ok && writeValue(raw, cell, state, calibration);
}

Var MetaObject::readReal(const Dimensions& cell, ICalibration* calibration) const
{
    return toReal(readValue(cell, nullptr, calibration), cell, calibration);
}

void MetaObject::readText(ulvo::String& out, const Dimensions& cell, ICalibration* calibration) const
{
    toText(out, readValue(cell, nullptr, calibration), cell, -1, calibration);
}

namespace
{

// Places from the magnitude of the limits: 0 from 1000 up, 1 from 100, 2 from 1, else 3.
int decimalsOfMagnitude(double magnitude)
{
    const double level = std::trunc(std::log10(magnitude));
    if (level >= 3)
        return 0;
    if (level == 2)
        return 1;
    if (level >= 0)
        return 2;
    return 3;
}

// The decimal exponent of one raw step, with the step rounded to three significant digits.
int stepExponent(double step)
{
    const double scale = std::pow(10.0, 2 - std::floor(std::log10(step)));
    step = std::round(step * scale) / scale;
    if (step > 1 && static_cast<long long>(std::ceil(2 * step)) % 2 != 0)
        return -1;
    int exponent = static_cast<int>(std::floor(std::log10(step)));
    if (exponent < 0 && step * std::pow(10.0, -exponent) > 5)
        ++exponent;
    return exponent;
}

} // namespace

int MetaObject::decimals(ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    const auto revision = static_cast<std::int32_t>(context ? context->changeCounter() : 0);
    if (revision == m_decimalsStamp)
        return m_decimalsCache;
    m_decimalsStamp = revision;
    m_decimalsCache = [&]
    {
        if (!isReal(context))
            return 0;
        const RationalFunction combined = userScaling(context).compose(scaling(context));
        if (combined.isLinear())
        {
            const int places = decimalPlacesOf(std::fabs(combined.a().toDouble()));
            if (places >= 1 && places <= 3)
                return places;
        }
        Var low;
        Var high;
        viewRange(&low, &high, context);
        if (!low.isFloating() && !high.isFloating())
            return 0;
        int places = decimalsOfMagnitude(std::max(std::fabs(low.toDouble()), std::fabs(high.toDouble())));
        const std::uint32_t type = valueType(context);
        const Var zero(0, type);
        const double z = toReal(zero, {}, context).toDouble();
        const double o = toReal(stepRaw(zero, 1, {}, context), {}, context).toDouble();
        if (z != o && std::isfinite(z) && std::isfinite(o))
        {
            const int exponent = stepExponent(std::fabs(o - z));
            places = exponent < 0 ? std::min(-exponent, places) : 0;
        }
        return Var::isFloating(type) && places == 0 ? 2 : places;
    }();
    return m_decimalsCache;
}

void MetaObject::widestText(ulvo::String& out, int precision, ICalibration* calibration) const
{
    Var low;
    Var high;
    range(&low, &high, {}, false, calibration);
    const Var& widest = low.abs() > high.abs() ? low : high;
    toText(out, toRaw(widest, {}, calibration), {}, precision, calibration);
}

Var MetaObject::step(const Var& real, int steps, const Dimensions&, ICalibration*) const
{
    return real.adjustBy(steps);
}

Var MetaObject::valueFromRaw(const EcuRaw& raw) const
{
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < raw.count && i < 8; ++i)
        value |= std::uint64_t{raw.bytes[i]} << (8 * i);
    return Var(value, raw.count);
}

EcuRaw MetaObject::extractRaw(const Var& value) const
{
    EcuRaw raw(value.size());
    for (std::uint32_t i = 0; i < raw.count; ++i)
        raw.bytes[i] = static_cast<std::uint8_t>(value.payload() >> (8 * i));
    return raw;
}

void MetaObject::addressToIndices(std::int64_t address, Dimensions& out, ICalibration* calibration) const
{
    out.clear();
    const EcuDataRef ref = elementDataRef({}, calibration);
    const std::int64_t stride = std::int64_t{ref.byteCount} + elementPadding();
    if (!ref.hasAddress() || address < static_cast<std::int64_t>(ref.start()) || stride == 0)
        return;
    std::int64_t offset = (address - static_cast<std::int64_t>(ref.start())) / stride;
    out.resize(std::min(dimensionCount(calibration), Dimensions::kCapacity));
    for (std::uint32_t k = out.count(); k-- > 0;)
    {
        const std::uint32_t size =
            dimension(k, calibration) ? dimension(k, calibration)->cellCount(calibration) : 0;
        out[k] = size == 0 ? 0 : static_cast<std::uint32_t>(offset % size);
        offset = size == 0 ? offset : offset / size;
    }
}

void MetaObject::offsetToIndices(std::int64_t offset, std::uint32_t* out, std::uint32_t capacity,
                                 ICalibration* calibration) const
{
    const std::uint32_t count = std::min(dimensionCount(calibration), capacity);
    for (std::uint32_t k = count; k-- > 0;)
    {
        const std::uint32_t size =
            dimension(k, calibration) ? dimension(k, calibration)->cellCount(calibration) : 0;
        // An axis without cells takes index 0 rather than dividing by zero.
        out[k] = size == 0 ? 0 : static_cast<std::uint32_t>(offset % size);
        offset = size == 0 ? offset : offset / size;
    }
}

std::uint32_t MetaObject::byteSize(ICalibration* calibration) const
{
    const std::uint32_t stride = elementDataRef({}, calibration).byteCount + elementPadding();
    return cellCount(calibration) * stride - elementPadding();
}

bool MetaObject::isInRegion(ICalibration* calibration) const
{
    const Ort* ort = owner();
    const EcuDataRef ref = elementDataRef({}, calibration);
    return ort && ref.hasAddress() && ort->regionAt(ref.address, ref.page) != nullptr;
}

bool MetaObject::isInUnsecurePage(ICalibration* calibration) const
{
    const Ort* ort = owner();
    const EcuDataRef ref = elementDataRef({}, calibration);
    if (!ort || !ref.hasAddress())
        return false;
    for (const EcuDataRef& page : ort->unsecurePages())
        if (page.page == 0 && page.byteCount > 0 && page.hasAddress() && page.start() <= ref.start() &&
            ref.start() < page.end())
            return true;
    return false;
}

bool MetaObject::hasVariableSize(ICalibration* calibration) const
{
    for (std::uint32_t i = 0; i < dimensionCount(calibration); ++i)
        if (const MetaObject* axis = dimension(i, calibration); axis && axis->hasVariableSize(calibration))
            return true;
    return false;
}

void MetaObject::viewRange(Var* minimum, Var* maximum, ICalibration* calibration) const
{
    range(minimum, maximum, {}, true, calibration);
}

} // namespace ulvocom
