#include "ulvocom_parameter.h"

#include "ulvocom_ort.h"

#include <stdexcept>

namespace ulvocom
{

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
    m_observedMinimum = {};
    m_observedMaximum = {};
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
    if (!m_hasObservedMinimum || real < observedMinimum())
    {
        m_observedMinimumRaw = toRaw(real, {});
        m_hasObservedMinimum = true;
        m_observedMinimum = toReal(m_observedMinimumRaw, {});
    }
    if (!m_hasObservedMaximum || real > observedMaximum())
    {
        m_observedMaximumRaw = toRaw(real, {});
        m_hasObservedMaximum = true;
        m_observedMaximum = toReal(m_observedMaximumRaw, {});
    }
}

Var Parameter::observedMinimum() const
{
    checkCacheStamp(resolve(nullptr));
    if (m_observedMinimum.type() == 0)
        m_observedMinimum = toReal(m_observedMinimumRaw, {});
    return m_observedMinimum;
}

Var Parameter::observedMaximum() const
{
    checkCacheStamp(resolve(nullptr));
    if (m_observedMaximum.type() == 0)
        m_observedMaximum = toReal(m_observedMaximumRaw, {});
    return m_observedMaximum;
}

} // namespace ulvocom
