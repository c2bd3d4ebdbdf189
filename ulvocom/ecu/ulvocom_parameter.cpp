#include "ulvocom_parameter.h"

#include "ulvocom_ort.h"

#include <stdexcept>

namespace ulvocom
{

Parameter::Parameter(const Parameter& other)
    : ComType(other), m_mapNumber(other.m_mapNumber), m_flag(other.m_flag),
      m_observed(other.m_observed ? std::make_unique<Observed>(*other.m_observed) : nullptr)
{
}

void Parameter::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<Parameter>(visitor, *this))
        ComType::accept(visitor);
}

OrtItem* Parameter::getDependency(int index, ICalibration* calibration) const
{
    if (index < 3)
        return ComType::getDependency(index, calibration);
    if (index == 3)
        return m_mapNumber != 0 && owner() ? owner()->itemAt(ItemKind::kMap, m_mapNumber - 1) : nullptr;
    throw std::out_of_range("Channel::getDependency");
}

void Parameter::invalidateCaches() const
{
    ComType::invalidateCaches();
    if (m_observed)
    {
        m_observed->minimum = {};
        m_observed->maximum = {};
    }
}

std::int32_t Parameter::renumberMap(std::int32_t from, std::int32_t to)
{
    const std::int32_t previous = std::int32_t{m_mapNumber} - 1;
    if (previous == from)
        m_mapNumber = static_cast<std::uint16_t>(to + 1);
    return previous;
}

void Parameter::recordObserved(const Var& real)
{
    checkCacheStamp(resolve(nullptr));
    if (!m_observed)
        m_observed = std::make_unique<Observed>();
    Observed& seen = *m_observed;
    if (!seen.hasMinimum || real < observedMinimum())
    {
        seen.minimumRaw = toRaw(real, {});
        seen.hasMinimum = true;
        seen.minimum = toReal(seen.minimumRaw, {});
    }
    if (!seen.hasMaximum || real > observedMaximum())
    {
        seen.maximumRaw = toRaw(real, {});
        seen.hasMaximum = true;
        seen.maximum = toReal(seen.maximumRaw, {});
    }
}

Var Parameter::observedMinimum() const
{
    checkCacheStamp(resolve(nullptr));
    if (!m_observed)
        return toReal(Var(), {});
    if (m_observed->minimum.type() == 0)
        m_observed->minimum = toReal(m_observed->minimumRaw, {});
    return m_observed->minimum;
}

Var Parameter::observedMaximum() const
{
    checkCacheStamp(resolve(nullptr));
    if (!m_observed)
        return toReal(Var(), {});
    if (m_observed->maximum.type() == 0)
        m_observed->maximum = toReal(m_observed->maximumRaw, {});
    return m_observed->maximum;
}

} // namespace ulvocom
