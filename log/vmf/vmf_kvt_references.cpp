/*
 * Resolves and edits the links by which setup items name their outputs, and sorts a setup's
 * channel items by class. An output is tied to its stored item through its storage bookmark, so a
 * link is followed from item to item and then matched to the channel object. Detached items count
 * as missing throughout. The class index is rebuilt from nothing on each read and holds item
 * handles and positions among the setup's channel items.
 */
#include "vmf_kvt_references.h"

#include "vmf_loggersetupkvt.h"
#include "vmf_values.h"

namespace ryn
{

namespace
{

constexpr std::uint16_t kOutputLink = 1;
constexpr std::uint16_t kTidReference = 112;
constexpr std::uint16_t kVidSlot = 1052;
constexpr std::uint16_t kVidName = 1002;
constexpr std::uint16_t kTidChannel = 100;
constexpr std::uint16_t kVidClass = 1051;

bool live(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

} // namespace

BL5_Item referencedItem(BL5_Item item)
{
    return live(item) ? BL5_getReference(item, kOutputLink) : nullptr;
}

LogChannelInfo::Ptr findReferencedOutput(BL5_Item item, const LoggerSetupKvt& setup)
{
    BL5_Item target = referencedItem(item);
    if (!live(target))
        return nullptr;
    const ulvo::String name = vmf::readText(target, kVidName);
    const vmf::File& file = setup.file();
    for (std::size_t i = 0; i < file.outputCount(); ++i)
    {
        const LogChannelInfo::Ptr& output = file.outputAt(i)->info;
        // The name is compared first as a cheap filter; the bookmark then decides, so two outputs
        // with equal names are told apart. A negative bookmark means the output has no stored item
        // to compare.
        if (output->name == name && output->storageBookmark >= 0 &&
            BL5_getBookmark(file.session(), output->storageBookmark) == target)
            return output;
    }
    return nullptr;
}

void setOutputReference(BL5_Item item, const LoggerSetupKvt& setup, LogChannelInfo::Ptr output)
{
    const LogChannelInfo::Ptr held = std::move(output);
    if (!live(item))
        return;
    BL5_Item target = held && held->storageBookmark >= 0
                          ? BL5_getBookmark(setup.file().session(), held->storageBookmark)
                          : nullptr;
    if (live(target))
    {
        BL5_createReference(item, kOutputLink, kVidName, target);
        return;
    }
    // With no live target the old link is looked up by its slot and deleted, so clearing twice
    // does no harm.
    const std::uint16_t slot = kOutputLink;
    if (BL5_Item link = BL5_findShallow(item, kTidReference, kVidSlot, &slot))
        BL5_deleteItem(link);
}

void readChannelClasses(ChannelClassIndex& index, BL5_Item setupItem)
{
    index = ChannelClassIndex();
    // Baud rate and format are read only when a stream mode is stored; otherwise the defaults of
    // the index remain.
    if (const auto mode = vmf::readValue<std::uint8_t>(setupItem, 6003))
    {
        index.streamMode = *mode;
        index.baudRate = vmf::valueOr<std::uint32_t>(setupItem, 10011, index.baudRate);
        index.streamFormat = vmf::valueOr<std::uint8_t>(setupItem, 6026, index.streamFormat);
    }
    const int n = BL5_getItemCount(setupItem, kTidChannel);
    index.position.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    for (std::int32_t k = 0; k < n; ++k)
    {
        BL5_Item child = BL5_getItem(setupItem, kTidChannel, k);
        // A skipped item keeps its place in `position` with the value 0, so later items are still
        // indexed by their own number.
        if (!live(child))
            continue;
        index.items.push_back(child);
        // An item without a stored class counts as class 0.
        switch (vmf::valueOr<std::uint16_t>(child, kVidClass, 0))
        {
        case 0:
            ++index.class0Count;
            index.class0.push_back(k);
            break;
        case 1:
            index.position[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(index.class1Count++);
            index.class1.emplace_back(child, k);
            break;
        case 2:
            ++index.class2Count;
            index.class2.push_back(k);
            break;
        case 3:
            index.position[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(index.class3Count++);
            index.class3.emplace_back(child, k);
            break;
        default:
            break;
        }
    }
    // Class 0 comes first, then class 2. Items of class 0, 1, 2, 0 give order02 = 0, 3, 2 and
    // position = 0, 0, 2, 1.
    index.order02 = index.class0;
    index.order02.insert(index.order02.end(), index.class2.begin(), index.class2.end());
    for (std::size_t j = 0; j < index.order02.size(); ++j)
        index.position[static_cast<std::size_t>(index.order02[j])] = static_cast<std::int32_t>(j);
}

} // namespace ryn
