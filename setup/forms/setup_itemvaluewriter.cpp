/*
 * Compares the stored value with the new one before writing, then tells the item's setup, if there
 * is one, which value id changed.
 */
#include "setup_itemvaluewriter.h"

#include "setup_item.h"
#include "setup_setupfile.h"

#include "ulvo_itemvalue.h"

namespace ryn::kps
{

bool writeItemValue(Brindle5::Item item, std::uint16_t vid, const ulvo::Variant& value)
{
    const BL5_Item handle = item.handle();
    if (!Item::isAttached(handle) || Brindle5::itemValue(handle, vid) == value)
        return false;
    Brindle5::setItemValue(handle, vid, value);
    if (SetupFile* setup = SetupFile::fromItem(handle))
        setup->notifyItemChanged(handle, vid);
    return true;
}

} // namespace ryn::kps
