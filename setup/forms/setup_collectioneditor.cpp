#include "setup_collectioneditor.h"

#include "setup_class.h"
#include "setup_item.h"
#include "setup_kpsids.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_gui_brindleclipboard.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_clipboardoffers.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridcolumnssetting.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_scopedconnection.h"
#include "ulvo_stringarg.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ryn::kps
{
namespace
{

const wxDataFormat& itemsFormat()
{
    static const wxDataFormat format("Ryndesk.SetupItems");
    return format;
}

ulvo::String entryName(const Class& parentClass, std::uint16_t type)
{
    const ClassCollection* entry = parentClass.collectionForType(type);
    return entry != nullptr ? entry->shownName() : ulvo::String();
}

} // namespace

BL5_Item addChildItem(BL5_Item parentHandle, std::uint16_t type)
{
    const Item parent(parentHandle);
    const Class* parentClass = parent.schemaClass();
    const ClassCollection* entry = parentClass != nullptr ? parentClass->collectionForType(type) : nullptr;
    if (entry == nullptr || !entry->canAdd(parent))
        return nullptr;
    const ulvo::String typeName = entry->shownName();
    SetupUndoScope scope(
        parent.setupFile(),
        ulvo::translate("Add %0 to %1").arg(typeName).arg(ulvo::fromUtf8(parent.name().c_str())));
    const Item child = parent.appendChild(type);
    applyClassDefaults(child);
    const std::string base = typeName.utf8_string();
    const std::string name = child.uniqueName(base + " 1", base + " %0");
    BL5_setUtf8(child.handle(), VID_NAME, name.c_str());
    return child.handle();
}

CollectionEditor::CollectionEditor(ItemTreeModel& model) : m_model(model) {}

CollectionEditor::~CollectionEditor()
{
    // The grid outlives the editor as a child window of the page: it must not signal into it.
    m_connections.clear();
    if (m_grid != nullptr)
        m_grid->setModel(nullptr);
}

wxSizer* CollectionEditor::placeGrid(ulvo::gui::wx::AbstractModelGrid* grid)
{
    m_grid = grid;
    const int iconSize = static_cast<int>(ulvo::gui::wx::ScaleForDpi(grid, 16));
    grid->setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ulvo::gui::wx::BitmapGridCellRenderer(iconSize)));
    grid->setModel(&m_model);
    ulvo::gui::wx::AttachHeaderView(*grid);
    // The name column takes the width the others leave.
    grid->setStretchColumn(0);
    m_connections.emplace_back(grid->selectionChanged.connect(
        [this](ulvo::ModelSelection&)
        {
            updateButtons();
            selectionChanged();
        }));
    m_connections.emplace_back(
        grid->activated.connect([this](ulvo::ModelIndex) { itemActivated(currentItem()); }));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    return sizer;
}

wxSizer* CollectionEditor::createGrid(wxWindow* parent)
{
    return placeGrid(new ulvo::gui::wx::ModelGridAuto(parent));
}

wxSizer* CollectionEditor::createTreeGrid(wxWindow* parent)
{
    m_tree = new ulvo::gui::wx::TreeGridAuto(parent);
    m_tree->setToggleOnDoubleClick(false);
    return placeGrid(m_tree);
}

ulvo::gui::wx::AbstractTreeGrid& CollectionEditor::treeView() const
{
    if (m_tree == nullptr)
        throw ulvo::Exception("Not a tree view");
    return *m_tree;
}

ulvo::gui::wx::Button* CollectionEditor::createAddButton(wxWindow* parent)
{
    m_addButton = new ulvo::gui::wx::Button(parent, ulvo::gui::wx::ThemedPngIcon("plus.png"),
                                            ulvo::translate("Add..."));
    m_addButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onAddClicked(); });
    updateButtons();
    return m_addButton;
}

ulvo::gui::wx::Button* CollectionEditor::createRemoveButton(wxWindow* parent)
{
    m_removeButton = new ulvo::gui::wx::Button(parent, ulvo::gui::wx::ThemedPngIcon("delete.png"),
                                               ulvo::translate("Remove Selected"));
    m_removeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { removeSelected(); });
    updateButtons();
    return m_removeButton;
}

std::vector<BL5_Item> CollectionEditor::selectedItems() const
{
    if (m_grid == nullptr)
        return {};
    ulvo::BrindleItemSelection items;
    m_model.itemsFromSelection(m_grid->selectionForModel(&m_model), items);
    std::vector<BL5_Item> live;
    for (BL5_Item item : items.items())
        if (Item::isAttached(item))
            live.push_back(item);
    return live;
}

BL5_Item CollectionEditor::currentItem() const
{
    if (m_grid == nullptr)
        return nullptr;
    // The grid's cursor counts while it lies in the selection; a selection set by the program
    // leaves the cursor where it was.
    const std::vector<BL5_Item> items = selectedItems();
    const BL5_Item cursor = m_model.itemOf(m_grid->selectionForModel(&m_model).current());
    if (std::find(items.begin(), items.end(), cursor) != items.end())
        return cursor;
    return items.empty() ? nullptr : items.front();
}

void CollectionEditor::setSelection(const std::vector<BL5_Item>& items)
{
    if (m_grid == nullptr)
        return;
    ulvo::BrindleItemSelection shown;
    for (BL5_Item item : items)
        if (m_model.indexOf(item, 0).isValid())
            shown.addItem(item);
    ulvo::ModelSelection selection;
    m_model.selectionFromItems(shown, selection);
    if (m_tree != nullptr)
        for (const ulvo::ModelIndex& index : selection)
            for (ulvo::ModelIndex up = m_model.parent(index); up.isValid(); up = m_model.parent(up))
                m_tree->setRootIndexExpanded(up, true);
    m_grid->setRootSelection(selection);
    updateButtons();
}

void CollectionEditor::expandAll()
{
    if (m_tree != nullptr)
        m_tree->expandAll(true);
}

std::vector<AddAction> CollectionEditor::addActions() const
{
    // Children of the current item first, then siblings of it, then of the root.
    std::vector<AddAction> actions;
    std::vector<BL5_Item> parents;
    if (const Item current(currentItem()); current)
    {
        if (m_tree != nullptr)
            parents.push_back(current.handle());
        parents.push_back(current.parent().handle());
    }
    parents.push_back(m_model.rootItem());
    for (BL5_Item handle : parents)
    {
        const Item parent(handle);
        const Class* parentClass = parent.schemaClass();
        if (parentClass == nullptr)
            continue;
        for (const ClassCollectionPtr& entry : parentClass->collections)
        {
            if (!entry || entry->itemClass == nullptr || !entry->isEnabled() || !entry->canAdd(parent))
                continue;
            const std::uint16_t type = entry->itemClass->itemType;
            if (m_model.acceptsChild(handle, type))
                actions.push_back({entryName(*parentClass, type), handle, type});
        }
        if (!actions.empty())
            break;
    }
    return actions;
}

void CollectionEditor::add(const AddAction& action)
{
    BL5_Item added = nullptr;
    try
    {
        added = addChildItem(action.parent, action.type);
    }
    catch (...)
    {
        // The part that was made is one undo step; show what storage holds now.
        m_model.refresh();
        throw;
    }
    if (added == nullptr)
        return;
    m_model.refresh();
    setSelection({added});
    itemAdded(added);
}

void CollectionEditor::onAddClicked()
{
    const std::vector<AddAction> actions = addActions();
    if (actions.size() == 1)
        return add(actions.front());
    wxMenu menu;
    for (std::size_t i = 0; i < actions.size(); ++i)
        menu.Append(static_cast<int>(i) + 1, actions[i].text);
    const int chosen = m_addButton->GetPopupMenuSelectionFromUser(menu);
    if (chosen > 0)
        add(actions[static_cast<std::size_t>(chosen - 1)]);
}

void CollectionEditor::removeSelected()
{
    std::vector<BL5_Item> removable;
    for (BL5_Item item : selectedItems())
        if (Item(item).canRemove())
            removable.push_back(item);
    if (removable.empty())
        return;
    {
        SetupUndoScope scope(Item(removable.front()).setupFile(),
                             ulvo::translate("Remove %0").arg(selectionDisplayName(removable)));
        ulvo::BrindleItemSelection selection;
        for (BL5_Item item : removable)
            selection.addItem(item);
        m_model.deleteSelectedItems(selection);
    }
    m_model.refresh();
    updateButtons();
    selectionChanged();
}

bool CollectionEditor::canPaste() const
{
    return !selectedItems().empty() && ulvo::gui::wx::clipboardOffers(itemsFormat());
}

void CollectionEditor::copy()
{
    const std::vector<BL5_Item> items = selectedItems();
    if (items.empty())
        return;
    Brindle5::Session session;
    const BL5_Item root = BL5_getRoot(session.handle());
    for (BL5_Item item : items)
        BL5_copyItem(item, root);
    Brindle5::copyToClipboard(session, itemsFormat());
}

void CollectionEditor::paste()
{
    const std::vector<BL5_Item> items = selectedItems();
    if (items.empty())
        return;
    Brindle5::Session session;
    if (!Brindle5::pasteFromClipboard(session, itemsFormat()))
        return;
    // Pasted beside the first selected item, as far as its parent's class allows the type.
    const Item parent = Item(items.front()).parent();
    const BL5_Item root = BL5_getRoot(session.handle());
    std::vector<BL5_Item> pasted;
    {
        SetupUndoScope scope(parent.setupFile(), ulvo::translate("Paste"));
        for (const std::uint16_t type : Item(root).childTypes())
            for (int i = 0, count = BL5_getItemCount(root, type); i < count; ++i)
                if (const ClassCollection* entry =
                        parent.schemaClass() ? parent.schemaClass()->collectionForType(type) : nullptr;
                    entry != nullptr && entry->canAdd(parent))
                    pasted.push_back(BL5_copyItem(BL5_getItem(root, type, i), parent.handle()));
    }
    m_model.refresh();
    setSelection(pasted);
}

void CollectionEditor::updateButtons()
{
    if (m_addButton != nullptr)
    {
        const std::vector<AddAction> actions = addActions();
        const ulvo::String label = actions.size() == 1 ? ulvo::translate("Add %0").arg(actions.front().text)
                                                       : ulvo::translate("Add...");
        if (m_addButton->GetLabel() != label)
        {
            m_addButton->SetLabel(label);
            // The button takes the width of its new text.
            m_addButton->SetInitialSize();
            m_addButton->GetParent()->Layout();
        }
        m_addButton->Enable(!actions.empty());
    }
    if (m_removeButton != nullptr)
    {
        bool any = false;
        for (BL5_Item item : selectedItems())
            any = any || Item(item).canRemove();
        m_removeButton->Enable(any);
    }
}

std::shared_ptr<ulvo::SettingsProperty> CollectionEditor::stateSetting(const ulvo::String& key)
{
    return ulvo::gui::wx::GridColumnsSetting(*m_grid, key);
}

} // namespace ryn::kps
