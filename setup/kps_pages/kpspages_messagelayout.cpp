/*
 * Fills a view layout from a stored CAN message by walking its multiplexors, their groups and its
 * signals. Each shown item becomes one entry, and the cells are mapped once all entries are in.
 */
#include "kpspages_messagelayout.h"

#include "kpspages_canids.h"

#include "setup_canbits.h"
#include "setup_item.h"

namespace ryn
{
namespace
{

// A null item counts as not shown; an item without the flag is shown.
bool isShown(const kps::Item& item)
{
    return item && item.valueOr<std::uint8_t>(kpscan::VID_HIDDEN, 0) == 0;
}

void addEntry(CanMessageView::Layout& layout, const kps::Item& item)
{
    CanMessageView::SignalEntry entry;
    entry.name = ulvo::fromUtf8(item.name().c_str());
    entry.length = item.valueOr<std::uint8_t>(kpscan::VID_BIT_LENGTH, 0);
    entry.bigEndian = !item.isLittleEndian();
    // Uses the length and byte order set just above, so those assignments must come first.
    entry.start = kps::byteWiseStartBit(item.startBit(), entry.length, entry.bigEndian);
    entry.source = item.handle();
    layout.entries.push_back(std::move(entry));
}

// The shown children of one type, in storage order.
template<class Visit>
void eachShown(const kps::Item& parent, std::uint16_t type, Visit&& visit)
{
    // The child count is read once, so a visitor must not add or remove children of this type.
    for (int i = 0, count = parent.childCount(type); i < count; ++i)
        if (const kps::Item child = parent.child(type, i); isShown(child))
            visit(child);
}

} // namespace

void loadMessageItem(CanMessageView::Layout& layout, BL5_Item messageHandle, std::uint32_t multiplexorValue)
{
    // Cleared before the message is tested, so a null or hidden message leaves no entries from an
    // earlier load.
    layout.entries.clear();
    layout.messageLength = 8;
    const kps::Item message(messageHandle);
    if (isShown(message))
    {
        eachShown(message, kpscan::TID_MULTIPLEXOR,
                  [&](const kps::Item& multiplexor)
                  {
                      addEntry(layout, multiplexor);
                      eachShown(multiplexor, kpscan::TID_MUX_GROUP,
                                [&](const kps::Item& group)
                                {
                                    // A group without a value belongs to 0. Several groups with
                                    // the requested value all add their signals, while the
                                    // multiplexor itself is added for any value.
                                    if (group.valueOr<std::uint32_t>(kpscan::VID_MUX_VALUE, 0) ==
                                        multiplexorValue)
                                        eachShown(group, kpscan::TID_SIGNAL,
                                                  [&](const kps::Item& s) { addEntry(layout, s); });
                                });
                  });
        eachShown(message, kpscan::TID_SIGNAL, [&](const kps::Item& s) { addEntry(layout, s); });
    }
    layout.mapCells();
}

} // namespace ryn
