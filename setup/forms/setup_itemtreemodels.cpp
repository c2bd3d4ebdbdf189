/*
 * Turns setup items into rows and columns for tree grids. A derived model's rebuild() clears the
 * nodes under the root and appends new ones from storage, while the ItemColumn list given to the
 * constructor decides what text(), data(), setData() and flags() do for a cell. refresh() ties
 * this together: rebuild, drop the expansion entries of detached items, then reset the views. Cell
 * texts are computed from the item on each request, so changed values need no rebuild, but added
 * or removed items do.
 */
#include "setup_itemtreemodels.h"

#include "setup_canbits.h"
#include "setup_class.h"
#include "setup_item.h"
#include "setup_kpsids.h"
#include "setup_loggingconfig.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <set>

namespace ryn::kps
{
namespace
{

constexpr std::uint16_t kVidConditionKind = 8043;
constexpr std::uint16_t kVidPredefined = 6120;
constexpr std::uint16_t kVidCanId = 10063;
constexpr std::uint16_t kVidBitLength = 6074;
constexpr std::uint16_t kVidMuxValue = 10034;
constexpr std::uint16_t kTidMessage = 245;
constexpr std::uint16_t kTidMultiplexor = 233;
constexpr std::uint16_t kTidMuxGroup = 278;
constexpr std::uint16_t kTidSignal = 246;

ulvo::String nameOf(const Item& item)
{
    return ulvo::fromUtf8(item.name().c_str());
}

// An icon stored on the item wins over the one for its kind. A missing kind reads as 0 and gives
// record.png, 2 gives pause.png, and 4 or more gives an empty name, which data() turns into no
// icon.
ulvo::String conditionIcon(const Item& item)
{
    const std::string own = item.utf8(VID_ICON);
    if (!own.empty())
        return ulvo::fromUtf8(own.c_str());
    static const char* const kIcons[] = {"record.png", "stop.png", "pause.png", "zero.png"};
    const std::uint16_t kind = item.valueOr<std::uint16_t>(kVidConditionKind, 0);
    return kind < 4 ? ulvo::String(kIcons[kind]) : ulvo::String();
}

ulvo::String loggingText(const Item& item)
{
    LoggingConfig config(item);
    ulvo::String text;
    for (const Item& group : config.logGroups())
        text += (text.empty() ? L"" : L", ") + nameOf(group);
    return text;
}

ulvo::String classText(const Item& item)
{
    const Class* itemClass = item.schemaClass();
    return itemClass != nullptr ? itemClass->displayName : ulvo::String();
}

// Stored with bit 31 marking an extended identifier in bits 0-28.
ulvo::CanId canIdOf(const Item& message)
{
    // Example: 0x80000123 gives 0x123 with the extended flag, while 0x123 stays a standard
    // identifier. A message without the value counts as standard 0.
    const std::uint32_t stored = message.valueOr<std::uint32_t>(kVidCanId, 0);
    return (stored & 0x80000000u) != 0 ? (stored & ulvo::kExtendedCanIdMask) | ulvo::kCanIdExtendedFlag
                                       : stored & ulvo::kStandardCanIdMask;
}

ulvo::String bitLengthText(const Item& item)
{
    std::uint8_t length = 0;
    // readValue() tells a missing length from a stored 0, so the first shows an empty cell and the
    // second "0".
    return Item::readValue(item.handle(), kVidBitLength, length)
               ? ulvo::String::Format("%u", unsigned(length))
               : ulvo::String();
}

} // namespace

int ItemTreeModel::columnCount(const ulvo::ModelIndex&) const
{
    return static_cast<int>(m_columns.size());
}

ulvo::String ItemTreeModel::columnHeaderText(int column, const ulvo::ModelIndex&) const
{
    return column >= 0 && column < columnCount() ? m_columns[static_cast<std::size_t>(column)].title
                                                 : ulvo::String();
}

const ItemColumn* ItemTreeModel::columnOf(const ulvo::ModelIndex& index) const
{
    const int column = index.column();
    return column >= 0 && column < columnCount() ? &m_columns[static_cast<std::size_t>(column)] : nullptr;
}

ulvo::String ItemTreeModel::text(const ulvo::ModelIndex& index, int role) const
{
    const ItemColumn* column = columnOf(index);
    const Item item(itemOf(index));
    if (column == nullptr || !item || (role != ulvo::RoleText && role != ulvo::RoleToolTip))
        return ulvo::Model::text(index, role);
    return column->text(item);
}

ulvo::Variant ItemTreeModel::data(const ulvo::ModelIndex& index, int role) const
{
    const ItemColumn* column = columnOf(index);
    const Item item(itemOf(index));
    if (column == nullptr || !item)
        return ulvo::Variant();
    switch (role)
    {
    case ulvo::RoleText:
    case ulvo::RoleDisplayValue:
        return ulvo::Variant(column->text(item));
    case ulvo::RoleCheckState:
        // An empty variant means the column has no check box, while 0 means a cleared one; an item
        // without the stored value shows as cleared.
        return column->checkVid != 0
                   ? ulvo::Variant(item.valueOr<std::uint8_t>(column->checkVid, 0) != 0 ? 1 : 0)
                   : ulvo::Variant();
    case ulvo::RoleIcon:
        if (column->icon)
            if (const ulvo::String name = column->icon(item); !name.empty())
                return ulvo::Variant(ulvo::gui::wx::ThemedPngIcon(name));
        return ulvo::Variant();
    default:
        return ulvo::BrindleTreeModel::data(index, role);
    }
}

// Accepts two edits: ticking a check box column and renaming in an editable name column. Anything
// else returns false and leaves the item alone. The column's settings are tested here as well as
// in flags(), so a call for a column without them has no effect.
bool ItemTreeModel::setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value)
{
    const ItemColumn* column = columnOf(index);
    const Item item(itemOf(index));
    if (column == nullptr || !item)
        return false;
    if (role == ulvo::RoleCheckState && column->checkVid != 0)
    {
        const bool checked = value.toBool();
        // The step name takes the item's name for %0: ticking an item named Start gives "Enable
        // Condition Start" in ConditionsModel.
        SetupUndoScope scope(item.setupFile(),
                             (checked ? column->checkStep : column->uncheckStep).arg(nameOf(item)));
        item.setByte(column->checkVid, checked ? 1 : 0);
    }
    else if (role == ulvo::RoleText && column->editableName)
        item.rename(value.toString().utf8_string());
    else
        return false;
    notifyIndexChanged(index, role, nullptr);
    return true;
}

ulvo::ItemFlags ItemTreeModel::flags(const ulvo::ModelIndex& index) const
{
    const ItemColumn* column = columnOf(index);
    ulvo::ItemFlags flags = ulvo::ItemSelectable;
    if (column != nullptr && column->editableName)
        flags |= ulvo::ItemEditable;
    if (column != nullptr && column->checkVid != 0)
        flags |= ulvo::ItemCheckable;
    return flags;
}

bool ItemTreeModel::isExpanded(const ulvo::ModelIndex& index) const
{
    // The invalid index stands for the root, which counts as expanded without an entry in the set.
    return !index.isValid() || m_expanded.count(itemOf(index)) != 0;
}

void ItemTreeModel::setExpanded(const ulvo::ModelIndex& index, bool expanded)
{
    if (const BL5_Item item = itemOf(index); item != nullptr && expanded)
        m_expanded.insert(item);
    else if (item != nullptr)
        m_expanded.erase(item);
}

void ItemTreeModel::refresh()
{
    // Views reread the whole model on the reset, so it comes once the rows are there; items gone
    // from storage leave the expanded set.
    rebuild();
    std::erase_if(m_expanded, [](BL5_Item item) { return !Item::isAttached(item); });
    reset();
}

bool ItemTreeModel::acceptsChild(BL5_Item, std::uint16_t) const
{
    return true;
}

// Adds one node per child, and with recursive set goes on into each child through the child's own
// list of types. The type argument therefore filters the first level only: a multiplexor brings
// its groups and their signals with it.
void ItemTreeModel::appendChildren(ulvo::BrindleTreeNode* node, std::uint16_t type, bool recursive)
{
    const Item parent(node->item());
    const int count = parent.childCount(type);
    for (int i = 0; i < count; ++i)
    {
        const Item child = parent.child(type, i);
        if (!child)
            continue;
        ulvo::BrindleTreeNode* added = appendChildNode(node, child.handle());
        if (recursive)
            for (const std::uint16_t childType : child.childTypes())
                appendChildren(added, childType, true);
    }
}

ItemColumn textColumn(const ulvo::String& title, std::function<ulvo::String(const Item&)> text)
{
    ItemColumn column;
    column.title = title;
    column.text = std::move(text);
    return column;
}

ItemColumn nameColumn(const ulvo::String& title)
{
    ItemColumn column;
    column.title = title;
    column.text = nameOf;
    column.editableName = true;
    return column;
}

ConditionsModel::ConditionsModel()
    : ItemTreeModel(
          []
          {
              // The base constructor needs the finished column before this constructor's body
              // runs, so it is put together in a lambda that is called at once.
              ItemColumn column = nameColumn(ulvo::translate("Condition"));
              column.checkVid = VID_PRESENT;
              column.checkStep = ulvo::translate("Enable Condition %0");
              column.uncheckStep = ulvo::translate("Disable Condition %0");
              column.icon = conditionIcon;
              return std::vector<ItemColumn>{column};
          }())
{
}

bool ConditionsModel::rebuild()
{
    // Clearing comes before the root test, so a model that has lost its root shows no rows instead
    // of stale ones.
    clearChildNodes(rootNode());
    if (Item(rootItem()))
        appendChildren(rootNode(), TID_CONDITION, false);
    return true;
}

bool ConditionsModel::acceptsChild(BL5_Item parent, std::uint16_t type) const
{
    return parent == rootItem() && type == TID_CONDITION;
}

ChannelsModel::ChannelsModel()
    : ItemTreeModel(
          {nameColumn(ulvo::translate("Name")), textColumn(ulvo::translate("Logging"), loggingText)})
{
}

// Fills a flat list in two parts, the logger's own channels first and then those found below its
// sources. m_predefined filters the first part only.
bool ChannelsModel::rebuild()
{
    clearChildNodes(rootNode());
    const Item logger(rootItem());
    if (!logger)
        return true;
    if (m_outputs)
        for (int i = 0, count = logger.childCount(TID_CHANNEL); i < count; ++i)
        {
            const Item channel = logger.child(TID_CHANNEL, i);
            // A channel without the predefined value reads as 0 and is listed even when
            // m_predefined is false.
            if (channel && (m_predefined || channel.valueOr<std::uint8_t>(kVidPredefined, 0) == 0))
                appendChildNode(rootNode(), channel.handle());
        }
    if (m_sources)
    {
        // Depth first below the sources item: every channel-like item, as a flat row.
        std::vector<Item> pending{logger.sourcesItem()};
        std::vector<BL5_Item> found;
        while (!pending.empty())
        {
            const Item item = pending.back();
            pending.pop_back();
            if (!item)
                continue;
            // The sources item is only the start of the walk and not a row itself. A match does
            // not stop the descent, so channels nested below other channels are found too.
            if (item.handle() != logger.sourcesItem().handle() && Item::isChannelLike(item.handle()))
                found.push_back(item.handle());
            const std::vector<std::uint16_t> types = item.childTypes();
            // The stack hands back the last push first, so types and children are pushed in
            // reverse to come out in their listed order. For types A and B with children a1, a2
            // and b1, the pushes are b1, a2, a1 and the visits a1, a2, b1.
            for (auto type = types.rbegin(); type != types.rend(); ++type)
                for (int i = item.childCount(*type); i > 0; --i)
                    pending.push_back(item.child(*type, i - 1));
        }
        for (BL5_Item item : found)
            appendChildNode(rootNode(), item);
    }
    return true;
}

bool ChannelsModel::acceptsChild(BL5_Item parent, std::uint16_t type) const
{
    return parent == rootItem() && type == TID_CHANNEL;
}

bool ChannelsModel::setFilter(bool outputs, bool sources, bool predefined)
{
    if (outputs == m_outputs && sources == m_sources && predefined == m_predefined)
        return false;
    // refresh() calls rebuild(), which reads these flags, so they must be set first.
    m_outputs = outputs;
    m_sources = sources;
    m_predefined = predefined;
    refresh();
    return true;
}

// The identifier lambda only stores this while the base is being built and uses it when a cell is
// read. It asks for canIdStyle() on each call, so a new style shows at the next read without a
// rebuild.
SourceTreeModel::SourceTreeModel()
    : ItemTreeModel({nameColumn(ulvo::translate("Name")),
                     textColumn(ulvo::translate("Identifier"),
                                [this](const Item& item) -> ulvo::String {
                                    return item.type() == kTidMessage
                                               ? ulvo::formatCanId(canIdOf(item), canIdStyle())
                                               : ulvo::String();
                                }),
                     textColumn(ulvo::translate("Type"), classText)})
{
}

bool SourceTreeModel::acceptsChild(BL5_Item parent, std::uint16_t type) const
{
    return parent != rootItem() || type == m_itemType;
}

bool SourceTreeModel::rebuild()
{
    clearChildNodes(rootNode());
    // setItemType() only stores the type, so a refresh() has to follow before the rows match it.
    if (Item(rootItem()))
        appendChildren(rootNode(), m_itemType, true);
    return true;
}

CanSignalsModel::CanSignalsModel()
    : ItemTreeModel({nameColumn(ulvo::translate("Name")),
                     textColumn(ulvo::translate("Start Bit"),
                                [](const Item& item) -> ulvo::String
                                {
                                    if (item.type() != kTidSignal && item.type() != kTidMultiplexor)
                                        return ulvo::String();
                                    const int length = item.valueOr<std::uint8_t>(kVidBitLength, 0);
                                    return ulvo::String::Format(
                                        "%d",
                                        byteWiseStartBit(item.startBit(), length, !item.isLittleEndian()));
                                }),
                     textColumn(ulvo::translate("Length"), bitLengthText),
                     textColumn(ulvo::translate("Multiplexor"),
                                [](const Item& item) -> ulvo::String
                                {
                                    return item.type() == kTidMuxGroup
                                               ? ulvo::String::Format(
                                                     "m=%u", item.valueOr<std::uint32_t>(kVidMuxValue, 0))
                                               : ulvo::String();
                                })})
{
}

bool CanSignalsModel::rebuild()
{
    clearChildNodes(rootNode());
    if (!Item(rootItem()))
        return true;
    // Multiplexors come first and bring their groups and signals along; the message's own signals
    // follow without recursion. Signals inside a group are not direct children of the root, so the
    // second call does not list them again.
    appendChildren(rootNode(), kTidMultiplexor, true);
    appendChildren(rootNode(), kTidSignal, false);
    return true;
}

bool CanSignalsModel::acceptsChild(BL5_Item parent, std::uint16_t type) const
{
    return type == kTidSignal || type == kTidMultiplexor || type == kTidMuxGroup;
}

ulvo::String selectionDisplayName(const std::vector<BL5_Item>& items)
{
    // The set both sorts the names and drops duplicates: two items shown as Signal and one as
    // Channel give "Channel/Signal(s)".
    std::set<std::wstring> names;
    for (BL5_Item handle : items)
    {
        const Item item(handle);
        const ClassCollection* entry = item ? item.childEntry() : nullptr;
        // The name from the item's child entry comes first; the class name steps in when there is
        // no entry.
        const ulvo::String name = entry != nullptr ? entry->shownName() : classText(item);
        if (!name.empty())
            names.insert(name.ToStdWstring());
    }
    if (names.empty())
        return ulvo::translate("Item(s)");
    ulvo::String joined;
    for (const std::wstring& name : names)
        joined += (joined.empty() ? L"" : L"/") + ulvo::String(name);
    return joined + ulvo::translate("(s)");
}

} // namespace ryn::kps
