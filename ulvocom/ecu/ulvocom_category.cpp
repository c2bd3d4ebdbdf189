/*
 * Visitors are offered the concrete type first and get the OrtItem handling only when visitAs
 * returns false; dependency 0 is likewise left to OrtItem.
 */
#include "ulvocom_category.h"

#include "ulvocom_ort.h"

#include <stdexcept>

namespace ulvocom
{

void Profile::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<Profile>(visitor, *this))
        OrtItem::accept(visitor);
}

OrtItem* Profile::getDependency(int index, ICalibration* calibration) const
{
    return index == 0 ? OrtItem::getDependency(0, calibration) : nullptr;
}

void Category::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<Category>(visitor, *this))
        OrtItem::accept(visitor);
}

OrtItem* Category::getDependency(int index, ICalibration* calibration) const
{
    if (index < 0)
        return nullptr;
    if (index == 0)
        return OrtItem::getDependency(0, calibration);
    // A missing owner or a negative parent index gives null, so a top-level category answers index
    // 1 without throwing, while index 2 throws.
    if (index == 1)
        return owner() && m_parent >= 0 ? owner()->itemAt(ItemKind::kCategory, m_parent) : nullptr;
    throw std::out_of_range("Category::getDependency");
}

} // namespace ulvocom
