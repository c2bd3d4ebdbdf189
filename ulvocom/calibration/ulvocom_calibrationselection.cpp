#include "ulvocom_calibrationselection.h"

#include "ulvocom_calibration.h"

#include "ulvocom_metaobject.h"
#include "ulvocom_ortitem.h"

#include "ulvo_brindleitem.h"

namespace ulvocom
{

namespace
{

constexpr std::uint16_t kVidChildName = 1002;

CalibrationAspectItem* lookUp(const std::map<std::string, std::shared_ptr<CalibrationAspectItem>>& names,
                              const std::string& key)
{
    const auto found = names.find(key);
    return found == names.end() ? nullptr : found->second.get();
}

} // namespace

CalibrationAspectItem* findAspectItem(const AspectChildren& children, const OrtItem& item)
{
    const auto entry = children.find(item.kind());
    if (entry == children.end())
        return nullptr;
    const std::string key = ulvo::toUtf8(item.displayName());
    if (CalibrationAspectItem* child = lookUp(entry->second.primary, key))
        return child;
    return lookUp(entry->second.secondary, key);
}

std::uint16_t aspectTagOfKind(std::int32_t kind)
{
    switch (kind)
    {
    case ItemKind::kOption:
        return 179;
    case ItemKind::kTable:
        return 128;
    case ItemKind::kMap:
        return 129;
    default:
        return 0;
    }
}

void saveAspectChildren(const AspectChildren& children, BL5_Item section)
{
    for (const auto& [kind, entry] : children)
    {
        const std::uint16_t tag = aspectTagOfKind(kind);
        if (tag == 0)
            continue;
        for (const auto& [key, child] : entry.primary)
            if (BL5_Item item = Brindle5::Item::appendItem(section, tag))
                BL5_setUtf16(item, kVidChildName, Brindle5::toUtf16(child->name).c_str());
    }
}

void loadAspectChildren(AspectChildren& children, BL5_Item section)
{
    for (const std::int32_t kind : {ItemKind::kOption, ItemKind::kTable, ItemKind::kMap})
    {
        BL5_Group group = BL5_getGroup(section, aspectTagOfKind(kind));
        if (!group)
            continue;
        AspectKindEntry& entry = children[kind];
        const int count = BL5_groupItemCount(group);
        for (int i = 0; i < count; ++i)
        {
            ulvo::String name;
            Brindle5::Item::readUtf16(BL5_groupItem(group, i), kVidChildName, name);
            entry.primary[ulvo::toUtf8(name)] = std::make_shared<CalibrationAspectItem>(name);
        }
    }
}

CalibrationAspect::~CalibrationAspect()
{
    attach(nullptr);
}

void CalibrationAspect::attach(Calibration* calibration)
{
    if (Calibration* previous = m_calibration.get(); previous && previous->aspect() == this)
        previous->setAspect(nullptr);
    m_calibration = calibration;
    if (calibration)
        calibration->setAspect(this);
}

void CalibrationAspect::select(std::int32_t kind, const ulvo::String& itemName)
{
    children[kind].primary[ulvo::toUtf8(itemName)] = std::make_shared<CalibrationAspectItem>(itemName);
}

} // namespace ulvocom
