/*
 * Shows the logger's conditions in a grid, the resulting logging mode above both panes, and an
 * editor for the selected conditions on the right. A refresh rereads the logger, decides whether
 * Add and Remove are shown, renews the mode text and restores the selection. A selection change
 * goes to updateForm alone, unless m_updating says that the page is refreshing or closing.
 */
#include "kpspages_conditionspage.h"

#include "kpspages_loggingmode.h"
#include "kpspages_updating.h"

#include "setup_class.h"
#include "setup_kpsids.h"
#include "setup_loggersetupkps.h"
#include "setup_mathseditor.h"
#include "setup_setupfile.h"

#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitterlayout.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ryn
{
namespace
{

// Field holding a condition's maths text, read here to decide on the warning.
constexpr std::uint16_t kVidMaths = 4007;

int dip(wxWindow* window, int size)
{
    return static_cast<int>(ulvo::gui::wx::ScaleForDpi(window, size));
}

} // namespace

SetupPageKpsConditions::SetupPageKpsConditions(SetupEditor* editor) : SetupPageKps(editor)
{
    // The result is dropped: the call comes first so that a setup without a schema throws before
    // any control is built.
    kpsSetup()->setupFile()->schema();
    m_logger = kpsSetup()->loggerItem();
    m_model.setRoot(m_logger);
    m_collection = std::make_unique<kps::CollectionEditor>(m_model);
    m_splitter = new ulvo::gui::wx::SplitterLayout(this);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // Also creates m_mode, which is placed in the outer sizer further down, so this call must come
    // before that.
    buildLeft(left);
    m_splitter->split(left, buildRight(), true);
    m_splitter->setPaneSizes(dip(this, 300), -1);
    // Across both panes: the longest mode texts do not fit the grid's width.
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_mode, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, dip(this, 5));
    outer->Add(m_splitter, 1, wxEXPAND | wxALL, dip(this, 5));
    SetSizer(outer);
    // Connected before the first refresh. That refresh restores the selection with m_updating
    // raised, so the handler does not fill the form a second time.
    m_collection->selectionChanged.connect(
        [this]
        {
            if (!m_updating)
                updateForm();
        });
    updateFromSetup();
    ulvo::AssignHelpId("SetupPageKpsConditions/info", m_mode);
    ulvo::AssignHelpId("SetupPageKpsConditions/addButton", m_collection->addButton());
    ulvo::AssignHelpId("SetupPageKpsConditions/removeButton", m_collection->removeButton());
    ulvo::AssignHelpId("SetupPageKpsConditions/grid", m_collection->grid());
}

// The flag goes up before the rows are reset, as the selection handler would otherwise lead
// updateForm to null row pointers.
SetupPageKpsConditions::~SetupPageKpsConditions()
{
    m_updating = true;
    m_nameRow.reset();
    m_enabledRow.reset();
    m_collection.reset();
}

void SetupPageKpsConditions::buildLeft(wxSizer* pane)
{
    const int gap = dip(this, 5);
    m_mode = new ulvo::gui::wx::IconLabel(this, ulvo::gui::wx::ThemedPngIcon("info.png"),
                                          ulvo::translate("Logger Control"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_collection->createAddButton(this));
    buttons->AddStretchSpacer();
    buttons->Add(m_collection->createRemoveButton(this));
    pane->Add(buttons, 0, wxEXPAND | wxBOTTOM, gap);
    pane->Add(m_collection->createGrid(this), 1, wxEXPAND);
}

wxSizer* SetupPageKpsConditions::buildRight()
{
    const int gap = dip(this, 5);
    m_nameRow = std::make_shared<kps::PropertyFormItem>(
        std::make_shared<kps::Property>(kps::VID_NAME, ulvo::translate("Condition Name")), this);
    // Shown as a check box; the flag is set on the property before the row is built from it.
    auto enabled = std::make_shared<kps::Property>(kps::VID_PRESENT, ulvo::translate("Enabled"));
    enabled->checkBox = true;
    m_enabledRow = std::make_shared<kps::PropertyFormItem>(enabled, this);
    m_warning = new ulvo::gui::wx::IconLabel(this, ulvo::gui::wx::ThemedPngIcon("warning.png"),
                                             ulvo::translate("Condition is disabled"));
    m_warning->Hide();
    // The six cells are name label, name editor, gap, check box, warning and stretch spacer.
    // Column 4, the growable one, holds the warning, so the name editor keeps its width.
    auto* form = new wxFlexGridSizer(6, gap, gap);
    form->AddGrowableCol(4);
    form->Add(m_nameRow->label(), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    form->Add(m_nameRow->editor(), 0, wxEXPAND);
    form->AddSpacer(gap);
    form->Add(m_enabledRow->editor(), 0, wxALIGN_CENTER_VERTICAL);
    form->Add(m_warning, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    form->AddStretchSpacer();
    m_maths = new kps::MathsEditor(this);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(form, 0, wxEXPAND | wxLEFT, gap);
    right->Add(m_maths, 1, wxEXPAND | wxLEFT | wxTOP, gap);
    return right;
}

void SetupPageKpsConditions::updateFromSetup()
{
    UpdatingScope updating(m_updating);
    LoggerSetupKps* setup = kpsSetup();
    m_logger = setup != nullptr ? setup->loggerItem() : nullptr;
    // Read before the model is rerooted and refreshed, then restored below.
    const std::vector<BL5_Item> selection = m_collection->selectedItems();
    m_model.setRoot(m_logger);
    m_model.refresh();
    m_maths->setLoggerItem(m_logger);
    updateAddRemove();
    m_mode->label()->SetLabel(loggingModeText(m_logger));
    m_collection->setSelection(selection);
    m_maths->setItems(m_collection->selectedItems());
    updateForm();
}

// Each missing link gives a null entry: no logger, no schema class, or no collection for
// conditions in that class. Both buttons are then hidden, as they are for a collection that is not
// enabled. The page is not laid out here; updateForm does that at the end of the refresh.
void SetupPageKpsConditions::updateAddRemove()
{
    const kps::Item logger(m_logger);
    const kps::Class* loggerClass = logger ? logger.schemaClass() : nullptr;
    const kps::ClassCollection* entry =
        loggerClass != nullptr ? loggerClass->collectionForType(kps::TID_CONDITION) : nullptr;
    const bool shown = entry != nullptr && entry->isEnabled();
    m_collection->addButton()->Show(shown);
    m_collection->removeButton()->Show(shown);
}

void SetupPageKpsConditions::updateForm()
{
    const std::vector<BL5_Item> items = m_collection->selectedItems();
    Freeze();
    m_maths->setItems(items);
    m_nameRow->setItems(items);
    m_enabledRow->setItems(items);
    m_nameRow->setEnabled(items.size() == 1);
    // The warning needs exactly one selected condition that is off and has maths text. A missing
    // enabled value reads as 0 and counts as off, while a disabled condition with empty maths
    // gives no warning.
    const bool disabledWithMaths = items.size() == 1 &&
                                   kps::Item(items.front()).valueOr<std::uint8_t>(kps::VID_PRESENT, 0) == 0 &&
                                   !kps::Item(items.front()).utf8(kVidMaths).empty();
    m_warning->Show(disabledWithMaths);
    // Showing or hiding the warning changes the space the form needs, so Layout runs after it and
    // before drawing resumes.
    Layout();
    Thaw();
}

ulvo::SettingsProperties SetupPageKpsConditions::stateSettings()
{
    return {m_collection->stateSetting("SetupPageKpsConditions/collectionState"),
            m_splitter->stateSetting("SetupPageKpsConditions/splitter/main")};
}

} // namespace ryn
