#pragma once
// The grid (flat or tree) of setup items that the schema-based pages edit, with the add actions
// the schema allows, removal of the selected items, copy and paste; every change one undo step.
#include "setup_itemtreemodels.h"

#include "ulvo_brindletreemodel.h"
#include "ulvo_scopedconnection.h"
#include "ulvo_signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ulvo
{
class SettingsProperty;
}

class wxSizer;
class wxWindow;

namespace ulvo::gui::wx
{
class AbstractModelGrid;
class AbstractTreeGrid;
class Button;
} // namespace ulvo::gui::wx

namespace ryn::kps
{

struct AddAction
{
    ulvo::String text;
    BL5_Item parent = nullptr;
    std::uint16_t type = 0;
};

// Appends a child of the type as the step "Add <type> to <parent>" with its class defaults and a
// unique name "<type> 1", "<type> 2" ...; none when the parent's class does not allow the type.
BL5_Item addChildItem(BL5_Item parent, std::uint16_t type);

class CollectionEditor
{
public:
    explicit CollectionEditor(ItemTreeModel& model);
    ~CollectionEditor();
    CollectionEditor(const CollectionEditor&) = delete;
    CollectionEditor& operator=(const CollectionEditor&) = delete;

    // Each returns the sizer holding the grid; only one grid per editor.
    wxSizer* createGrid(wxWindow* parent);
    wxSizer* createTreeGrid(wxWindow* parent);
    ulvo::gui::wx::Button* createAddButton(wxWindow* parent);
    ulvo::gui::wx::Button* createRemoveButton(wxWindow* parent);

    ItemTreeModel& model() const { return m_model; }
    ulvo::gui::wx::AbstractModelGrid* grid() const { return m_grid; }
    // Throws ulvo::Exception "Not a tree view" for a flat grid.
    ulvo::gui::wx::AbstractTreeGrid& treeView() const;
    ulvo::gui::wx::Button* addButton() const { return m_addButton; }
    ulvo::gui::wx::Button* removeButton() const { return m_removeButton; }

    // Attached items only, each once, in selection order.
    std::vector<BL5_Item> selectedItems() const;
    BL5_Item currentItem() const;
    // Drops items the model does not show.
    void setSelection(const std::vector<BL5_Item>& items);
    void expandAll();

    // The actions of the add button for the current item.
    std::vector<AddAction> addActions() const;
    void add(const AddAction& action);
    // One step "Remove <selection>" over the removable selected items.
    void removeSelected();
    bool canCopy() const { return !selectedItems().empty(); }
    bool canPaste() const;
    void copy();
    void paste();
    void updateButtons();
    // The grid's column widths under the key; after the grid is made.
    std::shared_ptr<ulvo::SettingsProperty> stateSetting(const ulvo::String& key);

    ulvo::Signal<> selectionChanged;
    ulvo::Signal<BL5_Item> itemAdded;
    ulvo::Signal<BL5_Item> itemActivated;

private:
    wxSizer* placeGrid(ulvo::gui::wx::AbstractModelGrid* grid);
    void onAddClicked();

    ItemTreeModel& m_model;
    ulvo::gui::wx::AbstractModelGrid* m_grid = nullptr;
    ulvo::gui::wx::AbstractTreeGrid* m_tree = nullptr;
    ulvo::gui::wx::Button* m_addButton = nullptr;
    ulvo::gui::wx::Button* m_removeButton = nullptr;
    std::vector<ulvo::ScopedConnection> m_connections;
};

} // namespace ryn::kps
