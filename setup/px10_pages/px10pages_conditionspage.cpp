/*
 * Edits when the logger records: a mode chosen by three radio buttons and up to three condition
 * channels chosen by name. The index of a radio button is the number kept in loggingMode, and
 * fieldOf ties each combo to one string of the setup. updateFromSetup fills the page with the
 * combos' signals blocked, while user changes go to storeMode or storeChannel and their result to
 * markWritten. The mode also decides which combos are enabled.
 */
#include "px10pages_conditionspage.h"

#include "px10pages_choicebox.h"

#include "px10_legacysetup.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_stringarg.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <memory>

namespace ryn
{

namespace
{

// One mapping for reading and writing, hence the reference. StopChannel falls under the default.
ulvo::String& fieldOf(LegacySetup& setup, SetupPX10Conditions::Field field)
{
    switch (field)
    {
    case SetupPX10Conditions::LogChannel:
        return setup.singleCondition;
    case SetupPX10Conditions::StartChannel:
        return setup.startCondition;
    default:
        return setup.stopCondition;
    }
}

} // namespace

SetupPX10Conditions::SetupPX10Conditions(SetupEditor* editor) : SetupPX10Page(editor)
{
    using namespace ulvo::gui::wx;
    const int spacing = StandardSpacing();
    const char* const titles[] = {"Log Always", "Single Start/Stop condition",
                                  "Separate Start/Stop conditions"};
    // The position in titles is the stored mode, so reordering the texts would change the meaning
    // of saved setups. Only the first button has wxRB_GROUP; the two after it join its group,
    // which makes them exclude each other.
    for (std::size_t index = 0; index < m_modes.size(); ++index)
        m_modes[index] =
            new wxRadioButton(this, wxID_ANY, ulvo::translate(titles[index]), wxDefaultPosition,
                              wxDefaultSize, index == 0 ? wxRB_GROUP : 0, wxDefaultValidator, "radioButton");
    m_modes[0]->SetValue(true);
    // Listed in the order of Field, since addRow picks the label by the same index as the combo.
    std::array<Label*, kFields> labels{new Label(this, ulvo::translate("Log when not zero")),
                                       new Label(this, ulvo::translate("Start when not zero")),
                                       new Label(this, ulvo::translate("Stop when zero"))};
    int labelWidth = 0;
    for (Label* label : labels)
        labelWidth = std::max(labelWidth, label->GetBestSize().x);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    // Also creates the combo, so it must have run for all three fields before the signals are
    // connected further down. Every label gets the width of the widest one, which lines the combos
    // up.
    const auto addRow = [&](Field field)
    {
        m_combos[field] = new Px10ChoiceBox(this);
        labels[field]->SetMinSize(wxSize(labelWidth, -1));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(labels[field], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        row->Add(m_combos[field], 1, wxEXPAND);
        inner->Add(row, 0, wxEXPAND | wxBOTTOM, spacing);
    };
    inner->Add(m_modes[0], 0, wxBOTTOM, spacing);
    inner->Add(m_modes[1], 0, wxBOTTOM, spacing);
    addRow(LogChannel);
    inner->Add(m_modes[2], 0, wxBOTTOM, spacing);
    addRow(StartChannel);
    addRow(StopChannel);
    auto* section = new DivBoxSizer(this, ulvo::translate("Logging Start/Stop Conditions"));
    section->Add(inner, 1, wxEXPAND | wxALL, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(section, 0, wxEXPAND);
    column->AddStretchSpacer();
    placeColumn(column);

    for (wxRadioButton* button : m_modes)
        button->Bind(wxEVT_RADIOBUTTON,
                     [this](wxCommandEvent&)
                     {
                         // Stores first, then adapts the combos to the newly chosen button.
                         markWritten(storeMode());
                         updateEnabledStates();
                     });
    for (int field = 0; field < kFields; ++field)
        m_combos[field]->indexChanged.connect(this, [this, field](ulvo::ModelIndex)
                                              { markWritten(storeChannel(static_cast<Field>(field))); });
    updateEnabledStates();
}

// Offers channels of kind 0 that have a source label. The entries carry no data, because the full
// name is itself the value stored in the setup. Without a setup the lists end up empty.
void SetupPX10Conditions::fillChannelLists(const LegacySetup* setup)
{
    for (Px10ChoiceBox* combo : m_combos)
    {
        combo->clearChoices();
        if (!setup)
            continue;
        for (const Px10Channel& channel : setup->channels())
            if (channel.kind == 0 && !channel.sourceLabel.empty())
                combo->addChoice(channel.fullName);
    }
}

void SetupPX10Conditions::updateFromSetup()
{
    // Held until the function returns, so showing a stored name doesn't pass through storeChannel
    // and count as an edit.
    std::vector<std::unique_ptr<ulvo::SignalBlocker>> blockers;
    for (Px10ChoiceBox* combo : m_combos)
        blockers.push_back(std::make_unique<ulvo::SignalBlocker>(combo->indexChanged));
    LegacySetup* setup = legacy();
    fillChannelLists(setup);
    for (Px10ChoiceBox* combo : m_combos)
        combo->clearSelection();
    if (setup)
    {
        // Guards the array index: only 0, 1 and 2 have a button. For a larger number no button is
        // set, and the stored value stays until the user picks a mode.
        if (setup->loggingMode < m_modes.size())
            m_modes[setup->loggingMode]->SetValue(true);
        // A stored name that isn't in the list leaves its combo without a selection, while the
        // setup keeps the name.
        for (int field = 0; field < kFields; ++field)
            m_combos[field]->selectChoice(fieldOf(*setup, static_cast<Field>(field)));
    }
    updateEnabledStates();
}

bool SetupPX10Conditions::storeMode()
{
    LegacySetup* setup = legacy();
    if (!setup)
        return false;
    // Starts from 0, "Log Always", which also holds if no button is set. With the third button
    // set, the loop ends with 2.
    setup->loggingMode = 0;
    for (std::uint32_t index = 0; index < m_modes.size(); ++index)
        if (m_modes[index]->GetValue())
            setup->loggingMode = index;
    return true;
}

bool SetupPX10Conditions::storeChannel(Field field)
{
    LegacySetup* setup = legacy();
    // A cleared selection is not an edit: the stored channel stays and the false result goes to
    // markWritten.
    if (!setup || !m_combos[field]->hasSelection())
        return false;
    fieldOf(*setup, field) = m_combos[field]->currentText();
    return true;
}

// Mode 0 disables all three combos, mode 1 enables the single condition, and mode 2 the start and
// stop channels. Disabling only blocks input; the names stay in the setup and are there again when
// the mode is switched back.
void SetupPX10Conditions::updateEnabledStates()
{
    m_combos[LogChannel]->Enable(m_modes[1]->GetValue());
    m_combos[StartChannel]->Enable(m_modes[2]->GetValue());
    m_combos[StopChannel]->Enable(m_modes[2]->GetValue());
}

} // namespace ryn
