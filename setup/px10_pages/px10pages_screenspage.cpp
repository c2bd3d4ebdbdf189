/*
 * Lets the user choose a screen for each display position. updateFromSetup() refills the boxes and
 * selects the stored ids; in the other direction a box's change signal leads to storeSelection(),
 * which stores that position alone. m_refreshing separates the two, so that signals raised by a
 * refill are not taken for a user's choice.
 */
#include "px10pages_screenspage.h"

#include "px10pages_choicebox.h"

#include "px10_legacysetup.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

SetupPX10Screens::SetupPX10Screens(SetupEditor* editor) : SetupPX10Page(editor)
{
    using namespace ulvo::gui::wx;
    const int gap = FromDIP(5);
    auto* section = new DivBoxSizer(this, ulvo::translate("Selected Screens"));
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    for (int index = 0; index < kPositions; ++index)
    {
        m_combos[static_cast<std::size_t>(index)] = new Px10ChoiceBox(this);
        grid->Add(new Label(this, ulvo::translate("Screen %0").arg(index + 1)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(position(index), 0, wxEXPAND);
        position(index)->indexChanged.connect(this,
                                              [this, index](ulvo::ModelIndex)
                                              {
                                                  if (!m_refreshing)
                                                      markWritten(storeSelection(index));
                                              });
    }
    section->Add(grid, 1, wxEXPAND | wxALL, StandardSpacing());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(section, 0, wxEXPAND);
    column->AddStretchSpacer();
    placeColumn(column);
}

void SetupPX10Screens::fillScreenLists(const LegacySetup* setup)
{
    std::vector<LegacySetup::Screen> screens;
    if (setup)
        screens = setup->screens();
    // Sorts a local copy, ignoring case; the setup keeps its own order.
    std::stable_sort(screens.begin(), screens.end(),
                     [](const LegacySetup::Screen& a, const LegacySetup::Screen& b)
                     { return ulvo::compareNoCase(a.name, b.name) < 0; });
    for (Px10ChoiceBox* combo : m_combos)
    {
        combo->clearChoices();
        // The value -1 marks a position without a screen, so this entry is stored the same way as
        // a real one.
        combo->addChoice(ulvo::translate("Not Displayed"), ulvo::Variant(-1));
        for (const LegacySetup::Screen& screen : screens)
            combo->addChoice(screen.name, ulvo::Variant(screen.id));
    }
}

void SetupPX10Screens::updateFromSetup()
{
    // The earlier value is put back at the end, so a nested refresh does not lift the guard of the
    // outer one.
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    const LegacySetup* setup = legacy();
    fillScreenLists(setup);
    std::vector<int> selected = setup ? setup->selectedScreens : std::vector<int>();
    // Pads a local copy, so that each position has an id: {7} becomes {7, -1, -1}. A longer list
    // is not cut.
    selected.resize(std::max<std::size_t>(selected.size(), kPositions), -1);
    for (int index = 0; index < kPositions; ++index)
    {
        const int id = selected[static_cast<std::size_t>(index)];
        if (id < 0)
            position(index)->clearSelection();
        else
            position(index)->selectData(id);
    }
    m_refreshing = wasRefreshing;
}

bool SetupPX10Screens::storeSelection(int index)
{
    LegacySetup* setup = legacy();
    if (!setup)
        return false;
    // The list must reach every position before the indexed write below. Added entries are -1, and
    // a longer list keeps its tail.
    if (setup->selectedScreens.size() < kPositions)
        setup->selectedScreens.resize(kPositions, -1);
    bool ok = false;
    const int id = position(index)->currentData().toInt(&ok);
    // Without a selection, or with data that is no number, the stored id stays and false keeps the
    // page from being marked modified.
    if (!position(index)->hasSelection() || !ok)
        return false;
    setup->selectedScreens[static_cast<std::size_t>(index)] = id;
    return true;
}

} // namespace ryn
