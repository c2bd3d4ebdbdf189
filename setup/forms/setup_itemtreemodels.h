#pragma once
// The tree models over setup items that the schema-based pages show in their grids: a column
// list over any set of rows, and the rows of conditions, channels, sources and CAN signals.
// They rebuild from storage on every refresh and keep only item handles.
#include "brindle5/brindle5.h"
#include "ulvo_brindletreemodel.h"
#include "ulvo_canid.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace ryn::kps
{

class Item;

struct ItemColumn
{
    ulvo::String title;
    std::function<ulvo::String(const Item&)> text;
    // Renames in place when set.
    bool editableName = false;
    // The one-byte value shown as a check box, 0 for none.
    std::uint16_t checkVid = 0;
    // The undo step names of ticking and clearing the box; "%0" is the item's name.
    ulvo::String checkStep;
    ulvo::String uncheckStep;
    std::function<ulvo::String(const Item&)> icon;
};

class ItemTreeModel : public ulvo::BrindleTreeModel
{
public:
    explicit ItemTreeModel(std::vector<ItemColumn> columns) : m_columns(std::move(columns)) {}

    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    ulvo::Variant data(const ulvo::ModelIndex& index, int role) const override;
    bool setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value) override;
    ulvo::ItemFlags flags(const ulvo::ModelIndex& index) const override;
    // Kept by item, so that a tree view over the model gets its expansion back after a rebuild.
    bool isExpanded(const ulvo::ModelIndex& index) const override;
    void setExpanded(const ulvo::ModelIndex& index, bool expanded) override;

    // Rebuilds from storage over the same root.
    void refresh();
    // Whether the add actions may put a child of the type below the item.
    virtual bool acceptsChild(BL5_Item parent, std::uint16_t type) const;

    void setCanIdStyle(ulvo::CanIdStyle style) { m_canIdStyle = style; }
    ulvo::CanIdStyle canIdStyle() const { return m_canIdStyle; }

protected:
    const ItemColumn* columnOf(const ulvo::ModelIndex& index) const;
    // Appends every attached child of the type, in storage order.
    void appendChildren(ulvo::BrindleTreeNode* node, std::uint16_t type, bool recursive);

private:
    std::vector<ItemColumn> m_columns;
    std::unordered_set<BL5_Item> m_expanded;
    ulvo::CanIdStyle m_canIdStyle = 0;
};

ItemColumn textColumn(const ulvo::String& title, std::function<ulvo::String(const Item&)> text);
// The name column, editable in place.
ItemColumn nameColumn(const ulvo::String& title);

// The logger item's conditions (269): name, enabled box (1097) and an icon by kind (8043).
class ConditionsModel : public ItemTreeModel
{
public:
    ConditionsModel();
    bool rebuild() override;
    bool acceptsChild(BL5_Item parent, std::uint16_t type) const override;
};

// The logger item's channels (107) and, when asked, the channels found below its sources.
class ChannelsModel : public ItemTreeModel
{
public:
    ChannelsModel();
    bool rebuild() override;
    bool acceptsChild(BL5_Item parent, std::uint16_t type) const override;
    // Rebuilds only when a flag changed; true then.
    bool setFilter(bool outputs, bool sources, bool predefined);
    bool showsOutputs() const { return m_outputs; }
    bool showsSources() const { return m_sources; }
    bool showsPredefined() const { return m_predefined; }

private:
    bool m_outputs = true;
    bool m_sources = true;
    bool m_predefined = true;
};

// The items of one type below a root (the sources item) with everything below them.
class SourceTreeModel : public ItemTreeModel
{
public:
    SourceTreeModel();
    bool rebuild() override;
    // At the top only items of the model's type.
    bool acceptsChild(BL5_Item parent, std::uint16_t type) const override;
    void setItemType(std::uint16_t type) { m_itemType = type; }
    std::uint16_t itemType() const { return m_itemType; }

private:
    std::uint16_t m_itemType = 0;
};

// The children of a CAN message: multiplexors with their groups and signals, and its own signals.
class CanSignalsModel : public ItemTreeModel
{
public:
    CanSignalsModel();
    bool rebuild() override;
    bool acceptsChild(BL5_Item parent, std::uint16_t type) const override;
};

// "Long Name (s)" style: the sorted distinct entry names of the items with "(s)", or "Item(s)".
ulvo::String selectionDisplayName(const std::vector<BL5_Item>& items);

} // namespace ryn::kps
