/*
 * Adds to a calibration item its single axis, and decides whether the table is an inverse lookup.
 * That answer comes from an attribute or else from a search for axes that use this table, and is
 * cached with -1 as unknown; attributesChanged drops it. resolveLinks turns an option's name into
 * the index that axisSourceItem prefers over the axis's own link.
 */
#include "ulvocom_table.h"

#include "ulvocom_ort.h"

#include "ulvo_textconv.h"

namespace ulvocom
{

Table::Table(const Table& other)
    : ComType(other), m_axis(other.m_axis), m_usedAsAxis(other.m_usedAsAxis),
      m_inverseLookup(other.m_inverseLookup), m_linkOption(other.m_linkOption)
{
}

void Table::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<Table>(visitor, *this))
        ComType::accept(visitor);
}

OrtItem* Table::getDependency(int index, ICalibration* calibration) const
{
    // The first three dependencies belong to ComType and the axis's follow, so index 4 is the
    // axis's dependency 1. dependencyCount adds the same 3.
    if (index < 3)
        return ComType::getDependency(index, calibration);
    return m_axis.getDependency(index - 3, calibration);
}

bool Table::isInverseLookup() const
{
    if (m_inverseLookup >= 0)
        return m_inverseLookup != 0;
    bool inverse = false;
    if (hasAttribute(L"invert_lookup"))
    {
        bool ok = false;
        const bool value = ulvo::toBool(attribute(L"invert_lookup"), &ok);
        // An attribute whose text cannot be read as a boolean still counts as set; only a readable
        // false turns the lookup off.
        inverse = !ok || value;
    }
    else
    {
        // While a file loads, later items are still missing: the definition decides afterwards.
        if (m_usedAsAxis < 0 && owner() && owner()->isLoadingFile())
            return false;
        if (m_usedAsAxis < 0)
        {
            bool used = false;
            if (const Ort* ort = owner())
                ort->forEachItem(
                    [&](const OrtItem& item)
                    {
                        const auto* object = dynamic_cast<const EcuObject*>(&item);
                        // The walk has no early exit, so once a user is found the remaining items
                        // are passed over here.
                        if (used || !object)
                            return;
                        for (std::uint32_t i = 0; i < object->dimensionCount(); ++i)
                        {
                            const MetaObject* axis = object->axis(i);
                            const Axis* asAxis = axis ? const_cast<MetaObject*>(axis)->asAxis() : nullptr;
                            // The table's own axis does not count as a user.
                            if (asAxis && asAxis != &m_axis && asAxis->isTableDriven() &&
                                asAxis->sourceTable() == this)
                                used = true;
                        }
                    });
            m_usedAsAxis = used ? 1 : 0;
        }
        inverse = m_usedAsAxis != 0;
    }
    m_inverseLookup = inverse ? 1 : 0;
    return inverse;
}

void Table::attributesChanged()
{
    m_inverseLookup = -1;
    // The next query without the attribute has to search the items again, unless setUsedAsAxis
    // supplies the result first.
    m_usedAsAxis = -1;
    ComType::attributesChanged();
}

void Table::setOwner(Ort* owner)
{
    ComType::setOwner(owner);
    // The axis holds its own owner and would otherwise keep resolving its links in the old one.
    m_axis.setOwner(owner);
}

void Table::resolveLinks()
{
    ComType::resolveLinks();
    const ulvo::String name = attribute(L"axis_x_param_cc");
    if (name.empty() || !owner())
        return;
    m_linkOption = -1;
    for (std::uint32_t i = 0; i < owner()->itemCount(ItemKind::kOption); ++i)
        if (owner()->itemAt(ItemKind::kOption, static_cast<std::int32_t>(i))->name() == name)
        {
            // With equal names the first option wins.
            m_linkOption = static_cast<std::int32_t>(i);
            break;
        }
}

std::int32_t Table::renumberUserScalar(std::int32_t from, std::int32_t to)
{
    const std::int32_t previous = ComType::renumberUserScalar(from, to);
    m_axis.renumberUserScalar(from, to);
    return previous;
}

const ComType* Table::axisSourceItem(ICalibration* calibration) const
{
    OrtItem* linked = m_linkOption >= 0 && owner() ? owner()->itemAt(ItemKind::kOption, m_linkOption)
                                                   : m_axis.getDependency(0, calibration);
    const ComType* source = linked ? linked->asComType() : nullptr;
    // A table linked to itself has no source, so it is never asked to take its scaling from
    // itself.
    return source != this ? source : nullptr;
}

bool Table::usesAxisSourceScaling(ICalibration* calibration) const
{
    return isInverseLookup() && axisSourceItem(calibration) != nullptr;
}

} // namespace ulvocom
