#include "setup_datastoremarks.h"

#include "setup_class.h"
#include "setup_kpsids.h"

#include "ulvo_brindleitem.h"

#include <iterator>

namespace ryn::kps
{

std::uint16_t getDatastore(const Item& owner, const Item& item, std::uint16_t value)
{
    if (item.hasValue(VID_DATASTORE_INDEX))
        return item.valueOr<std::uint16_t>(VID_DATASTORE_INDEX, 0);
    const Item datastore(Brindle5::Item::appendItem(owner.handle(), TID_DATASTORE));
    applyClassDefaults(datastore);
    const std::uint16_t number = datastore.indexInType();
    item.setInt16(VID_DATASTORE_INDEX, number);
    datastore.setInt16(VID_DATASTORE_ID, value);
    markDatastoreAncestors(item.parent());
    return number;
}

void markDatastoreAncestors(const Item& from)
{
    for (Item at = from; at.isAttached() && at.type() != TID_SOURCE; at = at.parent())
    {
        if (at.valueOr<std::uint8_t>(VID_HAS_DATASTORE, 0) == 1)
            return;
        at.setByte(VID_HAS_DATASTORE, 1);
    }
}

void clearDatastoreMarks(const Item& item)
{
    item.deleteValue(VID_DATASTORE_INDEX);
    item.deleteValue(VID_HAS_DATASTORE);
    // The storage walks the sources itself and hands out only the few that hold a mark.
    const std::uint16_t marks[] = {VID_DATASTORE_INDEX, VID_HAS_DATASTORE};
    BL5_visitItemsWith(
        item.handle(), marks, static_cast<int>(std::size(marks)), nullptr, 0,
        [](void*, BL5_Item child, std::uint16_t)
        {
            for (const std::uint16_t vid : {VID_DATASTORE_INDEX, VID_HAS_DATASTORE})
                if (BL5_valueHandle(child, vid))
                    BL5_deleteValue(child, vid);
            return 0;
        },
        nullptr);
}

ulvo::String clearDatastoresText()
{
    return ulvo::translate("Clear Datastores");
}

} // namespace ryn::kps
