/*
 * Shows the sources of one item type in a tree and keeps a property form and the edit button in
 * step with the tree's selection. Reloading takes the logger item from the setup, gives its
 * sources item to the model and restores the selection; a flag keeps the signals sent meanwhile
 * from updating the form too early. The edit button runs an action that is chosen anew with each
 * form update. Windows it opens are held by weak references and are updated together with this
 * page.
 */
#include "kpspages_sourcepage.h"

#include "kpspages_pidashframe.h"
#include "kpspages_updating.h"

#include "setup_item.h"
#include "setup_loggersetupkps.h"
#include "setup_propertyform.h"
#include "setup_setupfile.h"

#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitterlayout.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{
namespace
{

constexpr std::uint16_t kTidSerialPort = 222;
constexpr std::uint16_t kVidPortUse = 8052;
// Compared with a port's use value; a port without that value reads as 0 and so offers no dash
// editor.
constexpr std::uint16_t kDashDisplayUse = 19;

} // namespace

SetupPageKpsSource::SetupPageKpsSource(SetupEditor* editor, std::uint16_t itemType)
    : SetupPageKps(editor), m_itemType(itemType)
{
    // The editor works on m_model by reference to the same rows the page reloads, so the
    // destructor releases it while the model still exists.
    m_collection = std::make_unique<kps::CollectionEditor>(m_model);
    kpsSetup()->setupFile()->schema();
    // Has to be set before the reload at the end of the constructor fills the model.
    m_model.setItemType(itemType);
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5));
    m_splitter = new ulvo::gui::wx::SplitterLayout(this);
    ulvo::gui::wx::Button* add = m_collection->createAddButton(this);
    ulvo::gui::wx::Button* remove = m_collection->createRemoveButton(this);
    m_edit = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon("pencil.png"),
                                       ulvo::translate("Edit..."));
    // Stays hidden until updateEditButton finds something to edit.
    m_edit->Disable();
    m_edit->Hide();
    wxSizer* tree = m_collection->createTreeGrid(this);
    m_collection->selectionChanged.connect(
        [this]
        {
            // During a reload the selection changes in steps; reload updates the form itself once
            // the final selection is in place.
            if (!m_updating)
                updateForm();
        });
    m_form = new kps::PropertyForm(this);
    m_form->addLoggingGroup();
    m_splitter->split(tree, m_form, true);
    m_splitter->setPaneSizes(static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 300)), -1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(add);
    buttons->Add(m_edit, 0, wxLEFT, gap);
    buttons->AddStretchSpacer();
    buttons->Add(remove);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buttons, 0, wxEXPAND | wxALL, gap);
    column->Add(m_splitter, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(column);
    updateIdFormat();
    reload();
    ulvo::AssignHelpId("SetupPageKpsSource/addButton", add);
    ulvo::AssignHelpId("SetupPageKpsSource/removeButton", remove);
    ulvo::AssignHelpId("SetupPageKpsSource/editButton", m_edit);
    ulvo::AssignHelpId("SetupPageKpsSource/tree", m_collection->grid());
    m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onEditClicked(); });
}

// The flag stops a selection change sent during the teardown from reaching the form.
SetupPageKpsSource::~SetupPageKpsSource()
{
    m_updating = true;
    m_collection.reset();
}

// This page is read again first, then the windows it opened that are still alive and are setup
// pages themselves. A closed window gives a null pointer and the cast passes over it.
void SetupPageKpsSource::updateFromSetup()
{
    reload();
    dropDeadWindows();
    for (const wxWeakRef<wxWindow>& window : m_opened)
        if (auto* page = dynamic_cast<ISetupPage*>(window.get()))
            page->updateFromSetup();
}

void SetupPageKpsSource::reload()
{
    // Holds the flag for the whole function, so the selection handler stays quiet until the end.
    UpdatingScope updating(m_updating);
    // Must be tested before m_logger is overwritten. It is false on the first load and after the
    // former logger item has left the setup.
    const bool sameLogger = kps::Item::isAttached(m_logger);
    LoggerSetupKps* setup = kpsSetup();
    m_logger = setup != nullptr ? setup->loggerItem() : nullptr;
    // Read before the model is refreshed, which could otherwise lose the selection that is
    // restored below.
    const std::vector<BL5_Item> selection = m_collection->selectedItems();
    const kps::Item sources = kps::Item(m_logger).sourcesItem();
    m_model.setRoot(sources.handle());
    m_model.refresh();
    // The model keeps the expansion of the items that are still there.
    if (!sameLogger)
        for (int row = 0; row < m_model.rowCount(); ++row)
            m_collection->treeView().setRootIndexExpanded(m_model.index(row, 0), true);
    m_collection->setSelection(selection);
    updateForm();
}

void SetupPageKpsSource::updateForm()
{
    m_form->show(m_collection->selectedItems(), m_model.rootItem());
    updateEditButton();
}

// Walks up from the item itself: for an entry inside a serial port it returns that port, for the
// port it returns the port at once. A null item, or a walk past the root, gives null.
BL5_Item SetupPageKpsSource::findItemOfType(BL5_Item item, std::uint16_t type)
{
    kps::Item at(item);
    while (at && at.type() != type)
        at = at.parent();
    return at ? at.handle() : nullptr;
}

// Clears the action first, so one from an earlier selection cannot remain. A new one is set for
// exactly one selected item that is, or lies inside, a serial port used for a dash display, and
// only on the page for serial ports.
void SetupPageKpsSource::updateEditButton()
{
    m_editAction = nullptr;
    const std::vector<BL5_Item> items = m_collection->selectedItems();
    if (items.size() == 1 && m_itemType == kTidSerialPort)
    {
        const kps::Item port(findItemOfType(items.front(), kTidSerialPort));
        if (port && port.valueOr<std::uint16_t>(kVidPortUse, 0) == kDashDisplayUse)
        {
            m_edit->SetLabel(ulvo::translate("Edit Dash Display..."));
            SetupEditor* owner = editor();
            const BL5_Item handle = port.handle();
            // Captures the editor and the port's handle rather than this page, so the action
            // depends on nothing of the page's own.
            m_editAction = [owner, handle]() -> wxWindow*
            {
                auto* frame = new KpsPiDashDialog(owner, kps::SerialPort{handle});
                frame->Show();
                return frame;
            };
        }
    }
    // The action doubles as the button's state: without one the button is hidden and disabled. The
    // layout is redone because the button's label and visibility change the row.
    m_edit->Show(static_cast<bool>(m_editAction));
    m_edit->Enable(static_cast<bool>(m_editAction));
    Layout();
}

// A weak reference turns null when its window is destroyed, so such entries are removed here.
void SetupPageKpsSource::dropDeadWindows()
{
    std::erase_if(m_opened, [](const wxWeakRef<wxWindow>& window) { return !window; });
}

std::size_t SetupPageKpsSource::openedWindowCount()
{
    dropDeadWindows();
    return m_opened.size();
}

// Closed windows are dropped before the list is searched, and a window already in it is not
// entered twice, so each is updated once.
void SetupPageKpsSource::onEditClicked()
{
    dropDeadWindows();
    if (!m_editAction)
        return;
    wxWindow* window = m_editAction();
    if (window != nullptr && std::none_of(m_opened.begin(), m_opened.end(),
                                          [&](const wxWeakRef<wxWindow>& open) { return open == window; }))
        m_opened.emplace_back(window);
}

bool SetupPageKpsSource::canCopy()
{
    return m_collection->canCopy();
}

bool SetupPageKpsSource::canPaste()
{
    return m_collection->canPaste();
}

void SetupPageKpsSource::copy()
{
    m_collection->copy();
}

void SetupPageKpsSource::paste()
{
    m_collection->paste();
}

// The model is told that everything changed because the identifiers shown in the tree depend on
// the style.
void SetupPageKpsSource::updateIdFormat()
{
    m_model.setCanIdStyle(canIdFormat());
    m_model.notifyAllChanged();
}

void SetupPageKpsSource::onSettingsChanged()
{
    updateIdFormat();
}

ulvo::SettingsProperties SetupPageKpsSource::stateSettings()
{
    return {m_collection->stateSetting("SetupPageKpsSource/messagesState")};
}

} // namespace ryn
