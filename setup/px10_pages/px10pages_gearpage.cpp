/*
 * Edits the gear display: whether gear gauges are shown, which channel supplies the raw gear
 * value, and which raw number stands for each gear. One index links a gear's name, check box,
 * number field and its entries in gearEnabled and gearRaw. User changes go through change, which
 * writes a single field, reports the result to markWritten and refreshes the enabled states.
 * updateFromSetup does the reverse, with the source combo's signal blocked.
 */
#include "px10pages_gearpage.h"

#include "px10pages_choicebox.h"

#include "px10_items.h"
#include "px10_legacysetup.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

namespace ryn
{

SetupPX10GearPos::SetupPX10GearPos(SetupEditor* editor) : SetupPX10Page(editor)
{
    using namespace ulvo::gui::wx;
    // The order is that of the setup's arrays: R is index 0, N is 1, and gear 3 is index 4. Moving
    // a name would attach it to another gear's values.
    static const wchar_t* const kNames[kGears] = {L"R", L"N", L"1", L"2", L"3", L"4", L"5", L"6", L"7"};
    const int spacing = StandardSpacing();
    const int gap = FromDIP(5);
    m_show = new CheckBox(this, ulvo::translate("Show Gear Gauges"));
    m_source = new Px10ChoiceBox(this);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(m_show, 0, wxEXPAND | wxBOTTOM, spacing);
    auto* sourceRow = new wxBoxSizer(wxHORIZONTAL);
    sourceRow->Add(new Label(this, ulvo::translate("Gear Source")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                   spacing);
    sourceRow->Add(m_source, 0, wxALIGN_CENTER_VERTICAL);
    inner->Add(sourceRow, 0, wxEXPAND | wxBOTTOM, spacing);
    auto* grid = new wxFlexGridSizer(3, gap, gap);
    grid->AddGrowableCol(2);
    // Fills three cells per gear. The spacer takes the third, growable cell, so the next gear
    // starts a new row and spare width stays on the right.
    for (std::size_t gear = 0; gear < kGears; ++gear)
    {
        m_raws[gear] = new UIntEdit(this, 0);
        m_boxes[gear] = new CheckBox(this, kNames[gear]);
        grid->Add(m_raws[gear], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_boxes[gear], 0, wxALIGN_CENTER_VERTICAL);
        grid->AddStretchSpacer();
    }
    inner->Add(grid, 1, wxEXPAND);
    auto* section = new DivBoxSizer(this, ulvo::translate("Gear Positions (Raw Gear Values)"));
    section->Add(inner, 1, wxEXPAND | wxALL, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(section, 0, wxEXPAND);
    column->AddStretchSpacer();
    placeColumn(column);

    // Each control writes its own field; a channel no longer offered stays the gear source.
    for (std::size_t gear = 0; gear < kGears; ++gear)
    {
        // Both the gear and the new state are captured by value, so the write doesn't depend on
        // the loop variable.
        m_boxes[gear]->clicked.connect(
            this, [this, gear](bool on)
            { change([gear, on](LegacySetup& setup) { setup.gearEnabled[gear] = on; }); });
        m_raws[gear]->valueChanged.connect(
            this,
            [this, gear](unsigned long long value) {
                // The signal brings a wider number than the setup holds; the cast keeps its low 32
                // bits.
                change([gear, value](LegacySetup& setup)
                       { setup.gearRaw[gear] = static_cast<std::uint32_t>(value); });
            });
    }
    m_show->clicked.connect(this, [this](bool on)
                            { change([on](LegacySetup& setup) { setup.showGearGauges = on; }); });
    m_source->indexChanged.connect(this,
                                   [this](ulvo::ModelIndex index)
                                   {
                                       if (index.isValid())
                                           change([this](LegacySetup& setup)
                                                  { setup.setGearSource(m_source->currentText()); });
                                   });
    updateEnabledStates();
}

// Takes any callable that accepts a LegacySetup&. Without a setup the callable isn't run and
// markWritten gets false, but the enabled states still follow the controls.
template<class Write>
void SetupPX10GearPos::change(Write write)
{
    LegacySetup* setup = legacy();
    if (setup)
        write(*setup);
    markWritten(setup != nullptr);
    updateEnabledStates();
}

// Compares the short name without regard to case but lists the full name, which is also what
// setGearSource receives. Each matching channel gets its own entry, so the list may hold several
// or none.
void SetupPX10GearPos::fillGearSourceList(const LegacySetup* setup)
{
    m_source->clearChoices();
    if (!setup)
        return;
    for (const Px10Channel& channel : setup->channels())
        if (px10::equalsNoCase(channel.shortName, L"gear pos raw"))
            m_source->addChoice(channel.fullName);
}

void SetupPX10GearPos::updateFromSetup()
{
    // Covers both the refill and the selection below, which would otherwise call setGearSource
    // just for displaying the page.
    const ulvo::SignalBlocker blocker(m_source->indexChanged);
    const LegacySetup* setup = legacy();
    fillGearSourceList(setup);
    if (setup)
    {
        m_show->SetValue(setup->showGearGauges);
        // If the stored source isn't among the entries, the combo shows none and the setup keeps
        // its source.
        m_source->selectChoice(setup->gearSource());
        for (std::size_t gear = 0; gear < kGears; ++gear)
        {
            m_boxes[gear]->SetValue(setup->gearEnabled[gear]);
            m_raws[gear]->SetValue(static_cast<unsigned long long>(setup->gearRaw[gear]));
        }
    }
    updateEnabledStates();
}

// Reads the controls and not the setup, so it has to run after they have been set. A number field
// needs both ticks: with gauges shown and gear 7 unticked, its box is enabled and its field is
// not.
void SetupPX10GearPos::updateEnabledStates()
{
    const bool shown = m_show->GetValue();
    for (std::size_t gear = 0; gear < kGears; ++gear)
    {
        m_boxes[gear]->Enable(shown);
        m_raws[gear]->Enable(shown && m_boxes[gear]->GetValue());
    }
}

} // namespace ryn
