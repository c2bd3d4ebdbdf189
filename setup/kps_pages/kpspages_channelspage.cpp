/*
 * Builds a page with a filtered channel grid on the left and an edit form on the right, both fed
 * from the logger item of the setup. Data flows from the setup through updateFromSetup into
 * m_model and the grid, and from the grid's selection through updateForm into the form controls.
 * While the page itself is rebuilding or closing, m_updating keeps selection signals from reaching
 * updateForm. The constructor relies on its order: the collection exists before the panes that
 * take controls from it, and both panes exist before the first refresh.
 */
#include "kpspages_channelspage.h"

#include "kpspages_updating.h"

#include "setup_class.h"
#include "setup_inputselector.h"
#include "setup_kpsids.h"
#include "setup_loggersetupkps.h"
#include "setup_loggingconfigpicker.h"
#include "setup_scalingeditorpanel.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindleitem.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitterlayout.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace ryn
{
namespace
{

int scaled(wxWindow* window, int size)
{
    return static_cast<int>(ulvo::gui::wx::ScaleForDpi(window, size));
}

} // namespace

SetupPageKpsChannels::SetupPageKpsChannels(SetupEditor* editor) : SetupPageKps(editor)
{
    kpsSetup()->setupFile()->schema();
    m_collection = std::make_unique<kps::CollectionEditor>(m_model);
    m_splitter = new ulvo::gui::wx::SplitterLayout(this);
    // The left pane is built in its own statement because C++ leaves the order of function
    // arguments open. Child windows are tabbed through in creation order, so this keeps the left
    // controls ahead of the right ones.
    wxSizer* left = buildLeft();
    m_splitter->split(left, buildRight(), true);
    m_splitter->setPaneSizes(scaled(this, 300), -1);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_splitter, 1, wxEXPAND | wxALL, scaled(this, 5));
    SetSizer(outer);
    updateCanIdFormat();
    updateFromSetup();
    ulvo::AssignHelpId("SetupPageKpsChannels/showOutputs", m_outputs);
    ulvo::AssignHelpId("SetupPageKpsChannels/showSources", m_sources);
    ulvo::AssignHelpId("SetupPageKpsChannels/showPredefined", m_predefined);
    ulvo::AssignHelpId("SetupPageKpsChannels/addButton", m_add);
    ulvo::AssignHelpId("SetupPageKpsChannels/removeButton", m_collection->removeButton());
    ulvo::AssignHelpId("SetupPageKpsChannels/grid", m_collection->grid());
    // The boxes take their state from the model before their handlers are connected, so box and
    // filter agree from the start and setting the values does not run applyFilter.
    m_outputs->SetValue(m_model.showsOutputs());
    m_sources->SetValue(m_model.showsSources());
    m_predefined->SetValue(m_model.showsPredefined());
    for (ulvo::gui::wx::CheckBox* box : {m_outputs, m_sources, m_predefined})
        box->clicked.connect([this](bool) { applyFilter(); });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { addChannel(); });
    m_collection->selectionChanged.connect(
        [this]
        {
            if (!m_updating)
                updateForm();
        });
}

// Raises m_updating first, so a selection signal sent during teardown cannot reach updateForm and
// its rows that are already reset. The rows and the collection go here, while the page's child
// windows still exist; the base class destroys those windows later.
SetupPageKpsChannels::~SetupPageKpsChannels()
{
    m_updating = true;
    m_nameRow.reset();
    m_unitsRow.reset();
    m_loggingRow.reset();
    m_collection.reset();
}

// Needs m_collection, which creates the Remove button and the grid. Add is the page's own button,
// since addChannel also names the channel and applies its defaults.
wxSizer* SetupPageKpsChannels::buildLeft()
{
    const int gap = scaled(this, 5);
    auto* pane = new wxBoxSizer(wxVERTICAL);
    auto* show = new ulvo::gui::wx::LabelDivider(this, ulvo::translate("Show"));
    ulvo::AssignHelpId("SetupPageKpsChannels/showDiv", show);
    pane->Add(show, 0, wxEXPAND | wxBOTTOM, gap);
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    m_outputs = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Outputs"));
    m_sources = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Sources"));
    m_predefined = new ulvo::gui::wx::CheckBox(this, ulvo::translate("Predefined"));
    for (ulvo::gui::wx::CheckBox* box : {m_outputs, m_sources, m_predefined})
        boxes->Add(box, 0, wxRIGHT, gap);
    pane->Add(boxes, 0, wxEXPAND | wxBOTTOM, gap);
    auto* channels = new ulvo::gui::wx::LabelDivider(this, ulvo::translate("Channels"));
    ulvo::AssignHelpId("SetupPageKpsChannels/channelsDiv", channels);
    pane->Add(channels, 0, wxEXPAND | wxBOTTOM, gap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_add = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon("plus.png"), ulvo::translate("Add"));
    buttons->Add(m_add);
    buttons->AddStretchSpacer();
    buttons->Add(m_collection->createRemoveButton(this));
    pane->Add(buttons, 0, wxEXPAND | wxBOTTOM, gap);
    pane->Add(m_collection->createGrid(this), 1, wxEXPAND);
    return pane;
}

wxSizer* SetupPageKpsChannels::buildRight()
{
    const int gap = scaled(this, 5);
    m_nameRow = std::make_shared<kps::PropertyFormItem>(
        std::make_shared<kps::Property>(kps::VID_NAME, ulvo::translate("Channel Name")), this);
    m_unitsRow = std::make_shared<kps::PropertyFormItem>(
        std::make_shared<kps::Property>(kps::VID_UNIT_ID, ulvo::translate("Units")), this);
    m_logging = new kps::LoggingConfigPicker(this);
    m_loggingRow = std::make_shared<kps::PropertyFormItem>(kps::Property::registry(), this, m_logging);
    m_inputLabel = new ulvo::gui::wx::Label(this, ulvo::translate("Input Channel"));
    m_input = new kps::InputSelector(this);
    m_input->SetMinSize(wxSize(scaled(this, 180), -1));
    m_logging->SetMinSize(wxSize(scaled(this, 120), -1));
    m_unitsRow->editor()->SetMinSize(wxSize(scaled(this, 120), -1));
    // Each row must fill five cells: label, editor, label, editor and a stretch spacer. The spacer
    // sits in column 4, the growable one, and takes the spare width; leaving it out would shift
    // the next row by one cell.
    auto* form = new wxFlexGridSizer(5, gap, gap);
    form->AddGrowableCol(4);
    const int label = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    form->Add(m_nameRow->label(), 0, label);
    form->Add(m_nameRow->editor(), 0, wxEXPAND);
    form->Add(m_unitsRow->label(), 0, label);
    form->Add(m_unitsRow->editor(), 0, wxEXPAND);
    form->AddStretchSpacer();
    form->Add(m_inputLabel, 0, label);
    form->Add(m_input, 0, wxEXPAND);
    form->Add(m_loggingRow->label(), 0, label);
    form->Add(m_logging, 0, wxEXPAND);
    form->AddStretchSpacer();
    m_scaling = new kps::ScalingEditorPanelComboSelect(this);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(form, 0, wxEXPAND | wxLEFT, gap);
    right->Add(m_scaling, 1, wxEXPAND | wxLEFT, gap);
    return right;
}

// Rereads the setup and keeps the user's selection: the selected items are saved before the model
// gets its root and are put back after the refresh. The selection handler stays quiet meanwhile,
// so the form is filled once, by the call at the end. Without a setup the logger is null.
void SetupPageKpsChannels::updateFromSetup()
{
    UpdatingScope updating(m_updating);
    LoggerSetupKps* setup = kpsSetup();
    m_logger = setup != nullptr ? setup->loggerItem() : nullptr;
    const std::vector<BL5_Item> selection = m_collection->selectedItems();
    m_model.setRoot(m_logger);
    m_model.refresh();
    m_input->setLoggerItem(m_logger);
    m_collection->setSelection(selection);
    // Adding needs a live logger item.
    m_add->Enable(kps::Item::isAttached(m_logger));
    updateForm();
}

// Hands the selection to every editor. Drawing is frozen until Layout has run, so the intermediate
// states are not painted.
void SetupPageKpsChannels::updateForm()
{
    const std::vector<BL5_Item> items = m_collection->selectedItems();
    Freeze();
    m_scaling->setItems(items);
    m_input->setItems(items);
    m_nameRow->setItems(items);
    m_unitsRow->setItems(items);
    m_logging->setItems(items);
    // One selected item of another type is enough to make this false. It is also true for an empty
    // selection, so the selector below tests for that separately.
    const bool allChannels = std::all_of(
        items.begin(), items.end(), [](BL5_Item item) { return kps::Item(item).type() == kps::TID_CHANNEL; });
    m_inputLabel->Enable(allChannels);
    m_input->Enable(allChannels && !items.empty());
    // With two channels selected the name is locked, so one edit cannot give both the same name.
    m_nameRow->setEnabled(items.size() == 1);
    // Asked after setItems, so the answer belongs to the new selection. A hidden panel takes no
    // sizer space, hence the Layout that follows.
    m_scaling->Show(m_scaling->hasPages());
    Layout();
    Thaw();
}

void SetupPageKpsChannels::addChannel()
{
    const kps::Item logger(m_logger);
    if (!logger)
        return;
    BL5_Item added = nullptr;
    try
    {
        // The scope lives inside the try block, so it has ended before either refresh runs, on
        // success as well as on failure.
        kps::SetupUndoScope scope(logger.setupFile(), ulvo::translate("Add Channel"));
        // Chosen before the item is appended, so the new channel cannot clash with itself.
        const std::string name = logger.uniqueName("Channel 1", "Channel %0");
        added = Brindle5::Item::appendItem(logger.handle(), kps::TID_CHANNEL);
        BL5_setUtf8(added, kps::VID_NAME, name.c_str());
        kps::applyClassDefaults(kps::Item(added));
    }
    catch (...)
    {
        // What was made is one step; the grid shows what storage holds.
        m_model.refresh();
        throw;
    }
    m_model.refresh();
    m_collection->setSelection({added});
    // The scroll is skipped when the model has no valid index for the new channel.
    if (const ulvo::ModelIndex index = m_model.indexOf(added, 0); index.isValid())
        m_collection->grid()->scrollToRootIndex(index);
    updateForm();
}

// The form is refilled only when setFilter returns true.
void SetupPageKpsChannels::applyFilter()
{
    if (m_model.setFilter(m_outputs->GetValue(), m_sources->GetValue(), m_predefined->GetValue()))
        updateForm();
}

// The style is set before the notification, so views that redraw on it read the new format.
void SetupPageKpsChannels::updateCanIdFormat()
{
    m_model.setCanIdStyle(canIdFormat());
    m_model.notifyAllChanged();
}

void SetupPageKpsChannels::onSettingsChanged()
{
    updateCanIdFormat();
}

// The strings are the keys of the stored grid and splitter state; changing one loses what was
// saved under it.
ulvo::SettingsProperties SetupPageKpsChannels::stateSettings()
{
    return {m_collection->stateSetting("SetupPageKpsChannels/messagesState"),
            m_splitter->stateSetting("SetupPageKpsChannels/splitter/main")};
}

} // namespace ryn
