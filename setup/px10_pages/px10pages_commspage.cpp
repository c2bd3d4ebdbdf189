/*
 * Lets the user choose, for each of five blocks, between a library fragment and the data saved
 * with the file. The small helpers map a block to its slot, saved data, restore call and select
 * call, so the page can loop over blocks. updateFromSetup fills the controls with the combos'
 * signals blocked. A user's change goes through applySource, which updates one block, rebuilds the
 * setup's channels and refreshes the enabled states; its result goes to markWritten. The auxiliary
 * slots must exist before a block is read or applied, which ensureAuxSlots sees to.
 */
#include "px10pages_commspage.h"

#include "px10pages_choicebox.h"

#include "px10_legacysetup.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

// Only ever grows the list: none or one slot becomes two, while three stay three. slotOf indexes
// slots 0 and 1 without a check and depends on this.
void ensureAuxSlots(LegacySetup& setup)
{
    if (setup.auxSlots().size() < 2)
        setup.auxSlots().resize(2);
}

// Returns a reference to the setup's own slot. For the auxiliary blocks ensureAuxSlots must have
// run before.
FragmentSlot& slotOf(LegacySetup& setup, SetupPX10Comms::Block block)
{
    switch (block)
    {
    case SetupPX10Comms::Base:
        return setup.mainSlot();
    case SetupPX10Comms::Serial:
        return setup.serialSlot();
    case SetupPX10Comms::CanMain:
        return setup.canSlot();
    default:
        // Aux1 gives slot 0, and whatever else reaches the default gives slot 1. A new Block value
        // therefore needs a case of its own in each of these helpers.
        return setup.auxSlots()[block == SetupPX10Comms::Aux1 ? 0 : 1];
    }
}

// Asks the saved slots and not the current ones, so the original data stays on offer after a
// library fragment has been chosen.
bool hasFileData(const LegacySetup& setup, SetupPX10Comms::Block block)
{
    switch (block)
    {
    case SetupPX10Comms::Base:
        return setup.savedMainSlot().hasDocument();
    case SetupPX10Comms::Serial:
        return setup.savedSerialSlot().hasDocument();
    case SetupPX10Comms::CanMain:
        return setup.savedCanSlot().hasDocument();
    default:
        return setup.hasSavedAux(block == SetupPX10Comms::Aux1 ? 0 : 1);
    }
}

// The result matters to the caller: on false, applySource takes the tick off again.
bool restoreBlock(LegacySetup& setup, SetupPX10Comms::Block block)
{
    switch (block)
    {
    case SetupPX10Comms::Base:
        return setup.restoreMainFragment();
    case SetupPX10Comms::Serial:
        return setup.restoreSerialFragment();
    case SetupPX10Comms::CanMain:
        return setup.restoreCanFragment();
    default:
        return setup.restoreAuxFragment(block == SetupPX10Comms::Aux1 ? 0 : 1);
    }
}

// A file with blank name and path stands for the choice without a fragment.
void selectBlock(LegacySetup& setup, SetupPX10Comms::Block block, const FragmentFile& file)
{
    switch (block)
    {
    case SetupPX10Comms::Base:
        setup.selectMainFragment(file);
        break;
    case SetupPX10Comms::Serial:
        setup.selectSerialFragment(file);
        break;
    case SetupPX10Comms::CanMain:
        setup.selectCanFragment(file);
        break;
    default:
        setup.selectAuxFragment(block == SetupPX10Comms::Aux1 ? 0 : 1, file);
    }
}

} // namespace

SetupPX10Comms::SetupPX10Comms(SetupEditor* editor) : SetupPX10Page(editor)
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    // Both arrays have to be complete before the layout below, since buildRow and the grid loop
    // take their controls from them.
    for (int block = 0; block < kBlocks; ++block)
    {
        m_combos[block] = new Px10ChoiceBox(this);
        m_boxes[block] = new CheckBox(this, ulvo::translate("Use original data"));
    }
    auto* baseLabel = new Label(this, ulvo::translate("PX10 Setup"));
    auto* serialLabel = new Label(this, ulvo::translate("Serial Source"));
    auto* canLabel = new Label(this, ulvo::translate("CAN: Main Source"));
    // The first three combos line up.
    const int labelWidth = std::max(serialLabel->GetBestSize().x, canLabel->GetBestSize().x);
    // The wider of the serial and CAN labels sets the minimum for all three. Best widths of 80 and
    // 110 give each a minimum of 110.
    for (Label* label : {baseLabel, serialLabel, canLabel})
        label->SetMinSize(wxSize(labelWidth, -1));

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* base = new DivBoxSizer(this, ulvo::translate("PX10 Setup"));
    base->Add(buildRow(baseLabel, Base), 1, wxEXPAND | wxALL, spacing);
    column->Add(base, 0, wxEXPAND);
    auto* serial = new DivBoxSizer(this, ulvo::translate("Serial Comms"));
    serial->Add(buildRow(serialLabel, Serial), 1, wxEXPAND | wxALL, spacing);
    column->Add(serial, 0, wxEXPAND);
    auto* can = new DivBoxSizer(this, ulvo::translate("CAN Comms"));
    auto* grid = new wxFlexGridSizer(3, spacing, spacing);
    // Column 2 is the check box, so spare width collects behind it and the combos don't stretch
    // with the page.
    grid->AddGrowableCol(2);
    for (const auto& [label, block] : {std::pair<Label*, Block>{canLabel, CanMain},
                                       {new Label(this, ulvo::translate("CAN: Aux 1")), Aux1},
                                       {new Label(this, ulvo::translate("CAN: Aux 2")), Aux2}})
    {
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_combos[block], 0, wxEXPAND);
        grid->Add(m_boxes[block], 0, wxALIGN_CENTER_VERTICAL);
    }
    can->Add(grid, 1, wxEXPAND | wxALL, spacing);
    column->Add(can, 0, wxEXPAND);
    column->AddStretchSpacer();
    placeColumn(column);

    for (int block = 0; block < kBlocks; ++block)
    {
        // The block is captured by value, because the handlers run long after the loop has ended.
        // Combo and check box share one handler, as applySource reads the state of both to decide
        // what to do.
        const auto apply = [this, block] { markWritten(applySource(static_cast<Block>(block))); };
        m_combos[block]->indexChanged.connect(this, [apply](ulvo::ModelIndex) { apply(); });
        m_boxes[block]->clicked.connect(this, [apply](bool) { apply(); });
    }
    updateEnabledStates();
}

// Uses the block's combo and check box, which must exist already. The trailing spacer takes the
// spare width and keeps the row to the left. The caller adds the returned sizer to its own, which
// then owns it.
wxSizer* SetupPX10Comms::buildRow(wxWindow* label, Block block)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->Add(m_combos[block], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->Add(m_boxes[block], 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    return row;
}

void SetupPX10Comms::fillSourceLists(LegacySetup* setup)
{
    // Indexed by Block, so the order must follow the enum. The null for Base means the base setup
    // has no empty choice.
    static const char* const kNone[kBlocks] = {nullptr, "No Serial Input", "No CAN Input", "No CAN Input",
                                               "No CAN Input"};
    for (int block = 0; block < kBlocks; ++block)
    {
        Px10ChoiceBox& combo = *m_combos[block];
        combo.clearChoices();
        // Without a setup the lists stay empty.
        if (!setup)
            continue;
        if (kNone[block])
            combo.addChoice(ulvo::translate(kNone[block]));
        // Aux1 and Aux2 are offered the same list.
        const std::vector<FragmentFile>& files = block == Base      ? setup->mainFragments()
                                                 : block == Serial  ? setup->serialFragments()
                                                 : block == CanMain ? setup->canFragments()
                                                                    : setup->auxFragments();
        // The name is what the user sees and what updateFromSetup selects by; the path travels as
        // data for applySource.
        for (const FragmentFile& file : files)
            combo.addChoice(file.name, ulvo::Variant(file.path));
    }
}

void SetupPX10Comms::updateFromSetup()
{
    // The blockers last until the function returns. Otherwise clearing and selecting would run
    // applySource and write to the setup that is only being shown.
    std::vector<std::unique_ptr<ulvo::SignalBlocker>> blockers;
    for (Px10ChoiceBox* combo : m_combos)
        blockers.push_back(std::make_unique<ulvo::SignalBlocker>(combo->indexChanged));
    LegacySetup* setup = legacy();
    fillSourceLists(setup);
    for (Px10ChoiceBox* combo : m_combos)
        combo->clearSelection();
    if (setup)
    {
        ensureAuxSlots(*setup);
        for (int block = 0; block < kBlocks; ++block)
        {
            const FragmentSlot& slot = slotOf(*setup, static_cast<Block>(block));
            // If the library has no fragment of that name, the combo shows no selection, but the
            // slot itself isn't touched.
            m_combos[block]->selectChoice(slot.name);
            m_boxes[block]->SetValue(slot.embedded);
        }
    }
    updateEnabledStates();
}

// Returns true whenever there is a setup, also when the restore failed, and false only without
// one.
bool SetupPX10Comms::applySource(Block block)
{
    LegacySetup* setup = legacy();
    if (!setup)
        return false;
    ensureAuxSlots(*setup);
    if (m_boxes[block]->GetValue())
    {
        // After a failed restore the tick comes off, and the combo's fragment is not applied in
        // this pass.
        if (!restoreBlock(*setup, block))
            m_boxes[block]->SetValue(false);
    }
    else
    {
        const Px10ChoiceBox& combo = *m_combos[block];
        FragmentFile file;
        const ulvo::Variant path = combo.currentData();
        // Empty for an entry such as "No Serial Input" and when nothing is selected. In both cases
        // the file stays blank and is passed on that way.
        if (path.kind() != ulvo::Variant::Kind::Empty)
        {
            file.name = combo.currentText();
            file.path = path.toString();
        }
        selectBlock(*setup, block, file);
    }
    // Has to follow the change of source. Other pages build their lists from the setup's channels,
    // so they would otherwise offer those of the previous fragment.
    setup->rebuildChannels();
    // Comes last, because a failed restore may have changed the tick that decides whether the
    // combo is enabled.
    updateEnabledStates();
    return true;
}

void SetupPX10Comms::updateEnabledStates()
{
    LegacySetup* setup = legacy();
    for (int block = 0; block < kBlocks; ++block)
    {
        // The box can be used only when the file brought data for this block, and the combo only
        // while the box is unticked. Original data and a library fragment thus exclude each other.
        m_boxes[block]->Enable(setup && hasFileData(*setup, static_cast<Block>(block)));
        m_combos[block]->Enable(!m_boxes[block]->GetValue());
    }
}

} // namespace ryn
