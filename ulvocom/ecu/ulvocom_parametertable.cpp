#include "ulvocom_parametertable.h"

#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

namespace ulvocom
{

void ParameterTable::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<ParameterTable>(visitor, *this))
        OrtItem::accept(visitor);
}

Parameter* ParameterTable::parameterAt(const Dimensions& cell) const
{
    const std::uint32_t at = cell.position(0);
    return at < m_parameters.size() ? m_parameters[at] : nullptr;
}

Var ParameterTable::readValue(const Dimensions& cell, std::uint8_t* state, ICalibration* calibration) const
{
    const Parameter* parameter = parameterAt(cell);
    return parameter ? parameter->readValue({}, state, calibration) : Var();
}

bool ParameterTable::writeValue(const Var& raw, const Dimensions& cell, std::uint8_t state,
                                ICalibration* calibration)
{
    Parameter* parameter = parameterAt(cell);
    return parameter && parameter->writeValue(raw, {}, state, calibration);
}

Var ParameterTable::stepRaw(const Var& raw, int steps, const Dimensions& cell,
                            ICalibration* calibration) const
{
    const Parameter* parameter = parameterAt(cell);
    return parameter ? parameter->stepRaw(raw, steps, {}, calibration)
                     : OrtItem::stepRaw(raw, steps, cell, calibration);
}

Var ParameterTable::toReal(const Var& raw, const Dimensions& cell, ICalibration* calibration) const
{
    const Parameter* parameter = parameterAt(cell);
    return parameter ? parameter->toReal(raw, {}, calibration) : raw;
}

Var ParameterTable::toRaw(const Var& real, const Dimensions& cell, ICalibration* calibration) const
{
    const Parameter* parameter = parameterAt(cell);
    return parameter ? parameter->toRaw(real, {}, calibration) : real;
}

void ParameterTable::toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                            ICalibration* calibration) const
{
    out.clear();
    if (const Parameter* parameter = parameterAt(cell))
        parameter->toText(out, raw, {}, precision, calibration);
}

Var ParameterTable::fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                             ICalibration* calibration) const
{
    if (const Parameter* parameter = parameterAt(cell))
        return parameter->fromText(text, {}, ok, calibration);
    if (ok)
        *ok = false;
    return {};
}

void ParameterTable::rawRange(Var* minimum, Var* maximum, ICalibration* calibration) const
{
    if (const Parameter* parameter = parameterAt({}))
    {
        parameter->rawRange(minimum, maximum, calibration);
        return;
    }
    if (minimum)
        *minimum = Var::fromSigned(0, Var::kI32);
    if (maximum)
        *maximum = Var::fromSigned(1, Var::kI32);
}

void ParameterTable::range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
                           ICalibration* calibration) const
{
    if (const Parameter* parameter = parameterAt(cell))
    {
        parameter->range(minimum, maximum, {}, useCache, calibration);
        return;
    }
    if (minimum)
        *minimum = Var::fromDouble(0.0);
    if (maximum)
        *maximum = Var::fromDouble(1.0);
}

EcuDataRef ParameterTable::elementDataRef(const Dimensions& cell, ICalibration* calibration) const
{
    const Parameter* parameter = parameterAt(cell);
    return parameter ? parameter->elementDataRef({}, calibration)
                     : OrtItem::elementDataRef(cell, calibration);
}

std::uint32_t ParameterTable::valueType(ICalibration* calibration) const
{
    const Parameter* parameter = m_parameters.empty() ? nullptr : m_parameters.front();
    return parameter ? parameter->valueType(calibration) : Var::kDouble;
}

void ParameterTable::setOwner(Ort* owner)
{
    OrtItem::setOwner(owner);
    m_axis.setOwner(owner);
    rebuild();
}

OrtItem* ParameterTable::getDependency(int index, ICalibration* calibration) const
{
    if (index < 0)
        return nullptr;
    if (index == 0)
        return OrtItem::getDependency(0, calibration);
    if (index == 1)
        return m_axis.getDependency(0, calibration);
    const auto at = static_cast<std::size_t>(index - 2);
    return at < m_indices.size() && owner() ? owner()->itemAt(ItemKind::kParameter, m_indices[at]) : nullptr;
}

void ParameterTable::setParameters(std::uint32_t count, const std::int16_t* indices)
{
    m_indices.assign(indices, indices + (indices ? count : 0));
    rebuild();
}

void ParameterTable::rebuild()
{
    m_parameters.assign(m_indices.size(), nullptr);
    for (std::size_t i = 0; i < m_indices.size(); ++i)
        if (OrtItem* item = owner() ? owner()->itemAt(ItemKind::kParameter, m_indices[i]) : nullptr)
            m_parameters[i] = item->asParameter();
    m_axis.setPointCount(static_cast<std::uint32_t>(m_indices.size()));
}

} // namespace ulvocom
