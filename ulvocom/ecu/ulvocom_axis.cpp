#include "ulvocom_axis.h"

#include "ulvocom_enumeration.h"
#include "ulvocom_ort.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include "ulvo_exception.h"

#include <bit>
#include <cmath>

namespace ulvocom
{

namespace
{

// Tables whose axes take each other's breakpoints stop forwarding this deep.
constexpr int kMaxForwardDepth = 8;
thread_local int forwardDepth = 0;

class ForwardScope
{
public:
    ForwardScope() { ++forwardDepth; }
    ~ForwardScope() { --forwardDepth; }
    ForwardScope(const ForwardScope&) = delete;
    ForwardScope& operator=(const ForwardScope&) = delete;
};

std::uint32_t firstIndex(const Dimensions& cell)
{
    return cell.position(0);
}

// An option's count as the records hold it: NaN and negatives give 0.
std::uint32_t clampedCount(double value, std::uint32_t limit)
{
    if (!(value > 0))
        return 0;
    const double whole = std::trunc(value);
    return whole >= limit ? limit : static_cast<std::uint32_t>(whole);
}

bool isWhole(double value)
{
    return std::trunc(value) == value;
}

} // namespace

Axis::Axis(const Axis& other)
    : MetaObject(other), FormaterMixin(other), AxisLazyData(other), m_ort(other.m_ort),
      m_pointCount(other.m_pointCount), m_maxPointCount(other.m_maxPointCount), m_word2(other.m_word2),
      m_flags(other.m_flags), m_start(other.m_start), m_step(other.m_step),
      m_sourceIndex(other.m_sourceIndex), m_userScalarIndex(other.m_userScalarIndex),
      m_channelOption(other.m_channelOption), m_tableOption(other.m_tableOption),
      m_labels(other.m_labels ? std::make_unique<Labels>(*other.m_labels) : nullptr), m_points(other.m_points)
{
}

void Axis::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<Axis>(visitor, *this))
        MetaObject::accept(visitor);
}

ICalibration* Axis::currentCalibration() const
{
    return m_ort ? m_ort->currentCalibration() : nullptr;
}

// Sources

bool Axis::isTableDriven() const
{
    return (m_flags & kIndependent) != 0 ? (m_flags & kTableDriven) != 0 : m_flags == kLegacyTable;
}

bool Axis::startFromOption() const
{
    return (m_flags & kIndependent) != 0 ? (m_flags & kStartFromOption) != 0 : m_flags == kLegacyOptions;
}

bool Axis::stepFromOption() const
{
    return (m_flags & kIndependent) != 0 ? (m_flags & kStepFromOption) != 0 : m_flags == kLegacyOptions;
}

OrtItem* Axis::itemAt(int kind, std::int32_t index) const
{
    return m_ort && index >= 0 ? m_ort->itemAt(kind, index) : nullptr;
}

OrtItem* Axis::optionIfFlagged(bool flagged, std::int32_t index) const
{
    return flagged ? itemAt(ItemKind::kOption, index) : nullptr;
}

OrtItem* Axis::pointCountOption() const
{
    return optionIfFlagged(countFromOption(), static_cast<std::int32_t>(m_pointCount));
}

OrtItem* Axis::startOption() const
{
    return optionIfFlagged(startFromOption(), startOptionIndex());
}

OrtItem* Axis::stepOption() const
{
    return optionIfFlagged(stepFromOption(), stepOptionIndex());
}

OrtItem* Axis::channelOptionItem() const
{
    return itemAt(ItemKind::kOption, m_channelOption);
}

OrtItem* Axis::tableOptionItem() const
{
    return itemAt(ItemKind::kOption, m_tableOption);
}

OrtItem* Axis::findByOptionText(OrtItem* option, int kind, Var& key, ulvo::GuardedPtr<OrtItem>& cache,
                                ICalibration* calibration) const
{
    const Enumeration* names = option->enumeration(calibration);
    if (!names)
        return nullptr;
    const Var value = option->readValue({}, nullptr, calibration);
    if (cache.get() && value == key && value.type() == key.type())
        return cache.get();
    ulvo::String name;
    names->toText(name, value, {}, -1, calibration);
    OrtItem* found = m_ort->findItem(kind, name, FindOptions{true, true});
    key = value;
    cache = found;
    return found;
}

Table* Axis::tableFromOption(ICalibration* calibration) const
{
    OrtItem* option = tableOptionItem();
    if (!option)
        return nullptr;
    Caches& kept = caches();
    OrtItem* found =
        findByOptionText(option, ItemKind::kTable, kept.tableOptionKey, kept.tableItem, calibration);
    return found ? found->asTable() : nullptr;
}

OrtItem* Axis::parameterFromOption(ICalibration* calibration) const
{
    OrtItem* option = channelOptionItem();
    if (!option)
        return nullptr;
    const ComType* value = option->asComType();
    Caches& kept = caches();
    if (option->enumeration(calibration) || !value)
        return findByOptionText(option, ItemKind::kParameter, kept.channelOptionKey, kept.channelItem,
                                calibration);
    // Without names the Option's value is the com code of the parameter.
    const Var raw = option->readValue({}, nullptr, calibration);
    if (kept.channelItem.get() && raw == kept.channelOptionKey && raw.type() == kept.channelOptionKey.type())
        return kept.channelItem.get();
    const ComCodeTarget target =
        resolveComCode(value->comCodeOf(raw), m_ort, calibration, ItemKind::kParameter);
    kept.channelOptionKey = raw;
    kept.channelItem = const_cast<EcuObject*>(target.object);
    return kept.channelItem.get();
}

Table* Axis::sourceTable(ICalibration* calibration) const
{
    if (!isTableDriven() || forwardDepth >= kMaxForwardDepth)
        return nullptr;
    if (hasTableOption())
        return tableFromOption(calibration);
    OrtItem* item = itemAt(ItemKind::kTable, m_sourceIndex);
    Table* table = item ? item->asTable() : nullptr;
    return table && &table->tableAxis() != this ? table : nullptr;
}

const MetaObject* Axis::forwardTarget(ICalibration* calibration) const
{
    return sourceTable(calibration);
}

OrtItem* Axis::axisParameterItem(ICalibration* calibration) const
{
    if (hasChannelOption())
        return parameterFromOption(calibration);
    if (isTableDriven())
    {
        const Table* table = sourceTable(calibration);
        if (!table)
            return nullptr;
        const ForwardScope scope;
        return itemAt(ItemKind::kParameter, table->tableAxis().axisParameterIndex(calibration));
    }
    return itemAt(ItemKind::kParameter, m_sourceIndex);
}

std::int32_t Axis::axisParameterIndex(ICalibration* calibration) const
{
    if (!hasChannelOption())
        return m_sourceIndex;
    const OrtItem* found = parameterFromOption(calibration);
    return found ? found->position() : -1;
}

MetaObject* Axis::axisParameter(std::uint32_t axis, ICalibration* calibration) const
{
    return axis == 0 ? axisParameterItem(calibration) : nullptr;
}

UserScalar* Axis::userScalar(ICalibration*) const
{
    OrtItem* item = itemAt(ItemKind::kUserScalar, m_userScalarIndex);
    return item ? item->asUserScalar() : nullptr;
}

const UserScalar* Axis::activeUserScalar(ICalibration* calibration) const
{
    const UserScalar* scalar = userScalar(calibration);
    return scalar && scalar->isEnabled() ? scalar : nullptr;
}

// Counts and points

std::uint32_t Axis::cellCount(ICalibration* calibration) const
{
    if (countFromOption())
    {
        const OrtItem* option = pointCountOption();
        if (!option)
            return 0;
        const std::uint32_t limit = m_maxPointCount != 0 ? std::min(m_maxPointCount, kMaxPoints) : kMaxPoints;
        return clampedCount(option->readReal({}, calibration).toDouble(), limit);
    }
    if (const Table* table = sourceTable(calibration))
    {
        const ForwardScope scope;
        return std::min(table->tableAxis().cellCount(calibration), m_pointCount);
    }
    return m_pointCount;
}

double Axis::fixedStepValue() const
{
    const double step = std::bit_cast<double>(m_step);
    return m_step == 0 ? 1.0 : step;
}

Var Axis::readValue(const Dimensions& cell, std::uint8_t* state, ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->readValue(cell, state, calibration);
    }
    if (state)
        *state = 0;
    const std::uint32_t i = firstIndex(cell);
    if (!m_points.empty())
        return i < m_points.size() ? m_points[i] : Var();
    if (i != 0)
        if (const OrtItem* option = stepOption())
            return option->readValue({}, state, calibration);
    if (i == 0)
        if (const OrtItem* option = startOption())
            return option->readValue({}, state, calibration);
    return toRaw(axisPoint(*this, i, calibration), cell, calibration);
}

Var Axis::readLoadedValue(const Dimensions& cell, ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->readLoadedValue(cell, calibration);
    }
    return {};
}

bool Axis::writeValue(const Var& raw, const Dimensions& cell, std::uint8_t state, ICalibration* calibration)
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return const_cast<MetaObject*>(table)->writeValue(raw, cell, state, calibration);
    }
    OrtItem* option = firstIndex(cell) != 0 ? stepOption() : startOption();
    return option && option->writeValue(raw, {}, state, calibration);
}

Var Axis::stepRaw(const Var& raw, int steps, const Dimensions& cell, ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->stepRaw(raw, steps, cell, calibration);
    }
    const OrtItem* option = firstIndex(cell) != 0 ? stepOption() : startOption();
    return option ? option->stepRaw(raw, steps, {}, calibration) : raw.adjustBy(steps);
}

Var Axis::toReal(const Var& raw, const Dimensions& cell, ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->toReal(raw, cell, calibration);
    }
    const std::uint32_t i = firstIndex(cell);
    const OrtItem* start = startOption();
    const OrtItem* step = stepOption();
    Var real;
    if (!m_points.empty())
        real = raw;
    else if (i != 0 && step)
        real = (start ? start->readReal({}, calibration) : Var::fromDouble(0.0)) +
               step->toReal(raw, {}, calibration) * Var(i, Var::kU32);
    else if (i == 0 && start)
        real = start->toReal(raw, {}, calibration);
    else
        // Computed points are scaled by axisStart and axisOffset already.
        return axisPoint(*this, i, calibration);
    const UserScalar* scalar = activeUserScalar(calibration);
    return scalar ? scalar->realFromRaw(real, calibration) : real;
}

Var Axis::toRaw(const Var& real, const Dimensions& cell, ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->toRaw(real, cell, calibration);
    }
    const std::uint32_t i = firstIndex(cell);
    const OrtItem* start = startOption();
    const OrtItem* step = stepOption();
    const UserScalar* scalar = activeUserScalar(calibration);
    const Var value =
        scalar && (!m_points.empty() || start || step) ? scalar->rawFromReal(real, calibration) : real;
    if (!m_points.empty())
        return value;
    Var result;
    if (i != 0 && step)
    {
        Var v = start ? value - start->readReal({}, calibration) : value;
        v = v / Var(i, Var::kU32);
        return step->toRaw(v, {}, calibration);
    }
    if (i == 0 && start)
        return start->toRaw(value, {}, calibration);
    // The raw of a computed point is its own index.
    result = Var::fromSigned(static_cast<std::int32_t>(i), Var::kI32);
    result.convertTo(valueType(calibration));
    return result;
}

void Axis::toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                  ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        table->toText(out, raw, cell, precision, calibration);
        return;
    }
    realToText(out, toReal(raw, cell, calibration), cell, precision, calibration);
}

Var Axis::fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                   ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->fromText(text, cell, ok, calibration);
    }
    bool readable = true;
    const Var real = Var::fromTextAs(text, realType(calibration), &readable);
    if (ok)
        *ok = readable;
    return readable ? toRaw(real, cell, calibration) : Var();
}

void Axis::rawRange(Var* minimum, Var* maximum, ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        table->rawRange(minimum, maximum, calibration);
        return;
    }
    if (const OrtItem* step = stepOption())
    {
        step->rawRange(minimum, maximum, calibration);
        return;
    }
    Var low;
    Var high;
    range(&low, &high, {}, false, calibration);
    if (minimum)
        *minimum = toRaw(low, {}, calibration);
    if (maximum)
        *maximum = toRaw(high, {}, calibration);
}

void Axis::range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
                 ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        table->range(minimum, maximum, cell, useCache, calibration);
        return;
    }
    const OrtItem* start = startOption();
    if (firstIndex(cell) == 0 && start)
    {
        start->range(minimum, maximum, {}, useCache, calibration);
        return;
    }
    if (const OrtItem* step = stepOption())
    {
        step->range(minimum, maximum, {}, useCache, calibration);
        return;
    }
    const double low = start ? start->readReal({}, calibration).toDouble() : std::bit_cast<double>(m_start);
    if (minimum)
        *minimum = Var::fromDouble(low);
    if (maximum)
        *maximum = Var::fromDouble(low + cellCount(calibration) * fixedStepValue());
}

OrtItem* Axis::getDependency(int index, ICalibration* calibration) const
{
    switch (index)
    {
    case 0:
        return isTableDriven() ? static_cast<OrtItem*>(sourceTable(calibration))
                               : axisParameterItem(calibration);
    case 1:
        return userScalar(calibration);
    case 2:
        return pointCountOption();
    case 3:
        return startOption();
    case 4:
        return stepOption();
    case 5:
        return channelOptionItem();
    case 6:
        return tableOptionItem();
    default:
        return nullptr;
    }
}

EcuDataRef Axis::elementDataRef(const Dimensions& cell, ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->elementDataRef(cell, calibration);
    }
    return MetaObject::elementDataRef(cell, calibration);
}

ulvo::units::UnitID Axis::displayUnits(ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->displayUnits(calibration);
    }
    if (const OrtItem* parameter = axisParameterItem(calibration))
        return parameter->displayUnits(calibration);
    return units();
}

std::uint32_t Axis::valueType(ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->valueType(calibration);
    }
    if (const OrtItem* option = startOption())
        return option->valueType(calibration);
    if (const OrtItem* option = stepOption())
        return option->valueType(calibration);
    return m_points.empty() ? Var::kI32 : m_points.front().type();
}

std::uint32_t Axis::realType(ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->realType(calibration);
    }
    if (const OrtItem* option = startOption())
        return option->realType(calibration);
    if (const OrtItem* option = stepOption())
        return option->realType(calibration);
    return Var::kDouble;
}

// Texts

void Axis::realToText(ulvo::String& out, const Var& real, const Dimensions& cell, int precision,
                      ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        table->realToText(out, real, cell, precision, calibration);
        return;
    }
    out.clear();
    const UserScalar* scalar = activeUserScalar(calibration);
    if (scalar && !scalar->formatText(calibration).empty())
    {
        NumberFormat own;
        own.parse(scalar->formatText(calibration));
        out = own.format(real);
        return;
    }
    if (NumberFormat* picture = format())
    {
        Var value = real;
        if (!isReal(calibration) && !picture->hasPoint)
        {
            Var low;
            Var high;
            range(&low, &high, {}, true, calibration);
            const double a = low.toDouble();
            const double b = high.toDouble();
            if (a < 0 || b < 0)
            {
                const double larger = std::max(std::fabs(a), std::fabs(b));
                value.convertTo(larger > 0x7fffffff ? Var::kI64
                                : larger > 0x7fff   ? Var::kI32
                                : larger > 127      ? Var::kI16
                                                    : Var::kI8);
            }
            else
                value.convertTo(b < 256            ? Var::kU8
                                : b <= 0xffff      ? Var::kU16
                                : b < 4294967296.0 ? Var::kU32
                                                   : Var::kU64);
        }
        out = picture->format(value);
        return;
    }
    if (isReal(calibration))
    {
        if (precision == -1)
            real.toRealString(out, 'g', -1);
        else
            real.toRealString(out, 'f', precision);
        return;
    }
    Var whole = real;
    if (whole.isFloating())
        whole.convertTo(Var::kI64);
    whole.toString(out, 10);
}

int Axis::decimals(ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->decimals(calibration);
    }
    if (const NumberFormat* picture = format())
        return picture->fractionDigits;
    const double d = std::fabs(readReal(Dimensions::single(1), calibration).toDouble() -
                               readReal(Dimensions::single(0), calibration).toDouble());
    if (!(d > 0) || !std::isfinite(d))
        return 0;
    const int exponent = static_cast<int>(std::floor(std::log10(d)));
    return exponent < 0 ? -exponent : 0;
}

void Axis::widestText(ulvo::String& out, int precision, ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        table->widestText(out, precision, calibration);
        return;
    }
    const std::uint32_t count = cellCount(calibration);
    ulvo::String last;
    ulvo::String first;
    realToText(last, readReal(Dimensions::single(count == 0 ? 0 : count - 1), calibration), {}, precision,
               calibration);
    realToText(first, readReal(Dimensions::single(0), calibration), {}, precision, calibration);
    out = last.size() >= first.size() ? last : first;
}

bool Axis::isReal(ICalibration* calibration) const
{
    if (const UserScalar* scalar = activeUserScalar(calibration))
        return scalar->isReal(calibration);
    if (isTableDriven())
    {
        const Table* table = sourceTable(calibration);
        const ForwardScope scope;
        return table && table->isReal(calibration);
    }
    const OrtItem* step = stepOption();
    const bool real = step ? step->isReal(calibration) : !isWhole(fixedStepValue());
    if (const OrtItem* start = startOption())
        return real || start->isReal(calibration);
    return real || !isWhole(std::bit_cast<double>(m_start));
}

ulvo::String Axis::text(int kind, ICalibration* calibration) const
{
    if (kind == 0 || kind == 4)
        return displayName(calibration);
    if (kind != 6)
        return {};
    if (const OrtItem* parameter = axisParameterItem(calibration))
        return parameter->displayName(calibration);
    if (const Table* table = sourceTable(calibration))
        return table->displayName(calibration);
    return displayName(calibration);
}

ulvo::String Axis::displayName(ICalibration* calibration) const
{
    const OrtItem* parameter = axisParameterItem(calibration);
    if (const Table* table = sourceTable(calibration))
    {
        ulvo::String& kept = caches().displayName;
        kept = table->displayName(calibration);
        if (parameter && parameter->displayName(calibration) != kept)
            kept += L": " + parameter->displayName(calibration);
        return kept;
    }
    return parameter ? parameter->displayName(calibration) : ulvo::String();
}

bool Axis::isWritable(ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->isWritable(calibration);
    }
    const OrtItem* start = startOption();
    const OrtItem* step = stepOption();
    return (start && start->isWritable(calibration)) || (step && step->isWritable(calibration));
}

bool Axis::isInRegion(ICalibration* calibration) const
{
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->isInRegion(calibration);
    }
    const OrtItem* start = startOption();
    const OrtItem* step = stepOption();
    return (step && step->isInRegion(calibration)) || (start && start->isInRegion(calibration));
}

bool Axis::hasVariableSize(ICalibration* calibration) const
{
    if (countFromOption())
        return true;
    if (const MetaObject* table = forwardTarget(calibration))
    {
        const ForwardScope scope;
        return table->hasVariableSize(calibration);
    }
    return false;
}

// Setters

void Axis::setFixedStart(double start)
{
    if (startFromOption())
        throw ulvo::Exception(L"Cannot set fixed start on Axis that uses a start option");
    m_start = std::bit_cast<std::uint64_t>(start);
}

void Axis::setFixedStep(double step)
{
    if (stepFromOption())
        throw ulvo::Exception(L"Cannot set fixed offset on Axis that uses a offset option");
    m_step = std::bit_cast<std::uint64_t>(step);
}

Var Axis::fixedStart() const
{
    return Var(m_start, Var::kDouble);
}

Var Axis::fixedStep() const
{
    return Var(m_step, Var::kDouble);
}

namespace
{

std::uint64_t storedValue(const Var& value, bool optionIndex)
{
    if (optionIndex)
    {
        Var index = value;
        index.convertTo(Var::kI32);
        return static_cast<std::uint32_t>(index.signedPayload());
    }
    return std::bit_cast<std::uint64_t>(value.toDouble());
}

} // namespace

void Axis::setStartValue(const Var& value)
{
    m_start = storedValue(value, startFromOption());
}

void Axis::setStepValue(const Var& value)
{
    m_step = storedValue(value, stepFromOption());
}

void Axis::setChannelOption(std::int32_t index)
{
    m_channelOption = index;
    forgetChannelItem();
}

void Axis::setTableOption(std::int32_t index)
{
    m_tableOption = index;
    forgetTableItem();
}

Axis::Labels& Axis::labels()
{
    if (!m_labels)
        m_labels = std::make_unique<Labels>();
    return *m_labels;
}

const ulvo::String& Axis::noText()
{
    static const ulvo::String empty;
    return empty;
}

void Axis::setUnits(const ulvo::units::UnitID& units)
{
    if (m_labels || !units.unit.empty() || !units.quantity.empty() || !units.qualifier.empty())
        labels().units = units;
}

void Axis::setFormatterText(const ulvo::String& text)
{
    if (m_labels || !text.empty())
        labels().formatText = text;
    setFormatFromText(text);
}

void Axis::renumberOption(std::int32_t from, std::int32_t to)
{
    if (countFromOption() && static_cast<std::int32_t>(m_pointCount) == from)
        m_pointCount = static_cast<std::uint32_t>(to);
    if (startFromOption() && startOptionIndex() == from)
        m_start = static_cast<std::uint32_t>(to);
    if (stepFromOption() && stepOptionIndex() == from)
        m_step = static_cast<std::uint32_t>(to);
    if (m_channelOption == from)
        setChannelOption(to);
    if (m_tableOption == from)
        setTableOption(to);
}

void Axis::renumberTable(std::int32_t from, std::int32_t to)
{
    if (isTableDriven() && m_sourceIndex == from)
        m_sourceIndex = to;
}

void Axis::renumberParameter(std::int32_t from, std::int32_t to)
{
    if (!isTableDriven() && m_sourceIndex == from)
        m_sourceIndex = to;
}

void Axis::renumberUserScalar(std::int32_t from, std::int32_t to)
{
    if (m_userScalarIndex == from)
        m_userScalarIndex = to;
}

// Computed breakpoints

Var axisStart(const Axis& axis, ICalibration* calibration)
{
    if (axis.startFromOption())
    {
        const OrtItem* option = axis.startOption();
        return option ? option->readReal({}, calibration) : Var();
    }
    const Var start = axis.fixedStart();
    const UserScalar* scalar = axis.userScalar(calibration);
    return scalar && scalar->isEnabled() ? scalar->realFromRaw(start, calibration) : start;
}

Var axisOffset(const Axis& axis, ICalibration* calibration)
{
    if (axis.stepFromOption())
    {
        const OrtItem* option = axis.stepOption();
        return option ? option->readReal({}, calibration) : Var();
    }
    Var offset = axis.fixedStep();
    if (offset.payload() == 0)
        offset = Var::fromDouble(1.0);
    const UserScalar* scalar = axis.userScalar(calibration);
    if (scalar && scalar->isEnabled())
        return scalar->realFromRaw(offset, calibration) - scalar->realFromRaw(Var(0, Var::kU32), calibration);
    return offset;
}

Var axisPoint(const Axis& axis, std::uint32_t i, ICalibration* calibration)
{
    Var point = axisStart(axis, calibration);
    if (i != 0)
        point = point + axisOffset(axis, calibration) * Var(i, Var::kU32);
    return point;
}

} // namespace ulvocom
